#pragma once

#include "formattingengine_subversion.h"
#include "subversionaddin_global.h"

#include <interfaces/iversioncontrolsystem.h>

#include <QHash>
#include <QMutex>
#include <QObject>

class QDomElement;

namespace Plugins {

// The Subversion back-end: answers the version-control interface by running
// the command-line clients svn and svnversion and reading their output (XML
// where the client offers it). Lives on the version-control worker thread;
// only the three request slots run there.
class SUBVERSIONADDIN_EXPORT SubversionVcs : public QObject, public TervalonCore::Interfaces::IVersionControlSystem
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IVersionControlSystem)

public:
    explicit SubversionVcs(QObject* parent = nullptr);
    ~SubversionVcs() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QString name() const override;
    bool isConfigured() const override { return true; }
    bool supportsOperation(Operation operation) const override;
    bool managesPath(QString path) const override;
    QString revision(QString path) const override;
    Logging::AbstractFormattingEngine* vcsFormattingEngine() const override;

    QString vcsGetRepositoryRoot(const QString& path) override;
    bool vcsAddDesign(const QString& designId, Core::Interfaces::ITask* task, QString* output) override;
    bool vcsAdd(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                QString* output) override;
    bool vcsDelete(const QString& path, const QString& folder, const QStringList& arguments,
                   Core::Interfaces::ITask* task, QString* output) override;
    bool vcsDiff(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                 QString* output) override;
    bool vcsRevert(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                   QString* output) override;
    bool vcsUpdate(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                   QString* output) override;
    bool vcsCommit(TervalonCore::VcsWorkingCopy* workingCopy, const QString& message, const QStringList& arguments,
                   Core::Interfaces::ITask* task, QString* output) override;
    // Tags the folder on the repository side: a copy of its committed
    // revision, never of the working copy's own edits.
    bool vcsTagRepository(const QString& path, const QString& tagName, const QStringList& arguments,
                          const QString& tagsPath, Core::Interfaces::ITask* task, QString* output) override;
    bool vcsCheckTag(const QString& path, const QString& tagName, const QString& tagsPath,
                     QString* reason) override;
    bool vcsCheckout(const QString& path, const QByteArray& source, const QStringList& arguments,
                     Core::Interfaces::ITask* task, QString* output) override;
    bool vcsInfo(const QString& path, TervalonCore::VcsWorkingCopy* workingCopy, const QStringList& arguments,
                 Core::Interfaces::ITask* task) override;
    bool vcsStatus(const QString& path, TervalonCore::VcsWorkingCopy* workingCopy, const QStringList& arguments,
                   Core::Interfaces::ITask* task, bool verbose) override;
    bool vcsLog(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                QString* output) override;
    bool vcsLock(const QString& path, const QString& message, const QStringList& arguments,
                 Core::Interfaces::ITask* task, QString* output) override;
    bool vcsUnlock(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                   QString* output) override;
    bool vcsIsLocked(const QString& path, QString* lockUser, QString* lockDate) override;

    // The settings of "Plugins"/"Subversion", read afresh at every call.
    QString installPath() const;
    QString trunkPath() const;
    QString tagsPath() const;

    // The program for a base name ("svn", "svnversion"), from the install path.
    QString program(const QString& baseName) const;
    // The client's arguments: the subcommand and its options first, then
    // "--non-interactive" and, after "--", the targets, each marked so that
    // svn takes it whole (a trailing "@" for a path that holds "@").
    static QStringList svnArguments(const QString& subcommand, const QStringList& options,
                                    const QStringList& targets = QStringList());

public slots:
    void managesPathsRequest(QStringList paths, QString requestor_name);
    void revisionRequest(QString path, QString requestor_name);
    void isLockedRequest(QString path, QString requestor_name);

signals:
    void managesPathsRequestCompleted(QStringList paths, QString requestor_name);
    void revisionRequestCompleted(QString revision, QString path, QString requestor_name);
    void isLockedRequestCompleted(QString lock_user, QString path, QString requestor_name);

private:
    QString setting(const QString& key, const QString& defaultValue) const;
    // One svn command on one existing file or folder, named by its path and
    // run in its parent folder; anything else is refused before svn runs.
    bool itemCommand(const QString& subcommand, const QString& path, const QStringList& options,
                     const QStringList& arguments, Core::Interfaces::ITask* task, QString* output);
    // Commits exactly the targets (relative to folder), each without what lies below it.
    bool commitTargets(const QString& folder, const QStringList& targets, const QString& message,
                       const QStringList& arguments, Core::Interfaces::ITask* task, QString* output);
    // svnversion's answer for a folder, or an empty text when it could not run.
    QString svnversion(const QString& folder) const;
    // The URL of a working-copy item, or empty (with the reason logged).
    QString itemUrl(const QString& folder, const QString& item, bool* failed) const;
    bool readInfoXml(const QString& xml, QDomElement* entry) const;

    struct TagTarget
    {
        QString root;      // the working copy's root folder
        QString folder;    // the folder to tag
        QString folderUrl; // its URL
        QString tagFolder; // where the tag shows in the working copy once updated
        QString tagUrl;    // where the tag goes in the repository
    };
    bool tagTarget(const QString& path, const QString& tagName, const QString& tagsFolderName, TagTarget* target,
                   QString* reason);
    // A commit run in folder; its revision is kept for a tag that follows.
    bool runCommit(const QString& folder, const QStringList& svnArgs, Core::Interfaces::ITask* task,
                   QString* output);
    void rememberCommittedRevision(const QString& folder, const CommandResult& result);
    QString takeCommittedRevision(const QString& folder);

    FormattingEngine_Subversion m_engine;
    mutable QMutex m_mutex;
    // The revision of the last commit run in a folder, by folder.
    QHash<QString, QString> m_committedRevisions;
};

} // namespace Plugins
