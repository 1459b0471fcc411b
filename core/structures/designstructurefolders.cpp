// A structure's layout turned into folders on disk and into pattern lists:
// working-folder sub-folders, folder population, ignore lists, generated
// item patterns, and the structure editor's association clean-up.
#include "designstructure.h"

#include "designstructuredata.h"
#include "designstructuremanager.h"
#include "fileassociation.h"
#include <corvexacore/texthelpers.h>
#include <structures/designnode.h>
#include "structurelog.h"

#include <emptying/folderemptying.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/questions.h>
#include <corvexacore/wildcardmatcher.h>
#include <mimetypes/mimedatabase.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace TervalonCore {

namespace {

enum PopulateResult { PopulateComplete = 0, PopulateIncomplete = 1, PopulateFailed = 2 };
enum ExistingFolder { RefuseNonEmptyFolder = 0, EmptyFolderFirst = 1 };

using Core::quoted;

// The platform's default listing shows the folder and its parent but no
// hidden entries, so a folder with only hidden entries counts as empty.
bool isNonEmptyFolder(const QString& path)
{
    return QDir(path).entryList().count() > 2;
}

} // namespace

QStringList DesignStructure::workingFolderSubFolders(bool with_extensions) const
{
    QStringList paths;
    for (DesignNode* node : designNodes(with_extensions)) {
        const QString path = node->workingFolderPath(QStringLiteral("FILE_CATEGORY"));
        if (!path.isEmpty())
            paths.append(path);
    }
    const QString folders = designFolderWorkingFolderPath();
    if (!folders.isEmpty())
        paths.append(folders);
    paths.removeDuplicates();
    std::sort(paths.begin(), paths.end());
    return paths;
}

int DesignStructure::populateFolder(const QString& folder_path, int existing_folder_handling) const
{
    if (folder_path.isEmpty())
        return PopulateFailed;
    const QString suffix = QStringLiteral(" with sub folder structure specified by design structure ")
                           + structureName();
    if (QFileInfo::exists(folder_path) && isNonEmptyFolder(folder_path)) {
        if (existing_folder_handling == RefuseNonEmptyFolder)
            return PopulateFailed;
        if (existing_folder_handling == EmptyFolderFirst) {
            FolderEmptying::Request request;
            request.folder = folder_path;
            request.mayAsk = !Core::Questions::isCommandLine();
            request.failure = QStringLiteral("Failed to remove existing folder during population of folder ")
                              + quoted(folder_path) + suffix + QLatin1Char('.');
            if (!FolderEmptying::emptyFirst(request))
                return PopulateFailed;
        }
    }
    // A file in the folder's place cannot become a working folder.
    const QFileInfo folder(folder_path);
    if ((folder.exists() && !folder.isDir()) || (!folder.exists() && !QDir().mkdir(folder_path))) {
        StructureLog::error(QStringLiteral("Failed to populate folder ") + quoted(folder_path) + suffix);
        return PopulateFailed;
    }
    bool failed = false;
    for (const QString& sub_folder : workingFolderSubFolders(true)) {
        // Sub-paths come from node path patterns and macros: they must not
        // lead out of the folder being populated.
        QString relative = QDir::fromNativeSeparators(sub_folder);
        while (relative.startsWith(QLatin1Char('/')))
            relative.remove(0, 1);
        QString reason;
        const QString target = Core::PathSafety::resolveInside(folder_path, relative, &reason);
        if (!target.isEmpty() && QFileInfo::exists(target))
            continue;
        if (target.isEmpty() || !QDir().mkdir(target)) {
            StructureLog::error(QStringLiteral("Failed to create sub folder ")
                                + quoted(folder_path + QDir::separator() + sub_folder)
                                + QStringLiteral(" during folder population of sub folder structure specified by "
                                                 "design structure ")
                                + structureName() + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
            failed = true;
        }
    }
    return failed ? PopulateIncomplete : PopulateComplete;
}

bool DesignStructure::isFileOrFolderIgnored(const QString& name, const QString& extra_patterns,
                                            bool with_design_files, bool with_lock_files) const
{
    // Through the matcher's compiled-pattern cache: folders are searched name by name.
    return Core::WildcardMatcher::matchesAny(name, ignoreList(with_design_files, with_lock_files),
                                             Core::WildcardMatcher::CrossSeparators, Qt::CaseSensitive)
        || Core::WildcardMatcher::matchesAny(name, extra_patterns, Core::WildcardMatcher::CrossSeparators,
                                             Qt::CaseSensitive);
}

QStringList DesignStructure::generatedItemMatchString(bool with_extensions) const
{
    QStringList patterns;
    MimeTypes::MimeDatabase* db = DesignStructureManager::instance()->mimeDatabase();
    for (FileAssociation* association : fileAssociations(with_extensions)) {
        if (association->generatedFile())
            patterns += db->mimeTypeForName(association->mimeTypeName()).globPatterns();
    }
    for (DesignTarget* target : designTargets(with_extensions, DesignTarget::TargetTypesAll)) {
        if (target->isGenerated())
            patterns.append(QLatin1Char('*') + target->targetPath(nullptr) + QLatin1Char('*'));
    }
    patterns.removeDuplicates();
    return patterns;
}

void DesignStructure::cleanupFileAssociationsInStructureView()
{
    if (d->extensibility == Extension) {
        if (DesignStructure* base = extensionOf())
            base->cleanupFileAssociationsInStructureView();
    } else if (d->extensibility != Extendible) {
        return;
    }
    // Taking the shown associations off is no edit: the structure, its node
    // tree and its nodes report afterwards what they reported before.
    const bool structure_was_modified = isModified();
    const bool tree_was_modified = d->designNodes->isModified();
    d->designNodes->startTreeProcessingCycle();
    for (DesignNode* node : designNodes(false)) {
        const bool was_modified = node->isModified();
        for (QObject* association : node->subjectReferences(QStringLiteral("TervalonCore::FileAssociation")))
            node->detachSubject(association);
        if (!was_modified)
            node->setModificationState(false, NotifyListeners, false);
    }
    d->designNodes->endTreeProcessingCycle(false);
    if (!tree_was_modified && d->designNodes->isModified())
        d->designNodes->setModificationState(false, NotifyListeners, false);
    if (isModified() != structure_was_modified)
        setModificationState(structure_was_modified, NotifyListeners, false);
}

} // namespace TervalonCore
