/*
 * Builds and maintains the tree of designs from scan_cache, a map from file path to design
 * parameters. A rebuild empties the tree and creates nodes and items anew, while a single file can
 * be added, removed or given a new version in place. name_nodes finds a design's node by vendor,
 * library and name, and has to stay in step with the nodes under the root. Adding, removing and
 * changing items is refused during a scan, whose end replaces the whole tree. The notice about an
 * outdated display is kept here too, and item signals are passed on to the mode.
 */
#include "repositorymanager.h"
#include "repositorymanager_p.h"

#include "repositoryitem.h"
#include "repositorymode.h"

#include <designs/designreadingstop.h>
#include <interfaces/idesignmanager.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/programend.h>
#include <corvexagui/treeitem.h>
#include <corvexagui/treenode.h>

#include <marrowkit/infobar.h>

#include <QDir>
#include <QFileInfo>

// The tree of the designs found: design-name nodes under the root, grouped
// by the categories vendor and library, with one item per design file.

namespace TervalonCore {

namespace {

const char kRepositoryIcon[] = ":/icons/repository_48x48.png";

// Both parts are lowered, so spellings that differ only in case share a category: "Acme" and
// "Cells" give "acme.cells".
Core::CorvexaCategory categoryFor(const QString& vendor, const QString& library)
{
    return Core::CorvexaCategory(vendor.toLower() + QLatin1Char('.') + library.toLower(), QStringLiteral("."));
}

// Key of name_nodes, without regard to case. The separator keeps the parts apart: without it, "ab"
// with "c" and "a" with "bc" would give the same key.
QString nodeKey(const QString& vendor, const QString& library, const QString& name)
{
    return vendor.toLower() + QChar(0x1f) + library.toLower() + QChar(0x1f) + name.toLower();
}

// All four parts are needed: vendor, library and name find the node, and the version names the
// item.
bool isComplete(const DesignIdParameters& parameters)
{
    return !parameters.vendor.isEmpty() && !parameters.library.isEmpty() && !parameters.name.isEmpty()
        && !parameters.version.isEmpty();
}

} // namespace

Core::Observer* RepositoryManager::designRepositoriesObserver() const
{
    return d->root;
}

CoreGui::TreeNode* RepositoryManager::rootNode() const
{
    return d->root;
}

QMap<QString, DesignIdParameters> RepositoryManager::scanCache() const
{
    return d->scan_cache;
}

bool RepositoryManager::isDisplayOutdated() const
{
    return d->display_outdated;
}

// Searches the tree anew at each call. The class is given as text, so renaming RepositoryItem or
// its namespace has to change this string too. The pointers turn null when an item is deleted, so
// users test them.
QList<QPointer<RepositoryItem>> RepositoryManager::repositoryItems() const
{
    QList<QPointer<RepositoryItem>> items;
    for (QObject* object : d->root->treeChildren(QStringLiteral("TervalonCore::RepositoryItem")))
        items.append(qobject_cast<RepositoryItem*>(object));
    return items;
}

QList<QPointer<RepositoryItem>> RepositoryManager::allRepositoryItems() const
{
    return repositoryItems();
}

// Goes through the items one by one and compares paths without regard to case; null means that no
// item has this file.
RepositoryItem* RepositoryManager::repositoryItemForFile(const QString& file) const
{
    for (QObject* object : d->root->treeChildren(QStringLiteral("TervalonCore::RepositoryItem"))) {
        auto* item = qobject_cast<RepositoryItem*>(object);
        if (item && Core::FileUtils::comparePaths(item->designIdParameters().designFilePath, file, Qt::CaseInsensitive))
            return item;
    }
    return nullptr;
}

// The root is asked as well, so that an entry whose node is no longer in the tree counts as not
// found.
CoreGui::TreeNode* RepositoryManager::treeNodeForVLN(const QString& vendor, const QString& library,
                                                     const QString& name) const
{
    CoreGui::TreeNode* node = d->name_nodes.value(nodeKey(vendor, library, name));
    return node && d->root->contains(node) ? node : nullptr;
}

// Deletes all that hangs under the root, the placeholder of scan() included; item pointers held
// from before are invalid afterwards. name_nodes is emptied first, as its pointers would dangle.
// The subjects are taken into a list beforehand because deleting them changes what the root holds.
void RepositoryManager::clearTree()
{
    const QList<QObject*> subjects = d->root->subjectReferences();
    d->name_nodes.clear();
    for (QObject* subject : subjects)
        delete subject;
}

// Creates the node and enters it in name_nodes. The node comes back with its processing cycle
// still open: the caller attaches the items and then calls endProcessingCycle(). Null means that
// the root gave no node, and then nothing was entered.
CoreGui::TreeNode* RepositoryManager::addNameNode(const DesignIdParameters& parameters, const QString& node_name,
                                                  const QIcon& icon)
{
    CoreGui::TreeNode* node = d->root->addNode(node_name, categoryFor(parameters.vendor, parameters.library));
    if (!node)
        return nullptr;
    node->startProcessingCycle();
    node->copyHints(d->root->displayHints());
    node->setIcon(icon);
    d->name_nodes.insert(nodeKey(parameters.vendor, parameters.library, parameters.name), node);
    return node;
}

// The new item has no owner yet: the caller attaches it to a node or deletes it.
RepositoryItem* RepositoryManager::createItem(const DesignIdParameters& parameters)
{
    auto* item = new RepositoryItem(parameters);
    item->setToolTip(parameters.designFilePath);
    // The icon depends on the kind of file only: asked once per file ending.
    const QFileInfo info(parameters.designFilePath);
    // completeSuffix() starts after the first dot of the name, so "core.tar.gz" is cached under
    // "tar.gz", apart from "core.gz".
    auto icon = d->file_icons.constFind(info.completeSuffix());
    if (icon == d->file_icons.constEnd())
        icon = d->file_icons.insert(info.completeSuffix(), d->icon_provider.icon(info));
    item->setIcon(*icon);
    return item;
}

// An item is named "v" and its version. Copies of one design in several
// folders (an extracted archive beside the original) share vendor, library,
// name and version: those items also name their folder, or the rows could not
// be told apart.
void RepositoryManager::nameRepositoryItems()
{
    const QList<QPointer<RepositoryItem>> items = repositoryItems();
    // The address of the parent node stands for vendor, library and name, so only items of one
    // version under the same node share a key.
    const auto key = [](RepositoryItem* item) {
        const QList<Core::Observer*> parents = Core::Observer::parentReferences(item);
        const quintptr node = parents.isEmpty() ? 0 : reinterpret_cast<quintptr>(parents.first());
        return QString::number(node) + QLatin1Char('\n') + item->designIdParameters().version;
    };
    // Two passes, because a name depends on the finished counts. Two files of version 1.0 under
    // one node become "v1.0 (/a)" and "v1.0 (/b)"; a single one is just "v1.0".
    QHash<QString, int> sharing;
    for (const QPointer<RepositoryItem>& item : items) {
        if (item)
            ++sharing[key(item)];
    }
    for (const QPointer<RepositoryItem>& item : items) {
        if (!item)
            continue;
        QString name = QStringLiteral("v") + item->designIdParameters().version;
        if (sharing.value(key(item)) > 1)
            name += QStringLiteral(" (%1)").arg(
                QDir::toNativeSeparators(QFileInfo(item->designIdParameters().designFilePath).absolutePath()));
        if (item->objectName() != name)
            item->setObjectName(name);
    }
}

// Replaces the whole tree by one built from scan_cache, then selects the item of select_file or,
// if that is empty, of active_item_file. It also runs without a scan, from updateItemAndRebuild(),
// so receivers of scanCompleted are called for such rebuilds as well.
void RepositoryManager::refreshRepositoryTree(const QString& select_file)
{
    d->root->startTreeProcessingCycle();
    clearTree();
    const QString to_select = select_file.isEmpty() ? d->active_item_file : select_file;
    RepositoryItem* selected = nullptr;
    QList<CoreGui::TreeNode*> new_nodes;
    QHash<QString, QIcon> type_icons;
    const QIcon fallback{QString::fromLatin1(kRepositoryIcon)};
    // The map runs in the order of the paths: the first file of a design creates the node and
    // decides its icon, and later files join that node.
    for (auto it = d->scan_cache.cbegin(); it != d->scan_cache.cend(); ++it) {
        DesignIdParameters parameters = it.value();
        // The map's key is the path that counts, whatever the stored parameters hold.
        parameters.designFilePath = it.key();
        CoreGui::TreeNode* node = treeNodeForVLN(parameters.vendor, parameters.library, parameters.name);
        if (!node) {
            // One icon per design type, looked up once per rebuild.
            auto icon = type_icons.constFind(parameters.designTypeName);
            if (icon == type_icons.constEnd()) {
                QIcon found = Interfaces::IDesignManager::instance()->designTypeIcon(parameters.designTypeName);
                icon = type_icons.insert(parameters.designTypeName, found.isNull() ? fallback : found);
            }
            node = addNameNode(parameters, parameters.name.toLower(), *icon);
            if (!node)
                continue;
            new_nodes.append(node);
        }
        RepositoryItem* item = createItem(parameters);
        connect(item, &RepositoryItem::revisionChanged, this, &RepositoryManager::handleItemRevisionChanged);
        connect(item, &RepositoryItem::isLockedChanged, this, &RepositoryManager::handleItemIsLockedChanged);
        connect(item, &RepositoryItem::healthChanged, this, &RepositoryManager::handleItemHealthChanged);
        connect(item, &RepositoryItem::issuesSummaryChanged, this, &RepositoryManager::handleItemIssuesSummaryChanged);
        if (!to_select.isEmpty() && Core::FileUtils::comparePaths(parameters.designFilePath, to_select, Qt::CaseInsensitive))
            selected = item;
        if (!node->attachSubject(item, Core::Observer::SpecificObserverOwnership))
            delete item;
    }
    nameRepositoryItems();
    // The cycles opened by addNameNode() end only now, when the items are attached and named.
    for (CoreGui::TreeNode* node : std::as_const(new_nodes))
        node->endProcessingCycle(false);
    d->root->endTreeProcessingCycle(false);
    d->root->refreshViewsLayout();
    d->mode->selectAfterRebuild(selected);
    emit scanCompleted();
}

// Takes the cache from the items, so that changes made to them survive the next rebuild. A file
// without an item in the tree drops out of the cache.
void RepositoryManager::populateCacheFromTree()
{
    d->scan_cache.clear();
    for (const QPointer<RepositoryItem>& item : repositoryItems()) {
        if (item)
            d->scan_cache.insert(item->designIdParameters().designFilePath, item->designIdParameters());
    }
}

// Lists one file without a scan, provided that it exists, lies in an active repository folder and
// a parser reads all four id parts from it. A file that already has an item is only announced
// again with that item.
void RepositoryManager::addRepositoryItemFromFile(QString file_name)
{
    // Once the program is ending no design is listed any more: the reading
    // of a large design file would hold the ending for seconds, and the next
    // scan lists it.
    const auto ending = [] { return Core::ProgramEnd::isRequested() || DesignReadingStop::isRequested(); };
    if (isBusyScanning() || ending())
        return;
    if (RepositoryItem* existing = repositoryItemForFile(file_name)) {
        emit newRepositoryItemAdded(existing);
        return;
    }
    const QFileInfo info(file_name);
    if (!info.exists())
        return;
    bool inside = false;
    for (const QString& path : repositoryPaths(true)) {
        // The file's folder is compared: for "/repo/lib/a.xml" it is "/repo/lib", which lies in
        // the repository "/repo".
        if (Core::FileUtils::pathStartsWith(info.path(), path, Qt::CaseInsensitive)) {
            inside = true;
            break;
        }
    }
    if (!inside)
        return;
    DesignIdParameters parameters;
    for (Interfaces::IDesignParser* parser : std::as_const(d->design_parsers)) {
        // The first parser with a complete answer wins. The parser gets the ending check too, so
        // that it can give up a long reading; whatever it returns then is dropped after the loop.
        parameters = parser->extractDesignParametersFromFile(file_name, nullptr, ending);
        if (isComplete(parameters) || ending())
            break;
    }
    if (!isComplete(parameters) || ending())
        return;
    d->root->startTreeProcessingCycle();
    parameters.designFilePath = file_name;
    CoreGui::TreeNode* node = treeNodeForVLN(parameters.vendor, parameters.library, parameters.name);
    const bool new_node = !node;
    if (!node)
        node = addNameNode(parameters, parameters.name, QIcon(QLatin1String(kRepositoryIcon)));
    RepositoryItem* item = node ? createItem(parameters) : nullptr;
    // A refused item has no owner, so it is deleted here, and the null keeps it out of the signal
    // below.
    if (item && !node->attachSubject(item, Core::Observer::SpecificObserverOwnership)) {
        delete item;
        item = nullptr;
    }
    // Only a node made in this call still has an open cycle.
    if (new_node && node)
        node->endProcessingCycle(false);
    // All items are named again: the new one may be a copy of a version already listed, and then
    // both have to show their folder.
    nameRepositoryItems();
    if (item)
        emit newRepositoryItemAdded(item);
    d->root->endTreeProcessingCycle(true);
}

// Only the removed file's item goes: the design's other versions stay, and
// its name node goes with its last version.
void RepositoryManager::removeItemFromFile(QString file_name)
{
    if (isBusyScanning())
        return;
    RepositoryItem* item = repositoryItemForFile(file_name);
    if (!item)
        return;
    // The parents have to be read while the item still exists; the node is considered for removal
    // only if it is the single parent.
    const QList<Core::Observer*> parents = Core::Observer::parentReferences(item);
    auto* node = parents.size() == 1 ? qobject_cast<CoreGui::TreeNode*>(parents.first()) : nullptr;
    delete item;
    // An emptied node leaves name_nodes before it is deleted, so that no lookup meets a dangling
    // pointer. The entry is searched by value, since the parts of its key went with the item.
    if (node && node->subjectCount() == 0 && d->root->contains(node)) {
        for (auto it = d->name_nodes.begin(); it != d->name_nodes.end(); ++it) {
            if (it.value() == node) {
                d->name_nodes.erase(it);
                break;
            }
        }
        delete node;
    }
    d->scan_cache.remove(file_name);
}

// The version is no part of nodeKey(), so the item can stay under its node; names are redone
// because the new version may now match, or no longer match, that of a sibling.
void RepositoryManager::updateRepositoryItemVersion(QString file_name, QString new_version)
{
    if (isBusyScanning())
        return;
    RepositoryItem* item = repositoryItemForFile(file_name);
    if (!item)
        return;
    DesignIdParameters parameters = item->designIdParameters();
    parameters.version = new_version;
    item->setDesignIdParameters(parameters);
    nameRepositoryItems();
    d->root->refreshViewsData(true);
}

// For changes that can move an item to another node. The order matters: the item is changed first,
// the cache is taken from the tree, and the tree is rebuilt from the cache; a rebuild from the old
// cache would bring the old values back. The rebuild deletes the item, so it must not be used
// afterwards.
void RepositoryManager::updateItemAndRebuild(const QString& file_name,
                                             const std::function<void(DesignIdParameters&)>& change)
{
    if (isBusyScanning())
        return;
    RepositoryItem* item = repositoryItemForFile(file_name);
    if (!item)
        return;
    DesignIdParameters parameters = item->designIdParameters();
    change(parameters);
    item->setDesignIdParameters(parameters);
    populateCacheFromTree();
    refreshRepositoryTree(QString());
}

void RepositoryManager::updateRepositoryItemVendor(QString file_name, QString new_vendor)
{
    updateItemAndRebuild(file_name, [&](DesignIdParameters& parameters) { parameters.vendor = new_vendor; });
}

void RepositoryManager::updateRepositoryItemLibrary(QString file_name, QString new_library)
{
    updateItemAndRebuild(file_name, [&](DesignIdParameters& parameters) { parameters.library = new_library; });
}

// The design is renamed along with its file: baseName() ends at the first dot, so
// "/lib/uart.v2.xml" gives the name "uart", and the item may land under another node.
void RepositoryManager::updateRepositoryItemFileName(QString old_file_name, QString new_file_name)
{
    updateItemAndRebuild(old_file_name, [&](DesignIdParameters& parameters) {
        parameters.designFilePath = new_file_name;
        parameters.name = QFileInfo(new_file_name).baseName();
    });
}

// The flag allows one notice at a time: further calls do nothing until markDisplayAsUpToDate() has
// reset it.
void RepositoryManager::markDisplayAsOutdated()
{
    if (d->display_outdated)
        return;
    d->display_outdated = true;
    d->outdated_entry_id = d->mode->generateInfoBarEntryId();
    Marrowkit::InfoBarEntry entry(d->outdated_entry_id,
                                  tr("The repository view is outdated with your current repository configuration."));
    entry.setCustomButtonInfo(tr("Refresh"), this, SLOT(scan()));
    entry.setCancelButtonInfo(this, SLOT(hideOutdatedRepoMessage()));
    d->mode->infoBar()->addInfo(entry);
    d->mode->setInfoBarVisible(true);
}

void RepositoryManager::markDisplayAsUpToDate()
{
    if (!d->display_outdated)
        return;
    if (!d->outdated_entry_id.isEmpty())
        d->mode->infoBar()->removeInfo(d->outdated_entry_id);
    d->mode->setInfoBarVisible(false);
    d->display_outdated = false;
}

// Hides the bar only. display_outdated stays set, so isDisplayOutdated() still answers true and no
// second notice is added.
void RepositoryManager::hideOutdatedRepoMessage()
{
    d->mode->setInfoBarVisible(false);
}

// Like the three handlers below, this works only as a slot: the changed item is known from
// sender() alone, which is null outside the delivery of a signal.
void RepositoryManager::handleItemRevisionChanged()
{
    d->mode->handleItemRevisionChanged(qobject_cast<RepositoryItem*>(sender()));
}

void RepositoryManager::handleItemIsLockedChanged()
{
    d->mode->handleItemIsLockedChanged(qobject_cast<RepositoryItem*>(sender()));
}

void RepositoryManager::handleItemHealthChanged()
{
    d->mode->handleItemHealthChanged(qobject_cast<RepositoryItem*>(sender()));
}

void RepositoryManager::handleItemIssuesSummaryChanged()
{
    d->mode->handleItemIssuesSummaryChanged(qobject_cast<RepositoryItem*>(sender()));
}

} // namespace TervalonCore
