// Operations on the design's files and folders, their tree, selection,
// matching and top-level file: none of them finds or adds anything until the
// design items join the design.
#include "design.h"

#include "designdata.h"

#include <QUrl>

namespace TervalonCore {
bool Design::setIsTopLevelFile(DesignFile* file, bool is_top_level, QString* error_msg) const
{
    Q_UNUSED(file)
    Q_UNUSED(is_top_level)
    Q_UNUSED(error_msg)
    return false;
}

bool Design::getIsTopLevelFile(const DesignFile* file) const
{
    Q_UNUSED(file)
    return false;
}

DesignFile* Design::findDesignTopLevel() const
{
    return nullptr;
}

QString Design::topLevelFileName() const
{
    return QString();
}

QString Design::topLevelBaseName() const
{
    return QString();
}

QString Design::cleanExclusions() const
{
    return QString();
}

void Design::quickAddFromCurrent(QList<QUrl> urls)
{
    Q_UNUSED(urls)
}

void Design::quickAddCopy(QList<QUrl> urls)
{
    Q_UNUSED(urls)
}

void Design::quickAddMove(QList<QUrl> urls)
{
    Q_UNUSED(urls)
}

QStringList Design::invalidFileNames(bool& all_valid, Qt::CaseSensitivity cs) const
{
    Q_UNUSED(cs)
    all_valid = true;
    return QStringList();
}

QList<DesignFile*> Design::invalidFiles(bool& all_valid, Qt::CaseSensitivity cs) const
{
    Q_UNUSED(cs)
    all_valid = true;
    return QList<DesignFile*>();
}

DesignFile* Design::addDesignFile(const QString& file_path, const QString& relative_to_path, QString* error_msg, bool validate, const QString& category, bool silent)
{
    Q_UNUSED(file_path)
    Q_UNUSED(relative_to_path)
    Q_UNUSED(error_msg)
    Q_UNUSED(validate)
    Q_UNUSED(category)
    Q_UNUSED(silent)
    return nullptr;
}

DesignFile* Design::addDesignFile(DesignFile* file, QString* error_msg, bool validate, const QString& category, bool silent)
{
    Q_UNUSED(file)
    Q_UNUSED(error_msg)
    Q_UNUSED(validate)
    Q_UNUSED(category)
    Q_UNUSED(silent)
    return nullptr;
}

DesignFile* Design::addCopyOfDesignFile(DesignFile* source, QString* error_msg, bool validate, const QString& category, bool silent)
{
    Q_UNUSED(source)
    Q_UNUSED(error_msg)
    Q_UNUSED(validate)
    Q_UNUSED(category)
    Q_UNUSED(silent)
    return nullptr;
}

QList<QPointer<DesignFile>> Design::addDesignFiles(QList<QPointer<DesignFile>> files, QString* error_msg, bool validate, bool silent, bool duplicate_checks, bool generated_flags)
{
    Q_UNUSED(files)
    Q_UNUSED(error_msg)
    Q_UNUSED(validate)
    Q_UNUSED(silent)
    Q_UNUSED(duplicate_checks)
    Q_UNUSED(generated_flags)
    return QList<QPointer<DesignFile>>();
}

QList<QPointer<DesignFile>> Design::addDesignFiles(QStringList file_paths, QString* error_msg, bool validate, bool silent, bool duplicate_checks)
{
    Q_UNUSED(file_paths)
    Q_UNUSED(error_msg)
    Q_UNUSED(validate)
    Q_UNUSED(silent)
    Q_UNUSED(duplicate_checks)
    return QList<QPointer<DesignFile>>();
}

bool Design::addDesignItems(QList<QUrl> urls, QString* error_msg, bool validate, bool silent, bool duplicate_checks)
{
    Q_UNUSED(urls)
    Q_UNUSED(error_msg)
    Q_UNUSED(validate)
    Q_UNUSED(silent)
    Q_UNUSED(duplicate_checks)
    return false;
}

QList<QPointer<DesignFile>> Design::addCopiesOfDesignFiles(QList<DesignFile*> sources, QString* error_msg, bool validate, bool silent, bool duplicate_checks, bool generated_flags)
{
    Q_UNUSED(sources)
    Q_UNUSED(error_msg)
    Q_UNUSED(validate)
    Q_UNUSED(silent)
    Q_UNUSED(duplicate_checks)
    Q_UNUSED(generated_flags)
    return QList<QPointer<DesignFile>>();
}

bool Design::removeDesignFile(const QString& file_path)
{
    Q_UNUSED(file_path)
    return false;
}

QList<DesignFile*> Design::designFiles(const QString& node_name, bool active_only, bool whole_subtree) const
{
    Q_UNUSED(node_name)
    Q_UNUSED(active_only)
    Q_UNUSED(whole_subtree)
    return QList<DesignFile*>();
}

CoreGui::TreeNode* Design::designFilesNode(const QString& node_name) const
{
    return d->designFileNodes.value(node_name);
}

void Design::refreshFiles(const QString& node_name, bool whole_subtree)
{
    Q_UNUSED(node_name)
    Q_UNUSED(whole_subtree)
}

QList<QPointer<CoreGui::TreeNode>> Design::designFileNodes() const
{
    return d->designFileNodes.values();
}

DesignFile* Design::fileReference(const QString& path, const QString& node_name) const
{
    Q_UNUSED(path)
    Q_UNUSED(node_name)
    return nullptr;
}

void Design::clearFiles(const QString& node_name, bool broadcast)
{
    Q_UNUSED(node_name)
    Q_UNUSED(broadcast)
}

QString Design::identifyRelativeToPath(QString* path) const
{
    Q_UNUSED(path)
    return QString();
}

bool Design::canAddFile(const QString& path, QString* error_msg, bool check_ignore_list) const
{
    Q_UNUSED(path)
    Q_UNUSED(error_msg)
    Q_UNUSED(check_ignore_list)
    return false;
}

QStringList Design::invalidFolderNames(bool& all_valid) const
{
    all_valid = true;
    return QStringList();
}

QList<DesignFolder*> Design::invalidFolders(bool& all_valid) const
{
    all_valid = true;
    return QList<DesignFolder*>();
}

DesignFolder* Design::addDesignFolder(const QString& path, const QString& relative_to_path, QString* error_msg, bool validate, const QString& category, bool active, bool silent, bool check_overlap)
{
    Q_UNUSED(path)
    Q_UNUSED(relative_to_path)
    Q_UNUSED(error_msg)
    Q_UNUSED(validate)
    Q_UNUSED(category)
    Q_UNUSED(active)
    Q_UNUSED(silent)
    Q_UNUSED(check_overlap)
    return nullptr;
}

DesignFolder* Design::addDesignFolder(DesignFolder* folder, QString* error_msg, bool validate, const QString& category, bool active, bool silent, bool check_overlap)
{
    Q_UNUSED(folder)
    Q_UNUSED(error_msg)
    Q_UNUSED(validate)
    Q_UNUSED(category)
    Q_UNUSED(active)
    Q_UNUSED(silent)
    Q_UNUSED(check_overlap)
    return nullptr;
}

DesignFolder* Design::addCopyOfDesignFolder(DesignFolder* source, QString* error_msg, bool validate, const QString& category, bool active, bool silent, bool check_overlap)
{
    Q_UNUSED(source)
    Q_UNUSED(error_msg)
    Q_UNUSED(validate)
    Q_UNUSED(category)
    Q_UNUSED(active)
    Q_UNUSED(silent)
    Q_UNUSED(check_overlap)
    return nullptr;
}

bool Design::removeDesignFolder(const QString& name)
{
    Q_UNUSED(name)
    return false;
}

QList<DesignFolder*> Design::designFolders() const
{
    return QList<DesignFolder*>();
}

int Design::designFolderCount() const
{
    return d->foldersObserver ? d->foldersObserver->subjectCount() : 0;
}

void Design::clearDesignFolders()
{
    if (d->foldersObserver)
        d->foldersObserver->deleteAll(QStringLiteral("QObject"), true);
}

bool Design::canAddFolder(const QString& path, QString* error_msg, bool check_ignore_list) const
{
    Q_UNUSED(path)
    Q_UNUSED(error_msg)
    Q_UNUSED(check_ignore_list)
    return false;
}

QList<DesignFile*> Design::matchFiles(const QString& match_text, const QString& node_name, Qt::MatchFlags match_flags, ItemFilterParameters filters, CoreGui::TreeFileItem::PathDisplay path_display) const
{
    return matchFiles(designFiles(node_name, false, true), match_text, match_flags, filters, path_display);
}

QList<DesignFile*> Design::matchFiles(QList<DesignFile*> files, const QString& match_text, Qt::MatchFlags match_flags, ItemFilterParameters filters, CoreGui::TreeFileItem::PathDisplay path_display) const
{
    Q_UNUSED(files)
    Q_UNUSED(match_text)
    Q_UNUSED(match_flags)
    Q_UNUSED(filters)
    Q_UNUSED(path_display)
    return QList<DesignFile*>();
}

bool Design::matchFile(DesignFile* file, const QString& match_text, Qt::MatchFlags match_flags, ItemFilterParameters filters, CoreGui::TreeFileItem::PathDisplay path_display) const
{
    Q_UNUSED(file)
    Q_UNUSED(match_text)
    Q_UNUSED(match_flags)
    Q_UNUSED(filters)
    Q_UNUSED(path_display)
    return false;
}

bool Design::matchLinkedItemByFilters(AbstractDesignLinkedItem* item, const QStringList& filter_names, bool match_all) const
{
    Q_UNUSED(item)
    Q_UNUSED(filter_names)
    Q_UNUSED(match_all)
    return false;
}

void Design::rebuildDesignFileTree()
{
    d->fileTreeBuilt = true;
}

void Design::quickAddFromCurrent(QStringList paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    quickAddFromCurrent(urls);
}

void Design::quickAddCopy(QStringList paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    quickAddCopy(urls);
}

void Design::quickAddMove(QStringList paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    quickAddMove(urls);
}

} // namespace TervalonCore
