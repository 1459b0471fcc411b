#pragma once

#include "altera_quartus_parser.h"

#include <corvexacore/itask.h>
#include <logging/logger.h>

#include <QPointer>

class QAction;
class QWizard;
class QWizardPage;

namespace FirmwareBase {
class FirmwareScriptPreprocessor;
}
namespace TervalonCore {
class DesignConstructor;
class NewDesignWizardPage;
} // namespace TervalonCore

namespace Plugins {

class Altera_Quartus_InputParserOptionsDialog;
class Altera_Quartus_OutputParserOptionsDialog;

struct Altera_Quartus_ParserData
{
    QAction* actionReadAlteraQuartusProject = nullptr;
    QAction* actionReadAlteraQuartusTclScript = nullptr;
    QAction* actionCreateAlteraQuartusProject = nullptr;
    QAction* actionCreateAlteraQuartusTclScript = nullptr;
    QPointer<Altera_Quartus_OutputParserOptionsDialog> outputOptionsDialog;
    // Set only while the export action's own export runs.
    QPointer<Altera_Quartus_OutputParserOptionsDialog> runningExportDialog;
    QStringList parseErrors;
    QStringList parseNotes;
    // The last export stopped because the user answered "No" to replacing
    // what is there: nothing to report but the log line.
    bool exportDeclined = false;
    // The user turned the last import's wizard down.
    bool parseCancelled = false;
    // What the last import put back of an export that ended before it was
    // complete.
    QStringList importPutBack;
    // What the last export put back of one that ended before it was complete.
    QStringList putBack;
    // Set while an import reads a copy of its input kept elsewhere: the
    // folder its relative paths and sourced files are relative to.
    QString settingsFolder;

    QWizard* wizardTclScript = nullptr;
    TervalonCore::NewDesignWizardPage* pageTclScriptDesign = nullptr;
    QWizardPage* pageTclScriptPreprocess = nullptr;
    QWizard* wizardProject = nullptr;
    TervalonCore::NewDesignWizardPage* pageProjectDesign = nullptr;
    QWizardPage* pageProjectOptions = nullptr;
    Altera_Quartus_InputParserOptionsDialog* projectOptionsWidget = nullptr;
    FirmwareBase::FirmwareScriptPreprocessor* scriptPreprocessor = nullptr;
    TervalonCore::DesignConstructor* designConstructor = nullptr;
    // The design page's choice for the folder of this import; none before
    // a wizard ran for it.
    Altera_Quartus_Parser::ParserOptions existingFolderPolicy;

    // The options that set up the new design's working folder: the page's
    // policy where a wizard gave one, else the import's own.
    Altera_Quartus_Parser::ParserOptions folderOptions(Altera_Quartus_Parser::ParserOptions options) const
    {
        const bool chosen = int(existingFolderPolicy) != 0
                            && existingFolderPolicy.testFlag(Altera_Quartus_Parser::CreateWorkingFolder);
        return chosen ? existingFolderPolicy : options;
    }
};

// A line of the task's log, or of the application's log without a task.
inline void logTo(Core::Interfaces::ITask* task, const QString& message,
                  Logging::Logger::MessageType type = Logging::Logger::Info)
{
    Core::Interfaces::ITask::logMessageToTask(message, task, type);
}

} // namespace Plugins
