// The category rules of a design file and its place in its design's file
// tree: the structure's category unless the user chose one, and the node of
// its association unless the user chose another.

#include "designfile.h"

#include "designfiledata.h"
#include "itemstructurelookup.h"

#include <corelog.h>
#include <interfaces/idesign.h>
#include <structures/designstructure.h>
#include <structures/fileassociation.h>

#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>

#include <QEvent>

using Core::CorvexaCategory;
using Core::ObjectManager;
using Core::SharedProperty;

namespace TervalonCore {

namespace {

// The functions below spell these names again: this form goes to QObject::setProperty to remove a
// property, the QString form to ObjectManager to read and set it. The spellings must stay equal,
// or a mark set through one could not be removed through the other.
const char kHasCustomCategory[] = "Has Custom Category";
const char kCustomNode[] = "Custom Node";

// Asked of every file a design takes: static text instead of a new string
// for every question.
QString placementCustomCategoryName()
{
    return QStringLiteral("Has Custom Category");
}

QString placementCustomNodeName()
{
    return QStringLiteral("Custom Node");
}
const char kFilesNode[] = "Files";

} // namespace

bool DesignFile::setCategory(const CorvexaCategory& category, CoreGui::TreeNode* tree_node)
{
    return setCategory(category, tree_node ? tree_node->observerID() : -1);
}

// The category, joined with "::", is compared with the design's default, and the custom flag
// follows from the result. With a default of "Docs::Specs", the levels Docs and Specs take the
// default branch, Docs alone the custom one.
bool DesignFile::setCategory(const CorvexaCategory& category, int observer_id)
{
    const QString text = category.toString(QStringLiteral("::"));
    // Without a design there is no default to compare with, so whatever is set counts as custom.
    // The file is marked modified here because setHasCustomCategory returns early when the flag is
    // already up.
    if (!design()) {
        AbstractDesignLinkedItem::setCategory(category, observer_id);
        if (d->ownCategory != category) {
            d->ownCategory = category;
            setModificationState(true, NotifyListeners, false);
        }
        setHasCustomCategory(true);
        return true;
    }
    if (text == defaultDatabaseCategory()) {
        const bool accepted = AbstractDesignLinkedItem::setCategory(category, observer_id);
        // The getters read the base class while hasCategory() is true and the own copy otherwise.
        // If the base class accepted the category but holds none, the own copy must carry it, and
        // lowering the flag would clear that copy.
        if (!accepted || hasCategory()) {
            setHasCustomCategory(false);
        } else if (d->ownCategory != category) {
            d->ownCategory = category;
            setHasCustomCategory(true);
            setModificationState(true, NotifyListeners, false);
        }
        return true;
    }
    setHasCustomCategory(true);
    if (!AbstractDesignLinkedItem::setCategory(category, observer_id))
        logError(QStringLiteral("Failed to set custom category on file \"") + actualFilePath()
                 + QStringLiteral("\". Category: ") + text);
    // Kept even when the base class accepted the category, so that the getters have an answer
    // while hasCategory() is false.
    if (d->ownCategory != category)
        d->ownCategory = category;
    return true;
}

bool DesignFile::setCategoryString(const QString& category, const QString& separator)
{
    return setCategory(CorvexaCategory(category, separator), -1);
}

CorvexaCategory DesignFile::getCategory(CoreGui::TreeNode* tree_node) const
{
    if (hasCategory())
        return AbstractDesignLinkedItem::getCategory(tree_node);
    return d->ownCategory;
}

CorvexaCategory DesignFile::getCategory(int observer_id) const
{
    if (hasCategory())
        return AbstractDesignLinkedItem::getCategory(observer_id);
    return d->ownCategory;
}

QString DesignFile::getCategoryString(const QString& separator, int observer_id) const
{
    if (hasCategory())
        return AbstractDesignLinkedItem::getCategoryString(separator, observer_id);
    return d->ownCategory.toString(separator);
}

bool DesignFile::hasCustomCategory() const
{
    return ObjectManager::getSharedProperty(this, placementCustomCategoryName()).value().toBool();
}

void DesignFile::setHasCustomCategory(bool has_custom_category)
{
    if (hasCustomCategory() == has_custom_category)
        return;
    if (has_custom_category) {
        ObjectManager::setSharedProperty(this, SharedProperty(placementCustomCategoryName(), true, true, false));
    } else {
        setProperty(kHasCustomCategory, QVariant());
        // Lowering the flag also empties the own category, so a value that must survive has to be
        // stored after this call.
        d->ownCategory.clear();
    }
    setModificationState(true, NotifyListeners, false);
}

// Derives the flag from the category in force, not from who set it: with a default of "Docs", a
// current "Docs" lowers the flag and "Specs" raises it.
void DesignFile::refreshHasCustomCategory()
{
    setHasCustomCategory(getCategory(-1).toString(QStringLiteral("::")) != defaultDatabaseCategory());
}

void DesignFile::restoreDatabaseCategory()
{
    if (!hasCustomCategory() || !design())
        return;
    const QString category = defaultDatabaseCategory();
    // Lowering the flag also clears the own category. The base class is then called directly, past
    // this class's setCategory, so the default is not judged again as a possible custom choice.
    setHasCustomCategory(false);
    if (!AbstractDesignLinkedItem::setCategory(CorvexaCategory(category), -1))
        logError(QStringLiteral("Failed to set design structure specified category on file \"")
                 + actualFilePath() + QStringLiteral("\". Category: ") + category);
    // The file moves back under its category in the views at once.
    for (Core::Observer* observer : Core::Observer::parentReferences(this))
        observer->refreshViewsLayout();
}

bool DesignFile::hasCustomNode() const
{
    return ObjectManager::propertyExists(this, placementCustomNodeName());
}

QString DesignFile::customNode() const
{
    return ObjectManager::getSharedProperty(this, placementCustomNodeName()).value().toString();
}

// Any observer that changes the file's category passes through here, so the
// custom flag follows what the user sees.
bool DesignFile::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != this || event->type() != QEvent::User)
        return false;
    const auto* change = dynamic_cast<QDynamicPropertyChangeEvent*>(event);
    if (change && change->propertyName() == AbstractTreeItem::CategoryMapProperty)
        refreshHasCustomCategory();
    return AbstractDesignLinkedItem::eventFilter(watched, event);
}

// Lets the design rewrite the path, then works out category and node again for it, keeping what
// the user chose. If another node should hold the file, a copy goes to the design and this object
// is retired.
void DesignFile::handlePathChanged()
{
    Interfaces::IDesign* owner = design();
    if (!owner)
        return;
    clearCaches();
    QString full_path = Core::CorvexaFileInfo(CoreGui::TreeFileItem::filePath(),
                                              CoreGui::TreeFileItem::relativeToPath())
                            .actualFilePath();
    const QString base = owner->identifyRelativeToPath(&full_path);
    // Base and path change in two steps, so signals stay blocked until both fit together. Putting
    // back the former state, not plain false, keeps a block set by the caller in force.
    const bool blocked = blockSignals(true);
    if (!base.isEmpty())
        setRelativeToPath(base);
    setFilePath(full_path);
    blockSignals(blocked);

    const FileAssociation* association = fileAssociation(false);
    if (!hasCustomCategory() && association) {
        const QString category = association->getCategoryString(QStringLiteral("::"), -1);
        if (!category.isEmpty())
            setCategory(CorvexaCategory(category), -1);
    }

    // The user's node comes first, then the association's, then "Files". With neither a custom
    // node nor an association the name is empty here, and a parent named "Files" means the file is
    // already in place.
    const QString expected = hasCustomNode() ? customNode() : (association ? association->designNode() : QString());
    const QObject* holder = parent();
    if (!holder)
        return;
    const QString holder_name = expected.isEmpty() ? QLatin1String(kFilesNode) : expected;
    if (holder->objectName() == holder_name)
        return;
    // With false the helper leaves this object attached, so its deletion is asked for here, after
    // the copy succeeded. On failure the file stays where it was.
    DesignFile* copy = nullptr;
    if (replaceInDesignTree(expected, &copy, false))
        deleteLater();
}

// The design attaches a copy of the file where it belongs; the caller retires
// this file. The target node holds its notices while the copy goes in.
bool DesignFile::replaceInDesignTree(const QString& node_name, DesignFile** copy, bool for_custom_node)
{
    Interfaces::IDesign* owner = design();
    if (!owner)
        return false;
    CoreGui::TreeNode* target = owner->designFilesNode(node_name);
    if (target)
        target->startProcessingCycle();
    QString error;
    *copy = owner->addCopyOfDesignFile(this, &error, false, QString(), true);
    if (!*copy) {
        logError(error);
        if (target)
            target->endProcessingCycle(!for_custom_node);
        return false;
    }
    if (for_custom_node)
        detachFromHolder();
    if (target)
        target->endProcessingCycle(for_custom_node);
    return true;
}

// Leaves the observer that holds the file; the file itself goes once control
// returns to the event loop.
void DesignFile::detachFromHolder()
{
    if (auto* holder = qobject_cast<Core::Observer*>(parent())) {
        holder->startProcessingCycle();
        holder->detachSubject(this);
        holder->endProcessingCycle(true);
    }
    deleteLater();
}

// Returns the copy that took this file's place, or null when none was made: the node is already
// set, there is no parent, the parent has that name, or adding the copy failed. After a non-null
// result this object is due for deletion, so callers must go on with the copy.
DesignFile* DesignFile::setCustomNode(const QString& node_name)
{
    if (customNode() == node_name)
        return nullptr;
    if (node_name.isEmpty())
        setProperty(kCustomNode, QVariant());
    else
        ObjectManager::setSharedProperty(this, SharedProperty(placementCustomNodeName(), node_name, true, false));
    if (!parent() || parent()->objectName() == node_name)
        return nullptr;
    DesignFile* copy = nullptr;
    if (!replaceInDesignTree(node_name, &copy, true))
        return nullptr;
    copy->setModificationState(true, NotifyListeners, false);
    Interfaces::IDesign* owner = copy->design();
    DesignStructure* structure = owner ? owner->designStructure() : nullptr;
    const FileAssociation* association =
        structure ? ItemStructureLookup::associationForPath(structure, copy->actualFilePath()) : nullptr;
    // A node equal to the association's own is no deviation: choosing "Docs" for a file whose
    // association names "Docs" leaves the copy without a custom node.
    if (association && association->designNode() == node_name)
        copy->setProperty(kCustomNode, QVariant());
    return copy;
}

// Reuses the move in setCustomNode with the association's node, or an empty name without one, then
// takes the custom mark off the copy.
DesignFile* DesignFile::restoreDatabaseNode()
{
    const FileAssociation* association = fileAssociation(false);
    DesignFile* copy = setCustomNode(association ? association->designNode() : QString());
    if (copy)
        copy->setProperty(kCustomNode, QVariant());
    return copy;
}

} // namespace TervalonCore
