// The structure tree of the editor page: design nodes with their file
// associations hung under them, mime types dropped from the viewer becoming
// associations, the selection switching the detail panels, and deletion with
// the clean-up of every use of a deleted node.
#include "designstructurewidget.h"
#include "ui_designstructurewidget.h"

#include "designstructurewidgetdata.h"

#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <structures/designtarget.h>
#include <structures/fileassociation.h>

#include <corvexacore/questions.h>
#include <corvexagui/treenode.h>

#include <QDataStream>
#include <QDebug>
#include <QDropEvent>
#include <QHash>
#include <QMimeData>
#include <QSet>
#include <QStandardItemModel>
#include <QTreeView>

namespace TervalonCore {

namespace {

const char kItemModelData[] = "application/x-qabstractitemmodeldatalist";
const char kStandardItemModelData[] = "application/x-qstandarditemmodeldatalist";

// The mime type names in the display role of column 0 of an item-model drag.
QStringList droppedMimeTypeNames(const QMimeData* data)
{
    QStringList names;
    if (!data->hasFormat(QLatin1String(kItemModelData)) && data->hasFormat(QLatin1String(kStandardItemModelData))) {
        // A standard item model packs its own items: let one unpack them.
        QStandardItemModel unpacked;
        unpacked.setColumnCount(1);
        unpacked.dropMimeData(data, Qt::CopyAction, 0, 0, QModelIndex());
        for (int row = 0; row < unpacked.rowCount(); ++row) {
            const QString name = unpacked.index(row, 0).data(Qt::DisplayRole).toString();
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        }
        return names;
    }
    QByteArray encoded = data->data(QLatin1String(kItemModelData));
    QDataStream stream(&encoded, QIODevice::ReadOnly);
    while (!stream.atEnd()) {
        int row = 0;
        int column = 0;
        QMap<int, QVariant> roles;
        stream >> row >> column >> roles;
        if (stream.status() != QDataStream::Ok)
            break;
        const QString name = roles.value(Qt::DisplayRole).toString();
        if (column == 0 && !name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

void decorateAssociation(FileAssociation* association)
{
    association->setIcon(QIcon(QStringLiteral(":/icons/text_file_16x16.png")));
    association->setForegroundColor(QColor(Qt::darkGreen));
}

// Keeps a node of the editor's tree from following an association's modification state.
bool stopMonitoring(QObject* node, QObject* association)
{
    return QObject::disconnect(association, SIGNAL(modificationStateChanged(bool)), node,
                               SLOT(handleSubjectModified(bool)));
}

} // namespace

// Hangs an association under a node of the tree without ownership and without
// letting the node (and so the structure) count as modified.
void DesignStructureWidget::hangAssociation(QObject* node_object, QObject* association_object,
                                            Core::Observer* category_source)
{
    auto* node = qobject_cast<DesignNode*>(node_object);
    auto* association = qobject_cast<FileAssociation*>(association_object);
    if (!node || !association)
        return;
    const bool was_modified = node->isModified();
    const QSignalBlocker blocker(node);
    QString error;
    if (node->attachSubject(association, Core::Observer::ManualOwnership, &error)) {
        association->setCategory(association->getCategory(category_source->observerID()), node);
        stopMonitoring(node, association);
        decorateAssociation(association);
    } else {
        qDebug().noquote() << QStringLiteral("\"%1\"").arg(error);
    }
    if (!was_modified)
        node->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners);
}

void DesignStructureWidget::hangAssociationsForBase(Core::Observer* tree)
{
    DesignStructure* s = d->structure;
    QHash<QString, DesignNode*> nodes;
    for (DesignNode* node : s->designNodes(false))
        nodes.insert(node->objectName(), node);
    for (FileAssociation* association : s->fileAssociations(false)) {
        QString looked_up = association->designNode();
        DesignNode* node = nodes.value(looked_up);
        if (!node) {
            looked_up = s->unassignedFileAssociationsNode();
            node = nodes.value(looked_up);
        }
        if (!node) {
            qWarning().noquote() << "Can't find node for file association of mime type in extendible design structure"
                                 << QStringLiteral("\"%1\"").arg(s->structureName())
                                 << QStringLiteral("\"%1\"").arg(looked_up)
                                 << QStringLiteral("\"%1\"").arg(association->mimeTypeName());
            continue;
        }
        hangAssociation(node, association, s->fileAssociationObserver());
    }
    Q_UNUSED(tree)
}

void DesignStructureWidget::hangAssociationsForExtension(Core::Observer* tree)
{
    DesignStructure* s = d->structure;
    const QList<DesignNode*> own = s->designNodes(false);
    QList<DesignNode*> all;
    for (QObject* object : tree->treeChildren(QStringLiteral("QObject"))) {
        if (auto* node = qobject_cast<DesignNode*>(object))
            all << node;
    }
    for (DesignNode* node : std::as_const(all)) {
        if (!own.contains(node))
            node->setForegroundRole(QBrush(Qt::gray, Qt::SolidPattern));
    }
    for (FileAssociation* association : s->fileAssociations(false)) {
        DesignNode* target = nullptr;
        for (DesignNode* node : std::as_const(all)) {
            if (node->objectName() == association->designNode())
                target = node;
        }
        if (!target) {
            qWarning().noquote() << "Can't find node for file association of mime type in extension design structure"
                                 << QStringLiteral("\"%1\"").arg(s->structureName())
                                 << QStringLiteral("\"%1\"").arg(association->designNode())
                                 << QStringLiteral("\"%1\"").arg(association->mimeTypeName());
            continue;
        }
        hangAssociation(target, association, s->fileAssociationObserver());
    }
}

void DesignStructureWidget::refreshStructureTree()
{
    DesignStructure* s = d->structure;
    if (!s)
        return;
    s->cleanupFileAssociationsInStructureView();
    if (d->extensionTree) {
        if (d->structureTree.observerContext() == d->extensionTree)
            d->structureTree.setObserverContext(nullptr);
        delete d->extensionTree.data();
        releaseSelectedNode();
        d->selectedNode = nullptr;
    }
    Core::Observer* tree = nullptr;
    if (s->extensibility() == DesignStructure::Extendible) {
        tree = s->designNodesObserver();
        hangAssociationsForBase(tree);
    } else if (DesignStructure* extended = s->extensionOf()) {
        d->extensionTree = extended->designNodesObserverWithExtensions({s});
        if (!d->extensionTree)
            qDebug() << "ERROR: Null observer returned for extension by designNodesObserverWithExtensions()"
                     << "void TervalonCore::DesignStructureWidget::refreshStructureTree()";
        tree = d->extensionTree;
        if (tree)
            hangAssociationsForExtension(tree);
    }
    d->structureTree.setObserverContext(tree);
    d->structureTree.initialize();
    if (QTreeView* view = d->structureTree.treeView()) {
        view->setDropIndicatorShown(true);
        view->setAcceptDrops(!d->readOnly);
        view->viewport()->setAcceptDrops(!d->readOnly);
        view->viewport()->installEventFilter(this);
    }
    updateDesignNodeList();
}

bool DesignStructureWidget::eventFilter(QObject* watched, QEvent* event)
{
    QTreeView* view = d->structureTree.treeView();
    if (!view || d->structureTree.displayMode() != CoreGui::ObserverWidget::TreeView || watched != view->viewport())
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (drag->source() != this)
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    if (!d->structure || drop->source() == this)
        return true;
    if (drop->source() == view)
        return false;
    if (d->readOnly)
        return true;
    if (!drop->mimeData())
        return false;

    const QStringList node_names = d->structure->designNodeNamesSelectionList();
    if (node_names.isEmpty()) {
        Core::Questions::information(nullptr, tr("No Target Nodes Found"),
                                     tr("Your design structure does not have any nodes yet, add some nodes first and "
                                        "then assign mime types to them."));
        return true;
    }
    const QStringList mime_types = droppedMimeTypeNames(drop->mimeData());
    bool ok = false;
    const QString node = Core::Questions::getItem(nullptr, tr("Choose your target design node:"),
                                                  tr("Available nodes:"), node_names, 0, false, &ok);
    if (!ok || node.isEmpty())
        return false;
    QPointer<FileAssociation> first;
    for (const QString& mime_type : mime_types) {
        FileAssociation* association = d->structure->addFileAssociation(mime_type, QString(), node);
        if (association)
            association->lookupDefaults();
        else
            association = d->structure->hasAssociationForMimeType(mime_type);
        if (!first)
            first = association;
    }
    refreshStructureTree();
    d->structureTree.selectObjects(first ? QList<QObject*>{first.data()} : QList<QObject*>());
    drop->acceptProposedAction();
    return false;
}

void DesignStructureWidget::releaseSelectedNode()
{
    if (d->selectedNode)
        d->selectedNode->removeEventFilter(d->selectedNode);
}

void DesignStructureWidget::handle_SelectedNodeChanged(const QList<QObject*>& objects)
{
    releaseSelectedNode();
    QObject* single = objects.size() == 1 ? objects.first() : nullptr;
    if (auto* node = qobject_cast<DesignNode*>(single)) {
        d->selectedAssociation = nullptr;
        m_ui->widgetStructureSelectionHolder->show();
        m_ui->widgetAssociationSelectionDetailsHolder->hide();
        m_ui->widgetSelectedNodeDetails->show();
        d->selectedNode = node;
        showSelectedNode();
        return;
    }
    d->selectedNode = nullptr;
    if (auto* association = qobject_cast<FileAssociation*>(single)) {
        m_ui->widgetStructureSelectionHolder->show();
        m_ui->widgetAssociationSelectionDetailsHolder->show();
        m_ui->widgetSelectedNodeDetails->hide();
        d->selectedAssociation = association;
        showSelectedAssociation();
        return;
    }
    d->selectedAssociation = nullptr;
    m_ui->widgetStructureSelectionHolder->hide();
}

namespace {

// A node with every node below it: deleting the node deletes them too, so
// their uses go with it.
QList<DesignNode*> nodeWithDescendants(DesignNode* node)
{
    QList<DesignNode*> nodes{node};
    for (QObject* object : node->treeChildren(QStringLiteral("TervalonCore::DesignNode"))) {
        if (auto* child = qobject_cast<DesignNode*>(object))
            nodes << child;
    }
    return nodes;
}

} // namespace

// Asks when the node (or a node below it) is in use, clears every use and
// deletes the node. False when the user cancelled.
bool DesignStructureWidget::deleteNodeWithUses(QObject* node_object)
{
    QPointer<DesignNode> node = qobject_cast<DesignNode*>(node_object);
    DesignStructure* s = d->structure;
    if (!node || !s)
        return true;
    QSet<QString> names;
    for (DesignNode* n : nodeWithDescendants(node))
        names.insert(n->objectName());

    QList<QPointer<FileAssociation>> associations;
    for (FileAssociation* association : s->fileAssociations(true)) {
        if (names.contains(association->designNode()))
            associations << association;
    }
    QList<QPointer<DesignTarget>> targets;
    for (DesignTarget* target : s->designTargets(true, DesignTarget::TargetTypesAll)) {
        if (names.contains(target->designNode()))
            targets << target;
    }
    const bool unassigned = names.contains(s->unassignedFileAssociationsNode());
    QList<QPointer<DesignNode>> extension_nodes;
    if (s->extensibility() == DesignStructure::Extendible) {
        for (DesignStructure* extension : s->extensionStructures(false)) {
            for (DesignNode* extension_node : extension->designNodes(false)) {
                if (names.contains(extension_node->nodeExtensionParent()))
                    extension_nodes << extension_node;
            }
        }
    }

    const QString name = node->objectName();
    if (!associations.isEmpty() || !targets.isEmpty() || unassigned || !extension_nodes.isEmpty()) {
        QString uses = tr("WARNING: This node is used in the following places:<br><br>");
        if (!associations.isEmpty())
            uses += tr("In %1 file association(s) (will be deleted)").arg(associations.size());
        if (!targets.isEmpty())
            uses += tr("In %1 design target(s) (node will be set to nothing)").arg(targets.size());
        if (unassigned)
            uses += tr("This node is your unassigned file association's node (it will be set to nothing)");
        if (!extension_nodes.isEmpty())
            uses += tr("In %1 extension node(s) as their extension parent (extension parent node will be set to "
                       "nothing)")
                        .arg(extension_nodes.size());
        const auto answer = Core::Questions::question(
            nullptr, tr("Delete Node ") + QStringLiteral("\"%1\"?").arg(name),
            tr("Are you sure you want to delete used node ") + QStringLiteral("\"%1\"?").arg(name),
            QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Yes, uses);
        if (answer != QMessageBox::Yes)
            return false;
    }
    for (const QPointer<FileAssociation>& association : std::as_const(associations))
        delete association.data();
    for (const QPointer<DesignTarget>& target : std::as_const(targets)) {
        if (target)
            target->removeDesignNode();
    }
    if (unassigned)
        s->setUnassignedFileAssociationsNode(QString());
    for (const QPointer<DesignNode>& extension_node : std::as_const(extension_nodes)) {
        if (extension_node)
            extension_node->setNodeExtensionParent(QString());
    }
    if (node == d->selectedNode)
        releaseSelectedNode();
    delete node.data();
    return true;
}

void DesignStructureWidget::handleStructureDeleteRequest()
{
    DesignStructure* s = d->structure;
    if (!s || d->readOnly)
        return;
    QList<QPointer<QObject>> selected;
    for (QObject* object : d->structureTree.selectedObjects())
        selected << object;
    if (selected.isEmpty())
        return;
    disconnectRefresh();
    QPointer<Core::Observer> current = d->structureTree.observerContext();
    s->designNodesObserver()->startTreeProcessingCycle();
    if (current)
        current->startTreeProcessingCycle();
    for (const QPointer<QObject>& object : std::as_const(selected)) {
        // Objects deleted with an earlier node of the selection are gone.
        if (!object)
            continue;
        if (qobject_cast<FileAssociation*>(object)) {
            delete object.data();
        } else if (qobject_cast<DesignNode*>(object)) {
            if (!deleteNodeWithUses(object))
                break;
        }
    }
    s->designNodesObserver()->endTreeProcessingCycle(false);
    if (current)
        current->endTreeProcessingCycle(false);
    connectRefresh();
    updateStructureInformation(true);
}

} // namespace TervalonCore
