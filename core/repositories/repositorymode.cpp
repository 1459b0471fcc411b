/*
 * Puts together the widget of the repository mode and passes the manager's requests on to its
 * view. The constructor sets up the form; initializeMode() later makes the models, the tree view,
 * the notice bar and the search actions. The manager may call in before that, so the methods it
 * uses test for the widget or model, and nodes to expand are kept until the view exists. Item
 * changes go to the tree model, while the checked search action sets the filter of the proxy
 * model.
 */
#include "repositorymode.h"
#include "ui_repositorymode.h"

#include "repositoryitem.h"
#include "repositorymanager.h"
#include "repositorytreemodel.h"
#include "repositorytreeproxymodel.h"
#include "repositorywidget.h"
#include "repositorywidgetfactory.h"

#include <interfaces/iworkbench.h>

#include <corvexagui/searchboxwidget.h>
#include <marrowkit/infobar.h>
#include <marrowkit/infobardisplay.h>

#include <QActionGroup>
#include <QMenu>
#include <QSplitter>
#include <QTreeView>
#include <QVBoxLayout>

namespace TervalonCore {

// State of the mode. The plain pointers stay null until initializeMode() sets them. info_bar is a
// member and exists from the start, so notices can be added before there is a widget to show them.
struct RepositoryModeData
{
    bool initialized = false;
    QPointer<RepositoryWidget> observer_widget;
    RepositoryTreeModel* tree_model = nullptr;
    RepositoryTreeProxyModel* proxy_model = nullptr;
    Marrowkit::InfoBar info_bar;
    int info_bar_entry_counter = 0;
    Marrowkit::InfoBarDisplay info_bar_display;
    QWidget* info_bar_widget = nullptr;
    QList<QAction*> search_actions;
    // Nodes to expand that were given before the view existed; initializeMode() applies them as
    // its last step.
    QStringList pending_expanded;
    Ui::RepositoryMode ui;
};

RepositoryMode::RepositoryMode(QWidget* parent)
    : QMainWindow(parent)
    , d(new RepositoryModeData)
{
    d->ui.setupUi(this);
    setModeDestinations({CoreGui::Constants::cvx_def_DEFAULT_MODE_MANAGER});
}

RepositoryMode::~RepositoryMode()
{
    delete d;
}

QIcon RepositoryMode::modeIcon() const
{
    return QIcon(QStringLiteral(":/icons/cloud_48x48.png"));
}

QString RepositoryMode::modeName() const
{
    return tr("Repository");
}

QString RepositoryMode::contextString() const
{
    return QStringLiteral("Context.RepositoryViewerMode");
}

bool RepositoryMode::isInitialized() const
{
    return d->initialized;
}

RepositoryWidget* RepositoryMode::repositoryWidget() const
{
    return d->observer_widget;
}

RepositoryTreeModel* RepositoryMode::treeModel() const
{
    return d->tree_model;
}

RepositoryTreeProxyModel* RepositoryMode::proxyModel() const
{
    return d->proxy_model;
}

QList<QAction*> RepositoryMode::searchActions() const
{
    return d->search_actions;
}

// Does its work once; later calls return at the flag. The repository manager and the workbench
// have to exist by then, as the observed tree and the extension panes come from them.
void RepositoryMode::initializeMode()
{
    if (d->initialized)
        return;
    RepositoryWidgetFactory factory(RepositoryManager::instance()->designRepositoriesObserver());
    d->tree_model = new RepositoryTreeModel(this);
    d->proxy_model = new RepositoryTreeProxyModel(this);
    // Both models have to be set before produceWidget(), which makes the widget from the factory's
    // settings.
    factory.setCustomTreeModel(d->tree_model);
    factory.setCustomTreeModelProxyFilter(d->proxy_model);
    d->observer_widget = qobject_cast<RepositoryWidget*>(factory.produceWidget());
    if (QTreeView* view = d->observer_widget->treeView()) {
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setAlternatingRowColors(true);
        view->setHeaderHidden(false);
    }

    Interfaces::IWorkbench* core = Interfaces::IWorkbench::instance();
    auto* horizontal = new QSplitter(Qt::Horizontal);
    horizontal->addWidget(d->observer_widget);
    // The workbench may have no pane for this mode; the splitter then holds the tree alone.
    if (QWidget* right = core->modeExtensionWidgetHolderRight(ModeId))
        horizontal->addWidget(right);

    auto* top = new QWidget;
    auto* top_layout = new QVBoxLayout(top);
    top_layout->setContentsMargins(0, 0, 0, 0);
    d->info_bar_widget = new QWidget;
    d->info_bar_widget->setObjectName(QStringLiteral("RepositoryInfoBar"));
    auto* bar_layout = new QVBoxLayout(d->info_bar_widget);
    bar_layout->setContentsMargins(0, 0, 0, 0);
    bar_layout->setSpacing(0);
    // The display puts the entries of info_bar into this layout. The widget around it starts
    // hidden and is shown through setInfoBarVisible().
    d->info_bar_display.setTarget(bar_layout, 0);
    d->info_bar_display.setInfoBar(&d->info_bar);
    // Maximum keeps the bar from growing past its size hint, so the tree below gets the remaining
    // height.
    d->info_bar_widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    d->info_bar_widget->hide();
    horizontal->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    top_layout->addWidget(d->info_bar_widget);
    top_layout->addWidget(horizontal);

    auto* vertical = new QSplitter(Qt::Vertical);
    vertical->addWidget(top);
    if (QWidget* bottom = core->modeExtensionWidgetHolderBottom(ModeId))
        vertical->addWidget(bottom);
    setCentralWidget(vertical);

    // The name column filters the tree's nodes; every added column its items.
    const int name_column = d->tree_model->columnPosition(CoreGui::ObserverTreeModel::ColumnName);
    d->proxy_model->setFilterKeyColumn(name_column);
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    // Each action carries its column as data, which handleSearchOptionsChanged() reads back. The
    // group is exclusive, so checking one action unchecks the former one.
    auto add_action = [this, group](const QString& text, int column) {
        auto* action = new QAction(text, this);
        action->setCheckable(true);
        action->setData(column);
        connect(action, &QAction::toggled, this, &RepositoryMode::handleSearchOptionsChanged);
        group->addAction(action);
        d->search_actions.append(action);
    };
    add_action(tr("Search \"Name\""), name_column);
    // Added columns are counted from 1, with AddedColumnCount included; addedColumnPosition()
    // turns the count into the model's column.
    for (int k = 1; k <= RepositoryTreeModel::AddedColumnCount; ++k) {
        const int column = d->tree_model->addedColumnPosition(k);
        add_action(tr("Search \"%1\"").arg(d->tree_model->headerData(column, Qt::Horizontal).toString()), column);
    }
    // The connection already exists, so this check runs handleSearchOptionsChanged() and sets the
    // first filter. The name action has to stay first in the list, because the handler knows a
    // name search by that position.
    d->search_actions.first()->setChecked(true);

    d->observer_widget->toggleSearchBox();
    if (CoreGui::SearchBoxWidget* search = d->observer_widget->searchBoxWidget()) {
        QMenu* menu = search->searchOptionsMenu();
        menu->addSeparator();
        menu->addActions(d->search_actions);
        search->refreshLayout();
    }
    d->initialized = true;
    if (!d->pending_expanded.isEmpty())
        setExpandedRepoViewItems(d->pending_expanded);
}

// A switch runs this twice, since the unchecked and the checked action both emit toggled. The
// checked action is therefore looked up in the list, whichever of them sent the signal.
void RepositoryMode::handleSearchOptionsChanged()
{
    if (!d->proxy_model)
        return;
    QAction* chosen = nullptr;
    for (QAction* action : std::as_const(d->search_actions)) {
        if (action->isChecked()) {
            chosen = action;
            break;
        }
    }
    if (!chosen)
        return;
    d->proxy_model->setFilterKeyColumn(chosen->data().toInt());
    const bool name_search = chosen == d->search_actions.first();
    // Column and matched types have to change together: the first action sets the name column with
    // MatchNodes, the second the first added column with MatchItems.
    d->proxy_model->setMatchedItemTypes(name_search ? RepositoryTreeProxyModel::MatchNodes
                                                    : RepositoryTreeProxyModel::MatchItems);
    // Expanded so that matches below closed nodes come into sight.
    if (d->observer_widget)
        d->observer_widget->viewExpandAll();
}

Marrowkit::InfoBar* RepositoryMode::infoBar() const
{
    return &d->info_bar;
}

void RepositoryMode::setInfoBarVisible(bool visible)
{
    if (d->info_bar_widget)
        d->info_bar_widget->setVisible(visible);
}

// isHidden() asks about the bar itself; isVisible() would also be false while the window around it
// is not shown.
bool RepositoryMode::isInfoBarVisible() const
{
    return d->info_bar_widget && !d->info_bar_widget->isHidden();
}

// The counter rises with each call, so the ids of one mode differ: "id_0", then "id_1".
QString RepositoryMode::generateInfoBarEntryId()
{
    return QStringLiteral("id_%1").arg(d->info_bar_entry_counter++);
}

// Empty as long as there is no widget; scan() then keeps the list it saved before.
QStringList RepositoryMode::expandedRepoViewItems() const
{
    return d->observer_widget ? d->observer_widget->lastExpandedItemsResults() : QStringList();
}

// Without a view only the latest list is kept; a later call replaces it.
void RepositoryMode::setExpandedRepoViewItems(const QStringList& items)
{
    if (!d->observer_widget) {
        d->pending_expanded = items;
        return;
    }
    d->observer_widget->expandNodes(items);
}

// The four item handlers do the same: they have the model update the data of this item. Before
// initializeMode() there is no model and the call is dropped.
void RepositoryMode::handleItemRevisionChanged(RepositoryItem* item)
{
    if (d->tree_model)
        d->tree_model->updateRepoItemData(item);
}

void RepositoryMode::handleItemIsLockedChanged(RepositoryItem* item)
{
    if (d->tree_model)
        d->tree_model->updateRepoItemData(item);
}

void RepositoryMode::handleItemHealthChanged(RepositoryItem* item)
{
    if (d->tree_model)
        d->tree_model->updateRepoItemData(item);
}

void RepositoryMode::handleItemIssuesSummaryChanged(RepositoryItem* item)
{
    if (d->tree_model)
        d->tree_model->updateRepoItemData(item);
}

// Without a widget the request is dropped and not kept for later, unlike the nodes to expand.
void RepositoryMode::selectAfterRebuild(RepositoryItem* item)
{
    if (d->observer_widget && item)
        d->observer_widget->selectRepositoryItem(item);
}

} // namespace TervalonCore
