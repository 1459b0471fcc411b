#include "filekindlisting.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/stat.h>
#endif

namespace Core {

namespace {

FileKindListing::Kind fileKindByStat(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat status;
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
    if (DIR* dir = ::opendir(QFile::encodeName(path).constData())) {
        listing.listed = true;
        while (const dirent* entry = ::readdir(dir)) {
            // Links and kinds the file system does not tell are looked at on their own.
            if (entry->d_type == DT_REG)
                listing.entries.insert(QFile::decodeName(entry->d_name), RegularFile);
            else if (entry->d_type == DT_DIR)
                listing.entries.insert(QFile::decodeName(entry->d_name), Directory);
        }
        ::closedir(dir);
    }
#endif
    m_last = &*m_folders.insert(path, std::move(listing));
    return *m_last;
}

FileKindListing::Kind FileKindListing::kindOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QStringView name = QStringView(path).mid(slash + 1);
    if (slash < 0 || name.isEmpty() || name == u"." || name == u"..")
        return fileKindByStat(path);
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
