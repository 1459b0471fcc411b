#include "designfilesearch.h"

#include <corvexacore/filekindlisting.h>

#include <QDir>
#include <QFile>

#include <climits>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TervalonCore {

namespace {

// Folders this deep and deeper give up their descriptor once listed, so that
// a very deep tree cannot run the process out of descriptors: their
// sub-folders are opened by their whole path instead.
constexpr int kSearchHeldDepth = 64;

// A path the file system would refuse to look up (ENAMETOOLONG): such
// entries were never found through their path, and are not found through a
// descriptor either.
bool searchPathTooLong(qsizetype length)
{
#if defined(PATH_MAX)
    return length >= PATH_MAX;
#else
    Q_UNUSED(length)
    return false;
#endif
}

} // namespace

// "*suffix" is a suffix comparison, anything else a wildcard expression; "*"
// alone matches every name.
DesignFileSearch::NameMatcher::NameMatcher(const QStringList& patterns)
{
    for (const QString& pattern : patterns) {
        const QString rest = pattern.mid(1);
        if (pattern.startsWith(QLatin1Char('*')) && !rest.contains(QLatin1Char('*')) && !rest.contains(QLatin1Char('?'))
            && !rest.contains(QLatin1Char('[')))
            m_suffixes.append(QFile::encodeName(rest));
        else
            m_expressions.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)));
    }
}

bool DesignFileSearch::NameMatcher::matches(const char* encoded, size_t length) const
{
    for (const QByteArray& suffix : m_suffixes) {
        if (length >= size_t(suffix.size())
            && std::memcmp(encoded + length - size_t(suffix.size()), suffix.constData(), size_t(suffix.size())) == 0)
            return true;
    }
    if (m_expressions.isEmpty())
        return false;
    const QString name = QFile::decodeName(QByteArray::fromRawData(encoded, qsizetype(length)));
    for (const QRegularExpression& expression : m_expressions) {
        if (expression.match(name).hasMatch())
            return true;
    }
    return false;
}

// One folder on the way down: its descriptor stays open while its
// sub-folders are searched, so that each is opened by its name alone.
struct DesignFileSearch::Folder
{
    int fd = -1;
    QByteArray encoded;
    QString path;
    QStringList subfolders;
    qsizetype next = 0;
};

DesignFileSearch::DesignFileSearch(const QStringList& patterns, const QStringList& ignore, const QAtomicInt* stop,
                                   QSet<QString>* visited_folders)
    : m_matcher(patterns)
    , m_ignored(ignore)
    , m_stop(stop)
    , m_visited(visited_folders ? visited_folders : &m_ownVisited)
{}

bool DesignFileSearch::search(const QString& folder, const std::function<void(const QString&)>& found)
{
    std::vector<Folder> stack;
    Folder top;
    top.path = QDir::cleanPath(folder);
    top.encoded = QFile::encodeName(top.path);
    if (m_stop && m_stop->loadRelaxed())
        return false;
    if (enter(-1, top.encoded, &top, 0, found))
        stack.push_back(std::move(top));
    while (!stack.empty()) {
        if (m_stop && m_stop->loadRelaxed()) {
            for (const Folder& open : stack) {
                if (open.fd >= 0)
                    ::close(open.fd);
            }
            return false;
        }
        Folder& current = stack.back();
        if (current.next == current.subfolders.size()) {
            if (current.fd >= 0)
                ::close(current.fd);
            stack.pop_back();
            continue;
        }
        // Opened by its decoded name encoded again, the spelling that the
        // reported paths carry: a name that does not survive decoding is not
        // entered, as no path reported for it could be opened either.
        const QString& name = current.subfolders.at(current.next++);
        const QByteArray encoded_name = QFile::encodeName(name);
        Folder child;
        child.path = current.path + QLatin1Char('/') + name;
        child.encoded = current.encoded + '/' + encoded_name;
        const int parent = current.fd;
        if (enter(parent, parent >= 0 ? encoded_name : child.encoded, &child, int(stack.size()), found))
            stack.push_back(std::move(child));
    }
    return true;
}

// Opens the folder (name relative to parent, or its whole path when parent is
// -1), reports its matching files and lists its sub-folders in name order.
// False when the folder cannot be searched or was searched before.
bool DesignFileSearch::enter(int parent, const QByteArray& name, Folder* folder, int depth,
                             const std::function<void(const QString&)>& found)
{
    if (searchPathTooLong(folder->encoded.size()))
        return false;
    const int fd = ::openat(parent >= 0 ? parent : AT_FDCWD, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A folder reached twice (overlapping repository paths, a link back up
    // the tree) is searched the first time only.
    struct stat folder_status;
    if (::fstat(fd, &folder_status) != 0) {
        ::close(fd);
        return false;
    }
    const QString identity = QString::number(quint64(folder_status.st_dev)) + QLatin1Char(':')
        + QString::number(quint64(folder_status.st_ino));
    if (m_visited->contains(identity)) {
        ::close(fd);
        return false;
    }
    m_visited->insert(identity);
    Core::listFolderEntries(fd, [&](const char* entry_name, unsigned char type) {
        // Hidden entries (".", "..", ".svn", ...) are not searched.
        if (entry_name[0] == '.')
            return;
        const size_t length = std::strlen(entry_name);
        if (m_ignored.matches(entry_name, length))
            return;
        bool is_dir = type == DT_DIR;
        bool is_file = type == DT_REG;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            // Links are followed; the folder identity ends loops. File
            // systems that do not tell the type are asked per entry.
            struct stat status;
            if (searchPathTooLong(folder->encoded.size() + 1 + qsizetype(length))
                || ::fstatat(fd, entry_name, &status, 0) != 0)
                return;
            is_dir = S_ISDIR(status.st_mode);
            is_file = S_ISREG(status.st_mode);
        }
        if (is_dir)
            folder->subfolders.append(QFile::decodeName(entry_name));
        else if (is_file && m_matcher.matches(entry_name, length))
            found(folder->path + QLatin1Char('/') + QFile::decodeName(entry_name));
    });
    // Depth first in name order, for results that do not depend on the order
    // the file system lists entries in.
    folder->subfolders.sort();
    if (depth >= kSearchHeldDepth) {
        ::close(fd);
        folder->fd = -1;
    } else {
        folder->fd = fd;
    }
    return true;
}

} // namespace TervalonCore
