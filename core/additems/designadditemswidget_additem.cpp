// Adding one candidate to the design: where it lies, or copied or moved to
// the place the structure gives it in the working folder.

#include "designadditemswidget.h"

#include "additemsdestination.h"
#include "designadditemswidget_p.h"

#include <archiving/zipper.h>
#include <corelog.h>
#include <corvexacore/texthelpers.h>
#include <interfaces/idesign.h>
#include <items/designfolder.h>
#include <structures/designstructure.h>

#include <corvexacore/filebackup.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace TervalonCore {

using Interfaces::IDesign;

namespace {

using Core::quoted;

} // namespace

// Why the design takes nothing now, or an empty text.
QString DesignAddItemsWidget::refusalOfDesign() const
{
    // The null test has to come first, since the later texts ask the design for its name. The
    // first reason that holds is the one reported: a design that is both busy and read only is
    // called busy.
    IDesign* design = d->liveDesign();
    if (!design)
        return tr("The design that items were to be added to is no longer open.");
    if (design->isBusy())
        return tr("Design \"%1\" is busy (%2): nothing is added to it.").arg(design->designName(), design->busyString());
    if (design->isReadOnly())
        return tr("Design \"%1\" is read only: nothing is added to it.").arg(design->designName());
    return QString();
}

// A row that could not be added keeps what the user chose on it: it is
// offered again as it was, never as a link to the file where it lies.
bool DesignAddItemsWidget::addItem(QObject* item)
{
    if (!item)
        return false;
    // The choices are read before addTakenItem runs, because that method takes the property texts
    // off the item while it works. Read afterwards they would be gone, and a failed row would come
    // back without them. A null item has returned before this, with nothing logged.
    const AddItems::Choices choices = AddItems::choicesOf(item);
    if (addTakenItem(item))
        return true;
    AddItems::applyChoices(item, choices);
    return false;
}

// Besides going to the log, the text is kept in applyFailures, which applyCurrent clears before
// its loop and tests at its end. One entry is enough to make applyCurrent return false, and that
// keeps the window open after Ok.
void DesignAddItemsWidget::logFailure(const QString& text)
{
    logError(text);
    d->applyFailures.append(text);
}

// Reads the row's texts, brings them to known values and hands the row to addFolder or addFile.
// True means that the row is dealt with, which includes a file the user decided not to overwrite;
// false makes addItem put the choices back.
bool DesignAddItemsWidget::addTakenItem(QObject* item)
{
    // The destination is computed afresh below: a stored one may be stale,
    // or missing for rows that no view ever drew.
    AddItems::takePropertyText(item, AddItems::DestinationPathProperty);
    QString action = AddItems::takePropertyText(item, AddItems::AddItemPathProperty);
    const bool append = AddItems::takePropertyText(item, AddItems::AppendVersionNumberProperty)
                        == IDesign::appendVersionNumberOptionsToString(IDesign::AppendVersionNumber);
    QString conflict = AddItems::takePropertyText(item, AddItems::ConflictHandlingProperty);
    const QString source = item->objectName();
    if (source.isEmpty())
        return false;
    // Asked again for each item, although applyCurrent has asked once: the state of the design can
    // change between two items. Each item refused here adds its own entry to the failures.
    const QString refusal = refusalOfDesign();
    if (!refusal.isEmpty()) {
        logFailure(refusal);
        return false;
    }
    // Whatever is not a copy or a move becomes a link, so a missing or unknown text leads to no
    // change on disk. Past this line the action is one of three known values, on which addFile and
    // addFolder rely.
    if (!AddItems::isCopyOrMove(action))
        action = IDesign::addItemActionToString(IDesign::LinkToCurrentLocation);
    // Null and empty differ here. A null text becomes skip, while a text that is set but is
    // neither overwrite nor skip, an empty one included, becomes a prompt. The comparison is with
    // localized texts, so a stored choice has to come from the same localizing function in the
    // same language.
    if (conflict.isNull())
        conflict = IDesign::localizeConflictHandlingToString(IDesign::ConflictSkip);
    else if (conflict != IDesign::localizeConflictHandlingToString(IDesign::ConflictOverwrite)
             && conflict != IDesign::localizeConflictHandlingToString(IDesign::ConflictSkip))
        conflict = IDesign::localizeConflictHandlingToString(IDesign::ConflictPromptUser);
    // The class of the item decides, not what lies on disk. Conflict handling and the version
    // number are not passed on for folders: both concern files here.
    if (qobject_cast<DesignFolder*>(item))
        return addFolder(item, source, action);
    return addFile(item, source, action, conflict, append);
}

bool DesignAddItemsWidget::addFileInPlace(const QString& path)
{
    auto* record = new DesignFile(path, QString(), nullptr);
    // The record has no parent, so this list is what gets it deleted: applyCurrent does so after
    // its loop. It is entered before the design is asked, so that a refused record is cleared away
    // too. addFile relies on the newest entry being the one made here.
    d->temporaryFiles.append(record);
    QString message;
    if (!d->design->addCopyOfDesignFile(record, &message, false, QString(), true)) {
        logFailure(message);
        return false;
    }
    logInfo(QStringLiteral("Successfully added file ") + path + QStringLiteral(" to active design."));
    return true;
}

// Works in a fixed order: find the destination, put the content there, register it with the
// design, and for a move remove the source last. A failure at an earlier step therefore leaves the
// source where it was.
bool DesignAddItemsWidget::addFile(QObject* item, const QString& source, const QString& action,
                                   const QString& conflict, bool append_version)
{
    if (action == IDesign::addItemActionToString(IDesign::LinkToCurrentLocation))
        return addFileInPlace(source);
    const AddItems::Destination target = AddItems::destinationFor(d->design, item, append_version);
    if (!target.isValid()) {
        logFailure(
            QStringLiteral("Cannot place file %1 in the working folder: %2").arg(quoted(source), target.error));
        return false;
    }
    const QString destination = target.absolute;
    // This has to be settled before the conflict handling. Otherwise the file would be found
    // standing in its own way, and an overwriting move would end by removing the source, which is
    // the very file just added.
    if (Core::FileUtils::comparePaths(destination, source)) {
        logInfo(QStringLiteral("File %1 already lies at its place in the working folder; it is added where it lies.")
                    .arg(quoted(source)));
        return addFileInPlace(source);
    }
    const QString folder = QFileInfo(destination).path();
    if (!QDir().mkpath(folder)) {
        logFailure(QStringLiteral("Failed to create folder \"%1\" for file \"%2\".").arg(folder, source));
        return false;
    }
    // For a link, exists() asks about the target and is false when that is missing. The second
    // test sends such a dangling link through the conflict handling as well, instead of to the
    // plain copy.
    if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink()) {
        bool overwrite = conflict == IDesign::localizeConflictHandlingToString(IDesign::ConflictOverwrite);
        if (conflict == IDesign::localizeConflictHandlingToString(IDesign::ConflictPromptUser)) {
            overwrite = Core::Questions::question(this, tr("Destination File Exists"),
                                                  tr("A file already exists at the destination path:<br>%1<br><br>Do "
                                                     "you want to replace it with %2?")
                                                      .arg(destination, source),
                                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                        == QMessageBox::Yes;
        }
        // Declining counts as dealt with: a warning is logged, not a failure, and true is
        // returned. The row's choices are then not restored, an appended path leaves the list of
        // appended items, and Ok may close the window.
        if (!overwrite) {
            log(Logging::Logger::Warning,
                QStringLiteral("Failed to copy file from \"%1\" to \"%2\". The target file already exists and you "
                               "decided not to add it.")
                    .arg(source, destination));
            return true;
        }
        if (!replaceTarget(source, destination))
            return false;
    } else if (!QFile::copy(source, destination)) {
        // QFile::copy does not write over an existing file. One that appears at the destination
        // after the test above therefore makes the copy fail here and keeps its content.
        logFailure(QStringLiteral("Failed to copy file from \"%1\" to \"%2\".").arg(source, destination));
        return false;
    }
    logInfo(QStringLiteral("Successfully copied file from \"%1\" to \"%2\".").arg(source, destination));
    // A file of the design that now holds new content is still that file: it
    // keeps its place, activity and properties. Another file that differs
    // only in letter case is another file on this platform.
    const bool held = d->design->hasFileAtPath(destination, Core::FileUtils::platformCaseSensitivity());
    if (held) {
        logInfo(QStringLiteral("File \"%1\" is already a file of the design: it keeps its place, activity and "
                               "properties there.")
                    .arg(destination));
    } else if (!addFileInPlace(destination)) {
        // The copy stays at the destination and the source is left alone, also when a move was
        // asked for. addFileInPlace has logged the reason already.
        return false;
    }
    // Links returned at the top and addTakenItem let no unknown action through, so what goes on
    // below this line is a move.
    if (action == IDesign::addItemActionToString(IDesign::CopyThenAdd))
        return true;
    QString reason;
    if (!Core::GuardedRemoval::removeFile(source, QFileInfo(source).path(), &reason)) {
        logFailure(QStringLiteral("Failed to remove original file at ") + quoted(source) + QLatin1Char('.')
                   + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')')));
        // If the design did not hold the file before, addFileInPlace has just run and its record
        // is the last in the list. Deleting it here turns the QPointer in the list null, and the
        // later delete in applyCurrent then does nothing. A file that was held has no such record,
        // so the last entry would belong to another item.
        if (!held && !d->temporaryFiles.isEmpty())
            delete d->temporaryFiles.last().data();
        return false;
    }
    logInfo(QStringLiteral("Successfully removed original file at ") + quoted(source) + QLatin1Char('.'));
    return true;
}

// Puts a copy of source in place of the file at destination. What the old
// file held is kept beside it first, unless source holds the same; the old
// file goes only once the new copy is complete beside it, so a failed copy
// leaves both as they were.
bool DesignAddItemsWidget::replaceTarget(const QString& source, const QString& destination)
{
    const QString working = d->design->workingFolderPath();
    const QFileInfo old_file(destination);
    // These tests run before anything on disk is touched, and the first that matches gives the
    // reason. A link to a folder passes the first test, because it is the link that would be
    // replaced and not the folder behind it.
    QString refusal;
    if (old_file.isDir() && !old_file.isSymLink())
        refusal = QStringLiteral("a folder stands there");
    else if (!d->design->designFilePath().isEmpty() && Core::FileUtils::comparePaths(d->design->designFilePath(), destination))
        refusal = QStringLiteral("it is the design's own file");
    else if (!Core::PathSafety::isInside(working, destination))
        refusal = QStringLiteral("it lies outside the working folder");
    if (!refusal.isEmpty()) {
        logFailure(QStringLiteral("Failed to remove existing file at \"%1\". Overwrite operation will fail on source "
                                  "file \"%2\": %3.")
                       .arg(destination, source, refusal));
        return false;
    }
    QString kept;
    QString error;
    // The source is handed over for the comparison that makes a kept copy needless. In that case
    // kept stays empty, and nothing is entered for the summary below. If the old content cannot be
    // kept, the replacement stops here.
    if (!Core::FileBackup::keepCopy(destination, &kept, &error, source)) {
        logFailure(QStringLiteral("Failed to copy file from \"%1\" to \"%2\": %3 The file there is left as it is.")
                       .arg(source, destination, Core::asSentence(error)));
        return false;
    }
    if (!kept.isEmpty()) {
        d->keptCopies.append({destination, kept});
        logPriority(Logging::Logger::Info, Core::FileBackup::keptCopyNote(destination, kept) + QLatin1Char('.'));
    }
    // The copy is written in the destination's own folder, so the later rename need not cross file
    // systems. The random part keeps it from meeting another file: for "/w/a.txt" the name is
    // "/w/.a.txt.", then 32 hexadecimal digits, then ".part".
    const QString partial = old_file.path() + QStringLiteral("/.") + old_file.fileName() + QStringLiteral(".")
                            + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
    if (!QFile::copy(source, partial)) {
        Core::GuardedRemoval::removeFile(partial, old_file.path(), nullptr);
        logFailure(QStringLiteral("Failed to copy file from \"%1\" to \"%2\".").arg(source, destination));
        return false;
    }
    QString reason;
    // QFile::rename does not replace an existing file, so the old one has to go first. If it
    // cannot be removed, the finished copy beside it is cleared away again and the old file stays
    // in use.
    if (!Core::GuardedRemoval::removeFile(destination, working, &reason)) {
        Core::GuardedRemoval::removeFile(partial, old_file.path(), nullptr);
        logFailure(QStringLiteral("Failed to remove existing file at \"%1\". Overwrite operation will fail on source "
                                  "file \"%2\".")
                       .arg(destination, source)
                   + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')')));
        return false;
    }
    // The old file is gone by now, so the partial copy is not cleaned up as in the failures above:
    // it holds the new content in full, and the message tells the user where to find it.
    if (!QFile::rename(partial, destination)) {
        logFailure(QStringLiteral("Failed to put the copy of \"%1\" in place at \"%2\"; it stays at \"%3\".")
                       .arg(source, destination, partial));
        return false;
    }
    return true;
}

bool DesignAddItemsWidget::addFolder(QObject* item, const QString& source, const QString& action)
{
    auto addAt = [this](const QString& path) -> DesignFolder* {
        QString message;
        DesignFolder* added = d->design->addDesignFolder(path, QString(), &message, true, QString(), true, false, true);
        if (!added)
            logFailure(QStringLiteral("Failed to add design folder to active design: ") + message);
        else
            logInfo(QStringLiteral("Successfully added folder ") + path + QStringLiteral(" to active design."));
        return added;
    };
    if (action == IDesign::addItemActionToString(IDesign::LinkToCurrentLocation))
        return addAt(source);
    const AddItems::Destination target = AddItems::destinationFor(d->design, item, false);
    if (!target.isValid()) {
        logFailure(
            QStringLiteral("Cannot place folder %1 in the working folder: %2").arg(quoted(source), target.error));
        return false;
    }
    const QString destination = target.absolute;
    if (Core::FileUtils::comparePaths(destination, source)) {
        logInfo(QStringLiteral("Folder %1 already lies at its place in the working folder; it is added where it lies.")
                    .arg(quoted(source)));
        return addAt(source);
    }
    // With source "/x/a" and destination "/x/a/b" the copy would be written into the tree being
    // read, and a move would then remove the source together with the new copy.
    if (Core::FileUtils::pathStartsWith(destination, source)) {
        logFailure(QStringLiteral("Cannot copy or move folder %1 to %2, which lies inside it.")
                       .arg(quoted(source), quoted(destination)));
        return false;
    }
    DesignStructure* structure = d->design->designStructure();
    Zipper zipper(structure ? structure->ignoreList(false, true) : QString());
    // Runs once the contents lie at the destination. A folder the design already has at that path
    // is deleted first, so that the new entry takes its place; where there is none, deleting the
    // null pointer does nothing.
    auto replaceItem = [&]() {
        delete d->design->hasFolderAtPath(destination);
        return addAt(destination) != nullptr;
    };
    if (action == IDesign::addItemActionToString(IDesign::CopyThenAdd)) {
        if (!zipper.copyFolderContents(source, destination))
            return false;
        return replaceItem();
    }
    // The source goes only once the design holds the moved folder.
    bool added = false;
    // The callback runs within the move and its result tells the move whether the design took the
    // folder. The separate flag is needed because a false result alone could mean either that the
    // design refused or that the source could not be removed afterwards.
    const bool moved = zipper.moveFolderContents(source, destination, [&]() {
        added = replaceItem();
        return added;
    });
    // Here the design holds the folder but the source is still there. The failure is recorded,
    // which keeps the window open after Ok, yet true is returned, so the row counts as added and
    // is not offered as failed.
    if (added && !moved)
        logFailure(QStringLiteral("Failed to remove original folder while moving folder to design. Path: ")
                   + source);
    return added;
}

} // namespace TervalonCore
