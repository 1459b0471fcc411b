// The filter menus, display detail and item colouring of the items view,
// with the info message that counts what the filters let through.

#include "designitemswidget.h"
#include <interfaces/settingslocation.h>
#include "designitemswidget_p.h"

#include "designfilestableproxymodel.h"
#include "designitemsfiltering.h"
#include "designitemstablemodel.h"
#include "designitemstreemodel.h"
#include "designitemstreeproxymodel.h"

#include <interfaces/idesign.h>
#include <interfaces/idesignviewextensions.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <interfaces/idesignmanager.h>

#include <corvexacore/cachekeys.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>
#include <corvexacore/sharedproperty.h>
#include <corvexagui/searchboxwidget.h>

#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace TervalonCore {

namespace {

// Turns the state of the menu actions into settings of the proxy and source models, and counts the
// result for the search box. The actions are the state: handlers read their check marks and store
// the choices in the local settings. A change of filter, search or detail leads to
// handleFiltersChanged or handleSearchChanged, where decideEveryRow has the proxy judge the rows
// before the count begins. The count runs in slices between events, with its progress in
// d->infoCount, and a serial number lets a newer count replace an older one. Filtering applies to
// the main design widget at full detail and is switched off elsewhere.
const char s_main[] = "MainDesignWidget";
// How many items the count of shown items reads before the event loop turns.
const qsizetype kInfoCountSlice = 4096;

// QSettings cannot be copied. Returning it by value works because the temporary is built directly
// in the caller's variable.
QSettings localSettings()
{
    return QSettings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
}

// The check mark is set before the caller connects anything, so building an action does not run a
// handler. The parent owns the action.
QAction* checkable(const QString& text, QObject* parent, bool checked)
{
    auto* action = new QAction(text, parent);
    action->setCheckable(true);
    action->setChecked(checked);
    return action;
}

} // namespace

// Builds the buttons, menus and fixed actions and sets them from the stored settings. The filter
// entries themselves are added by restoreDefaultFilterCriteria, which gets them from the view
// extensions.
void DesignItemsWidget::createFilterControls()
{
    d->filterButton = new QToolButton(this);
    d->filterButton->setToolTip(tr("Display Filtering Options"));
    d->filterButton->setIcon(QIcon(QStringLiteral(":/icons/filter_empty_nodes_16x16.png")));
    d->filterButton->setPopupMode(QToolButton::InstantPopup);
    d->filterMenu = new QMenu(this);
    d->filterButton->setMenu(d->filterMenu);
    d->itemFiltersMenu = d->filterMenu->addMenu(QIcon(QStringLiteral(":/icons/text_file_16x16.png")), tr("Items"));
    d->nodeFiltersMenu = d->filterMenu->addMenu(QIcon(QStringLiteral(":/icons/design_files_16x16.png")), tr("Nodes"));
    // These two belong to the widget and not to the menu, so they survive when the menu is cleared
    // and filled anew.
    d->actionInverseFilters = checkable(tr("Inverse Filters"), this, false);
    d->actionInverseFilters->setStatusTip(
        tr("When unchecked, all files matching the specified filter criteria are shown. When checked, all files that "
           "does not match the specified filter criteria are shown."));
    d->actionAndFiltering = checkable(tr("Combine Active Filters (AND)"), this, false);
    d->actionAndFiltering->setStatusTip(tr("Combines active filters. Thus, only files that matches all of the active "
                                           "filters will be filtered (AND based matching)."));
    d->itemFiltersMenu->addAction(d->actionInverseFilters);
    d->itemFiltersMenu->addAction(d->actionAndFiltering);
    d->filterMenu->addSeparator();
    d->actionRestoreDefaults = d->filterMenu->addAction(tr("Restore Defaults"));
    d->actionRestoreDefaults->setStatusTip(tr("Restores the filter criteria to the default used for this design type."));
    QSettings settings = localSettings();
    d->actionEnableFiltering =
        checkable(tr("Enable Advanced Filtering"), this,
                  settings.value(QStringLiteral("Designs/Filtering/file_filtering_enabled"), false).toBool());
    d->actionEnableFiltering->setStatusTip(tr("Enables/disables advanced filtering on design files."));
    d->actionEnableFiltering->setToolTip(tr("Enables/disables advanced filtering on design files."));
    d->filterMenu->addAction(d->actionEnableFiltering);
    // The same three controls follow the switch here as in handleEnableFilteringChanged. A control
    // added to one place belongs in the other as well.
    const bool enabled = d->actionEnableFiltering->isChecked();
    d->itemFiltersMenu->setEnabled(enabled);
    d->nodeFiltersMenu->setEnabled(enabled);
    d->actionRestoreDefaults->setEnabled(enabled);
    d->itemFiltersMenu->addSeparator();
    // triggered comes from the user's choice and not from setChecked. Code can therefore reset the
    // check marks without filtering once for each of them.
    connect(d->actionInverseFilters, &QAction::triggered, this, &DesignItemsWidget::handleFiltersChanged);
    connect(d->actionAndFiltering, &QAction::triggered, this, &DesignItemsWidget::handleFiltersChanged);
    connect(d->actionRestoreDefaults, &QAction::triggered, this, &DesignItemsWidget::restoreDefaultFilterCriteria);
    connect(d->actionEnableFiltering, &QAction::triggered, this, &DesignItemsWidget::handleEnableFilteringChanged);

    d->displayOptionsMenu = new QMenu(this);
    d->displayDetailMenu = d->displayOptionsMenu->addMenu(tr("Display Detail"));
    d->itemColoringMenu =
        d->displayOptionsMenu->addMenu(QIcon(QStringLiteral(":/icons/config_coloring_48x48.png")), tr("Item Coloring"));
    d->displayOptionsButton = new QToolButton(this);
    d->displayOptionsButton->setToolTip(tr("Display Options"));
    d->displayOptionsButton->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/method_icon_16x16.png")));
    d->displayOptionsButton->setMenu(d->displayOptionsMenu);
    d->displayOptionsButton->setPopupMode(QToolButton::InstantPopup);
    // 0, also the value when nothing is stored, selects the case-sensitive check. Any other number
    // selects the case-insensitive one.
    const int coloring = settings.value(QStringLiteral("Designs/DisplayOptions/item_coloring_selection"), 0).toInt();
    d->actionColoringCaseInsensitive = checkable(tr("Check If Item Exists (Case Insensitive)"), this, coloring != 0);
    d->actionColoringCaseSensitive = checkable(tr("Check If Item Exists (Case Sensitive)"), this, coloring == 0);
    // An action group is exclusive by default, so checking one of the two unchecks the other.
    auto* coloring_group = new QActionGroup(this);
    coloring_group->addAction(d->actionColoringCaseInsensitive);
    coloring_group->addAction(d->actionColoringCaseSensitive);
    d->itemColoringMenu->addAction(d->actionColoringCaseInsensitive);
    d->itemColoringMenu->addAction(d->actionColoringCaseSensitive);
    // The action is hidden from the menu but still exists and can still be checked, so
    // currentItemColoringOption has to ask it too.
    d->actionColoringCaseInsensitive->setVisible(false);
    // 0, 1 and 2 stand for all, limited and minimum details. Another stored number checks none of
    // the three, and currentItemDisplayDetail then answers 0.
    const int detail = settings.value(QStringLiteral("Designs/DisplayOptions/display_detail"), 0).toInt();
    d->actionAllDetails = checkable(tr("All Details"), this, detail == 0);
    d->actionLimitedDetails = checkable(tr("Limited Details"), this, detail == 1);
    d->actionMinimumDetails = checkable(tr("Minumum Details (Best Performance)"), this, detail == 2);
    auto* detail_group = new QActionGroup(this);
    for (QAction* action : {d->actionAllDetails, d->actionLimitedDetails, d->actionMinimumDetails}) {
        detail_group->addAction(action);
        d->displayDetailMenu->addAction(action);
        connect(action, &QAction::triggered, this, &DesignItemsWidget::handleDisplayDetailChanged);
    }
    for (QAction* action : {d->actionColoringCaseInsensitive, d->actionColoringCaseSensitive})
        connect(action, &QAction::triggered, this, &DesignItemsWidget::handleDisplayColoringChanged);
    // Comes last because it puts both buttons into the toolbar, so they have to exist by now.
    placeFilterButtons();
}

// Reads the choice from the check marks. If neither action is checked, the case-sensitive option
// is the answer.
DesignItemsWidget::ItemColoringOptions DesignItemsWidget::currentItemColoringOption() const
{
    if (d->actionColoringCaseSensitive->isChecked())
        return CheckExistsCaseSensitive;
    if (d->actionColoringCaseInsensitive->isChecked())
        return CheckExistsCaseInsensitive;
    return CheckExistsCaseSensitive;
}

// Gives the same numbers that are stored in the settings and passed to the models as performance
// mode. With nothing checked it falls back to 0, full detail.
int DesignItemsWidget::currentItemDisplayDetail() const
{
    if (d->actionAllDetails->isChecked())
        return 0;
    if (d->actionLimitedDetails->isChecked())
        return 1;
    if (d->actionMinimumDetails->isChecked())
        return 2;
    return 0;
}

// Rebuilds both filter menus from the view extensions, with each filter in its default state. As
// the filter entries are created here, it also fills the menus in the first place. It does nothing
// without a design or outside the main design widget.
void DesignItemsWidget::restoreDefaultFilterCriteria()
{
    if (!isBound() || d->designWidgetName != QLatin1String(s_main))
        return;
    d->itemFiltersMenu->removeAction(d->actionInverseFilters);
    d->itemFiltersMenu->removeAction(d->actionAndFiltering);
    // Deletes the filter entries that menu->addAction created, as the menu owns them. Their
    // connections go with them, so none is left over from the previous filling.
    d->itemFiltersMenu->clear();
    d->nodeFiltersMenu->clear();
    d->actionInverseFilters->setChecked(false);
    d->actionAndFiltering->setChecked(false);
    d->itemFiltersMenu->addAction(d->actionInverseFilters);
    d->itemFiltersMenu->addAction(d->actionAndFiltering);
    d->itemFiltersMenu->addSeparator();
    for (Interfaces::IDesignViewExtensions* extension : std::as_const(d->viewExtensions)) {
        // One group for each extension and menu, closed by a separator. An extension without
        // filters leaves no stray separator behind.
        auto addGroup = [this, extension](QMenu* menu, const QStringList& names) {
            for (const QString& name : names) {
                QAction* action = menu->addAction(name);
                action->setCheckable(true);
                action->setStatusTip(extension->filterDescription(name));
                // Set before the connection is made and without a triggered signal, so the filters
                // are applied once, at the end of this method.
                action->setChecked(extension->defaultFilterState(name));
                connect(action, &QAction::triggered, this, &DesignItemsWidget::handleFiltersChanged);
            }
            if (!names.isEmpty())
                menu->addSeparator();
        };
        addGroup(d->itemFiltersMenu, extension->designItemFilters(d->design));
        addGroup(d->nodeFiltersMenu, extension->designFileNodeFilters(d->design));
    }
    placeFilterButtons();
    // Passes the fresh check marks on to the proxy. Until then it still works with the old
    // criteria.
    handleFiltersChanged();
}

// The two buttons live in their own toolbar from the start: a view that never
// offers filtering hides the toolbar, rather than leaving the buttons lying
// loose over its other controls.
void DesignItemsWidget::placeFilterButtons()
{
    // An existing toolbar with this object name is taken over before a new one is made, so that
    // there are not two of them.
    if (!d->filterToolBar) {
        for (QToolBar* bar : findChildren<QToolBar*>()) {
            if (bar->objectName() == QLatin1String("Filter Options")) {
                d->filterToolBar = bar;
                break;
            }
        }
        if (!d->filterToolBar) {
            d->filterToolBar = addToolBar(tr("Filter Options"));
            d->filterToolBar->setObjectName(QStringLiteral("Filter Options"));
        }
    }
    // This method runs more than once, from the creation of the controls and from each restore of
    // the defaults. The buttons are added the first time only.
    if (d->filterToolBar->actions().isEmpty()) {
        d->filterToolBar->addWidget(d->filterButton);
        d->filterToolBar->addWidget(d->displayOptionsButton);
    }
    d->filterToolBar->setVisible(d->designWidgetName == QLatin1String(s_main));
}

// Passes the menus' state to the proxy in use, then has every row judged and counted. It is the
// common end of the filter, detail and restore paths, so it has to work from the check marks
// alone.
void DesignItemsWidget::handleFiltersChanged()
{
    if (!isBound())
        return;
    const int detail = currentItemDisplayDetail();
    // Outside the main widget and at reduced detail the proxy's filter is switched off and the
    // menu switch greyed out. The check marks stay, and so take effect again when full detail
    // returns.
    if (d->designWidgetName != QLatin1String(s_main) || detail == 1 || detail == 2) {
        if (DesignItemsProxyState* proxy = DesignItemsProxyState::of(proxyModel()))
            proxy->setIsFilterEnabled(false);
        d->actionEnableFiltering->setEnabled(false);
        updateFilesInfoMessage(-1);
        return;
    }
    d->actionEnableFiltering->setEnabled(true);
    // Tells at the end whether the design still exists. The plain pointer beside it would not show
    // that the object has gone.
    const QPointer<QObject> design_object = d->designObject;
    Interfaces::IDesign* design = d->design;
    // The busy state and the wait cursor each need their counterpart at the end, so a new early
    // return between here and there would leave both in force.
    design->setBusy(true, QString(), true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList item_filters;
    // Collects the names of the filters that are not checked. Separators have an empty text and
    // are skipped by that.
    for (QAction* action : d->itemFiltersMenu->actions()) {
        if (!action->isChecked() && !action->text().isEmpty())
            item_filters.append(action->text());
    }
    // The two mode switches sit in the same menu but are no filters. Unchecked, they have landed
    // in the list and have to come out again.
    item_filters.removeOne(d->actionInverseFilters->text());
    item_filters.removeOne(d->actionAndFiltering->text());
    QStringList node_filters;
    for (QAction* action : d->nodeFiltersMenu->actions()) {
        if (!action->isChecked() && !action->text().isEmpty())
            node_filters.append(action->text());
    }
    // One set of calls for both proxy types. The enabled state is passed last, when the lists and
    // modes are already in place.
    auto apply = [&](DesignItemsProxyState* proxy) {
        proxy->setEnabledItemFilterExtensions(item_filters);
        proxy->setEnabledFileNodeFilterExtensions(node_filters);
        proxy->setIsFilterInversed(d->actionInverseFilters->isChecked());
        proxy->setAndBasedFiltering(d->actionAndFiltering->isChecked());
        proxy->setIsFilterEnabled(d->actionEnableFiltering->isChecked());
    };
    // At most one of these casts succeeds for a given proxy. The display mode has to fit as well,
    // otherwise neither proxy is touched.
    auto* tree_proxy = qobject_cast<DesignItemsTreeProxyModel*>(proxyModel());
    auto* table_proxy = qobject_cast<DesignFilesTableProxyModel*>(proxyModel());
    if (tree_proxy && displayMode() == TreeView)
        apply(tree_proxy);
    else if (table_proxy && displayMode() == TableView)
        apply(table_proxy);
    // Has to come before the count, which reads the marks that the proxy leaves on the items as it
    // judges them.
    decideEveryRow();
    updateFilesInfoMessage(-1);
    resizeColumns();
    if (design_object)
        design->setBusy(false, QString(), true);
    QApplication::restoreOverrideCursor();
}

// A search hides and shows rows as filters do: the count follows it, also
// for the rows under nodes that stay closed.
void DesignItemsWidget::handleSearchChanged()
{
    // The count is kept for the main design widget alone, and without a design there is nothing to
    // count.
    if (!isBound() || d->designWidgetName != QLatin1String(s_main))
        return;
    decideEveryRow();
    updateFilesInfoMessage(-1);
}

// The proxy decides rows as views ask for them; the count of shown items
// needs a decision, and so a mark, for every item.
void DesignItemsWidget::decideEveryRow()
{
    QSortFilterProxyModel* proxy = proxyModel();
    if (!proxy)
        return;
    // A list of nodes still to visit takes the place of recursion, so deep trees do not use up the
    // call stack. The invalid index stands for the root.
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeLast();
        // Asking a QSortFilterProxyModel for its row count makes it filter the children of that
        // parent. This call does the real work, and the indexes merely lead on to the next level.
        const int rows = proxy->rowCount(parent);
        for (int row = 0; row < rows; ++row)
            pending.append(proxy->index(row, 0, parent));
    }
}

// Stores the switch, greys the menus to match and filters again. The check marks inside the menus
// are kept, so switching back on restores the same selection.
void DesignItemsWidget::handleEnableFilteringChanged()
{
    QSettings settings = localSettings();
    settings.setValue(QStringLiteral("Designs/Filtering/file_filtering_enabled"), d->actionEnableFiltering->isChecked());
    const bool enabled = d->actionEnableFiltering->isChecked();
    d->itemFiltersMenu->setEnabled(enabled);
    d->nodeFiltersMenu->setEnabled(enabled);
    d->actionRestoreDefaults->setEnabled(enabled);
    handleFiltersChanged();
}

void DesignItemsWidget::handleDisplayColoringChanged()
{
    // Both models get the option if their views exist, not just the one on display, so the
    // colouring agrees after a change between tree and table.
    if (treeView()) {
        if (auto* model = qobject_cast<DesignItemsTreeModel*>(treeModel()))
            model->setDisplayColoringOption(currentItemColoringOption());
    }
    if (tableView()) {
        if (auto* model = qobject_cast<DesignItemsTableModel*>(tableModel()))
            model->setDisplayColoringOption(currentItemColoringOption());
    }
    QSettings settings = localSettings();
    settings.setValue(QStringLiteral("Designs/DisplayOptions/item_coloring_selection"), int(currentItemColoringOption()));
}

// Applies the chosen level of detail from the models outwards: models and columns, search box,
// filter button and finally the filters. It can run many times in the life of the widget.
void DesignItemsWidget::handleDisplayDetailChanged()
{
    d->displayDetail = currentItemDisplayDetail();
    {
        // The block ends the settings object at once, and its destructor writes the value before
        // the longer work below begins.
        QSettings settings = localSettings();
        settings.setValue(QStringLiteral("Designs/DisplayOptions/display_detail"), d->displayDetail);
    }
    // The box is needed for the connections below. It is still tested for null afterwards.
    if (!searchBoxWidget())
        toggleSearchBox();
    CoreGui::SearchBoxWidget* box = searchBoxWidget();
    // The filter button goes at levels 1 and 2, search and colouring at level 2 only. At level 1
    // the user can therefore search but not filter.
    const bool limited = d->displayDetail != 0;
    const bool minimum = d->displayDetail == 2;
    d->itemColoringMenu->setEnabled(!minimum);
    updateModelsForPerformance(d->displayDetail);
    if (box) {
        box->setEnabled(!minimum && !d->readOnly);
        // The notice is delayed because each one has the whole model judged and counted again,
        // which would be costly at every key press.
        box->setSearchStringChangedNotificationMode(CoreGui::SearchBoxWidget::NotifyDelayed);
        // After the view has applied the search (its connection was made
        // first, when the box was).
        connect(box, &CoreGui::SearchBoxWidget::searchStringChanged, this, &DesignItemsWidget::handleSearchChanged,
                Qt::UniqueConnection);
        // UniqueConnection because this method runs at each change of detail. Otherwise every run
        // would add one more count to a single change of the search options.
        connect(box, &CoreGui::SearchBoxWidget::searchOptionsChanged, this, &DesignItemsWidget::handleSearchChanged,
                Qt::UniqueConnection);
    }
    d->filterButton->setEnabled(!limited);
    // Comes last, as it reads the new level of detail and either switches the filter off or
    // applies the menus again.
    handleFiltersChanged();
}

// Passes the level of detail to the source model and the proxy of the display in use, then shows
// or hides the columns that are costly to fill.
void DesignItemsWidget::updateModelsForPerformance(int mode)
{
    QAbstractItemModel* model = nullptr;
    CoreGui::AbstractObserverItemModel* columns = nullptr;
    if (displayMode() == TreeView && treeModel() && treeView()) {
        if (auto* tree = qobject_cast<DesignItemsTreeModel*>(treeModel()))
            tree->setPerformanceMode(mode);
        if (auto* proxy = qobject_cast<DesignItemsTreeProxyModel*>(proxyModel()))
            proxy->setPerformanceMode(mode);
        model = treeModel();
        columns = treeModel();
    } else if (displayMode() == TableView && tableModel() && tableView()) {
        if (auto* table = qobject_cast<DesignItemsTableModel*>(tableModel()))
            table->setPerformanceMode(mode);
        if (auto* proxy = qobject_cast<DesignFilesTableProxyModel*>(proxyModel()))
            proxy->setPerformanceMode(mode);
        model = tableModel();
        columns = tableModel();
    }
    // Any other mode leaves the columns as they are, and so does a display without a model.
    if (model && (mode == 0 || mode == 1 || mode == 2)) {
        const int after_access = columns->columnPosition(CoreGui::AbstractObserverItemModel::ColumnAccess);
        // Hidden in mode 2 and shown again in modes 0 and 1. The last two are found by their place
        // right after the access column, so they depend on the column order.
        const QList<int> costly{columns->columnPosition(CoreGui::AbstractObserverItemModel::ColumnCategory),
                                columns->columnPosition(CoreGui::AbstractObserverItemModel::ColumnChildCount),
                                after_access + 1, after_access + 2};
        for (int column : costly) {
            // A column the model does not have is passed over, so the view is not given a position
            // outside its range.
            if (column < 0 || column >= model->columnCount())
                continue;
            if (treeView())
                treeView()->setColumnHidden(column, mode == 2);
            else if (tableView())
                tableView()->setColumnHidden(column, mode == 2);
        }
    }
    resizeColumns();
}

void DesignItemsWidget::updateFilesInfoMessage(int fetch_count)
{
    Q_UNUSED(fetch_count)
    if (!isBound())
        return;
    // A long operation under way (files added in a batch, a build step's
    // files) changes the design many times over: the count, a pass over
    // every item, is made once, after it.
    if (Core::LongOperation::isUnderway()) {
        // However many changes arrive during the operation, one callback is registered. The flag
        // is cleared before the count is tried again, so another operation can hold it back anew.
        if (!d->infoMessageHeld) {
            d->infoMessageHeld = true;
            Core::LongOperation::whenNoneUnderway(this, [this] {
                d->infoMessageHeld = false;
                updateFilesInfoMessage(-1);
            });
        }
        return;
    }
    // A count still going in slices is given up: this one replaces it.
    ++d->infoCount.serial;
    // The raised serial makes a slice still waiting in the timer return at once, and its list of
    // objects is dropped here.
    d->infoCount.objects.clear();
    const int detail = currentItemDisplayDetail();
    // At reduced detail nothing is filtered, so no count is shown and an old text is removed.
    if (detail == 1 || detail == 2) {
        if (CoreGui::SearchBoxWidget* box = searchBoxWidget())
            box->clearInfoText();
        return;
    }
    if (!searchBoxWidget())
        toggleSearchBox();
    CoreGui::SearchBoxWidget* box = searchBoxWidget();
    if (!box)
        return;
    DesignItemsWidgetData::InfoCount& count = d->infoCount;
    // Saved across the reset in the next line. Falling back to an old serial could let a waiting
    // slice of an earlier count take part in this one.
    const int serial = count.serial;
    count = {};
    count.serial = serial;
    // Recorded before the list is filled, so that later slices can tell whether its objects may
    // still be used.
    count.generation = Core::observerSubjectsGeneration();
    // The tree counts all files and folders of the design. The table counts the subjects of the
    // node on display, and without such a node the list stays empty and the text is cleared.
    if (displayMode() == TreeView) {
        count.tree = true;
        for (DesignFile* file : d->design->designFiles(QString(), false, true))
            count.objects.append(file);
        for (DesignFolder* folder : d->design->designFolders())
            count.objects.append(folder);
    } else if (displayMode() == TableView && observerContext()) {
        count.objects = observerContext()->subjectReferences();
        count.nodeName = observerContext()->observerName();
        // The node's items below it, at any depth, as its Children column
        // counts them: the top node holds nodes, not files.
        count.nodeTotal = int(
            observerContext()->treeChildren(QStringLiteral("TervalonCore::AbstractDesignLinkedItem")).size());
    }
    // The first slice runs right away, so a small design has its text when this method returns.
    continueFilesInfoCount(count.serial);
}

void DesignItemsWidget::continueFilesInfoCount(int serial)
{
    DesignItemsWidgetData::InfoCount& count = d->infoCount;
    // Slices of a replaced count end here, before they look at anything else in the shared state.
    if (serial != count.serial)
        return;
    // An item that went since the count began, or a long operation begun
    // meanwhile: counted afresh, when it can be.
    if (count.generation != Core::observerSubjectsGeneration() || Core::LongOperation::isUnderway()) {
        count.objects.clear();
        // Starts over with a new serial and a new list, or waits for the long operation to end.
        // This slice must not go on, because the objects in its list may be gone.
        updateFilesInfoMessage(-1);
        return;
    }
    // The box or the design may have gone between two slices. The count then has nowhere to appear
    // and is dropped.
    CoreGui::SearchBoxWidget* box = isBound() ? searchBoxWidget() : nullptr;
    if (!box) {
        count.objects.clear();
        return;
    }
    // A design of tens of thousands of files is counted a few thousand at a
    // time, the window turning in between.
    const qsizetype slice_end = std::min(count.objects.size(), count.next + kInfoCountSlice);
    // The position is kept in the shared state, so the next slice goes on where this one stops.
    // For 10000 objects the slices end at 4096, 8192 and 10000.
    for (; count.next < slice_end; ++count.next) {
        // Only a mark that says false counts as hidden. An object without a mark, which no proxy
        // has judged, counts as shown.
        const std::optional<QVariant> mark = DesignItemsFiltering::visibleMark(count.objects.at(count.next));
        if (mark && !mark->toBool())
            ++count.hidden;
        else
            ++count.shown;
    }
    if (count.next < count.objects.size()) {
        // A timer of 0 ms fires once the waiting events are handled, which keeps the window
        // responsive. With this as context the call lapses if the widget is destroyed first.
        QTimer::singleShot(0, this, [this, serial] { continueFilesInfoCount(serial); });
        return;
    }
    // The second number is the sum of both counters: 8 shown and 2 hidden give "Showing 8/10". The
    // table's text adds the node's total, which includes items at any depth below it.
    if (count.tree) {
        box->setInfoText(
            tr("Showing %1/%2 design items(s) in your design").arg(count.shown).arg(count.shown + count.hidden));
    } else if (count.objects.isEmpty()) {
        box->clearInfoText();
    } else {
        box->setInfoText(tr("Showing %1/%2 items(s) under node \"%3\" which has %4 items(s) in total")
                             .arg(count.shown)
                             .arg(count.shown + count.hidden)
                             .arg(count.nodeName)
                             .arg(count.nodeTotal));
    }
    // The counters have done their work, and the pointers are not kept longer than the count needs
    // them.
    count.objects.clear();
}

} // namespace TervalonCore
