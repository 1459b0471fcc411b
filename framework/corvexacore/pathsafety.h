#pragma once

#include "corvexa_global.h"

#include <QString>

namespace Core {

// Checks names and relative paths that come from a file, a peer or a user
// before they become paths on disk: a name holds no separator and is not
// "." or ".."; a relative path is not absolute and never climbs out with
// ".."; resolving one inside a base folder gives a path that stays inside it,
// also through symbolic links that exist. Prefix tests respect separators
// ("/a" does not contain "/ab").
class CORVEXA_EXPORT PathSafety
{
public:
    // A single file or folder name.
    static bool isSafeFileName(const QString& name, QString* error = nullptr);
    // A relative path that stays below the folder it is resolved against.
    static bool isSafeRelativePath(const QString& relativePath, QString* error = nullptr);
    // base joined with relativePath, cleaned, or an empty string (with error)
    // when the result would leave base.
    static QString resolveInside(const QString& base, const QString& relativePath,
                                 QString* error = nullptr);
    // Whether path is base or lies below it (no disk access).
    static bool isInside(const QString& base, const QString& path);

    // The system's limits on the length of a path, in bytes of the file name
    // encoding: a longer path or name can name no file or folder.
    static constexpr int MaximumPathBytes = 4095;
    static constexpr int MaximumNameBytes = 255;
    // Whether the path keeps within both limits; error names the limit.
    static bool fitsLengthLimits(const QString& path, QString* error = nullptr);
};

} // namespace Core
