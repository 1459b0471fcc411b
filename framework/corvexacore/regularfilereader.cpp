/*
 * Loads a whole file through one descriptor, turns its bytes into text and words the messages
 * about lines too long to read. read() and readOwn() both end in readFile(), which settles kind,
 * owner, mode and size on the open descriptor before it reads. text() works on bytes already in
 * memory: first in large pieces as UTF-8, and line by line once a piece proves invalid. Nothing is
 * kept between calls; results and reasons go out through the return value and the pointers passed
 * in.
 */
#include "regularfilereader.h"

#include "longoperation.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Core {

namespace {

// Upper bound of one read() call, but lower bound of a piece text() cuts off, which runs on to the
// next line end.
constexpr qint64 kReadSlice = 4 * 1024 * 1024;

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a pipe (FIFO)");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("no regular file");
}

// Returning false lets a caller report and leave in one statement; a null error drops the text.
bool refuse(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Closes the descriptor on every way out.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

bool RegularFileReader::read(const QString& path, QByteArray* bytes, QString* error, qint64 maximumSize)
{
    return readFile(path, bytes, error, maximumSize, false);
}

bool RegularFileReader::readOwn(const QString& path, QByteArray* bytes, QString* error, qint64 maximumSize)
{
    return readFile(path, bytes, error, maximumSize, true);
}

bool RegularFileReader::readFile(const QString& path, QByteArray* bytes, QString* error, qint64 maximumSize,
                                 bool own)
{
    // Emptied before the first check, so a refused file never leaves the caller with bytes of an
    // earlier one. Unlike error, bytes must not be null.
    bytes->clear();
    if (path.isEmpty())
        return refuse(error, QStringLiteral("No file was named."));
    const QByteArray native = QFile::encodeName(path);
    Descriptor file;
    // Without O_NONBLOCK, opening a FIFO nobody writes to never returns.
    do {
        // O_NOFOLLOW makes open() fail with ELOOP when the last part of the path is a link; links
        // among the folders before it are still followed.
        file.fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (own ? O_NOFOLLOW : 0));
    } while (file.fd < 0 && errno == EINTR);
    if (file.fd < 0 && own && errno == ELOOP)
        return refuse(error, QStringLiteral("%1 is a symbolic link, not a file of your own.").arg(path));
    if (file.fd < 0)
        return refuse(error, QStringLiteral("Cannot open %1: %2").arg(path, systemReason(errno)));
    struct stat status;
    if (::fstat(file.fd, &status) != 0)
        return refuse(error, QStringLiteral("Cannot read %1: %2").arg(path, systemReason(errno)));
    if (!S_ISREG(status.st_mode))
        return refuse(error, QStringLiteral("%1 is %2; only regular files are read.").arg(path, kindOf(status.st_mode)));
    if (own && status.st_uid != ::geteuid())
        return refuse(error, QStringLiteral("%1 belongs to another user (user id %2), not to you.")
                                 .arg(path)
                                 .arg(qulonglong(status.st_uid)));
    // One write bit for group or others is enough: mode 0664 is refused and quoted as 664, while
    // 0644 passes.
    if (own && (status.st_mode & (S_IWGRP | S_IWOTH)))
        return refuse(error, QStringLiteral("%1 may be written by other users than you (mode %2).")
                                 .arg(path, QString::number(status.st_mode & 07777, 8)));
    // A file of exactly maximumSize bytes passes. This check comes before the buffer is sized, so
    // a huge file costs no memory.
    if (status.st_size > maximumSize)
        return refuse(error, QStringLiteral("%1 is too large to read: %2 bytes, more than the %3 bytes a file of "
                                            "this kind may have.")
                                 .arg(path)
                                 .arg(qint64(status.st_size))
                                 .arg(maximumSize));
    const int flags = ::fcntl(file.fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK);
    // One byte past the bound shows a file that grew meanwhile.
    bytes->resize(qsizetype(status.st_size) + 1);
    qint64 total = 0;
    for (;;) {
        // A full buffer must grow before the next read(): asked for zero bytes, it would return 0
        // and pass for the end of the file. A file of 10 bytes gets a buffer of 11, so the end is
        // met without growing. One that reported 0 bytes but holds more goes from 1 to 1 * 2 +
        // 4096 = 4098, capped at maximumSize + 1.
        if (total == bytes->size()) {
            if (total > maximumSize)
                break;
            bytes->resize(qsizetype(qMin<qint64>(total * 2 + 4096, maximumSize + 1)));
        }
        // A file of tens of megabytes is read a few megabytes at a time, the
        // window of an operation under way kept painted in between.
        if (total > 0)
            LongOperation::keepAlive();
        const ssize_t got = ::read(file.fd, bytes->data() + total,
                                   size_t(qMin<qint64>(bytes->size() - total, kReadSlice)));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Saved at once, as the calls that follow may change errno.
            const int code = errno;
            bytes->clear();
            return refuse(error, QStringLiteral("Cannot read %1: %2").arg(path, systemReason(code)));
        }
        if (got == 0)
            break;
        total += got;
    }
    // The buffer never exceeds maximumSize + 1, so the total passes the bound by one byte at most,
    // which is enough to tell.
    if (total > maximumSize) {
        bytes->clear();
        return refuse(error, QStringLiteral("%1 is too large to read: it grew past the %2 bytes a file of this kind "
                                            "may have.")
                                 .arg(path)
                                 .arg(maximumSize));
    }
    // Drops the unused tail, at least the spare byte of a file that kept its size.
    bytes->resize(qsizetype(total));
    return true;
}

QString RegularFileReader::text(const QByteArray& bytes)
{
    // Tens of megabytes are decoded a few megabytes at a time, cut after a
    // line end (never inside a character), the window of an operation under
    // way kept painted in between.
    QString decoded;
    // UTF-8 never decodes to more UTF-16 units than it has bytes, so this one allocation is
    // enough.
    decoded.reserve(bytes.size());
    bool valid = true;
    for (qsizetype start = 0; start < bytes.size() && valid;) {
        qsizetype end = bytes.size();
        if (bytes.size() - start > kReadSlice) {
            // The search starts a full slice ahead, which the test above keeps inside the array.
            // Without a further line feed the rest is decoded in one piece.
            const qsizetype cut = bytes.indexOf('\n', start + kReadSlice);
            end = cut < 0 ? bytes.size() : cut + 1;
        }
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        decoded += utf8.decode(QByteArrayView(bytes.constData() + start, end - start));
        // Asked only after the append, since decode() may do its work only when its result is
        // turned into a string.
        valid = !utf8.hasError();
        start = end;
        if (start < bytes.size())
            LongOperation::keepAlive();
    }
    if (valid)
        return decoded;
    // Lists pasted together from several sources mix encodings: each line is
    // read in the encoding it is valid in.
    decoded.clear();
    decoded.reserve(bytes.size());
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArrayView line(bytes.constData() + start, end - start);
        QStringDecoder lineDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // Stored as a QString so that the decoding has run before hasError() is asked.
        const QString lineText = lineDecoder.decode(line);
        // The bytes 63 61 66 E9 0A are no valid UTF-8, as E9 must be followed by two continuation
        // bytes; read as Latin-1 they give "café" and the line end.
        decoded += lineDecoder.hasError() ? QString::fromLatin1(line.data(), line.size()) : lineText;
        start = end;
    }
    return decoded;
}

qsizetype RegularFileReader::firstLongLine(QStringView text, qsizetype* length)
{
    qsizetype found = 0;
    forEachLine(
        text, [](qsizetype, QStringView) {},
        [&](qsizetype number, qsizetype long_length) {
            // forEachLine() cannot be stopped, so later long lines are passed over here. Lines
            // count from 1, which leaves 0 free for "none"; length is then left untouched.
            if (found > 0)
                return;
            found = number;
            if (length)
                *length = long_length;
        });
    return found;
}

namespace {

QString lineOf(qsizetype number, const QString& path)
{
    return path.isEmpty() ? QStringLiteral("Line %1").arg(number) : QStringLiteral("Line %1 of %2").arg(number).arg(path);
}

} // namespace

QString RegularFileReader::longLineText(qsizetype number, qsizetype length, const QString& path)
{
    return QStringLiteral("%1 holds %2 characters, more than any line of a file list, script, settings file or "
                          "project can hold (%3).")
        .arg(lineOf(number, path))
        .arg(length)
        .arg(MaximumLineLength);
}

QString RegularFileReader::longWordText(qsizetype number, qsizetype length, const QString& path)
{
    return QStringLiteral("%1 holds a word of %2 characters, longer than any path can be (%3).")
        .arg(lineOf(number, path))
        .arg(length)
        .arg(MaximumWordLength);
}

QString RegularFileReader::excerpt(QStringView text)
{
    // Room for a few paths: enough to find the line by.
    constexpr qsizetype shown = 200;
    if (text.size() <= shown)
        return text.toString();
    // A character outside the basic plane takes two units. If its first half is unit 199, counted
    // from 0, the cut moves back from 200 to 199 so that no half character is quoted.
    const qsizetype cut = text.at(shown - 1).isHighSurrogate() ? shown - 1 : shown;
    return text.left(cut).toString() + QChar(0x2026);
}

} // namespace Core
