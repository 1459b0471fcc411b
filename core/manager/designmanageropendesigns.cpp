// The open designs of the design manager: adding, listing, activating and
// closing them, with the checks for busy and modified designs.

#include "designmanager.h"

#include <corelog.h>
#include <interfaces/designpropertynames.h>
#include <manager/designmanagerhelpers.h>
#include <views/designwidget.h>

#include "opendesignsobserver.h"

#include <interfaces/iworkbench.h>
#include <designs/design.h>
#include <editors/editormanager.h>
#include <interfaces/idesign.h>
#include <interfaces/idocument.h>
#include <interfaces/ieditor.h>
#include <operations/locker.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/filelocker.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexacore/sharedproperty.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/observerwidget.h>
#include <logging/logger.h>
#include <projectmanagement/projectmanager.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

namespace TervalonCore {

namespace {

// Key of the category stored on each design object; setDesignCategory writes it and designCategory
// reads it, both under the open-designs observer's id, so the two must keep using the same key.
const char kCategoryProperty[] = "cvx.core.CategoryMap";
// Title shared by two dialogs of closeOpenDesigns: the one that lists busy designs and the one
// that lists designs whose save failed.
const char kBusyTitle[] = "Cannot Close All Open Designs";

// The dot-separated id is the form in which ids are compared, listed and shown here. A lookup with
// another separator would not match what design() compares against.
QString designIdOf(const Interfaces::IDesign* design)
{
    return design->designId(QStringLiteral("."));
}

// The path hangs on the folder of the executable, not on the current directory: with the program
// in /opt/t/bin, "x.png" gives /opt/t/bin/config/icons/x.png.
QString applicationIcon(const char* name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/config/icons/") + QLatin1String(name);
}

void notify(const QString& message, const QString& title, const QString& icon)
{
    Interfaces::IWorkbench::instance()->sendNotification(message, title, icon);
}

// Keeps the order of the objects and drops those that are null or do not implement IDesign, so
// callers need no null check on the elements.
QList<Interfaces::IDesign*> designsOf(const QList<QObject*>& objects)
{
    QList<Interfaces::IDesign*> designs;
    for (QObject* object : objects) {
        if (auto* design = qobject_cast<Interfaces::IDesign*>(object))
            designs.append(design);
    }
    return designs;
}

} // namespace

// Opens a design: refuses a duplicate id, attaches the object to the open-designs observer, files
// it under its category, then updates the recent list and the views. A null design returns false
// without touching errorMsg. On a refused id or a failed attach nothing after that point has run,
// so the design is neither listed nor marked as imported.
bool DesignManager::addDesign(Interfaces::IDesign* design, bool silent, QString* errorMsg)
{
    if (!design || !design->objectBase())
        return false;
    const QString id = designIdOf(design);
    // The lookup ignores case, so "Acme.Lib.Top" is refused while "acme.lib.top" is open. The id
    // has to stay unique because closing, activating and the widget map find a design by it.
    if (Interfaces::IDesign* open = this->design(id)) {
        const QString open_file = open->designFilePath();
        const QString message =
            QStringLiteral("A design with the exact same ID (%1) of the design you are trying to add is currently "
                           "open (%2). Please close it first and try again.")
                .arg(id, open_file.isEmpty() ? QStringLiteral("not saved to a file yet")
                                             : QStringLiteral("its design file: ") + open_file);
        // The caller gets the text whether or not a dialog is shown; silent only moves the message
        // from a dialog to the log.
        if (errorMsg)
            *errorMsg = message;
        if (silent || executionStyle() == CommandLineExecution)
            logPriority(Logging::Logger::Error, message);
        else
            Core::Questions::warning(CoreGui::CorvexaApplication::mainWindow(), QStringLiteral("Design Id Conflict"),
                                     message);
        return false;
    }
    // Both ways out after this line end the cycle, and a new early return must do so too: while a
    // cycle is active, handleSelectedDesignChanged treats every selection as none.
    m_openDesigns->startProcessingCycle();
    if (!m_openDesigns->attachSubject(design->objectBase(), Core::Observer::SpecificObserverOwnership, errorMsg)) {
        m_openDesigns->endProcessingCycle(false);
        return false;
    }
    // Open now: no longer its import's to give up.
    if (auto* full = qobject_cast<Design*>(design->objectBase()))
        full->setBeingImported(false);
    // Filed after the attach, since setDesignCategory refreshes the views only for a design the
    // observer already contains. Vendor "acme" and library "ip" are passed as "acme.ip", with the
    // dot as separator.
    setDesignCategory(design, Core::CorvexaCategory(design->designVendor() + QLatin1Char('.') + design->designLibrary(),
                                                    QStringLiteral(".")));
    // The cycle ends before the list selects the new design below; a selection made inside it
    // would be handled as no selection.
    m_openDesigns->endProcessingCycle(false);
    handleDesignCountChanged(Core::Observer::SubjectAdded);
    addRecentDesign(design);
    m_openDesigns->refreshViewsLayout();
    // A new design is shown selected in the open-designs list.
    if (auto* list = qobject_cast<CoreGui::ObserverWidget*>(m_designListWidget.data()))
        list->selectObjects({design->objectBase()});
    return true;
}

// The cast picks the interface overload. Without it the call would match this same method again
// and recurse without end.
bool DesignManager::addDesign(Design* design, bool silent, QString* errorMsg)
{
    return addDesign(static_cast<Interfaces::IDesign*>(design), silent, errorMsg);
}

// Closes one design without asking, even with unsaved changes. False means that no open design has
// the id. A working folder that could not be removed still gives true; its reason goes to
// working_folder_error, which is left untouched otherwise.
bool DesignManager::closeOpenDesign(const QString& design_id, bool mark_working_folder_for_deletion,
                                    QString* working_folder_error)
{
    Interfaces::IDesign* design = this->design(design_id);
    if (!design)
        return false;
    // This only leaves a trace in the log; the close goes on. A caller that wants the changes
    // saved has to do so first.
    if (design->isModified() && !design->isReadOnly()) {
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Warning,
            QStringLiteral("Closing design \"%1\" with unsaved changes.").arg(design->designName()));
    }
    QObject* object = design->objectBase();
    m_openDesigns->detachSubject(object);
    // The mark is set before closeDesign so that the close already knows about it; the folder
    // itself is removed explicitly further down.
    design->markWorkingFolderForDeletion(mark_working_folder_for_deletion);
    design->closeDesign(false, false, false, nullptr);
    // The folder goes now, once the lock and the file watches are released,
    // so that the caller can tell what really happened.
    if (auto* full = qobject_cast<Design*>(object); full && mark_working_folder_for_deletion) {
        QString message;
        const bool removed = full->removeWorkingFolder(&message);
        Logging::Logger::instance()->logMessage(
            QString(), removed ? Logging::Logger::Info : Logging::Logger::Warning, message);
        if (!removed && working_folder_error)
            *working_folder_error = message;
    }
    // Deletion waits for the event loop, so the design pointer stays valid for the rest of the
    // current call, also in the callers up the stack.
    object->deleteLater();
    return true;
}

// Closes the current project first, then the designs still open. With CheckModified it goes
// through busy check, saving and keeping read-only changes, in that order, and a refusal in one of
// them returns before a design is detached here. True means that no design was left open.
bool DesignManager::closeOpenDesigns(CloseOpenDesignsAction flags)
{
    // Designs that closing the project left open (designs outside it) are
    // closed below like any others.
    if (ProjectManagement::ProjectManager::instance()->currentProject()
        && (!closeProjectDesigns(flags) || openDesigns().isEmpty())) {
        return openDesigns().isEmpty();
    }

    // The full list is kept beside to_close so that the return value can compare them: with three
    // open designs, one of which fails to save in a silent run, two are detached and 2 == 3 gives
    // false.
    const QList<Interfaces::IDesign*> designs = openDesigns();
    QList<Interfaces::IDesign*> to_close = designs;
    // Without this flag nothing is saved or asked: every open design is detached as it is.
    if (flags.testFlag(CheckModified)) {
        QStringList busy;
        QList<Interfaces::IDesign*> modified;
        for (Interfaces::IDesign* design : designs) {
            // A pending auto-save is flushed before the busy and modified states are read below,
            // so that both reflect what the flush did. A design that is already busy is not
            // flushed.
            if (auto* full = qobject_cast<Design*>(design->objectBase()); full && !design->isBusy())
                full->flushPendingAutoSave();
            if (design->isBusy())
                busy.append(designIdOf(design));
            else if (design->isModified() && !design->isReadOnly())
                modified.append(design);
        }
        // One busy design stops the whole close, and it does so before a save has started, so the
        // designs are not left half handled.
        if (!busy.isEmpty()) {
            Core::Questions::critical(nullptr, QLatin1String(kBusyTitle),
                                      QStringLiteral("The following open designs are currently busy:<br><br>")
                                          + busy.join(QStringLiteral("<br>"))
                                          + QStringLiteral("<br><br>This operation cannot continue while they are "
                                                           "busy. Wait for the operations on them to complete and try "
                                                           "again."));
            return false;
        }
        QStringList failed;
        QStringList reasons;
        // False here means that the user cancelled or an editor file could not be written. A
        // design that fails to save does not give false; it is reported through failed and judged
        // below.
        if (!saveModifiedDesigns(modified, flags, &failed, &reasons))
            return false;
        if (!failed.isEmpty()) {
            const QString text = QStringLiteral("The following open designs could not be closed successfully:<br><br>")
                                 + failed.join(QStringLiteral("<br>"));
            // Why each could not be saved, as its save said it.
            const QString why = reasons.join(QLatin1Char('\n'));
            // In a silent or command-line run there is nobody to decide, so the close goes on with
            // the other designs. Otherwise the dialog is shown and every design stays open,
            // including those just saved.
            if (flags.testFlag(Silent) || executionStyle() == CommandLineExecution) {
                logPriority(Logging::Logger::Error, text);
            } else {
                Core::Questions::critical(nullptr, QLatin1String(kBusyTitle), text, why);
                return false;
            }
            // The designs that could not be saved keep their changes: they stay open.
            for (Interfaces::IDesign* design : modified) {
                // Matched by name because saveModifiedDesigns records names, not ids, in failed.
                if (failed.contains(design->designName()))
                    to_close.removeAll(design);
            }
        }
        // Runs on to_close, after the failed designs were taken out, because a design that stays
        // open loses nothing and needs no question.
        if (!keepReadOnlyChanges(to_close, flags))
            return false;
    }
    detachDesigns(to_close);
    return to_close.size() == designs.size();
}

// No save can write a read-only design's changes: they are kept where the
// user can take them over, and the user, who was asked about every other
// change, is told where, while the window is still there. Changes that could
// not be kept are lost only when the user says so; false keeps every design
// open.
bool DesignManager::keepReadOnlyChanges(const QList<Interfaces::IDesign*>& designs, CloseOpenDesignsAction flags)
{
    // One note per modified read-only design, kept or not. Each is also logged in the loop, so a
    // silent run still leaves a record of where the changes went.
    QStringList notes;
    bool lost = false;
    for (Interfaces::IDesign* design : designs) {
        if (!design->isModified() || !design->isReadOnly())
            continue;
        QString note;
        const bool kept = keepUnsavedChanges(design, &note);
        logPriority(kept ? Logging::Logger::Warning : Logging::Logger::Error, note);
        notes.append(note);
        lost = lost || !kept;
    }
    // Silent and command-line runs go on even if changes were lost; the error logged above is then
    // the only sign of it.
    if (notes.isEmpty() || flags.testFlag(Silent) || executionStyle() == CommandLineExecution)
        return true;
    if (!lost) {
        Core::Questions::information(nullptr, QStringLiteral("Unsaved Changes Kept"),
                                     QStringLiteral("Designs that are read-only here cannot be saved; their unsaved "
                                                    "changes are kept apart from their design files."),
                                     notes.join(QLatin1Char('\n')));
        return true;
    }
    // Cancel is the default button, and anything but an explicit Discard returns false, which
    // makes the caller keep the designs open.
    return Core::Questions::question(nullptr, QStringLiteral("Unsaved Changes Not Kept"),
                                     QStringLiteral("Designs that are read-only here cannot be saved, and the "
                                                    "unsaved changes of some of them could not be kept either."),
                                     QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel,
                                     notes.join(QLatin1Char('\n'))
                                         + QStringLiteral("\n\nDiscard closes them without those changes."))
           == QMessageBox::Discard;
}

// Returns whether the close may go on, not whether everything was saved: failures are appended to
// failed, with a matching text in reasons if that is given. An automatic run saves without asking;
// otherwise one question covers the designs and the editor files.
bool DesignManager::saveModifiedDesigns(const QList<Interfaces::IDesign*>& modified, CloseOpenDesignsAction flags,
                                        QStringList* failed, QStringList* reasons)
{
    const bool automatic = flags.testFlag(AutoSave) || executionStyle() == CommandLineExecution;
    // Editors deleted since the list was filled have turned into null pointers; they are dropped
    // so that they cannot make the list look non-empty and raise a question with nothing in it.
    m_quitEditors.removeAll(QPointer<QObject>());
    // Editor files are handled only when the user can be asked. An automatic run neither saves nor
    // closes them and leaves the list as it is.
    const bool editors = !automatic && !m_quitEditors.isEmpty();
    if (modified.isEmpty() && !editors)
        return true;
    if (!automatic) {
        // Every unsaved change that the quit would act on is named here, the
        // editor files with the designs, so that no answer saves or drops
        // something the user was not shown.
        QStringList ids;
        for (Interfaces::IDesign* design : modified)
            ids.append(designIdOf(design));
        QStringList files;
        for (const QPointer<QObject>& object : std::as_const(m_quitEditors)) {
            auto* editor = qobject_cast<Interfaces::IEditor*>(object.data());
            if (!editor)
                continue;
            Interfaces::IDocument* document = editor->document();
            // An editor without a document, or with one that has no file name yet, is listed under
            // its display name, so it still appears in the question.
            files.append(document && !document->fileName().isEmpty() ? document->fileName() : editor->displayName());
        }
        QString text;
        if (!ids.isEmpty())
            text = QStringLiteral("You currently have one or more modified designs open:<br><br>")
                + ids.join(QStringLiteral("<br>"));
        if (!files.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral("<br><br>"))
                + QStringLiteral("Files with unsaved changes in the editor:<br><br>")
                + files.join(QStringLiteral("<br>"));
        // The editor files and the designs share this one answer. The wording speaks of designs
        // alone only when no editor file is listed.
        const QMessageBox::StandardButton answer = Core::Questions::question(
            nullptr, QStringLiteral("Save Open Designs?"), text,
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save,
            files.isEmpty() ? QStringLiteral("Do you want to save your changes to these designs?")
                            : QStringLiteral("Do you want to save your changes?"));
        // Cancel returns before m_quitEditors is used up, so the editors and the designs are both
        // as they were.
        if (answer == QMessageBox::Cancel)
            return false;
        // The editor files come before the designs: if one of them cannot be written, the close
        // stops with no design saved yet.
        if (!saveModifiedEditors(answer == QMessageBox::Save))
            return false;
        // With failed still empty, the caller takes this as leave to close the modified designs
        // without their changes.
        if (answer == QMessageBox::Discard)
            return true;
    }
    QStringList saved;
    for (Interfaces::IDesign* design : modified) {
        // Only automatic runs pass over such a design; a user who answered Save gets it saved. It
        // is in neither list, so it is missing from the report below and does not count as a
        // failure.
        if (automatic && changedOnLoad(design->objectBase())) {
            const QString message = QStringLiteral("Not auto-saving design \"%1\", it was changed during loading and "
                                                   "auto-saving is not supported in this case.")
                                        .arg(design->designName());
            Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Info, message);
            continue;
        }
        QString error;
        if (design->saveDesign(&error)) {
            saved.append(design->designName());
        } else {
            failed->append(design->designName());
            // An entry is added even when the save gave no text, so reasons stays parallel to
            // failed.
            if (reasons)
                reasons->append(error.isEmpty()
                                    ? QStringLiteral("The design %1 could not be saved.").arg(design->designName())
                                    : error);
            Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, error);
        }
    }
    // Nothing is reported when no save was tried. With "a" and "b" saved and "c" failed, the text
    // is a, b, the failure heading, a blank line and c; one failure is enough for the error icon.
    if (automatic && flags.testFlag(ReportAutoSave) && !(saved.isEmpty() && failed->isEmpty())) {
        QString message = saved.join(QLatin1Char('\n'));
        if (!failed->isEmpty()) {
            if (!saved.isEmpty())
                message += QLatin1Char('\n');
            message += QStringLiteral("The following modified designs could not be saved:\n\n")
                       + failed->join(QLatin1Char('\n'));
        }
        notify(message, QStringLiteral("Auto-saved modified open design(s):"),
               applicationIcon(failed->isEmpty() ? "tervalon_icon_32_success.png" : "tervalon_icon_32_error.png"));
    }
    return true;
}

// Saves or drops the files of the editors collected for quitting. False means that a save failed:
// the loop stops there, files written before it stay written, and the later ones are not tried.
bool DesignManager::saveModifiedEditors(bool save)
{
    // Works on a copy and empties the member first, so the list serves one attempt only, even a
    // failed one; the next one needs it filled again.
    const QList<QPointer<QObject>> objects = m_quitEditors;
    m_quitEditors.clear();
    EditorManager* manager = EditorManager::instance();
    for (const QPointer<QObject>& object : objects) {
        auto* editor = qobject_cast<Interfaces::IEditor*>(object.data());
        Interfaces::IDocument* document = editor ? editor->document() : nullptr;
        // Checked again here because the editor may have been deleted or its file saved since it
        // was put on the list.
        if (!document || !editor->isModified())
            continue;
        if (!save) {
            // Closed now, unwritten: nothing later saves or asks about it.
            manager->editingModeDeleteEditor(editor, true);
            continue;
        }
        QString error;
        if (!document->save(&error, QString(), false)) {
            Core::Questions::critical(nullptr, QStringLiteral("Save Operation Failed"),
                                      QStringLiteral("Failed to save changes to file \"%1\". The workbench stays "
                                                     "open with the file's changes.")
                                          .arg(document->fileName()),
                                      error);
            return false;
        }
    }
    return true;
}

// Lends this manager's flags to the project manager for one closeProject call. The three settings
// changed are the project manager's own and outlive the call, so they must be put back whatever
// the result; that is why there is a single return at the end.
bool DesignManager::closeProjectDesigns(CloseOpenDesignsAction flags)
{
    using ProjectManagement::ProjectManager;
    ProjectManager* projects = ProjectManager::instance();
    const ProjectManager::ExecutionStyle style = projects->executionStyle();
    const bool check = projects->checkModifiedOpenProjects();
    const ProjectManager::ModifiedProjectsHandlingPolicy policy = projects->modifiedProjectsHandlingPolicy();

    // Either a command-line run or the Silent flag keeps the project manager from opening dialogs;
    // its own style is not consulted.
    const bool quiet = executionStyle() == CommandLineExecution || flags.testFlag(Silent);
    projects->setExecutionStyle(quiet ? ProjectManager::ExecutionStyleCommandLine : ProjectManager::ExecutionStyleGui);
    projects->setCheckModifiedOpenProjects(flags.testFlag(CheckModified));
    projects->setModifiedProjectsHandlingPolicy(flags.testFlag(AutoSave) ? ProjectManager::AutoSave
                                                                         : ProjectManager::PromptUser);
    // Name and modified state are read before the close, because afterwards the project they
    // describe may no longer be the current one.
    const QString name = projects->currentProjectName();
    const bool was_modified = projects->isModified();
    const bool closed = projects->closeProject();
    // The report depends on the modified state from before the close, so closing an unmodified
    // project notifies nobody.
    if (flags.testFlag(ReportAutoSave) && was_modified) {
        if (closed) {
            notify(QStringLiteral("Successfully saved \"") + name + QLatin1Char('"'),
                   QStringLiteral("Auto-Saved Project"), applicationIcon("tervalon_icon_32_success.png"));
        } else {
            notify(QStringLiteral("Failed to save \"") + name + QLatin1Char('"'), QStringLiteral("Project Save Failed"),
                   applicationIcon("tervalon_icon_32_error.png"));
        }
    }
    projects->setExecutionStyle(style);
    projects->setCheckModifiedOpenProjects(check);
    projects->setModifiedProjectsHandlingPolicy(policy);
    // What the project manager did, not what was asked of it.
    return closed;
}

// Removes a batch of designs in one processing cycle, so that the views and the count are brought
// up to date once for the batch and not once per design. Nothing is checked or saved here; the
// caller has done that.
void DesignManager::detachDesigns(const QList<Interfaces::IDesign*>& designs)
{
    // Switched off so that no design widget is built for designs that become current while others
    // go. The earlier value is restored at the end, not simply true, as it may have been off
    // already.
    const bool auto_creation = m_autoDesignWidgetCreation;
    m_autoDesignWidgetCreation = false;
    m_openDesigns->startProcessingCycle();
    for (Interfaces::IDesign* design : designs) {
        // The lock is released while the design still has its path and locker to tell which file
        // it is.
        releaseDesignFileLock(design);
        QObject* object = design->objectBase();
        m_openDesigns->detachSubject(object);
        object->deleteLater();
    }
    // Raised only while the cycle ends; the count change is handled once below, after the views
    // have been refreshed.
    m_countChangeHandledByCaller = true;
    m_openDesigns->endProcessingCycle(true);
    m_countChangeHandledByCaller = false;
    m_openDesigns->refreshViewsLayout();
    // With nothing removed there is no count change to handle, but listeners are still told that
    // no design is active.
    if (designs.isEmpty())
        emit activeDesignChanged(nullptr);
    else
        handleDesignCountChanged(Core::Observer::SubjectRemoved);
    m_autoDesignWidgetCreation = auto_creation;
}

// Takes the design's own lock settings if it has a locker, else the default lock suffix. A design
// without a file path holds no lock and is passed over.
void DesignManager::releaseDesignFileLock(Interfaces::IDesign* design) const
{
    const QString path = design->designFilePath();
    if (path.isEmpty())
        return;
    const Locker* locker = design->designLocker();
    const Core::FileLocker file_locker = locker ? locker->designOpenLocker()
                                                 : Core::FileLocker(QLatin1String(Constants::DESIGN_LOCK_FILE_SUFFIX));
    // A design opened read-only beside another instance's lock leaves that lock alone.
    file_locker.releaseOwnLock(path);
}

// Returns the first open design whose file is the same file as path, or null. The comparison is on
// files, not on the path text.
Interfaces::IDesign* DesignManager::openDesignWithFile(const QString& path) const
{
    for (Interfaces::IDesign* design : openDesigns()) {
        if (Core::FileUtils::isSameFile(design->designFilePath(), path))
            return design;
    }
    return nullptr;
}

// Decides in three steps whether target may be written: not if it is another open design's file,
// yes if it is the design's own file locked by this process, and else only if no lock holder is
// found. design may be null, which means that no file counts as its own. reason is set only
// together with false.
bool DesignManager::mayWriteDesignFile(const Interfaces::IDesign* design, const QString& target,
                                       QString* reason) const
{
    const Core::FileLocker locker{QLatin1String(Constants::DESIGN_LOCK_FILE_SUFFIX)};
    // A design owns its design file and, while that is not on disk (not yet
    // saved, or deleted behind its back), the file its save goes to instead:
    // the one named after it in its working folder. An import locked that file
    // when it reserved the design's name, a save when it began.
    const QString current = design ? design->designFilePath() : QString();
    // While the design has no file on disk, a design "top" with working folder /w/top owns
    // /w/top/top plus the design suffix. Once its design file exists, that second path no longer
    // counts.
    const bool own_file = design
                          && (Core::FileUtils::isSameFile(current, target)
                              || (!QFileInfo(current).isFile()
                                  && Core::FileUtils::isSameFile(
                                      design->workingFolderPath() + QLatin1Char('/') + design->designName()
                                          + QLatin1Char('.') + QLatin1String(Constants::DESIGN_FILE_SUFFIX),
                                      target)));
    // Tested before the locks, because another open design's file is refused even if it carries no
    // lock.
    const Interfaces::IDesign* other = openDesignWithFile(target);
    if (other && other != design) {
        if (reason)
            *reason = QStringLiteral("%1 is the design file of the open design \"%2\"; a design is never "
                                     "written over another design's file.")
                          .arg(target, designIdOf(other));
        return false;
    }
    // The design's own file may carry its own lock; any other lock is another
    // design's or program's.
    const bool locked_here = locker.isLockedByThisProcess(target);
    // Both parts are needed: a lock of this process on a foreign file belongs to another design
    // here, and the design's own file may be locked by another program.
    if (own_file && locked_here)
        return true;
    // A lock held by this process is described from its last lock; otherwise the holder is looked
    // up outside this process. An empty text means that nobody was found and the write may go
    // ahead.
    const QString holder
        = locked_here ? locker.lastLockSummary(target, QStringLiteral(", ")) : locker.otherHolder(target);
    if (holder.isEmpty())
        return true;
    if (reason)
        *reason = QStringLiteral("%1 is locked by another design or program (%2); it was not overwritten.")
                      .arg(target, holder);
    return false;
}

// Gives an empty list while there is no observer, which lets the lookups built on it simply find
// nothing. The list is a fresh copy, so designs can be closed while a caller walks it.
QList<Interfaces::IDesign*> DesignManager::openDesigns() const
{
    return m_openDesigns ? designsOf(m_openDesigns->subjectReferences()) : QList<Interfaces::IDesign*>();
}

QStringList DesignManager::openDesignIds() const
{
    QStringList ids;
    for (const Interfaces::IDesign* design : openDesigns())
        ids.append(designIdOf(design));
    return ids;
}

// Names may repeat here, since addDesign refuses duplicate ids only. Use the ids to tell designs
// apart.
QStringList DesignManager::openDesignNames() const
{
    QStringList names;
    for (const Interfaces::IDesign* design : openDesigns())
        names.append(design->designName());
    return names;
}

QList<Interfaces::IDesign*> DesignManager::activeDesigns() const
{
    // The list's selection in the workbench; the observer's activity where
    // there is no list (the Tcl shell, scripts, tests).
    if (!commandLineExecutionActive() && m_designListWidget) {
        // A list widget of another type has no selection to read, so the method then falls through
        // to the activity filter.
        if (auto* list = qobject_cast<CoreGui::ObserverWidget*>(m_designListWidget.data()))
            return designsOf(list->selectedObjects());
    }
    return m_activityFilter ? designsOf(m_activityFilter->activeSubjects()) : QList<Interfaces::IDesign*>();
}

QStringList DesignManager::activeDesignIds() const
{
    QStringList ids;
    for (const Interfaces::IDesign* design : activeDesigns())
        ids.append(designIdOf(design));
    return ids;
}

QStringList DesignManager::activeDesignNames() const
{
    QStringList names;
    for (const Interfaces::IDesign* design : activeDesigns())
        names.append(design->designName());
    return names;
}

// Finds an open design by its dotted id, ignoring case, so "ACME.lib.top" finds "acme.lib.top".
// Null if none matches; addDesign relies on this same lookup to detect conflicts.
Interfaces::IDesign* DesignManager::design(const QString& design_id) const
{
    for (Interfaces::IDesign* design : openDesigns()) {
        if (designIdOf(design).compare(design_id, Qt::CaseInsensitive) == 0)
            return design;
    }
    return nullptr;
}

Core::Observer* DesignManager::openDesignsObserver() const
{
    return m_openDesigns;
}

// Makes one design active in both places that activeDesigns reads, the activity filter and the
// list's selection. An empty or unknown id clears both, and the result is true in that case too.
bool DesignManager::setActiveDesign(const QString& design_id)
{
    Interfaces::IDesign* found = design_id.isEmpty() ? nullptr : design(design_id);
    if (found)
        m_activityFilter->setActiveSubject(found->objectBase());
    else
        m_activityFilter->setNoneActive();
    if (!commandLineExecutionActive() && m_designListWidget) {
        // The list's selection is what the workbench calls active, so no
        // design is active until the list's selection is cleared as well.
        const QList<QObject*> selection = found ? QList<QObject*>{found->objectBase()} : QList<QObject*>();
        // Without a list that can select, the selection handler is called directly. It emits
        // activeDesignChanged itself, so listeners can then hear of the same design twice.
        if (auto* list = qobject_cast<CoreGui::ObserverWidget*>(m_designListWidget.data()))
            list->selectObjects(selection);
        else if (found)
            handleSelectedDesignChanged(selection);
    }
    emit activeDesignChanged(found);
    return true;
}

// Brings the workbench in line with the list's selection: the followed task, the design widget,
// the working folder pane and the activity filter. Only a selection of exactly one design counts;
// none, several, or a change in the middle of a processing cycle clears the followed design and
// announces null.
void DesignManager::handleSelectedDesignChanged(QList<QObject*> selection)
{
    if (commandLineExecutionActive())
        return;
    Interfaces::IWorkbench* workbench = Interfaces::IWorkbench::instance();
    if (selection.size() != 1 || m_openDesigns->isProcessingCycleActive()) {
        if (m_workingFolderSideWidget)
            m_workingFolderSideWidget->setEnabled(false);
        followWorkingFolderDesign(nullptr);
        updateWorkingFolderSideWidget();
        workbench->followTask(nullptr);
        emit activeDesignChanged(nullptr);
        return;
    }
    auto* design = qobject_cast<Interfaces::IDesign*>(selection.first());
    if (!design) {
        emit activeDesignChanged(nullptr);
        return;
    }
    // Keeps the filter equal to the list's selection, so activeDesigns gives the same design from
    // either source.
    m_activityFilter->setActiveSubject(selection.first());
    // The list stays still while the design's widget is built.
    if (m_designListWidget)
        m_designListWidget->setEnabled(false);
    workbench->followTask(design->activeTask());
    showDesignWidget(design);
    auto* real_design = qobject_cast<Design*>(selection.first());
    // Selecting the design that is already followed leaves the working folder pane as it is.
    if (real_design && real_design != m_workingFolderDesign) {
        followWorkingFolderDesign(real_design);
        updateWorkingFolderSideWidget();
    }
    if (m_designListWidget)
        m_designListWidget->setEnabled(true);
    emit activeDesignChanged(design);
}

// Moves the connections from the previous design to the new one; null just stops following.
// Calling it again with the same design changes nothing.
void DesignManager::followWorkingFolderDesign(Design* design)
{
    if (design == m_workingFolderDesign)
        return;
    // This cuts every connection from the old design to this manager, not only the three made
    // below. A connection that should outlive a change of selection must not be made directly
    // between the two.
    if (m_workingFolderDesign)
        disconnect(m_workingFolderDesign, nullptr, this, nullptr);
    m_workingFolderDesign = design;
    if (design) {
        connect(design, &Design::activeTaskChanged, this, &DesignManager::handleActiveDesignActiveTaskChanged,
                Qt::UniqueConnection);
        connect(design, &Design::workingFolderPathChanged, this, &DesignManager::updateWorkingFolderSideWidget,
                Qt::UniqueConnection);
        // A closed design's folder is not left on show.
        connect(design, &QObject::destroyed, this, &DesignManager::updateWorkingFolderSideWidget,
                Qt::UniqueConnection);
    }
}

void DesignManager::handleActiveDesignActiveTaskChanged(Core::Interfaces::ITask* task)
{
    Interfaces::IWorkbench::instance()->followTask(task);
}

// Carries a rename through the places that know a design by its id: the widget map, the workbench
// and the recent designs. The design must already answer to the new id when this is called,
// because the last step finds it by that id.
void DesignManager::notifyDesignIdChange(const QString& new_design_id, const QString& old_design_id)
{
    // A renamed design keeps its widget.
    const QPointer<DesignWidget> widget = m_designWidgets.value(old_design_id);
    if (widget) {
        // Removing before inserting keeps the entry even if both ids are equal; the other way
        // round it would be lost.
        m_designWidgets.remove(old_design_id);
        m_designWidgets.insert(new_design_id, widget);
    }
    // The extension panes name their widgets after the design's id.
    if (!commandLineExecutionActive())
        Interfaces::IWorkbench::instance()->handleDesignIdChange(new_design_id, old_design_id);
    for (Interfaces::IDesign* design : openDesigns()) {
        if (design->designId(QStringLiteral(".")) == new_design_id)
            updateRecentDesignId(design);
    }
}

void DesignManager::setDesignCategory(Interfaces::IDesign* design, const Core::CorvexaCategory& category)
{
    if (!design || !m_openDesigns)
        return;
    // Must be worked out before the property is written: afterwards the stored category would
    // equal the new one and no move would be noticed.
    const bool moves =
        m_openDesigns->contains(design->objectBase()) && designCategory(design) != category;
    Core::ObjectManager::setMultiContextPropertyValue(design->objectBase(), QLatin1String(kCategoryProperty),
                                                      QVariant::fromValue(category), m_openDesigns->observerID());
    // The open-designs views group by this category and hear of no property
    // change: an open design filed anew is shown in its new place at once.
    if (moves)
        m_openDesigns->refreshViewsLayout();
}

// Falls back to an empty category when the design was never filed or the stored value has another
// type, so callers get a usable object in each case.
Core::CorvexaCategory DesignManager::designCategory(Interfaces::IDesign* design) const
{
    if (!design || !m_openDesigns)
        return Core::CorvexaCategory();
    const QVariant value = Core::ObjectManager::getMultiContextPropertyValue(
        design->objectBase(), QLatin1String(kCategoryProperty), m_openDesigns->observerID());
    return value.canConvert<Core::CorvexaCategory>() ? value.value<Core::CorvexaCategory>() : Core::CorvexaCategory();
}

Interfaces::IDesign* DesignManager::currentVersionStepDesign() const
{
    return m_currentVersionStepDesign;
}

void DesignManager::setCurrentVersionStepDesign(Interfaces::IDesign* design)
{
    m_currentVersionStepDesign = design;
}

void DesignManager::makeCloneConfigurationAvailable(const DesignCloneConfiguration& configuration)
{
    m_cloneConfiguration = configuration;
}

DesignCloneConfiguration DesignManager::cloneConfiguration() const
{
    return m_cloneConfiguration;
}

// Starts from a default-constructed configuration so that no setting of the previous provider
// survives, then merges files, properties, folders and build configurations and replaces nothing.
void DesignManager::resetCloneConfguration()
{
    m_cloneConfiguration = DesignCloneConfiguration();
    m_cloneConfiguration.providerName = QStringLiteral("Default Merge Configuration");
    m_cloneConfiguration.mergeFlags = DesignItems(ItemFiles | ItemProperties | ItemFolders | ItemBuildConfigurations);
    m_cloneConfiguration.replaceFlags = DesignItems();
}

void DesignManager::toggleRespectProjectSaveSettings(bool enabled)
{
    // The signal goes out only on a real change, so a control that is connected both ways does not
    // loop.
    if (m_respectProjectSaveSettings == enabled)
        return;
    m_respectProjectSaveSettings = enabled;
    emit respectProjectSaveSettingsChanged(enabled);
}

void DesignManager::handleProjectLoadingStarted()
{
    // Only CheckModified is passed: outside command-line execution the user is asked about unsaved
    // changes rather than having them saved automatically.
    closeOpenDesigns(CheckModified);
}

// The application type is tested first, so the workbench is not touched in a console program or
// before an application object exists; both count as command-line execution.
bool DesignManager::commandLineExecutionActive() const
{
    // Without a graphical application there is no workbench to ask.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    return Interfaces::IWorkbench::instance()->commandLineExecutionActive();
}

} // namespace TervalonCore
