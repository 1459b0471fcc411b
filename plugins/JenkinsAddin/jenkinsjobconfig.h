#pragma once

#include <QList>
#include <QString>

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace Plugins {
namespace Jenkins {

// One repository a Jenkins job checks out.
struct JenkinsVersionControlledPath
{
    QString localUrl;                           // as linked to the design on this machine
    QString remoteAlias;                        // as the build server reaches it
    QString remoteCheckoutLocation;             // the server's working copy; logged only
    QString remoteRelativeLocalModuleDirectory; // checkout folder in the job's workspace
    QString vcsName;                            // "Subversion" or "Git", any letter case
};

// The description of one Jenkins job that a build configuration becomes,
// and its configuration document (the job's config.xml). An empty field
// means the part it stands for is absent from the document.
class JenkinsJobConfig
{
public:
    QString jenkinsProfile;
    QString trvtclshInstallPath; // logged only
    QString jobName;
    QString description;
    QString batchFileCommand; // a Windows server's build command
    QString bashFileCommand;  // a Linux server's build command
    QString customWorkspace;
    QString triggerScmSchedule;
    QString subversionPluginName;
    QString gitPluginName;
    QString triggerPeriodicSchedule;
    QList<JenkinsVersionControlledPath> versionControlledPaths;
    QString xvfbInstallationName;
    QString xvfbPluginName;
    bool openJobWhenDone = true; // not part of the document

    // Whether the document can be written: one kind of repository only
    // (Subversion or Git), and only characters XML can carry.
    bool isValid(QString* error = nullptr) const;
    // The document, every value escaped by the XML writer; empty (with the
    // reason in error) when isValid() fails.
    QString toXmlString(QString* error = nullptr) const;
    // The record, one labelled line per field, into the task's log.
    void logSummary(Core::Interfaces::ITask* task) const;
};

} // namespace Jenkins
} // namespace Plugins
