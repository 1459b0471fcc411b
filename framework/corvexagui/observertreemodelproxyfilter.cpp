/*
 * Configures Qt's stock filter once, at construction; the matching itself stays in the base class.
 */
#include "observertreemodelproxyfilter.h"

namespace CoreGui {

ObserverTreeModelProxyFilter::ObserverTreeModelProxyFilter(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    // Otherwise a parent that does not match would hide its matching children.
    setRecursiveFilteringEnabled(true);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setFilterKeyColumn(0);
}

} // namespace CoreGui
