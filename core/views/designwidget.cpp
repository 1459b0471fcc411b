/*
 * Shows one design in a main window, with an items view, a version table and tabs and tool bars
 * added by extensions. The constructor builds the views and lends them models that live in the
 * private data, which is why the destructor removes views before that data. hasDesign() guards
 * access to the design, whose object may be destroyed while the widget lives on.
 * refreshForDesignState() passes the busy and read-only states on to views, tabs and tool bars,
 * while the keyboard focus decides when the commands of the items view are active.
 */
#include "designwidget.h"
#include <interfaces/settingslocation.h>

#include "designwidget_p.h"
#include "ui_designwidget.h"

#include <editors/editormanager.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>
#include <interfaces/idesigntab.h>
#include <interfaces/idesignviewextensions.h>
#include <interfaces/ieditor.h>
#include <items/designfolder.h>
#include <scripts/scriptmanager.h>
#include <versioning/designdiff.h>

#include <corvexacore/contextmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>
#include <corvexacore/sharedproperty.h>
#include <corvexagui/abstractobserveritemmodel.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/observertablemodel.h>

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace TervalonCore {

namespace {

// Key in the local settings file for one of the three format names that toggleFilePathDisplay()
// steps through.
const char kDisplayOptions[] = "Designs/DisplayOptions/file_path_display";

// Makes the widget the sole content of the holder, without margins. The old layout is deleted
// first because a widget accepts just one. Adding the widget to the layout also makes it a child
// of the holder, and it is shown explicitly even if it was hidden before.
void putInto(QWidget* holder, QWidget* widget, bool vertical = false)
{
    delete holder->layout();
    QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(holder))
                                  : static_cast<QBoxLayout*>(new QHBoxLayout(holder));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(widget);
    widget->setVisible(true);
}

QString redFont(const QString& text)
{
    return QStringLiteral("<font color='red'>") + text + QStringLiteral("</font>");
}

} // namespace

DesignWidget::DesignWidget(bool disable_proxy_models, QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::DesignWidget)
    , d(new DesignWidgetData(disable_proxy_models))
{
    ui->setupUi(this);
    ui->lblDesignLogo->setPixmap(QIcon(QStringLiteral(":/icons/mode_designs_64x64.png")).pixmap(32, 32));
    ui->btnCloseDesign->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/delete_red_16x16.png")));
    ui->btnVcsRefreshButton->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/refresh_16x16.png")));
    ui->btnVcsRefreshButton->setToolTip(tr("Refresh version control lock information."));
    ui->widgetSelectedVersionOverview->hide();
    ui->widgetVcsLockDetails->hide();
    ui->widgetQuickEditorHolder->hide();

    // The views are created without a parent; putInto() gives them one when it places them in
    // their holders.
    d->itemsWidget = new DesignItemsWidget(CoreGui::ObserverWidget::TreeView);
    d->itemsWidget->setObjectName(QStringLiteral("DesignItemsView"));
    d->versionWidget = new CoreGui::ObserverWidget(CoreGui::ObserverWidget::TableView);
    d->versionWidget->setObjectName(QStringLiteral("DesignVersionView"));
    d->designToolBar = new QToolBar;
    d->designToolBar->hide();
    d->propertyBrowser = new CoreGui::ObjectDynamicPropertyBrowser(0, true);
    d->propertyBrowser->setNewPropertyType(2);

    connect(d->versionWidget, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
            &DesignWidget::handle_SelectedVersionChanged);
    connect(ui->txtVersionDetailed, &QPlainTextEdit::textChanged, this,
            &DesignWidget::handle_VersionDetailedTextChanged);
    connect(d->itemsWidget, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
            &DesignWidget::handle_SelectedDesignItemsChanged);
    connect(ui->tabWidget, &QTabWidget::currentChanged, this, &DesignWidget::handleActiveTabIndexChanged);

    // The texts double as tab names: activeTabName() returns them and setActiveTabName() searches
    // for them, so a change here must be matched in changeEvent() and showPath().
    ui->tabWidget->setTabText(0, tr("Design Items"));
    ui->tabWidget->setTabText(1, tr("Version History"));

    auto* info_layout = new QVBoxLayout(ui->widgetInfoBarHolder);
    info_layout->setContentsMargins(0, 0, 0, 0);
    info_layout->setSpacing(0);
    d->infoBarDisplay.setTarget(info_layout, 0);

    putInto(ui->widgetDesignFilesHolder, d->itemsWidget);
    connect(d->itemsWidget, &DesignItemsWidget::expandedNodesChanged, this,
            &DesignWidget::handleViewExpandedNodesChanged);
    connect(d->itemsWidget, &CoreGui::ObserverWidget::displayModeChanged, this,
            &DesignWidget::handleFilesDisplayModeChanged);
    connect(d->itemsWidget, &CoreGui::ObserverWidget::observerContextChanged, this,
            &DesignWidget::handleFilesObserverContextChanged);
    // The views receive addresses of members of d and do not own these models, so d has to outlive
    // the views.
    d->itemsWidget->setCustomTreeModel(&d->treeModel);
    d->itemsWidget->setCustomTableModel(&d->tableModel);
    if (!d->proxyModelsDisabled) {
        d->itemsWidget->setCustomTreeProxyModel(&d->treeProxyModel);
        d->itemsWidget->setCustomTableProxyModel(&d->tableProxyModel);
    }

    putInto(ui->widgetVersionHistoryHolder, d->versionWidget);
    putInto(ui->widgetVersionSpecificPropertiesHolder, d->propertyBrowser);
    putInto(ui->widgetDesignToolBarHolder, d->designToolBar);
    // Hidden a second time because putInto() has just made the tool bar visible.
    d->designToolBar->hide();
    d->versionWidget->setCustomTableModel(&d->versionTableModel);

    d->actionOpenRestorePoint = new QAction(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")),
                                            tr("Open Restore Point"), this);
    d->actionDeleteRestorePoint = new QAction(
        QIcon(QStringLiteral(":/corvexa/coregui/icons/delete_black_16x16.png")), tr("Delete Restore Point"), this);
    d->actionShowVersionChanges = new QAction(tr("Show Changes Between Selected Versions"), this);
    d->actionShowVersionChanges->setEnabled(false);
    d->actionNewVersionStep = new QAction(QIcon(QStringLiteral(":/icons/add_16x16.png")),
                                          tr("New Version Step"), this);
    connect(d->actionNewVersionStep, &QAction::triggered, this, &DesignWidget::handle_DesignVersionStepRequest);
    connect(d->actionOpenRestorePoint, &QAction::triggered, this, &DesignWidget::openRestorePoint);
    connect(d->actionDeleteRestorePoint, &QAction::triggered, this, &DesignWidget::removeRestorePoint);
    connect(d->actionShowVersionChanges, &QAction::triggered, this,
            &DesignWidget::showLogBetweenSelectedVersionSteps);

    d->actionAddItems = new QAction(QIcon(QStringLiteral(":/icons/add_16x16.png")),
                                    tr("Add Items"), this);
    connect(d->actionAddItems, &QAction::triggered, this, &DesignWidget::handle_AddDesignItemsRequest);

    // The context is keyed on the meta type of the items view, the same key that
    // activateItemsCommands() and the focus handler look up later.
    const QList<int> contexts{
        Core::CorvexaCoreApplication::contextManager()->registerContext(d->itemsWidget->globalMetaType())};
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    d->actionFilePathDisplay = new QAction(QIcon(QStringLiteral(":/icons/file_paths_full_16x16.png")),
                                           tr("Change item display format"), this);
    connect(d->actionFilePathDisplay, &QAction::triggered, this, &DesignWidget::toggleFilePathDisplay);
    d->actionQuickEditor = new QAction(QIcon(QStringLiteral(":/icons/quickedit_16x16.png")),
                                       tr("Show/hide quick editor"), this);
    d->actionQuickEditor->setCheckable(true);
    d->actionQuickEditor->setShortcut(QKeySequence(QStringLiteral("F7")));
    connect(d->actionQuickEditor, &QAction::triggered, this, &DesignWidget::toggleQuickEditor);
    // The action manager may be null, and so may the command a registration returns; a category is
    // set just where there is a command.
    if (actions) {
        if (CoreGui::Command* command =
                actions->registerAction(QStringLiteral("DesignItems.Clean"), d->actionFilePathDisplay, contexts))
            command->setCategory(Core::CorvexaCategory(tr("Design Items View")));
        if (CoreGui::Command* command = actions->registerAction(QStringLiteral("DesignItems.ToggleQuickEditor"),
                                                                d->actionQuickEditor, contexts))
            command->setCategory(Core::CorvexaCategory(tr("Design Items View")));
    }

    // No design is set yet, so the whole widget starts disabled.
    disableControls();
    if (ScriptManager* scripts = ScriptManager::instance())
        connect(scripts, &ScriptManager::linkedScriptsChanged, this, &DesignWidget::handleLinkedScriptsChanged);
    // Listens to the whole application, since the focus can move to or from widgets this one knows
    // nothing about.
    connect(qApp, &QApplication::focusChanged, this, &DesignWidget::handleApplicationFocusChanged);
    // A mode switch starts a new set of contexts; the focus may have stayed.
    connect(Core::CorvexaCoreApplication::contextManager(), &Core::ContextManager::finishedSetNewContext, this,
            [this] {
                // The signal reaches every design widget, but just the one whose items tab holds
                // the focus puts its context back.
                if (ui->tabDesignFiles->isAncestorOf(QApplication::focusWidget()))
                    activateItemsCommands();
            });
}

DesignWidget::~DesignWidget()
{
    // Taking the views down moves the keyboard focus; this widget is no
    // longer there to follow it.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(Core::CorvexaCoreApplication::contextManager(), nullptr, this, nullptr);
    // The quick editor's view and editor go first, without switching the
    // quick editor off on a widget that is going away.
    if (d->quickEditorView) {
        disconnect(d->quickEditorView, nullptr, d->actionQuickEditor, nullptr);
        Interfaces::IEditor* editor = d->quickEditorView->editor();
        // Deleting the view may take the editor with it. The guarded pointer shows whether the
        // editor is still there, so it is neither unregistered through a dangling pointer nor
        // deleted twice.
        QPointer<QObject> object = editor ? editor->objectBase() : nullptr;
        delete d->quickEditorView;
        if (object) {
            EditorManager::instance()->unregisterMenuContextEditor(editor);
            delete object.data();
        }
    }
    d->itemsWidget->setDesign(nullptr);
    cleanExtensionTabs();
    clearExtensionContributions();
    // The views go before the models they show.
    delete d->itemsWidget;
    // The views are deleted by hand because child widgets otherwise live until the QWidget
    // destructor, which runs after this body and therefore after d is gone.
    delete d->versionWidget;
    delete d->propertyBrowser;
    delete d->designToolBar;
    delete d->addMenu;
    delete d;
    delete ui;
}

// Switches the items commands on when the focus enters this widget's items tab and drops their
// context when the focus leaves it for a place outside any such tab.
void DesignWidget::handleApplicationFocusChanged(QWidget* old, QWidget* now)
{
    // A window that lost the focus, or a popup menu opened from the view,
    // leaves the commands as they are.
    if (!now || now->window()->windowType() == Qt::Popup)
        return;
    if (ui->tabDesignFiles->isAncestorOf(now)) {
        activateItemsCommands();
        return;
    }
    // Going to the items tab of another design widget removes nothing. Both widgets get the same
    // signal in no order to rely on, and a removal here could undo the activation just made there.
    if (old && ui->tabDesignFiles->isAncestorOf(old) && !inDesignItemsArea(now)) {
        Core::ContextManager* contexts = Core::CorvexaCoreApplication::contextManager();
        contexts->removeContext(contexts->contextID(d->itemsWidget->globalMetaType()));
    }
}

// Makes the shared command ids serve this widget. Each design widget creates its own pair of
// actions under the same two ids, so they are registered again whenever this one takes the focus.
void DesignWidget::activateItemsCommands()
{
    d->itemsWidget->activateCommands();
    Core::ContextManager* contexts = Core::CorvexaCoreApplication::contextManager();
    const int context = contexts->contextID(d->itemsWidget->globalMetaType());
    if (CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager()) {
        actions->registerAction(QStringLiteral("DesignItems.Clean"), d->actionFilePathDisplay, {context});
        actions->registerAction(QStringLiteral("DesignItems.ToggleQuickEditor"), d->actionQuickEditor, {context});
    }
    // The focus moves often within the tab; the test keeps the context from being appended again
    // each time.
    if (!contexts->isContextActive(context))
        contexts->appendContext(context);
}

// Climbs from the widget through its parents. A design widget met on the way counts just when the
// start widget lies in its items tab, so focus in its version history gives false.
bool DesignWidget::inDesignItemsArea(QWidget* widget)
{
    for (QWidget* parent = widget; parent; parent = parent->parentWidget()) {
        auto* view = qobject_cast<DesignWidget*>(parent);
        if (view && view->ui->tabDesignFiles->isAncestorOf(widget))
            return true;
    }
    return false;
}

// Both parts are needed: the raw pointer says that a design was set, the guarded one that its
// object still exists. Between the destruction and handle_DesignDeleted() the raw pointer alone
// would dangle.
bool DesignWidget::hasDesign() const
{
    return d->design && d->designObject;
}

void DesignWidget::enableControls()
{
    setEnabled(true);
}

void DesignWidget::disableControls()
{
    setEnabled(false);
}

// Goes through the guarded object instead of the raw pointer, so callers get null as soon as the
// design is destroyed.
Interfaces::IDesign* DesignWidget::design() const
{
    return d->designObject ? qobject_cast<Interfaces::IDesign*>(d->designObject.data()) : nullptr;
}

void DesignWidget::setDesignWidgetName(const QString& name)
{
    d->designWidgetName = name;
    d->treeModel.designWidgetName = name;
    d->tableModel.designWidgetName = name;
    d->itemsWidget->setDesignWidgetName(name);
    d->treeProxyModel.setDesignWidgetName(name);
    d->tableProxyModel.setDesignWidgetName(name);
    // The two lists run in parallel: entry i of designTabObjects tells whether tab i may still be
    // called. Code that adds to or removes from one list must do the same to the other.
    for (int i = 0; i < d->designTabs.size(); ++i) {
        if (d->designTabObjects.at(i).first)
            d->designTabs.at(i)->setDesignWidgetName(name);
    }
}

QString DesignWidget::designWidgetName() const
{
    return d->designWidgetName;
}

// The models and the items view each keep their own copy of the flag, so all of them are set
// together here.
void DesignWidget::setLoadExtensions(bool load)
{
    d->loadExtensions = load;
    d->treeModel.loadExtensions = load;
    d->tableModel.loadExtensions = load;
    d->itemsWidget->setLoadExtensions(load);
}

bool DesignWidget::proxyModelsDisabled() const
{
    return d->proxyModelsDisabled;
}

QString DesignWidget::activeTabName() const
{
    return ui->tabWidget->tabText(ui->tabWidget->currentIndex());
}

// Selects the first tab with this translated text; an unknown name changes nothing.
void DesignWidget::setActiveTabName(const QString& name, bool emit_signal)
{
    for (int i = 0; i < ui->tabWidget->count(); ++i) {
        if (ui->tabWidget->tabText(i) != name)
            continue;
        {
            // A tab change normally reaches handleActiveTabIndexChanged(), which emits
            // activeTabNameChanged. Blocking it leaves the decision to emit_signal: true gives
            // exactly one signal, even if the tab was already current, and false gives none.
            const QSignalBlocker blocker(ui->tabWidget);
            ui->tabWidget->setCurrentIndex(i);
        }
        if (emit_signal)
            emit activeTabNameChanged(activeTabName());
        return;
    }
}

// Builds the name from vendor, library, name and a star for unsaved changes. Vendor "Vend",
// library "Lib" and a modified design "Top" give "vend.lib. Top*"; an empty vendor or library is
// left out with its dot. The gray form contains markup and suits a label, not a window title.
QString DesignWidget::designDisplayedName(bool gray_prefix) const
{
    if (!hasDesign())
        return QString();
    QString prefix;
    if (!d->design->designVendor().isEmpty())
        prefix += d->design->designVendor().toLower() + QLatin1Char('.');
    if (!d->design->designLibrary().isEmpty())
        prefix += d->design->designLibrary().toLower() + QStringLiteral(". ");
    if (gray_prefix)
        prefix = QStringLiteral("<font color='gray'>") + prefix + QStringLiteral("</font>");
    QString name = prefix + d->design->designName();
    if (d->design->isModified())
        name += QLatin1Char('*');
    return name;
}

CoreGui::ObserverWidget* DesignWidget::itemsView() const
{
    return d->itemsWidget;
}

DesignItemsWidget* DesignWidget::designItemsWidget() const
{
    return d->itemsWidget;
}

CoreGui::ObserverWidget* DesignWidget::versionView() const
{
    return d->versionWidget;
}

QList<Interfaces::IDesignTab*> DesignWidget::designTabs() const
{
    return d->designTabs;
}

QMenu* DesignWidget::quickAddMenu() const
{
    return d->addMenu;
}

QString DesignWidget::changedOnLoadEntryId() const
{
    return d->changedOnLoadEntryId;
}

void DesignWidget::handle_DesignInformationChanged()
{
    if (!hasDesign())
        return;
    setWindowTitle(designDisplayedName(false));
    ui->lblDesignName->setText(designDisplayedName(true));
}

// Does nothing while the watched object is alive, so a late call cannot clear a design that has
// been set since.
void DesignWidget::handle_DesignDeleted()
{
    if (d->designObject)
        return;
    ui->lblDesignName->setText(tr("No Design Selected"));
    // The raw pointer is reset before the views and tabs are emptied, so nothing they trigger can
    // reach the destroyed design through it.
    d->design = nullptr;
    d->itemsWidget->setDesign(nullptr);
    d->itemsWidget->setObserverContext(nullptr);
    d->versionWidget->setObserverContext(nullptr);
    cleanExtensionTabs();
    disableControls();
}

void DesignWidget::handle_DesignModified(bool new_state, DesignDiff* diff)
{
    // The new state is not needed, because designDisplayedName() asks the design itself whether it
    // is modified.
    Q_UNUSED(new_state)
    if (!hasDesign())
        return;
    showVersionLabel(diff);
    ui->lblDesignName->setText(designDisplayedName(true));
    setWindowTitle(designDisplayedName(false));
}

// Uses the design without a check, so the caller must have tested hasDesign(). For version 1.2 the
// label reads "v1.2", in red with the differences as tool tip when a valid diff reports any. A
// null, invalid or identical diff restores the plain text and clears an earlier tool tip.
void DesignWidget::showVersionLabel(DesignDiff* diff)
{
    const QString version = d->design->versionString(QStringLiteral("."));
    if (diff && diff->isValid() && !diff->isIdentical()) {
        ui->lblVersionString->setText(redFont(QStringLiteral("v") + version));
        ui->lblVersionString->setToolTip(diff->toRichString());
    } else {
        ui->lblVersionString->setText(QStringLiteral("v") + version);
        ui->lblVersionString->setToolTip(QString());
    }
}

void DesignWidget::refreshForDesignState()
{
    if (!hasDesign())
        return;
    const bool busy = d->design->isBusy();
    const bool read_only = d->design->isReadOnly();
    // Either state alone stops editing. The flag drives the views, the version model, the text
    // fields and the tool bars, so they lock and unlock together.
    const bool editable = !busy && !read_only;
    d->itemsWidget->setReadOnly(!editable);
    d->versionWidget->setReadOnly(!editable);
    d->versionTableModel.setReadOnly(!editable);
    ui->txtVersionDetailed->setReadOnly(!editable);
    for (int i = 0; i < d->designTabs.size(); ++i) {
        // Tabs receive the two states separately and can treat a busy design differently from a
        // read-only one.
        if (d->designTabObjects.at(i).first)
            d->designTabs.at(i)->refreshForDesignState(busy, read_only);
    }
    ui->txtVersionCurrent->setReadOnly(!editable);
    // Depends on busy alone, so the lock details stay usable on a read-only design.
    ui->widgetVcsLockDetails->setEnabled(!busy);
    // The previous version's design widget is a window of its own: its close
    // button closes that window, it never closes a design.
    ui->btnCloseDesign->setEnabled(!busy || isOwnWindow());
    d->designToolBar->setEnabled(editable);
    // Busy goes before read-only: a design in both states shows its busy text, and the read-only
    // note appears at the first refresh after the work ends.
    if (busy)
        ui->lblReadOnly->setText(redFont(QLatin1Char('(') + d->design->busyString() + QLatin1Char(')')));
    else if (read_only)
        ui->lblReadOnly->setText(redFont(QLatin1Char('(') + tr("Read Only") + QLatin1Char(')')));
    else
        ui->lblReadOnly->clear();
    // The constant view keeps the loop from detaching the container. The guarded pointers skip
    // tool bars that have been deleted in the meantime.
    for (const QList<QPointer<QToolBar>>& tool_bars : std::as_const(d->extensionToolBars)) {
        for (const QPointer<QToolBar>& tool_bar : tool_bars) {
            if (tool_bar)
                tool_bar->setEnabled(editable);
        }
    }
}

// Both conditions count: a widget with this name that is embedded in another window is not a
// window of its own. The name is an identifier passed to setDesignWidgetName() and is not
// translated.
bool DesignWidget::isOwnWindow() const
{
    return isWindow() && d->designWidgetName == QLatin1String("Previous Design Widget");
}

void DesignWidget::on_btnCloseDesign_clicked()
{
    if (isOwnWindow()) {
        close();
        return;
    }
    if (!hasDesign())
        return;
    // Closing goes through the registered command, not through the design, so the button triggers
    // the same action as any other user of that command. Without the command or its action the
    // click has no effect.
    CoreGui::ActionManager* actions = CoreGui::CorvexaApplication::actionManager();
    CoreGui::Command* command = actions ? actions->command(QStringLiteral("Design.Close")) : nullptr;
    if (command && command->action())
        command->action()->trigger();
}

void DesignWidget::toggleFilePathDisplay()
{
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    const QString current = settings.value(QLatin1String(kDisplayOptions), QStringLiteral("Names Only")).toString();
    static const QStringList cycle{QStringLiteral("Names Only"), QStringLiteral("Full Paths"),
                                   QStringLiteral("Relative Paths")};
    // Steps to the next format and wraps around: "Relative Paths" is at 2, and (2 + 1) % 3 = 0
    // leads back to "Names Only". A stored text outside the list gives -1 and is left as it is.
    const int at = cycle.indexOf(current);
    if (at >= 0)
        settings.setValue(QLatin1String(kDisplayOptions), cycle.at((at + 1) % cycle.size()));
    // Writes the new value to the file before the models refresh, so that reading the file again
    // finds it.
    settings.sync();
    d->treeModel.refreshPathDisplaySettings();
    d->tableModel.refreshPathDisplaySettings();
    if (d->itemsWidget->displayMode() == CoreGui::ObserverWidget::TableView)
        d->itemsWidget->refresh();
}

// Stores the expanded nodes as a shared property on the design object. The sender test accepts
// just signals of this widget's own items view, so calling the slot directly does nothing.
void DesignWidget::handleViewExpandedNodesChanged(const QStringList& node_names)
{
    if (!hasDesign() || sender() != d->itemsWidget)
        return;
    const Core::SharedProperty stored = Core::ObjectManager::getSharedProperty(
        d->designObject, QLatin1String(Constants::DESIGN_WIDGET_EXPANDED_NODES));
    // An unchanged list must stop here, or the design would be marked as modified without reason.
    // The comparison respects order, so the same nodes in another order count as a change.
    if (stored.isValid() && stored.value().toStringList() == node_names)
        return;
    Core::ObjectManager::setSharedProperty(
        d->designObject, QLatin1String(Constants::DESIGN_WIDGET_EXPANDED_NODES), node_names);
    d->design->setModificationState(true);
}

// Marks the design busy while the tree is built. Each start needs a matching treeBuildingEnded(),
// which takes the mark away again.
void DesignWidget::treeBuildingStarted(int task_id)
{
    Q_UNUSED(task_id)
    if (hasDesign())
        d->design->setBusy(true, QString(), true);
}

void DesignWidget::treeBuildingEnded()
{
    if (hasDesign())
        d->design->setBusy(false, QString(), true);
}

void DesignWidget::sortItemsTable()
{
    QSortFilterProxyModel* proxy = d->itemsWidget->proxyModel();
    CoreGui::ObserverTableModel* model = d->itemsWidget->tableModel();
    if (!proxy || !model)
        return;
    // By name, then category: the design's proxy orders them so, and a table
    // sorted so already keeps its order as its rows change; another is
    // sorted by category first, which a sort by name keeps among equal names.
    if (!qobject_cast<DesignFilesTableProxyModel*>(proxy))
        proxy->sort(model->columnPosition(CoreGui::AbstractObserverItemModel::ColumnCategory), Qt::AscendingOrder);
    // Rows (b, x), (a, y), (a, x) as name and category become (b, x), (a, x), (a, y) after the
    // category sort and (a, x), (a, y), (b, x) after this one.
    proxy->sort(model->columnPosition(CoreGui::AbstractObserverItemModel::ColumnName), Qt::AscendingOrder);
}

void DesignWidget::handleFilesDisplayModeChanged(CoreGui::ObserverWidget::DisplayMode display_mode)
{
    QAbstractItemView* view = nullptr;
    if (display_mode == CoreGui::ObserverWidget::TreeView)
        view = d->itemsWidget->treeView();
    else
        view = d->itemsWidget->tableView();
    if (!view)
        return;
    // The event filter follows the visible view: it leaves the previous viewport before it goes to
    // the new one. It sits on the viewport because item views receive their mouse and drag events
    // there.
    if (d->filteredViewport && d->filteredViewport != view->viewport())
        d->filteredViewport->removeEventFilter(this);
    d->filteredViewport = view->viewport();
    view->viewport()->installEventFilter(this);
    view->setDragEnabled(true);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The table is sorted when it comes into view; handleFilesObserverContextChanged() does the
    // same when its content is replaced while it is shown.
    if (display_mode == CoreGui::ObserverWidget::TableView)
        sortItemsTable();
}

void DesignWidget::handleFilesObserverContextChanged()
{
    if (d->itemsWidget->displayMode() == CoreGui::ObserverWidget::TableView)
        sortItemsTable();
}

void DesignWidget::handleActiveTabIndexChanged(int index)
{
    Q_UNUSED(index)
    emit activeTabNameChanged(activeTabName());
}

// Selects the design's folder for a path; a path the design does not know is ignored. The items
// tab comes to the front, with a signal, just when the path is also an existing directory on disk.
void DesignWidget::showPath(const QString& path)
{
    if (!hasDesign())
        return;
    DesignFolder* folder = d->design->hasFolderAtPath(path);
    if (!folder)
        return;
    d->itemsWidget->selectObject(folder);
    if (QFileInfo(path).isDir())
        setActiveTabName(tr("Design Items"), true);
}

void DesignWidget::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        // retranslateUi() puts the form's own texts on the tabs, so the two names must be set
        // after it. From then on tabs are found by their names in the new language.
        ui->retranslateUi(this);
        ui->tabWidget->setTabText(0, tr("Design Items"));
        ui->tabWidget->setTabText(1, tr("Version History"));
    }
}

} // namespace TervalonCore
