#pragma once

#include "tervaloncore_global.h"

#include <QDialog>

class QAbstractButton;
class Ui_DesignLocalizationWidget;

namespace Core {
class ActivityPolicyFilter;
}
namespace CoreGui {
class TreeNode;
}

namespace TervalonCore {

class DesignLocalizationTableModel;
struct DesignLocalizationWidgetData;
namespace Interfaces {
class IDesign;
}

// The "Localize Design" dialog: lists the design's files and folders that
// are not yet under a destination, lets the user choose per item whether and
// how each is brought there, and localizes the design with those choices.
// With the design's working folder as destination it gathers what lies
// outside into it; with any other folder it can also leave a design file
// there that refers to the copies.
class TERVALONCORE_EXPORT DesignLocalizationWidget : public QDialog
{
    Q_OBJECT

public:
    explicit DesignLocalizationWidget(Interfaces::IDesign* design, const QString& destination = QString(),
                                      QWidget* parent = nullptr);
    ~DesignLocalizationWidget() override;

    CoreGui::TreeNode* filesList() const;
    CoreGui::TreeNode* foldersList() const;
    Core::ActivityPolicyFilter* filesActivity() const;
    Core::ActivityPolicyFilter* foldersActivity() const;
    DesignLocalizationTableModel* filesModel() const;
    DesignLocalizationTableModel* foldersModel() const;
    // True while the destination is the design's working folder.
    bool isWorkingFolderMode() const;

public slots:
    void validate();
    void accept() override;
    void reject() override;

private slots:
    void on_btnBrowseDestination_clicked();
    void on_btnRefresh_clicked();
    void on_chkFilesExisting_toggled(bool checked);
    void on_chkFilesNonExisting_toggled(bool checked);
    void on_chkFilesInOutputPath_toggled(bool checked);
    void on_groupBoxOutputDesignOptions_toggled(bool checked);
    void handleConflictHandlingChanged(const QString& conflict_handling);
    void handleDatabaseChanged(const QString& db_name);
    void on_buttonBox_clicked(QAbstractButton* button);

    void setMoveAllFiles(bool overwrite_properties = true);
    void setCopyAllFiles(bool overwrite_properties = true);
    void setUseOldAllFiles(bool overwrite_properties = true);
    void setUseNewAllFiles(bool overwrite_properties = true);
    void setOverwriteAllFile(bool overwrite_properties = true);
    void setSkipAllFiles(bool overwrite_properties = true);
    void setUseDbSpecAllFiles(bool overwrite_properties = true);
    void setPlaceInRootAllFiles(bool overwrite_properties = true);
    void setMoveAllFolders(bool overwrite_properties = true);
    void setCopyAllFolders(bool overwrite_properties = true);
    void setUseOldAllFolders(bool overwrite_properties = true);
    void setUseNewAllFolders(bool overwrite_properties = true);
    void setOverwriteAllFolder(bool overwrite_properties = true);
    void setSkipAllFolders(bool overwrite_properties = true);

private:
    void buildSide(bool files);
    void createActions(bool files);
    void setMode(bool working_folder_mode, const QString& destination);
    void listItems(bool files, const QString& destination, bool working_folder_mode, int* under_destination);
    void setAll(bool files, const char* property, const QString& value, bool overwrite_properties);
    bool designAlive() const;
    bool mayBeEmptied(const QString& destination);
    int designFileOptions() const;
    void handleDesignDestroyed();

    Ui_DesignLocalizationWidget* ui;
    DesignLocalizationWidgetData* d;
};

} // namespace TervalonCore
