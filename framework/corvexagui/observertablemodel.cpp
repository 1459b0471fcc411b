#include "observertablemodel.h"

#include "clipboardmanager.h"

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/longoperation.h>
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

// Within a long operation a table of many rows is made a slice at a time
// beside the one shown, which the views go on painting, and put in its place
// at once.
void ObserverTableModel::rebuildTable()
{
    if (m_building) {
        // Asked from a turn of the event loop while the table is made.
        m_rebuildHeld = true;
        return;
    }
    m_rebuildHeld = false;
    m_refreshHeld = false;
    const QPointer<Core::Observer> observer = observerContext();
    QList<QPointer<QObject>> subjects;
    QList<QMetaObject::Connection> connections;
    if (observer) {
        auto refresh = [this, observer]() {
            if (observer && (observer->isProcessingCycleActive() || observer->isAnnouncingChanges()))
                m_refreshHeld = true;
            else
                refreshData();
        };
        const QList<QObject*> references = observer->subjectReferences();
        subjects.reserve(references.size());
        for (QObject* obj : references)
            subjects << obj;
        connections.reserve(subjects.size() + 8);
        const QPointer<ObserverTableModel> alive(this);
        m_building = true;
        for (qsizetype i = 0; i < subjects.size(); ++i) {
            if (i % 4096 == 4095) {
                Core::LongOperation::keepAlive();
                if (!alive)
                    return;
            }
            if (QObject* obj = subjects.at(i))
                connections << connect(obj, &QObject::objectNameChanged, this, refresh);
        }
        m_building = false;
        if (m_rebuildHeld || !observer || observer != observerContext()) {
            for (const QMetaObject::Connection& connection : std::as_const(connections))
                disconnect(connection);
            rebuildTable();
            return;
        }
        // The notices that come one after another as a change or a cycle's
        // end is announced build the table once, after the last; what the
        // rows show is told once a cycle is over (its end with broadcast
        // builds the table anew, which shows everything anew): each would
        // have the views filter and sort every row again.
        auto rebuild = [this, observer]() {
            if (observer && observer->isAnnouncingChanges())
                m_rebuildHeld = true;
            else
                rebuildTable();
        };
        connections << connect(observer, &Core::Observer::changesAnnounced, this, [this, observer]() {
            if (!observer || observer->isAnnouncingChanges() || observer->isProcessingCycleActive())
                return;
            if (m_rebuildHeld) {
                rebuildTable();
            } else if (m_refreshHeld) {
                m_refreshHeld = false;
                refreshData();
            }
        });
        connections << connect(observer, &Core::Observer::numberOfSubjectsChanged, this, rebuild);
        connections << connect(observer, &Core::Observer::layoutChanged, this, rebuild);
        connections << connect(observer, &Core::Observer::subjectPropertyChanged, this, refresh);
        connections << connect(observer, &Core::Observer::refreshViewsDataRequested, this, refresh);
        connections << connect(observer, &Core::Observer::modificationStateChanged, this, refresh);
        if (auto filter = observer->subjectFilter<Core::ActivityPolicyFilter>())
            connections << connect(filter, &Core::ActivityPolicyFilter::activeSubjectsChanged, this, refresh);
    }
    beginResetModel();
    QList<QMetaObject::Connection> shown = std::exchange(m_connections, connections);
    m_subjects = std::move(subjects);
    m_rebuildHeld = false;
    m_refreshHeld = false;
    endResetModel();
    // What the table shown followed is let go of a slice at a time as well,
    // the observer's notices first.
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        if (i % 4096 == 4095)
            Core::LongOperation::keepAlive();
        QObject::disconnect(shown.at(i));
    }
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
