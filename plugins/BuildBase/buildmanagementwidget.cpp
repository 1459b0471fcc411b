/*
 * Lets the user pick, add, import, edit and run build configurations in one widget, whose mode
 * decides which controls it offers. DesignTabMode and CustomConfigurationsMode list configurations
 * in a table, while DesignRunMode picks one from a combo box and adds a run menu. A table click or
 * a combo change leads to showCurrentSelectionWidget, which resolves the choice to a
 * configuration, keeps it in d->current and shows its editor or triggers the design's build
 * command. The run menu's actions hand d->current to startRun. CustomConfigurationsMode fills its
 * list in the constructor, but the two design modes stay empty until setDesign binds a design,
 * whose signals then refresh the controls.
 */
#include "buildmanagementwidget.h"

#include "buildbaselog.h"
#include "buildconfigurationcomparisonwidget.h"
#include "buildconfigurationrunextensioncontrolwidget.h"
#include "buildconfigurationwidget.h"
#include "buildmanagerlink.h"
#include "ui_buildmanagementwidget.h"

#include <interfaces/ibuildconfigurationdeployer.h>
#include <interfaces/idesign.h>
#include <manager/designmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <corvexacore/task.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/configurationwidget.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/helpmanager.h>
#include <corvexagui/iconfigpage.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QItemSelectionModel>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>

using namespace TervalonCore;

namespace BuildBase {

// State shared by the handlers. The configurations, the design and the deployers are only referred
// to here and are not owned. Members that belong to one mode stay null in the others: list,
// toolBar and the two tool bar buttons are missing in DesignRunMode, and the run menu with its
// actions exists only there.
struct BuildManagementWidget::Data
{
    ManagementMode mode = DesignTabMode;
    // A raw interface pointer that cannot tell when the design dies. designObject tracks the
    // QObject behind it, so read this through design(), which returns null once that object is
    // gone.
    Interfaces::IDesign* design = nullptr;
    QPointer<QObject> designObject;
    // Set and cleared by the started and completed signals of the configuration that
    // showCurrentSelectionWidget connected. eventFilter reads it to refuse closing.
    bool running = false;
    QPointer<BuildConfiguration> current;
    // One editor per configuration, created on first display and reused later. The keys are raw
    // pointers, so an entry must go when its configuration is destroyed; otherwise a new
    // configuration at the same address would find a stale editor.
    QMap<BuildConfiguration*, BuildConfigurationWidget*> editors;
    CoreGui::ObserverWidget* list = nullptr;
    QToolBar* toolBar = nullptr;
    QPushButton* addNewButton = nullptr;
    QPushButton* compareButton = nullptr;
    QPushButton* addConfigurationButton = nullptr;
    QAction* manageAction = nullptr;
    QMenu* addMenu = nullptr;
    // Maps each import action to its format pair joined by "::", which handleNewImportItemRequest
    // splits again. Neither half may contain "::" itself, or the split gives more than two parts
    // and the import is dropped.
    QHash<QAction*, QString> importFormats;
    QMenu* runMenu = nullptr;
    QMenu* scriptsMenu = nullptr;
    QMenu* deployMenu = nullptr;
    QAction* runAllAction = nullptr;
    QAction* runOutdatedAction = nullptr;
    QAction* tclScriptsAction = nullptr;
    QList<Interfaces::IBuildConfigurationDeployer*> deployers;
    QList<QPointer<BuildConfiguration>> followed;
};

namespace {

QPushButton* flatButton(const QString& text, const QString& icon, QWidget* parent)
{
    auto* button = new QPushButton(QIcon(icon), text, parent);
    button->setFlat(true);
    QFont font = button->font();
    font.setWeight(QFont::Normal);
    button->setFont(font);
    button->setStyleSheet(QStringLiteral("text-align: left"));
    return button;
}

// A widget holds one layout at a time, and Qt refuses to install a second, so the old one is
// deleted first. Deleting a layout does not delete the widgets it arranged: editors shown earlier
// remain children of the holder, hidden until they are added again.
QHBoxLayout* freshHorizontalLayout(QWidget* holder)
{
    delete holder->layout();
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

BuildManagementWidget::BuildManagementWidget(ManagementMode mode, QWidget* parent)
    : QWidget(parent)
    , d(new Data)
    , m_ui(new Ui::BuildManagementWidget)
{
    d->mode = mode;
    m_ui->setupUi(this);
    setWindowTitle(QStringLiteral("Run Builds"));
    setWindowIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/task_start_22x22.png")));
    m_ui->widgetExtensionWidgetHolder->hide();
    m_ui->widgetListBottomHolder->hide();
    // The widget filters its own events, so eventFilter sees a close request before closeEvent
    // does.
    installEventFilter(this);

    // Both table modes share this set-up. What goes into the table comes later: from the block
    // below for custom configurations, from setDesign for a design.
    if (mode == DesignTabMode || mode == CustomConfigurationsMode) {
        m_ui->widgetBuildSelection->hide();
        m_ui->widgetRunControls->hide();
        m_ui->widgetListWidgetParentHolder->show();
        d->list = new CoreGui::ObserverWidget(CoreGui::ObserverWidget::TableView);
        d->list->setObjectName(QStringLiteral("configurationList"));
        freshHorizontalLayout(m_ui->widgetListHolder)->addWidget(d->list);
        d->toolBar = new QToolBar(tr("Add New"), d->list);
        d->addNewButton = flatButton(tr("Add New"), QStringLiteral(":/corvexa/coregui/icons/new_16x16.png"), d->toolBar);
        d->addNewButton->setObjectName(QStringLiteral("btnAddNew"));
        d->compareButton = flatButton(tr("Compare"), QStringLiteral(":/icons/compare_16x16.png"), d->toolBar);
        d->compareButton->setObjectName(QStringLiteral("btnCompare"));
        d->compareButton->setStyleSheet(QString());
        d->toolBar->addWidget(d->addNewButton);
        d->toolBar->addWidget(d->compareButton);
        d->list->addToolBar(d->toolBar);
        connect(d->compareButton, &QPushButton::clicked, this, &BuildManagementWidget::showComparisonWidget);
        if (QTableView* view = d->list->tableView()) {
            view->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(view, &QWidget::customContextMenuRequested, this, &BuildManagementWidget::showConfigurationMenu);
        }
    }
    if (mode == CustomConfigurationsMode) {
        if (CoreGui::TreeNode* observer = BuildManagerLink::customConfigurationObserver()) {
            d->list->setObserverContext(observer);
            d->list->initialize();
        }
        // No custom names and no manage action are passed, so the "Your Templates" submenu ends up
        // empty and disabled: this mode is itself the place where those templates are managed.
        d->addNewButton->setMenu(constructAddMenu(QStringList(), BuildManagerLink::templateNames(nullptr), nullptr));
        if (d->list->tableView())
            connect(d->list->tableView(), &QTableView::clicked, this,
                    &BuildManagementWidget::handleConfigurationListClicked);
    }
    if (mode == DesignRunMode) {
        m_ui->widgetBuildSelection->show();
        m_ui->widgetRunControls->show();
        m_ui->widgetListWidgetParentHolder->hide();
        constructRunMenu();
        // Every change of the combo index, by the user or by code, reaches
        // showCurrentSelectionWidget through this connection. Code that refills the box must block
        // it, disconnect it or accept the extra calls.
        connect(m_ui->cmbBuilds, &QComboBox::currentIndexChanged, this,
                &BuildManagementWidget::showCurrentSelectionWidget);
    }
    connect(m_ui->btnRun, &QPushButton::clicked, m_ui->btnRun, &QPushButton::showMenu);
    m_ui->widgetNoBuildConfigurationStetcher->hide();
}

// Frees the struct and the form description only. The menus, actions, table and editors are
// QObjects with a parent below this widget, so Qt deletes them with it.
BuildManagementWidget::~BuildManagementWidget()
{
    delete d;
    delete m_ui;
}

BuildManagementWidget::ManagementMode BuildManagementWidget::mode() const
{
    return d->mode;
}

// Handlers call this rather than reading d->design, so that a design deleted while the widget is
// open shows up as null instead of a dangling pointer.
Interfaces::IDesign* BuildManagementWidget::design() const
{
    return d->designObject ? d->design : nullptr;
}

QMenu* BuildManagementWidget::addMenu() const
{
    return d->addMenu;
}

QMenu* BuildManagementWidget::runMenu() const
{
    return d->runMenu;
}

CoreGui::ObserverWidget* BuildManagementWidget::configurationList() const
{
    return d->list;
}

// Returns null in DesignTabMode even with a configuration selected, because that mode never puts
// an editor in the map.
BuildConfigurationWidget* BuildManagementWidget::currentEditor() const
{
    return d->current ? d->editors.value(d->current.data()) : nullptr;
}

BuildConfiguration* BuildManagementWidget::currentConfiguration() const
{
    return d->current;
}

bool BuildManagementWidget::isRunning() const
{
    return d->running;
}

// Created on first use and then shared, so each add menu that is built later carries the same
// action with a single connection.
QAction* BuildManagementWidget::manageAction()
{
    if (!d->manageAction) {
        d->manageAction = new QAction(QIcon(QStringLiteral(":/corvexa/coregui/icons/property_icon_16x16.png")),
                                      tr("Manage Your Templates"), this);
        connect(d->manageAction, &QAction::triggered, this, &BuildManagementWidget::handleManageCustomConfigurations);
    }
    return d->manageAction;
}

// Binds a design, or moves the widget to another one. A null design is ignored and the earlier
// binding stays.
void BuildManagementWidget::setDesign(Interfaces::IDesign* design)
{
    if (!design)
        return;
    m_ui->widgetNoBuildConfigurationStetcher->hide();
    // Cuts the signals of the previously bound design object, so that its renames, active changes
    // and lock changes no longer act on this widget.
    if (d->designObject)
        disconnect(d->designObject, nullptr, this, nullptr);
    // Both pointers are set before anything below runs, because constructAddMenu,
    // showCurrentSelectionWidget and refreshReadOnlyState all fetch the design through design().
    d->design = design;
    d->designObject = design->objectBase();
    BuildConfiguration* active = design->activeBuildConfiguration();
    QObject* object = design->objectBase();

    if (d->mode == DesignRunMode) {
        {
            // Clearing, filling and selecting would each move the index and run
            // showCurrentSelectionWidget on a passing choice. The signals are blocked for this
            // scope, and the method is called once afterwards with the final choice.
            const QSignalBlocker blocker(m_ui->cmbBuilds);
            m_ui->cmbBuilds->clear();
            m_ui->cmbBuilds->addItems(design->buildConfigurationNames());
            if (active)
                m_ui->cmbBuilds->setCurrentIndex(
                    m_ui->cmbBuilds->findText(active->configurationName(), Qt::MatchExactly | Qt::MatchCaseSensitive));
        }
        showCurrentSelectionWidget();
        updateNoConfigurationState();
        if (CoreGui::TreeNode* observer = design->buildConfigurationObserver())
            connect(observer, &Core::Observer::numberOfSubjectsChanged, this,
                    &BuildManagementWidget::handleDesignBuildConfigurationsChanged);
        // The object is held as a plain QObject, so its signals can only be named by signature
        // text. The compiler does not check these strings: a changed parameter list in the signal
        // or slot shows up only as a failed connection at run time.
        connect(object, SIGNAL(activeBuildConfigurationChanged(QPointer<TervalonCore::BuildConfiguration>)), this,
                SLOT(handleActiveBuildConfigurationChanged(QPointer<TervalonCore::BuildConfiguration>)));
        connect(object, SIGNAL(buildConfigurationNameChanged(QString, QString)), this,
                SLOT(handleBuildConfigurationNameChanged(QString, QString)));
        // The extra button is offered only if the design has no configuration at the moment it is
        // bound.
        if (design->buildConfigurationCount() == 0) {
            d->addConfigurationButton = flatButton(tr("Add Configuration"),
                                                   QStringLiteral(":/corvexa/coregui/icons/new_16x16.png"),
                                                   m_ui->widgetAddConfigurationHolder);
            d->addConfigurationButton->setObjectName(QStringLiteral("btnAddConfiguration"));
            freshHorizontalLayout(m_ui->widgetAddConfigurationHolder)->addWidget(d->addConfigurationButton);
            d->addConfigurationButton->setMenu(constructAddMenu(BuildManagerLink::customConfigurationNames(),
                                                                BuildManagerLink::templateNames(design),
                                                                manageAction()));
        }
    } else if (d->mode == DesignTabMode) {
        if (CoreGui::TreeNode* observer = design->buildConfigurationObserver()) {
            d->list->setObserverContext(observer);
            d->list->initialize();
        }
        // setDesign can run more than once on the same table. The unique connection keeps one
        // click from opening a configuration several times.
        if (d->list->tableView())
            connect(d->list->tableView(), &QTableView::clicked, this,
                    &BuildManagementWidget::handleConfigurationListClicked, Qt::UniqueConnection);
        d->list->show();
        if (layout())
            layout()->setContentsMargins(0, 0, 0, 0);
        d->addNewButton->setMenu(constructAddMenu(BuildManagerLink::customConfigurationNames(),
                                                  BuildManagerLink::templateNames(design), manageAction()));
    }
    if (d->mode == DesignTabMode || d->mode == DesignRunMode) {
        connect(object, SIGNAL(readOnlyStateChanged(bool, QString)), this, SLOT(refreshReadOnlyState()));
        refreshReadOnlyState();
    }
}

// Switches between the hint and the working controls. With no live design or a count of 0 the hint
// is visible and the selection and run controls are disabled; from a count of 1 upwards it is the
// reverse.
void BuildManagementWidget::updateNoConfigurationState()
{
    const bool has = d->design && d->designObject && d->design->buildConfigurationCount() > 0;
    m_ui->widgetNoBuildConfigurationStetcher->setVisible(!has);
    m_ui->widgetBuildSelection->setEnabled(has);
    m_ui->widgetRunControls->setEnabled(has);
}

// Builds the menu from names alone. The template handlers look up the configuration by the text of
// the triggered action, so an action's text must stay exactly the name the lookup knows. Submenus
// left without entries are disabled.
QMenu* BuildManagementWidget::constructAddMenu(const QStringList& custom_names, const QStringList& template_names,
                                               QAction* manage_action)
{
    auto* menu = new QMenu(this);
    d->addMenu = menu;
    QMenu* custom = menu->addMenu(tr("Your Templates"));
    for (const QString& name : custom_names)
        connect(custom->addAction(name), &QAction::triggered, this, &BuildManagementWidget::handleNewCustomItemRequest);
    if (manage_action) {
        custom->addSeparator();
        custom->addAction(manage_action);
    }
    custom->setEnabled(!custom->isEmpty());
    QMenu* provided = menu->addMenu(tr("Provided Templates"));
    for (const QString& name : template_names)
        connect(provided->addAction(name), &QAction::triggered, this,
                &BuildManagementWidget::handleNewTemplateItemRequest);
    provided->setEnabled(!provided->isEmpty());
    QMenu* import = menu->addMenu(tr("Import"));
    for (const auto& format : BuildManagerLink::importFormats(design())) {
        QAction* action = import->addAction(format.second);
        // A pair ("abc", "My Format") is stored as "abc::My Format". The handler gets back the two
        // parts and builds the file filter "My Format (*.abc)" from them.
        d->importFormats.insert(action, QStringLiteral("%1::%2").arg(format.first, format.second));
        connect(action, &QAction::triggered, this, &BuildManagementWidget::handleNewImportItemRequest);
    }
    import->setEnabled(!import->isEmpty());
    if (!BuildManagerLink::isAvailable()) {
        // Say why the templates and imports are missing rather than leave
        // empty menus unexplained.
        provided->setToolTip(BuildManagerLink::unavailableReason());
        import->setToolTip(BuildManagerLink::unavailableReason());
        menu->setToolTipsVisible(true);
    }
    return menu;
}

// Runs once; a second call returns at the guard, so the actions are not added or connected twice.
// The deployers must be loaded before the remote submenu is filled, because its entries are their
// deployment actions. With none found, that submenu is disabled.
void BuildManagementWidget::constructRunMenu()
{
    if (d->runMenu)
        return;
    d->runMenu = new QMenu(this);
    d->scriptsMenu = d->runMenu->addMenu(tr("Generate Build Scripts"));
    d->tclScriptsAction = d->scriptsMenu->addAction(tr("Create Tcl Execution Scripts"));
    connect(d->tclScriptsAction, &QAction::triggered, this,
            &BuildManagementWidget::handleActionCreateTervalonTclBuildScript);
    d->deployMenu = d->runMenu->addMenu(tr("Run Remotely (Deploy)"));
    d->runOutdatedAction = d->runMenu->addAction(tr("Run Needed Steps (Outdated Only)"));
    connect(d->runOutdatedAction, &QAction::triggered, this, &BuildManagementWidget::handleActionRunOutdated);
    d->runAllAction = d->runMenu->addAction(tr("Run All Steps"));
    connect(d->runAllAction, &QAction::triggered, this, &BuildManagementWidget::handleActionRunAll);
    m_ui->btnRun->setMenu(d->runMenu);
    loadDeployers();
    for (Interfaces::IBuildConfigurationDeployer* deployer : std::as_const(d->deployers))
        d->deployMenu->addActions(deployer->deploymentActions());
    d->deployMenu->setEnabled(!d->deployMenu->isEmpty());
}

// Looks up the deployers on first need and keeps them. While the list is empty each call searches
// again, so deployers registered later are still picked up, but once one is found the list is not
// extended. Objects that do not implement the interface are skipped by the cast.
void BuildManagementWidget::loadDeployers()
{
    if (!d->deployers.isEmpty())
        return;
    const QList<QObject*> objects = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
        QStringLiteral("com.Core.Interfaces.IBuildConfigurationDeployer/1.0"));
    for (QObject* object : objects) {
        if (auto* deployer = qobject_cast<Interfaces::IBuildConfigurationDeployer*>(object))
            d->deployers.append(deployer);
    }
}

// Turns the visible choice into configurations. In the design modes names are looked up in the
// bound design, and in CustomConfigurationsMode in the custom ones. A failed lookup may add a null
// entry, so a list of size 1 does not prove that there is a configuration; callers check the
// pointer as well.
QList<BuildConfiguration*> BuildManagementWidget::getCurrentBuildInterfaces() const
{
    QList<BuildConfiguration*> result;
    Interfaces::IDesign* bound = design();
    if (d->mode == DesignRunMode) {
        if (bound)
            result << bound->containsBuildConfiguration(m_ui->cmbBuilds->currentText());
    } else if (d->list && (d->mode == CustomConfigurationsMode || bound)) {
        // Table entries are resolved by object name, so a listed object's name must equal the name
        // its configuration is looked up by.
        for (QObject* object : d->list->selectedObjects()) {
            if (d->mode == DesignTabMode)
                result << bound->containsBuildConfiguration(object->objectName());
            else
                result << BuildManagerLink::customConfiguration(object->objectName());
        }
    }
    return result;
}

BuildConfiguration* BuildManagementWidget::getCurrentBuildInterface() const
{
    const QList<BuildConfiguration*> all = getCurrentBuildInterfaces();
    return all.isEmpty() ? nullptr : all.first();
}

// Leaves the old selection and enters the new one: detach and hide the previous editor, resolve
// the choice, reset the visible parts, then show the editor or trigger the design command. It also
// copes with an empty selection, which clears d->current and leaves the holders hidden.
void BuildManagementWidget::showCurrentSelectionWidget()
{
    // Must run before d->current is overwritten, as it is the only record of which configuration
    // and editor to leave.
    if ((d->mode == DesignRunMode || d->mode == CustomConfigurationsMode) && d->current) {
        disconnect(d->current, &Core::Task::taskStarted, this, &BuildManagementWidget::handleBuildBusy);
        disconnect(d->current, &Core::Task::taskCompleted, this, &BuildManagementWidget::handleBuildCompleted);
        if (BuildConfigurationWidget* editor = d->editors.value(d->current.data()))
            editor->hide();
    }
    const QList<BuildConfiguration*> selected = getCurrentBuildInterfaces();
    // With several rows selected the first becomes current, yet the size check below keeps its
    // editor from opening. For three selected rows, d->current is the first and the extension area
    // stays hidden.
    d->current = selected.isEmpty() ? nullptr : selected.first();
    m_ui->btnHelp->setVisible(d->current && !d->current->helpId().isEmpty());
    m_ui->widgetExtensionWidgetHolder->hide();
    m_ui->widgetListBottomHolder->hide();
    if (selected.size() == 1 && d->current) {
        BuildConfiguration* configuration = d->current;
        if (d->mode == DesignRunMode || d->mode == CustomConfigurationsMode) {
            BuildConfigurationWidget* editor = d->editors.value(configuration);
            if (!editor) {
                // Created without a parent; adding it to the holder's layout below makes it a
                // child of the holder.
                editor = new BuildConfigurationWidget(configuration);
                d->editors.insert(configuration, editor);
                connect(configuration, &QObject::destroyed, this,
                        &BuildManagementWidget::handleBuildConfigurationDeleted);
                if (d->mode == CustomConfigurationsMode)
                    editor->refresh();
            }
            if (editor->layout())
                editor->layout()->setContentsMargins(0, 0, 0, 0);
            freshHorizontalLayout(m_ui->widgetExtensionWidgetHolder)->addWidget(editor);
            m_ui->widgetExtensionWidgetHolder->show();
            editor->show();
        } else if (d->mode == DesignTabMode) {
            // In a design's table no editor is embedded here. Selecting a row triggers the
            // application's "Design.Build" action instead, after d->current has been set, and each
            // pointer on the way to it may be null.
            if (CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager()) {
                if (CoreGui::Command* command = actions->command(QStringLiteral("Design.Build"))) {
                    if (command->action())
                        command->action()->trigger();
                }
            }
        }
        // DesignTabMode does not disconnect on leaving a selection, so returning to the same
        // configuration would connect it again. The unique connection prevents doubled calls.
        connect(configuration, &Core::Task::taskCompleted, this, &BuildManagementWidget::handleBuildCompleted,
                Qt::UniqueConnection);
        connect(configuration, &Core::Task::taskStarted, this, &BuildManagementWidget::handleBuildBusy,
                Qt::UniqueConnection);
        configuration->refresh(RefreshMessages(), true, true);
    }
    // Deployers follow the selection, including null when nothing is chosen, so that their actions
    // do not keep working on the configuration selected before.
    if (design()) {
        loadDeployers();
        for (Interfaces::IBuildConfigurationDeployer* deployer : std::as_const(d->deployers))
            deployer->setActiveBuildConfig(d->current);
    }
}

void BuildManagementWidget::handleConfigurationListClicked(const QModelIndex& index)
{
    if ((d->mode == DesignTabMode || d->mode == CustomConfigurationsMode) && index.isValid())
        showCurrentSelectionWidget();
}

void BuildManagementWidget::handleBuildBusy()
{
    d->running = true;
}

void BuildManagementWidget::handleBuildCompleted()
{
    d->running = false;
}

// Reached only through a menu action, since sender() supplies the template's name; a direct call
// does nothing. The template is duplicated, so the design receives its own copy and later edits
// there leave the template as it is.
void BuildManagementWidget::handleNewCustomItemRequest()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    BuildConfiguration* custom = BuildManagerLink::customConfiguration(action->text());
    Interfaces::IDesign* bound = design();
    if (!custom || !bound)
        return;
    QString error;
    auto* copy = qobject_cast<BuildConfiguration*>(custom->duplicate(&error));
    if (!copy) {
        Core::Question question;
        question.icon = QMessageBox::Critical;
        question.title = tr("Failed To Clone Custom Configuration");
        question.text = tr("Failed to clone configuration.");
        question.detailedText = error;
        question.parent = this;
        Core::Questions::ask(question);
        return;
    }
    // The copy is deleted here only if the design refuses it. After a successful add it must not
    // be deleted by this code.
    if (!bound->addBuildConfiguration(copy, &error)) {
        logPriority(Logging::Logger::Error,
                    tr("Failed to add the build configuration to the design. Error: ") + error);
        delete copy;
    }
}

// Uses the configuration from the lookup directly, without duplicating it. In
// CustomConfigurationsMode it joins the custom configurations, otherwise the bound design. If the
// add fails, or no design is bound, it is deleted here so that it does not leak.
void BuildManagementWidget::handleNewTemplateItemRequest()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    BuildConfiguration* configuration = BuildManagerLink::templateConfiguration(action->text());
    if (!configuration)
        return;
    QString error;
    if (d->mode == CustomConfigurationsMode) {
        if (!BuildManagerLink::addCustomConfiguration(configuration, &error)) {
            logPriority(Logging::Logger::Info,
                        tr("Failed to add custom build configuration. Error: ") + error);
            delete configuration;
        }
        return;
    }
    Interfaces::IDesign* bound = design();
    if (!bound || !bound->addBuildConfiguration(configuration, &error)) {
        if (bound)
            logPriority(Logging::Logger::Error,
                        tr("Failed to add the build configuration to the design. Error: ") + error);
        delete configuration;
    }
}

// Asks for a file, parses it under a task that reports progress, and adds the result to the custom
// configurations or the design. Cancelling the file dialog returns before a task exists; from then
// on every path has to complete the task.
void BuildManagementWidget::handleNewImportItemRequest()
{
    auto* action = qobject_cast<QAction*>(sender());
    const QStringList parts = d->importFormats.value(action).split(QStringLiteral("::"), Qt::KeepEmptyParts);
    // An unknown action, or no sender, yields an empty map value, which splits into one part and
    // stops here.
    if (parts.size() != 2)
        return;
    const QString path = Core::Questions::getOpenFileName(
        this, tr("Select Input File"),
        CoreGui::CorvexaApplication::applicationSessionPath() + QStringLiteral("/session/builds/custom"),
        parts.at(1) + QStringLiteral(" (*.") + parts.at(0) + QStringLiteral(")"));
    if (path.isEmpty())
        return;
    auto* task = new Core::Task(tr("Importing Build Configuration"), true, this);
    Core::CorvexaCoreApplication::objectManager()->registerObject(task);
    task->startTask(-1, tr("Starting import of build configuration from file: ") + path);
    BuildConfiguration* configuration = BuildManagerLink::parseConfigurationFromFile(path, parts.at(1), task);
    // Stays false when parsing returns nothing, when the add is refused and when no design is
    // bound. All three therefore end as a failed task, and a configuration that was parsed but not
    // added is deleted.
    bool added = false;
    QString error;
    if (configuration) {
        if (d->mode == CustomConfigurationsMode) {
            added = BuildManagerLink::addCustomConfiguration(configuration, &error);
            if (!added)
                logPriority(Logging::Logger::Info,
                            tr("Failed to add custom build configuration. Error: ") + error);
        } else if (Interfaces::IDesign* bound = design()) {
            added = bound->addBuildConfiguration(configuration, &error);
            if (!added)
                logPriority(Logging::Logger::Error,
                            tr("Failed to add the imported build configuration to the design. Error: ") + error);
        }
        if (!added)
            delete configuration;
    }
    // A failed or refused import is reported as failed, never as done; one
    // the program's end stopped (its tool stopped, or none started) is given
    // up, which is its one reason.
    if (!added && Core::ProgramEnd::isRequested()) {
        task->completeTask(Core::Interfaces::ITask::TaskFailed,
                           Core::ProgramEnd::givenUpText(tr("The import of the build configuration in %1").arg(path)),
                           Logging::Logger::Error);
        return;
    }
    task->completeTask(added ? Core::Interfaces::ITask::TaskSuccessful : Core::Interfaces::ITask::TaskFailed,
                       added ? QString() : tr("The build configuration in %1 was not imported.").arg(path));
}

// Called from the destroyed signal, when only the QObject part of the configuration is left. The
// entry is thus found by comparing addresses, with the key cast up to QObject, and the sender is
// never cast down to BuildConfiguration.
void BuildManagementWidget::handleBuildConfigurationDeleted()
{
    QObject* gone = sender();
    for (auto it = d->editors.begin(); it != d->editors.end();) {
        if (static_cast<QObject*>(it.key()) == gone)
            it = d->editors.erase(it);
        else
            ++it;
    }
    if (d->mode == DesignRunMode) {
        // The object name can still be read at this stage and is used to find the combo entry.
        // Removing the current entry moves the index and so selects another configuration.
        const QString name = gone->objectName();
        const int index = m_ui->cmbBuilds->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            m_ui->cmbBuilds->removeItem(index);
        for (Interfaces::IBuildConfigurationDeployer* deployer : std::as_const(d->deployers))
            deployer->setActiveBuildConfig(nullptr);
    }
}

// Deletion is deferred to the event loop, so the button is not destroyed while its own click is
// still being delivered.
void BuildManagementWidget::on_btnClose_clicked()
{
    deleteLater();
}

// Signals stay live here, so clearing and adding can each run showCurrentSelectionWidget. A caller
// that must avoid this disconnects the slot first, as the rename handler does.
void BuildManagementWidget::refillBuilds()
{
    m_ui->cmbBuilds->clear();
    if (Interfaces::IDesign* bound = design())
        m_ui->cmbBuilds->addItems(bound->buildConfigurationNames());
}

void BuildManagementWidget::handleDesignBuildConfigurationsChanged()
{
    Interfaces::IDesign* bound = design();
    if (!bound)
        return;
    // Counted before the refill, since afterwards the old state is lost. Going from 0 to 1
    // entries, for instance, selects the design's active configuration; a box that already had
    // entries skips this step.
    const int before = m_ui->cmbBuilds->count();
    refillBuilds();
    if (before == 0) {
        if (BuildConfiguration* active = bound->activeBuildConfiguration())
            m_ui->cmbBuilds->setCurrentIndex(
                m_ui->cmbBuilds->findText(active->configurationName(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    updateNoConfigurationState();
}

// A rename leaves the selected configuration the same, so the editor on display should not be
// reopened. If the box shows "a" and "a" becomes "b", the text to restore is "b"; if a different
// entry was renamed, the shown text is kept.
void BuildManagementWidget::handleBuildConfigurationNameChanged(const QString& old_name, const QString& new_name)
{
    Interfaces::IDesign* bound = design();
    if (!bound)
        return;
    // Keeps the refill from switching editors on passing entries. As showCurrentSelectionWidget is
    // bypassed, the deployers are given the configuration by hand below, and the connection is
    // restored at the end.
    disconnect(m_ui->cmbBuilds, &QComboBox::currentIndexChanged, this,
               &BuildManagementWidget::showCurrentSelectionWidget);
    QString text = m_ui->cmbBuilds->currentText();
    if (text == old_name)
        text = new_name;
    refillBuilds();
    m_ui->cmbBuilds->setCurrentIndex(m_ui->cmbBuilds->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    BuildConfiguration* configuration = bound->containsBuildConfiguration(text);
    for (Interfaces::IBuildConfigurationDeployer* deployer : std::as_const(d->deployers))
        deployer->setActiveBuildConfig(configuration);
    if (d->mode == DesignRunMode)
        connect(m_ui->cmbBuilds, &QComboBox::currentIndexChanged, this,
                &BuildManagementWidget::showCurrentSelectionWidget);
}

// Only moves the combo box; the connected slot does the rest. Selecting the index that is already
// current emits nothing, so the editor is not reloaded in that case.
void BuildManagementWidget::handleActiveBuildConfigurationChanged(QPointer<BuildConfiguration> build_configuration)
{
    if (d->mode != DesignRunMode || !build_configuration)
        return;
    m_ui->cmbBuilds->setCurrentIndex(m_ui->cmbBuilds->findText(build_configuration->configurationName(),
                                                               Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Takes no arguments although the signal carries two. It asks the design itself, so setDesign can
// also call it directly. Being either read-only or busy is enough to lock the controls.
void BuildManagementWidget::refreshReadOnlyState()
{
    Interfaces::IDesign* bound = design();
    if (!bound)
        return;
    const bool locked = bound->isReadOnly() || bound->isBusy();
    if (d->list) {
        d->list->setReadOnly(locked);
        if (d->list->tableView())
            d->list->tableView()->setEnabled(!locked);
    }
    m_ui->widgetAddConfigurationHolder->setEnabled(!locked);
    if (d->addNewButton)
        d->addNewButton->setEnabled(!locked);
    m_ui->btnClose->setEnabled(!locked);
    m_ui->btnRun->setEnabled(!locked);
    m_ui->cmbBuilds->setEnabled(!locked);
}

// Runs the current configuration as a local task and makes it the design's active one if a design
// is bound. The earlier task type is saved before it is overwritten and put back after startBuild
// returns. The control widget is created on the first run only and kept for later ones.
void BuildManagementWidget::startRun(BuildConfiguration::RunType type)
{
    BuildConfiguration* configuration = d->current;
    if (!configuration)
        return;
    Core::CorvexaCoreApplication::objectManager()->registerObject(configuration);
    const Core::Interfaces::ITask::TaskType previous = configuration->taskType();
    configuration->setTaskType(Core::Interfaces::ITask::TaskLocal);
    if (Interfaces::IDesign* bound = design())
        bound->setActiveBuildConfiguration(configuration);
    if (!configuration->extensionControlWidget())
        configuration->setExtensionControlWidget(new BuildConfigurationRunExtensionControlWidget(configuration));
    // The configuration could be deleted while startBuild runs. The guarded pointer then turns
    // null and the restore is skipped instead of writing to a dead object.
    QPointer<BuildConfiguration> guard(configuration);
    configuration->startBuild(type, false);
    if (guard)
        guard->setTaskType(previous);
}

// A configuration's right-click menu: open it as a click does, and in a
// design's list run it straight away.
void BuildManagementWidget::showConfigurationMenu(const QPoint& position)
{
    QTableView* view = d->list ? d->list->tableView() : nullptr;
    const QModelIndex index = view ? view->indexAt(position) : QModelIndex();
    if (!index.isValid())
        return;
    // The open and run actions work from the table's selection, not from the clicked position.
    // Selecting exactly this row first makes them act on it, and also satisfies the
    // single-selection check for opening an editor.
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("configurationMenu"));
    // popup() returns at once, so the menu lives on the heap and deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* open = menu->addAction(d->mode == DesignTabMode ? tr("Open") : tr("Edit"));
    connect(open, &QAction::triggered, this, &BuildManagementWidget::showCurrentSelectionWidget);
    if (d->mode == DesignTabMode) {
        menu->addSeparator();
        // A right-click alone does not update d->current, which startRun reads, so it is set here.
        // The lambda is copied into both connections because this local one is gone by the time an
        // entry is chosen.
        const auto run = [this](BuildConfiguration::RunType type) {
            d->current = getCurrentBuildInterface();
            startRun(type);
        };
        connect(menu->addAction(tr("Run Needed Steps (Outdated Only)")), &QAction::triggered, this,
                [run]() { run(BuildConfiguration::RunOutdated); });
        connect(menu->addAction(tr("Run All Steps")), &QAction::triggered, this,
                [run]() { run(BuildConfiguration::RunAll); });
    }
    // The requested position is relative to the table's viewport, not to the table with its
    // headers, and has to be mapped from there.
    menu->popup(view->viewport()->mapToGlobal(position));
}

void BuildManagementWidget::handleActionRunOutdated()
{
    startRun(BuildConfiguration::RunOutdated);
}

void BuildManagementWidget::handleActionRunAll()
{
    startRun(BuildConfiguration::RunAll);
}

void BuildManagementWidget::handleActionCreateTervalonTclBuildScript()
{
    if (!design() || !d->current)
        return;
    d->current->createLaunchScripts(QString(), nullptr, true, QString(), QString(), QString(), QString(), QString(),
                                    BuildConfiguration::SystemAll);
}

void BuildManagementWidget::on_btnHelp_clicked()
{
    if (!d->current)
        return;
    if (CoreGui::HelpManager* help = CoreGui::CorvexaApplication::helpManager())
        help->requestUrlDisplay(QUrl(d->current->helpId()), true);
}

// Compares within the bound design in DesignTabMode and passes null for custom configurations.
// exec() blocks until the dialog closes, so it can live on the stack.
void BuildManagementWidget::showComparisonWidget()
{
    if (d->mode == DesignRunMode)
        return;
    BuildConfigurationComparisonWidget dialog(d->mode == DesignTabMode ? design() : nullptr, this);
    dialog.setModal(true);
    dialog.exec();
}

// If the configuration dialog is not available yet, the design manager is asked to show it and the
// pointer is fetched again. The method returns only once a page has really been activated; a
// missing dialog or page falls through to the log message.
void BuildManagementWidget::handleManageCustomConfigurations()
{
    if (!qobject_cast<CoreGui::ConfigurationWidget*>(CoreGui::CorvexaApplication::configWidget()))
        DesignManager::instance()->showWidgetConfigurationWidget();
    auto* dialog = qobject_cast<CoreGui::ConfigurationWidget*>(CoreGui::CorvexaApplication::configWidget());
    if (dialog) {
        // The templates page is the one in the category "Builds".
        const Core::CorvexaCategory builds(tr("Builds"));
        for (CoreGui::Interfaces::IConfigPage* page : dialog->pages()) {
            if (page->configPageCategory() == builds && dialog->setActivePage(page->configPageTitle())) {
                dialog->show();
                dialog->raise();
                return;
            }
        }
    }
    logPriority(Logging::Logger::Error, tr("Cannot open build settings, the build settings page is not available in "
                                           "your application."));
}

// Ignoring the event tells Qt to keep the window open, and returning true stops it from reaching
// closeEvent. Both apply only to this widget's own close request during a run; other events take
// the normal path.
bool BuildManagementWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::Close && d->running) {
        Core::Questions::information(nullptr, tr("Build In Progress"),
                                     tr("You cannot close the build configuration window while a build is busy.<br>"
                                        "Stop the build and try again."));
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace BuildBase
