// Renaming a design node together with every reference to its name in the
// structure and in the structures that extend it.
#include "designstructure.h"

#include "designstructuredata.h"
#include "fileassociation.h"
#include <structures/designnode.h>
#include "structurelog.h"

#include <corvexacore/questions.h>

#include <QDebug>

namespace TervalonCore {

namespace {

void logUpdate(const QString& message)
{
    qDebug().noquote() << message;
    StructureLog::info(message);
}

void refuseRename(const QString& text, const QString& informative = QString())
{
    Core::Questions::critical(nullptr, DesignStructure::tr("Cannot Rename Node"), text, informative);
}

} // namespace

bool DesignStructure::renameDesignNode(const QString& old_name, const QString& new_name)
{
    if (old_name == new_name)
        return true;
    if (designNodeWithName(new_name, false)) {
        refuseRename(tr("Failed to rename design node \"%1\" to \"%2\". A node with the same name already exists.")
                         .arg(old_name, new_name),
                     tr("Design nodes must have unique names. Note that you can use a custom display name if "
                        "needed."));
        return false;
    }
    DesignNode* node = designNodeWithName(old_name, true);
    if (!node) {
        refuseRename(tr("Failed to find a design node with name \"%1\" in your design structure").arg(old_name));
        return false;
    }
    // The same names as for new nodes: a node name becomes a folder name.
    if (!isValidFileName(new_name) || !node->setName(new_name)) {
        refuseRename(tr("Failed to rename design node."),
                     tr("All usages of the old name in your design structure and extension design structure(s) "
                        "will stay unchanged."));
        return false;
    }

    for (FileAssociation* association : fileAssociations(true)) {
        if (association->designNode() != old_name)
            continue;
        association->setDesignNode(new_name);
        logUpdate(QStringLiteral("Updating design node (old name: %1, new name: %2) on file association \"%3\".")
                      .arg(old_name, new_name, association->mimeTypeName()));
    }
    for (DesignTarget* target : designTargets(true, DesignTarget::TargetTypesAll)) {
        if (target->designNode() != old_name)
            continue;
        target->setDesignNode(new_name);
        logUpdate(QStringLiteral("Updating design node (old name: %1, new name: %2) on design target.")
                      .arg(old_name, new_name));
    }
    if (d->extensibility == Extendible) {
        for (DesignStructure* extension : extensionStructures(false))
            extension->followRenamedBaseNode(old_name, new_name);
    }
    if (d->unassignedNode == old_name)
        setUnassignedFileAssociationsNode(new_name);
    emit designNodeUpdateRequired();
    return true;
}

void DesignStructure::followRenamedBaseNode(const QString& old_name, const QString& new_name)
{
    for (DesignNode* node : designNodes(false)) {
        if (node->nodeExtensionParent() != old_name)
            continue;
        node->setNodeExtensionParent(new_name);
        logUpdate(QStringLiteral("Updating design node's node extension parent (old name: %1, new name: %2) in "
                                 "node \"%3\".")
                      .arg(old_name, new_name, node->objectName()));
    }
    if (d->unassignedNode == old_name) {
        logUpdate(QStringLiteral("Updating unassigned file associations node in extension design structure (old "
                                 "name: %1, new name: %2) in design structure \"%3\".")
                      .arg(old_name, new_name, structureName()));
        setUnassignedFileAssociationsNode(new_name);
    }
}

} // namespace TervalonCore
