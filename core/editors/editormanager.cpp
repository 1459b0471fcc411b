// The editor manager's choice and creation of editors and its registries of
// open editors.
#include "editormanager.h"
#include "editormanager_p.h"

#include "editingmode.h"
#include "editorview.h"
#include <editors/editorhelpers.h>
#include <editors/openitemspopupdialog.h>

#include <interfaces/idocument.h>
#include <interfaces/ieditor.h>
#include <interfaces/ieditorprovider.h>
#include <structures/designstructuremanager.h>
#include <structures/structuremimedatabase.h>
#include <widgets/mimetypeviewer.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observerhints.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <corvexagui/modemanager.h>
#include <corvexagui/namingpolicyfilter.h>
#include <mimetypes/mimedatabase.h>
#include <projectmanagement/observerprojectitemwrapper.h>
#include <projectmanagement/projectmanager.h>

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMutex>
#include <QWidget>

namespace TervalonCore {

using Interfaces::IEditor;
using Interfaces::IEditorProvider;

namespace {

const char ExternalEditor[] = "External Editor";

IEditor* editorOf(QObject* object)
{
    return object ? qobject_cast<IEditor*>(object) : nullptr;
}

CoreGui::CorvexaMainWindow* mainWindow()
{
    return qobject_cast<CoreGui::CorvexaMainWindow*>(CoreGui::CorvexaApplication::mainWindow());
}

// The open editors as a project item. Closing the project closes the editors
// the way the user closes them: a modified one asks first, and one the user
// keeps stays open, so closing a project never drops unsaved changes.
class OpenEditorsProjectItem : public ProjectManagement::ObserverProjectItemWrapper
{
public:
    using ObserverProjectItemWrapper::ObserverProjectItemWrapper;

    bool closeProjectItem(Core::Interfaces::ITask* task = nullptr) override
    {
        Q_UNUSED(task)
        EditorManager* manager = EditorManager::instance();
        manager->editingModeCloseAllEditors();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool allClosed = manager->editingModeAllEditors().isEmpty();
        if (allClosed && observerContext())
            observerContext()->setModificationState(false, NotifyListeners | NotifySubjects);
        return allClosed;
    }
};

} // namespace

QString editingSettingsGroup()
{
    return QStringLiteral("Editing");
}

EditorManager* EditorManager::instance()
{
    static QMutex mutex;
    static EditorManager* manager = nullptr;
    if (!manager) {
        QMutexLocker locker(&mutex);
        if (!manager)
            manager = new EditorManager;
    }
    return manager;
}

QString EditorManager::externalEditorName()
{
    return QString::fromLatin1(ExternalEditor);
}

EditorManager::EditorManager(QObject* parent) : QObject(parent), d(new EditorManagerData)
{
    setObjectName(QStringLiteral("Editor Manager"));
    MimeTypeViewer::setDefaultEditorNameProvider(
        [this](const QString& mime_type_name) { return defaultEditorNameForMimeTypeName(mime_type_name); });
    // The default editor of the file's type, registered in the Editing mode
    // without switching to it; a file no provider can edit opens outside.
    MimeTypeViewer::setFileEditorOpener([this](const QString& path, QString* error_msg) {
        QString error;
        createEditorForPath(path, &error, QString(), true, false);
        if (error_msg)
            *error_msg = error;
        return error.isEmpty();
    });
    d->editors = new OpenEditorsObserver;
    // Editors are listed by name; two files of one name may be open.
    if (CoreGui::NamingPolicyFilter* naming = d->editors->enableNamingControl(0, 0))
        naming->setValidationChecks(CoreGui::NamingPolicyFilter::NoChecks);
    // One active editor at a time; a new editor becomes active when registered.
    d->activityFilter = d->editors->enableActivityControl(1, 1, Core::ActivityPolicyFilter::UniqueActivity);
    connect(d->activityFilter, &Core::ActivityPolicyFilter::activeSubjectsChanged, this,
            [this](const QList<QObject*>& active, const QList<QObject*>&) { handleActiveEditorChanged(active); });
    d->menuContextEditors = new Core::Observer(QStringLiteral("Context Menu Editors"), this);

    d->projectItem = new OpenEditorsProjectItem(d->editors);
    Core::CorvexaCoreApplication::objectManager()->registerObject(
        d->projectItem, Core::CorvexaCategory(QStringLiteral("Core::Project Items (IProjectItem)")));

    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    const QList<int> standard = {
        Core::CorvexaCoreApplication::contextManager()->contextID(QString::fromLatin1(Core::Constants::CONTEXT_STANDARD))};
    d->gotoNext = new QAction(tr("Goto Next Editor"), this);
    d->gotoNext->setShortcut(QKeySequence(QStringLiteral("Ctrl+Tab")));
    connect(d->gotoNext, &QAction::triggered, this, &EditorManager::showGoToNextEditor);
    d->gotoPrevious = new QAction(tr("Goto Previous Editor"), this);
    d->gotoPrevious->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Tab")));
    connect(d->gotoPrevious, &QAction::triggered, this, &EditorManager::showGoToPreviousEditor);
    if (actions) {
        actions->registerAction(QStringLiteral("Editing.GoToNextEditor"), d->gotoNext, standard)
            ->initializeKeySequence(QKeySequence(QStringLiteral("Ctrl+Tab")));
        actions->registerAction(QStringLiteral("Editing.GoToPreviousEditor"), d->gotoPrevious, standard)
            ->initializeKeySequence(QKeySequence(QStringLiteral("Ctrl+Shift+Tab")));
    }
    connect(ProjectManagement::ProjectManager::instance(), &ProjectManagement::ProjectManager::projectLoadingStarted,
            this, &EditorManager::handleProjectLoadingStarted);
}

EditorManager::~EditorManager()
{
    delete d;
}

void EditorManager::initialize(int init_flags)
{
    if (d->initialized)
        return;
    d->initFlags = init_flags;
    if (init_flags & InitEditingMode)
        Core::CorvexaCoreApplication::objectManager()->registerObject(editingMode(), Core::CorvexaCategory(QString()));
    if (init_flags & InitProviders) {
        d->providers.clear();
        const QList<QObject*> objects = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
            QStringLiteral("com.Core.Interfaces.IEditorProvider/1.0"));
        for (QObject* object : objects) {
            if (auto provider = qobject_cast<IEditorProvider*>(object))
                d->providers.append(provider);
        }
    }
    if (init_flags & InitActions)
        registerActions();
    if (init_flags & InitRecentFiles)
        loadRecentFiles();
    d->initialized = true;
}

bool EditorManager::isInitialized() const
{
    return d->initialized;
}

void EditorManager::finalize()
{
    if (d->initFlags & InitEditingMode)
        editingModeCloseAllEditors();
}

QList<IEditorProvider*> EditorManager::editorProviders() const
{
    return d->providers;
}

IEditorProvider* EditorManager::editorProviderForEditorName(const QString& editor_name) const
{
    for (IEditorProvider* provider : d->providers) {
        if (provider->providedEditors(QStringList()).contains(editor_name, Qt::CaseInsensitive))
            return provider;
    }
    return nullptr;
}

bool EditorManager::isEditorNameValid(const QString& editor_name) const
{
    if (editor_name == externalEditorName())
        return true;
    return editorProviderForEditorName(editor_name) != nullptr;
}

QStringList EditorManager::editorNamesForMimeTypeName(const QString& mime_type_name) const
{
    QStringList names{externalEditorName()};
    for (IEditorProvider* provider : d->providers)
        names += provider->providedEditors(QStringList{mime_type_name});
    names.removeDuplicates();
    return names;
}

QStringList EditorManager::editorNamesForPath(const QString& file_path) const
{
    const MimeTypes::MimeType type = structureMimeDatabase()->mimeTypeForFile(file_path);
    if (!type.isValid())
        return {externalEditorName()};
    return editorNamesForMimeTypeName(type.name());
}

QString EditorManager::defaultEditorNameForMimeTypeName(const QString& mime_type_name) const
{
    const MimeTypes::MimeType type = structureMimeDatabase()->mimeTypeForName(mime_type_name);
    QString result = externalEditorName();
    if (!type.isValid())
        return result;
    int best = -1;
    for (IEditorProvider* provider : d->providers) {
        for (const DefaultEditorHint& hint : provider->defaultEditorHints()) {
            // A hint may name an alias of its type.
            const MimeTypes::MimeType hinted
                = structureMimeDatabase()->mimeTypeForName(hint.mimeTypeName);
            const QString hintedName = hinted.isValid() ? hinted.name() : hint.mimeTypeName;
            if (type.inherits(hintedName) && hint.priority > best) {
                result = hint.editorName;
                best = hint.priority;
            }
        }
    }
    return result;
}

QMap<IEditorProvider*, QStringList> EditorManager::editorProvidersForMimeTypeName(const QString& mime_type_name) const
{
    QMap<IEditorProvider*, QStringList> map;
    for (IEditorProvider* provider : d->providers) {
        const QStringList names = provider->providedEditors(QStringList{mime_type_name});
        if (!names.isEmpty())
            map.insert(provider, names);
    }
    return map;
}

void EditorManager::registerEditorSettingsStorage(const QString& editor_name, QObject* storage)
{
    if (!d->settingsStorage.contains(editor_name))
        d->settingsStorage.insert(editor_name, storage);
}

QObject* EditorManager::editorSettingsStorageObject(const QString& editor_name) const
{
    return d->settingsStorage.value(editor_name);
}

IEditor* EditorManager::createEditorForPath(const QString& file_path, QString* error_msg, QString editor_name,
                                            bool register_in_editing_mode, bool switch_to_editing_mode)
{
    if (file_path.isEmpty() || !QFileInfo(file_path).isFile()) {
        reportEditorFailure(
            error_msg, QStringLiteral("Cannot create editor for non-existing path: ") + file_path);
        return nullptr;
    }
    if (register_in_editing_mode) {
        if (IEditor* open = editingModeEditorForPath(file_path)) {
            editingModeSetActiveEditor(open, true);
            if (d->editingMode)
                d->editingMode->changeEditorNameForContainedEditor(open, editor_name);
            if (switch_to_editing_mode)
                editingModeSwitchTo();
            return open;
        }
    }
    const MimeTypes::MimeType type = structureMimeDatabase()->mimeTypeForFile(file_path);
    if (!type.isValid()) {
        reportEditorFailure(error_msg,
            QStringLiteral("Cannot determine mime type for file, can't create editor for path: ")
                + file_path);
        return nullptr;
    }
    if (editor_name.isEmpty() || !isEditorNameValid(editor_name))
        editor_name = defaultEditorNameForMimeTypeName(type.name());
    IEditorProvider* provider = editorProviderForEditorName(editor_name);
    if (!provider) {
        openPathExternally(file_path, error_msg, true);
        return nullptr;
    }
    IEditor* editor = provider->createEditor(editor_name);
    if (!editor)
        return nullptr;
    // An editor that could not open its file is not kept: the caller gets
    // the reason instead of an empty editor.
    QString openError;
    if (!editor->open(file_path, &openError)) {
        if (openError.isEmpty())
            openError = QStringLiteral("The editor \"%1\" could not open the file: %2").arg(editor_name, file_path);
        reportEditorFailure(error_msg, openError);
        delete editor;
        return nullptr;
    }
    // Known to the File and Edit entries before it becomes the active editor,
    // so that they name it at once.
    registerMenuContextEditor(editor);
    if (register_in_editing_mode) {
        editingModeRegisterEditor(editor, nullptr, true);
        if (switch_to_editing_mode)
            editingModeSwitchTo();
        else if (mainWindow() && mainWindow()->modeManager()
                 && mainWindow()->modeManager()->activeModeID() == EditingMode::ModeId)
            editingModeFocusOnActiveEditor();
    }
    return editor;
}

IEditor* EditorManager::createEditorForContents(const QString& contents, QString* error_msg, QString editor_name,
                                                bool register_in_editing_mode, bool switch_to_editing_mode)
{
    const MimeTypes::MimeType type = structureMimeDatabase()->mimeTypeForData(contents.toUtf8());
    if (!type.isValid()) {
        reportEditorFailure(
            error_msg, QStringLiteral("Cannot determine mime type for in memory data"));
        return nullptr;
    }
    if (editor_name.isEmpty() || !isEditorNameValid(editor_name))
        editor_name = defaultEditorNameForMimeTypeName(type.name());
    IEditorProvider* provider = editorProviderForEditorName(editor_name);
    if (!provider) {
        reportEditorFailure(error_msg,
            QStringLiteral("Cannot find an editor provider for editor type: ") + editor_name,
            false);
        return nullptr;
    }
    IEditor* editor = provider->createEditor(editor_name);
    if (!editor)
        return nullptr;
    editor->createNew(contents);
    if (register_in_editing_mode && (d->initFlags & InitEditingMode)) {
        editingModeRegisterEditor(editor, nullptr, true);
        if (switch_to_editing_mode)
            editingModeSwitchTo();
        else if (mainWindow() && mainWindow()->modeManager()
                 && mainWindow()->modeManager()->activeModeID() == EditingMode::ModeId)
            editingModeFocusOnActiveEditor();
    }
    if (d->initFlags & InitActions)
        registerMenuContextEditor(editor);
    return editor;
}

EditingMode* EditorManager::editingMode()
{
    if (!d->editingMode)
        d->editingMode = new EditingMode(d->editors);
    return d->editingMode;
}

QObject* EditorManager::openEditorsObserver() const
{
    return d->editors;
}

QObject* EditorManager::openEditorsProjectItem() const
{
    return d->projectItem;
}

bool EditorManager::editingModeRegisterEditor(IEditor* editor, QString* error_msg, bool show)
{
    if (!editor) {
        reportEditorFailure(error_msg,
            QStringLiteral(
                "Cannot register editor in editing mode. Invalid editor reference received."));
        return false;
    }
    if (!editor->editorWidget()) {
        reportEditorFailure(error_msg,
            QStringLiteral(
                "Cannot register editor in editing mode. The editor does not have a valid "
                "editor widget."));
        return false;
    }
    d->registering = true;
    if (editor->objectBase()->objectName().isEmpty())
        editor->objectBase()->setObjectName(editor->displayName());
    QString error;
    if (!d->editors->attachSubject(editor->objectBase(), Core::Observer::ManualOwnership, &error)) {
        reportEditorFailure(error_msg, error);
        d->registering = false;
        return false;
    }
    editingMode()->registerEditor(editor, show);
    editingMode()->setActiveEditor(editor);
    emit editingModeActiveEditorChanged(editor);
    d->registering = false;
    refreshActions();
    return true;
}

bool EditorManager::editingModeUnregisterEditor(IEditor* editor, bool force)
{
    if (!editor)
        return false;
    if (!d->editors->detachSubject(editor->objectBase()))
        return false;
    return d->editingMode && d->editingMode->unregisterEditor(editor, force);
}

bool EditorManager::editingModeDeleteEditor(IEditor* editor, bool force)
{
    if (!editor || !d->editingMode)
        return false;
    if (!d->editingMode->unregisterEditor(editor, force))
        return false;
    unregisterMenuContextEditor(editor);
    delete editor->objectBase();
    return true;
}

void EditorManager::editingModeSetActiveEditor(IEditor* editor, bool switch_to_mode)
{
    if (d->activityFilter && editor)
        d->activityFilter->setActiveSubject(editor->objectBase());
    if (switch_to_mode)
        editingModeSwitchTo();
}

IEditor* EditorManager::editingModeActiveEditor() const
{
    return d->editingMode ? d->editingMode->activeEditor() : nullptr;
}

bool EditorManager::editingModeContainsEditor(IEditor* editor) const
{
    return editor && d->editors->contains(editor->objectBase());
}

IEditor* EditorManager::editingModeEditorForPath(const QString& file_path) const
{
    for (IEditor* editor : editingModeAllEditors()) {
        if (Core::FileUtils::comparePaths(documentFileName(editor), file_path))
            return editor;
    }
    return nullptr;
}

QList<IEditor*> EditorManager::editingModeAllEditors() const
{
    QList<IEditor*> editors;
    for (QObject* object : d->editors->subjectReferences()) {
        if (IEditor* editor = editorOf(object))
            editors.append(editor);
    }
    return editors;
}

QStringList EditorManager::editingModeAllEditorPaths() const
{
    QStringList paths;
    for (IEditor* editor : editingModeAllEditors())
        paths.append(documentFileName(editor));
    return paths;
}

void EditorManager::editingModeSwitchTo()
{
    if (CoreGui::CorvexaMainWindow* window = mainWindow()) {
        if (window->modeManager())
            window->modeManager()->setActiveMode(EditingMode::ModeId);
    }
    editingModeFocusOnActiveEditor();
    // An editor shown by opening a file elsewhere (the file system view, a
    // design) is the one File > Close and Save act on at once, without a
    // click into its text first.
    activateEditorContext(editingModeActiveEditor());
}

void EditorManager::editingModeFocusOnActiveEditor()
{
    if (d->editingMode)
        d->editingMode->focusOnActiveEditor();
}

void EditorManager::editingModeSetFileSystemSideWidgetPath(const QString& path)
{
    if (d->editingMode)
        d->editingMode->setFileSystemSideWidgetPath(path);
}

bool EditorManager::sideWidgetsDockVisible() const
{
    return d->editingMode && d->editingMode->sideWidgetsDockVisible();
}

void EditorManager::showSideWidgetsDock()
{
    if (d->editingMode)
        d->editingMode->showSideWidgetsDock();
}

void EditorManager::hideSideWidgetsDock()
{
    if (d->editingMode)
        d->editingMode->hideSideWidgetsDock();
}

void EditorManager::editingModeCreateEmptyEditor()
{
    createEditorForContents(QStringLiteral(" "), nullptr, QStringLiteral("Text Editor"), true, true);
}

bool EditorManager::registerMenuContextEditor(IEditor* editor)
{
    if (!editor || !d->menuContextEditors->attachSubject(editor->objectBase()))
        return false;
    connect(editor->objectBase(), SIGNAL(modificationStateChanged(bool)), this,
            SLOT(handleMenuContextDesignModified()));
    const QString path = documentFileName(editor);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        addRecentFile(path);
    return true;
}

bool EditorManager::unregisterMenuContextEditor(IEditor* editor)
{
    if (!editor || !d->menuContextEditors->contains(editor->objectBase()))
        return false;
    d->menuContextEditors->detachSubject(editor->objectBase());
    disconnect(editor->objectBase(), SIGNAL(modificationStateChanged(bool)), this,
               SLOT(handleMenuContextDesignModified()));
    // The file stays among the recent files: closed, it is offered again.
    refreshRecentFiles();
    refreshActions();
    return true;
}

namespace {

// Every editor open on the file, in the Editing mode or elsewhere, once.
QList<IEditor*> editorsOnFile(const EditorManager* manager, const QString& file_path)
{
    QList<IEditor*> found;
    const QList<IEditor*> all = manager->editingModeAllEditors() + manager->menuContextEditors();
    for (IEditor* editor : all) {
        Interfaces::IDocument* document = editor ? editor->document() : nullptr;
        if (document && !found.contains(editor) && Core::FileUtils::comparePaths(document->fileName(), file_path))
            found.append(editor);
    }
    return found;
}

} // namespace

void EditorManager::fileAboutToMove(const QString& file_path)
{
    for (IEditor* editor : editorsOnFile(this, file_path))
        editor->editorWatcherDisable();
}

void EditorManager::fileMoved(const QString& old_path, const QString& new_path)
{
    for (IEditor* editor : editorsOnFile(this, old_path)) {
        editor->editorWatcherEnable();
        if (new_path.isEmpty())
            continue;
        if (!editor->document()->followRename(new_path) && !editor->isModified())
            editor->open(new_path, nullptr);
    }
    if (!new_path.isEmpty()) {
        renameRecentFile(old_path, new_path);
        refreshRecentFiles();
        refreshActions();
    }
}

QList<IEditor*> EditorManager::menuContextEditors() const
{
    QList<IEditor*> editors;
    for (QObject* object : d->menuContextEditors->subjectReferences()) {
        if (IEditor* editor = editorOf(object))
            editors.append(editor);
    }
    return editors;
}

IEditor* EditorManager::menuContextEditorForPath(const QString& file_path) const
{
    for (IEditor* editor : menuContextEditors()) {
        if (Core::FileUtils::comparePaths(documentFileName(editor), file_path))
            return editor;
    }
    return nullptr;
}

IEditor* EditorManager::activeEditor() const
{
    Core::ContextManager* contexts = Core::CorvexaCoreApplication::contextManager();
    const QList<int> active = contexts->activeContexts();
    for (IEditor* editor : menuContextEditors()) {
        if (contexts->hasContext(editor->contextString())
            && active.contains(contexts->contextID(editor->contextString())))
            return editor;
    }
    return nullptr;
}

void EditorManager::handleActiveEditorChanged(const QList<QObject*>& active_editors)
{
    IEditor* editor = nullptr;
    if (active_editors.size() == 1 && active_editors.first())
        editor = editorOf(active_editors.first());
    if (d->editingMode)
        d->editingMode->setActiveEditor(editor);
    activateEditorContext(editor);
    emit editingModeActiveEditorChanged(editor);
    refreshActions();
}

// An editor picked from a list (or left alone by a close) becomes the one the
// File and Edit entries act on, as a click in its text would make it; in
// another mode the contexts stay as they are.
void EditorManager::activateEditorContext(IEditor* editor)
{
    Core::ContextManager* contexts = Core::CorvexaCoreApplication::contextManager();
    const QString mode = QStringLiteral("Context.EditingMode");
    if (!editor || !contexts || !contexts->isContextActive(mode))
        return;
    const int own = contexts->contextID(editor->contextString());
    if (contexts->isContextActive(own))
        return;
    contexts->setNewContext(contexts->contextID(mode));
    contexts->appendContext(own);
}

void EditorManager::handleProjectLoadingStarted()
{
}

OpenItemsPopupDialog* EditorManager::editorSwitchDialog()
{
    if (!d->switchPopup)
        d->switchPopup = new OpenItemsPopupDialog(OpenItemsPopupDialog::OpenEditors);
    return d->switchPopup;
}

void EditorManager::showGoToNextEditor()
{
    editorSwitchDialog()->refresh();
    editorSwitchDialog()->selectNextItem();
    showEditorSwitchDialog();
}

void EditorManager::showGoToPreviousEditor()
{
    editorSwitchDialog()->refresh();
    editorSwitchDialog()->selectPreviousItem();
    showEditorSwitchDialog();
}

void EditorManager::showEditorSwitchDialog()
{
    QWidget* window = CoreGui::CorvexaApplication::mainWindow();
    if (!window || d->editors->subjectCount() == 0)
        return;
    OpenItemsPopupDialog* popup = editorSwitchDialog();
    if (QApplication::queryKeyboardModifiers() == Qt::NoModifier) {
        popup->selectAndHide();
        return;
    }
    const QPoint topLeft = window->mapToGlobal(QPoint(0, 0));
    popup->move(topLeft.x() + (window->width() - popup->width()) / 2,
                topLeft.y() + (window->height() - popup->height()) / 2);
    popup->show();
}

} // namespace TervalonCore
