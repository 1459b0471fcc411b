// The file operations of the items view: copies, moves, renames, display
// names, version suffixes and removals of the selected items.

#include "designitemswidget.h"
#include "designitemswidget_p.h"

#include "filemovesave.h"
#include "overwritetarget.h"

#include <corelog.h>
#include <editors/editormanager.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <structures/designstructure.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <corvexacore/sharedproperty.h>
#include <logging/logger.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TervalonCore {

namespace {

// Acts on the current item or the selection, and talks to the user, the disk and the design in
// turn. A single-item handler keeps the item in a QPointer, works out a target path, asks what has
// to be asked, tests the pointer again and then copies or moves. Moves are announced to the
// EditorManager before and after, and end in a save of the design file. Deletions run in a fixed
// order: question, permission, files on disk, items in the design, save. The widget can lose its
// design while a question is open, so isBound() is tested again before the design is used further.
const char s_deleteFromComputer[] = " Delete From This Computer ";
const char s_removeFromDesign[] = " Remove From This Design Only ";

// Logs with an empty first argument and goes straight to the logger, where the other messages here
// go through logPriority. It carries the intermediate news that an old file was removed.
void logPlain(Logging::Logger::MessageType type, const QString& text)
{
    Logging::Logger::instance()->logMessage(QString(), type, text);
}

// Cancel is the default button and anything but Yes counts as a refusal, so a hasty Enter does not
// cost the user a file.
bool askOverwrite(const QString& text)
{
    Core::Question question;
    question.icon = QMessageBox::Question;
    question.title = QStringLiteral("Overwrite Existing File?");
    question.text = text;
    question.informativeText = QStringLiteral("Do you want to overwrite this file?");
    question.buttons = QMessageBox::Yes | QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Cancel;
    return Core::Questions::ask(question).button == QMessageBox::Yes;
}

// QFileInfo::exists follows links and says false for a link whose target is gone. Such a link
// still occupies the name, hence the second test.
bool targetExists(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// Whether two paths name one file on disk (also through letter case or links).
bool sameFile(const QString& a, const QString& b)
{
    // Paths equal but for case count as one file if they resolve to the same canonical path, or if
    // b does not exist. On a case-sensitive disk that holds both a.txt and A.txt the canonical
    // paths differ, so the two stay separate files.
    if (Core::FileUtils::comparePaths(a, b, Qt::CaseInsensitive)
        && (QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath() || !QFileInfo::exists(b)))
        return true;
    // Catches differently spelled paths that meet through a link. canonicalFilePath is empty for a
    // missing file, so without the emptiness test two unrelated missing files would compare as
    // equal.
    const QString canonical_a = QFileInfo(a).canonicalFilePath();
    return !canonical_a.isEmpty() && canonical_a == QFileInfo(b).canonicalFilePath();
}

} // namespace

// Copies the file beside itself under a name with "_1" and adds the copy to the design as an item
// of its own. If the design does not take it, the new file is removed again, unless it replaced
// one that was there before.
void DesignItemsWidget::handle_actionMakeCopy_Triggered()
{
    // The QPointer becomes null if the item is destroyed while a question is open. The plain
    // pointer taken from it below does not, so the guard has to be tested before that pointer is
    // used again.
    const QPointer<AbstractDesignLinkedItem> guard = d->currentItem;
    auto* file = qobject_cast<DesignFile*>(guard.data());
    if (!file || !isBound())
        return;
    Interfaces::IDesign* design = file->design();
    if (!design) {
        logPriority(Logging::Logger::Error,
                    tr("Make copy failed: The selected file does not have valid design set on it."));
        return;
    }
    const QString target = Core::FileUtils::appendToFileName(file->actualFilePath(), QStringLiteral("_1"));
    // Remembered now, because after the copy a file stands at the target in either case and the
    // clean-up at the end has to tell the two apart.
    const bool existed = targetExists(target);
    if (existed) {
        if (!askOverwrite(QStringLiteral("A file with the name you specified already exists at path:\n\n") + target))
            return;
        if (!itemStillValid(guard))
            return;
        // The order matters: remove() deletes, so it stands last and runs only when the target is
        // neither another item of the design nor the very file to be copied.
        if (design->hasFileAtPath(target, Qt::CaseInsensitive) || sameFile(target, file->actualFilePath())
            || !OverwriteTarget::remove(target, QString(), design, file->actualFilePath())) {
            logPriority(Logging::Logger::Error,
                        QStringLiteral("Failed to remove existing file. A copy of your file will not be made to: ")
                            + target);
            return;
        }
        logPlain(Logging::Logger::Info, QStringLiteral("Successfully removed existing file at: ") + target);
    }
    if (!file->copy(target, false, nullptr)) {
        logPriority(Logging::Logger::Error, QStringLiteral("Failed to make copy of file at: ") + target);
        return;
    }
    logPriority(Logging::Logger::Info, QStringLiteral("Successfully made a copy of file to: ") + target);
    // A local item that takes over the original's data and differs in its path. It ends with this
    // method, and until then also serves to delete the file if the design refuses it.
    DesignFile copy(*file);
    copy.setFilePath(target);
    QString error;
    if (design->addCopyOfDesignFile(&copy, &error, true, QString(), false)) {
        logPriority(Logging::Logger::Info, QStringLiteral("Successfully added copy of file to design"));
        return;
    }
    logPriority(Logging::Logger::Error, QStringLiteral("Failed to add copied file to design. Error: ") + error);
    // Only the file this copy created goes again; one that stood there before
    // was the user's and is no longer recoverable by deleting the copy.
    if (existed)
        return;
    if (!copy.removeFromComputer(false))
        logPriority(Logging::Logger::Error, QStringLiteral("Failed to remove copied file at: ") + target);
}

// Builds the path at which the file belongs in the working folder and returns false, with a logged
// reason, when there is none to use. With the folder /work, the database path src and the file
// main.c the target is /work/src/main.c. An empty database path gives /work//main.c, which
// cleanPath reduces to /work/main.c. The prefix names the calling operation in the messages.
bool DesignItemsWidget::workingFolderTarget(DesignFile* file, const QString& failure_prefix, QString* target)
{
    Interfaces::IDesign* design = file->design();
    if (!design) {
        logPriority(Logging::Logger::Error,
                    failure_prefix + QStringLiteral(" failed: The selected file does not have valid design set on it."));
        return false;
    }
    // The structure is required before the item's folder in the database is asked for.
    if (!design->designStructure()) {
        logPriority(Logging::Logger::Error,
                    failure_prefix
                        + QStringLiteral(" failed: The selected file's design does not have a design structure assigned "
                                         "to it."));
        return false;
    }
    *target = QDir::toNativeSeparators(QDir::cleanPath(design->workingFolderPath() + QDir::separator()
                                                       + file->workingFolderPathInDatabase(false, false)
                                                       + QDir::separator()
                                                       + QFileInfo(file->actualFilePath()).fileName()));
    // The item's own file is never its own overwrite target.
    if (sameFile(*target, file->actualFilePath())) {
        // Matters because the next step of the callers deletes whatever stands at the target: here
        // that would be the source itself.
        logPriority(Logging::Logger::Warning,
                    failure_prefix + QStringLiteral(": the file is already at its place in the working folder: ")
                        + *target);
        return false;
    }
    return true;
}

// A file that stands at the target goes first, when the user agrees.
bool DesignItemsWidget::clearWorkingFolderTarget(DesignFile* file, const QString& target, bool copying)
{
    // True means that the target is free, either because nothing stood there or because it was
    // removed. On false the callers stop without touching the source.
    if (!targetExists(target))
        return true;
    const QPointer<DesignFile> guard(file);
    Interfaces::IDesign* design = file->design();
    if (!askOverwrite(QStringLiteral("A file with the name you specified already exists in your design's working "
                                     "folder at path:\n\n")
                      + target))
        return false;
    // The question may have outlived the item or the design, and both are used in the next
    // condition.
    if (!guard || !isBound())
        return false;
    // A file that is itself an item of the design is not overwritten, even if its path differs in
    // case. The deletion stands last, so it is not tried when this test already refuses.
    if (design->hasFileAtPath(target, Qt::CaseInsensitive)
        || !OverwriteTarget::remove(target, design->workingFolderPath(), design, file->actualFilePath())) {
        // The copying flag does nothing but choose between these two wordings.
        logPriority(Logging::Logger::Error,
                    copying ? QStringLiteral("Failed to remove existing file. Copying file to your design's working "
                                             "folder failed.")
                            : QStringLiteral("Failed to remove existing file. Moving file to your design's working "
                                             "folder failed."));
        return false;
    }
    logPlain(Logging::Logger::Info, QStringLiteral("Successfully removed existing file at: ") + target);
    return true;
}

// Puts a copy of the file at its place in the working folder. The outcome is logged and not passed
// on, and unlike the move this handler does not save the design file itself.
void DesignItemsWidget::handle_actionCopyToWorkingFolder_Triggered()
{
    const QPointer<AbstractDesignLinkedItem> guard = d->currentItem;
    auto* file = qobject_cast<DesignFile*>(guard.data());
    if (!file || !isBound())
        return;
    QString target;
    // Evaluated left to right: the first call fills in target, the second may ask and delete at
    // that path, and the guard is tested after that question, just before the file is used.
    if (!workingFolderTarget(file, QStringLiteral("Copy to working folder"), &target)
        || !clearWorkingFolderTarget(file, target, true) || !guard)
        return;
    if (file->copy(target, true, nullptr))
        logPriority(Logging::Logger::Info,
                    QStringLiteral("Successfully made a copy of file to your design's working folder at path: ")
                        + target);
    else
        logPriority(Logging::Logger::Error,
                    QStringLiteral("Failed to make copy of file to your design's working folder at path: ") + target);
}

void DesignItemsWidget::handle_actionMoveToWorkingFolder_Triggered()
{
    moveToWorkingFolder(false);
}

void DesignItemsWidget::handle_actionRelocateInWorkingFolder_Triggered()
{
    moveToWorkingFolder(true);
}

// Shared by the two handlers above. The relocate flag goes into the wording of the questions and
// the save, while the move itself is the same for both.
void DesignItemsWidget::moveToWorkingFolder(bool relocate)
{
    const QPointer<AbstractDesignLinkedItem> guard = d->currentItem;
    auto* file = qobject_cast<DesignFile*>(guard.data());
    if (!file || !isBound())
        return;
    QString target;
    if (!workingFolderTarget(file, QStringLiteral("Move to working folder"), &target))
        return;
    // The words are made before the move and used twice, for the permission and for the save at
    // the end, so that both speak of the same file name.
    const FileMoveSave::Words words = FileMoveSave::workingFolderMoveWords(file->fileName(), relocate);
    Interfaces::IDesign* design = file->design();
    // Permission for the move comes before the target is cleared. A user who declines the move
    // therefore keeps the file that stands at the target.
    if (!FileMoveSave::mayMove(design, words) || !itemStillValid(guard)
        || !clearWorkingFolderTarget(file, target, false) || !guard)
        return;
    // Tells a failed copy from a copy whose source could not be deleted. It starts as false, so a
    // move that gives up early counts as not copied.
    bool copied = false;
    // Kept because the item names its new path after the move, while the editor manager has to be
    // told the old one.
    const QString source = file->actualFilePath();
    EditorManager::instance()->fileAboutToMove(source);
    const bool moved = file->move(target, true, &copied, false, nullptr);
    // Follows each fileAboutToMove, after a failed move too. An empty new path then tells the
    // editor manager that the file has not gone to a new place.
    EditorManager::instance()->fileMoved(source, moved && guard ? file->actualFilePath() : QString());
    // Three outcomes: no copy was made, copy made and source deleted, or copy made with the source
    // still in its old place.
    if (!copied)
        logPriority(Logging::Logger::Error,
                    QStringLiteral("Failed to make copy of file to your design's working folder at path: ") + target);
    else if (moved)
        logPriority(Logging::Logger::Info,
                    QStringLiteral("Successfully made a copy of file to your design's working folder at path: ")
                        + target);
    else
        logPriority(Logging::Logger::Error,
                    QStringLiteral("Failed to make delete file in original location while moving file to your "
                                   "design's working folder at path: ")
                        + target);
    // The item names the copy once there is one, whether or not the source
    // could be deleted: so does the design file.
    if (copied && guard && isBound())
        FileMoveSave::save(design, target, words);
}

// Moves the file to target; an item of the design that referred to exactly
// that path leaves the design afterwards (the moved item now stands for it).
bool DesignItemsWidget::renameOrVersion(DesignFile* file, const QString& target)
{
    // Fetched while the item still has its old name, since the save at the end needs it after the
    // move.
    const FileMoveSave::Words words = FileMoveSave::renameWords(file->fileName());
    const QPointer<DesignFile> guard(file);
    Interfaces::IDesign* design = d->design;
    // Opens a processing cycle around the move and the possible removal of another item. It is
    // closed below before the design is saved.
    design->startProcessingCycle();
    // Looked up before the move: afterwards the moved item itself names the target and could be
    // the one found.
    const QPointer<DesignFile> existing = design->hasFileAtPath(target, Qt::CaseInsensitive);
    const QString source = file->actualFilePath();
    EditorManager::instance()->fileAboutToMove(source);
    const bool moved = file->move(target, true, nullptr, false, nullptr);
    EditorManager::instance()->fileMoved(source, moved && guard ? guard->actualFilePath() : QString());
    // The design may have gone during the move. The plain design pointer is not used past this
    // point in that case.
    if (!isBound()) {
        return false;
    }
    if (moved && existing && existing != guard
        && existing->actualFilePath().compare(QDir::toNativeSeparators(QDir::cleanPath(target)), Qt::CaseSensitive) == 0)
        delete existing.data();
    design->endProcessingCycle(true);
    // A move that failed changed nothing worth saving, so the design file is written after a
    // successful one only.
    if (moved)
        FileMoveSave::save(design, target, words);
    return moved;
}

// Asks for a new name within the same folder, checks it and leaves the move to renameOrVersion,
// which shares its steps with the version suffix.
void DesignItemsWidget::handle_actionRenameFile_Triggered()
{
    const QPointer<AbstractDesignLinkedItem> guard = d->currentItem;
    auto* file = qobject_cast<DesignFile*>(guard.data());
    if (!file || !isBound())
        return;
    if (!file->design()) {
        logPriority(Logging::Logger::Error,
                    QStringLiteral("Cannot rename file, the file does not have a valid design assigned to it."));
        return;
    }
    bool ok = false;
    const QString name = Core::Questions::getText(this, tr("Rename File:"), tr("New File Name:"), file->fileName(), &ok);
    // Cancel and an empty name both end the rename without a message. The item is tested here
    // because it may have gone while the prompt was open.
    if (!ok || name.isEmpty() || !itemStillValid(guard))
        return;
    // A name that differs in case alone counts as unchanged: Main.c to main.c ends here without a
    // move.
    if (name.compare(file->fileName(), Qt::CaseInsensitive) == 0)
        return;
    QString reason;
    // The name is joined to the file's folder below, so a separator or ".." in it would turn a
    // rename into a move to another folder.
    if (!Core::PathSafety::isSafeFileName(name, &reason)) {
        logPriority(Logging::Logger::Error,
                    tr("Cannot rename file to \"%1\": a file name holds no folder separator and is not \".\" or "
                       "\"..\".")
                        .arg(name));
        return;
    }
    // The same words are built here for the permission as renameOrVersion builds for its save. The
    // item is tested once more, as its path is read next.
    if (!FileMoveSave::mayMove(d->design, FileMoveSave::renameWords(file->fileName())) || !itemStillValid(guard))
        return;
    renameOrVersion(file, file->actualPath() + QDir::separator() + name);
}

// Works on folders as well as files, since it needs nothing beyond the common item type. It stores
// the name as a shared property of the item and leaves the file on disk alone.
void DesignItemsWidget::handle_actionSetDisplayName_Triggered()
{
    const QPointer<AbstractDesignLinkedItem> item = d->currentItem;
    if (!item)
        return;
    QString current;
    // Existence is tested first. A missing property and one with an empty value both lead to the
    // file name as the suggestion.
    if (Core::ObjectManager::propertyExists(item, QStringLiteral("Display Name")))
        current = Core::ObjectManager::getSharedProperty(item, QStringLiteral("Display Name")).value().toString();
    if (current.isEmpty())
        current = item->fileName();
    bool ok = false;
    const QString text =
        Core::Questions::getText(this, tr("Set Display Name:"), tr("Display Name:"), current, &ok);
    // An empty text is treated like Cancel, so the old display name stays and cannot be cleared by
    // this route.
    if (!ok || text.isEmpty() || !item)
        return;
    const Core::SharedProperty property(QStringLiteral("Display Name"), text, true);
    // The item is marked as modified, and its listeners told, only once the property has been
    // stored.
    if (Core::ObjectManager::setSharedProperty(item, property))
        item->setModificationState(true, Core::Interfaces::IModificationNotifier::NotifyListeners, false);
}

void DesignItemsWidget::handle_actionAppendVersionNumber_Triggered()
{
    const QPointer<AbstractDesignLinkedItem> guard = d->currentItem;
    auto* file = qobject_cast<DesignFile*>(guard.data());
    if (!file || !isBound())
        return;
    // The underscore is handed to versionString as its argument. If that yields 1_2, the suffix is
    // _v1_2.
    const QString suffix = QStringLiteral("_v") + d->design->versionString(QStringLiteral("_"));
    // Keeps a second run from adding the suffix twice. baseName ends at the first dot, so
    // board_v1_2.txt gives board_v1_2, which matches the suffix _v1_2 and leads to the message
    // instead of a rename.
    if (QFileInfo(file->actualFilePath()).baseName().endsWith(suffix, Qt::CaseInsensitive)) {
        Core::Question question;
        question.icon = QMessageBox::Information;
        question.title = QStringLiteral("Append Version Not Needed");
        question.text = QStringLiteral("The file's name already ends with the version number of your design. Will "
                                       "not append it again.");
        question.informativeText = file->actualFilePath();
        Core::Questions::ask(question);
        return;
    }
    if (!FileMoveSave::mayMove(d->design, FileMoveSave::renameWords(file->fileName())) || !itemStillValid(guard))
        return;
    const QString target = Core::FileUtils::appendToFileName(file->actualFilePath(), suffix);
    // renameOrVersion also returns false when the widget lost its design on the way. The isBound()
    // test keeps the failure box for moves that failed with the design still there.
    if (!renameOrVersion(file, target) && isBound()) {
        Core::Question question;
        question.icon = QMessageBox::Critical;
        question.title = QStringLiteral("Failed To Append Version");
        question.text = QStringLiteral("Version append operation failed.");
        Core::Questions::ask(question);
    }
}

// Deletes the items' files or folders, sparing what the design itself lives
// in: its working folder, its design file and any folder holding them.
QStringList DesignItemsWidget::removeItems(bool delete_from_disk,
                                           const QList<QPointer<AbstractDesignLinkedItem>>& items,
                                           qsizetype* reached)
{
    // Collects the paths that did leave the disk, which the caller needs for the save. The count
    // in reached says how many items from the front of the list were dealt with. When nothing is
    // to be deleted from disk the list is empty and reached covers all items, so the caller may
    // take every one out of the design.
    QStringList deleted;
    *reached = items.size();
    if (!delete_from_disk)
        return deleted;
    // Read once before anything is deleted, so that the loop and the closing message do not depend
    // on the design still being bound.
    const QString working_folder = isBound() ? d->design->workingFolderPath() : QString();
    const QString design_file = isBound() ? d->design->designFilePath() : QString();
    const QString design_name = isBound() ? d->design->designName() : QString();
    QStringList spared;
    QStringList undeleted;
    {
        // Tens of thousands of files take a while: a stop (the user's, the
        // program's end) comes between two files, and what it did not reach
        // stays on disk and in the design.
        Core::LongOperation deleting(tr("Deleting %n item(s) from your computer", nullptr, int(items.size())),
                                     Core::LongOperation::CanStop);
        for (qsizetype i = 0; i < items.size(); ++i) {
            // A stop is noticed before item i is touched, so reached = i means that the items 0 to
            // i - 1 are done. Stopped at i = 2 of 5 items, reached is 2 and the message speaks of
            // 3 of the 5.
            if (!deleting.step(i, items.size())) {
                *reached = i;
                break;
            }
            const QPointer<AbstractDesignLinkedItem>& item = items.at(i);
            // An item can disappear during the loop, for instance together with another one. It is
            // passed over but still counts as reached.
            if (!item)
                continue;
            // Taken before the removal, since the path is needed for whichever of the three lists
            // the item ends up in.
            const QString path = item->actualFilePath();
            // An empty working folder path switches this test off, so that it is not compared with
            // the item's path. The design file below is treated alike.
            const bool holds_working_folder = !working_folder.isEmpty()
                && (Core::FileUtils::comparePaths(path, working_folder, Qt::CaseInsensitive)
                    || Core::PathSafety::isInside(path, working_folder));
            const bool holds_design_file = !design_file.isEmpty()
                && (Core::FileUtils::comparePaths(path, design_file, Qt::CaseInsensitive)
                    || Core::PathSafety::isInside(path, design_file));
            if (holds_working_folder || holds_design_file)
                spared.append(path);
            else if (item->removeFromComputer(false))
                deleted.append(path);
            else
                undeleted.append(path);
        }
    }
    // One message for each kind, however many items it names.
    const auto named = [](const QStringList& paths) {
        // Keeps the log line short. With 23 paths the first 20 are named, followed by "; … and 3
        // more"; with 20 or fewer nothing is added.
        const int at_most = 20;
        return paths.mid(0, at_most).join(QStringLiteral("; "))
            + (paths.size() > at_most ? tr("; … and %1 more").arg(paths.size() - at_most) : QString());
    };
    // Spared items count as reached too. They stay on disk but leave the design like the others.
    if (!spared.isEmpty())
        logPriority(Logging::Logger::Warning,
                    tr("Not deleted from your computer, the design lives there (working folder or design file): %1")
                        .arg(named(spared)));
    if (!undeleted.isEmpty())
        logPriority(Logging::Logger::Warning,
                    tr("%1 item(s) not deleted from your computer (declined or failed) are removed from the design "
                       "only: %2")
                        .arg(undeleted.size())
                        .arg(named(undeleted)));
    if (*reached < items.size())
        logPriority(Logging::Logger::Warning,
                    tr("Deleting the selected items from your computer was stopped%1: %2 of the %3 items stay in "
                       "design \"%4\" and on your computer.")
                        .arg(Core::ProgramEnd::stopCause())
                        .arg(items.size() - *reached)
                        .arg(items.size())
                        .arg(design_name));
    return deleted;
}

// Only the items leave, as one removal; structure nodes stay.
void DesignItemsWidget::removeFromDesign(const QList<QPointer<AbstractDesignLinkedItem>>& items)
{
    if (!isBound())
        return;
    // The processing cycle is closed only if this design object still exists and the widget is
    // still bound. Removing the items can set off code that changes either.
    const QPointer<QObject> design = d->designObject;
    d->design->startProcessingCycle();
    // Held as QPointers, so an entry whose item is destroyed along the way turns null and does not
    // dangle.
    QList<QPointer<QObject>> subjects;
    for (const QPointer<AbstractDesignLinkedItem>& item : items)
        subjects.append(item.data());
    deleteSubjects(subjects);
    if (design && isBound())
        d->design->endProcessingCycle(true);
}

// Asks for permission to delete the named files, skipping items that are already gone. The design
// is used without a test, so callers check isBound() first; it is checked again at the end because
// permission may take a question.
bool DesignItemsWidget::mayDeleteFromDisk(const QList<QPointer<AbstractDesignLinkedItem>>& items)
{
    QStringList names;
    for (const QPointer<AbstractDesignLinkedItem>& item : items) {
        if (item)
            names.append(item->fileName());
    }
    return FileMoveSave::mayMove(d->design, FileMoveSave::deleteWords(names)) && isBound();
}

// The design file stops naming what left the disk at once, so that a close
// without saving leaves design file and disk agreeing.
void DesignItemsWidget::saveAfterDeleting(const QStringList& deleted)
{
    // Without a deleted file there is nothing to bring into line, so a mere removal from the
    // design does not trigger a save.
    if (deleted.isEmpty() || !isBound())
        return;
    QStringList names;
    for (const QString& path : deleted)
        names.append(QFileInfo(path).fileName());
    FileMoveSave::save(d->design, deleted.join(QStringLiteral(", ")), FileMoveSave::deleteWords(names));
}

// Removes the selected items, from the design alone or from the disk as well. Which buttons the
// question offers depends on the action that triggered it, and the files go before the items do.
void DesignItemsWidget::selectionDelete()
{
    const QList<QObject*> selected = selectedObjects();
    if (selected.isEmpty() || !isBound())
        return;
    if (selected.size() == 1) {
        // A single selected object that is no design item, such as a structure node, is left alone
        // without a message.
        auto* item = qobject_cast<AbstractDesignLinkedItem*>(selected.first());
        if (!item)
            return;
        // An item whose file is already missing leaves the design without a question, as there is
        // nothing on disk to lose.
        if (!item->exists()) {
            runSelectionDelete();
            return;
        }
    }
    const bool single = selected.size() == 1;
    // The cast cannot give null here: a single object of another type has already returned above.
    const QString path = single ? qobject_cast<AbstractDesignLinkedItem*>(selected.first())->actualFilePath()
                                : QString();
    Core::Question question;
    question.icon = QMessageBox::Question;
    question.title = single ? QStringLiteral("Confirm Removal Of Item") : QStringLiteral("Confirm Removal Of Items");
    question.buttons = QMessageBox::Cancel;
    // sender() is set while a signal runs this slot. In a direct call it is null, matches neither
    // action and leads to the last branch with both buttons.
    const QObject* trigger = sender();
    // Positions in customButtons, with -1 for a choice that is not offered. They have to follow
    // the order in which each branch fills that list.
    int delete_button = -1;
    int remove_button = -1;
    if (trigger == d->actionRemove) {
        question.text = single ? QStringLiteral("Are you sure you want to remove the selected item?<br><br>") + path
                               : QStringLiteral("Are you sure you want to remove the selected items?");
        question.customButtons = {QLatin1String(s_removeFromDesign)};
        remove_button = 0;
        question.defaultCustomButton = 0;
    } else if (trigger == d->actionDelete) {
        // This branch names no default custom button, while the other two preset the removal that
        // leaves the files on disk.
        question.text = single ? QStringLiteral("Are you sure you want to completely delete the selected item from the "
                                                "design and this computer?<br><br>")
                                     + path
                               : QStringLiteral("Are you sure you want to completely delete the selected items from "
                                                "the design and this computer?");
        question.customButtons = {QLatin1String(s_deleteFromComputer)};
        delete_button = 0;
    } else {
        question.text = single ? QStringLiteral("Are you sure you want to remove the selected items?<br><br>") + path
                                     + QStringLiteral("<br><br>If so, please select if you want to remove the item "
                                                      "from your computer as well.")
                               : QStringLiteral("Are you sure you want to remove the selected items?<br><br>If so, "
                                                "please select if you want to remove the items from your computer as "
                                                "well.");
        question.customButtons = {QLatin1String(s_deleteFromComputer), QLatin1String(s_removeFromDesign)};
        delete_button = 0;
        remove_button = 1;
        question.defaultCustomButton = 1;
    }
    // Gathered before the question and held as QPointers, so items that go while it is open turn
    // null. Selected objects that are no design items are left out.
    QList<QPointer<AbstractDesignLinkedItem>> items;
    for (QObject* obj : selected) {
        if (auto* item = qobject_cast<AbstractDesignLinkedItem*>(obj))
            items.append(item);
    }
    const Core::Answer answer = Core::Questions::ask(question);
    // The test for >= 0 matters: without it a choice that was not offered, -1, would match an
    // answer that carries -1.
    const bool delete_chosen = delete_button >= 0 && answer.customButton == delete_button;
    const bool remove_chosen = remove_button >= 0 && answer.customButton == remove_button;
    if ((!delete_chosen && !remove_chosen) || !isBound())
        return;
    if (delete_chosen && !mayDeleteFromDisk(items))
        return;
    // The user has answered by now, so confirmation is switched off for the removals that follow.
    // Both branches below switch it on again.
    setConfirmDeletes(false);
    qsizetype reached = 0;
    const QStringList deleted = removeItems(delete_chosen, items, &reached);
    // After a stop only the items reached may leave the design, so they are removed by list. The
    // base class would take the whole selection, including files still on disk and not yet dealt
    // with.
    if (reached < items.size()) {
        removeFromDesign(items.mid(0, reached));
        setConfirmDeletes(true);
    } else {
        runSelectionDelete();
    }
    // Comes after the items have left the design, otherwise the saved design file would still name
    // the deleted files.
    saveAfterDeleting(deleted);
}

// Lets the base class delete the current selection with its own confirmation off. readOnlyLocked
// is raised just for the length of that call.
void DesignItemsWidget::runSelectionDelete()
{
    setConfirmDeletes(false);
    d->readOnlyLocked = true;
    CoreGui::ObserverWidget::selectionDelete();
    d->readOnlyLocked = false;
    setConfirmDeletes(true);
}

// Works on the items directly under the selected node, whatever is selected among them. It gathers
// them itself and so removes them by list, without the base class's deletion of the selection.
void DesignItemsWidget::selectionDeleteAll()
{
    // The node can be destroyed while a question is open, so the pointer is tested again after the
    // answer and after the permission to delete.
    const QPointer<Core::Observer> observer = selectionParent();
    if (!observer || !isBound())
        return;
    const QString node_name = observer->observerName();
    QList<QPointer<AbstractDesignLinkedItem>> items;
    QString summary;
    QString details;
    int listed = 0;
    for (int i = 0; i < observer->subjectCount(); ++i) {
        auto* item = qobject_cast<AbstractDesignLinkedItem*>(observer->subjectAt(i));
        if (!item)
            continue;
        items.append(item);
        details += item->actualFilePath() + QStringLiteral("\r\n");
        // The question shows the first five paths, while details receives all of them for the
        // expandable part of the box.
        if (listed < 5) {
            summary += item->actualFilePath() + QStringLiteral("<br>");
            ++listed;
        }
    }
    // With 12 subjects under the node this adds "... and 7 more ...".
    if (observer->subjectCount() > 5)
        summary += QStringLiteral("... and %1 more ...<br>").arg(observer->subjectCount() - 5);
    if (items.isEmpty()) {
        Core::Question question;
        question.icon = QMessageBox::Information;
        question.title = QStringLiteral("Nothing To Remove");
        question.text = QStringLiteral("No design items were found to remove under node \"%1\".").arg(node_name);
        Core::Questions::ask(question);
        return;
    }
    Core::Question question;
    question.icon = QMessageBox::Question;
    question.title = QStringLiteral("Confirm Removal Of Items");
    // The text is joined from two halves, each with its own arg() calls. A node name that contains
    // %1 is thus not filled with the list of paths.
    question.text = QStringLiteral("Are you sure you want to remove these %1 items found under node \"%2")
                        .arg(observer->subjectCount())
                        .arg(node_name)
        + QStringLiteral("\"?<br><br>%1<br><br>If so, please select if you want to delete the items from your computer "
                         "as well.")
              .arg(summary);
    question.detailedText = details;
    question.buttons = QMessageBox::Cancel;
    question.customButtons = {QLatin1String(s_deleteFromComputer), QLatin1String(s_removeFromDesign)};
    question.defaultCustomButton = 1;
    const Core::Answer answer = Core::Questions::ask(question);
    // 0 and 1 are the positions in customButtons above: delete from the computer, and remove from
    // the design. Any other answer cancels.
    if ((answer.customButton != 0 && answer.customButton != 1) || !observer || !isBound())
        return;
    if (answer.customButton == 0 && (!mayDeleteFromDisk(items) || !observer))
        return;
    setConfirmDeletes(false);
    qsizetype reached = 0;
    // With answer 1 no file is touched and reached covers all items. With answer 0 a stop shortens
    // the part that is taken out of the design next.
    const QStringList deleted = removeItems(answer.customButton == 0, items, &reached);
    // Only the design's items leave the node; structure nodes below it stay.
    removeFromDesign(items.mid(0, reached));
    setConfirmDeletes(true);
    saveAfterDeleting(deleted);
}

} // namespace TervalonCore
