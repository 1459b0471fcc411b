// The editor manager's opening of files (in an editor or another program),
// its recent files and the actions behind the File commands.
#include "editormanager.h"
#include <interfaces/settingslocation.h>
#include "editormanager_p.h"

#include "editingmode.h"

#include <corelog.h>
#include <editors/editorhelpers.h>
#include <macros/macroexpander.h>
#include <builds/tervalonprocess.h>
#include <interfaces/idesignparser.h>
#include <interfaces/idocument.h>
#include <interfaces/ieditor.h>
#include <interfaces/idesignmanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/processtree.h>
#include <corvexacore/questions.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <corvexagui/modemanager.h>
#include <logging/logger.h>
#include <mimetypes/mimedatabase.h>
#include <projectmanagement/projectmanager.h>

#include <QAction>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace TervalonCore {

using Interfaces::IEditor;

namespace {

// Key below the editing settings group, shared by loadRecentFiles and writeRecentFileData.
// Changing it in one place only would lose the stored list at the next start.
const char RecentFilesKey[] = "RecentFiles/recent_files_stack";

QString settingsPath()
{
    return SettingsLocation::localSettingsPath();
}

// Builds its QSettings anew for each read, so this code keeps no copy of a value and a changed
// setting counts from the next file opened.
QVariant editingSetting(const QString& key, const QVariant& default_value)
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.beginGroup(editingSettingsGroup());
    return settings.value(key, default_value);
}

// True for regular files only: a directory or an empty path counts as missing, for opening as well
// as for the recent files.
bool fileExists(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Starts the desktop's opener on the file, as the user's: what it opens
// outlives this program and gets nothing of it but standard input, output
// and error. True once it has started.
bool startDesktopOpener(const QString& opener, const QString& file_path)
{
    auto* process = new QProcess;
    // The opener reads end of file at once instead of this program's standard input, while its
    // output goes to this program's own output channels.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Once started, the process object has no other owner: it deletes itself when the opener ends.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    Core::ProcessTree::release(process);
    // The absolute path makes the argument independent of the working directory, and on Unix it
    // begins with a slash, so a file named like an option is not read as one.
    Core::ProcessTree::start(process, opener, {QFileInfo(file_path).absoluteFilePath()});
    // Waits, blocking the caller, until the opener runs or fails to start. A process that never
    // started emits no finished signal, which is why the failure path deletes it by hand.
    if (process->waitForStarted())
        return true;
    delete process;
    return false;
}

QString displayNameOf(IEditor* editor)
{
    return editor ? editor->displayName() : QString();
}

// Passes a null editor on as a null document, so the save and revert methods need one check: a
// document that is not null implies an editor that is not null.
Interfaces::IDocument* documentOf(IEditor* editor)
{
    return editor ? editor->document() : nullptr;
}

// The file actions, in the order of the File menu's commands.
struct FileActionSpec
{
    // The command id, which is both the name given to the action manager and the key in
    // fileActions that refreshActions and fileAction look up.
    const char* id;
    // Takes no argument, so the checked flag of QAction::triggered is dropped on connection.
    void (EditorManager::*slot)();
};

} // namespace

// The setting open_internally, true when absent, decides between an editor of the workbench and
// another program. The external way is asked to honour the user's custom commands.
bool EditorManager::openPath(const QString& file_path, QString* error_msg)
{
    if (editingSetting(QStringLiteral("open_internally"), true).toBool())
        return createEditorForPath(file_path, error_msg, QString(), true, true) != nullptr;
    return openPathExternally(file_path, error_msg, true);
}

// Tries the user's custom command first, if use_custom allows it, and else hands the file to the
// desktop. A custom command that is chosen but fails is final: its error is returned and the
// desktop is not tried.
bool EditorManager::openPathExternally(const QString& file_path, QString* error_msg, bool use_custom)
{
    if (!fileExists(file_path)) {
        reportEditorFailure(
            error_msg, QStringLiteral("Cannot create editor for non-existing path: ") + file_path);
        return false;
    }
    if (use_custom) {
        const MimeTypes::MimeType type = DesignStructureManager::instance()->mimeDatabase()->mimeTypeForFile(file_path);
        // A type the database cannot name counts as binary. Types derived from text/plain, such as
        // source files, use the text settings.
        const bool text = type.isValid() && type.inherits(QStringLiteral("text/plain"));
        const QString flagKey = text ? QStringLiteral("use_custom_text_editor") : QStringLiteral("use_custom_binary_editor");
        const QString commandKey =
            text ? QStringLiteral("custom_text_editor_command") : QStringLiteral("custom_binary_editor_command");
        const QString command = editingSetting(commandKey, QString()).toString();
        // Both the flag and a command that is not blank are needed. With the flag on and an empty
        // command the file still opens through the desktop.
        if (editingSetting(flagKey, false).toBool() && !command.trimmed().isEmpty())
            return runCustomCommand(command, file_path, error_msg);
    }
    // The desktop's opener gets the path as its one argument.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // Without xdg-open on the search path Qt picks the desktop's handler. With it, success means
    // only that the opener started, not that a program showed the file.
    const bool opened = opener.isEmpty() ? QDesktopServices::openUrl(QUrl::fromLocalFile(file_path))
                                         : startDesktopOpener(opener, file_path);
    if (!opened) {
        reportEditorFailure(
            error_msg, QStringLiteral("Failed to open file: %1").arg(file_path), false);
        return false;
    }
    return true;
}

// Returns false, with an empty program and no arguments, when the line names no program. Either
// output pointer may be null. For the line "kate -n" the first blank is at 4, so the program is
// "kate" and the one argument is "-n".
bool EditorManager::customCommandForFile(const QString& command_line, const QString& file_path, QString* program,
                                         QStringList* arguments)
{
    // The path is known to the expander as FILE_PATH and is put in word by word, after splitting.
    // Expanding the whole line first would cut a path such as "/tmp/my file.txt" into two
    // arguments.
    MacroExpander expander;
    expander.addMacro(QStringLiteral("FILE_PATH"), file_path);
    const auto expand = [&expander](const QString& word) {
        return QDir::toNativeSeparators(expander.expandMacrosInExpression(word));
    };
    QString programText;
    QString rest;
    const QString line = command_line.trimmed();
    if (line.startsWith(QLatin1Char('{'))) {
        // A program path with blanks stands in braces; the arguments follow
        // the closing brace.
        const int close = line.indexOf(QLatin1Char('}'));
        // With "{/opt/My Editor/ed} -n" the closing brace is at 18, so the 17 characters from 1 on
        // are the program and " -n" is the rest. Without a closing brace the program stays empty
        // and the line is refused.
        if (close > 0) {
            programText = line.mid(1, close - 1);
            rest = line.mid(close + 1);
        }
        // The braced form counts as naming a program only if something follows the brace; a bare
        // word is accepted without arguments.
        if (rest.trimmed().isEmpty())
            programText.clear();
    } else {
        const int blank = line.indexOf(QRegularExpression(QStringLiteral("\\s")));
        programText = blank < 0 ? line : line.left(blank);
        rest = blank < 0 ? QString() : line.mid(blank);
    }
    QStringList words;
    // Runs of blanks separate arguments and quotes have no special meaning here, so a fixed
    // argument cannot contain a blank; only an expanded macro can bring one in.
    for (const QString& word : rest.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        words.append(expand(word));
    if (program)
        *program = programText.isEmpty() ? QString() : expand(programText);
    if (arguments)
        *arguments = programText.isEmpty() ? QStringList() : words;
    return !programText.isEmpty();
}

// Splits the line, starts the program from its own folder and reports a failure through error_msg.
// The result of customCommandForFile need not be read, since an empty program says the same.
bool EditorManager::runCustomCommand(const QString& command_line, const QString& file_path, QString* error_msg)
{
    QString program;
    QStringList arguments;
    customCommandForFile(command_line, file_path, &program, &arguments);
    auto process = new TervalonProcess(tr("Opening External Editor"));
    // The user's editor outlives the workbench.
    process->setEndsWithThisProgram(false);
    Core::CorvexaCoreApplication::objectManager()->registerObject(process, Core::CorvexaCategory(QString()));
    const QFileInfo programInfo(program);
    // Must come before the start to take effect. "/opt/ed/bin/ed" runs in "/opt/ed/bin"; a bare
    // name such as "kate" has the path ".", which keeps the current directory.
    if (!program.isEmpty() && QDir(programInfo.path()).exists())
        process->process()->setWorkingDirectory(QDir(programInfo.path()).absolutePath());
    // The test for an empty program comes first, so nothing is started for a line without one. In
    // that case the process has no useful error text, and a message quoting the command line
    // replaces it.
    if (program.isEmpty() || !process->startProcess(program, arguments, QIODevice::ReadWrite, 30000)) {
        QString reason = process->process()->errorString();
        if (program.isEmpty())
            reason = tr("The custom editor command \"%1\" names no program.").arg(command_line);
        reportEditorFailure(error_msg, reason);
        return false;
    }
    return true;
}

// Builds the dialog's filters from the registered design parsers, then sends the chosen file one
// of three ways by its suffix: project, design or plain editor.
void EditorManager::openExternalFile()
{
    QStringList filters{QStringLiteral("%1 Project (*.%2)").arg(QCoreApplication::applicationName(), QStringLiteral("tvp")),
                        QStringLiteral("All Files (*)")};
    QStringList designSuffixes;
    const QList<QObject*> parsers = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
        QStringLiteral("com.Core.Interfaces.IDesignParser/1.0"));
    for (QObject* object : parsers) {
        auto parser = qobject_cast<Interfaces::IDesignParser*>(object);
        if (!parser)
            continue;
        filters.append(parser->supportedInputFormatsDialogFilter(QString()));
        const QMap<QString, QString> formats =
            parser->supportedFormats(Core::CorvexaCategory(QStringLiteral("Input Parsers")), DesignIdParameters());
        // Each value of the map is a comma-separated list of suffixes. They are gathered here
        // because the choice after the dialog needs them singly, not as filter text.
        for (const QString& suffixes : formats)
            designSuffixes += suffixes.split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    QStringList entries;
    // A parser may return several filters joined by ";;". They are taken apart so that the same
    // filter offered by two parsers appears once.
    for (const QString& filter : filters)
        entries += filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    // Sorting mixes the project and all-files filters in with those of the parsers, so the order
    // in which they were added does not reach the dialog.
    entries.sort();
    entries.removeDuplicates();
    entries.removeAll(QString());
    const QString root = editingMode() ? editingMode()->rootPath() : QString();
    const QString path = Core::Questions::getOpenFileName(nullptr, tr("Open File..."), root,
                                                          entries.join(QStringLiteral(";;")));
    if (path.isEmpty())
        return;
    // Takes everything after the first dot of the file name: "top.v.bak" gives "v.bak", which
    // matches no parser that lists only "v", so the file goes to an editor. The comparisons below
    // respect case.
    const QString suffix = QFileInfo(path).completeSuffix();
    if (suffix == QLatin1String("tvp")) {
        ProjectManagement::ProjectManager::instance()->openProject(path);
    } else if (designSuffixes.contains(suffix)) {
        Interfaces::IDesignManager::instance()->addDesignFromFile(path, QString(), DesignItems(255),
                                                     Interfaces::IDesignParser::DesignParserOption(4994), nullptr, true);
    } else {
        createEditorForPath(path, nullptr, QString(), true, true);
    }
}

// Starts the dialog at the given path, or at the Editing mode's root if none is given. An existing
// file is replaced by its folder; a path that does not exist is passed on unchanged. Callers take
// an empty result as no choice made.
QString EditorManager::getFilePathFromUser(QString start_path) const
{
    if (start_path.isEmpty() && d->editingMode)
        start_path = d->editingMode->rootPath();
    const QFileInfo info(start_path);
    if (!start_path.isEmpty() && info.isFile() && QDir(info.path()).exists())
        start_path = info.path();
    return Core::Questions::getSaveFileName(nullptr, tr("Save As..."), start_path, QStringLiteral("All Files (*)"));
}

// Recent files

void EditorManager::loadRecentFiles()
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.beginGroup(editingSettingsGroup());
    d->recentFiles = settings.value(QString::fromLatin1(RecentFilesKey), QStringList()).toStringList();
    // Connected before the signal below, so that this first emission already fills the menus. The
    // unique connection keeps a second load from rebuilding them twice per change.
    connect(this, &EditorManager::recentFilesChanged, this, &EditorManager::refreshRecentFiles, Qt::UniqueConnection);
    emit recentFilesChanged(d->recentFiles);
}

void EditorManager::writeRecentFileData()
{
    // A manager set up without recent files holds no loaded list; writing it would replace the
    // stored one.
    if (!(d->initFlags & InitRecentFiles))
        return;
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.beginGroup(editingSettingsGroup());
    settings.setValue(QString::fromLatin1(RecentFilesKey), d->recentFiles);
}

QStringList EditorManager::recentFilePaths() const
{
    return d->recentFiles;
}

// Moves or inserts the file at the front. With a maximum of 3 and the list A, B, C, adding D drops
// C and gives D, A, B; adding B instead gives B, A, C and drops nothing. A path that is no longer
// a file is taken off the list instead.
void EditorManager::addRecentFile(const QString& file_path)
{
    if (file_path.isEmpty())
        return;
    if (!fileExists(file_path)) {
        removeRecentFile(file_path);
        return;
    }
    // An entry already present is taken out before it is put in front, so it stays unique, and the
    // last entry is sacrificed only for a path that is new.
    if (d->recentFiles.contains(file_path))
        d->recentFiles.removeAll(file_path);
    else if (d->recentFiles.size() == d->recentFilesMaximum)
        d->recentFiles.removeLast();
    d->recentFiles.prepend(file_path);
    writeRecentFileData();
    emit recentFilesChanged(d->recentFiles);
}

// A file renamed or moved through the program stays in the recent files,
// at its place in the list, under its new path.
void EditorManager::renameRecentFile(const QString& old_path, const QString& new_path)
{
    bool renamed = false;
    for (QString& path : d->recentFiles) {
        // Entries are changed in place through the reference, which keeps their position. The new
        // path is stored cleaned and with native separators, the form removeRecentFile searches
        // for.
        if (Core::FileUtils::comparePaths(path, old_path, Qt::CaseSensitive)) {
            path = QDir::toNativeSeparators(QDir::cleanPath(new_path));
            renamed = true;
        }
    }
    if (!renamed)
        return;
    // The new path may already have been listed: X, old, new becomes X, new, new and then X, new,
    // the earlier place winning.
    d->recentFiles.removeDuplicates();
    writeRecentFileData();
    emit recentFilesChanged(d->recentFiles);
}

// Changes the list in memory and signals it, even if nothing matched; writeRecentFileData must
// follow for the settings to change. The path is cleaned first, so "/a/b/../c.txt" removes the
// entry "/a/c.txt".
void EditorManager::removeRecentFile(const QString& file_path)
{
    const QString clean = QDir::toNativeSeparators(QDir::cleanPath(file_path));
    d->recentFiles.removeAll(clean);
    emit recentFilesChanged(d->recentFiles);
}

CoreGui::ActionContainer* EditorManager::recentFilesMenuContainer()
{
    CoreGui::ActionContainer* container =
        CoreGui::CorvexaApplication::actionManager()->createMenu(QStringLiteral("File.RecentFiles"));
    container->menu()->setTitle(tr("Recent Files"));
    container->menu()->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/edit_copy_16x16.png")));
    // A menu listed twice would get each recent file twice at every refresh.
    if (!d->recentFilesMenus.contains(container->menu()))
        d->recentFilesMenus.append(container->menu());
    refreshRecentFiles();
    return container;
}

// Rebuilds all known recent-files menus from the list. It also runs as the slot of
// recentFilesChanged, so it must not emit that signal itself.
void EditorManager::refreshRecentFiles()
{
    // Drops menus that have become null, since the loops below use each one without a check.
    d->recentFilesMenus.removeAll(nullptr);
    if (d->recentFilesMenus.isEmpty())
        return;
    for (QMenu* menu : std::as_const(d->recentFilesMenus)) {
        // The menu deletes what it owns (the separator); our entries go here.
        QList<QAction*> ours;
        for (QAction* action : menu->actions()) {
            // The path entries have this object as parent and the two commands at the end have
            // none, so QMenu::clear would delete neither. They are collected before clearing,
            // while the menu can still list them.
            if (action->parent() == this || !action->parent())
                ours.append(action);
        }
        menu->clear();
        // Deferred because the refresh can run inside the triggered signal of one of these very
        // actions, for instance when a missing file is chosen. Deleting at once would destroy the
        // sender during its own signal.
        for (QAction* action : ours)
            action->deleteLater();
    }
    int added = 0;
    for (const QString& path : std::as_const(d->recentFiles)) {
        // A file that is already open is left out of the menu but stays in the list, so a refresh
        // after its editor has gone shows it again.
        if (menuContextEditorForPath(path))
            continue;
        for (QMenu* menu : std::as_const(d->recentFilesMenus)) {
            auto action = new QAction(path, this);
            action->setToolTip(path);
            // handleRecentFileActionTriggered reads the path back from the object name, so the
            // name must hold the full path.
            action->setObjectName(path);
            connect(action, &QAction::triggered, this, &EditorManager::handleRecentFileActionTriggered);
            menu->addAction(action);
        }
        ++added;
    }
    for (QMenu* menu : std::as_const(d->recentFilesMenus)) {
        // If the list is empty or all its files are open, the menu stays empty and is disabled,
        // commands included.
        if (added > 0) {
            menu->addSeparator();
            auto clear = new QAction(tr("Clear List"));
            connect(clear, &QAction::triggered, this, &EditorManager::clearRecentFiles);
            menu->addAction(clear);
            auto removeMissing = new QAction(tr("Remove Non-Existing"));
            connect(removeMissing, &QAction::triggered, this, &EditorManager::removeNonExistingRecentFiles);
            menu->addAction(removeMissing);
        }
        menu->setEnabled(added > 0);
    }
}

// Works only as a slot of a menu entry, since the path comes from the sender; called directly it
// does nothing. The file is checked again here because it may have gone since the menu was built.
void EditorManager::handleRecentFileActionTriggered()
{
    auto action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    const QString path = action->objectName();
    if (fileExists(path)) {
        createEditorForPath(path, nullptr, QString(), true, true);
        return;
    }
    const QString shown = path.isEmpty() ? tr("Empty Location") : path;
    Logging::Logger::instance()->logMessage(
        QString(), Logging::Logger::Error,
        tr("Previous file does not exist anymore. Will not attempt to open it at: ") + shown);
    Core::Questions::warning(nullptr, tr("Cannot Find Previous File"),
                             tr("The recent file you are trying to open does not exist anymore at path:<br><br>")
                                 + shown + tr("<br><br>This file will be removed from your list of previous designs."));
    removeRecentFile(path);
    // The removal above changes memory only. The refresh is called directly as well, so the menus
    // are right even if loadRecentFiles never connected the signal.
    writeRecentFileData();
    refreshRecentFiles();
}

void EditorManager::clearRecentFiles()
{
    d->recentFiles.clear();
    emit recentFilesChanged(d->recentFiles);
    writeRecentFileData();
    logInfo(tr("Successfully cleared recent files list."));
}

QStringList EditorManager::removeNonExistingRecentFiles()
{
    QStringList removed;
    // Walks a copy, because removeRecentFile changes the member list during the loop. Each removal
    // signals on its own, while the settings are written once after the loop.
    const QStringList current = d->recentFiles;
    for (const QString& path : current) {
        if (fileExists(path))
            continue;
        removeRecentFile(path);
        removed.append(path);
        logInfo(tr("Removed non-existing recent file: ") + path);
    }
    logPriority(
        Logging::Logger::Info, tr("Removed %1 non-existing recent file(s).").arg(removed.size()));
    writeRecentFileData();
    emit recentFilesChanged(d->recentFiles);
    return removed;
}

// File actions

void EditorManager::registerActions()
{
    if (d->initialized)
        return;
    // One row for each File command. A new row is connected and registered by the loop below, but
    // its text and enabling follow the active editor only if refreshActions handles its id too.
    static const FileActionSpec specs[] = {
        {"File.New.File", &EditorManager::editingModeCreateEmptyEditor},
        {"File.Open", &EditorManager::openExternalFile},
        {"File.Save", &EditorManager::activeEditorSave},
        {"File.SaveAs", &EditorManager::activeEditorSaveAs},
        {"File.SaveAll", &EditorManager::editingModeSaveAllEditors},
        {"File.Revert", &EditorManager::activeEditorRevert},
        {"File.Print", &EditorManager::activeEditorPrint},
        {"File.Close", &EditorManager::activeEditorClose},
        {"File.CloseAll", &EditorManager::editingModeCloseAllEditors},
        {"File.CloseAllExceptCurrent", &EditorManager::editingModeCloseAllExceptActiveEditor},
    };
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    const QList<int> standard = {
        Core::CorvexaCoreApplication::contextManager()->contextID(QString::fromLatin1(Core::Constants::CONTEXT_STANDARD))};
    for (const FileActionSpec& spec : specs) {
        auto action = new QAction(this);
        connect(action, &QAction::triggered, this, spec.slot);
        d->fileActions.insert(QString::fromLatin1(spec.id), action);
        actions->registerAction(QString::fromLatin1(spec.id), action, standard);
    }
    // The active editor's action context follows the focus: the texts and
    // enabling follow the context manager.
    connect(Core::CorvexaCoreApplication::contextManager(), &Core::ContextManager::activeContextsChanged, this,
            &EditorManager::refreshActions);
    auto window = qobject_cast<CoreGui::CorvexaMainWindow*>(CoreGui::CorvexaApplication::mainWindow());
    // Without a main window of this type or without a mode manager the actions follow context
    // changes only.
    if (window && window->modeManager())
        connect(window->modeManager(), &CoreGui::ModeManager::activeModeChanged, this, &EditorManager::refreshActions);
    // The actions are created without text, so this first call sets the state of those that depend
    // on the active editor.
    refreshActions();
}

// Null for an id that registerActions did not register.
QAction* EditorManager::fileAction(const QString& command_id) const
{
    return d->fileActions.value(command_id);
}

void EditorManager::refreshActions()
{
    // The five lookups below are used without null checks. This relies on registerActions having
    // filled the map with all its rows before a refresh gets past this point.
    if (!(d->initFlags & InitActions) || d->fileActions.isEmpty() || d->registering)
        return;
    IEditor* editor = activeEditor();
    QAction* save = d->fileActions.value(QStringLiteral("File.Save"));
    QAction* saveAs = d->fileActions.value(QStringLiteral("File.SaveAs"));
    QAction* revert = d->fileActions.value(QStringLiteral("File.Revert"));
    QAction* print = d->fileActions.value(QStringLiteral("File.Print"));
    QAction* close = d->fileActions.value(QStringLiteral("File.Close"));
    if (!editor) {
        for (QAction* action : {save, saveAs, revert, print, close}) {
            action->setText(QString());
            action->setEnabled(false);
        }
        return;
    }
    const QString name = editor->displayName();
    // A modified file with a name can be saved and reverted. An unmodified one allows neither. A
    // new file can be saved, modified or not, but never reverted, having no stored state to return
    // to.
    const bool savable = editor->isModified() && !editor->isTemporary();
    save->setText(tr("Save \"%1\"").arg(name));
    // A new file has no name yet: saving it asks for one.
    save->setEnabled(savable || editor->isTemporary());
    saveAs->setText(tr("Save \"%1\" As").arg(name));
    saveAs->setEnabled(true);
    revert->setText(tr("Revert \"%1\"").arg(name));
    revert->setEnabled(savable);
    print->setText(tr("Print \"%1\"").arg(name));
    print->setEnabled(editor->supportsPrinting());
    close->setText(tr("Close \"%1\"").arg(name));
    close->setEnabled(true);
}

void EditorManager::handleMenuContextDesignModified()
{
    refreshActions();
}

void EditorManager::activeEditorSave()
{
    IEditor* editor = activeEditor();
    Interfaces::IDocument* document = documentOf(editor);
    // Comes before the test for changes, so that a new file reaches Save As even when it is
    // unmodified.
    if (document && editor->isTemporary()) {
        activeEditorSaveAs();
        return;
    }
    if (!document || !editor->isModified())
        return;
    QString error;
    if (!document->save(&error, QString(), false))
        Core::Questions::critical(nullptr, tr("Save Operation Failed"),
                                  tr("Failed to save changes to file \"%1\"").arg(displayNameOf(editor)), error);
    refreshActions();
}

// Writes the document to a chosen path, then closes the old editor and opens a fresh one on that
// path. Cancelling, a refused path or a failed save leaves the old editor as it was.
void EditorManager::activeEditorSaveAs()
{
    IEditor* editor = activeEditor();
    Interfaces::IDocument* document = documentOf(editor);
    if (!document)
        return;
    const QString path = getFilePathFromUser(document->fileName());
    if (path.isEmpty())
        return;
    // The design file of an open design, or one another design or program
    // holds, is not overwritten by a file saved under its name.
    QString error;
    // Saving onto the document's own file skips the question to the design manager, which is meant
    // for a different target.
    if (!Core::FileUtils::isSameFile(path, document->fileName())
        && !Interfaces::IDesignManager::instance()->mayWriteDesignFile(nullptr, path, &error)) {
        Core::Questions::critical(nullptr, tr("Save Operation Failed"),
                                  tr("Failed to save changes to file \"%1\"").arg(displayNameOf(editor)), error);
        return;
    }
    // A new file's editor gives way to the one on the file it became.
    IEditor* open = editor->isTemporary() ? editor : editingModeEditorForPath(document->fileName());
    if (!document->save(&error, path, false)) {
        Core::Questions::critical(nullptr, tr("Save Operation Failed"),
                                  tr("Failed to save changes to file \"%1\"").arg(displayNameOf(editor)), error);
        return;
    }
    // Only after a successful save. From here on editor and document may be gone, so what follows
    // uses the path alone.
    if (open)
        editingModeDeleteEditor(open, false);
    createEditorForPath(path, nullptr, QString(), true, false);
}

// Goes on after a failure and names all editors that failed in one message at the end, so one file
// that cannot be written does not keep the others from being saved.
void EditorManager::editingModeSaveAllEditors()
{
    QStringList failed;
    for (IEditor* editor : editingModeAllEditors()) {
        Interfaces::IDocument* document = documentOf(editor);
        if (!document || !editor->isModified())
            continue;
        if (!document->save(nullptr, QString(), false))
            failed.append(editor->displayName());
    }
    if (!failed.isEmpty())
        Core::Questions::critical(nullptr, tr("Save Operation Failed"), tr("Failed to save changes to all open files"),
                                  tr("The following editors could not be saved:\n%1").arg(failed.join(QLatin1Char('\n'))));
    refreshActions();
}

// Has the editor open its own file again, which gives up the unsaved changes; this method asks no
// confirmation.
void EditorManager::activeEditorRevert()
{
    IEditor* editor = activeEditor();
    Interfaces::IDocument* document = documentOf(editor);
    if (!document || editor->isTemporary() || !editor->isModified())
        return;
    editor->open(document->fileName(), nullptr);
    refreshActions();
}

void EditorManager::activeEditorPrint()
{
    if (IEditor* editor = activeEditor())
        editor->print();
}

void EditorManager::activeEditorClose()
{
    IEditor* editor = activeEditor();
    // The unregistering is not forced and can be refused, in which case the editor stays fully in
    // place. Only after consent does it leave the menu-context editors too, and its deletion waits
    // for the event loop so that code still running in it can finish.
    if (editor && d->editingMode && d->editingMode->unregisterEditor(editor, false)) {
        unregisterMenuContextEditor(editor);
        editor->objectBase()->deleteLater();
    }
}

void EditorManager::closeEditors(bool keep_active)
{
    if (!d->editingMode)
        return;
    // Read before the loop, because closing editors can change which one is active.
    IEditor* active = d->editingMode->activeEditor();
    // The list is returned by value, so unregistering inside the loop does not disturb the walk.
    // An editor that refuses to close is passed over and the rest are still closed.
    for (IEditor* editor : editingModeAllEditors()) {
        if (keep_active && editor == active)
            continue;
        if (d->editingMode->unregisterEditor(editor, false)) {
            unregisterMenuContextEditor(editor);
            editor->objectBase()->deleteLater();
        }
    }
    if (keep_active && active && editingModeContainsEditor(active)) {
        // Closing the others can move the action context away from the editor that was kept; this
        // gives it back before the File actions are updated.
        activateEditorContext(active);
        refreshActions();
    }
}

void EditorManager::editingModeCloseAllEditors()
{
    closeEditors(false);
}

void EditorManager::editingModeCloseAllExceptActiveEditor()
{
    closeEditors(true);
}

bool EditorManager::addEditorFromArguments(const QString& arguments)
{
    const QStringList list = arguments.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (list.isEmpty() || !fileExists(list.first()))
        return false;
    QString editorName;
    int line = 0;
    int column = 0;
    // The bound leaves room for a value after each flag, so a flag at the very end is ignored. The
    // step is one part, not two, so unknown parts are simply skipped. Text that is no number
    // becomes 0.
    for (int i = 1; i + 1 < list.size(); ++i) {
        if (list.at(i) == QLatin1String("-e"))
            editorName = list.at(i + 1);
        else if (list.at(i) == QLatin1String("-l"))
            line = list.at(i + 1).toInt();
        else if (list.at(i) == QLatin1String("-c"))
            column = list.at(i + 1).toInt();
    }
    QString error;
    IEditor* editor = createEditorForPath(list.first(), &error, editorName, true, true);
    if (!editor) {
        if (!error.isEmpty())
            Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, error);
        return false;
    }
    // Zero for both means that no position was asked for. The jump goes to the Editing mode's
    // active editor, which the creation above was told to register and switch to.
    if ((line != 0 || column != 0) && editingModeActiveEditor())
        editingModeActiveEditor()->gotoLine(line, column);
    editingModeSetFileSystemSideWidgetPath(QFileInfo(list.first()).path());
    return true;
}

} // namespace TervalonCore
