#pragma once

#include "corvexa_global.h"

#include <QSortFilterProxyModel>

namespace CoreGui {

// Filters an observer table by name.
class CORVEXA_EXPORT ObserverTableModelProxyFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ObserverTableModelProxyFilter(QObject* parent = nullptr);
};

} // namespace CoreGui
