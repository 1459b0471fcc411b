#include "xilinxexportcontext.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <versioning/designversionstepinfo.h>

#include <FirmwareBase/firmwaredesignmanager.h>

#include <corvexacore/itask.h>
#include <corvexacore/safefilewriter.h>
#include <corvexacore/itaskcontainer.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Plugins {

using Core::Interfaces::ITask;
using TervalonCore::Interfaces::IDesign;

XilinxExportChoices::~XilinxExportChoices() = default;

XilinxExportContext::XilinxExportContext(Core::Interfaces::ITaskContainer* tasks)
    : m_tasks(tasks)
{
}

ITask* XilinxExportContext::activeTask(const QString& name) const
{
    if (!m_tasks)
        return nullptr;
    const int id = m_tasks->findTaskID(name);
    if (id < 0 || !m_tasks->isTaskActive(id))
        return nullptr;
    return m_tasks->findTask(name);
}

void XilinxExportContext::setOptionsDialog(QObject* dialog)
{
    m_dialog = dialog;
    m_choices = dynamic_cast<const XilinxExportChoices*>(dialog);
}

const XilinxExportChoices* XilinxExportContext::choices() const
{
    return m_dialog ? m_choices : nullptr;
}

XilinxManager::XilinxPropertyTypes
XilinxExportContext::propertyTypes(XilinxManager::XilinxPropertyTypes fallback) const
{
    const XilinxExportChoices* dialog = choices();
    return dialog ? dialog->propertyTypeFlags() : fallback;
}

QString XilinxExportContext::architectureMatchString() const
{
    const XilinxExportChoices* dialog = choices();
    return dialog ? dialog->architectureMatchString() : QString();
}

bool XilinxExportContext::useCustomRepositoryPath() const
{
    const XilinxExportChoices* dialog = choices();
    return dialog && dialog->useCustomRepositoryPath();
}

QString XilinxExportContext::customRepositoryPath() const
{
    const XilinxExportChoices* dialog = choices();
    return dialog ? dialog->customRepositoryPath() : QString();
}

XilinxExportContext::ParserOptions XilinxExportContext::nestedOptions(ParserOptions options)
{
    return (options
               & ~ParserOptions(Parser::AddInputFileToDesign | Parser::AddInputFileFolderToDesign))
        | Parser::NestedOperation;
}

namespace XilinxScriptText {

QString commentText(const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

QString lastChange(IDesign* design)
{
    const QList<TervalonCore::DesignVersionStepInfo*> history = design->versionHistory();
    if (history.isEmpty() || !history.last() || history.last()->descriptionBrief().isEmpty())
        return QStringLiteral("None recorded");
    return history.last()->descriptionBrief();
}

QString summaryBlock(const QString& tool, const QString& output_path, IDesign* design)
{
    QString text = QStringLiteral("#\n# Created for Xilinx ") + tool + QStringLiteral(" by ")
        + commentText(QCoreApplication::applicationName()) + QStringLiteral(" v")
        + commentText(QCoreApplication::applicationVersion()) + QLatin1Char('\n');
    text += QStringLiteral("# Execution command: source ") + tclWord(QDir::toNativeSeparators(output_path))
        + QLatin1Char('\n');
    text += QStringLiteral("# Author: ") + commentText(design->designAuthor()) + QLatin1Char('\n');
    text += QStringLiteral("# Design: ") + commentText(design->designName()) + QStringLiteral(" v")
        + design->versionString(QStringLiteral(".")) + QLatin1Char('\n');
    text += QStringLiteral("# Last change: ") + commentText(lastChange(design)) + QStringLiteral("\n#\n");
    return text;
}

QString sectionHeading(const QString& title)
{
    const QString line = QStringLiteral("# ------------------------------");
    return QLatin1Char('\n') + line + QStringLiteral("\n# ") + title + QLatin1Char('\n') + line;
}

} // namespace XilinxScriptText

namespace XilinxExportFiles {

bool replaceFile(const QString& path, const QByteArray& content, XilinxWriterTask* task, QString* reason)
{
    const bool existed = QFileInfo::exists(path);
    Core::SafeFileWriter writer(path);
    QString error;
    if (!writer.open(&error)) {
        *reason = QStringLiteral(". Reason: ") + writer.errorString();
        return false;
    }
    task->log(QStringLiteral("Successfully opened output file for writing."));
    writer.write(content);
    if (!writer.commit(&error)) {
        *reason = QStringLiteral(". Reason: ") + writer.errorString();
        return false;
    }
    if (existed)
        task->log(QStringLiteral("Successfully replaced existing output script at: ") + path);
    return true;
}

QString library(const TervalonCore::DesignFile* file)
{
    if (!FirmwareBase::FirmwareDesignManager::instance()->isDesignFile(file->actualFilePath()))
        return QStringLiteral("work");
    const QString category = file->getCategoryString(QStringLiteral("::"), -1);
    return category.isEmpty() ? QStringLiteral("work") : category;
}

} // namespace XilinxExportFiles

XilinxWriterTask::XilinxWriterTask(const XilinxExportContext* context, const QString& name)
    : m_task(context ? context->activeTask(name) : nullptr)
{
}

void XilinxWriterTask::start(int expected, const QString& message, ITask* parent,
                             XilinxExportContext::ParserOptions options)
{
    if (!m_task)
        return;
    m_task->startTask(expected, message, Logging::Logger::Info);
    if (parent)
        m_task->setParentTask(parent);
    m_task->setTaskType(options.testFlag(XilinxExportContext::Parser::NestedOperation)
            ? ITask::TaskLocal
            : ITask::TaskGlobal);
}

void XilinxWriterTask::subTask(const QString& message, Logging::Logger::MessageType type)
{
    if (m_task)
        m_task->addCompletedSubTasks(1, message, type);
}

void XilinxWriterTask::log(const QString& message, Logging::Logger::MessageType type)
{
    ITask::logMessageToTask(message, m_task, type);
}

void XilinxWriterTask::taskLog(const QString& message, Logging::Logger::MessageType type)
{
    if (m_task)
        m_task->logMessage(message, type);
}

void XilinxWriterTask::complete(int result, const QString& message, Logging::Logger::MessageType type, bool detach)
{
    if (!m_task)
        return;
    m_task->completeTask(ITask::TaskResult(result), message, type);
    if (detach)
        m_task->removeParentTask();
}

void XilinxWriterTask::fail(const QString& message, Logging::Logger::MessageType type)
{
    // A failure reaches the user also when the parser's task is not in use.
    if (!m_task) {
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, message);
        return;
    }
    complete(ITask::TaskFailed, message, type);
}

XilinxBusyDesign::XilinxBusyDesign(IDesign* design)
    : m_design(design)
{
    if (m_design)
        m_design->setBusy(true, QString(), true);
}

XilinxBusyDesign::~XilinxBusyDesign()
{
    if (m_design)
        m_design->setBusy(false, QString(), true);
}

void addOutputToDesign(IDesign* design, const QString& file_path, const QString& folder_path,
                       XilinxExportContext::ParserOptions options, bool add_file, const QString& file_what,
                       const QString& folder_what, XilinxWriterTask* task, bool mark_generated)
{
    if (add_file && options.testFlag(XilinxExportContext::Parser::AddInputFileToDesign)) {
        QString error;
        TervalonCore::DesignFile* file = design->addDesignFile(file_path, QString(), &error, true, QString(), false);
        if (file) {
            task->log(QStringLiteral("Successfully added ") + file_what + QStringLiteral(" to design."));
            if (mark_generated)
                file->setIsGenerated(true);
        } else {
            task->log(QStringLiteral("Warning: Failed to add ") + file_what + QStringLiteral(" to design. Error: ")
                      + error);
        }
    }
    if (options.testFlag(XilinxExportContext::Parser::AddInputFileFolderToDesign)) {
        QString error;
        if (design->addDesignFolder(folder_path, QString(), &error, true, QStringLiteral("Xilinx Build Folders"), true,
                                    false, true))
            task->log(QStringLiteral("Successfully added ") + folder_what + QStringLiteral(" to design."));
        else
            task->log(QStringLiteral("Warning: Failed to add ") + folder_what + QStringLiteral(" to design. Error: ")
                      + error);
    }
}

} // namespace Plugins
