#pragma once

#include "corvexa_global.h"

#include <QSortFilterProxyModel>

namespace CoreGui {

// Filters an observer tree by name: an item stays when its name matches or
// anything below it does, so that matches keep the path that leads to them.
class CORVEXA_EXPORT ObserverTreeModelProxyFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ObserverTreeModelProxyFilter(QObject* parent = nullptr);
};

} // namespace CoreGui
