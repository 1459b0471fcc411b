#pragma once

#include "abstractobserveritemmodel.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMetaObject>

namespace CoreGui {

// A table of an observer's own subjects, one row each, in the observer's
// order. Follows attachments, detachments, renames and activity changes.
class CORVEXA_EXPORT ObserverTableModel : public QAbstractTableModel, public AbstractObserverItemModel
{
    Q_OBJECT

public:
    explicit ObserverTableModel(QObject* parent = nullptr);
    ~ObserverTableModel() override;

    bool setObserverContext(Core::Observer* observer) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    QObject* objectForIndex(const QModelIndex& index) const;
    QModelIndex indexForObject(const QObject* obj) const;

    void rebuildTable();

private:
    void refreshData();
    void clearTracking();

    QList<QPointer<QObject>> m_subjects;
    QList<QMetaObject::Connection> m_connections;
    // Notices of the observer put off until its announcing or cycle is over.
    bool m_rebuildHeld = false;
    bool m_refreshHeld = false;
    bool m_building = false;
};

} // namespace CoreGui
