#pragma once

#include "alteraquartusaddin_global.h"
#include "altera_quartus_manager.h"

#include <interfaces/designitems.h>

#include <QDialog>

namespace Ui {
class Altera_Quartus_OutputParserOptionsDialog;
}

namespace TervalonCore {
namespace Interfaces {
class IDesign;
}
} // namespace TervalonCore

namespace Plugins {

// The options of one Quartus export: output type, export target and
// destination, environment, the files and settings that go out, and what
// happens afterwards. Restores the last choices and stores them on OK.
class ALTERAQUARTUSADDIN_EXPORT Altera_Quartus_OutputParserOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    enum FileParseOption { DesignFilesAll = 0, DesignFilesActive = 1, DesignFilesSpecificArchitecture = 2 };
    Q_ENUM(FileParseOption)

    Altera_Quartus_OutputParserOptionsDialog(TervalonCore::Interfaces::IDesign* design, const QString& output_type,
                                             QWidget* parent = nullptr);
    ~Altera_Quartus_OutputParserOptionsDialog() override;

    static QString defaultExportTarget() { return QStringLiteral("Default Export Target"); }

    QString getOutputFileDescription() const;
    QString getDestinationFilePath() const;
    QString getEnvironmentName() const;
    QString architectureName() const;
    QString architectureMatchString() const;
    FileParseOption fileParseOption() const;
    void setFileParseOption(FileParseOption option);
    TervalonCore::DesignItems designItemFlags() const;
    void setDesignItemFlags(TervalonCore::DesignItems items);
    Altera_Quartus_Manager::PropertyType propertyTypeFlags() const;
    void setPropertyTypeFlags(Altera_Quartus_Manager::PropertyType types);
    QString customRepositoryPath() const;
    bool useCustomRepositoryPath() const;
    bool checkOpenOutputFile() const;
    bool checkOpenOutputPath() const;
    bool checkCopyToClipboard() const;
    bool addParsingFileToDesign() const;
    bool addParsingFileFolderToDesign() const;
    bool makeFilesRelativeToOutput() const;

    // Recomputes the destination for the export target of that name.
    void on_cmbExportTargets_currentIndexChanged(const QString& target_name);

public slots:
    void accept() override;
    void open_CustomRepoPathFolderDialog();
    void open_DestinationFolderDialog();
    void handle_destinationFileChanged(const QString& text);
    void handleOutputTypeChanged();
    void handleImplementationOptionsChanged();
    void handleFileOptionsChanged();
    void handlePostGenerationOptionsChanged();

private slots:
    void on_cmbEnvironments_currentIndexChanged(int index);

private:
    void buildPanels();
    void restoreSettings(const QString& output_type);
    void fillExportTargets();
    // OK needs a valid top level, a section and a valid path, all together.
    void updateOkButton();

    struct Data;
    Data* d;
    Ui::Altera_Quartus_OutputParserOptionsDialog* ui;
};

} // namespace Plugins
