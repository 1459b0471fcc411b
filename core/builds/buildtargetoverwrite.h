#pragma once

#include <QString>
#include <QStringList>

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}
struct DesignCleanParameters;

// "Overwrite" of a build's existing target folder, done as Design > Clean
// Design cleans it: the files that builds of the design generated there and
// the build's own earlier log go; every other file in the folder (one the
// user put there) stays where it is. The question and the log name both.
class BuildTargetOverwrite
{
public:
    BuildTargetOverwrite(Interfaces::IDesign* design, const QString& target, const QString& log_file);

    // For the question, in rich text: what Overwrite deletes and what it
    // keeps, with the first file of each, and what "Use As Is" does.
    QString explanation() const;
    // Every file Overwrite deletes and every file it keeps, one a line.
    QString details() const;

    // Deletes what builds made, each through the guarded removal confined to
    // the target; true when all of it is gone. What went and what stays is
    // logged to the task; error names what could not be deleted.
    bool run(Core::Interfaces::ITask* task, QString* error);

private:
    DesignCleanParameters cleanParameters() const;
    void survey();

    Interfaces::IDesign* m_design;
    QString m_target;
    QString m_log;
    // What builds made (the generated files, the log), and the rest: full paths.
    QStringList m_made;
    QStringList m_others;
    bool m_generated = false;
    bool m_logIsDesignFile = false;
};

} // namespace TervalonCore
