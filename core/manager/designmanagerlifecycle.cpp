// Initialisation and finalisation of the design manager, and the graphical
// parts (window, side-widget dock, browser modes, commands) that the
// workbench's Designs mode shows.

#include "designmanager.h"

#include "opendesignsobserver.h"

#include <editors/editormanager.h>
#include <interfaces/idesignparser.h>
#include <interfaces/ieditor.h>
#include <interfaces/iworkbench.h>
#include <interfaces/idesign.h>
#include <manager/designactionsmanager.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/dynamicsidewidgetviewer.h>
#include <corvexagui/isideviewerwidget.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/sideviewerwidgetfactory.h>
#include <manager/designmanagerhelpers.h>
#include <projectmanagement/projectmanager.h>
#include <views/designwidget.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QDropEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace TervalonCore {

namespace {

bool graphicalApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

QWidget* DesignManager::managementWidget() const
{
    return m_sideWidgetsWindow;
}

void DesignManager::setUpGraphicalParts()
{
    // The command-line shell shows no management window.
    if (!graphicalApplication() || commandLineExecutionActive())
        return;
    m_sideWidgetsWindow = new QMainWindow;
    m_sideWidgetsDock = new QDockWidget(tr("Design Side Widgets"));
    m_sideWidgetsDock->setObjectName(QStringLiteral("DesignSideWidgetsDock"));
    m_sideWidgetsDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    m_sideWidgetViewer = new CoreGui::DynamicSideWidgetViewer(Constants::DESIGNS_MODE_ID);

    QSettings settings(localSettingsPath(), QSettings::IniFormat);
    const int stored = settings.value(QStringLiteral("GUI/DesignManagementMode/dock_position"), 1).toInt();
    const auto area = stored == Qt::RightDockWidgetArea ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea;
    m_sideWidgetsWindow->addDockWidget(area, m_sideWidgetsDock);
    m_sideWidgetsDock->installEventFilter(this);
    m_sideWidgetsDock->setWidget(m_sideWidgetViewer);
    if (QWidget* main_window = CoreGui::CorvexaApplication::mainWindow()) {
        main_window->setAcceptDrops(true);
        main_window->installEventFilter(this);
    }
}

DesignActionsManager* DesignManager::designActionsManager() const
{
    return m_designActions;
}

void DesignManager::initialize(InitFlags flags)
{
    if (m_initialized)
        return;
    m_initFlags = flags;
    if (flags.testFlag(InitRecentDesigns)) {
        connect(this, &DesignManager::recentDesignsChanged, this, &DesignManager::refreshRecentDesigns,
                Qt::UniqueConnection);
        readRecentDesignData();
    }
    if (!commandLineExecutionActive()) {
        if (flags.testFlag(InitActions))
            initializeActions();
        if (flags.testFlag(InitWidgets))
            initializeWidgets();
    }
    m_initialized = true;
}

void DesignManager::initializeActions()
{
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    if (!actions)
        return;
    const QList<int> context { Core::CorvexaCoreApplication::contextManager()->contextID(
        QLatin1String(Core::Constants::CONTEXT_STANDARD)) };
    CoreGui::ActionContainer* view_menu = actions->createMenu(QStringLiteral("&View"));
    if (CoreGui::ActionContainer* file_menu = actions->menu(QStringLiteral("&File")))
        file_menu->addSeparator(QStringLiteral("File.Exit"));
    if (m_sideWidgetsDock) {
        CoreGui::Command* toggle = actions->registerAction(QStringLiteral("View.ToggleDesignSideWidgets"),
                                                           m_sideWidgetsDock->toggleViewAction(), context);
        view_menu->addAction(toggle);
        view_menu->addSeparator();
    }

    // Starts checked whatever was stored: the stored value decides.
    auto* auto_maximize = new QAction(tr("Automatically Maximize Design Widgets"), this);
    auto_maximize->setCheckable(true);
    auto_maximize->setChecked(true);
    connect(auto_maximize, &QAction::toggled, this, &DesignManager::setAutoMaximizeDesignWidget);
    m_autoMaximizeAction = auto_maximize;
    view_menu->addAction(actions->registerAction(QStringLiteral("General.AutoMaximizeDesignWidgets"), auto_maximize,
                                                 context));

    auto* new_design = new QAction(tr("New Design"), this);
    connect(new_design, &QAction::triggered, this, &DesignManager::showWidgetNewDesign);
    actions->registerAction(QStringLiteral("File.New.Design"), new_design, context);

    auto* next_design = new QAction(tr("Goto Next Design"), this);
    next_design->setShortcut(QKeySequence(QStringLiteral("Ctrl+`")));
    connect(next_design, &QAction::triggered, this, &DesignManager::showGoToNextDesign);
    actions->registerAction(QStringLiteral("General.GoToNextDesign"), next_design, context);
    auto* previous_design = new QAction(tr("Goto Previous Design"), this);
    previous_design->setShortcut(QKeySequence(QStringLiteral("Ctrl+~")));
    connect(previous_design, &QAction::triggered, this, &DesignManager::showGoToPreviousDesign);
    actions->registerAction(QStringLiteral("General.GoToPreviousDesign"), previous_design, context);

    if (!m_designActions) {
        m_designActions = new DesignActionsManager(this);
        Core::CorvexaCoreApplication::objectManager()->registerObject(m_designActions);
    }

    // Every action of every parser becomes a command, so that users can
    // give it a shortcut.
    actions->commandObserver()->startProcessingCycle();
    const QList<QObject*> parsers
        = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
            QLatin1String(qobject_interface_iid<Interfaces::IDesignParser*>()));
    for (QObject* object : parsers) {
        auto* parser = qobject_cast<Interfaces::IDesignParser*>(object);
        if (!parser)
            continue;
        m_designParsers.append(parser);
        const QList<QAction*> parser_actions = parser->actions(Core::CorvexaCategory(), DesignIdParameters());
        for (QAction* action : parser_actions) {
            if (!action)
                continue;
            const QString id = QStringLiteral("DesignParser.") + action->objectName();
            CoreGui::Command* command = actions->command(id);
            if (!command)
                command = actions->registerAction(id, action, context);
            if (command)
                command->setCategory(Core::CorvexaCategory(QStringLiteral("Design Parsers")));
        }
    }
    actions->commandObserver()->endProcessingCycle(false);
}

void DesignManager::initializeWidgets()
{
    if (!m_sideWidgetsWindow)
        return;
    auto* horizontal = new QSplitter(Qt::Horizontal);
    m_designWidgetStack = new QStackedWidget;
    m_designWidgetStack->setObjectName(QStringLiteral("DesignWidgetStack"));
    m_designWidgetStack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    horizontal->addWidget(m_designWidgetStack);
    Interfaces::IWorkbench* workbench = Interfaces::IWorkbench::instance();
    if (QWidget* right = workbench->modeExtensionWidgetHolderRight(Constants::DESIGNS_MODE_ID))
        horizontal->addWidget(right);
    auto* vertical = new QSplitter(Qt::Vertical);
    vertical->addWidget(horizontal);
    if (QWidget* bottom = workbench->modeExtensionWidgetHolderBottom(Constants::DESIGNS_MODE_ID))
        vertical->addWidget(bottom);
    m_sideWidgetsWindow->setCentralWidget(vertical);
    createEmptyDesignWidget();

    QSettings settings(localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs/Environment/SideWidgets"));
    QMap<QString, CoreGui::Interfaces::ISideViewerWidget*> side_widgets;
    const auto addFolderWidget = [this, &side_widgets](const QString& label, const QString& activity) {
        if (activity != QLatin1String("Checked") && activity != QLatin1String("Unchecked"))
            return;
        const QList<int> startup = activity == QLatin1String("Checked")
            ? QList<int> { Constants::DESIGNS_MODE_ID }
            : QList<int>();
        auto* factory = CoreGui::SideViewerWidgetFactory::fileSystemFactory(
            label, { Constants::DESIGNS_MODE_ID }, startup, this);
        connect(factory, &CoreGui::SideViewerWidgetFactory::newWidgetCreated, this,
                &DesignManager::handleNewFileSystemWidget);
        side_widgets.insert(label, factory);
    };
    addFolderWidget(QStringLiteral("Current Working Folder"),
                    settings.value(QStringLiteral("active_design_folder"), QStringLiteral("Checked")).toString());
    const QList<QObject*> pooled = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
        QStringLiteral("com.Corvexa.CoreGui.ISideViewerWidget/1.0"));
    for (QObject* object : pooled) {
        if (auto* side_widget = qobject_cast<CoreGui::Interfaces::ISideViewerWidget*>(object))
            side_widgets.insert(side_widget->widgetLabel(), side_widget);
    }
    const QStringList names = splitList(settings.value(QStringLiteral("Custom/names")).toString());
    const QStringList activity = splitList(settings.value(QStringLiteral("Custom/activity")).toString());
    // Matched by position; a name without an activity entry offers nothing.
    for (int i = 0; i < names.size() && i < activity.size(); ++i)
        addFolderWidget(names.at(i), activity.at(i));
    // The open-designs list comes first in the dock.
    m_sideWidgetViewer->setIFaceMap(side_widgets, true, {tr("Open Designs")});
    m_sideWidgetViewer->show();
}

DesignManager::CloseOpenDesignsAction DesignManager::quitFlags() const
{
    const ProjectManagement::ProjectManager* projects = ProjectManagement::ProjectManager::instance();
    CloseOpenDesignsAction flags = ReportAutoSave;
    if (projects->checkModifiedOpenProjects())
        flags |= CheckModified;
    if (projects->modifiedProjectsHandlingPolicy() == ProjectManagement::ProjectManager::AutoSave)
        flags |= AutoSave;
    return flags;
}

bool DesignManager::closeOpenDesignsForQuit()
{
    m_quitEditors.clear();
    for (Interfaces::IEditor* editor : EditorManager::instance()->editingModeAllEditors()) {
        if (editor && editor->isModified())
            m_quitEditors.append(editor->objectBase());
    }
    const auto forget = qScopeGuard([this] { m_quitEditors.clear(); });
    const bool project = ProjectManagement::ProjectManager::instance()->currentProject();
    if (openDesigns().isEmpty() && !project) {
        // No design to ask about: the files alone are asked about, with the
        // same question, while the window is still there.
        QStringList failed;
        return m_quitEditors.isEmpty() || saveModifiedDesigns({}, quitFlags() | CheckModified, &failed);
    }
    return closeOpenDesigns(quitFlags());
}

void DesignManager::finalize()
{
    // The workbench has closed them when its window closed; what is left
    // (the Tcl shell, a quit without the window) is closed here.
    const CloseOpenDesignsAction flags = quitFlags();
    if (!closeOpenDesigns(flags))
        saveModifiedDesignsAtQuit(flags);

    if (m_initialized && m_initFlags.testFlag(InitWidgets) && m_sideWidgetsWindow && m_sideWidgetsDock) {
        QSettings settings(localSettingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("GUI/DesignManagementMode/dock_position"),
                          int(m_sideWidgetsWindow->dockWidgetArea(m_sideWidgetsDock)));
        for (const QPointer<DesignWidget>& widget : std::as_const(m_designWidgets)) {
            if (widget)
                widget->finalize();
        }
    }
    // Every change is written when it happens; this write only settles the
    // list. It starts from the file, so that it never puts back what another
    // instance changed meanwhile, nor, in a process that never read the list,
    // replaces it with an empty one.
    if (m_recentDataLoaded) {
        readRecentDesignData();
        writeRecentDesignData();
    }
}

void DesignManager::saveModifiedDesignsAtQuit(CloseOpenDesignsAction flags)
{
    // A busy design keeps the others from closing; their changes are still
    // saved (or asked for) before the process ends.
    QList<Interfaces::IDesign*> busy;
    QList<Interfaces::IDesign*> modified;
    for (Interfaces::IDesign* design : openDesigns()) {
        if (design->isBusy())
            busy.append(design);
        else if (design->isModified() && !design->isReadOnly())
            modified.append(design);
    }
    if (busy.isEmpty() || !flags.testFlag(CheckModified))
        return;
    QStringList failed;
    saveModifiedDesigns(modified, flags, &failed);
}

// Design files dragged from a file manager open when dropped onto the open
// designs list, or onto the main window where no widget under the mouse
// takes them (the Welcome page): the drag is taken from its entry on, so
// that the drop reaches the manager, and every file is opened as File > Open
// opens it, with a box saying why one cannot be.
bool DesignManager::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    auto* list = qobject_cast<CoreGui::ObserverWidget*>(watched);
    const bool main_window = watched && watched == CoreGui::CorvexaApplication::mainWindow();
    if ((!list && !main_window) || drop->proposedAction() != Qt::CopyAction)
        return QObject::eventFilter(watched, event);
    const QList<QUrl> urls = drop->mimeData() ? drop->mimeData()->urls() : QList<QUrl>();
    const bool files = !urls.isEmpty()
        && std::all_of(urls.cbegin(), urls.cend(), [](const QUrl& url) { return url.isLocalFile(); });
    if (type != QEvent::Drop) {
        // What is not a file is left to the widgets under the mouse.
        if (!files)
            return QObject::eventFilter(watched, event);
        drop->acceptProposedAction();
        return true;
    }
    if (!list && !files)
        return QObject::eventFilter(watched, event);
    drop->acceptProposedAction();
    // Opened once the drop has ended, so that the program the files came
    // from has its answer before a box asks anything, and once no long
    // operation is under way, which may be using a design the open replaces.
    const QPointer<CoreGui::ObserverWidget> target(list);
    Core::LongOperation::whenNoneUnderway(this, [this, urls, target] {
        for (const QUrl& url : urls) {
            addDesignFromFile(url.toLocalFile(), QString(), AllDesignItems,
                              Interfaces::IDesignParser::DefaultOpenOptions, nullptr, true);
        }
        if (target) {
            if (auto* tree = target->findChild<QTreeView*>())
                tree->expandAll();
        }
    });
    return true;
}

} // namespace TervalonCore
