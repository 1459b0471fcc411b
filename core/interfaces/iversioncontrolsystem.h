#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/iobjectbase.h>
#include <corvexacore/itask.h>

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace Logging {
class AbstractFormattingEngine;
}
namespace Core {
class Task;
}

namespace TervalonCore {

class VcsWorkingCopy;

namespace Interfaces {

// A version-control back-end that a plug-in places in the object pool. The
// version-control manager moves the implementing object to its worker thread;
// only the three request slots run there (posted as queued calls), everything
// else runs on the caller's thread.
//
// An implementer is a QObject that also declares, for the requests:
//   public slots:
//     void managesPathsRequest(QStringList paths, QString requestor_name);
//     void revisionRequest(QString path, QString requestor_name);
//     void isLockedRequest(QString path, QString requestor_name);
//   signals:
//     void managesPathsRequestCompleted(QStringList paths, QString requestor_name);
//     void revisionRequestCompleted(QString revision, QString path, QString requestor_name);
//     void isLockedRequestCompleted(QString lock_user, QString path, QString requestor_name);
// Each answer carries the requestor's name back unchanged.
class TERVALONCORE_EXPORT IVersionControlSystem : public Core::Interfaces::IObjectBase
{
public:
    enum Operation {
        OperationAdd = 0,
        OperationDelete = 1,
        OperationAddDesign = 2,
        OperationInitDesign = 3,
        OperationGetRepositoryRoot = 4,
        OperationCommit = 5,
        OperationUpdate = 6,
        OperationLock = 7,
        OperationIsLocked = 8,
        OperationUnlock = 9,
        OperationDiff = 10,
        OperationCheckout = 11,
        OperationStatus = 12,
        OperationLog = 13,
        OperationInfo = 14,
        OperationRevert = 15,
        OperationTag = 16
    };

    // What one command run left behind.
    struct CommandResult
    {
        bool started = false;
        bool finished = false; // ended by itself within the time limit
        bool timedOut = false;
        int exitCode = -1;
        QString standardOutput; // decoded as UTF-8, untrimmed
        QString standardError;
        QString errorText; // why the command could not run, when it could not
        bool stopped = false; // ended because its stopping task was stopped, or the program ends
        bool succeeded() const { return finished && exitCode == 0; }
    };

    ~IVersionControlSystem() override = default;

    // The system's display name, also the key to find it by name.
    virtual QString name() const = 0;
    virtual bool isConfigured() const { return true; }
    virtual bool supportsOperation(Operation operation) const
    {
        Q_UNUSED(operation)
        return false;
    }
    virtual QString operationAlias(Operation operation) const;
    virtual bool managesPath(QString path) const = 0;
    // The revision of the path as text; the back-end's own text for a path
    // outside version control (Subversion: "Unversioned").
    virtual QString revision(QString path) const = 0;
    virtual Logging::AbstractFormattingEngine* vcsFormattingEngine() const { return nullptr; }

    virtual QString vcsGetRepositoryRoot(const QString& path) { Q_UNUSED(path) return {}; }
    virtual bool vcsTagRepository(const QString& path, const QString& tagName, const QStringList& arguments,
                                  const QString& tagsPath, Core::Interfaces::ITask* task, QString* output);
    // Whether vcsTagRepository would accept the tag, asked before anything is
    // committed; reason says why not. By default a tag is one plain folder name.
    virtual bool vcsCheckTag(const QString& path, const QString& tagName, const QString& tagsPath,
                             QString* reason);
    virtual bool vcsAddDesign(const QString& designId, Core::Interfaces::ITask* task, QString* output);
    virtual bool vcsInitDesign(const QString& designId, Core::Interfaces::ITask* task, QString* output);
    virtual bool vcsAdd(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                        QString* output);
    virtual bool vcsDelete(const QString& path, const QString& folder, const QStringList& arguments,
                           Core::Interfaces::ITask* task, QString* output);
    virtual bool vcsDiff(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                         QString* output);
    virtual bool vcsRevert(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                           QString* output);
    virtual bool vcsCheckout(const QString& path, const QByteArray& source, const QStringList& arguments,
                             Core::Interfaces::ITask* task, QString* output);
    virtual bool vcsCommit(VcsWorkingCopy* workingCopy, const QString& message, const QStringList& arguments,
                           Core::Interfaces::ITask* task, QString* output);
    virtual bool vcsUpdate(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                           QString* output);
    virtual bool vcsInfo(const QString& path, VcsWorkingCopy* workingCopy, const QStringList& arguments,
                         Core::Interfaces::ITask* task);
    virtual bool vcsLog(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                        QString* output);
    virtual bool vcsStatus(const QString& path, VcsWorkingCopy* workingCopy, const QStringList& arguments,
                           Core::Interfaces::ITask* task, bool verbose);
    virtual bool vcsLock(const QString& path, const QString& message, const QStringList& arguments,
                         Core::Interfaces::ITask* task, QString* output);
    virtual bool vcsUnlock(const QString& path, const QStringList& arguments, Core::Interfaces::ITask* task,
                           QString* output);
    virtual bool vcsIsLocked(const QString& path, QString* lockUser, QString* lockDate);

    // A new task (no parent) under which a version-control operation runs.
    // Without a dock area it is a plain task; with one it gets a log window
    // titled after the task, docked as an extension widget of the
    // design-based modes when widgetName is not empty (bottom pane for the
    // bottom area, right pane otherwise). Null when no log window can be
    // given to the task.
    static Core::Task* constructVcsOpTopLevelTask(const QString& taskName, const QString& widgetName,
                                                  Qt::DockWidgetArea area);

    // How long one command may run before it is stopped.
    static constexpr int kCommandTimeout = 30000;

    // Runs one command and gives what it wrote, each channel apart. The
    // program gets its arguments as a list; a working folder that does not
    // exist refuses the run (it never falls back to the current directory);
    // a run past timeoutMs is killed and reported as timed out. With a task,
    // the output lines go to the task's log, formatted by the back-end's engine.
    // With a stopping task that is busy, the event loop is served while the
    // command runs, and the command is ended (asked, then killed) as soon as
    // that task is stopped: a user's Stop reaches a long query.
    CommandResult runCommand(const QString& taskName, const QString& program, const QStringList& arguments,
                             const QString& workingFolder, Core::Interfaces::ITask* task,
                             int timeoutMs = kCommandTimeout, Core::Interfaces::ITask* stopper = nullptr) const;

    // Runs one command; true only when it ended by itself in time with exit
    // code 0. output (when given) receives the trimmed standard error, or the
    // standard output when the error channel is empty; when the command could
    // not run at all it receives the reason.
    bool executeCommand(const QString& taskName, const QString& program, const QStringList& arguments,
                        const QString& workingFolder, QString* output, Core::Interfaces::ITask* task) const;

    QProcess::ProcessChannelMode processChannelMode() const { return m_processChannelMode; }

private:
    QProcess::ProcessChannelMode m_processChannelMode = QProcess::SeparateChannels;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IVersionControlSystem, "com.Core.Interfaces.IVersionControlSystem/1.0")
