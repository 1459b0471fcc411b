/*
 * Compares a design with a baseline design and keeps the differences in files, properties,
 * folders, build configurations and general details. The constructor stores both designs and runs
 * compare(), which clears the earlier results and calls one step per requested item kind. Files
 * and folders are paired by path through PathIndex, properties and build configurations by name.
 * Added and removed entries come from walking the two lists in opposite directions. The items in
 * the results are copies owned by the diff, while the two designs are only referred to and must
 * outlive any comparison.
 */
#include "designdiff.h"

#include "designhasher.h"

#include <builds/buildconfiguration.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/designproperty.h>
#include <structures/designstructure.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <logging/logger.h>

#include <QDir>
#include <QHash>

#include <algorithm>
#include <memory>

namespace TervalonCore {

namespace {

// Property names left out of the generic comparison of files and folders. Activity is among them
// because itemListDiff() compares it separately and records it as readable text; changed file
// contents are found by changedFiles().
const QStringList& itemIgnoreList()
{
    static const QStringList list = {QStringLiteral("Hash Code"), QStringLiteral("Activity"),
                                     QStringLiteral("Has Custom Category"), QStringLiteral("Visible"),
                                     QStringLiteral("Cache File Reference")};
    return list;
}

QString activityText(bool active)
{
    return active ? QStringLiteral("Active") : QStringLiteral("Inactive");
}

bool itemActive(const DesignFile* file)
{
    return file->isActive();
}

bool itemActive(const DesignFolder* folder)
{
    return folder->isActive();
}

// Full paths compare as the platform compares them.
QString fullPathKey(const AbstractDesignLinkedItem* item)
{
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(item->actualFilePath()));
    if (Core::FileUtils::platformCaseSensitivity() == Qt::CaseInsensitive)
        path = path.toLower();
    return path;
}

// Stored paths compared by their endings: case-insensitive, on whole
// components, so "src/data.vhd" never ends with "a.vhd".
QString endingKey(const AbstractDesignLinkedItem* item)
{
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(item->filePath())).toLower();
    // A leading slash would keep a whole path from being found as an ending: "/src/a.vhd" is no
    // component ending of "top/src/a.vhd", but "src/a.vhd" is.
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

// Every ending of a path that starts at a component, the whole path first.
QStringList componentEndings(const QString& path)
{
    QStringList endings;
    if (path.isEmpty())
        return endings;
    endings.append(path);
    for (int i = path.indexOf(QLatin1Char('/')); i >= 0; i = path.indexOf(QLatin1Char('/'), i + 1))
        if (i + 1 < path.size())
            endings.append(path.mid(i + 1));
    return endings;
}

// Finds, for an item of one list, the first item of the other list that it
// matches: by full path, or by one stored path ending with the other.
template<class Item>
class PathIndex
{
public:
    // Stored values are positions in the given list, with null entries skipped but still counted.
    // Callers use them directly on that list and on the hashes made from it, so the list must not
    // change while the index is in use.
    PathIndex(const QList<Item*>& items, bool endings)
        : m_endings(endings)
    {
        for (int i = 0; i < items.size(); ++i) {
            const Item* item = items.at(i);
            if (!item)
                continue;
            if (!m_endings) {
                m_whole.insert(fullPathKey(item), i); // keeps the first
                continue;
            }
            const QString key = endingKey(item);
            if (!m_whole.contains(key))
                m_whole.insert(key, i);
            // Storing every ending up front turns the question "which path ends with this one"
            // into a single lookup instead of a scan over the list. The earliest item keeps an
            // ending that several share.
            for (const QString& ending : componentEndings(key))
                if (!m_endingsOf.contains(ending))
                    m_endingsOf.insert(ending, i);
        }
    }

    // Returns a position in the indexed list, or -1. With endings, both directions are tried and
    // the lower position wins. For the list "lib/b.vhd", "src/a.vhd", "a.vhd", the item "a.vhd"
    // gets 1 from m_endingsOf and 2 from m_whole, so the answer is 1. The item "top/a.vhd" is
    // found only through its own ending "a.vhd", which gives 2.
    int match(const Item* item) const
    {
        if (!m_endings)
            return m_whole.value(fullPathKey(item), -1);
        const QString key = endingKey(item);
        if (key.isEmpty())
            return -1;
        int best = m_endingsOf.value(key, -1); // items whose path ends with this one
        for (const QString& ending : componentEndings(key)) {
            const int found = m_whole.value(ending, -1); // items this path ends with
            if (found >= 0 && (best < 0 || found < best))
                best = found;
        }
        return best;
    }

private:
    QHash<QString, int> m_whole;
    QHash<QString, int> m_endingsOf;
    bool m_endings;
};

// The map is ordered by the pointer values, not by what they point to, so deleting the objects
// during the walk doesn't disturb it. The keys dangle until the clear(), which therefore has to
// follow.
template<class Key>
void deleteKeys(QMap<Key*, Core::PropertyDiffInfo>& map)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        delete it.key();
    map.clear();
}

template<class Item>
void deleteAll(QList<Item*>& list)
{
    qDeleteAll(list);
    list.clear();
}

template<class Item>
QList<Item*> copies(const QList<Item*>& list)
{
    QList<Item*> result;
    for (Item* item : list)
        result.append(new Item(*item));
    return result;
}

// The new map has new keys, so a pointer taken from the source map finds nothing in the copy. The
// source keys must not be null.
template<class Item>
QMap<Item*, Core::PropertyDiffInfo> copies(const QMap<Item*, Core::PropertyDiffInfo>& map)
{
    QMap<Item*, Core::PropertyDiffInfo> result;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        result.insert(new Item(*it.key()), it.value());
    return result;
}

// Maps a name to the position of its first property; null entries are skipped, and later
// properties of the same name don't replace the first.
QHash<QString, int> firstByName(const QList<DesignProperty*>& properties)
{
    QHash<QString, int> index;
    for (int i = 0; i < properties.size(); ++i)
        if (properties.at(i) && !index.contains(properties.at(i)->getName()))
            index.insert(properties.at(i)->getName(), i);
    return index;
}

// Returns new copies of the walked items that have no partner in the other list; the caller owns
// them. With record_changes, matched pairs are also compared and a copy of the walked item goes
// into changes if they differ. Without it, changes is not touched.
template<class Item>
QList<Item*> itemListDiff(const QList<Item*>& walked, const QList<Item*>& other, bool record_changes,
                          bool endings, QMap<Item*, Core::PropertyDiffInfo>* changes)
{
    QList<Item*> result;
    const PathIndex<Item> index(other, endings);
    for (Item* a : walked) {
        if (!a)
            continue;
        const int found = index.match(a);
        if (found < 0) {
            result.append(new Item(*a));
            continue;
        }
        if (!record_changes)
            continue;
        const Item* b = other.at(found);
        Core::PropertyDiffInfo info;
        // The text reads other side first, then walked side. When the design is walked against the
        // baseline, a file that was switched on in the design gives "Inactive,Active".
        if (itemActive(a) != itemActive(b))
            info.changed.insert(QStringLiteral("Activity"),
                                activityText(itemActive(b)) + QLatin1Char(',') + activityText(itemActive(a)));
        Core::ObjectManager::compareDynamicProperties(a, b, 3, &info, itemIgnoreList());
        // The test is on info rather than on the result of the comparison, because an activity
        // change was added by hand and would otherwise be lost.
        if (!info.isEmpty())
            changes->insert(new Item(*a), info);
    }
    return result;
}

} // namespace

DesignDiff::DesignDiff()
{
    addDefaultIgnoredPropertyChanges();
}

// If either design is null, an error is logged and nothing is compared.
DesignDiff::DesignDiff(Interfaces::IDesign* design, Interfaces::IDesign* baseline_design, DesignItems items,
                       bool show_full_file_paths, bool match_path_endings)
{
    if (!design || !baseline_design) {
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error,
                                                QStringLiteral("DesignDiff called with invalid design reference."));
        return;
    }
    m_designItems = items;
    m_design = design;
    m_baselineDesign = baseline_design;
    m_showFullFilePaths = show_full_file_paths;
    m_matchPathEndings = match_path_endings;
    // Worked out once here, not in compare(), so it is known even when the details are not among
    // the requested items.
    m_designStructureChanged = design->designStructureID() != baseline_design->designStructureID();
    // The names must be in place before compare(), which consults them while it walks the
    // properties.
    addDefaultIgnoredPropertyChanges();
    compare(items);
}

// Plain values and the two design pointers are shared or copied as they are; only the item lists
// need the deep copy made in the body.
DesignDiff::DesignDiff(const DesignDiff& other)
    : m_ignoredPropertyChanges(other.m_ignoredPropertyChanges)
    , m_designItems(other.m_designItems)
    , m_design(other.m_design)
    , m_baselineDesign(other.m_baselineDesign)
    , m_designDetailsChanged(other.m_designDetailsChanged)
    , m_showFullFilePaths(other.m_showFullFilePaths)
    , m_matchPathEndings(other.m_matchPathEndings)
    , m_designStructureChanged(other.m_designStructureChanged)
    , m_designStructureVersionStepped(other.m_designStructureVersionStepped)
    , m_changedFilePaths(other.m_changedFilePaths)
    , m_designBuildConfigurationsAdded(other.m_designBuildConfigurationsAdded)
    , m_designBuildConfigurationsRemoved(other.m_designBuildConfigurationsRemoved)
    , m_designBuildConfigurationChanges(other.m_designBuildConfigurationChanges)
{
    copyItemsFrom(other);
}

DesignDiff::~DesignDiff()
{
    clear();
}

// A copy owns copies of its own, so two diffs never delete the same item.
void DesignDiff::copyItemsFrom(const DesignDiff& other)
{
    m_designFilesAdded = copies(other.m_designFilesAdded);
    m_designFilesRemoved = copies(other.m_designFilesRemoved);
    m_designFilesChanged = copies(other.m_designFilesChanged);
    m_designFilePropertyChanges = copies(other.m_designFilePropertyChanges);
    m_designPropertiesAdded = copies(other.m_designPropertiesAdded);
    m_designPropertiesRemoved = copies(other.m_designPropertiesRemoved);
    m_designPropertiesChanged = copies(other.m_designPropertiesChanged);
    m_designPropertyPropertyChanges = copies(other.m_designPropertyPropertyChanges);
    m_designFoldersAdded = copies(other.m_designFoldersAdded);
    m_designFoldersRemoved = copies(other.m_designFoldersRemoved);
    m_designFolderPropertyChanges = copies(other.m_designFolderPropertyChanges);
}

// Deletes the owned items, so pointers handed out from the lists and maps are invalid after this,
// and therefore also after another compare(). The designs themselves are not deleted.
void DesignDiff::clear()
{
    deleteAll(m_designFilesAdded);
    deleteAll(m_designFilesRemoved);
    deleteAll(m_designFilesChanged);
    deleteKeys(m_designFilePropertyChanges);
    deleteAll(m_designPropertiesAdded);
    deleteAll(m_designPropertiesRemoved);
    deleteAll(m_designPropertiesChanged);
    deleteKeys(m_designPropertyPropertyChanges);
    deleteAll(m_designFoldersAdded);
    deleteAll(m_designFoldersRemoved);
    deleteKeys(m_designFolderPropertyChanges);
    m_designBuildConfigurationsAdded.clear();
    m_designBuildConfigurationsRemoved.clear();
    m_designBuildConfigurationChanges.clear();
}

bool DesignDiff::isValid() const
{
    return m_design && m_baselineDesign;
}

// An invalid diff is never identical, so a false result alone does not prove that a difference was
// found.
bool DesignDiff::isIdentical() const
{
    return isValid() && !m_designDetailsChanged && !m_designStructureChanged && m_designFilesAdded.isEmpty()
        && m_designFilesRemoved.isEmpty() && m_designFilesChanged.isEmpty() && m_designFilePropertyChanges.isEmpty()
        && m_designPropertiesAdded.isEmpty() && m_designPropertiesRemoved.isEmpty()
        && m_designPropertiesChanged.isEmpty() && m_designPropertyPropertyChanges.isEmpty()
        && m_designFoldersAdded.isEmpty() && m_designFoldersRemoved.isEmpty()
        && m_designFolderPropertyChanges.isEmpty() && m_designBuildConfigurationsAdded.isEmpty()
        && m_designBuildConfigurationsRemoved.isEmpty() && m_designBuildConfigurationChanges.isEmpty();
}

// Only comparisons that run after this call respect the name. It affects the design's properties,
// not the properties of files and folders, which use itemIgnoreList().
void DesignDiff::addIgnoredPropertyChange(const QString& name)
{
    m_ignoredPropertyChanges.append(name);
}

void DesignDiff::addDefaultIgnoredPropertyChanges()
{
    m_ignoredPropertyChanges << QStringLiteral("Date Modified") << QStringLiteral("Version Steps Since Last Backup")
                             << QStringLiteral("Design Component File Path")
                             << QStringLiteral("Design Component File Cache")
                             << QStringLiteral("Manage Structure Overview File");
}

QString DesignDiff::displayedFileName(DesignFile* file) const
{
    if (!file)
        return QString();
    return m_showFullFilePaths ? file->actualFilePath() : file->fileName();
}

// Item kinds that are not requested keep the empty lists left by clear(), so an empty list can
// also mean "not compared".
void DesignDiff::compare(DesignItems items)
{
    if (!isValid())
        return;
    clear();
    if (items.testFlag(ItemDetails))
        compareDetails();
    if (items.testFlag(ItemFiles))
        compareFiles();
    if (items.testFlag(ItemProperties))
        compareProperties();
    if (items.testFlag(ItemFolders))
        compareFolders();
    if (items.testFlag(ItemBuildConfigurations))
        compareBuildConfigurations();
}

void DesignDiff::compareDetails()
{
    m_designDetailsChanged = m_design->designName() != m_baselineDesign->designName()
        || m_design->designLibrary() != m_baselineDesign->designLibrary()
        || m_design->designVendor() != m_baselineDesign->designVendor()
        || m_design->designDescription() != m_baselineDesign->designDescription()
        || m_design->designStructureID() != m_baselineDesign->designStructureID();
    // Without a structure on both sides there are no version numbers to compare, and the stepped
    // flag keeps its value.
    DesignStructure* structure = m_design->designStructure();
    if (!structure || !m_baselineDesign->designStructure())
        return;
    // A previous version of -1 or one equal to the current number means no step. With 4 recorded
    // in the baseline and a current version of 5, the structure counts as stepped, and that also
    // marks the details as changed.
    const int previous = m_baselineDesign->designStructurePreviousVersion();
    if (previous == -1 || previous == structure->versionNumber()) {
        m_designStructureVersionStepped = false;
    } else {
        m_designStructureVersionStepped = true;
        m_designDetailsChanged = true;
    }
}

// The files are read and hashed on worker threads while the lists of added
// and removed files are worked out here.
void DesignDiff::compareFiles()
{
    const QList<DesignFile*> design_files = m_design->designFiles(QString(), false, true);
    const QList<DesignFile*> baseline_files = m_baselineDesign->designFiles(QString(), false, true);
    // Both hash sets are created before the list comparison so that the hashing overlaps with it.
    // The baseline needs one only when matching by endings; otherwise its recorded hashes are
    // used.
    DesignHasher::PendingHashes design_hashes(design_files);
    std::unique_ptr<DesignHasher::PendingHashes> baseline_hashes;
    if (m_matchPathEndings)
        baseline_hashes = std::make_unique<DesignHasher::PendingHashes>(baseline_files);
    // Changes are recorded only while walking the design. Recording them in the second walk too
    // would enter the same pair twice, the second time with the sides swapped.
    m_designFilesAdded = getDesignFileListDiff(design_files, baseline_files, true);
    m_designFilesRemoved = getDesignFileListDiff(baseline_files, design_files, false);
    // The lists must be the very ones the hashes were created from, since hashes are looked up by
    // position.
    m_designFilesChanged = changedFiles(baseline_files, design_files, &design_hashes, baseline_hashes.get());
}

// Properties present on one side only are added or removed whatever the
// counts of the two designs: an equal count does not mean equal names.
void DesignDiff::compareProperties()
{
    const QList<DesignProperty*> design_properties = m_design->designProperties();
    const QList<DesignProperty*> baseline_properties = m_baselineDesign->designProperties();
    m_designPropertiesAdded = getDesignPropertyListDiff(design_properties, baseline_properties, true);
    m_designPropertiesRemoved = getDesignPropertyListDiff(baseline_properties, design_properties, false);
    m_designPropertiesChanged = getDesignPropertyChangeListDiff(baseline_properties, design_properties);
}

// Folders have no contents to hash, so only their presence and their properties are compared.
void DesignDiff::compareFolders()
{
    const QList<DesignFolder*> design_folders = m_design->designFolders();
    const QList<DesignFolder*> baseline_folders = m_baselineDesign->designFolders();
    m_designFoldersAdded = getDesignFoldersListDiff(design_folders, baseline_folders, true);
    m_designFoldersRemoved = getDesignFoldersListDiff(baseline_folders, design_folders, false);
}

void DesignDiff::compareBuildConfigurations()
{
    const QStringList names = m_design->buildConfigurationNames();
    const QStringList baseline_names = m_baselineDesign->buildConfigurationNames();
    for (const QString& name : names)
        if (!baseline_names.contains(name))
            m_designBuildConfigurationsAdded.append(name);
    for (const QString& name : baseline_names) {
        if (!names.contains(name)) {
            m_designBuildConfigurationsRemoved.append(name);
            continue;
        }
        // From here on the name exists on both sides, so both lookups concern a configuration that
        // is listed in its design.
        BuildConfigurationDiffInfo info;
        if (!BuildConfigurationDiffInfo::compare(m_design->containsBuildConfiguration(name),
                                                 m_baselineDesign->containsBuildConfiguration(name), &info))
            m_designBuildConfigurationChanges.insert(name, info);
    }
}

QList<DesignFile*> DesignDiff::getDesignFileListDiff(QList<DesignFile*> walked, QList<DesignFile*> other,
                                                     bool record_changes)
{
    return itemListDiff(walked, other, record_changes, m_matchPathEndings, &m_designFilePropertyChanges);
}

QList<DesignFolder*> DesignDiff::getDesignFoldersListDiff(QList<DesignFolder*> walked, QList<DesignFolder*> other,
                                                          bool record_changes)
{
    return itemListDiff(walked, other, record_changes, m_matchPathEndings, &m_designFolderPropertyChanges);
}

// Does the changed-files step on its own, creating the hashes that compareFiles() otherwise
// prepares earlier. The caller owns the returned copies.
QList<DesignFile*> DesignDiff::getDesignFileChangeListDiff(QList<DesignFile*> baseline_files,
                                                           QList<DesignFile*> design_files)
{
    DesignHasher::PendingHashes design_hashes(design_files);
    std::unique_ptr<DesignHasher::PendingHashes> baseline_hashes;
    if (m_matchPathEndings)
        baseline_hashes = std::make_unique<DesignHasher::PendingHashes>(baseline_files);
    return changedFiles(baseline_files, design_files, &design_hashes, baseline_hashes.get());
}

// Matched pairs whose current hash differs from the baseline's recorded one
// (or, matching by path endings, from the baseline's current one).
QList<DesignFile*> DesignDiff::changedFiles(const QList<DesignFile*>& baseline_files,
                                            const QList<DesignFile*>& design_files,
                                            DesignHasher::PendingHashes* design_hashes,
                                            DesignHasher::PendingHashes* baseline_hashes)
{
    const PathIndex<DesignFile> index(design_files, m_matchPathEndings);
    QList<DesignFile*> result;
    for (int i = 0; i < baseline_files.size(); ++i) {
        DesignFile* a = baseline_files.at(i);
        const int found = a ? index.match(a) : -1;
        if (found < 0)
            continue;
        DesignFile* b = design_files.at(found);
        // The design's hash is taken by the matched position and the baseline's by the loop
        // position, because the two lists can be ordered differently.
        const int current = design_hashes->hash(found);
        const int baseline = baseline_hashes ? baseline_hashes->hash(i) : a->getHash();
        if (current == baseline)
            continue;
        // The copy is of the baseline's file, whereas m_changedFilePaths leads from the design's
        // path to the baseline's path, which may differ when matching by endings.
        result.append(new DesignFile(*a));
        m_changedFilePaths.insert(b->actualFilePath(), a->actualFilePath());
    }
    return result;
}

// Pairs properties by name, using the first of that name in the other list. Ignored names are
// dropped before the lookup, so they are reported neither as added or removed nor as changed.
QList<DesignProperty*> DesignDiff::getDesignPropertyListDiff(QList<DesignProperty*> walked,
                                                             QList<DesignProperty*> other, bool record_changes)
{
    QList<DesignProperty*> result;
    const QHash<QString, int> index = firstByName(other);
    for (DesignProperty* p : walked) {
        if (!p || m_ignoredPropertyChanges.contains(p->getName()))
            continue;
        const int found = index.value(p->getName(), -1);
        if (found < 0) {
            result.append(new DesignProperty(*p));
            continue;
        }
        if (!record_changes)
            continue;
        Core::PropertyDiffInfo info;
        if (!Core::ObjectManager::compareDynamicProperties(p, other.at(found), 3, &info))
            m_designPropertyPropertyChanges.insert(new DesignProperty(*p), info);
    }
    return result;
}

QList<DesignProperty*> DesignDiff::getDesignPropertyChangeListDiff(QList<DesignProperty*> baseline_properties,
                                                                   QList<DesignProperty*> design_properties) const
{
    QList<DesignProperty*> result;
    // Keeps all properties of a name, not just the first, because names can repeat within a
    // design.
    QHash<QString, QList<DesignProperty*>> by_name;
    for (DesignProperty* q : design_properties)
        if (q)
            by_name[q->getName()].append(q);
    for (DesignProperty* p : baseline_properties) {
        if (!p || m_ignoredPropertyChanges.contains(p->getName()))
            continue;
        // The first valid property of that name that differs is reported, as a copy of the
        // design's version, and the break limits this to one entry per baseline property. With
        // baseline X=1 and design X=1 and X=2, the first is equal and the second is reported.
        for (DesignProperty* q : by_name.value(p->getName())) {
            if (*q != *p && q->isValid() && p->isValid()) {
                result.append(new DesignProperty(*q));
                break;
            }
        }
    }
    return result;
}

} // namespace TervalonCore
