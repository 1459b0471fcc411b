#pragma once

#include "corvexacore/fileutils.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace Core {

// Path spellings that several parts of the program compare and show alike.
// FileUtils::comparePaths is the comparison that follows the file system;
// these serve the places that want another rule.

// Whether two paths are spelled alike once cleaned, ignoring letter case on
// every platform (unlike FileUtils::comparePaths, which ignores it only where
// the file system does). Trailing separators count.
inline bool samePathIgnoringCase(const QString& a, const QString& b)
{
    return QDir::cleanPath(QDir::fromNativeSeparators(a))
               .compare(QDir::cleanPath(QDir::fromNativeSeparators(b)), Qt::CaseInsensitive)
        == 0;
}

// The cleaned path with the platform's separators, as the user sees it.
inline QString cleanNativePath(const QString& path)
{
    return FileUtils::toNativeSeparators(QDir::cleanPath(path));
}

// The path without the separators it starts with, so that it reads relative.
inline QString withoutLeadingSeparators(QString path)
{
    while (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    return path;
}

// Whether two names reach one existing file (the same path, a link, a hard
// link, or another letter case on a file system that ignores it): judged by
// the file system's identity of the file, not by its name. False when either
// does not exist.
inline bool sameFileOnDisk(const QString& a, const QString& b)
{
    struct stat first;
    struct stat second;
    if (::stat(QFile::encodeName(a).constData(), &first) != 0
        || ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace Core
