#pragma once

#include "corvexa_global.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <climits>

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
    // read(), for a file the program follows only when this user wrote it
    // (a record of what it set aside): further refused when the path is a
    // symbolic link, when the file belongs to another user or when other
    // users may write it. The owner and mode are those of the descriptor
    // that is read.
    static bool readOwn(const QString& path, QByteArray* bytes, QString* error, qint64 maximumSize);

    // The text of a received file: UTF-8 as a rule; a line that is no valid
    // UTF-8 comes from a single-byte encoding and is read as Latin-1, so that
    // an "\u00e9" names the file it named for the tool that wrote it. Each
    // line is decided alone: one Latin-1 line leaves the UTF-8 ones as they are.
    static QString text(const QByteArray& bytes);

    // No path is longer than this: a longer word of a received list, script,
    // settings file or project names no file, and no setting of the vendors'
    // formats comes near it.
#ifdef PATH_MAX
    static constexpr qsizetype MaximumWordLength = PATH_MAX;
#else
    static constexpr qsizetype MaximumWordLength = 4096;
#endif
    // No line of those files is longer than this. A line holds one command
    // or a few file groups; even a list that puts all its files on one line
    // holds a few hundred, so 256 paths of the greatest length a path may
    // have leave a wide margin. A longer line is garbage or an attack, and
    // the readers' work on one line (words cut apart, messages quoting it)
    // grows with its length.
    static constexpr qsizetype MaximumLineLength = 256 * MaximumWordLength;

    // Hands each line of text (cut at line feeds) with its number from 1 to
    // take(number, line), in order. A line longer than MaximumLineLength is
    // not handed over: tooLong(number, length) is told instead, so that no
    // reader spends more than a glance on it.
    template<typename Take, typename TooLong>
    static void forEachLine(QStringView text, Take take, TooLong tooLong)
    {
        qsizetype number = 0;
        qsizetype start = 0;
        const qsizetype size = text.size();
        while (start <= size) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), start);
            if (end < 0)
                end = size;
            ++number;
            if (end - start > MaximumLineLength)
                tooLong(number, end - start);
            else
                take(number, text.mid(start, end - start));
            start = end + 1;
        }
    }
    // The number of the first line of text longer than MaximumLineLength
    // (from 1), with its length; 0 when every line is within the bound.
    static qsizetype firstLongLine(QStringView text, qsizetype* length = nullptr);

    // What a reader says of a line it does not read, for one of the bounds
    // above: "Line 7 of PATH holds a word of 5000 characters, longer than
    // any path can be (4096)." Without a path: "Line 7 holds ...".
    static QString longLineText(qsizetype number, qsizetype length, const QString& path = QString());
    static QString longWordText(qsizetype number, qsizetype length, const QString& path = QString());
    // A piece of received text as a message quotes it: whole when it is
    // short, else its start followed by an ellipsis, so that no message
    // grows with the input.
    static QString excerpt(QStringView text);

private:
    static bool readFile(const QString& path, QByteArray* bytes, QString* error, qint64 maximumSize, bool own);
};

} // namespace Core
