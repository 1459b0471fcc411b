#pragma once

#include <QAtomicInt>
#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <functional>

namespace TervalonCore {

// The folder walk of a repository scan: lists the files below a folder whose
// names match the design-file patterns, without a QFileInfo or a stat() per
// entry. Folders are opened relative to their parent's descriptor and names
// are compared on the file system's bytes, so that the many files that are no
// design files are never decoded. Each physical folder is entered once
// (across every search that shares the visited set): overlapping folders and
// links that lead back up end there. Hidden entries and entries named like
// the ignore patterns are passed over; links are followed.
class DesignFileSearch
{
public:
    // patterns and ignore: wildcard name patterns ("*tvd.xml"); stop, when
    // given, ends the walk early once it is set.
    DesignFileSearch(const QStringList& patterns, const QStringList& ignore, const QAtomicInt* stop,
                     QSet<QString>* visited_folders);

    // Calls found with each matching file below folder: folders depth first,
    // sub-folders in name order, the files of one folder in the order the
    // file system lists them. False when the walk was stopped.
    bool search(const QString& folder, const std::function<void(const QString&)>& found);

private:
    class NameMatcher
    {
    public:
        explicit NameMatcher(const QStringList& patterns);
        bool matches(const char* encoded, size_t length) const;

    private:
        QList<QByteArray> m_suffixes;
        QList<QRegularExpression> m_expressions;
    };

    struct Folder;
    bool enter(int parent, const QByteArray& name, Folder* folder, int depth,
               const std::function<void(const QString&)>& found);

    NameMatcher m_matcher;
    NameMatcher m_ignored;
    const QAtomicInt* m_stop;
    QSet<QString>* m_visited;
    QSet<QString> m_ownVisited;
};

} // namespace TervalonCore
