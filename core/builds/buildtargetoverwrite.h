#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

namespace Core {
class Task;
}

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}
struct DesignCleanParameters;

// A build's target folder sorted into what builds wrote there and what the
// user keeps there. Builds wrote the design's generated items there, the
// build's own log, and what the list a build keeps in the folder names (each
// run lists what it wrote). Every other file is the user's.
//
// "Overwrite" of an existing target deletes what builds wrote, the generated
// items as Design > Clean Design cleans them; the user's files stay where they
// are. The question and the build's log name both.
class BuildTargetOverwrite
{
public:
    // task, when given, is the build's: its Stop stops the survey and the
    // deleting between two files, as the window's Stop does.
    BuildTargetOverwrite(Interfaces::IDesign* design, const QString& target, const QString& log_file,
                         Core::Task* task = nullptr);

    // For the question, in rich text: what Overwrite deletes and what it
    // keeps, with the first file of each, and what "Use As Is" does.
    QString explanation() const;
    // Every file Overwrite deletes and every file it keeps, one a line.
    QString details() const;

    // Deletes what builds wrote, each through the guarded removal confined to
    // the target; true when all of it is gone. error names what could not be
    // deleted. What went and what stayed: removedLine() and keptLine().
    bool run(QString* error);
    // Whether the last survey (the constructor's or run()'s) or run() was
    // stopped, by the user, the build's Stop or the program's end: the lists
    // are unfinished, and what run() did not reach stays.
    bool stopped() const { return m_stopped; }
    // After run(): one line naming what went, one naming what stayed; either
    // is empty when there was nothing to name.
    QString removedLine() const { return m_removedLine; }
    QString keptLine() const { return m_keptLine; }

    // The files in the target that no build wrote: full physical paths.
    QStringList usersFiles() const { return m_others; }

    // After a build: the target holds what the run wrote, apart from
    // users_files, which stay the user's. Nothing is listed for a target
    // that is gone. False with error when the list cannot be written.
    static bool recordRun(const QString& target, const QStringList& users_files, QString* error);
    // The list's path: a hidden file in the target.
    static QString recordPath(const QString& target);

private:
    DesignCleanParameters cleanParameters() const;
    void survey();

    Interfaces::IDesign* m_design;
    QPointer<Core::Task> m_task;
    QString m_target;
    QString m_log;
    // What builds wrote, and the rest: full physical paths.
    QStringList m_made;
    QStringList m_others;
    // What builds wrote that is no generated item of the design: relative to
    // the target.
    QStringList m_listed;
    bool m_generated = false;
    bool m_stopped = false;
    QString m_removedLine;
    QString m_keptLine;
};

} // namespace TervalonCore
