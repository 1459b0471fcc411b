#pragma once

#include <QDir>
#include <QString>
#include <QStringView>

namespace Core {

// QDir::isRelativePath and QDir::cleanPath for the paths that design items
// are made of by the thousand: a path that is already absolute or already
// clean (the usual case) is answered without building a file information
// object or a new string. Every other path gets Qt's own answer.

inline bool isRelativePathQuick(const QString& path)
{
#ifdef Q_OS_UNIX
    if (path.startsWith(QLatin1Char('/')))
        return false;
#endif
    return QDir::isRelativePath(path);
}

// True when QDir::cleanPath would return the path unchanged: no empty, "."
// or ".." segment and no separator at the end (the root aside). Only where
// "/" is the one separator; elsewhere Qt decides.
inline bool isCleanPath(QStringView path)
{
#ifdef Q_OS_UNIX
    const qsizetype size = path.size();
    if (size == 0 || (size > 1 && path.endsWith(QLatin1Char('/'))))
        return false;
    qsizetype start = path.startsWith(QLatin1Char('/')) ? 1 : 0;
    while (start < size) {
        qsizetype end = path.indexOf(QLatin1Char('/'), start);
        if (end < 0)
            end = size;
        const QStringView segment = path.mid(start, end - start);
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
        start = end + 1;
    }
    return true;
#else
    Q_UNUSED(path)
    return false;
#endif
}

inline QString cleanPathQuick(const QString& path)
{
    return isCleanPath(path) ? path : QDir::cleanPath(path);
}

} // namespace Core
