// Binding a design: signals, header, plug-in tabs, the two views and the
// design's state, in the order later steps rely on.

#include "designwidget.h"
#include <interfaces/settingslocation.h>

#include "designwidget_p.h"
#include "ui_designwidget.h"

#include <interfaces/designpropertynames.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <interfaces/idesignmanager.h>
#include <structures/designstructure.h>
#include <versioning/designdiff.h>

#include <corvexacore/objectmanager.h>
#include <corvexacore/sharedproperty.h>
#include <corvexagui/observertablemodel.h>
#include <corvexagui/searchboxwidget.h>
#include <corvexagui/treenode.h>
#include <marrowkit/infobar.h>

#include <QHeaderView>
#include <QSettings>
#include <QTableView>

#include <memory>

namespace TervalonCore {

namespace {

const char kCurrentChanges[] = "CurrentVersionChanges";

// The number of items below an observer, itself excluded.
int treeCount(const Core::Observer* observer)
{
    return observer ? observer->treeChildren(QStringLiteral("QObject")).size() : 0;
}

} // namespace

void DesignWidget::setDesign(Interfaces::IDesign* design)
{
    if (!design || !design->objectBase()) {
        disableControls();
        setWindowTitle(tr("Invalid Design"));
        return;
    }
    enableControls();
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    if (design->objectBase() == d->designObject)
        return;

    bool had_living_design = false;
    if (QObject* previous = d->designObject) {
        disconnect(previous, nullptr, this, nullptr);
        if (d->design && d->design->designStructure())
            disconnect(d->design->designStructure(), nullptr, this, nullptr);
        if (d->design && d->design->versionHistoryObserver())
            disconnect(d->design->versionHistoryObserver(), nullptr, this, nullptr);
        had_living_design = true;
    }
    d->designObject = design->objectBase();
    d->design = design;
    d->changedOnLoadEntryId.clear();
    qRegisterMetaType<DesignDiff*>("TervalonCore::DesignDiff*");

    // The design's signals belong to its interface: connected by signature.
    QObject* object = d->designObject;
    connect(object, SIGNAL(designChanged(bool, TervalonCore::DesignDiff*)), this,
            SLOT(handle_DesignModified(bool, TervalonCore::DesignDiff*)));
    if (design->versionHistoryObserver())
        connect(design->versionHistoryObserver(), &Core::Observer::layoutChanged, this,
                &DesignWidget::resizeDesignVersionStepInfoColumns);
    connect(object, SIGNAL(designInformationChanged()), this, SLOT(handle_DesignInformationChanged()));
    // A change made inside a processing cycle (a rename, several items at
    // once) reports no designChanged: the header's "*" follows the state itself.
    if (object->metaObject()->indexOfSignal("modificationStateChanged(bool)") >= 0)
        connect(object, SIGNAL(modificationStateChanged(bool)), this,
                SLOT(handle_DesignInformationChanged()));
    connect(object, SIGNAL(versionChanged(int, int)), this, SLOT(handle_DesignVersionChanged()));
    connect(object, SIGNAL(readOnlyStateChanged(bool, QString)), this, SLOT(refreshForDesignState()));
    if (object->metaObject()->indexOfSignal("vcsLockStateChanged(bool)") >= 0)
        connect(object, SIGNAL(vcsLockStateChanged(bool)), this, SLOT(refreshVcsControlState()));
    connect(object, &QObject::destroyed, this, &DesignWidget::handle_DesignDeleted);

    if (d->designWidgetName == QLatin1String("MainDesignWidget")) {
        connect(object, SIGNAL(selectFilesRequest(QList<QPointer<TervalonCore::DesignFile>>)), this,
                SLOT(selectFilesRequest(QList<QPointer<TervalonCore::DesignFile>>)));
        connect(object, SIGNAL(selectFoldersRequest(QList<QPointer<TervalonCore::DesignFolder>>)), this,
                SLOT(selectFoldersRequest(QList<QPointer<TervalonCore::DesignFolder>>)));
        d->infoBarDisplay.setInfoBar(design->infoBar());
        ui->widgetInfoBarHolder->show();
        addChangedOnLoadEntry();
    } else {
        d->infoBarDisplay.setInfoBar(nullptr);
        ui->widgetInfoBarHolder->hide();
    }

    const QIcon type_icon = design->designTypeIcon();
    if (!type_icon.isNull())
        ui->lblDesignLogo->setPixmap(type_icon.pixmap(32, 32));
    handle_DesignInformationChanged();

    d->designToolBar->clear();
    if (d->loadExtensions) {
        const QList<QAction*> parser_actions = Interfaces::IDesignManager::instance()->designParsersActions(
            Core::CorvexaCategory(QStringLiteral("Info Parsers")), design->designIdParameters());
        d->designToolBar->addActions(parser_actions);
        d->designToolBar->setVisible(!parser_actions.isEmpty());
    } else {
        d->designToolBar->hide();
    }

    if (settings.value(QStringLiteral("Designs/General/versioning_automatic_diffs"), false).toBool()) {
        std::unique_ptr<DesignDiff> diff(design->previousVersionDiff(AllDesignItems));
        showVersionLabel(diff.get());
    } else {
        showVersionLabel(nullptr);
    }
    loadCurrentVersionChanges();

    cleanExtensionTabs();
    createExtensionTabs();

    bindItemsView(design, !had_living_design);
    bindVersionView(design);

    refreshDesignViewExtensions();
    if (!d->itemsWidget->actionToolBar()->actions().contains(d->actionQuickEditor))
        d->itemsWidget->actionToolBar()->addAction(d->actionQuickEditor);
    refreshForDesignState();
    refreshVcsControlState();
}

void DesignWidget::loadCurrentVersionChanges()
{
    ui->lblVersionCurrent->setText(tr("You are currently working on <b>%1</b> of your design. What changes are you "
                                      "making to your design in this version?")
                                       .arg(ui->lblVersionString->text()));
    const QSignalBlocker blocker(ui->txtVersionCurrent);
    setWindowTitle(d->design->designName());
    handle_DesignInformationChanged();
    // A design without the property starts with an empty field: another
    // design's changes must never show through.
    const Core::SharedProperty changes =
        Core::ObjectManager::getSharedProperty(d->designObject, QLatin1String(kCurrentChanges));
    ui->txtVersionCurrent->setPlainText(changes.isValid() ? changes.value().toString() : QString());
}

void DesignWidget::addChangedOnLoadEntry()
{
    const Core::SharedProperty changed = Core::ObjectManager::getSharedProperty(
        d->designObject, QLatin1String(Constants::DESIGN_CHANGED_ON_LOAD));
    Marrowkit::InfoBar* bar = d->design->infoBar();
    if (!bar || !changed.isValid() || !changed.value().toBool())
        return;
    d->changedOnLoadEntryId = d->design->generateDesignInfoBarEntryId();
    Marrowkit::InfoBarEntry entry(d->changedOnLoadEntryId,
                                  tr("Your design has changed while opening it, however these changes have not "
                                     "been saved yet."));
    entry.setCustomButtonInfo(tr("View Changes"), this, SLOT(showDesignChangedDuringLoadDetails()));
    bar->addInfo(entry);
}

void DesignWidget::bindItemsView(Interfaces::IDesign* design, bool first_living_design)
{
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    const QString default_mode =
        settings.value(QStringLiteral("Designs/DisplayModes/default_mode_items"), QStringLiteral("Table View When Big"))
            .toString();
    const int big_num_items = settings.value(QStringLiteral("Designs/DisplayModes/big_num_items"), 1000).toInt();

    d->itemsWidget->setDesign(nullptr);
    d->treeModel.design = design;
    d->treeModel.designObject = d->designObject;
    d->treeModel.setColumnChildCountBaseClass(QStringLiteral("TervalonCore::AbstractDesignLinkedItem"));
    d->treeModel.setExtraRootObservers({design->foldersObserver()});
    d->tableModel.design = design;
    d->tableModel.designObject = d->designObject;
    d->tableModel.setColumnChildCountBaseClass(QStringLiteral("TervalonCore::AbstractDesignLinkedItem"));

    CoreGui::ObserverWidget::DisplayMode mode = CoreGui::ObserverWidget::TreeView;
    if (default_mode == QLatin1String("Table View"))
        mode = CoreGui::ObserverWidget::TableView;
    else if (default_mode == QLatin1String("Table View When Big") && treeCount(design->filesObserver()) > big_num_items)
        mode = CoreGui::ObserverWidget::TableView;
    {
        // One rebuild for the new context in the chosen mode.
        const QSignalBlocker blocker(d->itemsWidget);
        d->itemsWidget->setDisplayMode(mode);
    }
    d->itemsWidget->setNavigationStack({});
    d->itemsWidget->setObserverContext(design->filesObserver());
    d->itemsWidget->initialize(false);
    d->itemsWidget->setDesign(design);
    if (!d->itemsWidget->actionToolBar()->actions().contains(d->actionFilePathDisplay))
        d->itemsWidget->actionToolBar()->addAction(d->actionFilePathDisplay);
    if (!d->itemsWidget->actionToolBar()->actions().contains(d->actionAddItems))
        d->itemsWidget->actionToolBar()->insertAction(d->itemsWidget->actionToolBar()->actions().value(0),
                                                      d->actionAddItems);
    if (!d->itemsWidget->searchBoxWidget()) {
        d->itemsWidget->toggleSearchBox();
        d->itemsWidget->toggleSearchBox();
    }
    if (first_living_design) {
        // The right button drags design files onto another structure node;
        // the left one drags them out of the view as files (eventFilter).
        d->itemsWidget->setDragDropMoveButton(Qt::NoButton);
        d->itemsWidget->setDragDropCopyButton(Qt::RightButton);
        d->itemsWidget->installEventFilter(this);
        d->itemsWidget->setAcceptDrops(true);
    }
    handleFilesDisplayModeChanged(d->itemsWidget->displayMode());
    if (mode == CoreGui::ObserverWidget::TreeView) {
        const Core::SharedProperty expanded = Core::ObjectManager::getSharedProperty(
            d->designObject, QLatin1String(Constants::DESIGN_WIDGET_EXPANDED_NODES));
        if (expanded.isValid())
            d->itemsWidget->expandNodes(expanded.value().toStringList());
    }
    d->itemsWidget->resizeColumns();
}

void DesignWidget::bindVersionView(Interfaces::IDesign* design)
{
    ui->txtVersionDiff->clear();
    {
        const QSignalBlocker blocker(ui->txtVersionDetailed);
        ui->txtVersionDetailed->clear();
    }
    d->selectedVersionStep.clear();
    d->versionWidget->setDisplayMode(CoreGui::ObserverWidget::TableView);
    d->versionWidget->setObserverContext(design->versionHistoryObserver());
    ui->widgetSelectedVersionOverview->setEnabled(false);
    d->versionWidget->initialize(false);
    d->versionWidget->installEventFilter(this);
    d->versionWidget->setAcceptDrops(true);
    QToolBar* tool_bar = d->versionWidget->actionToolBar();
    if (tool_bar && !tool_bar->actions().contains(d->actionNewVersionStep))
        tool_bar->insertAction(tool_bar->actions().value(0), d->actionNewVersionStep);
    if (QTableView* table = d->versionWidget->tableView()) {
        table->setContextMenuPolicy(Qt::ActionsContextMenu);
        table->setAlternatingRowColors(true);
        if (!table->actions().contains(d->actionOpenRestorePoint))
            table->addActions({d->actionOpenRestorePoint, d->actionDeleteRestorePoint, d->actionShowVersionChanges});
        table->sortByColumn(0, Qt::DescendingOrder);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    resizeDesignVersionStepInfoColumns();
}

} // namespace TervalonCore
