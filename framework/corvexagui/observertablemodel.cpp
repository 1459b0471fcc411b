#include "observertablemodel.h"

#include "clipboardmanager.h"

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/observer.h>

namespace CoreGui {

ObserverTableModel::ObserverTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

ObserverTableModel::~ObserverTableModel()
{
    clearTracking();
}

bool ObserverTableModel::setObserverContext(Core::Observer* observer)
{
    AbstractObserverItemModel::setObserverContext(observer);
    rebuildTable();
    return observer != nullptr;
}

void ObserverTableModel::rebuildTable()
{
    beginResetModel();
    clearTracking();
    m_subjects.clear();
    m_rebuildHeld = false;
    m_refreshHeld = false;
    if (Core::Observer* observer = observerContext()) {
        // The notices that come one after another as a change or a cycle's
        // end is announced build the table once, after the last; what the
        // rows show is told once a cycle is over (its end with broadcast
        // builds the table anew, which shows everything anew): each would
        // have the views filter and sort every row again.
        auto rebuild = [this, observer]() {
            if (observer->isAnnouncingChanges())
                m_rebuildHeld = true;
            else
                rebuildTable();
        };
        auto refresh = [this, observer]() {
            if (observer->isProcessingCycleActive() || observer->isAnnouncingChanges())
                m_refreshHeld = true;
            else
                refreshData();
        };
        m_connections << connect(observer, &Core::Observer::changesAnnounced, this, [this, observer]() {
            if (observer->isAnnouncingChanges() || observer->isProcessingCycleActive())
                return;
            if (m_rebuildHeld) {
                rebuildTable();
            } else if (m_refreshHeld) {
                m_refreshHeld = false;
                refreshData();
            }
        });
        m_connections << connect(observer, &Core::Observer::numberOfSubjectsChanged, this, rebuild);
        m_connections << connect(observer, &Core::Observer::layoutChanged, this, rebuild);
        m_connections << connect(observer, &Core::Observer::subjectPropertyChanged, this, refresh);
        m_connections << connect(observer, &Core::Observer::refreshViewsDataRequested, this, refresh);
        m_connections << connect(observer, &Core::Observer::modificationStateChanged, this, refresh);
        if (auto filter = observer->subjectFilter<Core::ActivityPolicyFilter>())
            m_connections << connect(filter, &Core::ActivityPolicyFilter::activeSubjectsChanged, this, refresh);
        for (QObject* obj : observer->subjectReferences()) {
            m_subjects << obj;
            m_connections << connect(obj, &QObject::objectNameChanged, this, refresh);
        }
    }
    endResetModel();
}

void ObserverTableModel::refreshData()
{
    if (!m_subjects.isEmpty())
        emit dataChanged(index(0, 0), index(m_subjects.size() - 1, columnCount() - 1));
}

void ObserverTableModel::clearTracking()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

int ObserverTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_subjects.size();
}

int ObserverTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnPosition(ColumnLast);
}

QVariant ObserverTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    return subjectData(objectForIndex(index), observerContext(), columnAt(index.column()), role);
}

bool ObserverTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!setSubjectData(objectForIndex(index), observerContext(), columnAt(index.column()), value, role))
        return false;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags ObserverTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return subjectFlags(objectForIndex(index), observerContext(), columnAt(index.column()));
}

QStringList ObserverTableModel::mimeTypes() const
{
    return {QLatin1String(ObserverMimeData::MimeType)};
}

QMimeData* ObserverTableModel::mimeData(const QModelIndexList& indexes) const
{
    QList<QObject*> objects;
    for (const QModelIndex& index : indexes)
        objects.append(objectForIndex(index));
    return subjectsMimeData(objects);
}

QVariant ObserverTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return QAbstractTableModel::headerData(section, orientation, role);
    return frameworkHeaderData(section, orientation, role);
}

QObject* ObserverTableModel::objectForIndex(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= m_subjects.size())
        return nullptr;
    return m_subjects.at(index.row());
}

QModelIndex ObserverTableModel::indexForObject(const QObject* obj) const
{
    for (int row = 0; row < m_subjects.size(); ++row) {
        if (m_subjects.at(row) == obj)
            return index(row, 0);
    }
    return QModelIndex();
}

} // namespace CoreGui
