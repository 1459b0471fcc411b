// The contents of a design structure: adding, finding and listing its design
// nodes, file associations, design targets and item groupings.
#include "designstructure.h"

#include "designstructuredata.h"
#include "designstructuremanager.h"
#include "fileassociation.h"
#include "interfaces/idesignviewextensions.h"
#include <structures/designnode.h>
#include <structures/itemgrouping.h>
#include "structurelog.h"

#include <corvexacore/corvexacategory.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/multicontextproperty.h>
#include <corvexacore/objectmanager.h>

#include <QBrush>
#include <QFont>
#include <QIcon>

#include <algorithm>

namespace TervalonCore {

using namespace Core::Interfaces;

namespace {

const int OwnedBySubject = 2; // the observer owns and deletes what it holds

template<class T>
QList<T*> directSubjects(const Core::Observer* observer)
{
    QList<T*> result;
    for (int i = 0; i < observer->subjectCount(); ++i) {
        if (T* item = qobject_cast<T*>(observer->subjectAt(i)))
            result.append(item);
    }
    return result;
}

// Every object of a tree below its root, each parent before its children.
void collectTree(const Core::Observer* observer, QList<QObject*>* result)
{
    for (int i = 0; i < observer->subjectCount(); ++i) {
        QObject* object = observer->subjectAt(i);
        result->append(object);
        if (auto* child = qobject_cast<Core::Observer*>(object))
            collectTree(child, result);
    }
}

QStringList sortedUnique(QStringList list)
{
    list.removeDuplicates();
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

QList<QObject*> designNodeTreeObjects(const Core::Observer* root)
{
    QList<QObject*> result;
    collectTree(root, &result);
    return result;
}

bool DesignStructure::attach(CoreGui::TreeNode* tree, QObject* object, QString* error)
{
    return tree->attachSubject(object, static_cast<Core::Observer::ObjectOwnership>(OwnedBySubject), error,
                               false);
}

void DesignStructure::connectNode(DesignNode* node)
{
    connect(node, &QObject::destroyed, this, &DesignStructure::handleDesignNodeDeleted,
            Qt::UniqueConnection);
}

DesignNode* DesignStructure::addDesignNode(const QString& node_name, DesignNode* parent_node)
{
    for (const QString& existing : designNodeNames(false)) {
        if (existing.compare(node_name, Qt::CaseInsensitive) == 0) {
            StructureLog::priorityError(QStringLiteral("Design node ") + node_name
                                        + QStringLiteral(" already exists and cannot be added again."));
            return nullptr;
        }
    }
    // Node names become folder names in working folders.
    QString reason;
    if (!isValidFileName(node_name, &reason)) {
        StructureLog::priorityError(QStringLiteral("Design node ") + node_name
                                    + QStringLiteral(" cannot be added: ") + reason);
        return nullptr;
    }
    return addDesignNode(new DesignNode(node_name), parent_node);
}

DesignNode* DesignStructure::addDesignNode(DesignNode* node, DesignNode* parent_node)
{
    if (!node)
        return nullptr;
    Core::Observer* target = parent_node ? static_cast<Core::Observer*>(parent_node) : d->designNodes;
    if (d->extensibility == Extension) {
        if (!parent_node || !designNodes(false).contains(parent_node))
            target = d->designNodes;
        if (parent_node)
            node->setNodeExtensionParent(parent_node->objectName());
        const DesignStructure* base = extensionOf();
        const bool taken = (base && base->designNodeNames(false).contains(node->objectName()))
                           || designNodeNames(false).contains(node->objectName());
        if (taken) {
            delete node;
            return nullptr;
        }
    }
    QString error;
    if (!target->attachSubject(node, static_cast<Core::Observer::ObjectOwnership>(OwnedBySubject), &error,
                               false)) {
        StructureLog::priorityError(error);
        delete node;
        return nullptr;
    }
    node->setParentDesignStructure(this);
    refreshDesignNodeRoles(node);
    connectNode(node);
    emit designNodeAdded(node->objectName());
    emit designNodeUpdateRequired();
    markModified();
    return node;
}

bool DesignStructure::removeDesignNode(const QString& node_name)
{
    DesignNode* node = designNodeWithName(node_name, true);
    if (!node)
        return false;
    delete node;
    return true;
}

void DesignStructure::handleDesignNodeDeleted(QObject* obj)
{
    if (d->beingDeleted)
        return;
    emit designNodeRemoved(obj->objectName());
    emit designNodeUpdateRequired();
    markModified();
}

DesignNode* DesignStructure::designNodeWithName(const QString& node_name, bool with_extensions) const
{
    QList<QObject*> objects = designNodeTreeObjects(d->designNodes);
    if (with_extensions && d->extensibility == Extendible) {
        for (DesignStructure* extension : extensionStructures(true))
            objects += designNodeTreeObjects(extension->designNodesObserver());
    }
    for (QObject* object : std::as_const(objects)) {
        if (object->objectName() == node_name)
            return qobject_cast<DesignNode*>(object);
    }
    return nullptr;
}

DesignNode* DesignStructure::designNodeParentNode(DesignNode* node) const
{
    if (!node)
        return nullptr;
    return node->parentDesignNode(false);
}

DesignNode* DesignStructure::designNodeParentNode(const QString& node_name) const
{
    return designNodeParentNode(designNodeWithName(node_name, true));
}

QList<DesignNode*> DesignStructure::designNodes(bool with_extensions) const
{
    QList<DesignNode*> result;
    for (QObject* object : designNodeTreeObjects(d->designNodes)) {
        if (auto* node = qobject_cast<DesignNode*>(object))
            result.append(node);
    }
    if (with_extensions && d->extensibility == Extendible) {
        for (DesignStructure* extension : extensionStructures(true))
            result += extension->designNodes(false);
    }
    return result;
}

QStringList DesignStructure::designNodeNames(bool with_extensions) const
{
    QStringList names;
    if (with_extensions && d->extensibility == Extendible) {
        for (DesignStructure* extension : extensionStructures(true))
            names += extension->designNodeNames(false);
    }
    for (DesignNode* node : designNodes(false))
        names.append(node->objectName());
    if (with_extensions)
        names.removeDuplicates();
    std::sort(names.begin(), names.end());
    return names;
}

QStringList DesignStructure::designNodeNamesSelectionList() const
{
    if (d->extensibility == Extendible)
        return designNodeNames(false);
    if (d->extensibility != Extension)
        return {};
    QStringList names;
    if (const DesignStructure* base = extensionOf())
        names = base->designNodeNames(false);
    names += designNodeNames(false);
    std::sort(names.begin(), names.end());
    return names;
}

QList<DesignNode*> DesignStructure::designNodesWithProperty(const QString& property_name,
                                                            const QVariant& value,
                                                            bool with_extensions) const
{
    QList<DesignNode*> result;
    for (DesignNode* node : designNodes(with_extensions)) {
        const Core::SharedProperty property = Core::ObjectManager::getSharedProperty(node, property_name);
        if (!property.isValid())
            continue;
        if (!value.isValid() || property.value() == value)
            result.append(node);
    }
    return result;
}

static void setAssociationCategory(FileAssociation* association, CoreGui::TreeNode* tree,
                                   const QString& category)
{
    association->setCategory(Core::CorvexaCategory(category), tree);
}

FileAssociation* DesignStructure::addFileAssociation(const QString& mime_type_name, const QString& category,
                                                     const QString& design_node)
{
    if (hasAssociationForMimeType(mime_type_name))
        return nullptr;
    auto* association = new FileAssociation(mime_type_name, design_node);
    association->setParentDesignStructure(this);
    QString error;
    if (!attach(d->fileAssociations, association, &error)) {
        StructureLog::priorityError(error);
        delete association;
        return nullptr;
    }
    setAssociationCategory(association, d->fileAssociations, category);
    return association;
}

bool DesignStructure::addFileAssociation(FileAssociation* association, const QString& category)
{
    if (!association || hasAssociationForMimeType(association->mimeTypeName()))
        return false;
    QString error;
    if (!attach(d->fileAssociations, association, &error)) {
        StructureLog::priorityError(error);
        return false;
    }
    association->setParentDesignStructure(this);
    setAssociationCategory(association, d->fileAssociations, category);
    return true;
}

FileAssociation* DesignStructure::hasAssociationForMimeType(const QString& mime_type_name) const
{
    for (FileAssociation* association : directSubjects<FileAssociation>(d->fileAssociations)) {
        if (association->mimeTypeName() == mime_type_name)
            return association;
    }
    return nullptr;
}

QList<FileAssociation*> DesignStructure::fileAssociations(bool with_extensions) const
{
    QList<FileAssociation*> result = directSubjects<FileAssociation>(d->fileAssociations);
    if (with_extensions && d->extensibility == Extendible) {
        for (DesignStructure* extension : extensionStructures(true))
            result += extension->fileAssociations(false);
    }
    return result;
}

QStringList DesignStructure::fileAssociationCategories() const
{
    QStringList categories;
    for (FileAssociation* association : fileAssociations(false))
        categories.append(association->getCategoryString(QStringLiteral("::"), -1));
    return sortedUnique(categories);
}

QStringList DesignStructure::fileAssociationCategoriesSelectionList() const
{
    if (d->extensibility == Extendible)
        return fileAssociationCategories();
    if (d->extensibility != Extension)
        return {};
    QStringList categories;
    if (const DesignStructure* base = extensionOf())
        categories = base->fileAssociationCategories();
    categories += fileAssociationCategories();
    std::sort(categories.begin(), categories.end());
    return categories;
}

QStringList DesignStructure::designNodeCategories(const QString& node_name) const
{
    QStringList categories;
    for (FileAssociation* association : fileAssociations(false)) {
        if (association->designNode() == node_name)
            categories.append(association->getCategoryString(QStringLiteral("::"), -1));
    }
    return sortedUnique(categories);
}

DesignTarget* DesignStructure::addDesignTarget(const QString& target_name)
{
    auto* target = new DesignTarget(target_name);
    target->setParentDesignStructure(this);
    QString error;
    if (!attach(d->designTargets, target, &error)) {
        StructureLog::priorityError(error);
        delete target;
        return nullptr;
    }
    return target;
}

bool DesignStructure::addDesignTarget(DesignTarget* target)
{
    if (!target)
        return false;
    QString error;
    if (!attach(d->designTargets, target, &error)) {
        StructureLog::priorityError(error);
        return false;
    }
    target->setParentDesignStructure(this);
    return true;
}

QList<DesignTarget*> DesignStructure::designTargets(bool with_extensions,
                                                    DesignTarget::TargetTypeFlags types) const
{
    QList<DesignTarget*> result;
    for (DesignTarget* target : directSubjects<DesignTarget>(d->designTargets)) {
        if (types & target->targetType())
            result.append(target);
    }
    if (with_extensions && d->extensibility == Extendible) {
        for (DesignStructure* extension : extensionStructures(true))
            result += extension->designTargets(false, types);
    }
    return result;
}

DesignTarget* DesignStructure::containsDesignTarget(const QString& target_name) const
{
    if (d->extensibility == Extendible && d->useExtensionsInMapping) {
        for (DesignStructure* extension : extensionStructures(true)) {
            if (DesignTarget* target = extension->containsDesignTarget(target_name))
                return target;
        }
    }
    for (int i = 0; i < d->designTargets->subjectCount(); ++i) {
        QObject* object = d->designTargets->subjectAt(i);
        if (object->objectName() == target_name)
            return qobject_cast<DesignTarget*>(object);
    }
    return nullptr;
}

bool DesignStructure::addItemGrouping(ItemGrouping* grouping)
{
    if (!grouping)
        return false;
    QString error;
    if (!attach(d->itemGroupings, grouping, &error)) {
        StructureLog::priorityError(error);
        return false;
    }
    grouping->setParentDesignStructure(this);
    return true;
}

QList<ItemGrouping*> DesignStructure::itemGroupings(bool with_extensions) const
{
    QList<ItemGrouping*> result;
    if (with_extensions && d->extensibility == Extendible) {
        for (DesignStructure* extension : extensionStructures(true))
            result += extension->itemGroupings(false);
    }
    result += directSubjects<ItemGrouping>(d->itemGroupings);
    return result;
}

QStringList DesignStructure::itemGroupingNames(bool with_extensions) const
{
    QStringList names;
    for (ItemGrouping* grouping : itemGroupings(with_extensions))
        names.append(grouping->objectName());
    std::sort(names.begin(), names.end());
    return names;
}

ItemGrouping* DesignStructure::containsItemGrouping(const QString& name, bool with_extensions) const
{
    for (ItemGrouping* grouping : itemGroupings(with_extensions)) {
        if (grouping->objectName() == name)
            return grouping;
    }
    return nullptr;
}

void DesignStructure::initializeDependencies()
{
    const QString interface_id = QStringLiteral("com.Core.Interfaces.IDesignViewExtensions/1.0");
    if (Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager()) {
        const QByteArray id = interface_id.toLatin1();
        for (QObject* object : pool->registeredInterfaces(interface_id)) {
            // A second initialisation does not ask the same plug-in twice.
            if (object && object->qt_metacast(id.constData()) && !d->viewExtensions.contains(object))
                d->viewExtensions.append(object);
        }
    }
    d->designNodes->startTreeProcessingCycle();
    for (DesignNode* node : designNodes(false)) {
        refreshDesignNodeRoles(node);
        node->setModificationState(false, NotifyListeners, false);
        connectNode(node);
    }
    d->designNodes->endTreeProcessingCycle(true);
}

DesignIdParameters DesignStructure::structureIdParameters() const
{
    return DesignIdParameters(QString(), d->identifier, d->origin);
}

QVariant DesignStructure::customDesignNodeRoleData(int role, const QString& node_name,
                                                   const QString& extra_text) const
{
    QVariant answer;
    for (const QPointer<QObject>& object : std::as_const(d->viewExtensions)) {
        auto* extension = qobject_cast<Interfaces::IDesignViewExtensions*>(object.data());
        if (!extension)
            continue; // the plug-in's object is gone
        answer = extension->customDesignFileNodeRoleData(role, node_name, structureIdParameters(), extra_text);
        if (answer.isValid())
            break;
    }
    return answer;
}

void DesignStructure::refreshDesignNodeRoles(DesignNode* node) const
{
    if (!node)
        return;
    const QString name = node->objectName();
    QVariant answer = customDesignNodeRoleData(Qt::DecorationRole, name, QString());
    if (answer.isValid())
        node->setIcon(answer.value<QIcon>());
    answer = customDesignNodeRoleData(Qt::BackgroundRole, name, QString());
    if (answer.isValid())
        node->setBackgroundRole(answer.value<QBrush>());
    answer = customDesignNodeRoleData(Qt::FontRole, name, QString());
    if (answer.isValid())
        node->setFont(answer.value<QFont>());
    answer = customDesignNodeRoleData(Qt::TextAlignmentRole, name, QString());
    if (answer.isValid())
        node->setAlignment(Qt::Alignment(answer.toInt()));
    answer = customDesignNodeRoleData(Qt::ForegroundRole, name, QString());
    if (answer.isValid())
        node->setForegroundRole(answer.value<QBrush>());
}

} // namespace TervalonCore
