#pragma once

#include "corvexa_global.h"

#include <QList>
#include <QMetaObject>
#include <QSortFilterProxyModel>
#include <QVariant>

#include <optional>

namespace CoreGui {

// Filters an observer table by name, and sorts it by values read once per
// row: a sort of n rows compares n log n pairs, and a table of tens of
// thousands of subjects that asked its model for both values of every pair
// held the window for seconds. The values are kept until the source model
// changes or the event loop turns again.
class CORVEXA_EXPORT ObserverTableModelProxyFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit ObserverTableModelProxyFilter(QObject* parent = nullptr);
    ~ObserverTableModelProxyFilter() override;

    void setSourceModel(QAbstractItemModel* source) override;

protected:
    // As QSortFilterProxyModel compares, by the sort role's data of the
    // source indexes, read from the values kept.
    bool lessThan(const QModelIndex& source_left, const QModelIndex& source_right) const override;
    // The sort role's data of a row of the source's top level in a column,
    // read once until the source changes.
    const QVariant& sortValue(const QModelIndex& source) const;
    // Whether left sorts before right, as QSortFilterProxyModel orders
    // them; empty where it orders them by a rule of its own (numbers,
    // dates), which the caller then asks the base class for.
    std::optional<bool> valueLessThan(const QVariant& left, const QVariant& right) const;

private:
    void forgetSortValues() const;

    // By column, then row.
    mutable QList<QList<QVariant>> m_sortValues;
    // What an index outside the source's top level gives.
    mutable QVariant m_unkeptValue;
    mutable int m_sortValuesRole = -1;
    mutable bool m_forgetPosted = false;
    QList<QMetaObject::Connection> m_sourceConnections;
};

} // namespace CoreGui
