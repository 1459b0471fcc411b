#include "overwritetarget.h"

#include <interfaces/idesign.h>

#include <corelog.h>

#include <corvexacore/filebackup.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/pathsafety.h>

#include <QFileInfo>

namespace TervalonCore {
namespace OverwriteTarget {

bool remove(const QString& path, const QString& root, Interfaces::IDesign* design, const QString& incoming,
            QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return fail(QStringLiteral("A folder is never overwritten: ") + path);
    // Without a root of its own the file's folder confines the removal.
    const QString confine = root.isEmpty() ? info.path() : root;
    if (!Core::PathSafety::isInside(confine, path))
        return fail(QStringLiteral("The file lies outside ") + confine + QStringLiteral(": ") + path);
    if (design && !design->designFilePath().isEmpty()
        && Core::FileUtils::comparePaths(design->designFilePath(), path, Qt::CaseInsensitive))
        return fail(QStringLiteral("The design's own file is never overwritten: ") + path);
    QString reason;
    QString kept;
    if (!Core::FileBackup::keepCopy(path, &kept, &reason, incoming))
        return fail(reason);
    if (!kept.isEmpty())
        logPriority(Logging::Logger::Info, Core::FileBackup::keptCopyNote(path, kept) + QLatin1Char('.'));
    if (!Core::GuardedRemoval::removeFile(path, confine, &reason))
        return fail(QStringLiteral("The file cannot be removed: ") + path + QStringLiteral(" (") + reason
                    + QLatin1Char(')'));
    return true;
}

} // namespace OverwriteTarget
} // namespace TervalonCore
