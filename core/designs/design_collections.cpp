// Finding items by path, their activity and the views' selections.
#include "design.h"

#include "designdata.h"

#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/designproperty.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/cachekeys.h>

namespace TervalonCore {

namespace {

// The activity filter that holds a file's activity: that of the tree node the
// file sits in.
Core::ActivityPolicyFilter* fileActivityFilter(const DesignFile* file)
{
    if (!file)
        return nullptr;
    // A file without a parent, or whose parent is no TreeNode, has no filter; the activity methods
    // below then report the activity as undefined.
    auto* node = qobject_cast<CoreGui::TreeNode*>(file->parent());
    return node ? node->activityPolicyFilter() : nullptr;
}

// Lets callers that do not care whether an activity is defined pass null.
void setDefined(bool* defined, bool value)
{
    if (defined)
        *defined = value;
}

} // namespace

// Null is possible: exportFileSets() skips a missing observer, and it takes the files of this one
// before the folders.
CoreGui::TreeNode* Design::filesObserver() const
{
    return d->filesObserver;
}

CoreGui::TreeNode* Design::foldersObserver() const
{
    return d->foldersObserver;
}

int Design::nodeCount() const
{
    return int(d->designFileNodes.size());
}

int Design::designFileCount(const QString& node_name, bool whole_subtree) const
{
    // Counts by building the whole list, so a call costs as much as listing the files.
    return int(designFiles(node_name, false, whole_subtree).size());
}

// The index holds good for one observer at one tree generation; another observer or any counted
// change of the tree makes it stale.
bool Design::filePathIndexCurrent() const
{
    const DesignData::FilePathIndex& index = d->filePathIndex;
    return d->filesObserver && index.built && index.observer == d->filesObserver
           && index.treeGeneration == Core::observerTreeGeneration(d->filesObserver);
}

// Read this before attaching a file and hand it to recordFileInPathIndex() afterwards, which uses
// it to tell whether the attachment was the only change.
quint64 Design::filesTreeGeneration() const
{
    return d->filesObserver ? Core::observerTreeGeneration(d->filesObserver) : 0;
}

// Spares hasFileAtPath() a full rebuild after a single attachment. With an index at generation 7
// and a tree now at 8, passing 7 adds the file and moves the index to 8; a tree at 9 has changed
// otherwise too, and the index stays stale.
void Design::recordFileInPathIndex(DesignFile* file, quint64 generation_before)
{
    DesignData::FilePathIndex& index = d->filePathIndex;
    // Only while nothing but this one attachment changed the tree since the
    // index was last good; anything else leaves the index to be rebuilt.
    if (!file || !d->filesObserver || !index.built || index.observer != d->filesObserver
        || index.treeGeneration != generation_before || Core::observerTreeGeneration(d->filesObserver) != generation_before + 1)
        return;
    QList<QPointer<DesignFile>>& entries =
        index.files[Core::comparablePath(file->actualFilePath(), Qt::CaseInsensitive)];
    // A key that holds files already keeps tree order only through a rebuild.
    if (!entries.isEmpty())
        return;
    entries.append(file);
    // Moved on only once the file is in. The early returns above leave the old number, which is
    // what makes the next lookup rebuild.
    index.treeGeneration = generation_before + 1;
}

// Rebuilds the index on demand, even though the method is const, then picks the first match in
// tree order among the files sharing the path's key.
DesignFile* Design::hasFileAtPath(const QString& path, Qt::CaseSensitivity cs) const
{
    if (!d->filesObserver)
        return nullptr;
    DesignData::FilePathIndex& index = d->filePathIndex;
    if (!filePathIndexCurrent()) {
        // Keys ignore letter case where the platform may, so that one key
        // holds every candidate of either sensitivity.
        index.files.clear();
        const QList<QObject*> files = d->filesObserver->treeChildren(QStringLiteral("TervalonCore::DesignFile"), -1, -1);
        for (QObject* object : files) {
            if (auto* file = qobject_cast<DesignFile*>(object))
                index.files[Core::comparablePath(file->actualFilePath(), Qt::CaseInsensitive)].append(file);
        }
        // Generation, observer and flag are set together, as filePathIndexCurrent() needs all
        // three to agree.
        index.treeGeneration = Core::observerTreeGeneration(d->filesObserver);
        index.observer = d->filesObserver;
        index.built = true;
    }
    // constFind() leaves the index alone on a miss, where operator[] would add an empty entry for
    // each unknown path.
    const auto found = index.files.constFind(Core::comparablePath(path, Qt::CaseInsensitive));
    if (found == index.files.cend())
        return nullptr;
    for (const QPointer<DesignFile>& file : *found) {
        // The key only narrows the choice: "Top.vhd" and "top.vhd" share one, and cs decides here
        // whether both match. A file deleted since reads as null and is passed over.
        if (file && Core::FileUtils::comparePaths(file->actualFilePath(), path, cs))
            return file;
    }
    return nullptr;
}

// Walks all folders on each call, without an index, and ignores letter case whatever the caller of
// hasDesignItemAtPath() asked for.
DesignFolder* Design::hasFolderAtPath(const QString& path) const
{
    if (!d->foldersObserver)
        return nullptr;
    const QList<QObject*> folders =
        d->foldersObserver->treeChildren(QStringLiteral("TervalonCore::DesignFolder"), -1, -1);
    for (QObject* object : folders) {
        auto* folder = qobject_cast<DesignFolder*>(object);
        if (folder && Core::FileUtils::comparePaths(folder->actualFilePath(), path, Qt::CaseInsensitive))
            return folder;
    }
    return nullptr;
}

AbstractDesignLinkedItem* Design::hasDesignItemAtPath(const QString& path, Qt::CaseSensitivity cs) const
{
    // A folder wins over a file at the same path; cs applies to files alone.
    if (DesignFolder* folder = hasFolderAtPath(path))
        return folder;
    return hasFileAtPath(path, cs);
}

// False means either inactive or without a filter; only defined tells the two apart.
bool Design::getFileActivity(const DesignFile* file, bool* defined) const
{
    Core::ActivityPolicyFilter* filter = fileActivityFilter(file);
    setDefined(defined, filter != nullptr);
    return filter ? filter->getSubjectActivity(file) : false;
}

void Design::setFileActivity(DesignFile* file, bool active, bool* defined)
{
    Core::ActivityPolicyFilter* filter = fileActivityFilter(file);
    if (filter)
        filter->setSubjectActivity(file, active);
    // Tells whether there was a filter to ask, not whether the activity changed.
    setDefined(defined, filter != nullptr);
}

void Design::toggleFileActivity(DesignFile* file, bool* defined)
{
    Core::ActivityPolicyFilter* filter = fileActivityFilter(file);
    if (filter)
        filter->toggleSubjectActivity(file);
    setDefined(defined, filter != nullptr);
}

// Folders share the design's one filter, while a file's filter depends on its node. There is no
// defined flag here, so a missing filter looks like an inactive folder.
bool Design::getFolderActivity(const DesignFolder* folder) const
{
    return folder && d->folderActivityFilter ? d->folderActivityFilter->getSubjectActivity(folder) : false;
}

void Design::setFolderActivity(DesignFolder* folder, bool active)
{
    if (folder && d->folderActivityFilter)
        d->folderActivityFilter->setSubjectActivity(folder, active);
}

void Design::toggleFolderActivity(DesignFolder* folder)
{
    if (folder && d->folderActivityFilter)
        d->folderActivityFilter->toggleSubjectActivity(folder);
}

// Keeps the order of the subjects and drops those that are not folders.
static QList<DesignFolder*> foldersOf(const QList<QObject*>& subjects)
{
    QList<DesignFolder*> folders;
    for (QObject* subject : subjects) {
        if (auto* folder = qobject_cast<DesignFolder*>(subject))
            folders.append(folder);
    }
    return folders;
}

QList<DesignFolder*> Design::activeDesignFolders() const
{
    return d->folderActivityFilter ? foldersOf(d->folderActivityFilter->activeSubjects()) : QList<DesignFolder*>();
}

QList<DesignFolder*> Design::inactiveDesignFolders() const
{
    // Without a filter this list and the active one are both empty, so neither can stand for all
    // folders.
    return d->folderActivityFilter ? foldersOf(d->folderActivityFilter->inactiveSubjects())
                                   : QList<DesignFolder*>();
}

// Entries turn null when their file is deleted, so check each before use.
QList<QPointer<DesignFile>> Design::selectedFiles() const
{
    return d->selectedFiles;
}

// Only records the selection; selectFiles() also emits the request signal.
void Design::setSelectedFiles(QList<QPointer<DesignFile>> files)
{
    d->selectedFiles = files;
}

void Design::selectFiles(QList<QPointer<DesignFile>> files)
{
    // Stored before the signal, so a directly connected slot that calls selectedFiles() sees the
    // new selection.
    d->selectedFiles = files;
    emit selectFilesRequest(files);
}

QList<QPointer<DesignFolder>> Design::selectedFolders() const
{
    return d->selectedFolders;
}

void Design::setSelectedFolders(QList<QPointer<DesignFolder>> folders)
{
    d->selectedFolders = folders;
}

void Design::selectFolders(QList<QPointer<DesignFolder>> folders)
{
    // Emitted before storing: a directly connected slot still reads the old selection, and what it
    // sets itself is overwritten by the next line.
    emit selectFoldersRequest(folders);
    d->selectedFolders = folders;
}

QList<QPointer<DesignProperty>> Design::selectedProperties() const
{
    return d->selectedProperties;
}

void Design::setSelectedProperties(QList<QPointer<DesignProperty>> properties)
{
    d->selectedProperties = properties;
}

void Design::selectProperties(QList<QPointer<DesignProperty>> properties)
{
    // Same order as in selectFolders(): the list passed in has the last word.
    emit selectPropertiesRequest(properties);
    d->selectedProperties = properties;
}

// Sets the given value rather than flipping the current one. Only the flag changes here;
// exportSettingsParameters() writes it to the file when it is true.
void Design::toggleFlatDesignFileStructure(bool flat)
{
    d->flatFileStructure = flat;
}

bool Design::hasFlatDesignFileStructure() const
{
    return d->flatFileStructure;
}

} // namespace TervalonCore
