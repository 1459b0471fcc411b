#pragma once

#include "abstractobserveritemmodel.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSet>

namespace CoreGui {

// A tree over an observer: the observer is the root item, its subjects its
// children, and subjects that are observers themselves have their own
// subjects below them. Observers with categorised display group their
// subjects under category items. The tree follows attachments, detachments,
// renames and activity changes of every observer in it.
class CORVEXA_EXPORT ObserverTreeModel : public QAbstractItemModel, public AbstractObserverItemModel
{
    Q_OBJECT

public:
    explicit ObserverTreeModel(QObject* parent = nullptr);
    ~ObserverTreeModel() override;

    bool setObserverContext(Core::Observer* observer) override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Null for category items.
    QObject* objectForIndex(const QModelIndex& index) const;
    // The observer under which the item is shown (null for the root).
    Core::Observer* parentObserverForIndex(const QModelIndex& index) const;
    bool isCategoryIndex(const QModelIndex& index) const;
    // The category path of a category item, levels joined by "::".
    QString categoryForIndex(const QModelIndex& index) const;
    // The first item that shows obj (under parent_observer when given).
    QModelIndex indexForObject(const QObject* obj, const Core::Observer* parent_observer = nullptr) const;

    // Observers without a hierarchical display hint of their own show their
    // subjects flat, or, with this set, grouped by category like observers
    // that ask for it. An observer that asks for a flat display stays flat.
    void setCategorizedHierarchyDefault(bool categorized);
    bool categorizedHierarchyDefault() const { return m_categorizedDefault; }

    // Builds the tree again from the observers.
    void rebuildTree();

    // Observers shown as top-level items after the context observer (a
    // design's folders beside its files, for example).
    void setExtraRootObservers(const QList<Core::Observer*>& observers);
    QList<Core::Observer*> extraRootObservers() const;

    // Drags keep their objects in the application's clipboard manager.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    // The framework takes no drops of its own; subclasses do.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    void treeModelBuildEnded();

private:
    struct Node;
    struct Build;

    Node* nodeFor(const QModelIndex& index) const;
    QModelIndex indexForNode(Node* node, int column = 0) const;
    void buildChildren(Node* node, Core::Observer* observer, QList<Core::Observer*>& path, Build& build);
    Node* categoryNode(Node* node, const QStringList& levels);
    void trackObserver(Core::Observer* observer);
    // A change notice's rebuild: done now, or once the observers shown are
    // through with their cycles and announcements.
    void requestRebuild();
    bool rebuildMustWait() const;
    void rebuildIfDue();
    void trackSubject(QObject* obj);
    void clearTracking();
    // Lets go of the subjects the last rebuild did not meet.
    void releaseUntrackedSubjects();
    // Tells the views that names, marks and activities may have changed.
    void refreshData(Node* node);
    bool refreshRows(Node* node, quint64 generation, const QPointer<ObserverTreeModel>& alive);
    Node* findNode(Node* node, const QObject* obj, const Core::Observer* parent_observer) const;

    bool showsCategories(const Core::Observer* observer) const;

    Node* m_root = nullptr;
    bool m_categorizedDefault = false;
    QList<QPointer<Core::Observer>> m_extraRoots;
    QList<QMetaObject::Connection> m_connections;
    QList<QPointer<Core::Observer>> m_trackedObservers;
    bool m_rebuildPending = false;
    bool m_building = false;
    // Counts the trees shown: a walk over one knows when it was replaced.
    quint64 m_treeGeneration = 0;
    // A subject's rename is heard through one connection that outlives the
    // rebuilds it stays in: a rebuild connects only the subjects new to it
    // and lets go of those that left. The guard tells a subject still here
    // from a new one made where a deleted one was.
    struct SubjectTracking
    {
        QPointer<QObject> guard;
        QMetaObject::Connection connection;
    };
    QHash<QObject*, SubjectTracking> m_subjectTracking;
    QSet<QObject*> m_trackedNow;
};

} // namespace CoreGui
