#include "difftool.h"
#include <interfaces/settingslocation.h>

#include <corelog.h>
#include <macros/macroexpander.h>
#include <interfaces/idesignmanager.h>
#include <interfaces/iworkbench.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/corvexaprocess.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexagui/configurationwidget.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSettings>

namespace TervalonCore {
namespace DiffTool {

namespace {

void reportFailure(const QString& program, const QStringList& arguments)
{
    logPriorityError(
        QCoreApplication::translate("DiffTool", "Failed to start external diff tool. Make sure that your external diff tool is set up "
           "correctly."));
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Debug,
        QStringLiteral("DIFF FAIL \"%1\" %2").arg(program, arguments.join(QLatin1Char(' '))));
}

} // namespace

QString configuredCommand()
{
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("Editing/diff_tool_command")).toString();
}

bool command(const QString& command, const QString& first_path, const QString& second_path, QString* program,
             QStringList* arguments)
{
    QString program_text;
    QStringList words;
    if (command.startsWith(QLatin1Char('{'))) {
        // The program is what the braces hold; a program without arguments
        // cannot be a diff and is not started.
        const int end = command.indexOf(QLatin1Char('}'));
        const QString rest = end < 0 ? QString() : command.mid(end + 1);
        if (!rest.trimmed().isEmpty()) {
            program_text = command.mid(1, end - 1);
            words = QProcess::splitCommand(rest);
        }
    } else {
        words = QProcess::splitCommand(command);
        if (!words.isEmpty())
            program_text = words.takeFirst();
    }

    MacroExpander expander;
    expander.addMacro(QStringLiteral("FILE_PATH_1"), first_path, QString());
    expander.addMacro(QStringLiteral("FILE_PATH_2"), second_path, QString());
    *program = Core::FileUtils::toNativeSeparators(expander.expandMacrosInExpression(program_text));
    arguments->clear();
    for (const QString& word : std::as_const(words))
        arguments->append(
            Core::FileUtils::toNativeSeparators(expander.expandMacrosInExpression(word)));
    return !program->isEmpty();
}

void showNotSetUp()
{
    Core::Question question;
    question.icon = QMessageBox::Information;
    question.text = QCoreApplication::translate("DiffTool", "Your diff tool is not set up in your external tool settings "
                       "yet.<br><br>Please set this up "
                       "before continuing.");
    question.buttons = QMessageBox::NoButton;
    question.customButtons = QStringList { QCoreApplication::translate("DiffTool", "Set It Up"), QCoreApplication::translate("DiffTool", "Close") };
    question.defaultCustomButton = 1;
    if (Core::Questions::ask(question).customButton != 0)
        return;

    if (!qobject_cast<CoreGui::ConfigurationWidget*>(CoreGui::CorvexaApplication::configWidget()))
        Interfaces::IWorkbench::instance()->showConfigurationWidget();
    if (auto* config = qobject_cast<CoreGui::ConfigurationWidget*>(
            CoreGui::CorvexaApplication::configWidget())) {
        // The diff command is edited on the default editors page.
        if (!config->setActivePage(QCoreApplication::translate("DiffTool", "Default Editors")))
            config->setActivePage(QCoreApplication::translate("DiffTool", "External Editors"));
        config->show();
    }
}

bool start(const QString& program, const QStringList& arguments)
{
    if (program.isEmpty()) {
        reportFailure(program, arguments);
        return false;
    }
    // The task removes itself from the pool and memory once the tool has ended.
    QPointer<Core::CorvexaProcess> process
        = new Core::CorvexaProcess(QStringLiteral("Opening Diff Tool"), true, true);
    process->setTaskLifeTimeFlags(Core::Task::LifeTimeDestroyWhenDone);
    process->setTaskRemoveAction(Core::Interfaces::ITask::TaskDeleteWhenRemoved);
    // The user's diff viewer outlives the workbench.
    process->setEndsWithThisProgram(false);
    Core::CorvexaCoreApplication::objectManager()->registerObject(process);

    const QString folder = QFileInfo(program).path();
    if (QFileInfo(folder).isDir())
        process->process()->setWorkingDirectory(folder);
    if (!process->startProcess(program, arguments, QIODevice::ReadWrite, 30000)) {
        reportFailure(program, arguments);
        return false;
    }
    process->setTaskType(Core::Interfaces::ITask::TaskLocal);
    return true;
}

bool open(const QString& first_path, const QString& second_path)
{
    const QString configured = configuredCommand();
    if (configured.isEmpty()) {
        showNotSetUp();
        return false;
    }
    QString program;
    QStringList arguments;
    command(configured, first_path, second_path, &program, &arguments);
    return start(program, arguments);
}

} // namespace DiffTool
} // namespace TervalonCore
