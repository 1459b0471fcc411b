#include "xilinxparser.h"

#include "xilinxparser_p.h"

#include <interfaces/idesign.h>
#include <manager/designmanager.h>

#include <corvexacore/itask.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>

// The export side of the parser: writing designs as ISE, PlanAhead and
// Vivado scripts and projects and as diff scripts. Until the writers exist
// every entry answers with an error that names what is missing.

namespace Plugins {

namespace {

QString missingWriter(const QString& format)
{
    return QStringLiteral("Designs cannot be written as \"%1\" yet: the Xilinx export is not part of this build.")
        .arg(format);
}

void reportMissing(const QString& text)
{
    if (Core::Questions::isCommandLine()) {
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, text);
        return;
    }
    Core::Questions::critical(nullptr, QStringLiteral("Xilinx Addin"), text);
}

} // namespace

bool XilinxParser::parseDesignToFile(IDesign* design, const QString& file_path, const QString& format,
                                     DesignItems items, DesignParserOption options, Core::Interfaces::ITask* task)
{
    Q_UNUSED(design)
    Q_UNUSED(file_path)
    Q_UNUSED(items)
    Q_UNUSED(options)
    d->parseErrors.clear();
    const QString error = missingWriter(format);
    addParseError(error);
    Core::Interfaces::ITask::logMessageToTask(error, task, Logging::Logger::Error);
    return false;
}

void XilinxParser::handle_actionCreateExportFile(QString default_selection)
{
    const QList<IDesign*> designs = TervalonCore::DesignManager::instance()->activeDesigns();
    if (designs.isEmpty()) {
        const QString text = QStringLiteral("No active designs are present to export. Select a design in the design "
                                            "list to export it.");
        if (Core::Questions::isCommandLine())
            Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, text);
        else
            Core::Questions::information(nullptr, QStringLiteral("Xilinx Addin"), text);
        return;
    }
    reportMissing(missingWriter(default_selection));
}

void XilinxParser::handle_actionCreateDiffScript()
{
    reportMissing(missingWriter(QStringLiteral("Xilinx ISE Diff Script")));
}

void XilinxParser::handleStopVivadoProjectCreationTaskRequest()
{
    const QString name = taskNameToString(ParsingDesignToVivadoProject);
    Core::Interfaces::ITask* task = isTaskActive(name) ? findTask(name) : nullptr;
    if (task && task->state() == Core::Interfaces::ITask::TaskBusy)
        task->stopTask();
}

} // namespace Plugins
