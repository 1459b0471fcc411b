/*
 * Holds what the Xilinx exports share: the user's choices, the notes and errors, the record of
 * files replaced, and helpers that select sources, write scripts and report what was left out. The
 * first XilinxReplacedFiles made on a context registers itself there, and later ones on that
 * context hand their files to it, so a nested export is undone together with the outer one. Old
 * files are kept or moved before new ones are written. Afterwards the caller either restores them
 * or gives them up through dropSameCopies and removeReplacedWork, which forget what they handled,
 * so a later restore cannot bring it back.
 */
#include "xilinxexportcontext.h"

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/designproperty.h>
#include <builds/buildconfiguration.h>
#include <builds/buildstep.h>
#include <builds/buildsteppropertymanager.h>
#include <builds/buildstepproperty.h>
#include <versioning/designversionstepinfo.h>

#include <FirmwareBase/exportlock.h>
#include <FirmwareBase/firmwaredesignmanager.h>

#include <corvexacore/filebackup.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/itask.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/safefilewriter.h>
#include <corvexacore/itaskcontainer.h>

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Plugins {

using Core::Interfaces::ITask;
using TervalonCore::Interfaces::IDesign;

XilinxExportChoices::~XilinxExportChoices() = default;

// The container may be null; activeTask then finds no task and the writers run without one.
XilinxExportContext::XilinxExportContext(Core::Interfaces::ITaskContainer* tasks)
    : m_tasks(tasks)
{
}

// Gives the named task only while it is active. A name that is not found and a task that is not
// active both come back as null, which XilinxWriterTask takes as having no task to report to.
ITask* XilinxExportContext::activeTask(const QString& name) const
{
    if (!m_tasks)
        return nullptr;
    const int id = m_tasks->findTaskID(name);
    if (id < 0 || !m_tasks->isTaskActive(id))
        return nullptr;
    return m_tasks->findTask(name);
}

// The dialog is held twice, as the QObject and as its XilinxExportChoices side. The cast goes
// across to an unrelated base, so it yields null for a null dialog and for one that does not
// implement the choices; the getters then give their defaults.
void XilinxExportContext::setOptionsDialog(QObject* dialog)
{
    m_dialog = dialog;
    m_choices = dynamic_cast<const XilinxExportChoices*>(dialog);
}

// The choices are handed out only while m_dialog is set, so read them through here and not from
// m_choices directly. The getters below fetch them anew at each call.
const XilinxExportChoices* XilinxExportContext::choices() const
{
    return m_dialog ? m_choices : nullptr;
}

// Without a dialog the caller's fallback decides which property types are written; with one, the
// dialog's flags replace the fallback entirely and are not merged with it.
XilinxManager::XilinxPropertyTypes
XilinxExportContext::propertyTypes(XilinxManager::XilinxPropertyTypes fallback) const
{
    const XilinxExportChoices* dialog = choices();
    return dialog ? dialog->propertyTypeFlags() : fallback;
}

QString XilinxExportContext::architectureMatchString() const
{
    const XilinxExportChoices* dialog = choices();
    return dialog ? dialog->architectureMatchString() : QString();
}

bool XilinxExportContext::useCustomRepositoryPath() const
{
    const XilinxExportChoices* dialog = choices();
    return dialog && dialog->useCustomRepositoryPath();
}

QString XilinxExportContext::customRepositoryPath() const
{
    const XilinxExportChoices* dialog = choices();
    return dialog ? dialog->customRepositoryPath() : QString();
}

// Options for an export run inside another one. With both add flags cleared, addOutputToDesign
// does nothing for the inner output, and NestedOperation makes XilinxWriterTask::start mark the
// task as local. Other flags pass through unchanged.
XilinxExportContext::ParserOptions XilinxExportContext::nestedOptions(ParserOptions options)
{
    return (options
               & ~ParserOptions(Parser::AddInputFileToDesign | Parser::AddInputFileFolderToDesign))
        | Parser::NestedOperation;
}

// Notes are appended as they come, duplicates included; without a list set they are dropped.
void XilinxExportContext::note(const QString& text) const
{
    if (m_notes)
        m_notes->append(text);
}

// Removes by equality, so the caller must rebuild exactly the text it noted, final full stop
// included. All equal entries go, not just the last.
void XilinxExportContext::withdrawNote(const QString& text) const
{
    if (m_notes)
        m_notes->removeAll(text);
}

// Unlike notes, an error text is listed once, so a failure reported by both an inner and an outer
// step appears a single time.
void XilinxExportContext::error(const QString& text) const
{
    if (m_errors && !m_errors->contains(text))
        m_errors->append(text);
}

namespace {

// Moves the entry at from (a file, a folder of any size, a link as the link
// it is) to to within its folder, in one step; false with the system's
// reason ("Device or resource busy" for a mount point).
bool renameEntry(const QString& from, const QString& to, QString* reason)
{
    // On POSIX systems rename replaces an existing file at the target without asking. The callers
    // guard against that: setAsideWork passes a free path, and restoreKept clears the path first.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // errno is read right after the failed call, before another library call can change it.
    if (reason)
        *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

// Looks up the record already registered on the context. If there is one, this object only
// forwards to it; if not, it registers itself. The registered record therefore has no outer one,
// and forwarding goes one level deep.
XilinxReplacedFiles::XilinxReplacedFiles(const XilinxExportContext* context, ITask* task)
    : m_context(context)
    , m_task(task)
    , m_outer(context ? context->replacedFiles() : nullptr)
{
    if (context && !m_outer)
        context->setReplacedFiles(this);
}

// Unregisters only the record that is registered, so the end of a nested one leaves the outer in
// charge. Nothing is restored or removed here: the caller must have settled the files before this
// object goes.
XilinxReplacedFiles::~XilinxReplacedFiles()
{
    if (m_context && m_context->replacedFiles() == this)
        m_context->setReplacedFiles(nullptr);
}

// The entry goes to the outermost record, but the message goes to this object's own task, which is
// why the task is passed along.
bool XilinxReplacedFiles::keep(const QString& path, QString* error)
{
    return m_outer ? m_outer->keepCopy(path, error, m_task) : keepCopy(path, error, m_task);
}

// Makes sure that path can be replaced and later put back. True also means that nothing had to be
// kept: the path is recorded already, is absent, is a folder, or needs no copy. False comes only
// from a copy that could not be made, and the caller must then leave the file alone.
bool XilinxReplacedFiles::keepCopy(const QString& path, QString* error, ITask* task)
{
    const QFileInfo info(path);
    // The first record of a path wins. If one export writes a file twice, the second call must not
    // take the export's own first output for the former file.
    for (const auto& kept : std::as_const(m_kept) + std::as_const(m_links)) {
        if (kept.first == path)
            return true;
    }
    // A link is replaced as the link it is: what it points to is none of
    // the export's to copy or write, and a failed export makes it anew.
    if (info.isSymLink()) {
        // Links are handled before the exists() test below, because exists() follows a link and
        // reports a dangling one as absent. The stored target text is what restoreKept compares
        // with and makes the link from.
        m_links.append(qMakePair(path, Core::FileUtils::linkText(path)));
        const QString message = Core::SafeFileWriter::linkNoteAt(path);
        ITask::logMessageToTask(message, task, Logging::Logger::Info);
        if (m_context)
            m_context->note(message + QLatin1Char('.'));
        return true;
    }
    // Folders are not copied here; a folder that has to make way goes through setAsideWork.
    if (!info.exists() || info.isDir())
        return true;
    QString copy;
    // Asked before the copy is made, since afterwards a copy with the same content would be found
    // in either case. The answer separates a copy left by an earlier export from one made now.
    const QString there_before = Core::FileBackup::copyHoldingSame(path);
    if (!Core::FileBackup::keepCopyUnlessGenerated(path, &copy, error))
        return false;
    // Success with no copy named means that the file needs none, so there is nothing to record or
    // put back.
    if (copy.isEmpty())
        return true;
    m_kept.append(qMakePair(path, copy));
    // Only copies made by this export enter m_made, and dropSameCopies deletes only those. If an
    // equal copy already stood there, copy equals there_before and that older copy outlives this
    // export.
    if (copy != there_before)
        m_made << copy;
    // Here the record may follow the copy, because the original still stands at its path. In
    // setAside the file itself moves, so the record has to come first.
    if (m_lock)
        m_lock->recordSetAside(path, copy);
    const QString message = Core::FileBackup::keptCopyNote(path, copy);
    ITask::logMessageToTask(message, task, Logging::Logger::Info);
    if (m_context)
        m_context->note(message + QLatin1Char('.'));
    return true;
}

// Moves a regular file out of the way instead of copying it, for files of the program's own. The
// path is free afterwards, unless the file was already recorded. A link, a folder or an absent
// path is passed to keep, which moves nothing.
bool XilinxReplacedFiles::setAside(const QString& path, QString* error)
{
    if (m_outer)
        return m_outer->setAside(path, error);
    const QFileInfo info(path);
    // A link is kept as the link it is (keep); nothing there, nothing to set aside.
    if (info.isSymLink() || !info.isFile())
        return keep(path, error);
    // If keep has already recorded this path, its copy serves for restoring and the file is not
    // moved. A caller must therefore not take success as proof that the path is empty.
    for (const auto& kept : std::as_const(m_kept)) {
        if (kept.first == path)
            return true;
    }
    const QString copy = Core::FileBackup::freePath(path);
    // Recorded before the file leaves its path: an export killed from here
    // on has it put back by the next.
    if (m_lock)
        m_lock->recordSetAside(path, copy);
    QFile file(path);
    if (!file.rename(copy)) {
        // The file did not leave its path, so the record made just before is emptied again;
        // otherwise the lock would name a copy that does not exist.
        if (m_lock)
            m_lock->recordSetAside(path, QString());
        if (error)
            *error = QStringLiteral("%1 cannot be set aside as %2: %3").arg(path, copy, file.errorString());
        return false;
    }
    m_kept.append(qMakePair(path, copy));
    m_made << copy;
    // Marks the path so that dropSameCopies discards its copy even when the new content differs.
    // Files recorded by keepCopy lose theirs only when the content is equal.
    m_own << path;
    return true;
}

// Does for the tool's work, run folders included, what setAside does for single files. These
// entries live in m_work, apart from m_kept: they are removed whole by removeReplacedWork, or
// renamed back first of all by restoreKept.
bool XilinxReplacedFiles::setAsideWork(const QString& path, QString* error)
{
    if (m_outer)
        return m_outer->setAsideWork(path, error);
    const QFileInfo info(path);
    // The link test is needed beside exists(), which is false for a link whose target is gone;
    // such a link still occupies the path and has to move.
    if (!info.exists() && !info.isSymLink())
        return true;
    // A second call for the same path moves nothing. What stands there by then was made by this
    // run, and the entry set aside first is the one to bring back.
    for (const auto& work : std::as_const(m_work)) {
        if (work.first == path)
            return true;
    }
    const QString aside = Core::FileBackup::freePath(path);
    // Recorded before it leaves its path: an export killed from here on has
    // it put back by the next.
    if (m_lock)
        m_lock->recordSetAside(path, aside);
    // A rename within the folder moves a run folder of any size at once, and
    // a link as the link it is.
    QString reason;
    if (!renameEntry(path, aside, &reason)) {
        if (m_lock)
            m_lock->recordSetAside(path, QString());
        if (error)
            *error = QStringLiteral("%1 cannot be set aside as %2: %3.").arg(path, aside, reason);
        return false;
    }
    m_work.append(qMakePair(path, aside));
    ITask::logMessageToTask(QStringLiteral("Set the former %1 aside at %2 until the project is made.").arg(path, aside),
                            m_task, Logging::Logger::Info);
    return true;
}

// Deletes the work set aside, once the new project stands. It must not run earlier: m_work is
// empty afterwards and restoreKept can no longer bring the former project back. A nested record
// does nothing here and leaves the decision to the outer one.
void XilinxReplacedFiles::removeReplacedWork()
{
    if (m_outer || m_work.isEmpty())
        return;
    QStringList removed;
    for (const auto& [path, aside] : std::as_const(m_work)) {
        // A run folder may hold tens of thousands of files: the window of
        // the long operations paints and names it, and its Stop ends the
        // removal between two files, what it did not reach staying aside.
        const Core::LongOperation removing(QStringLiteral("Removing the former %1 of the replaced project").arg(path),
                                           Core::LongOperation::CanStop);
        const Core::GuardedRemoval::Result result =
            Core::GuardedRemoval::remove(aside, QFileInfo(aside).absolutePath(), Core::GuardedRemoval::StopsWithOperation);
        // Both conditions count: a removal ended by Stop has left part of the folder aside, so it
        // is reported below as staying and not listed as removed.
        if (result.success && !result.stopped) {
            removed << path;
            if (m_lock)
                m_lock->recordSetAside(path, QString());
            continue;
        }
        // What stays aside is no former project to put back any more.
        if (m_lock)
            m_lock->recordSetAside(path, QString());
        const QString stays =
            QStringLiteral("The former %1 could not be removed with the project it belonged to; it stays at %2: %3")
                .arg(path, aside, result.summary());
        ITask::logMessageToTask(stays, m_task, Logging::Logger::Warning);
        if (m_context)
            m_context->note(stays);
    }
    m_work.clear();
    if (removed.isEmpty())
        return;
    // Sorted for the note only; the entries were handled in the order they were set aside.
    removed.sort();
    const QString note = QStringLiteral("Replaced with the former project: %1.").arg(removed.join(QStringLiteral(", ")));
    ITask::logMessageToTask(note, m_task, Logging::Logger::Info);
    if (m_context)
        m_context->note(note);
}

// To be called after the new files are written, as it compares each with its copy. Copies that
// differ stay on disk for the user, yet m_kept is cleared for them too, so a later restore does
// not touch them. Recorded links are not affected.
void XilinxReplacedFiles::dropSameCopies()
{
    if (m_outer)
        return;
    for (const auto& [path, copy] : std::as_const(m_kept)) {
        // A file of this program's own the export replaced needs no copy,
        // whatever the new one holds.
        const bool own = m_own.contains(path);
        if (!own && !Core::FileBackup::sameContent(path, copy))
            continue;
        if (m_lock)
            m_lock->recordSetAside(path, QString());
        // Must match the text that keepCopy noted, full stop included, as withdrawNote removes by
        // equality. Own files are passed over because setAside noted nothing for them.
        if (m_context && !own)
            m_context->withdrawNote(Core::FileBackup::keptCopyNote(path, copy) + QLatin1Char('.'));
        QString error;
        if (m_made.contains(copy) && !Core::GuardedRemoval::removeFile(copy, QFileInfo(copy).absolutePath(), &error))
            ITask::logMessageToTask(QStringLiteral("%1 holds what %2 held; it cannot be removed: %3")
                                        .arg(copy, path, error),
                                    m_task, Logging::Logger::Warning);
        else if (!own)
            ITask::logMessageToTask(QStringLiteral("%1 holds what %2 holds again: no copy of it is kept.")
                                        .arg(copy, path),
                                    m_task, Logging::Logger::Info);
    }
    m_kept.clear();
    m_made.clear();
    m_own.clear();
}

// Puts the files back at the end of a failed export. On a nested record it does nothing, since its
// files are in the outer record, whose owner decides for the whole export.
void XilinxReplacedFiles::restore()
{
    if (!m_outer)
        restoreKept();
}

// Unlike restore, this undoes the whole export even when called on a nested record, including
// files recorded by the outer one. The result lists the paths that were put back.
QStringList XilinxReplacedFiles::restoreExport()
{
    return m_outer ? m_outer->restoreKept() : restoreKept();
}

// Puts everything back in three rounds: work, then files, then links. One failure is logged and
// the loop goes on, so a single stuck entry does not hold up the rest. The lists are cleared at
// the end of each round, so a second call finds nothing to do.
QStringList XilinxReplacedFiles::restoreKept()
{
    QStringList restored;
    // The tool's work goes back first, the last set aside first. What the
    // failed run made in its place is its own and goes.
    for (auto it = m_work.crbegin(); it != m_work.crend(); ++it) {
        // Reverse order matters when entries nest. Suppose a/b was set aside first and then the
        // folder a: the moved b now lies inside the moved a, so a has to return before b's
        // recorded path exists again.
        const QString& path = it->first;
        const QString& aside = it->second;
        const QString folder = QFileInfo(path).absolutePath();
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
            // Run to its end, for the former work to come back, with the
            // window of the long operations painting and naming it.
            const Core::LongOperation removing(
                QStringLiteral("Removing what the failed run made at %1 for the former one").arg(path));
            const Core::GuardedRemoval::Result made = Core::GuardedRemoval::remove(path, folder);
            if (!made.success) {
                ITask::logMessageToTask(QStringLiteral("Failed to put the former %1 back: %2 It stays at: %3")
                                            .arg(path, made.summary(), aside),
                                        m_task, Logging::Logger::Error);
                // The former entry stays aside and its record in m_lock is deliberately not
                // emptied on this path, since it has not returned to its place.
                continue;
            }
            ITask::logMessageToTask(QStringLiteral("Removed what the failed run made at %1 for the former one: %2")
                                        .arg(path, made.summary()),
                                    m_task, Logging::Logger::Info);
        }
        QString reason;
        if (!renameEntry(aside, path, &reason)) {
            ITask::logMessageToTask(
                QStringLiteral("Failed to put the former %1 back (%2): it stays at: %3").arg(path, reason, aside),
                m_task, Logging::Logger::Error);
            continue;
        }
        restored << path;
        if (m_lock)
            m_lock->recordSetAside(path, QString());
        ITask::logMessageToTask(QStringLiteral("Put the former %1 back.").arg(path), m_task, Logging::Logger::Info);
    }
    m_work.clear();
    for (auto it = m_kept.crbegin(); it != m_kept.crend(); ++it) {
        const QString& path = it->first;
        const QString& copy = it->second;
        QString error;
        // The new file has to go first, because QFile::rename does not overwrite an existing
        // target and would fail. The link test also catches a dangling link, which exists()
        // reports as absent.
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
            if (!Core::GuardedRemoval::removeFile(path, QFileInfo(path).absolutePath(), &error)) {
                ITask::logMessageToTask(QStringLiteral("Failed to put the former %1 back: %2 Its copy stays at: %3")
                                            .arg(path, error, copy),
                                        m_task, Logging::Logger::Error);
                continue;
            }
        }
        if (QFile::rename(copy, path)) {
            restored << path;
            // The record is emptied only after the rename succeeded; on failure it still names the
            // copy.
            if (m_lock)
                m_lock->recordSetAside(path, QString());
            ITask::logMessageToTask(QStringLiteral("Put the former %1 back from its copy.").arg(path), m_task,
                                    Logging::Logger::Info);
        } else {
            ITask::logMessageToTask(
                QStringLiteral("Failed to put the former %1 back: its copy stays at: %2").arg(path, copy), m_task,
                Logging::Logger::Error);
        }
    }
    m_kept.clear();
    m_made.clear();
    m_own.clear();
    for (const auto& [path, target] : std::as_const(m_links)) {
        // The link still points where it did, so the export did not replace it. It is left alone
        // and does not count as restored.
        if (Core::FileUtils::linkText(path) == target)
            continue;
        QString error;
        if ((QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            && !Core::GuardedRemoval::removeFile(path, QFileInfo(path).absolutePath(), &error)) {
            ITask::logMessageToTask(QStringLiteral("Failed to put the link %1 (to %2) back: %3").arg(path, target, error),
                                    m_task, Logging::Logger::Error);
            continue;
        }
        if (Core::FileUtils::makeLink(target, path)) {
            restored << path;
            ITask::logMessageToTask(QStringLiteral("Put the link %1 (to %2) back.").arg(path, target), m_task,
                                    Logging::Logger::Info);
        } else {
            ITask::logMessageToTask(QStringLiteral("Failed to put the link %1 (to %2) back.").arg(path, target),
                                    m_task, Logging::Logger::Error);
        }
    }
    m_links.clear();
    return restored;
}

namespace XilinxScriptText {

// Makes text fit for one Tcl comment line. A line break would end the comment and Tcl would run
// the rest as a command: a description of "rev 2", a line break and "exit" becomes "# ... rev 2
// exit". A carriage return with a line feed gives two spaces.
QString commentText(const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

// Takes the last entry of the history as the latest change. An empty history, a null entry and an
// empty brief description all give the same fixed text, so the header line is never blank. The
// design must not be null.
QString lastChange(IDesign* design)
{
    const QList<TervalonCore::DesignVersionStepInfo*> history = design->versionHistory();
    if (history.isEmpty() || !history.last() || history.last()->descriptionBrief().isEmpty())
        return QStringLiteral("None recorded");
    return history.last()->descriptionBrief();
}

// Builds the comment header of a script. Names, author and description are free text and go
// through commentText; the path goes through tclWord, so that the command shown can be given to
// Tcl even if the path holds spaces.
QString summaryBlock(const QString& tool, const QString& output_path, IDesign* design)
{
    QString text = QStringLiteral("#\n# Created for Xilinx ") + tool + QStringLiteral(" by ")
        + commentText(QCoreApplication::applicationName()) + QStringLiteral(" v")
        + commentText(QCoreApplication::applicationVersion()) + QLatin1Char('\n');
    text += QStringLiteral("# Execution command: source ") + tclWord(QDir::toNativeSeparators(output_path))
        + QLatin1Char('\n');
    text += QStringLiteral("# Author: ") + commentText(design->designAuthor()) + QLatin1Char('\n');
    text += QStringLiteral("# Design: ") + commentText(design->designName()) + QStringLiteral(" v")
        + design->versionString(QStringLiteral(".")) + QLatin1Char('\n');
    text += QStringLiteral("# Last change: ") + commentText(lastChange(design)) + QStringLiteral("\n#\n");
    return text;
}

// Starts with a line break and ends without one, so the caller must add a break before the next
// command, or that command becomes part of the comment.
QString sectionHeading(const QString& title)
{
    const QString line = QStringLiteral("# ------------------------------");
    return QLatin1Char('\n') + line + QStringLiteral("\n# ") + title + QLatin1Char('\n') + line;
}

} // namespace XilinxScriptText

namespace XilinxExportFiles {

// Keeps the former file, then writes the new one through SafeFileWriter. On failure reason
// receives text beginning with ". Reason: ", meant to be appended to the caller's own message.
// Both task and reason must be non-null; replaced may be null, and then no copy is kept.
bool replaceFile(const QString& path, const QString& text, XilinxWriterTask* task, XilinxReplacedFiles* replaced,
                 QString* reason)
{
    // Read before writing, since after the commit a file stands there in either case and the
    // message about replacing could not be decided.
    const bool existed = QFileInfo::exists(path);
    QString error;
    // Comes before the writer is opened: if the former file cannot be kept, nothing is written and
    // it stays as it was.
    if (replaced && !replaced->keep(path, &error)) {
        *reason = QStringLiteral(". Reason: ") + error;
        return false;
    }
    // A link at the path is replaced, never written through.
    Core::SafeFileWriter writer(path, Core::SafeFileWriter::ReplaceLink);
    if (!writer.open(&error)) {
        *reason = QStringLiteral(". Reason: ") + writer.errorString();
        return false;
    }
    task->log(QStringLiteral("Successfully opened output file for writing."));
    writer.write(Core::GeneratedFileStamp::stamp(text.toUtf8()));
    if (!writer.commit(&error)) {
        *reason = QStringLiteral(". Reason: ") + writer.errorString();
        return false;
    }
    if (existed)
        task->log(QStringLiteral("Successfully replaced existing output script at: ") + path);
    return true;
}

QString exportingText(const IDesign* design, const QString& output_path)
{
    return QStringLiteral("Exporting design %1 to %2")
        .arg(design ? design->designName() : QString(), QDir::toNativeSeparators(output_path));
}

// The VHDL library comes from the file's category, with nested categories joined by "::". A file
// that the design manager does not count as a design file, and one without a category, go to
// "work".
QString library(const TervalonCore::DesignFile* file)
{
    if (!FirmwareBase::FirmwareDesignManager::instance()->isDesignFile(file->actualFilePath()))
        return QStringLiteral("work");
    const QString category = file->getCategoryString(QStringLiteral("::"), -1);
    return category.isEmpty() ? QStringLiteral("work") : category;
}

// The values are, in order: the source types taken, whether simulation-only files are refused, the
// constraints scope, and the tool name used in messages.
OutputKinds OutputKinds::ise()
{
    return {FirmwareBase::FirmwareDesignManager::SourceTypeHDL, false, XilinxManager::ScopeIse, QStringLiteral("ISE")};
}

// Differs from ise() in one point: a constraints file that is missing on disk is not let through
// by selectFiles.
OutputKinds OutputKinds::iseProject()
{
    OutputKinds kinds = ise();
    kinds.missingConstraintsWritten = false;
    return kinds;
}

// No tool and no constraints scope. The empty tool name is itself a switch: selectFiles then skips
// the message about the other tool's constraints, and otherKindReason speaks of the file list.
OutputKinds OutputKinds::fileList()
{
    return {FirmwareBase::FirmwareDesignManager::SourceTypeHDL, true, XilinxManager::ScopeNone, QString()};
}

// Takes all source types, so netlists pass as well, but shares the constraints scope of ISE and
// therefore reads UCF.
OutputKinds OutputKinds::planAhead()
{
    return {FirmwareBase::FirmwareDesignManager::SourceTypeAll, false, XilinxManager::ScopeIse,
            QStringLiteral("PlanAhead")};
}

OutputKinds OutputKinds::vivado()
{
    return {FirmwareBase::FirmwareDesignManager::SourceTypeAll, false, XilinxManager::ScopeVivado,
            QStringLiteral("Vivado")};
}

namespace {

// Why an output of these kinds takes no file of another kind.
QString otherKindReason(const OutputKinds& kinds)
{
    if (kinds.tool.isEmpty())
        return QStringLiteral("the file lists HDL sources only");
    // For the kinds of vivado() this gives "the Vivado export writes HDL sources, netlists and XDC
    // constraints only"; for ise() it gives "HDL sources" and "UCF".
    const QString sources = kinds.sourceTypes == FirmwareBase::FirmwareDesignManager::SourceTypeHDL
        ? QStringLiteral("HDL sources")
        : QStringLiteral("HDL sources, netlists");
    const QString constraints =
        kinds.constraints.testFlag(XilinxManager::ScopeVivado) ? QStringLiteral("XDC") : QStringLiteral("UCF");
    return QStringLiteral("the %1 export writes %2 and %3 constraints only").arg(kinds.tool, sources, constraints);
}

} // namespace

// Decides which design files an output carries. Only active files that are not generated are
// candidates. Each gets a rule: a refusal with its reason, or an empty refusal for a file that
// belongs in the output. The reasons reach the user through reportLeftOut.
FirmwareBase::ExportFileSelection selectFiles(IDesign* design, const QString& architecture_match,
                                              const OutputKinds& kinds, const QString& output_path)
{
    using FirmwareBase::ExportFileSelection;
    FirmwareBase::FirmwareDesignManager* firmware = FirmwareBase::FirmwareDesignManager::instance();
    const XilinxManager::EnvironmentScopes all(XilinxManager::ScopeIse | XilinxManager::ScopeVivado);
    const auto rules = [&](const TervalonCore::DesignFile* file) {
        ExportFileSelection::Rule rule;
        // The order of the tests matters: sources first, then the constraints this output reads,
        // then constraints of the other environment, which deserve a more exact reason than the
        // general one at the end.
        if (firmware->fileFirmwareSourceType(file) & kinds.sourceTypes) {
            if (kinds.synthesisOnly && XilinxManager::isSimulationOnlyFile(file))
                rule.refusal = QStringLiteral("it is a test bench, for simulation only");
        } else if (XilinxManager::isConstraintsFileInEnvironmentScope(file, kinds.constraints)) {
            rule.evenWhenMissing = kinds.missingConstraintsWritten;
        } else if (!kinds.tool.isEmpty() && XilinxManager::isConstraintsFileInEnvironmentScope(file, all)) {
            // The file is known to be a constraints file outside this output's scope, so it is
            // named by its own kind. A UCF file in a Vivado export gives "Vivado reads XDC
            // constraints, not UCF".
            const bool ucf = XilinxManager::isConstraintsFileInEnvironmentScope(file, XilinxManager::ScopeIse);
            rule.refusal = QStringLiteral("%1 reads %2 constraints, not %3")
                               .arg(kinds.tool, ucf ? QStringLiteral("XDC") : QStringLiteral("UCF"),
                                    ucf ? QStringLiteral("UCF") : QStringLiteral("XDC"));
        } else {
            rule.refusal = otherKindReason(kinds);
        }
        return rule;
    };
    return ExportFileSelection(
        ExportFileSelection::candidates(design, IDesign::FilterActive | IDesign::FilterNotGenerated, architecture_match),
        rules, {output_path});
}

// Each message goes to the task's log and, if there is a context, to its notes as well, so the
// caller can still show it after the task has ended.
void reportLeftOut(const FirmwareBase::ExportFileSelection& selection, const QString& output, XilinxWriterTask* task,
                   const XilinxExportContext* context)
{
    for (const QString& message : selection.notes(output)) {
        task->log(message, Logging::Logger::Warning);
        if (context)
            context->note(message);
    }
}

namespace {

// The ISE process settings of the design's build configurations that differ
// from the steps' defaults, one "name" "value" (process) each, by
// configuration name.
QList<QPair<QString, QStringList>> buildConfigurationSettings(IDesign* design)
{
    // Device and project settings are masked out, leaving only the groups that belong to a
    // process.
    const XilinxManager* xilinx = XilinxManager::instance();
    const XilinxManager::XilinxPropertyTypes processes =
        XilinxManager::XilinxPropertyTypes(XilinxManager::PropertiesAll)
        & ~XilinxManager::XilinxPropertyTypes(XilinxManager::PropertiesDevice | XilinxManager::PropertiesProject);
    QList<QPair<QString, QStringList>> found;
    for (TervalonCore::BuildConfiguration* configuration : design->buildConfigurations()) {
        if (!configuration)
            continue;
        QStringList settings;
        for (TervalonCore::Interfaces::BuildStep* step : configuration->steps(-1)) {
            // A null step and a step whose name matches no ISE process both come out as
            // PropertiesNone and are skipped.
            const XilinxManager::XilinxPropertyType type =
                step ? xilinx->iseImplementationPropertyTypeForCategory(step->stepName()) : XilinxManager::PropertiesNone;
            if (type == XilinxManager::PropertiesNone || !processes.testFlag(type))
                continue;
            const QString process = xilinx->iseCategoryForIseImplementationPropertyType(type);
            // The run state and the flow's own controls are no settings of
            // the tool, and what the design decides is filled in at each run.
            for (TervalonCore::BuildStepProperty* property : step->propertyManager()->allProperties(false, true)) {
                if (property->isExportable() && !property->designDependent())
                    settings << QStringLiteral("%1 %2 (%3)").arg(XilinxScriptText::tclWord(property->propertyName()),
                                                                XilinxScriptText::tclWord(property->valueString()),
                                                                process);
            }
        }
        // Configurations without such settings are left out, so the caller prints no empty
        // message. A list of pairs keeps the order of the design.
        if (!settings.isEmpty())
            found.append({configuration->configurationName(), settings});
    }
    return found;
}

} // namespace

// Tells the user which of the design's settings the output does not carry: part, top level,
// grouped ISE settings and build configuration settings. It only reports and changes nothing. The
// part and the top level are checked for all outputs, the rest only when written.ise is set.
void reportSettingsLeftOut(IDesign* design, const WrittenSettings& written, const QString& output,
                           XilinxWriterTask* task, const XilinxExportContext* context)
{
    if (!design)
        return;
    const auto say = [&](const QString& message) {
        task->log(message, Logging::Logger::Warning);
        if (context)
            context->note(message);
    };
    const QString because =
        written.reason.isEmpty() ? QStringLiteral("the export's implementation options leave it out") : written.reason;
    XilinxManager* xilinx = XilinxManager::instance();
    const QString part =
        xilinx->formatPartName(XilinxManager::DevicePackage_Speed, QString(), xilinx->getXilinxDevice(design, QString()),
                               xilinx->getXilinxPackage(design, QString()), xilinx->getXilinxSpeed(design, QString()));
    // An empty part name means there is nothing to miss, so silence here does not mean that the
    // part was written.
    if (!part.isEmpty() && !written.types.testFlag(XilinxManager::PropertiesDevice))
        say(QStringLiteral("The design's part %1 is left out of the %2: %3.").arg(part, output, because));
    // Only a top level the design holds: without one the instance name is
    // the design's name, which is no setting of the design.
    FirmwareBase::FirmwareDesignManager* firmware = FirmwareBase::FirmwareDesignManager::instance();
    const bool holds_top = design->findDesignTopLevel() || !firmware->getExplicitTopLevelInstanceName(design).isEmpty();
    const QString top = holds_top ? firmware->topLevelInstanceName(design) : QString();
    if (!top.isEmpty() && !written.top)
        say(QStringLiteral("The design's top level %1 is left out of the %2: %3.").arg(top, output, because));
    // What follows concerns ISE process settings only, so other outputs end here.
    if (!written.ise)
        return;
    // The design's own settings by group, in the design's order.
    const QList<TervalonCore::DesignProperty*> properties = design->designProperties();
    // Device properties are excluded because the part has been reported above as a whole; listing
    // them again would say the same twice.
    const QMap<TervalonCore::DesignProperty*, int> groups = xilinx->iseImplementationOptions(
        properties, XilinxManager::XilinxPropertyTypes(XilinxManager::PropertiesAll)
                        & ~XilinxManager::XilinxPropertyTypes(XilinxManager::PropertiesDevice));
    QMap<int, QStringList> left;
    for (TervalonCore::DesignProperty* property : properties) {
        const int type = groups.value(property, XilinxManager::PropertiesNone);
        // Skips properties that are no ISE option, groups the output did write, and "Top" in any
        // letter case, which the top level message above already covers.
        if (type == XilinxManager::PropertiesNone || written.types.testFlag(XilinxManager::XilinxPropertyType(type))
            || property->getName().compare(QLatin1String("Top"), Qt::CaseInsensitive) == 0)
            continue;
        // The map sorts the messages by property type, while the names inside a group keep the
        // order of the design.
        left[type] << XilinxScriptText::tclWord(property->getName());
    }
    for (auto it = left.cbegin(); it != left.cend(); ++it) {
        // A group without a process name is called "project" in the message.
        const QString process = xilinx->iseCategoryForIseImplementationPropertyType(XilinxManager::XilinxPropertyType(it.key()));
        say(QStringLiteral("The design's %1 settings %2 are left out of the %3: the export's implementation options "
                           "leave them out.")
                .arg(process.isEmpty() ? QStringLiteral("project") : process, it.value().join(QStringLiteral(", ")),
                     output));
    }
    // Reported whatever written.types holds: these settings sit on build steps, and the property
    // types chosen for the export do not bring them in.
    for (const auto& configuration : buildConfigurationSettings(design))
        say(QStringLiteral("The build configuration %1 holds settings that the %2 does not carry: %3.")
                .arg(XilinxScriptText::tclWord(configuration.first), output,
                     configuration.second.join(QStringLiteral(", "))));
}

} // namespace XilinxExportFiles

// Looks the task up once, at construction. If it is absent or inactive at that moment, this object
// stays without a task for its whole life, even if the task becomes active later.
XilinxWriterTask::XilinxWriterTask(const XilinxExportContext* context, const QString& name)
    : m_context(context)
    , m_task(context ? context->activeTask(name) : nullptr)
{
}

// Does nothing without a task. Nested operations run as local tasks and others as global ones;
// nestedOptions sets the flag that decides this.
void XilinxWriterTask::start(int expected, const QString& message, ITask* parent,
                             XilinxExportContext::ParserOptions options)
{
    if (!m_task)
        return;
    m_task->startTask(expected, message, Logging::Logger::Info);
    if (parent)
        m_task->setParentTask(parent);
    m_task->setTaskType(options.testFlag(XilinxExportContext::Parser::NestedOperation)
            ? ITask::TaskLocal
            : ITask::TaskGlobal);
}

void XilinxWriterTask::subTask(const QString& message, Logging::Logger::MessageType type)
{
    if (m_task)
        m_task->addCompletedSubTasks(1, message, type);
}

// Passes the message on even when there is no task, unlike taskLog, which drops it. Use this one
// for messages that should not depend on the parser's task.
void XilinxWriterTask::log(const QString& message, Logging::Logger::MessageType type)
{
    ITask::logMessageToTask(message, m_task, type);
}

void XilinxWriterTask::taskLog(const QString& message, Logging::Logger::MessageType type)
{
    if (m_task)
        m_task->logMessage(message, type);
}

// The result is a plain int that must hold an ITask::TaskResult value. With detach the parent is
// removed only after the task has been completed.
void XilinxWriterTask::complete(int result, const QString& message, Logging::Logger::MessageType type, bool detach)
{
    if (!m_task)
        return;
    m_task->completeTask(ITask::TaskResult(result), message, type);
    if (detach)
        m_task->removeParentTask();
}

// Records the failure on the context first, so that it survives when no task is in use. It
// completes the task itself, so the caller has only to return. Without a task the message is
// logged as an error, whatever type was passed.
void XilinxWriterTask::fail(const QString& message, Logging::Logger::MessageType type)
{
    if (m_context)
        m_context->error(message);
    // A failure reaches the user also when the parser's task is not in use.
    if (!m_task) {
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, message);
        return;
    }
    complete(ITask::TaskFailed, message, type);
}

// Keeps the design busy for as long as this object lives. The destructor ends it on every way out
// of the scope, early returns included. A null design is allowed and ignored.
XilinxBusyDesign::XilinxBusyDesign(IDesign* design)
    : m_design(design)
{
    if (m_design)
        m_design->setBusy(true, QString(), true);
}

XilinxBusyDesign::~XilinxBusyDesign()
{
    if (m_design)
        m_design->setBusy(false, QString(), true);
}

// Adds the output file and its folder to the design as far as the options ask. The file also needs
// add_file; the folder depends on its option alone. A failure is only logged, since the output is
// already written and the export still counts as done. Both design and task must be non-null.
void addOutputToDesign(IDesign* design, const QString& file_path, const QString& folder_path,
                       XilinxExportContext::ParserOptions options, bool add_file, const QString& file_what,
                       const QString& folder_what, XilinxWriterTask* task, bool mark_generated)
{
    if (add_file && options.testFlag(XilinxExportContext::Parser::AddInputFileToDesign)) {
        QString error;
        TervalonCore::DesignFile* file = design->addDesignFile(file_path, QString(), &error, true, QString(), false);
        if (file) {
            task->log(QStringLiteral("Successfully added ") + file_what + QStringLiteral(" to design."));
            // A file marked as generated is filtered out by selectFiles, so a later export does
            // not take this output for one of the design's sources.
            if (mark_generated)
                file->setIsGenerated(true);
        } else {
            task->log(QStringLiteral("Warning: Failed to add ") + file_what + QStringLiteral(" to design. Error: ")
                      + error);
        }
    }
    if (options.testFlag(XilinxExportContext::Parser::AddInputFileFolderToDesign)) {
        QString error;
        if (design->addDesignFolder(folder_path, QString(), &error, true, QStringLiteral("Xilinx Build Folders"), true,
                                    false, true))
            task->log(QStringLiteral("Successfully added ") + folder_what + QStringLiteral(" to design."));
        else
            task->log(QStringLiteral("Warning: Failed to add ") + folder_what + QStringLiteral(" to design. Error: ")
                      + error);
    }
}

} // namespace Plugins
