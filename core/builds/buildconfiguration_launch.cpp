// Launch scripts: a Tcl script for the Tcl shell and the Unix and Windows
// scripts that start the shell on it, made from compiled-in templates.

#include "buildconfiguration.h"

#include <macros/macroexpander.h>

#include <interfaces/idesign.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace TervalonCore {

using Core::Interfaces::ITask;

namespace {

QString native(const QString& path) { return Core::FileUtils::toNativeSeparators(path); }

// Copies the template, expands its macros and writes it back, owner-only.
bool writeScript(const QString& resource, const QString& path, const MacroExpander& expander, ITask* task)
{
    const QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    QString error;
    // A script left by an earlier run is replaced; only that file, never a
    // folder standing in its place. A link there is replaced by the copy,
    // which names it.
    if (QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        if (!Core::GuardedRemoval::removeFile(path, QFileInfo(path).absolutePath(), &error)) {
            ITask::logMessageToTask(QStringLiteral("Failed to replace the launch script at ") + native(path)
                                        + QStringLiteral(": ") + error,
                                    task, Logging::Logger::Error);
            return false;
        }
    }
    QString linkNote;
    if (!Core::FileUtils::makeLocalCopyOfResource(resource, path, &error, permissions, &linkNote)) {
        ITask::logMessageToTask(error, task, Logging::Logger::Error);
        return false;
    }
    if (!linkNote.isEmpty())
        ITask::logMessageToTask(linkNote + QLatin1Char('.'), task, Logging::Logger::Info);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = expander.expandMacrosInExpression(QString::fromUtf8(file.readAll()));
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = text.toUtf8();
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    QFile::setPermissions(path, permissions);
    return written;
}

} // namespace

QString BuildConfiguration::tclWord(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("{}");
    QString word;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\n': word += QStringLiteral("\\n"); break;
        case '\r': word += QStringLiteral("\\r"); break;
        case '\t': word += QStringLiteral("\\t"); break;
        case '\\': case '$': case '[': case ']': case '{': case '}': case '"': case ';': case ' ': case '#':
            word += QLatin1Char('\\');
            word += c;
            break;
        default: word += c;
        }
    }
    return word;
}

// Double-quoted, with "%" doubled so that it is not taken for a variable.
QString BuildConfiguration::batchWord(const QString& text)
{
    QString word = text;
    word.replace(QLatin1Char('%'), QStringLiteral("%%"));
    word.remove(QLatin1Char('"'));
    return QLatin1Char('"') + word + QLatin1Char('"');
}

QString BuildConfiguration::shellWord(const QString& text)
{
    QString word = text;
    word.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + word + QLatin1Char('\'');
}

bool BuildConfiguration::createLaunchScripts(QString target_folder, ITask* task, bool show_message, QString prefix,
                                             QString tcl_shell_path, QString session_path, QString design_file_path,
                                             QString setup_commands, int system_types)
{
    Interfaces::IDesign* bound = design();
    if (!bound)
        return false;
    if (target_folder.isEmpty())
        target_folder = bound->workingFolderPath();
    if (prefix.isEmpty())
        prefix = tr("launch") + QLatin1Char('_');
    if (tcl_shell_path.isEmpty())
        tcl_shell_path = QCoreApplication::applicationDirPath() + QDir::separator() + QStringLiteral("trvtclsh");
    if (session_path.isEmpty())
        session_path = CoreGui::CorvexaApplication::applicationSessionPath();
    if (design_file_path.isEmpty())
        design_file_path = bound->designFilePath();
    if (setup_commands.isEmpty())
        setup_commands = QStringLiteral("cd");

    QString namePart = configurationName().toLower();
    namePart.replace(QLatin1Char(' '), QLatin1Char('_'));
    namePart.replace(QLatin1Char('/'), QLatin1Char('_'));
    namePart.replace(QLatin1Char('\\'), QLatin1Char('_'));
    const QString scriptPath =
        native(QFileInfo(design_file_path).path() + QDir::separator() + prefix + namePart + QStringLiteral(".tcl"));
    QString configName = configurationName();
    configName.replace(QLatin1Char('/'), QDir::separator());
    const QString shellFolder = native(QFileInfo(tcl_shell_path).path());

    // Each kind of script gets the values quoted for its own language.
    MacroExpander tcl;
    tcl.addMacro(QStringLiteral("DESIGN_SETUP_COMMANDS"), setup_commands, QString());
    tcl.addMacro(QStringLiteral("DESIGN_FILE_PATH"), tclWord(native(design_file_path)), QString());
    tcl.addMacro(QStringLiteral("BUILD_CONFIG_NAME"), tclWord(configName), QString());
    MacroExpander shell;
    shell.addMacro(QStringLiteral("TRV_TCL_SH_PATH"), shellWord(shellFolder), QString());
    shell.addMacro(QStringLiteral("SCRIPT_PATH"), shellWord(scriptPath), QString());
    shell.addMacro(QStringLiteral("SESSION_PATH"), shellWord(native(session_path)), QString());
    MacroExpander batch;
    batch.addMacro(QStringLiteral("TRV_TCL_SH_FILE_PATH"), batchWord(native(tcl_shell_path)), QString());
    batch.addMacro(QStringLiteral("SCRIPT_PATH"), batchWord(scriptPath), QString());
    batch.addMacro(QStringLiteral("SESSION_PATH"), batchWord(native(session_path)), QString());

    const QString base = target_folder + QDir::separator() + prefix + namePart;
    QStringList written;
    if (!writeScript(QStringLiteral(":/scripts/launch_build.tcl"), base + QStringLiteral(".tcl"), tcl, task))
        return false;
    written << native(base + QStringLiteral(".tcl"));
    if (system_types & (SystemLinux32 | SystemLinux64)) {
        if (!writeScript(QStringLiteral(":/scripts/launch_build.sh"), base + QStringLiteral(".sh"), shell, task))
            return false;
        written << native(base + QStringLiteral(".sh"));
        setConfigurationBatchScriptFileUnix(written.last());
    }
    if (system_types & (SystemWindows32 | SystemWindows64)) {
        if (!writeScript(QStringLiteral(":/scripts/launch_build.bat"), base + QStringLiteral(".bat"), batch, task))
            return false;
        written << native(base + QStringLiteral(".bat"));
        setConfigurationBatchScriptFileWindows(written.last());
    }

    if (show_message && !Core::Questions::isCommandLine()) {
        Core::Question question;
        question.icon = QMessageBox::Information;
        question.title = tr("Launch Scripts Generated");
        question.text = tr("Successfully created launch scripts for build configuration \"%1\".")
                            .arg(configurationName().toHtmlEscaped());
        QStringList shown;
        for (const QString& path : std::as_const(written))
            shown.append(path.toHtmlEscaped());
        question.informativeText =
            tr("The following launch scripts have been generated for your build configuration.<br><br>%1")
                .arg(shown.join(QStringLiteral("<br>")));
        question.buttons = QMessageBox::NoButton;
        question.customButtons = {tr(" Ok "), tr(" Show Scripts ")};
        question.defaultCustomButton = 0;
        if (Core::Questions::ask(question).customButton == 1)
            QDesktopServices::openUrl(QUrl::fromLocalFile(target_folder));
    }
    return true;
}

} // namespace TervalonCore
