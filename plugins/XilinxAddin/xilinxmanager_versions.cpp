/*
 * Looks up the version of each installed ISE or Vivado environment and switches the active one.
 * Both families share one implementation, selected by an EnvironmentScope; the Ise and Vivado
 * methods mostly just pick the scope. Versions come from the installation's fileset.txt and are
 * cached by environment name until a clear method empties the history. A switch checks the name,
 * runs the installation's settings script in a child shell, copies the resulting variables into
 * this process, stores the name in the settings and then emits the change signal. A script that is
 * missing or fails does not by itself stop the switch.
 */
#include "xilinxmanager_p.h"

#include <FirmwareBase/toolenvironments.h>

#include <manager/designmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/corvexaprocess.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/programenvironment.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QProgressDialog>
#include <QtDebug>

namespace Plugins {

namespace {

// With priority set, the message goes through the logger's priority call. Problems met while
// switching environments use it; failed version lookups take the ordinary route.
void logError(const QString& message, bool priority = false)
{
    if (priority)
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, message);
    else
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, message);
}

// Any scope other than ScopeIse yields "Vivado", so a scope that may be something else has to be
// rejected beforehand, as setActiveEnvironmentName does.
QString familyName(XilinxManager::EnvironmentScope scope)
{
    return scope == XilinxManager::ScopeIse ? QStringLiteral("ISE") : QStringLiteral("Vivado");
}

// Variables that belong to the shell that ran a settings script, not to
// the installation.
bool isShellVariable(const QString& name)
{
    // The child shell starts in the script's folder, so its PWD names that folder and not this
    // process's working directory. Importing these names would describe the wrong process.
    return name == QLatin1String("PWD") || name == QLatin1String("OLDPWD") || name == QLatin1String("SHLVL")
        || name == QLatin1String("_");
}

} // namespace

// Failures return unknownVersion() and are not cached, so the next call looks at the disk again
// and may log again. Only a version that was really read enters the history.
QString XilinxManager::readVersion(EnvironmentScope scope, const QString& name) const
{
    const bool ise = scope == ScopeIse;
    // A reference into the private data, so the insert at the end updates the shared history even
    // though the method is const.
    QMap<QString, QString>& history = ise ? d->ise_version_history : d->vivado_version_history;
    if (history.contains(name))
        return history.value(name);
    const QString family = familyName(scope);
    const QString p = ise ? pathForIseEnvironment(name) : pathForVivadoEnvironment(name);
    // An environment without a known path is answered quietly; the later failures are logged
    // because there a path exists but does not hold what is expected.
    if (p == unknownEnvironment())
        return unknownVersion();
    // The ISE path points one level below the folder that holds "common": /opt/x/ISE becomes
    // /opt/x, and the file is /opt/x/common/fileset.txt. A Vivado path /opt/v is used as it is,
    // giving /opt/v/fileset.txt. cleanPath folds the ".." in the text without consulting the disk.
    QDir folder(ise ? QDir::cleanPath(p + QStringLiteral("/..")) : p);
    if (!folder.exists()) {
        logError(QStringLiteral("Cannot determine version for %1 environment \"%2\". The environment path does not "
                                "exist at: %3")
                     .arg(family, name, p));
        return unknownVersion();
    }
    const QString f = folder.path() + (ise ? QStringLiteral("/common/fileset.txt") : QStringLiteral("/fileset.txt"));
    if (!QFile::exists(f)) {
        QString message = QStringLiteral("Cannot find the \"fileset.txt\" file needed to determine the version for %1 "
                                         "environment \"%2\". This file does not exist where its expected at: %3")
                              .arg(family, name, f);
        if (ise)
            message += QStringLiteral(". For older versions of ISE (10.x and before) you need to manually copy this "
                                      "fileset.txt file from the ISE_INSTALL_PATH/ISE into ISE_INSTALL_PATH/Common");
        logError(message);
        return unknownVersion();
    }
    const QString shown = Core::FileUtils::toNativeSeparators(f);
    QFile file(f);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QString message = QStringLiteral("Failed to open %1 fileset.txt file at: %2").arg(family, shown);
        // The advice to set versions by hand is added only when the user lacks read permission;
        // other open failures get the plain message.
        if (!QFileInfo(f).permission(QFile::ReadUser))
            message += QStringLiteral(". You don't have permissions to access it, please set your %1 environment "
                                      "versions manually.")
                           .arg(family);
        logError(message);
        return unknownVersion();
    }
    // The first line containing "version" in lower case decides the result. "version=14.7" splits
    // into two parts and yields "14.7"; a line with no equals sign, or with two, ends the lookup
    // as unknown and later lines are not tried.
    while (!file.atEnd()) {
        const QString line = QString::fromLocal8Bit(file.readLine());
        if (!line.contains(QLatin1String("version")))
            continue;
        const QStringList parts = line.split(QLatin1Char('='));
        if (parts.size() != 2) {
            logError(QStringLiteral("The contents of the %1 fileset.txt file is in an unknown format. File at: %2")
                         .arg(family, shown));
            return unknownVersion();
        }
        // readLine keeps the line break, and simplified removes it along with surrounding blanks.
        // Otherwise the exact comparisons in the find methods would fail.
        const QString version = parts.at(1).simplified();
        history.insert(name, version);
        return version;
    }
    // Reached when the file is readable but has no line mentioning a version; this case is not
    // logged.
    return unknownVersion();
}

QString XilinxManager::versionForIseEnvironment(const QString& name) const
{
    return readVersion(ScopeIse, name);
}

QString XilinxManager::versionForVivadoEnvironment(const QString& name) const
{
    return readVersion(ScopeVivado, name);
}

// Has one entry per environment, in the order of iseEnvironments(true). Unknown versions and
// duplicates stay in, so positions match that list.
QStringList XilinxManager::allIseEnvironmentVersions() const
{
    QStringList versions;
    for (const QString& name : iseEnvironments(true))
        versions << versionForIseEnvironment(name);
    return versions;
}

QStringList XilinxManager::allVivadoEnvironmentVersions() const
{
    QStringList versions;
    for (const QString& name : vivadoEnvironments())
        versions << versionForVivadoEnvironment(name);
    return versions;
}

QString XilinxManager::activeIseEnvironmentVersion() const
{
    return versionForIseEnvironment(activeIseEnvironmentName());
}

QString XilinxManager::activeVivadoEnvironmentVersion() const
{
    return versionForVivadoEnvironment(activeVivadoEnvironmentName());
}

// Versions are compared as whole strings, so "14.7" does not match "14.70", and the first
// environment in list order wins when two share a version. Without a match the active environment
// is returned, so only found tells a real match from the fallback. The found pointer may be null.
QString XilinxManager::findEnvironmentForIseProjectFileVersion(const QString& version, bool* found) const
{
    for (const QString& name : iseEnvironments(true)) {
        if (versionForIseEnvironment(name) == version) {
            if (found)
                *found = true;
            return name;
        }
    }
    if (found)
        *found = false;
    return activeIseEnvironmentName();
}

QString XilinxManager::findEnvironmentForVivadoProjectFileVersion(const QString& version, bool* found) const
{
    for (const QString& name : vivadoEnvironments()) {
        if (versionForVivadoEnvironment(name) == version) {
            if (found)
                *found = true;
            return name;
        }
    }
    if (found)
        *found = false;
    return activeVivadoEnvironmentName();
}

// Needed when an installation behind an unchanged name has changed, because readVersion otherwise
// keeps answering from the history.
void XilinxManager::clearIseEnvironmentVersionHistory()
{
    d->ise_version_history.clear();
}

void XilinxManager::clearVivadoEnvironmentVersionHistory()
{
    d->vivado_version_history.clear();
}

bool XilinxManager::setActiveIseEnvironmentName(const QString& name, bool force)
{
    return setActiveEnvironmentName(ScopeIse, name, force);
}

bool XilinxManager::setActiveVivadoEnvironmentName(const QString& name, bool force)
{
    return setActiveEnvironmentName(ScopeVivado, name, force);
}

namespace {

// Combined with environmentGroup this names the setting for the active environment. Reading,
// restoring and writing must all use the same pair, or a switch would be stored where nobody looks
// for it.
QString activeEnvironmentKey(XilinxManager::EnvironmentScope scope)
{
    return scope == XilinxManager::ScopeIse ? QStringLiteral("active_ise_environment")
                                            : QStringLiteral("active_vivado_environment");
}

QString environmentGroup(XilinxManager::EnvironmentScope scope)
{
    return scope == XilinxManager::ScopeIse ? XilinxSettings::iseGroup()
                                            : XilinxSettings::vivadoGroup();
}

} // namespace

QString XilinxManager::storedActiveEnvironmentName(EnvironmentScope scope) const
{
    return FirmwareBase::ToolEnvironments::storedActiveName(
        environmentGroup(scope), activeEnvironmentKey(scope));
}

// Puts back a stored name without running a settings script, so the process's variables stay as
// they are. The signal is emitted only if restoreActiveName reports true, and it carries the name
// read back afterwards, not the argument.
void XilinxManager::restoreStoredActiveEnvironmentName(
    EnvironmentScope scope, const QString& stored)
{
    if (!FirmwareBase::ToolEnvironments::restoreActiveName(
            environmentGroup(scope), activeEnvironmentKey(scope), stored))
        return;
    if (scope == ScopeIse)
        emit activeIseEnvironmentChanged(activeIseEnvironmentName());
    else
        emit activeVivadoEnvironmentChanged(activeVivadoEnvironmentName());
}

// Returns false for an unknown scope, for a name not in the family's list, or when the user
// declines to go on without a settings file. Script trouble is logged and the switch still counts
// as done.
bool XilinxManager::setActiveEnvironmentName(EnvironmentScope scope, const QString& name, bool force)
{
    if (scope != ScopeIse && scope != ScopeVivado)
        return false;
    const bool ise = scope == ScopeIse;
    const QString family = familyName(scope);
    const QStringList names = ise ? iseEnvironments(true) : vivadoEnvironments();
    if (!names.contains(name)) {
        qDebug().noquote() << QStringLiteral("Can't set active %1 environment to %2. This environment does not "
                                             "exists in your set of environments.")
                                  .arg(family, name);
        return false;
    }
    const QString active = ise ? activeIseEnvironmentName() : activeVivadoEnvironmentName();
    // Only a repeat of the very last activation is skipped. After ISE A and then Vivado B,
    // choosing ISE A again runs its script once more, because B's script may have changed
    // variables that A needs. The comparison with the active name catches a setting that was
    // changed elsewhere.
    if (d->last_activated_scope == scope && d->last_activated_name == name && name == active && !force)
        return true;
    // Recorded before the outcome is known. If the user declines a switch to another environment,
    // the active name still differs, so the next attempt is not skipped.
    d->last_activated_scope = scope;
    d->last_activated_name = name;

    const QString script =
        ise ? findIseSettingsBatFileForEnvironment(name, 0) : findVivadoSettingsBatFileForEnvironment(name, 0);
    const QString application = QCoreApplication::applicationName();
    const QString continues = QStringLiteral(" will continue.");
    // The scope number in front keeps an ISE and a Vivado environment of the same name apart, so
    // an answer for one does not count for the other.
    const QString asked_key = QString::number(int(scope)) + QLatin1Char(':') + name;
    if (!QFileInfo(script).isFile()) {
        if (d->accepted_without_settings.contains(asked_key)) {
            // Asked already; the answer stands for this session.
        } else if (TervalonCore::DesignManager::instance()->executionStyle()
            == TervalonCore::DesignManager::GraphicalExecution) {
            Core::Question question;
            question.icon = QMessageBox::Warning;
            question.title = tr("Xilinx Environment");
            question.text = QStringLiteral("Cannot locate the %1 settings file in order to update your system Xilinx "
                                           "environment variables.")
                                .arg(family);
            question.informativeText =
                QStringLiteral("Do you still want to change the active environment in %1?").arg(application);
            question.detailedText = QStringLiteral("Expected path: ") + script;
            question.buttons = QMessageBox::Yes | QMessageBox::Cancel;
            question.defaultButton = QMessageBox::Yes;
            if (Core::Questions::ask(question).button != QMessageBox::Yes)
                return false;
            // Only a Yes is remembered; after Cancel the next attempt asks again.
            d->accepted_without_settings.insert(asked_key);
        } else {
            // Outside graphical execution no question is put: the switch goes on, and the priority
            // message is the only trace that the variables were not updated.
            logError(QStringLiteral("Failed to locate the %1 %2 file in order to update your system Xilinx "
                                    "environment variables. Changing your environment in %3")
                             .arg(family, ise ? QStringLiteral("settings.bat") : QStringLiteral("settings"),
                                  application)
                         + continues,
                     true);
        }
    } else {
        // The result is ignored on purpose of the flow below: runSettingsScript logs its own
        // failures, and the name is stored either way.
        runSettingsScript(scope, script);
    }

    // Written and synced before the signal goes out, so that a slot reading the settings file
    // already finds the new name.
    QSettings settings(XilinxSettings::localSettingsPath(), QSettings::IniFormat);
    settings.setValue(
        environmentGroup(scope) + QLatin1Char('/') + activeEnvironmentKey(scope), name);
    settings.sync();
    if (ise)
        emit activeIseEnvironmentChanged(name);
    else
        emit activeVivadoEnvironmentChanged(name);
    return true;
}

// Sources the installation's settings script in a child shell and takes
// over the variables it leaves behind, so that the tools started later find
// their installation. The script's path reaches the shell as an argument,
// never inside the command text; a script that fails changes nothing.
bool XilinxManager::runSettingsScript(EnvironmentScope scope, const QString& script)
{
    const bool ise = scope == ScopeIse;
    const QString family = familyName(scope);
    const QString application = QCoreApplication::applicationName();
    // Each family keeps one process task and reuses it. The QPointer turns null if the task is
    // destroyed elsewhere, and the next run then creates a new one.
    QPointer<Core::CorvexaProcess>& task = ise ? d->ise_settings_process : d->vivado_settings_process;
    if (!task) {
        // The output stays unread by the task: it is the environment, which
        // has no place in a log.
        task = new Core::CorvexaProcess(QStringLiteral("Updating System's Xilinx Environment"), true, false);
        Core::CorvexaCoreApplication::objectManager()->registerObject(task, Core::CorvexaCategory(QString()));
    }
    // Relative paths inside the settings script resolve against its own folder.
    task->process()->setWorkingDirectory(QFileInfo(script).absolutePath());
    // The trailing "sh" becomes $0 and the script path $1. Whatever the script prints goes to
    // stderr, so stdout carries nothing but the environment. A failing script ends the shell with
    // its own exit code before env runs. With -0 each entry ends in a NUL byte, so values
    // containing line breaks survive.
    const QStringList arguments{QStringLiteral("-c"), QStringLiteral(". \"$1\" >&2 || exit $?; exec env -0"),
                                QStringLiteral("sh"), script};
    if (!task->startProcess(QStringLiteral("sh"), arguments, QIODevice::ReadWrite, 30000)) {
        logError(QStringLiteral("Failed to start process to execute the %1 settings file in order to update your "
                                "system Xilinx environment variables. Changing your environment in %2 will continue.")
                     .arg(family, application),
                 true);
        return false;
    }
    QProgressDialog* dialog = nullptr;
    if (!Core::Questions::isHeadless()) {
        dialog = new QProgressDialog(tr("Updating System's Xilinx Environment..."), tr("Cancel"), 0, 0);
        dialog->setWindowModality(Qt::WindowModal);
        connect(dialog, &QProgressDialog::rejected, task.data(), &Core::CorvexaProcess::stopProcess);
        dialog->show();
    }
    // Waits only while the task is busy. Had it finished already, its signals would have been
    // emitted before the connections exist and the loop would never quit. The nested loop keeps
    // events flowing, so other slots can run before this method returns.
    if (task->state() == Core::Interfaces::ITask::TaskBusy) {
        QEventLoop loop;
        connect(task.data(), &Core::Task::taskCompleted, &loop, &QEventLoop::quit);
        connect(task.data(), &Core::Task::taskStopped, &loop, &QEventLoop::quit);
        loop.exec();
    }
    delete dialog;
    const bool succeeded = task->result() == Core::Interfaces::ITask::TaskSuccessful
        || task->result() == Core::Interfaces::ITask::TaskSuccessfulWithWarnings;
    if (!succeeded) {
        logError(QStringLiteral("Failed to execute the %1 settings file in order to update your system Xilinx "
                                "environment variables. Changing your environment in %2 will continue.")
                     .arg(family, application),
                 true);
        return false;
    }
    const QByteArray output = task->process()->readAllStandardOutput();
    // Output such as "A=1", "B=x=y", each followed by NUL, splits into those two and an empty last
    // piece, which the test below drops. Cutting at the first equals sign gives B the value "x=y".
    for (const QByteArray& entry : output.split('\0')) {
        const int equals = entry.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray variable = entry.left(equals);
        if (isShellVariable(QString::fromLocal8Bit(variable)))
            continue;
        const QByteArray value = entry.mid(equals + 1);
        // qgetenv returns an empty array both for an unset variable and for an empty one, so the
        // second test is what lets a variable newly set to nothing through. Unchanged variables
        // are not written again, and the loop removes none.
        if (qgetenv(variable.constData()) != value || !qEnvironmentVariableIsSet(variable.constData()))
            Core::ProgramEnvironment::set(variable.constData(), value);
    }
    return true;
}

} // namespace Plugins
