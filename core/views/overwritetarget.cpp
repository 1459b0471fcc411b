#include "overwritetarget.h"

#include <interfaces/idesign.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/pathsafety.h>

#include <QFile>
#include <QFileInfo>

namespace TervalonCore {
namespace OverwriteTarget {

bool remove(const QString& path, const QString& root, Interfaces::IDesign* design, QString* error)
{
    auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return fail(QStringLiteral("A folder is never overwritten: ") + path);
    if (!root.isEmpty() && !Core::PathSafety::isInside(root, path))
        return fail(QStringLiteral("The file lies outside ") + root + QStringLiteral(": ") + path);
    if (design && !design->designFilePath().isEmpty()
        && Core::FileUtils::comparePaths(design->designFilePath(), path, Qt::CaseInsensitive))
        return fail(QStringLiteral("The design's own file is never overwritten: ") + path);
    if (!QFile::remove(path))
        return fail(QStringLiteral("The file cannot be removed: ") + path);
    return true;
}

} // namespace OverwriteTarget
} // namespace TervalonCore
