#include "jenkinsjobconfig.h"

#include <corvexacore/itask.h>
#include <corvexacore/xmltext.h>

#include <QCoreApplication>
#include <QDomDocument>
#include <QPair>

namespace Plugins {
namespace Jenkins {

namespace {

QString jobConfigTr(const char* text)
{
    return QCoreApplication::translate("Plugins::Jenkins::JenkinsJobConfig", text);
}

bool isVcs(const JenkinsVersionControlledPath& path, const char* name)
{
    return path.vcsName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

QDomElement appendElement(QDomDocument& doc, QDomNode parent, const QString& name)
{
    QDomElement element = doc.createElement(name);
    parent.appendChild(element);
    return element;
}

// Text goes in as a text node: the writer escapes it.
QDomElement appendTextElement(QDomDocument& doc, QDomNode parent, const QString& name, const QString& text)
{
    QDomElement element = appendElement(doc, parent, name);
    element.appendChild(doc.createTextNode(text));
    return element;
}

void appendTriggers(QDomDocument& doc, QDomElement& project, const JenkinsJobConfig& job)
{
    if (job.triggerScmSchedule.isEmpty() && job.triggerPeriodicSchedule.isEmpty())
        return;
    QDomElement triggers = appendElement(doc, project, QStringLiteral("triggers"));
    triggers.setAttribute(QStringLiteral("class"), QStringLiteral("vector"));
    if (!job.triggerScmSchedule.isEmpty()) {
        QDomElement scm = appendElement(doc, triggers, QStringLiteral("hudson.triggers.SCMTrigger"));
        appendTextElement(doc, scm, QStringLiteral("spec"), job.triggerScmSchedule);
        appendTextElement(doc, scm, QStringLiteral("ignorePostCommitHooks"), QStringLiteral("false"));
    }
    if (!job.triggerPeriodicSchedule.isEmpty()) {
        QDomElement timer = appendElement(doc, triggers, QStringLiteral("hudson.triggers.TimerTrigger"));
        appendTextElement(doc, timer, QStringLiteral("spec"), job.triggerPeriodicSchedule);
    }
}

void appendBuilders(QDomDocument& doc, QDomElement& project, const JenkinsJobConfig& job)
{
    if (job.batchFileCommand.isEmpty() && job.bashFileCommand.isEmpty())
        return;
    QDomElement builders = appendElement(doc, project, QStringLiteral("builders"));
    if (!job.batchFileCommand.isEmpty())
        appendTextElement(doc, appendElement(doc, builders, QStringLiteral("hudson.tasks.BatchFile")),
                          QStringLiteral("command"), job.batchFileCommand);
    if (!job.bashFileCommand.isEmpty())
        appendTextElement(doc, appendElement(doc, builders, QStringLiteral("hudson.tasks.Shell")),
                          QStringLiteral("command"), job.bashFileCommand);
}

void appendBuildWrappers(QDomDocument& doc, QDomElement& project, const JenkinsJobConfig& job)
{
    if (job.xvfbInstallationName.isEmpty())
        return;
    QDomElement wrappers = appendElement(doc, project, QStringLiteral("buildWrappers"));
    QDomElement xvfb = appendElement(doc, wrappers, QStringLiteral("org.jenkinsci.plugins.xvfb.XvfbBuildWrapper"));
    xvfb.setAttribute(QStringLiteral("plugin"), job.xvfbPluginName);
    appendTextElement(doc, xvfb, QStringLiteral("installationName"), job.xvfbInstallationName);
    appendTextElement(doc, xvfb, QStringLiteral("displayNameOffset"), QStringLiteral("1"));
}

void appendScm(QDomDocument& doc, QDomElement& project, const JenkinsJobConfig& job)
{
    if (job.versionControlledPaths.isEmpty())
        return;
    QDomElement scm = appendElement(doc, project, QStringLiteral("scm"));
    QList<JenkinsVersionControlledPath> subversion;
    QList<JenkinsVersionControlledPath> git;
    for (const JenkinsVersionControlledPath& path : job.versionControlledPaths) {
        if (isVcs(path, "Subversion"))
            subversion.append(path);
        else if (isVcs(path, "Git"))
            git.append(path);
    }
    if (!subversion.isEmpty()) {
        scm.setAttribute(QStringLiteral("class"), QStringLiteral("hudson.scm.SubversionSCM"));
        scm.setAttribute(QStringLiteral("plugin"), job.subversionPluginName);
        QDomElement locations = appendElement(doc, scm, QStringLiteral("locations"));
        for (const JenkinsVersionControlledPath& path : subversion) {
            QDomElement location =
                appendElement(doc, locations, QStringLiteral("hudson.scm.SubversionSCM_-ModuleLocation"));
            appendTextElement(doc, location, QStringLiteral("remote"), path.remoteAlias);
            appendTextElement(doc, location, QStringLiteral("local"), path.remoteRelativeLocalModuleDirectory);
        }
    }
    if (!git.isEmpty()) {
        scm.setAttribute(QStringLiteral("class"), QStringLiteral("hudson.plugins.git.GitSCM"));
        scm.setAttribute(QStringLiteral("plugin"), job.gitPluginName);
        QDomElement remotes = appendElement(doc, scm, QStringLiteral("userRemoteConfigs"));
        for (const JenkinsVersionControlledPath& path : git)
            appendTextElement(doc, appendElement(doc, remotes, QStringLiteral("hudson.plugins.git.UserRemoteConfig")),
                              QStringLiteral("url"), path.remoteAlias);
    }
}

// A Jenkins job has one source code management block: it checks out either
// Subversion or Git repositories.
bool mixesRepositoryKinds(const QList<JenkinsVersionControlledPath>& paths)
{
    bool subversion = false;
    bool git = false;
    for (const JenkinsVersionControlledPath& path : paths) {
        subversion = subversion || isVcs(path, "Subversion");
        git = git || isVcs(path, "Git");
    }
    return subversion && git;
}

} // namespace

bool JenkinsJobConfig::isValid(QString* error) const
{
    return !toXmlString(error).isEmpty();
}

QString JenkinsJobConfig::toXmlString(QString* error) const
{
    if (mixesRepositoryKinds(versionControlledPaths)) {
        if (error)
            *error = jobConfigTr("A Jenkins job checks out either Subversion or Git repositories, not both: choose the "
                        "repositories of one kind.");
        return QString();
    }
    QDomDocument doc(QStringLiteral("project"));
    QDomElement project = appendElement(doc, doc, QStringLiteral("project"));
    if (!description.isEmpty())
        appendTextElement(doc, project, QStringLiteral("description"), description);
    if (!customWorkspace.isEmpty())
        appendTextElement(doc, project, QStringLiteral("customWorkspace"), customWorkspace);
    appendTriggers(doc, project, *this);
    appendBuilders(doc, project, *this);
    appendBuildWrappers(doc, project, *this);
    appendScm(doc, project, *this);
    QString text;
    QString reason;
    if (!Core::XmlText::serialize(doc, 2, &text, &reason)) {
        if (error)
            *error = jobConfigTr("The job configuration of %1 cannot be written: %2").arg(jobName, reason);
        return QString();
    }
    return text;
}

void JenkinsJobConfig::logSummary(Core::Interfaces::ITask* task) const
{
    if (!task)
        return;
    const QList<QPair<const char*, QString>> lines{
        {"Jenkins Profile: ", jenkinsProfile},
        {"Trvtclsh Install Path: ", trvtclshInstallPath},
        {"Job Name: ", jobName},
        {"Description: ", description},
        {"Batch File Command: ", batchFileCommand},
        {"Bash File Command: ", bashFileCommand},
        {"Custom Workspace: ", customWorkspace},
        {"Trigger SCM Schedule: ", triggerScmSchedule},
        {"Trigger Periodic Schedule: ", triggerPeriodicSchedule},
        {"Subversion Plugin Name: ", subversionPluginName},
        {"Git Plugin Name: ", gitPluginName},
        {"Xvfb Plugin Name: ", xvfbPluginName},
        {"Xvfb Installation Name: ", xvfbInstallationName},
    };
    for (const auto& line : lines)
        task->logMessage(jobConfigTr(line.first) + line.second, Logging::Logger::Info);
    int number = 0;
    for (const JenkinsVersionControlledPath& path : versionControlledPaths) {
        task->logMessage(jobConfigTr("Version Controlled Path %1:").arg(++number), Logging::Logger::Info);
        task->logMessage(jobConfigTr("Local URL: ") + path.localUrl, Logging::Logger::Info);
        task->logMessage(jobConfigTr("Vcs Name: ") + path.vcsName, Logging::Logger::Info);
        task->logMessage(jobConfigTr("Remote Checkout Location: ") + path.remoteCheckoutLocation, Logging::Logger::Info);
        task->logMessage(jobConfigTr("Remote Alias: ") + path.remoteAlias, Logging::Logger::Info);
        task->logMessage(jobConfigTr("Remote Relative Local Module Directory: ") + path.remoteRelativeLocalModuleDirectory,
                         Logging::Logger::Info);
    }
}

} // namespace Jenkins
} // namespace Plugins
