#pragma once

#include "xilinxaddin_global.h"
#include "xilinxexportcontext.h"
#include "xilinxmanager.h"

#include <interfaces/designitems.h>

#include <QDialog>

namespace Marrowkit {
class DetailsWidget;
}
namespace TervalonCore {
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

class Ui_OutputParserOptionsDialog;

namespace Plugins {

// The options of one Xilinx export: the output format (fixed when the caller
// names it), the export target and destination file, the ISE or Vivado
// environment, how file paths are written, which files and implementation
// settings go out, and what happens after the file is written. The choices
// are remembered in the local settings on OK, where the chosen environments
// also become the active ones. The parser keeps the dialog while the export
// runs: the writers read its choices through XilinxExportChoices.
class XILINXADDIN_EXPORT OutputParserOptionsDialog : public QDialog, public XilinxExportChoices
{
    Q_OBJECT

public:
    enum FileParseOption { DesignFilesAll = 0, DesignFilesActive = 1, DesignFilesSpecificArchitecture = 2 };

    OutputParserOptionsDialog(TervalonCore::Interfaces::IDesign* design, const QString& output_type,
                              QWidget* parent = nullptr);
    ~OutputParserOptionsDialog() override;

    static QStringList outputTypes();
    static QString extensionForOutputType(const QString& output_type);

    QString getOutputFileDescription() const;
    QString getIseEnvironmentName() const override;
    QString getVivadoEnvironmentName() const override;
    QString architectureName() const;
    QString architectureMatchString() const override;
    FileParseOption fileParseOption() const;
    XilinxManager::XilinxPropertyTypes propertyTypeFlags() const override;
    TervalonCore::DesignItems designItemFlags() const;
    bool makeFilesRelativeToOutput() const;
    bool useCustomRepositoryPath() const override;
    QString customRepositoryPath() const override;
    bool checkOpenOutputPath() const;
    bool checkOpenOutputFile() const;
    bool checkCopyToClipboard() const;
    bool addParsingFileToDesign() const;
    bool addParsingFileFolderToDesign() const;
    // The destination as the export uses it: with the lower-case setting on,
    // the file name the dialog proposed is lower-cased; folders are never
    // changed here (macros already gave theirs in lower case).
    QString getDestinationFilePath() const;

    void setFileParseOption(FileParseOption option);
    void setPropertyTypeFlags(XilinxManager::XilinxPropertyTypes types);
    void setDesignItemFlags(TervalonCore::DesignItems items);

public slots:
    void accept() override;
    void open_CustomRepoPathFolderDialog();
    void open_DestinationFolderDialog();
    void handle_destinationFileChanged(const QString& path);
    void handleOutputTypeChanged();
    void handleImplementationOptionsChanged();
    void handleFileOptionsChanged();
    void handlePostGenerationOptionsChanged();

private slots:
    void on_cmbIseEnvironments_currentIndexChanged(int index);
    void on_cmbVivadoEnvironments_currentIndexChanged(int index);
    void on_chkMakePathsRelativeToOutputFile_toggled(bool checked);
    void on_cmbExportTargets_currentTextChanged(const QString& target);

private:
    void refreshAcceptance();
    void buildPanels();
    void fillEnvironments();
    void readSettings(const QString& output_type);
    void fillExportTargets();
    void computeDestination(const QString& target);
    void replaceVersion(QString* current, const QString& version);
    void showMessage(const QString& icon, const QString& text);
    bool lowerCasePaths() const;

    TervalonCore::Interfaces::IDesign* m_design;
    Ui_OutputParserOptionsDialog* ui;
    Marrowkit::DetailsWidget* m_parserConfigurationPanel = nullptr;
    Marrowkit::DetailsWidget* m_designFilesPanel = nullptr;
    Marrowkit::DetailsWidget* m_implementationOptionsPanel = nullptr;
    Marrowkit::DetailsWidget* m_postGenerationPanel = nullptr;
    QString m_currentIseVersion;
    QString m_currentVivadoVersion;
    // The last computed destination, as shown and with its file name as the
    // export uses it.
    QString m_computedPath;
    QString m_computedFileName;
    QString m_exportFileName;
    bool m_iseChosen = false;
    bool m_vivadoChosen = false;
};

} // namespace Plugins
