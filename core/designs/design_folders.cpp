// The design's folders: whether a path may become one, adding them with their
// refusals, removing, listing and finding those whose directory is missing.
#include "design.h"

#include "designdata.h"

#include <items/designfolder.h>
#include <items/itemnames.h>
#include <structures/designstructure.h>

#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/fileutils.h>
#include <corvexagui/namingpolicyfilter.h>
#include <logging/logger.h>

#include <QDir>
#include <QFileInfo>
#include <corvexacore/errormessage.h>

namespace TervalonCore {

namespace {

using Core::setError;

// A category that cannot be set is only logged: the folder stays in the design and the caller of
// the addition gets no error for it.
void logCategoryFailure(const QString& category, const DesignFolder* folder)
{
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error,
                                            QStringLiteral("Failed to set category \"") + category
                                                + QStringLiteral("\" on new design folder: ")
                                                + folder->actualFilePath());
}

} // namespace

// Only asks and adds nothing. The checks run from the cheapest to those that need the design
// structure, and the first three return at once with their own message. The messages quote the
// path as the caller gave it.
bool Design::canAddFolder(const QString& path, QString* error_msg, bool check_ignore_list) const
{
    const QFileInfo info(path);
    if (!info.exists()) {
        setError(error_msg, QStringLiteral("Folder \"") + path
                                + QStringLiteral("\" does not exist, it cannot be added to design."));
        return false;
    }
    if (!info.isDir()) {
        setError(error_msg, QStringLiteral("Path \"") + path
                                + QStringLiteral("\" is not a folder, it cannot be added as a folder to design."));
        return false;
    }
    // The design is searched with the absolute form, so a relative path to a folder that is
    // already there is recognised too.
    const QString absolute = info.absoluteFilePath();
    if (hasFolderAtPath(absolute)) {
        setError(error_msg, QStringLiteral("Cannot add folder \"") + path
                                + QStringLiteral("\" to design. It is already part of your design."));
        return false;
    }
    // The working folders and the ignore list are known only through the structure. Without one
    // neither can refuse the folder, so the answer is yes with an empty message.
    DesignStructure* structure = designStructure();
    if (!structure) {
        setError(error_msg, QString());
        return true;
    }
    QString refusal;
    // Without a working folder path the sub folders would be compared as paths of their own, so
    // the list is left empty and the loop does nothing.
    const QStringList sub_folders = workingFolderPath().isEmpty() ? QStringList()
                                                                  : structure->workingFolderSubFolders(true);
    for (const QString& sub_folder : sub_folders) {
        // The sub folder is tried both directly behind the working folder path and with a
        // separator between them, since either part may bring the slash: "/work" with "/src"
        // matches in the first form, "/work" with "src" in the second.
        if (Core::FileUtils::comparePaths(workingFolderPath() + sub_folder, absolute, Qt::CaseInsensitive)
            || Core::FileUtils::comparePaths(workingFolderPath() + QLatin1Char('/') + sub_folder, absolute,
                                             Qt::CaseInsensitive)) {
            refusal = QStringLiteral("Ignoring folder \"") + path
                      + QStringLiteral("\". It is the working folder path for a node in your design as specified "
                                       "by the design structure used by your design.");
            break;
        }
    }
    // This check comes last and replaces a refusal found above, so a folder that is both a working
    // folder and ignored is reported as ignored.
    if (check_ignore_list && structure->isFileOrFolderIgnored(path, QString(), true, true))
        refusal = QStringLiteral("Ignoring folder \"") + path + QStringLiteral("\". The folder is part of your ignore list.");
    // An accepted folder passes an empty text here, and the same empty text decides the result.
    setError(error_msg, refusal);
    return refusal.isEmpty();
}

DesignFolder* Design::addDesignFolder(const QString& path, const QString& relative_to_path, QString* error_msg,
                                      bool validate, const QString& category, bool active, bool silent,
                                      bool check_overlap)
{
    // The path is first resolved against the given base. identifyRelativeToPath() then looks for a
    // base of the design's own and may rewrite stored_path to suit it, which is why it gets a
    // pointer.
    QString stored_path = Core::CorvexaFileInfo(path, relative_to_path).actualFilePath();
    QString base = identifyRelativeToPath(&stored_path);
    // No base was found, so the folder is stored just as the caller described it, and whatever
    // happened to stored_path is dropped.
    if (base.isEmpty()) {
        stored_path = path;
        base = relative_to_path;
    }
    // The overload called below deletes the folder itself when the folders observer refuses it,
    // but not when an earlier check does. The QPointer becomes null in the first case, so the
    // delete after the call frees the folder exactly once.
    QPointer<DesignFolder> folder = new DesignFolder(QDir::cleanPath(stored_path),
                                                     base.isEmpty() ? QString() : QDir::cleanPath(base));
    DesignFolder* added = addDesignFolder(folder.data(), error_msg, validate, category, active, silent,
                                          check_overlap);
    if (!added)
        delete folder.data();
    return added;
}

// The source is only copied, so it stays with its owner whatever the outcome. A null source gives
// null without an error text.
DesignFolder* Design::addCopyOfDesignFolder(DesignFolder* source, QString* error_msg, bool validate,
                                            const QString& category, bool active, bool silent, bool check_overlap)
{
    if (!source)
        return nullptr;
    QPointer<DesignFolder> copy = new DesignFolder(*source);
    DesignFolder* added = addDesignFolder(copy.data(), error_msg, validate, category, active, silent,
                                          check_overlap);
    // As in the overload that takes a path, the copy may already be gone here, and deleting a null
    // pointer does nothing.
    if (!added)
        delete copy.data();
    return added;
}

// Both other ways of adding a folder end here. On success the folders observer owns the folder. On
// null the folder has been deleted only if the observer refused it; after an earlier refusal it
// still belongs to the caller, who should therefore hold it in a QPointer.
DesignFolder* Design::addDesignFolder(DesignFolder* folder, QString* error_msg, bool validate,
                                      const QString& category, bool active, bool silent, bool check_overlap)
{
    if (!folder)
        return nullptr;
    DesignStructure* structure = designStructure();
    if (!structure)
        return nullptr;
    const QString actual = folder->actualFilePath();
    // The design file could never be written again with this name in it.
    const QString unholdable = ItemNames::additionRefusal(actual, true);
    if (!unholdable.isEmpty()) {
        setError(error_msg, unholdable);
        return nullptr;
    }
    // The ignore list applies even when validate is false, so a folder read from a design file can
    // be refused here as well.
    if (structure->isFileOrFolderIgnored(actual, QString(), true, true)) {
        setError(error_msg, QStringLiteral("Folder (") + actual
                                + QStringLiteral(") is part of your ignore list. The folder will not be added."));
        return nullptr;
    }
    const QString refused_prefix = QStringLiteral("Cannot add folder \"") + actual + QStringLiteral("\" to design \"")
                                   + designName();
    if (validate && hasFolderAtPath(actual)) {
        setError(error_msg, refused_prefix + QStringLiteral("\". This folder is already part of your design"));
        return nullptr;
    }
    // Nested folders are refused in both directions. This is independent of validate, which covers
    // only the identical path and the naming checks.
    if (check_overlap) {
        for (DesignFolder* existing : designFolders()) {
            const QString existing_path = existing->actualFilePath();
            // The identical path is not an overlap; whether it is refused has been decided by the
            // validate check above.
            if (Core::FileUtils::comparePaths(existing_path, actual, Qt::CaseInsensitive))
                continue;
            // With "/a/b/c" in the design and "/a/b" being added, the existing path starts with
            // the new one, so the new folder would enclose it.
            if (Core::FileUtils::pathStartsWith(existing_path, actual, Qt::CaseInsensitive)) {
                setError(error_msg, refused_prefix
                                        + QStringLiteral("\". A path lower down than this path is already part of "
                                                         "your design: ")
                                        + existing_path);
                return nullptr;
            }
            // The reverse case: "/a/b" is in the design and "/a/b/c" is being added.
            if (Core::FileUtils::pathStartsWith(actual, existing_path, Qt::CaseInsensitive)) {
                setError(error_msg, refused_prefix
                                        + QStringLiteral("\". A path higher up than this path is already part of "
                                                         "your design: ")
                                        + existing_path);
                return nullptr;
            }
        }
    }

    // The filter is shared by all additions, so its checks are changed for this one attachment
    // only. They are put back before the result is looked at, which keeps a refused folder from
    // leaving them switched off.
    CoreGui::NamingPolicyFilter* naming = d->folderNamingFilter;
    const int saved_checks = naming ? naming->validationChecks() : 0;
    const int saved_cycle_checks = naming ? naming->processingCycleValidationChecks() : 0;
    if (naming) {
        const int checks = validate ? CoreGui::NamingPolicyFilter::AllChecks : CoreGui::NamingPolicyFilter::NoChecks;
        naming->setValidationChecks(checks);
        naming->setProcessingCycleValidationChecks(checks);
    }
    // A folder that carries an activity of its own keeps it: with a stored activity of false, it
    // ends up inactive even when the caller passes active as true.
    const bool had_temp_activity = folder->hasTempActivity();
    const bool temp_activity = folder->tempActivity();
    const bool attached = d->foldersObserver->attachSubject(folder, Core::Observer::SpecificObserverOwnership,
                                                            error_msg, false);
    if (naming) {
        naming->setValidationChecks(saved_checks);
        naming->setProcessingCycleValidationChecks(saved_cycle_checks);
    }
    if (!attached) {
        // The caller sees only the null result, so its own pointer to the folder is stale from
        // here on.
        delete folder;
        return nullptr;
    }
    folder->setDesign(this);
    applyNewFolderCategory(folder, category);
    // The activity lives in the folders' activity filter from now on.
    setFolderActivity(folder, had_temp_activity ? temp_activity : active);
    // In Qt an invalid QVariant removes a dynamic property, so no second record of the activity
    // stays on the folder.
    folder->setProperty("Activity", QVariant());
    folder->handlePathChanged();
    // Sent last, so that listeners find the folder with its design, category and activity already
    // set.
    emit designFolderAdded(folder, silent);
    return folder;
}

// The first source that has a category wins: the caller's argument, then the temporary category
// the folder carries, then the category it already has. A failure in one source does not fall
// through to the next.
void Design::applyNewFolderCategory(DesignFolder* folder, const QString& category)
{
    if (!category.isEmpty()) {
        if (!folder->setCategory(Core::CorvexaCategory(category, QStringLiteral("::")),
                                 d->foldersObserver->observerID()))
            logCategoryFailure(category, folder);
        return;
    }
    if (folder->hasTempCategory()) {
        // The temporary category is cleared only once it has been applied; after a failure the
        // folder still carries it.
        if (folder->setCategoryString(folder->tempCategory(), QStringLiteral("::")))
            folder->clearTempCategory();
        else
            logCategoryFailure(folder->getCategoryString(QStringLiteral("::")), folder);
        return;
    }
    // A copied folder, for example, may arrive with a category already on it. It is set again
    // here, after the folder was attached to the observer.
    const QString current = folder->getCategoryString(QStringLiteral("::"));
    if (!current.isEmpty() && !folder->setCategory(Core::CorvexaCategory(current, QStringLiteral("::")), -1))
        logCategoryFailure(current, folder);
}

// Gives false when there is no observer, when no folder has this name or when the detaching is
// refused.
bool Design::removeDesignFolder(const QString& name)
{
    if (!d->foldersObserver)
        return false;
    // The name must match in case, unlike the path comparisons made when a folder is added.
    QObject* folder = d->foldersObserver->subjectReference(name, Qt::CaseSensitive);
    return folder && d->foldersObserver->detachSubject(folder);
}

void Design::clearDesignFolders()
{
    if (d->foldersObserver)
        d->foldersObserver->deleteAll(QStringLiteral("QObject"), true);
}

// The list is a new one for each call, but the folders in it are those of the observer. Subjects
// of another type are left out.
QList<DesignFolder*> Design::designFolders() const
{
    QList<DesignFolder*> folders;
    if (d->foldersObserver) {
        for (QObject* object : d->foldersObserver->subjectReferences()) {
            if (auto* folder = qobject_cast<DesignFolder*>(object))
                folders.append(folder);
        }
    }
    return folders;
}

int Design::designFolderCount() const
{
    // Counts the observer's subjects without looking at their type, which spares building the list
    // that designFolders() returns.
    return d->foldersObserver ? d->foldersObserver->subjectCount() : 0;
}

QList<DesignFolder*> Design::invalidFolders(bool& all_valid) const
{
    QList<DesignFolder*> invalid;
    if (d->foldersObserver) {
        for (QObject* object : d->foldersObserver->treeChildren(QStringLiteral("QObject"))) {
            auto* folder = qobject_cast<DesignFolder*>(object);
            if (folder && !folder->exists())
                invalid.append(folder);
        }
    }
    // A design without folders counts as all valid.
    all_valid = invalid.isEmpty();
    return invalid;
}

// Gives the folders of invalidFolders() in the same order, as relative paths, and passes its
// all_valid on unchanged.
QStringList Design::invalidFolderNames(bool& all_valid) const
{
    QStringList names;
    for (DesignFolder* folder : invalidFolders(all_valid))
        names.append(folder->absoluteToRelativeFilePath());
    return names;
}

} // namespace TervalonCore
