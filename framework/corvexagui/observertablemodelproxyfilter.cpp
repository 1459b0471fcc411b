#include "observertablemodelproxyfilter.h"

namespace CoreGui {

ObserverTableModelProxyFilter::ObserverTableModelProxyFilter(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setFilterKeyColumn(0);
}

} // namespace CoreGui
