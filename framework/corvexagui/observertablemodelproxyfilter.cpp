#include "observertablemodelproxyfilter.h"

namespace CoreGui {

ObserverTableModelProxyFilter::ObserverTableModelProxyFilter(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setFilterCaseSensitivity(Qt::CaseInsensitive);
    setFilterKeyColumn(0);
    connect(this, &QSortFilterProxyModel::sortRoleChanged, this, [this] { forgetSortValues(); });
}

ObserverTableModelProxyFilter::~ObserverTableModelProxyFilter() = default;

void ObserverTableModelProxyFilter::setSourceModel(QAbstractItemModel* source)
{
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
    QSortFilterProxyModel::setSourceModel(source);
}

bool ObserverTableModelProxyFilter::lessThan(const QModelIndex& source_left, const QModelIndex& source_right) const
{
    if (source_left.parent().isValid() || source_right.parent().isValid())
        return QSortFilterProxyModel::lessThan(source_left, source_right);
    const QVariant& left = sortValue(source_left);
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
    if (m_sortValuesRole != sortRole()) {
        m_sortValues.clear();
        m_sortValuesRole = sortRole();
    }
    if (source.column() >= m_sortValues.size())
        m_sortValues.resize(source.column() + 1);
    QList<QVariant>& column = m_sortValues[source.column()];
    if (column.isEmpty()) {
        column.resize(model->rowCount());
        // Kept for this turn of the event loop only: what the rows show may
        // change without a word to the proxy (a file that came or went).
        if (!m_forgetPosted) {
            m_forgetPosted = true;
            QMetaObject::invokeMethod(
                const_cast<ObserverTableModelProxyFilter*>(this), [this] { forgetSortValues(); },
                Qt::QueuedConnection);
        }
    }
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
    if (left.userType() == QMetaType::UnknownType)
        return false;
    if (right.userType() == QMetaType::UnknownType)
        return true;
    if (left.userType() != QMetaType::QString || right.userType() != QMetaType::QString)
        return std::nullopt;
    const QString& l = *static_cast<const QString*>(left.constData());
    const QString& r = *static_cast<const QString*>(right.constData());
    return isSortLocaleAware() ? l.localeAwareCompare(r) < 0 : l.compare(r, sortCaseSensitivity()) < 0;
}

void ObserverTableModelProxyFilter::forgetSortValues() const
{
    m_sortValues.clear();
    m_forgetPosted = false;
}

} // namespace CoreGui
