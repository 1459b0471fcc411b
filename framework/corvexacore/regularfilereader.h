#pragma once

#include "corvexa_global.h"

#include <QByteArray>
#include <QString>

namespace Core {

// Reads a file a user handed over (a project, a file list, a script) whole,
// as long as it is a regular file no larger than a bound. Anything else is
// refused before a byte is read: a FIFO would block the program in open()
// where no signal ends it, a device such as /dev/zero never ends, and a
// directory holds no text. The file is opened without blocking and checked
// on the descriptor that is read, so a path swapped between a check and the
// read cannot slip through.
class CORVEXA_EXPORT RegularFileReader
{
public:
    // Larger than any project, file list or script a vendor tool writes.
    static constexpr qint64 DefaultMaximumSize = qint64(64) * 1024 * 1024;

    // False with the reason (naming the path) when the file cannot be read,
    // is no regular file or is larger than maximumSize.
    static bool read(const QString& path, QByteArray* bytes, QString* error = nullptr,
                     qint64 maximumSize = DefaultMaximumSize);

    // The text of a received file: UTF-8 as a rule; a line that is no valid
    // UTF-8 comes from a single-byte encoding and is read as Latin-1, so that
    // an "\u00e9" names the file it named for the tool that wrote it. Each
    // line is decided alone: one Latin-1 line leaves the UTF-8 ones as they are.
    static QString text(const QByteArray& bytes);
};

} // namespace Core
