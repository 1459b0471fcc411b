#pragma once

#include "../tervaloncore_global.h"

#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <QWidget>

class QAbstractButton;

namespace Ui {
class DesignAddItemsWidget;
}

namespace Core {
class ActivityPolicyFilter;
class FileUtils;
class Observer;
} // namespace Core

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

struct DesignAddItemsWidgetData;

// The "Add Design Items" window: gathers candidate files and folders for one
// design (appended one by one, the entries of one folder, or every file
// found below a folder), lists those the design may take with a choice per
// item, and adds every active one by reference, copy or move. It runs
// without parent, is not modal and deletes itself when closed.
class TERVALONCORE_EXPORT DesignAddItemsWidget : public QWidget
{
    Q_OBJECT

public:
    enum WidgetMode { AddFilesAndFolders = 0, AddFilesAndFoldersInPath = 1, AddFilesUnderPath = 2 };
    Q_ENUM(WidgetMode)

    DesignAddItemsWidget(Interfaces::IDesign* design, WidgetMode mode, QWidget* parent = nullptr);
    DesignAddItemsWidget(Interfaces::IDesign* design, const QString& search_path, WidgetMode mode,
                         QWidget* parent = nullptr);
    DesignAddItemsWidget(Interfaces::IDesign* design, const QStringList& paths, QWidget* parent = nullptr);
    DesignAddItemsWidget(Interfaces::IDesign* design, QList<QUrl> urls, QWidget* parent = nullptr);
    ~DesignAddItemsWidget() override;

    // The window a build step opens to let the user pick the files it made
    // in folder: the entries of that folder, with every file active.
    static DesignAddItemsWidget* openForFolder(Interfaces::IDesign* design, const QString& folder);

    void initialize();
    void setSearchPath(const QString& path);
    void setWidgetMode(WidgetMode mode);
    WidgetMode widgetMode() const;
    static WidgetMode stringToWidgetMode(const QString& text);
    static QString widgetModeToString(WidgetMode mode);

    // Lists are held and nothing is validated until updating is enabled.
    void enableUpdating();
    void disableUpdating();

    void setAllFilesActive();
    void setAllFilesInactive();
    void setAllFoldersActive();
    void setAllFoldersInactive();

    // Adds one candidate by its working properties; true when it is handled.
    bool addItem(QObject* item);

    Interfaces::IDesign* design() const;
    Core::Observer* filesList() const;
    Core::Observer* foldersList() const;
    Core::ActivityPolicyFilter* filesActivityFilter() const;
    Core::ActivityPolicyFilter* foldersActivityFilter() const;
    QList<QUrl> appendedUrls() const;
    Core::FileUtils* fileUtils() const;
    QString logEngineName() const;
    int ignoredFileCount() const;
    int existingFileCount() const;
    int ignoredFolderCount() const;
    int existingFolderCount() const;

    static QString browseSettingKey() { return QStringLiteral("Designs/Environment/last_add_items_browse_path"); }

public slots:
    void validate();

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void refreshInfoMessages();
    // False when an active item could not be added.
    bool applyCurrent();

    void setMoveAllFiles(bool overwrite_properties = true);
    void setCopyAllFiles(bool overwrite_properties = true);
    void setAddFromCurrentAllFiles(bool overwrite_properties = true);
    void setAppendVersionAllFiles(bool overwrite_properties = true);
    void setDoNotAppendVersionAllFiles(bool overwrite_properties = true);
    void setOverwriteAllFiles(bool overwrite_properties = true);
    void setSkipAllFiles(bool overwrite_properties = true);
    void setMoveAllFolders(bool overwrite_properties = true);
    void setCopyAllFolders(bool overwrite_properties = true);
    void setAddFromCurrentAllFolders(bool overwrite_properties = true);
    void setAppendVersionAllFolders(bool overwrite_properties = true);
    void setDoNotAppendVersionAllFolders(bool overwrite_properties = true);
    void setOverwriteAllFolder(bool overwrite_properties = true);
    void setSkipAllFolders(bool overwrite_properties = true);

    void handleModeChanged(const QString& text);
    void handleBrowseDestination();
    void handleAppendFiles();
    void handleAppendFolders();
    void handleButtonBoxClicked(QAbstractButton* button);
    void handleSearchPathChanged();
    void handleFilesFilterChanged();
    void handleSpecifyFilesToggled();
    void handleRespectIgnoreListToggled();
    void handleFileListProcessBusy();
    void handleFileListAvailable();

private:
    // The summary for these counts of the files' and folders' activities.
    // active_files: the files now active, which the summary counts and
    // looks among for copies that would write over the design's files.
    void showInfoMessages(const QList<QObject*>& active_files, int inactive, int active_folders,
                          int inactive_folders);
    void construct(Interfaces::IDesign* design, const QString& search_path, WidgetMode mode);
    void setUpList(bool files);
    void createActions(bool files, bool working_folder_exists);
    void setUpSearchTask();
    void setFileUtilsSearchParameters();
    void showFilterLog(bool shown);
    void setListProperty(bool files, const char* property, const QString& value, bool overwrite, bool resize);
    void resizeList(bool files);

    // Validation
    bool checkSearchPath();
    void refuseSearchPath(const QString& message, bool disable_progress);
    void judgeCandidate(const QString& path, const QString& shown_path);
    bool refuseUnholdable(const QString& path, const QString& shown_path, bool folder);
    void judgeFile(const QFileInfo& info, const QString& shown_path);
    void judgeFolder(const QFileInfo& info, const QString& shown_path);
    void listCandidate(bool file, const QString& path, const QString& shown_path, QString* error);
    void logLine(int type, const QString& text) const;
    void recordLine(int type, const QString& text);
    void flushPendingLines();
    void finishLists();
    void rememberUntickedItems();
    void rememberRowChoices();
    void restoreRowChoices(QObject* item) const;

    // Adding
    bool addFolder(QObject* item, const QString& source, const QString& action);
    bool addFile(QObject* item, const QString& source, const QString& action, const QString& conflict,
                 bool append_version);
    bool addTakenItem(QObject* item);
    bool addFileInPlace(const QString& path);
    // Logs why an item was not added and keeps it for the summary.
    void logFailure(const QString& text);
    bool replaceTarget(const QString& source, const QString& destination);
    QString refusalOfDesign() const;
    int designFilesWrittenOver(const QList<QObject*>& active_files) const;
    void tellNothingToAdd();
    QString browseStart(const QString& fallback) const;
    void storeBrowsePath(const QString& folder) const;

    Ui::DesignAddItemsWidget* ui;
    DesignAddItemsWidgetData* d;
};

} // namespace TervalonCore
