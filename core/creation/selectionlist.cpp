#include "selectionlist.h"

#include <corvexacore/subjecttypefilter.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treenode.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>

namespace TervalonCore {
namespace SelectionList {

CoreGui::ObserverWidget* place(QWidget* holder, CoreGui::TreeNode* node)
{
    node->enableActivityControl(1, 2, 0, 0, 1, 1, true);
    // The list's name heads its column; the type filter behind it admits any item.
    if (Core::SubjectTypeFilter* filter = node->setChildType(node->observerName()))
        filter->enableInverseFiltering(true);
    delete holder->layout();
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new CoreGui::ObserverWidget(CoreGui::ObserverWidget::TableView);
    layout->addWidget(view);
    view->setObserverContext(node);
    view->initialize(false);
    view->setVisible(true);
    if (QTableView* table = view->tableView()) {
        table->horizontalHeader()->show();
        table->horizontalHeader()->setSectionsClickable(false);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->horizontalHeader()->setStretchLastSection(true);
    }
    return view;
}

void sortByName(CoreGui::ObserverWidget* view)
{
    if (QTableView* table = view->tableView())
        table->sortByColumn(0, Qt::AscendingOrder);
}

QString singleSelectedName(const CoreGui::ObserverWidget* view)
{
    const QList<QObject*> selected = view->selectedObjects();
    return selected.size() == 1 && selected.first() ? selected.first()->objectName() : QString();
}

QObject* itemNamed(const CoreGui::TreeNode* node, const QString& name)
{
    for (QObject* item : node->subjectReferences()) {
        if (item && item->objectName() == name)
            return item;
    }
    return nullptr;
}

} // namespace SelectionList
} // namespace TervalonCore
