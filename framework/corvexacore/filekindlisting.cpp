/*
 * Tells what kind of thing a path is from a cached listing of its folder. kindOf() splits the path
 * at its last slash and looks the name up in the Folder that folder() supplies, which is read
 * through listFolderEntries() once and then kept. Whatever the listing leaves open goes to
 * fileKindByStat(). Cached entries are not refreshed, so a name recorded once keeps its kind for
 * the life of the instance.
 */
#include "filekindlisting.h"

#include <QFile>

#include <vector>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Core {

namespace {

FileKindListing::Kind fileKindByStat(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat status;
    // Any failure of stat() counts as Missing, a dangling link and a folder that may not be
    // searched included.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return FileKindListing::Missing;
    if (S_ISREG(status.st_mode))
        return FileKindListing::RegularFile;
    return S_ISDIR(status.st_mode) ? FileKindListing::Directory : FileKindListing::Other;
#else
    Q_UNUSED(path)
    return FileKindListing::Other;
#endif
}

} // namespace

void listFolderEntries(int fd, const std::function<void(const char* name, unsigned char type)>& visit)
{
#if defined(__linux__)
    std::vector<char> buffer(32 * 1024);
    for (;;) {
        const ssize_t size = ::getdents64(fd, buffer.data(), buffer.size());
        if (size <= 0)
            return;
        for (ssize_t at = 0; at < size;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer.data() + at);
            // Records differ in length, so d_reclen leads to the next one. The name points into
            // the buffer, which the next read overwrites: visit must copy what it wants to keep.
            at += entry->d_reclen;
            visit(entry->d_name, entry->d_type);
        }
    }
#elif defined(Q_OS_UNIX)
    // The listing gets a descriptor of its own: closing it leaves fd open.
    const int listing = ::dup(fd);
    DIR* handle = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!handle) {
        // Only a successful fdopendir() takes over the descriptor, which closedir() then closes.
        if (listing >= 0)
            ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(handle))
        visit(entry->d_name, entry->d_type);
    ::closedir(handle);
#else
    Q_UNUSED(fd)
    Q_UNUSED(visit)
#endif
}

const FileKindListing::Folder& FileKindListing::folder(const QString& path)
{
    m_lastPath = path;
    auto known = m_folders.find(path);
    if (known != m_folders.end()) {
        m_last = &*known;
        return *known;
    }
    Folder listing;
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        // A folder that cannot be opened is cached too, with listed false, so it is not tried
        // again.
        listing.listed = true;
        listFolderEntries(fd, [&listing](const char* name, unsigned char type) {
            // Links and kinds the file system does not tell are looked at on their own.
            if (type == DT_REG)
                listing.entries.insert(QFile::decodeName(name), RegularFile);
            else if (type == DT_DIR)
                listing.entries.insert(QFile::decodeName(name), Directory);
        });
        ::close(fd);
    }
#endif
    // Inserting may move the entries of m_folders, so m_last is set anew after each insertion, and
    // a reference returned earlier must not be used past it.
    m_last = &*m_folders.insert(path, std::move(listing));
    return *m_last;
}

FileKindListing::Kind FileKindListing::kindOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QStringView name = QStringView(path).mid(slash + 1);
    if (slash < 0 || name.isEmpty() || name == u"." || name == u"..")
        return fileKindByStat(path);
    // "/a/b.v" gives folder "/a" and name "b.v"; for "/b.v" the part before the slash is empty, so
    // the root is named outright.
    const QStringView folder_path = slash == 0 ? QStringView(u"/") : QStringView(path).left(slash);
    const Folder& listing = m_last && m_lastPath == folder_path ? *m_last : folder(folder_path.toString());
    if (listing.listed) {
        const auto entry = listing.entries.constFind(name.toString());
        if (entry != listing.entries.constEnd())
            return *entry;
    }
    // Not shown (missing, or named otherwise on a file system that ignores
    // case): stat() decides.
    return fileKindByStat(path);
}

} // namespace Core
