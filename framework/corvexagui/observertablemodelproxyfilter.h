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
// held the window for seconds. Where a column's values are all names (or
// none), the rows are put in order by them once, and a pair is compared by
// where its rows stand in that order. The values are kept until the source
// model changes or the event loop turns again. Given a source of many rows
// while a long operation is under way, the proxy reads its values a slice at
// a time, the event loop turning in between, before it sorts.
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
    // Posts the forgetting of the values kept, for the next turn of the
    // event loop.
    void forgetSortValuesLater() const;
    // The sort role's values of every row of the source's column, read
    // where not kept yet; with a long operation under way, the event loop
    // turns between slices. False when the values read were forgotten
    // meanwhile (the source changed).
    bool keepColumnValues(const QAbstractItemModel* model, int column, bool sliced) const;
    // Where each row of the source's column stands among them by its value
    // (equal values stand together); null where a value is neither a string
    // nor missing, which only the library orders.
    const QList<int>* sortRanks(const QAbstractItemModel* model, int column) const;
    // Before a source of many rows is sorted within a long operation.
    void prepareSort(QAbstractItemModel* source);

    // By column, then row.
    mutable QList<QList<QVariant>> m_sortValues;
    // By column; a column tried and not ranked holds one rank of -1.
    mutable QList<QList<int>> m_sortRanks;
    mutable const QAbstractItemModel* m_sortValuesModel = nullptr;
    // Counts the values forgotten.
    mutable quint64 m_sortValuesGeneration = 0;
    mutable bool m_preparing = false;
    // By column: the pairs compared by their values since they were read; a
    // column compared more often than it has rows is being sorted whole.
    mutable QList<int> m_valueCompares;
    // What an index outside the source's top level gives.
    mutable QVariant m_unkeptValue;
    mutable int m_sortValuesRole = -1;
    mutable bool m_forgetPosted = false;
    QList<QMetaObject::Connection> m_sourceConnections;
};

} // namespace CoreGui
