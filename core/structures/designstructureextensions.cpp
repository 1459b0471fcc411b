// Extensions of a design structure: finding them through the registry,
// switching a structure's kind, and the merged node tree.
#include "designstructure.h"

#include "designstructuredata.h"
#include "designstructuremanager.h"
#include <structures/designnode.h>
#include "structurelog.h"

#include <QMap>

namespace TervalonCore {

// Finds the extensions of a structure by scanning the structures registered with the manager, and
// builds one node tree that merges a base structure's nodes with those of its extensions. The link
// is stored on the extension's side, as the identifier of its base, so a base holds no list of its
// own. Lookups of extensions by ID, by name or by membership therefore go through
// extensionStructures() and reflect the registry at the moment of the call. setExtensibility()
// uses the same scan to refuse a change of kind while a link exists.
DesignStructure::DatabaseExtensibility DesignStructure::extensibility() const { return d->extensibility; }
QString DesignStructure::extensionOfID() const { return d->extensionOf; }
bool DesignStructure::extensionEnabled() const { return d->extensionEnabled; }
bool DesignStructure::useExtensionsInMappingEnabled() const { return d->useExtensionsInMapping; }

void DesignStructure::setExtensionEnabled(bool enabled)
{
    // Setting the value it already has neither marks the structure as modified nor emits the
    // signal.
    if (d->extensionEnabled == enabled)
        return;
    d->extensionEnabled = enabled;
    markModified();
    emit extensionEnabledChanged(enabled, !enabled);
}

void DesignStructure::setUseExtensionsInMappingEnabled(bool enabled)
{
    d->useExtensionsInMapping = enabled;
}

DesignStructure* DesignStructure::extensionOf() const
{
    // Resolved through the registry on each call, not cached. The result can be null, which
    // extensionOfName() turns into an empty name.
    return DesignStructureManager::instance()->designStructureWithID(d->extensionOf);
}

QString DesignStructure::extensionOfName() const
{
    const DesignStructure* base = extensionOf();
    return base ? base->structureName() : QString();
}

QList<DesignStructure*> DesignStructure::extensionStructures(bool enabled_only) const
{
    QList<DesignStructure*> result;
    for (DesignStructure* structure : DesignStructureManager::instance()->designStructures()) {
        // The match is on the object the manager returns for the stored ID, not on the ID's text.
        // A structure object that the manager does not hand out for its ID finds no extensions.
        if (!structure || structure->extensibility() != Extension || structure->extensionOf() != this)
            continue;
        if (enabled_only && !structure->extensionEnabled())
            continue;
        result.append(structure);
    }
    return result;
}

bool DesignStructure::isExtendedByDatabase(DesignStructure* structure) const
{
    return structure && extensionStructures(false).contains(structure);
}

bool DesignStructure::isExtendedByDatabaseID(const QString& identifier) const
{
    return extensionDatabaseIDs(false).contains(identifier);
}

DesignStructure* DesignStructure::extensionWithID(const QString& identifier) const
{
    for (DesignStructure* extension : extensionStructures(false)) {
        if (extension->structureIdentifier() == identifier)
            return extension;
    }
    return nullptr;
}

DesignStructure* DesignStructure::extensionWithName(const QString& name) const
{
    for (DesignStructure* extension : extensionStructures(false)) {
        if (extension->structureName() == name)
            return extension;
    }
    return nullptr;
}

QStringList DesignStructure::extensionDatabaseNames(bool enabled_only) const
{
    QStringList names;
    for (DesignStructure* extension : extensionStructures(enabled_only))
        names.append(extension->structureName());
    return names;
}

QStringList DesignStructure::extensionDatabaseIDs(bool enabled_only) const
{
    QStringList ids;
    for (DesignStructure* extension : extensionStructures(enabled_only))
        ids.append(extension->structureIdentifier());
    return ids;
}

bool DesignStructure::setExtensibility(DatabaseExtensibility extensibility, QString* error_msg)
{
    if (extensibility == d->extensibility)
        return true;
    QString reason;
    // Disabled extensions count too, since the scan is asked for all of them. Below, a stored base
    // ID is enough to refuse, even when no registered structure answers to it.
    if (!extensionDatabaseIDs(false).isEmpty())
        reason = QStringLiteral(". It is already extended by 1 or more design structure. You can't change "
                                "the extensibility in this case.");
    else if (!d->extensionOf.isEmpty())
        reason = QStringLiteral(". It is already an extension. You can't change the extensibility in this case.");
    if (!reason.isEmpty()) {
        const QString message = QStringLiteral("Failed to set extensibility on design structure \"")
                                + d->structureName + QLatin1Char('"') + reason;
        if (error_msg)
            *error_msg = message;
        qDebug() << message;
        return false;
    }
    d->extensibility = extensibility;
    return true;
}

CoreGui::TreeNode* DesignStructure::designNodesObserverWithExtensions(
    const QList<DesignStructure*>& extensions) const
{
    auto* root = new CoreGui::TreeNode(d->designNodes->objectName());
    QMap<QString, DesignNode*> copies;
    // Base nodes are copied, so the merged tree can be arranged without touching this structure.
    // Copies are found again by object name, and a child lands under its parent only if the parent
    // came earlier in the list; otherwise it goes to the root.
    for (DesignNode* source : designNodes(false)) {
        auto* copy = new DesignNode(*source);
        copy->setParent(nullptr);
        copies.insert(source->objectName(), copy);
        DesignNode* source_parent = source->parentDesignNode(false);
        DesignNode* target = source_parent ? copies.value(source_parent->objectName()) : nullptr;
        Core::Observer* holder = target ? static_cast<Core::Observer*>(target) : root;
        holder->attachSubject(copy, Core::Observer::SpecificObserverOwnership);
    }
    root->setModificationState(false, NotifySubjects, false);

    // An empty argument means the enabled extensions. A list that is passed in is used as given,
    // disabled extensions included.
    const QList<DesignStructure*> used = extensions.isEmpty() ? extensionStructures(true) : extensions;
    QStringList placed;
    for (DesignStructure* extension : used) {
        if (!extension || extension->extensibility() != Extension)
            continue;
        Core::Observer* extension_root = extension->designNodesObserver();
        for (int i = 0; i < extension_root->subjectCount(); ++i) {
            auto* node = qobject_cast<DesignNode*>(extension_root->subjectAt(i));
            // When two extensions bring a node of the same name, the one met first is used, so the
            // order of the extensions matters.
            if (!node || placed.contains(node->objectName()))
                continue;
            placed.append(node->objectName());
            Core::Observer* target = root;
            const QString parent_name = node->nodeExtensionParent();
            if (!parent_name.isEmpty()) {
                target = nullptr;
                // The parent is looked up in the merged tree as built so far, so it may be a base
                // node's copy or a node placed from an earlier extension.
                for (QObject* object : designNodeTreeObjects(root)) {
                    if (object->objectName() == parent_name && qobject_cast<DesignNode*>(object))
                        target = qobject_cast<DesignNode*>(object);
                }
                if (!target) {
                    StructureLog::warning(QStringLiteral("Failed to find parent node during extension based "
                                                         "design nodes observer construction. Node name: ")
                                          + parent_name);
                    continue;
                }
            }
            QString error;
            // This is the extension's own node object, not a copy, hence an ownership mode
            // different from the one used for the copies above.
            if (!target->attachSubject(node, Core::Observer::ManualOwnership, &error, false))
                qDebug() << "Extension node" << node->objectName() << "not attached:" << error;
        }
    }
    root->copyHints(d->designNodes->displayHints());
    // Attaching the extension nodes came after the first reset, so the state is cleared again
    // before the tree is handed out.
    root->setModificationState(false, NotifySubjects, false);
    return root;
}

} // namespace TervalonCore
