#include "buildtargetoverwrite.h"

#include <interfaces/idesign.h>
#include <items/abstractdesignlinkeditem.h>
#include <operations/cleaner.h>
#include <operations/designcleanparameters.h>

#include <corvexacore/guardedremoval.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/programend.h>
#include <corvexacore/task.h>
#include <corvexacore/writtenfilesrecord.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace TervalonCore {

namespace {

QString overwriteTr(const char* text)
{
    return QCoreApplication::translate("TervalonCore::BuildTargetOverwrite", text);
}

QString physical(const QString& path)
{
    return Core::GuardedRemoval::physicalPath(path, false);
}

// At most this many names in a log line or the question's details.
constexpr int kNamedAtMost = 200;

QString named(const QStringList& files, const QString& separator)
{
    QStringList shown;
    for (const QString& file : files.mid(0, kNamedAtMost))
        shown << QDir::toNativeSeparators(file);
    QString list = shown.join(separator);
    if (files.size() > kNamedAtMost)
        list += separator + overwriteTr("… and %1 more").arg(files.size() - kNamedAtMost);
    return list;
}

} // namespace

BuildTargetOverwrite::BuildTargetOverwrite(Interfaces::IDesign* design, const QString& target,
                                           const QString& log_file, Core::Task* task)
    : m_design(design)
    , m_task(task)
    , m_target(target)
    , m_log(log_file)
{
    survey();
}

// The generated files of every version, below the target only; the design's
// own exclusions (its top-level file) are never cleaned.
DesignCleanParameters BuildTargetOverwrite::cleanParameters() const
{
    DesignCleanParameters parameters;
    parameters.cleanMode = DesignCleanParameters::ModeItemGrouping;
    parameters.itemGrouping.setGeneratedItemsOnly(true);
    parameters.itemGrouping.setMatchesCurrentVersion(true);
    parameters.itemGrouping.setMatchesPreviousVersions(true);
    parameters.silent = true;
    parameters.deletePhysicalItems = true;
    parameters.includeGeneratedFolders = false;
    parameters.designExcludeList = m_design->cleanExclusions();
    parameters.cleanupPath = m_target;
    return parameters;
}

void BuildTargetOverwrite::survey()
{
    m_made.clear();
    m_others.clear();
    m_listed.clear();
    // A target of tens of thousands of files takes a while to sort: the
    // window paints, and a stop (the user's, the program's end) leaves the
    // lists unfinished, which stopped() says.
    Core::LongOperation surveying(overwriteTr("Looking at what builds wrote in %1")
                                      .arg(QDir::toNativeSeparators(m_target)),
                                  Core::LongOperation::CanStop, m_task);
    Cleaner cleaner;
    QSet<QString> items;
    for (const auto& item : cleaner.getCleanItemsInDesign(m_design, cleanParameters())) {
        if (!surveying.step()) {
            m_stopped = true;
            return;
        }
        if (item && item->exists())
            items.insert(physical(item->actualFilePath()));
    }
    m_generated = !items.isEmpty();
    const Core::WrittenFilesRecord record(m_target, recordPath(m_target));
    QSet<QString> written;
    record.read(&written);
    const QString log = m_log.isEmpty() ? QString() : physical(m_log);
    const QString root = Core::GuardedRemoval::physicalPath(m_target);
    const QStringList below = record.filesBelow();
    if (surveying.stopped()) {
        m_stopped = true;
        return;
    }
    for (const QString& relative : below) {
        surveying.step();
        const QString file = root + QLatin1Char('/') + relative;
        if (items.contains(file)) {
            m_made << file;
        } else if (file == log || written.contains(relative)) {
            m_made << file;
            m_listed << relative;
        } else {
            m_others << file;
        }
    }
}

QString BuildTargetOverwrite::explanation() const
{
    // Named where they lie, also below a target that is a link.
    const QDir target(Core::GuardedRemoval::physicalPath(m_target));
    const auto first = [&target](const QStringList& files) {
        return QDir::toNativeSeparators(target.relativeFilePath(files.first())).toHtmlEscaped();
    };
    QString text;
    if (m_made.isEmpty())
        text = overwriteTr("Overwrite deletes nothing: no file here was written by a build of this design.");
    else if (m_made.size() == 1)
        text = overwriteTr("Overwrite deletes the one file here that a build of this design wrote, %1.")
                   .arg(first(m_made));
    else
        text = overwriteTr("Overwrite deletes the %1 files here that builds of this design wrote, the first of "
                           "them %2.")
                   .arg(m_made.size())
                   .arg(first(m_made));
    if (m_others.size() == 1)
        text += QLatin1Char(' ')
                + overwriteTr("It keeps the one other file, which no build of this design is known to have "
                              "written, %1.")
                      .arg(first(m_others));
    else if (!m_others.isEmpty())
        text += QLatin1Char(' ')
                + overwriteTr("It keeps the %1 other files, which no build of this design is known to have "
                              "written, the first of them %2.")
                      .arg(m_others.size())
                      .arg(first(m_others));
    return text + QStringLiteral("<br><br>")
           + overwriteTr("Use As Is builds in the folder as it is and deletes nothing. Abort stops the build.");
}

QString BuildTargetOverwrite::details() const
{
    QString text = overwriteTr("Deleted by Overwrite:") + QLatin1Char('\n')
                   + (m_made.isEmpty() ? overwriteTr("nothing") : named(m_made, QStringLiteral("\n")));
    if (!m_others.isEmpty())
        text += QStringLiteral("\n\n") + overwriteTr("Kept:") + QLatin1Char('\n')
                + named(m_others, QStringLiteral("\n"));
    return text;
}

bool BuildTargetOverwrite::run(QString* error)
{
    // Stopped, what was not reached stays where it is, and the lines name
    // what went and what stayed.
    Core::LongOperation overwriting(overwriteTr("Overwrite: deleting what builds wrote in %1")
                                        .arg(QDir::toNativeSeparators(m_target)),
                                    Core::LongOperation::CanStop, m_task);
    m_stopped = false;
    survey();
    m_removedLine.clear();
    m_keptLine.clear();
    QString summary;
    bool cleaned = true;
    if (m_generated && !m_stopped) {
        Cleaner cleaner;
        cleaned = cleaner.cleanDesign(m_design, cleanParameters(), &summary);
        m_stopped = cleaner.wasStopped();
    }
    Core::WrittenFilesRecord::Removal removal;
    if (!m_stopped)
        removal = Core::WrittenFilesRecord(m_target, recordPath(m_target)).remove(m_listed);
    m_stopped = m_stopped || overwriting.stopped();

    QStringList removed;
    QStringList left;
    for (const QString& file : std::as_const(m_made)) {
        overwriting.step();
        (QFileInfo(file).exists() || QFileInfo(file).isSymLink() ? left : removed) << file;
    }
    if (!removed.isEmpty())
        m_removedLine = overwriteTr("Overwrite deleted from the target path %1 the %2 file(s) that builds of this "
                                    "design wrote: %3")
                            .arg(QDir::toNativeSeparators(m_target))
                            .arg(removed.size())
                            .arg(named(removed, QStringLiteral(", ")));
    if (!m_others.isEmpty())
        m_keptLine = overwriteTr("Overwrite kept in the target path %1 the %2 file(s) that no build of this design "
                                 "is known to have written: %3")
                         .arg(QDir::toNativeSeparators(m_target))
                         .arg(m_others.size())
                         .arg(named(m_others, QStringLiteral(", ")));
    if (m_stopped) {
        if (error)
            *error = overwriteTr("The Overwrite was stopped%1; %2 of the %3 files that builds wrote stay in the "
                                 "target path.")
                         .arg(Core::ProgramEnd::stopCause())
                         .arg(left.size())
                         .arg(m_made.size());
        return false;
    }
    if (cleaned && left.isEmpty())
        return true;
    if (error)
        *error = overwriteTr("Could not delete %1.").arg(named(left, QStringLiteral(", ")))
                 + (removal.failed.isEmpty() ? QString() : QLatin1Char(' ') + removal.failed.join(QLatin1Char(' ')))
                 + (summary.trimmed().isEmpty() ? QString() : QLatin1Char(' ') + summary.trimmed());
    return false;
}

QString BuildTargetOverwrite::recordPath(const QString& target)
{
    return target + QStringLiteral("/.generated_build_files");
}

bool BuildTargetOverwrite::recordRun(const QString& target, const QStringList& users_files, QString* error)
{
    const QDir root(Core::GuardedRemoval::physicalPath(target));
    QStringList kept;
    for (const QString& file : users_files)
        kept << root.relativeFilePath(file);
    return Core::WrittenFilesRecord(target, recordPath(target)).write(kept, error);
}

} // namespace TervalonCore
