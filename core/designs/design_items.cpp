// Quick additions, removal and clearing of design files: none of them adds or
// removes anything yet.
#include "design.h"

#include "designdata.h"

#include <structures/designstructure.h>

#include <QUrl>

namespace TervalonCore {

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

bool Design::removeDesignFile(const QString& file_path)
{
    Q_UNUSED(file_path)
    return false;
}

void Design::clearFiles(const QString& node_name, bool broadcast)
{
    Q_UNUSED(node_name)
    Q_UNUSED(broadcast)
}

// Without a structure nothing is ignored and duplicates are never allowed.
bool Design::canAddFile(const QString& path, QString* error_msg, bool check_ignore_list) const
{
    QString message;
    bool allowed = true;
    const DesignStructure* structure = designStructure();
    if (structure && check_ignore_list && structure->isFileOrFolderIgnored(path, QString(), true, true)) {
        message = tr("Cannot add file \"%1\" to design. The file is part of your ignore list.").arg(path);
        allowed = false;
    } else if ((!structure || !structure->allowDuplicatedFiles()) && hasFileAtPath(path, Qt::CaseInsensitive)) {
        message = tr("Cannot add file \"%1\" to design. The file already exists in your design.").arg(path);
        allowed = false;
    }
    if (error_msg)
        *error_msg = message;
    return allowed;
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
