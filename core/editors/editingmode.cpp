#include "editingmode.h"
#include "ui_editingmode.h"

#include "editormanager.h"
#include "editorview.h"
#include "editorviewcontainer.h"

#include <editors/editorhelpers.h>
#include <interfaces/designmanagersignals.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>
#include <interfaces/idesignsourceswidget.h>
#include <interfaces/idocument.h>
#include <interfaces/ieditor.h>
#include <interfaces/iworkbench.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <corvexagui/dynamicsidewidgetviewer.h>
#include <corvexagui/isideviewerwidget.h>
#include <corvexagui/modemanager.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/searchboxwidget.h>
#include <corvexagui/sideviewerwidgetfactory.h>
#include <corvexagui/sidewidgetfilesystem.h>

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QStackedWidget>

namespace TervalonCore {

using Interfaces::IEditor;

namespace {

const char FileSystemLabel[] = "File System";
const char OpenEditorsLabel[] = "Open Editors";
const char DesignSourcesLabel[] = "Design Sources";

} // namespace

EditingMode::EditingMode(Core::Observer* open_editors, QWidget* parent)
    : QMainWindow(parent), m_ui(new Ui::EditingMode), m_openEditors(open_editors),
      m_containers(new Core::Observer(QString(), this)), m_stack(new QStackedWidget)
{
    m_ui->setupUi(this);
    m_defaultRootPath = CoreGui::CorvexaApplication::applicationSessionPath() + QDir::separator() + QStringLiteral("scripts");
    m_rootPath = m_defaultRootPath;

    m_dock = new QDockWidget(tr("Editing Side Widgets"));
    m_dock->setObjectName(QStringLiteral("Editing Side Widgets"));
    m_viewer = new CoreGui::DynamicSideWidgetViewer(ModeId);
    m_dock->setWidget(m_viewer);
    if (CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager()) {
        CoreGui::Command* toggle =
            actions->registerAction(QStringLiteral("View.ToggleEditingSideWidgets"), m_dock->toggleViewAction());
        if (CoreGui::ActionContainer* view = actions->menu(QStringLiteral("&View")))
            view->addAction(toggle);
    }

    connect(Interfaces::DesignManagerSignals::instance(), &Interfaces::DesignManagerSignals::activeDesignChanged, this,
            &EditingMode::handleActiveDesignChanged);
    connect(Interfaces::DesignManagerSignals::instance(),
            &Interfaces::DesignManagerSignals::autoDesignWidgetCreationChanged, this,
            &EditingMode::handleAutoDesignWidgetCreationChanged);
    connect(EditorManager::instance(), &EditorManager::editingModeActiveEditorChanged, this,
            &EditingMode::handleActiveEditingModeEditorChanged);
}

EditingMode::~EditingMode()
{
    delete m_ui;
}

Interfaces::IDesignSourcesWidget* EditingMode::designSourcesWidget() const
{
    return m_designSourcesWidget ? m_designSources : nullptr;
}

QIcon EditingMode::modeIcon() const
{
    return QIcon(QStringLiteral(":/icons/editing_mode_48x48.png"));
}

QString EditingMode::modeName() const
{
    return tr("Editing");
}

void EditingMode::justActivated()
{
    if (activeEditor())
        focusOnActiveEditor();
}

void EditingMode::initializeMode()
{
    if (m_initialized)
        return;
    setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);

    QMap<QString, CoreGui::Interfaces::ISideViewerWidget*> map;
    const QList<int> modes{ModeId};
    auto fileSystem = new CoreGui::SideViewerWidgetFactory([] { return new CoreGui::SideWidgetFileSystem; },
                                                           QString::fromLatin1(FileSystemLabel), modes, modes, true, this);
    auto openEditors = new CoreGui::SideViewerWidgetFactory([] { return new CoreGui::ObserverWidget; },
                                                            QString::fromLatin1(OpenEditorsLabel), modes, modes, true, this);
    auto sources = new CoreGui::SideViewerWidgetFactory(
        [] { return Interfaces::IDesignSourcesWidget::create(); }, QString::fromLatin1(DesignSourcesLabel),
        modes, modes, true, this);
    for (CoreGui::SideViewerWidgetFactory* factory : {fileSystem, openEditors})
        connect(factory, &CoreGui::SideViewerWidgetFactory::newWidgetCreated, this,
                [this](QWidget* widget, const QString&) { handleNewSideWidget(widget); });
    connect(sources, &CoreGui::SideViewerWidgetFactory::newWidgetCreated, this,
            &EditingMode::handleNewDesignSourcesWidget);
    map.insert(fileSystem->widgetLabel(), fileSystem);
    map.insert(openEditors->widgetLabel(), openEditors);
    map.insert(sources->widgetLabel(), sources);
    const QList<QObject*> pool = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
        QStringLiteral(SIDE_VIEWER_WIDGET_IID));
    for (QObject* object : pool) {
        if (auto side = qobject_cast<CoreGui::Interfaces::ISideViewerWidget*>(object))
            map.insert(side->widgetLabel(), side);
    }
    m_viewer->setIFaceMap(map, true,
                          {QString::fromLatin1(DesignSourcesLabel), QString::fromLatin1(OpenEditorsLabel),
                           QString::fromLatin1(FileSystemLabel)});
    m_viewer->show();
    setDesignSourcesVisible(false);
    m_dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_dock);

    auto viewsLayout = new QHBoxLayout(m_ui->editorViewsHolder);
    viewsLayout->setContentsMargins(0, 0, 0, 0);
    viewsLayout->addWidget(m_stack);
    m_stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_ui->editorViewsHolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    Interfaces::IWorkbench* core = Interfaces::IWorkbench::instance();
    if (QWidget* right = core->modeExtensionWidgetHolderRight(ModeId))
        m_ui->splitterLeftRight->addWidget(right);
    if (QWidget* bottom = core->modeExtensionWidgetHolderBottom(ModeId))
        m_ui->splitterTopBottom->addWidget(bottom);

    m_searchBox = new CoreGui::SearchBoxWidget(7, 1, 11);
    m_searchBox->setWholeWordsOnly(false);
    connect(m_searchBox, &CoreGui::SearchBoxWidget::btnClose_clicked, this, &EditingMode::handleActionFind,
            Qt::UniqueConnection);
    m_ui->searchBoxHolder->hide();
    auto searchLayout = new QHBoxLayout(m_ui->searchBoxHolder);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(m_searchBox);

    registerActions();
    m_initialized = true;
    m_ui->frame->setFrameShape(QFrame::Box);
    m_ui->frame->setFrameShadow(QFrame::Sunken);
    // The active design known so far takes effect now that the side widgets exist.
    handleActiveDesignChanged(m_activeDesign);
}

void EditingMode::registerActions()
{
    m_findAction = new QAction(tr("&Find"), this);
    connect(m_findAction, &QAction::triggered, this, &EditingMode::handleActionFind);
    if (CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager()) {
        const int context = Core::CorvexaCoreApplication::contextManager()->contextID(contextString());
        actions->registerAction(QStringLiteral("Edit.Find"), m_findAction, {context});
    }
}

void EditingMode::handleNewSideWidget(QWidget* widget)
{
    if (auto files = qobject_cast<CoreGui::SideWidgetFileSystem*>(widget)) {
        m_sideWidgets.append(files);
        files->setPath(m_rootPath);
        connect(files, &CoreGui::SideWidgetFileSystem::requestEditor, this, &EditingMode::createEditorForPath);
    } else if (auto list = qobject_cast<CoreGui::ObserverWidget*>(widget)) {
        list->setObserverContext(m_openEditors);
        list->setDisplayMode(CoreGui::ObserverWidget::TableView);
        list->initialize();
        list->setConfirmDeletes(false);
        // The list's "New" action opens an empty text editor.
        connect(list, &CoreGui::ObserverWidget::addActionNewItem_triggered, this, &EditingMode::createEditorEmpty,
                Qt::UniqueConnection);
    }
}

void EditingMode::createEditorForPath(const QString& file_path)
{
    EditorManager::instance()->createEditorForPath(file_path, nullptr, QString(), true, false);
}

void EditingMode::createEditorEmpty()
{
    EditorManager::instance()->createEditorForContents(QString(), nullptr, QStringLiteral("Text Editor"), true, false);
}

void EditingMode::handleNewDesignSourcesWidget(QWidget* widget, const QString& widget_label)
{
    auto sources = qobject_cast<Interfaces::IDesignSourcesWidget*>(widget);
    if (widget_label != QLatin1String(DesignSourcesLabel) || !sources)
        return;
    m_designSourcesWidget = widget;
    m_designSources = sources;
    const QList<Interfaces::IDesign*> designs = Interfaces::IDesignManager::instance()->activeDesigns();
    sources->setDesign(designs.isEmpty() ? nullptr : designs.first());
}

void EditingMode::setDesignSourcesVisible(bool visible)
{
    const QString label = QString::fromLatin1(DesignSourcesLabel);
    const bool shown = m_viewer->shownLabels().contains(label);
    if (visible && !shown)
        m_viewer->showWidget(label, 0);
    else if (!visible && shown)
        m_viewer->closeWidget(label);
}

QList<QWidget*> EditingMode::fileSystemWidgets() const
{
    QList<QWidget*> widgets;
    for (const QPointer<QWidget>& widget : m_sideWidgets) {
        if (widget)
            widgets.append(widget);
    }
    return widgets;
}

void EditingMode::registerEditor(IEditor* editor, bool create_view)
{
    if (!create_view || !editor || containsEditor(editor))
        return;
    auto container = new EditorViewContainer(m_searchBox, true, nullptr);
    container->registerEditor(editor, nullptr, Qt::Horizontal);
    m_containers->attachSubject(container);
}

bool EditingMode::unregisterEditor(IEditor* editor, bool force)
{
    EditorViewContainer* container = containsEditor(editor);
    if (!container)
        return false;
    const bool wasActive = editor == activeEditor();
    if (!container->unregisterEditor(editor, true, force))
        return false;
    if (wasActive) {
        m_activeEditor = nullptr;
        m_activeEditorObject = nullptr;
    }
    return true;
}

void EditingMode::setActiveEditor(IEditor* editor)
{
    if (!editor) {
        if (m_searchBox)
            m_ui->searchBoxHolder->hide();
        if (m_findAction)
            m_findAction->setEnabled(false);
        m_activeEditor = nullptr;
        m_activeEditorObject = nullptr;
        return;
    }
    if (m_activeEditorObject)
        disconnect(m_activeEditorObject, nullptr, this, nullptr);
    EditorViewContainer* container = containsEditor(editor);
    if (!container)
        return;
    container->setActiveEditor(editor);
    if (QWidget* current = m_stack->currentWidget())
        current->hide();
    m_stack->addWidget(container);
    m_stack->setCurrentWidget(container);
    container->show();

    m_activeEditor = editor;
    m_activeEditorObject = editor->objectBase();
    connect(m_activeEditorObject, SIGNAL(modificationStateChanged(bool)), this, SIGNAL(activeEditorModified(bool)));
    if (editor->document())
        connect(editor->document()->objectBase(), SIGNAL(fileNameChanged(QString)), this,
                SLOT(handleActiveEditorFileNameChanged()));
    const QString path = documentFileName(editor);
    setFileSystemSideWidgetSelection(path);
    if (m_designSourcesWidget)
        m_designSources->selectSourceItem(path);
    if (m_findAction)
        m_findAction->setEnabled(editor->supportsSearching());
}

IEditor* EditingMode::activeEditor() const
{
    return m_activeEditorObject ? m_activeEditor : nullptr;
}

EditorViewContainer* EditingMode::containsEditor(IEditor* editor) const
{
    if (!editor)
        return nullptr;
    for (QObject* object : m_containers->subjectReferences()) {
        auto container = qobject_cast<EditorViewContainer*>(object);
        if (container && container->containsEditor(editor))
            return container;
    }
    return nullptr;
}

EditorView* EditingMode::editorViewForEditor(IEditor* editor) const
{
    EditorViewContainer* container = containsEditor(editor);
    return container ? container->editorViewForEditor(editor) : nullptr;
}

bool EditingMode::changeEditorNameForContainedEditor(IEditor* editor, const QString& editor_name)
{
    EditorView* view = editorViewForEditor(editor);
    return view && view->changeContainedEditor(editor_name);
}

EditorViewContainer* EditingMode::activeContainer() const
{
    return qobject_cast<EditorViewContainer*>(m_stack->currentWidget());
}

void EditingMode::focusOnActiveEditor()
{
    IEditor* editor = activeEditor();
    if (!editor || !editor->editorWidget())
        return;
    editor->editorWidget()->setFocus(Qt::OtherFocusReason);
    editor->editorWidget()->raise();
}

void EditingMode::setFileSystemSideWidgetPath(const QString& path)
{
    m_rootPath = path;
    for (QWidget* widget : fileSystemWidgets())
        static_cast<CoreGui::SideWidgetFileSystem*>(widget)->setPath(path);
}

void EditingMode::setFileSystemSideWidgetSelection(const QString& path)
{
    for (QWidget* widget : fileSystemWidgets())
        static_cast<CoreGui::SideWidgetFileSystem*>(widget)->selectPath(path);
}

bool EditingMode::sideWidgetsDockVisible() const
{
    return m_dock && m_dock->toggleViewAction()->isChecked();
}

void EditingMode::showSideWidgetsDock()
{
    if (m_dock && !m_dock->toggleViewAction()->isChecked())
        m_dock->toggleViewAction()->trigger();
}

void EditingMode::hideSideWidgetsDock()
{
    if (m_dock && m_dock->toggleViewAction()->isChecked())
        m_dock->toggleViewAction()->trigger();
}

void EditingMode::handleActiveEditorFileNameChanged()
{
    IEditor* editor = activeEditor();
    if (!editor)
        return;
    const QString path = documentFileName(editor);
    setFileSystemSideWidgetSelection(path);
    if (m_designSourcesWidget)
        m_designSources->selectSourceItem(path);
}

void EditingMode::handleActionFind()
{
    if (!m_searchActive) {
        m_searchActive = true;
        m_ui->searchBoxHolder->show();
    }
    if (EditorViewContainer* container = activeContainer())
        container->toggleSearchActive(true);
    if (m_searchBox)
        m_searchBox->setEditorFocus(true);
}

void EditingMode::handleActiveDesignChanged(Interfaces::IDesign* design)
{
    m_activeDesign = design;
    if (!Interfaces::IDesignManager::instance()->autoDesignWidgetCreation() || !m_initialized)
        return;
    setDesignSourcesVisible(design != nullptr);
    if (m_designSourcesWidget)
        m_designSources->setDesign(design);
    if (m_track && design)
        setFileSystemSideWidgetPath(design->workingFolderPath());
    else
        setFileSystemSideWidgetPath(m_defaultRootPath);
}

void EditingMode::setTrackActiveDesignWorkingFolderPath(bool track_it)
{
    m_track = track_it;
    const QList<Interfaces::IDesign*> designs = Interfaces::IDesignManager::instance()->activeDesigns();
    // Tracking off keeps the current folder; on follows the active design.
    if (track_it)
        setFileSystemSideWidgetPath(designs.isEmpty() ? m_defaultRootPath : designs.first()->workingFolderPath());
}

void EditingMode::handleAutoDesignWidgetCreationChanged(bool new_enabled)
{
    if (new_enabled)
        handleActiveDesignChanged(m_activeDesign);
}

void EditingMode::handleActiveEditingModeEditorChanged(IEditor* editor)
{
    if (editor || !m_openEditors || m_openEditors->subjectCount() > 0)
        return;
    if (sideWidgetsDockVisible() || Interfaces::IDesignManager::instance()->activeDesigns().isEmpty())
        return;
    auto window = qobject_cast<CoreGui::CorvexaMainWindow*>(CoreGui::CorvexaApplication::mainWindow());
    if (window && window->modeManager())
        window->modeManager()->switchToPreviousMode();
}

} // namespace TervalonCore
