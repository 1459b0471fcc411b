/*
 * Decides row by row what passes the repository search. An empty pattern lets everything through;
 * otherwise the kind of row is checked against the matched types first, and only then does the
 * base class test the text.
 */
#include "repositorytreeproxymodel.h"

#include "repositoryitem.h"

#include <corvexacore/observer.h>
#include <corvexagui/observertreemodel.h>

namespace TervalonCore {

RepositoryTreeProxyModel::RepositoryTreeProxyModel(QObject* parent)
    : CoreGui::ObserverTreeModelProxyFilter(parent)
{
    setAutoAcceptChildRows(true);
}

void RepositoryTreeProxyModel::setMatchedItemTypes(int types)
{
    // An unchanged value returns early and spares the whole tree a new filter run.
    if (m_matched == types)
        return;
    m_matched = types;
    invalidateFilter();
}

bool RepositoryTreeProxyModel::filterAcceptsRow(int source_row, const QModelIndex& source_parent) const
{
    if (filterRegularExpression().pattern().isEmpty())
        return true;
    auto* model = qobject_cast<CoreGui::ObserverTreeModel*>(sourceModel());
    if (!model)
        return CoreGui::ObserverTreeModelProxyFilter::filterAcceptsRow(source_row, source_parent);
    const QModelIndex index = model->index(source_row, 0, source_parent);
    // The root stays only for what matches below it.
    if (model->objectForIndex(index) == static_cast<QObject*>(model->observerContext()))
        return false;
    const bool is_item = qobject_cast<RepositoryItem*>(model->objectForIndex(index)) != nullptr;
    // With only MatchNodes (0x2) set, an item tests 0x2 & 0x1 = 0 and is refused here, whatever
    // its text.
    if (is_item ? !(m_matched & MatchItems) : !(m_matched & MatchNodes))
        return false;
    return CoreGui::ObserverTreeModelProxyFilter::filterAcceptsRow(source_row, source_parent);
}

} // namespace TervalonCore
