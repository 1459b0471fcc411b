#include "buildtargetoverwrite.h"

#include <interfaces/idesign.h>
#include <items/abstractdesignlinkeditem.h>
#include <operations/cleaner.h>
#include <operations/designcleanparameters.h>

#include <corvexacore/guardedremoval.h>
#include <corvexacore/itask.h>
#include <logging/logger.h>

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
                                           const QString& log_file)
    : m_design(design)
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
    Cleaner cleaner;
    QSet<QString> made;
    for (const auto& item : cleaner.getCleanItemsInDesign(m_design, cleanParameters())) {
        if (item && item->exists())
            made.insert(physical(item->actualFilePath()));
    }
    m_generated = !made.isEmpty();
    const QString log = m_log.isEmpty() ? QString() : physical(m_log);
    m_logIsDesignFile = made.contains(log);
    if (!log.isEmpty() && QFileInfo(log).isFile())
        made.insert(log);
    for (const QString& file : Core::GuardedRemoval::entriesBelow(m_target))
        (made.contains(file) ? m_made : m_others) << file;
}

QString BuildTargetOverwrite::explanation() const
{
    const QDir target(physical(m_target));
    const auto first = [&target](const QStringList& files) {
        return QDir::toNativeSeparators(target.relativeFilePath(files.first())).toHtmlEscaped();
    };
    QString text;
    if (m_made.isEmpty())
        text = overwriteTr("Overwrite deletes nothing: no file here was made by a build of this design.");
    else if (m_made.size() == 1)
        text = overwriteTr("Overwrite deletes the one file here that a build of this design made, %1.")
                   .arg(first(m_made));
    else
        text = overwriteTr("Overwrite deletes the %1 files here that builds of this design made, the first of "
                           "them %2.")
                   .arg(m_made.size())
                   .arg(first(m_made));
    if (m_others.size() == 1)
        text += QLatin1Char(' ')
                + overwriteTr("It keeps the one other file, which the design does not list as generated, %1.")
                      .arg(first(m_others));
    else if (!m_others.isEmpty())
        text += QLatin1Char(' ')
                + overwriteTr("It keeps the %1 other files, which the design does not list as generated, the "
                              "first of them %2.")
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

bool BuildTargetOverwrite::run(Core::Interfaces::ITask* task, QString* error)
{
    using Core::Interfaces::ITask;
    survey();
    QString summary;
    bool cleaned = true;
    if (m_generated) {
        Cleaner cleaner;
        cleaned = cleaner.cleanDesign(m_design, cleanParameters(), &summary);
    }
    QString log_error;
    if (!m_logIsDesignFile && QFileInfo(m_log).isFile()
        && !Core::GuardedRemoval::removeFile(m_log, m_target, &log_error))
        cleaned = false;

    QStringList removed;
    QStringList left;
    for (const QString& file : std::as_const(m_made))
        (QFileInfo(file).exists() || QFileInfo(file).isSymLink() ? left : removed) << file;
    if (!removed.isEmpty())
        ITask::logMessageToTask(overwriteTr("Overwrite deleted from the target path %1 the %2 file(s) that builds of "
                                            "this design made: %3")
                                    .arg(QDir::toNativeSeparators(m_target))
                                    .arg(removed.size())
                                    .arg(named(removed, QStringLiteral(", "))),
                                task, Logging::Logger::Info);
    if (!m_others.isEmpty())
        ITask::logMessageToTask(overwriteTr("Overwrite kept in the target path %1 the %2 other file(s), which the "
                                            "design does not list as generated: %3")
                                    .arg(QDir::toNativeSeparators(m_target))
                                    .arg(m_others.size())
                                    .arg(named(m_others, QStringLiteral(", "))),
                                task, Logging::Logger::Info);
    if (cleaned && left.isEmpty())
        return true;
    if (error)
        *error = overwriteTr("Could not delete %1.").arg(named(left, QStringLiteral(", ")))
                 + (log_error.isEmpty() ? QString() : QLatin1Char(' ') + log_error)
                 + (summary.trimmed().isEmpty() ? QString() : QLatin1Char(' ') + summary.trimmed());
    return false;
}

} // namespace TervalonCore
