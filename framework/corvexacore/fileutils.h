#pragma once

#include "corvexa_global.h"
#include "corvexacore/itaskcontainer.h"

#include <QDir>
#include <QFileInfoList>
#include <QObject>

namespace Core {

class LongOperation;
class Task;
class WildcardPatternList;

// Path helpers used everywhere, and a file search that runs as a task
// ("Finding Files Under Directory") so that views can show its progress and
// the user can stop it.
//
// Path comparisons follow the file system: on Linux two paths that differ in
// letter case name different files, so the case sensitivity that callers
// pass is only honoured on platforms whose file systems ignore case.
class CORVEXA_EXPORT FileUtils : public QObject, public Interfaces::ITaskContainer
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::ITaskContainer)

public:
    explicit FileUtils(bool enableTaskLogging = true, QObject* parent = nullptr);
    ~FileUtils() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    static QString findFilesTaskName() { return QStringLiteral("Finding Files Under Directory"); }
    Task* searchTask() const { return m_task; }

    // Lists what lies below dirName and in all its sub-folders. fileFilters:
    // space-separated name wildcards (empty: every name); ignoreList:
    // space-separated wildcards matched against the name and the full path,
    // which also keep the search out of matching folders. Files are listed
    // when filters has QDir::Files, folders when it has QDir::Dirs; hidden
    // entries only with QDir::Hidden. Symbolic links to folders are not followed.
    // The search keeps the program's window painted (LongOperation); it stops
    // when its task is stopped, or when its caller's long operation around it
    // stops: the entries found until then are returned.
    QFileInfoList findFilesUnderDir(const QString& dirName, const QString& fileFilters = QString(),
                                    const QString& ignoreList = QString(),
                                    QDir::Filters filters = QDir::Files | QDir::NoDotAndDotDot,
                                    QDir::SortFlags sortFlags = QDir::NoSort, bool firstRun = true);
    // The parameters of a search that the task's start request runs.
    void setFindFilesUnderDirParams(const QString& dirName, const QString& fileFilters,
                                    const QString& ignoreList, QDir::Filters filters,
                                    QDir::SortFlags sortFlags);
    QFileInfoList lastFilesUnderDir() const { return m_lastFound; }

    static Qt::CaseSensitivity platformCaseSensitivity();
    // Whether two paths name the same place (cleaned, either separator,
    // trailing separators ignored).
    static bool comparePaths(const QString& path1, const QString& path2,
                             Qt::CaseSensitivity cs = platformCaseSensitivity());
    // Whether two paths reach the same file: through symbolic links and hard
    // links for files that exist, as comparePaths says for the others.
    static bool isSameFile(const QString& path1, const QString& path2);
    // Why this user cannot write the file or folder at path, as the system
    // says it ("Permission denied", "Read-only file system"); empty when they
    // can. Asked of the system rather than judged from the permission bits,
    // which tell nothing of access control lists or of what the process may
    // override.
    static QString writeRefusal(const QString& path);
    // What a symbolic link at path holds, as written when it was made (a
    // relative target stays relative); empty when no link stands there.
    static QString linkText(const QString& path);
    // Makes a symbolic link at path holding text, as linkText() gives it.
    static bool makeLink(const QString& text, const QString& path);
    // Whether path is start or lies below it: "/a" contains "/a/b" but not "/ab".
    static bool pathStartsWith(const QString& path, const QString& start,
                               Qt::CaseSensitivity cs = platformCaseSensitivity());
    // The path with its ".." components resolved as the file system resolves
    // them, after the symbolic links before them ("a/link/../x" is x beside
    // the link's target, not "a/x"). Paths without ".." come back unchanged.
    static QString resolveDotDot(const QString& path);
    static QString toNativeSeparators(const QString& path);
    static QString fromNativeSeparators(const QString& path);
    // "/d/name.tar.gz" + "_v2" gives "/d/name_v2.tar.gz".
    static QString appendToFileName(const QString& filePath, const QString& text);
    // Removes count characters from the end of the base name:
    // ("/d/name_copy.txt", 5) gives "/d/name.txt".
    static QString removeFromFileName(const QString& filePath, int count);
    // Copies a compiled-in resource to a file and gives the copy permissions.
    // A symbolic link standing at targetPath is replaced by the copy, never
    // written through; linkNote then names it (SafeFileWriter::linkNote()).
    static bool makeLocalCopyOfResource(const QString& resourcePath, const QString& targetPath,
                                        QString* error = nullptr,
                                        QFile::Permissions permissions = QFile::ReadOwner
                                            | QFile::WriteOwner | QFile::ReadGroup
                                            | QFile::ReadOther,
                                        QString* linkNote = nullptr);

private:
    void handleStartTaskRequest();
    void handleStopTaskRequest();
    // nameFilters and ignore are null where the search takes every name or
    // ignores nothing.
    void collect(const QString& dirName, const WildcardPatternList* nameFilters,
                 const WildcardPatternList* ignore, QDir::Filters filters, QFileInfoList* found);

    Task* m_task = nullptr;
    QFileInfoList m_lastFound;
    QString m_paramDir;
    QString m_paramFilters;
    QString m_paramIgnore;
    QDir::Filters m_paramDirFilters = QDir::Files | QDir::NoDotAndDotDot;
    QDir::SortFlags m_paramSort = QDir::NoSort;
    bool m_stopRequested = false;
    // Only the search started through its task (whose Stop the user has)
    // keeps the event loop turning; another one is a long operation of its
    // caller.
    bool m_servesEvents = false;
    LongOperation* m_operation = nullptr;
    QString m_searchRoot;
    int m_visited = 0;
};

} // namespace Core
