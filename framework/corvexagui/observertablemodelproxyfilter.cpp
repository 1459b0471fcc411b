/*
 * Sorts and filters a table through QSortFilterProxyModel, answering its comparisons from cached
 * source values instead of asking the source for each pair. setSourceModel ties the caches to the
 * source's change signals, lets prepareSort fill them, then hands the source to the base class.
 * From then on lessThan compares kept values, and moves to precomputed ranks once a column has
 * been compared often enough. The caches are mutable state shared by const methods and indexed by
 * top-level source row and column. forgetSortValues empties them together and raises a generation
 * count, by which a sliced read notices that its values went during a turn.
 */
#include "observertablemodelproxyfilter.h"

#include <corvexacore/longoperation.h>

#include <QPointer>

#include <algorithm>
#include <numeric>

namespace CoreGui {

namespace {

// A source of more rows, given within a long operation, is read in slices of
// this many rows before it is sorted.
constexpr int kSlicedRows = 4096;
constexpr int kSlice = 2048;

} // namespace

ObserverTableModelProxyFilter::ObserverTableModelProxyFilter(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setFilterKeyColumn(0);
    // Ranks carry no role of their own and lessThan takes them without checking it, so a new sort
    // role has to drop them along with the values.
    connect(this, &QSortFilterProxyModel::sortRoleChanged, this, [this] { forgetSortValues(); });
}

ObserverTableModelProxyFilter::~ObserverTableModelProxyFilter() = default;

void ObserverTableModelProxyFilter::setSourceModel(QAbstractItemModel* source)
{
    // Without this, the former source would go on emptying caches that by now hold the values of
    // the new one.
    for (const QMetaObject::Connection& connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    forgetSortValues();
    // Connected before the base class connects its own: what it sorts anew
    // after a change is read anew.
    if (source) {
        const auto forget = [this] { forgetSortValues(); };
        m_sourceConnections << connect(source, &QAbstractItemModel::dataChanged, this, forget)
                            << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, forget)
                            << connect(source, &QAbstractItemModel::modelReset, this, forget)
                            << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, forget)
                            << connect(source, &QAbstractItemModel::layoutChanged, this, forget)
                            << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, forget)
                            << connect(source, &QAbstractItemModel::rowsInserted, this, forget)
                            << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget)
                            << connect(source, &QAbstractItemModel::rowsRemoved, this, forget)
                            << connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, forget)
                            << connect(source, &QAbstractItemModel::rowsMoved, this, forget)
                            << connect(source, &QAbstractItemModel::columnsInserted, this, forget)
                            << connect(source, &QAbstractItemModel::columnsRemoved, this, forget)
                            << connect(source, &QAbstractItemModel::columnsMoved, this, forget)
                            << connect(source, &QObject::destroyed, this, forget);
    }
    if (source) {
        // prepareSort may turn the event loop, in which either the proxy or the source can be
        // deleted. A proxy that went must not be touched again; a source that went is handed on as
        // null.
        const QPointer<ObserverTableModelProxyFilter> alive(this);
        const QPointer<QAbstractItemModel> guard(source);
        prepareSort(source);
        if (!alive)
            return;
        if (!guard)
            source = nullptr;
    }
    QSortFilterProxyModel::setSourceModel(source);
}

// Fills the values and ranks of the current sort column ahead of the base class, so that its sort
// finds them ready. It does nothing without a sort column (-1), outside a long operation, or for a
// source under 4096 rows; lessThan then fills the caches as it goes.
void ObserverTableModelProxyFilter::prepareSort(QAbstractItemModel* source)
{
    const int column = sortColumn();
    if (column < 0 || !Core::LongOperation::isUnderway() || column >= source->columnCount()
        || source->rowCount() < kSlicedRows)
        return;
    const QPointer<ObserverTableModelProxyFilter> alive(this);
    // While this is set, a posted forgetting that arrives during a turn leaves the values alone.
    // Changes of the source still clear them, since those signals call forgetSortValues directly.
    m_preparing = true;
    const bool kept = keepColumnValues(source, column, true);
    if (!alive)
        return;
    if (kept && sortRanks(source, column)) {
        // Put in order, the rows are sorted by where they stand after a turn
        // (a change meanwhile forgets where they stand).
        Core::LongOperation::keepAlive();
        if (!alive)
            return;
    }
    m_preparing = false;
    // The forgetting posted by keepColumnValues may have come and gone during a slice without
    // effect, so another is posted; if the first is still waiting, this call returns at once.
    forgetSortValuesLater();
}

bool ObserverTableModelProxyFilter::lessThan(const QModelIndex& source_left, const QModelIndex& source_right) const
{
    // The caches are indexed by row and column alone, so a child row would be mistaken for the
    // top-level row of the same number.
    if (source_left.parent().isValid() || source_right.parent().isValid())
        return QSortFilterProxyModel::lessThan(source_left, source_right);
    const int column = source_left.column();
    if (column >= 0 && column == source_right.column() && source_left.model() == source_right.model()
        && source_left.model() == m_sortValuesModel) {
        if (m_valueCompares.size() <= column)
            m_valueCompares.resize(column + 1);
        // A few pairs (a row put in its place) are compared by their values;
        // a sort of all rows by where the rows stand.
        const QList<int>* ranks = column < m_sortRanks.size() && !m_sortRanks.at(column).isEmpty()
            ? &m_sortRanks.at(column)
            : nullptr;
        // In a source of 1000 rows, pairs 1 to 1000 are compared by value and pair 1001 builds the
        // ranks. A column marked as not rankable already has a list here, so it is neither counted
        // nor tried again.
        if (!ranks && ++m_valueCompares[column] > m_sortValuesModel->rowCount())
            ranks = sortRanks(m_sortValuesModel, column);
        // A size of one is either the marker -1 or a single row, and neither can order a pair.
        // Rows past the end of the ranks are compared by value below.
        if (ranks && ranks->size() > 1 && source_left.row() < ranks->size() && source_right.row() < ranks->size())
            return ranks->at(source_left.row()) < ranks->at(source_right.row());
    }
    const QVariant& left = sortValue(source_left);
    // The address tells whether the value was kept: m_unkeptValue is one shared slot, so a second
    // uncached read would overwrite the first. Such pairs go to the base class.
    if (&left == &m_unkeptValue)
        return QSortFilterProxyModel::lessThan(source_left, source_right);
    const QVariant& right = sortValue(source_right);
    if (&right == &m_unkeptValue)
        return QSortFilterProxyModel::lessThan(source_left, source_right);
    const std::optional<bool> less = valueLessThan(left, right);
    return less ? *less : QSortFilterProxyModel::lessThan(source_left, source_right);
}

const QVariant& ObserverTableModelProxyFilter::sortValue(const QModelIndex& source) const
{
    const QAbstractItemModel* model = source.model();
    if (!model || source.parent().isValid() || source.column() < 0) {
        m_unkeptValue = source.data(sortRole());
        return m_unkeptValue;
    }
    // The caches serve one model and one role at a time; a request for another pair of them starts
    // afresh.
    if (m_sortValuesRole != sortRole() || m_sortValuesModel != model) {
        forgetSortValues();
        m_sortValuesRole = sortRole();
        m_sortValuesModel = model;
    }
    if (source.column() >= m_sortValues.size())
        m_sortValues.resize(source.column() + 1);
    QList<QVariant>& column = m_sortValues[source.column()];
    if (column.isEmpty()) {
        column.resize(model->rowCount());
        // Kept for this turn of the event loop only: what the rows show may
        // change without a word to the proxy (a file that came or went).
        forgetSortValuesLater();
    }
    // The column was sized by the row count at its first read, so a row beyond it has no place in
    // the cache.
    if (source.row() >= column.size()) {
        m_unkeptValue = source.data(sortRole());
        return m_unkeptValue;
    }
    QVariant& value = column[source.row()];
    // An invalid value is read again each time; a row rarely has none.
    if (!value.isValid())
        value = source.data(sortRole());
    return value;
}

std::optional<bool> ObserverTableModelProxyFilter::valueLessThan(const QVariant& left, const QVariant& right) const
{
    // Rows without a value sort last in ascending order. Two of them compare as not less either
    // way, which keeps the ordering strict.
    if (left.userType() == QMetaType::UnknownType)
        return false;
    if (right.userType() == QMetaType::UnknownType)
        return true;
    if (left.userType() != QMetaType::QString || right.userType() != QMetaType::QString)
        return std::nullopt;
    // Both are known to hold a QString here, so the strings are read in place, without a converted
    // copy for each comparison.
    const QString& l = *static_cast<const QString*>(left.constData());
    const QString& r = *static_cast<const QString*>(right.constData());
    return isSortLocaleAware() ? l.localeAwareCompare(r) < 0 : l.compare(r, sortCaseSensitivity()) < 0;
}

bool ObserverTableModelProxyFilter::keepColumnValues(const QAbstractItemModel* model, int column, bool sliced) const
{
    if (m_sortValuesRole != sortRole() || m_sortValuesModel != model) {
        forgetSortValues();
        m_sortValuesRole = sortRole();
        m_sortValuesModel = model;
    }
    if (column >= m_sortValues.size())
        m_sortValues.resize(column + 1);
    if (m_sortValues.at(column).isEmpty()) {
        m_sortValues[column].resize(model->rowCount());
        forgetSortValuesLater();
    }
    // Any forgetting during a turn changes the generation. m_sortValues may then be empty, and
    // indexing it by this column would run past its end.
    const quint64 generation = m_sortValuesGeneration;
    const QPointer<const ObserverTableModelProxyFilter> alive(this);
    const QPointer<const QAbstractItemModel> guard(model);
    const int rows = int(m_sortValues.at(column).size());
    const int role = sortRole();
    for (int row = 0; row < rows; ++row) {
        // The turn comes before row 2047, 4095 and so on is read. With 4096 rows the loop turns
        // twice, and with fewer than 2048 not at all.
        if (sliced && row % kSlice == kSlice - 1) {
            Core::LongOperation::keepAlive();
            if (!alive || !guard || generation != m_sortValuesGeneration)
                return false;
        }
        // Looked up again for every row, as a reference taken before a turn could point into a
        // list that has been cleared.
        QVariant& value = m_sortValues[column][row];
        if (!value.isValid())
            value = model->index(row, column).data(role);
    }
    return true;
}

const QList<int>* ObserverTableModelProxyFilter::sortRanks(const QAbstractItemModel* model, int column) const
{
    // Values already kept are not read again, so after the sliced read in prepareSort this pass
    // asks the model just for those still invalid.
    if (!keepColumnValues(model, column, false))
        return nullptr;
    if (m_sortRanks.size() <= column)
        m_sortRanks.resize(column + 1);
    QList<int>& ranks = m_sortRanks[column];
    // An empty list means not tried yet, while a lone -1 means tried and given up. A real rank is
    // never negative, so one row's rank of 0 is not taken for the marker.
    if (!ranks.isEmpty())
        return ranks.size() == 1 && ranks.first() < 0 ? nullptr : &ranks;
    const QList<QVariant>& values = m_sortValues.at(column);
    for (const QVariant& value : values) {
        if (value.isValid() && value.userType() != QMetaType::QString) {
            ranks = {-1};
            return nullptr;
        }
    }
    // Ordered as valueLessThan orders them: names, then the rows without a
    // value, which stand together.
    const bool locale_aware = isSortLocaleAware();
    const Qt::CaseSensitivity cs = sortCaseSensitivity();
    const auto compare = [&](int a, int b) {
        const QVariant& left = values.at(a);
        const QVariant& right = values.at(b);
        if (!left.isValid())
            return right.isValid() ? 1 : 0;
        if (!right.isValid())
            return -1;
        const QString& l = *static_cast<const QString*>(left.constData());
        const QString& r = *static_cast<const QString*>(right.constData());
        return locale_aware ? l.localeAwareCompare(r) : l.compare(r, cs);
    };
    // Row numbers are sorted rather than the values, which stay at their rows. For "b", "a", no
    // value, "a" the order is rows 1 and 3, then 0, then 2.
    QList<int> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
    ranks.resize(values.size());
    int rank = 0;
    for (qsizetype i = 0; i < order.size(); ++i) {
        // The rank rises only where neighbours differ, so the values "b", "a", none, "a" get the
        // ranks 1, 0, 2, 0. Equal values must share a rank, or lessThan would order rows that
        // compare as equal.
        if (i > 0 && compare(order.at(i - 1), order.at(i)) != 0)
            ++rank;
        ranks[order.at(i)] = rank;
    }
    return &ranks;
}

void ObserverTableModelProxyFilter::forgetSortValues() const
{
    m_sortValues.clear();
    m_sortRanks.clear();
    m_valueCompares.clear();
    // Raised even when the caches were empty, so a read in progress stops at its next check.
    ++m_sortValuesGeneration;
    m_forgetPosted = false;
}

void ObserverTableModelProxyFilter::forgetSortValuesLater() const
{
    if (m_forgetPosted)
        return;
    m_forgetPosted = true;
    // The proxy is the context object of the queued call, so Qt drops the call if the proxy is
    // destroyed first.
    QMetaObject::invokeMethod(
        const_cast<ObserverTableModelProxyFilter*>(this),
        [this] {
            // Kept while they are read for a sort a slice at a time; the sort
            // follows before the next turn.
            if (m_preparing)
                m_forgetPosted = false;
            else
                forgetSortValues();
        },
        Qt::QueuedConnection);
}

} // namespace CoreGui
