// Quick additions, removal and clearing of design files: none of them adds or
// removes anything yet.
#include "design.h"

#include "designdata.h"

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

bool Design::canAddFile(const QString& path, QString* error_msg, bool check_ignore_list) const
{
    Q_UNUSED(path)
    Q_UNUSED(error_msg)
    Q_UNUSED(check_ignore_list)
    return false;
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
