/*
 * Answers which mime type a name, a file or a piece of data has, blending types read from XML
 * files with those of QMimeDatabase. Loading parses into temporary lists, merges them into the
 * type, alias and glob tables, then drops both caches. A file question goes first to answerByName,
 * which tries our own patterns and then a stored system answer; where it declines, bySystem asks
 * Qt. Type names become results in build, which caches them by the name asked for. The tables have
 * no lock of their own, so loading must not overlap with lookups.
 */
#include "mimedatabase.h"
#include "globindex.h"
#include "mimetypedata.h"
#include "systemglobs.h"

#include <corvexacore/xmltext.h>

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#endif

namespace MimeTypes {

namespace {

const int DefaultGlobWeight = 50;

// What the files say of one type; merge adds later definitions of the same name to it. An empty
// text means "not given", and resolve then takes the system's.
struct Definition
{
    QString name;
    QString comment;
    QString iconName;
    QString genericIconName;
    QStringList globs;
    // Names as written, possibly aliases. parentsOf resolves them at lookup, so a parent may be
    // defined after its child or in a later file.
    QStringList parents;
    QStringList aliases;
};

struct Glob
{
    QString pattern;
    QString type;
    int weight = DefaultGlobWeight;
    bool caseSensitive = false;
    // The glob's position in MimeDatabasePrivate::globs and its id in customIndex, so globs must
    // not be removed or reordered.
    int order = 0;
    bool literal = false;
    bool suffix = false; // "*.vhd": the suffix is the pattern without its star
};

// Points into the globs list, so it holds only until the next file is loaded: appending may move
// the elements.
struct GlobMatch
{
    const Glob* glob;
    bool literal;
};

// "*.tvd.xml" is a suffix because no wildcard follows its first star; "*.v*" is not, nor is "*~",
// which has no dot after the star.
void prepareGlob(Glob& glob)
{
    glob.literal = !GlobIndex::hasWildcard(glob.pattern);
    glob.suffix = glob.pattern.startsWith(QLatin1String("*."))
        && !GlobIndex::hasWildcard(QStringView(glob.pattern).mid(1));
}

// Every type that has no parent of its own still inherits the generic one of
// its kind, as the shared mime database defines it.
QString fallbackParent(const QString& name)
{
    // "text/x-log" gets text/plain, text/plain itself falls through to application/octet-stream,
    // and that one gets an empty string, which ends the chain.
    const QString group = name.section(QLatin1Char('/'), 0, 0);
    if (group == QLatin1String("text") && name != QLatin1String("text/plain"))
        return QStringLiteral("text/plain");
    static const QStringList nonFileGroups = {QStringLiteral("inode"), QStringLiteral("all"),
                                              QStringLiteral("fonts"), QStringLiteral("print"),
                                              QStringLiteral("uri")};
    if (!nonFileGroups.contains(group) && name != QLatin1String("application/octet-stream"))
        return QStringLiteral("application/octet-stream");
    return QString();
}

void appendUnique(QStringList& list, const QStringList& more)
{
    for (const QString& item : more) {
        if (!list.contains(item))
            list.append(item);
    }
}

QString lineError(const QString& filePath, const QDomElement& element, const QString& what)
{
    return QStringLiteral("The mime types file \"%1\" has %2 on line %3.")
        .arg(filePath, what)
        .arg(element.lineNumber());
}

// On failure the glob is half filled and must be dropped. The error pointer is written unchecked,
// so it must not be null.
bool readGlob(const QDomElement& element, const QString& filePath, Glob& glob, QString* error)
{
    glob.pattern = element.attribute(QStringLiteral("pattern"));
    if (glob.pattern.isEmpty()) {
        *error = lineError(filePath, element, QStringLiteral("a glob without a pattern"));
        return false;
    }
    // A missing weight keeps the default, but one that is present must be a number: an empty
    // attribute fails toInt and is reported, not read as 0.
    if (element.hasAttribute(QStringLiteral("weight"))) {
        bool ok = false;
        glob.weight = element.attribute(QStringLiteral("weight")).toInt(&ok);
        if (!ok || glob.weight < 0 || glob.weight > 100) {
            *error = lineError(filePath, element, QStringLiteral("a glob weight outside 0 to 100"));
            return false;
        }
    }
    // Just the exact text "true" counts; "TRUE" or "1" leaves the glob case-insensitive.
    glob.caseSensitive = element.attribute(QStringLiteral("case-sensitive")) == QLatin1String("true");
    return true;
}

// Needs def.name set beforehand, as each glob takes its type from it. Elements with other tags are
// passed over without an error.
bool readTypeElement(const QDomElement& typeElement, const QString& filePath, Definition& def,
                     QList<Glob>& globs, QString* error)
{
    QString localComment;
    for (QDomElement child = typeElement.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("glob")) {
            Glob glob;
            if (!readGlob(child, filePath, glob, error))
                return false;
            glob.type = def.name;
            // A pattern given twice is listed once in def.globs but kept twice here, since the two
            // may differ in weight or case rule.
            globs.append(glob);
            appendUnique(def.globs, {glob.pattern});
        } else if (tag == QLatin1String("sub-class-of") || tag == QLatin1String("alias")) {
            const QString type = child.attribute(QStringLiteral("type"));
            if (!type.contains(QLatin1Char('/'))) {
                *error = lineError(filePath, child,
                                   QStringLiteral("a <%1> without a valid type").arg(tag));
                return false;
            }
            appendUnique(tag == QLatin1String("alias") ? def.aliases : def.parents, {type});
        } else if (tag == QLatin1String("comment")) {
            // The first comment with a language is kept as a fallback. One without a language wins
            // wherever it stands, and the last of several counts.
            if (child.hasAttribute(QStringLiteral("xml:lang")))
                localComment = localComment.isEmpty() ? child.text().trimmed() : localComment;
            else
                def.comment = child.text().trimmed();
        } else if (tag == QLatin1String("icon")) {
            def.iconName = child.attribute(QStringLiteral("name"));
        } else if (tag == QLatin1String("generic-icon")) {
            def.genericIconName = child.attribute(QStringLiteral("name"));
        }
    }
    if (def.comment.isEmpty())
        def.comment = localComment;
    return true;
}

// What a file's kind adds to its name: a directory or a special file is left
// to the system database, a regular or missing file is judged by its name
// (and, for an existing file whose name is ambiguous, its content).
enum FileKind { MissingFile = 0, RegularFile = 1, OtherFile = 2 };

// stat follows symbolic links, so a link to nowhere counts as missing. A failure for another
// reason, such as a denied directory, tells nothing about the file and gives OtherFile, which
// answerByName declines.
FileKind fileKind(const QString& filePath)
{
#ifdef Q_OS_UNIX
    struct stat status;
    if (::stat(QFile::encodeName(filePath).constData(), &status) == 0)
        return S_ISREG(status.st_mode) ? RegularFile : OtherFile;
    return errno == ENOENT || errno == ENOTDIR ? MissingFile : OtherFile;
#else
    // Without stat no kind is found out here, so answerByName goes on only for callers that pass a
    // known kind.
    Q_UNUSED(filePath)
    return OtherFile;
#endif
}

// The answers for one set of matched system patterns, filled as they are
// asked for: by file kind (missing, regular) and mode (default, extension).
struct NameAnswers
{
    // Known means byFile holds the answer for that slot; ByContent means that names with this
    // pattern set need the file itself each time.
    enum State : quint8 { Unknown, Known, ByContent };
    // Indexed by kind * 2, plus 1 for extension mode: a missing file uses 0 and 1, a regular one 2
    // and 3. OtherFile would index past the end, so it must be turned away earlier.
    MimeType byFile[4];
    State state[4] = {Unknown, Unknown, Unknown, Unknown};
    QList<MimeType> candidates;
    // An empty candidate list is a valid answer too, so it cannot stand for "not asked yet".
    bool candidatesKnown = false;
};

// When a new key meets a full table, the whole table is emptied and fills again on demand.
const int MaxNameAnswers = 4096;
// A change of the system's files can go unnoticed for about this long.
const qint64 SystemCheckInterval = 5000; // milliseconds

} // namespace

// Const lookups write to the mutable members alone, and those are covered by a mutex, an atomic or
// the once flag. The other members change only while a file is loaded.
class MimeDatabasePrivate
{
public:
    QMimeDatabase system;
    QHash<QString, Definition> types;
    // Names in the order of their first definition, which QHash does not keep; allMimeTypes lists
    // them this way.
    QStringList typeOrder;
    // From alias to the defining type's name. When two types claim an alias, the one merged last
    // has it.
    QHash<QString, QString> aliases;
    QList<Glob> globs;
    QStringList files;
    // Resolved types by the name asked for; classifying many files asks for
    // the same few types over and over.
    mutable QMutex cacheMutex;
    // Unknown names are cached too, as invalid types. An alias and the name it stands for get
    // separate entries.
    mutable QHash<QString, MimeType> cache;

    GlobIndex customIndex{GlobIndex::Workbench};
    // The system's answers by the set of its glob patterns a name matches:
    // the system database decides a name by that set alone, so one answer
    // serves every name with the same set.
    mutable std::once_flag systemGlobsLoaded;
    mutable SystemGlobs systemGlobs;
    // Turns true at most once, when the patterns load, and stays false once a change or a
    // disagreement clears it.
    mutable std::atomic<bool> byNameUsable{false};
    mutable std::atomic<qint64> nextSystemCheck{0};
    mutable QMutex byNameMutex;
    mutable QHash<QString, NameAnswers> byName;

    bool parseFile(const QString& filePath, QList<Definition>& defs, QList<Glob>& newGlobs,
                   QString* error) const;
    void merge(const QList<Definition>& defs, const QList<Glob>& newGlobs);
    QString resolveAlias(const QString& name) const;
    QStringList parentsOf(const QString& name) const;
    QStringList ancestorsOf(const QString& name) const;
    MimeType build(const QString& name) const;
    MimeType resolve(const QString& name) const;
    QList<const Glob*> matchingGlobs(const QString& fileName) const;
    MimeType bestCustomMatch(const QString& fileName) const;
    MimeType bySystem(const QFileInfo& fileInfo, MimeDatabase::MatchMode mode) const;

    bool canAnswerByName() const;
    bool systemKey(const QString& fileName, QString* key) const;
    bool agreesWithSystem(const QString& key, const QList<QMimeType>& systemTypes) const;
    bool answerByName(const QString& filePath, MimeDatabase::MatchMode mode, MimeType* answer,
                      int known_kind = -1) const;
    QList<MimeType> candidatesByName(const QString& fileName) const;
};

// Writes only to the caller's lists. After a failure they may hold what came before the bad
// element, so the caller must discard them.
bool MimeDatabasePrivate::parseFile(const QString& filePath, QList<Definition>& defs,
                                    QList<Glob>& newGlobs, QString* error) const
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot open the mime types file \"%1\": %2")
                     .arg(filePath, file.errorString());
        return false;
    }
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!Core::XmlText::parse(&document, &file, &message, &line, &column)) {
        *error = QStringLiteral("The mime types file \"%1\" could not be parsed. Error on line "
                                "%2 column %3: %4")
                     .arg(filePath)
                     .arg(line)
                     .arg(column)
                     .arg(message);
        return false;
    }
    for (QDomElement element = document.documentElement().firstChildElement(QStringLiteral("mime-type"));
         !element.isNull(); element = element.nextSiblingElement(QStringLiteral("mime-type"))) {
        Definition def;
        def.name = element.attribute(QStringLiteral("type"));
        // Exactly one slash with text on both sides: "text/x-log" passes; "text", "/x-log" and
        // "a/b/c" do not.
        if (def.name.count(QLatin1Char('/')) != 1 || def.name.startsWith(QLatin1Char('/'))
            || def.name.endsWith(QLatin1Char('/'))) {
            *error = lineError(filePath, element, QStringLiteral("a mime type without a valid name"));
            return false;
        }
        if (!readTypeElement(element, filePath, def, newGlobs, error))
            return false;
        defs.append(def);
    }
    return true;
}

// A type defined again is extended, not replaced: texts that are given overwrite, lists grow. A
// later file may thus set just an icon and leave the comment and globs as they were.
void MimeDatabasePrivate::merge(const QList<Definition>& defs, const QList<Glob>& newGlobs)
{
    for (const Definition& def : defs) {
        auto it = types.find(def.name);
        if (it == types.end()) {
            types.insert(def.name, def);
            typeOrder.append(def.name);
        } else {
            if (!def.comment.isEmpty())
                it->comment = def.comment;
            if (!def.iconName.isEmpty())
                it->iconName = def.iconName;
            if (!def.genericIconName.isEmpty())
                it->genericIconName = def.genericIconName;
            appendUnique(it->globs, def.globs);
            appendUnique(it->parents, def.parents);
            appendUnique(it->aliases, def.aliases);
        }
        for (const QString& alias : def.aliases)
            aliases.insert(alias, def.name);
    }
    for (Glob glob : newGlobs) {
        // Must be read before the append, so that it equals the index the glob gets: with 12 globs
        // present the next has order 12 and is globs.at(12), the id the index will return.
        glob.order = globs.size();
        prepareGlob(glob);
        customIndex.add(glob.pattern, glob.caseSensitive, glob.order);
        globs.append(glob);
    }
}

// Our own type names come before any alias, so an alias cannot hide a defined type. An unknown
// name comes back unchanged, so the result does not prove that the type exists.
QString MimeDatabasePrivate::resolveAlias(const QString& name) const
{
    if (types.contains(name))
        return name;
    const auto alias = aliases.constFind(name);
    if (alias != aliases.constEnd())
        return alias.value();
    const QMimeType systemType = system.mimeTypeForName(name);
    return systemType.isValid() ? systemType.name() : name;
}

// Parents from our files replace the system's instead of adding to them. The fallback serves just
// our own types that the system does not know; a name unknown to both has no parents.
QStringList MimeDatabasePrivate::parentsOf(const QString& name) const
{
    QStringList result;
    const auto it = types.constFind(name);
    if (it != types.constEnd()) {
        for (const QString& parent : it->parents)
            appendUnique(result, {resolveAlias(parent)});
        if (!result.isEmpty())
            return result;
    }
    const QMimeType systemType = system.mimeTypeForName(name);
    if (systemType.isValid())
        return systemType.parentMimeTypes();
    const QString parent = it != types.constEnd() ? fallbackParent(name) : QString();
    return parent.isEmpty() ? QStringList() : QStringList(parent);
}

// Walks breadth first, so nearer ancestors come first. The name itself starts out as seen, which
// ends loops: if a has parent b and b has parent a, the ancestors of a are just b.
QStringList MimeDatabasePrivate::ancestorsOf(const QString& name) const
{
    QStringList result;
    QStringList queue = parentsOf(name);
    QSet<QString> seen = {name};
    while (!queue.isEmpty()) {
        const QString next = queue.takeFirst();
        if (seen.contains(next))
            continue;
        seen.insert(next);
        result.append(next);
        queue.append(parentsOf(next));
    }
    return result;
}

MimeType MimeDatabasePrivate::build(const QString& nameOrAlias) const
{
    {
        QMutexLocker locker(&cacheMutex);
        const auto cached = cache.constFind(nameOrAlias);
        if (cached != cache.constEnd())
            return cached.value();
    }
    // Worked out without holding the lock. Two threads may resolve the same name at once; the
    // second insert then replaces an equal value.
    const MimeType result = resolve(nameOrAlias);
    QMutexLocker locker(&cacheMutex);
    cache.insert(nameOrAlias, result);
    return result;
}

MimeType MimeDatabasePrivate::resolve(const QString& nameOrAlias) const
{
    MimeType result;
    if (nameOrAlias.isEmpty())
        return result;
    const QString name = resolveAlias(nameOrAlias);
    // Qt follows its own aliases here, so systemType may carry another name than ours; the result
    // keeps ours.
    const QMimeType systemType = system.mimeTypeForName(name);
    const auto it = types.constFind(name);
    if (it == types.constEnd() && !systemType.isValid())
        return result;

    MimeTypeData* data = result.d.data();
    data->name = name;
    if (it != types.constEnd()) {
        data->comment = it->comment;
        data->iconName = it->iconName;
        data->genericIconName = it->genericIconName;
        data->globPatterns = it->globs;
        data->aliases = it->aliases;
    }
    // The system fills in texts and icons we left empty, while patterns and aliases are joined,
    // ours first.
    if (systemType.isValid()) {
        if (data->comment.isEmpty())
            data->comment = systemType.comment();
        if (data->iconName.isEmpty())
            data->iconName = systemType.iconName();
        if (data->genericIconName.isEmpty())
            data->genericIconName = systemType.genericIconName();
        appendUnique(data->globPatterns, systemType.globPatterns());
        appendUnique(data->aliases, systemType.aliases());
    }
    // Takes the resolved name, since parentsOf finds our types by exact name and would miss them
    // under an alias.
    data->parents = parentsOf(name);
    data->ancestors = ancestorsOf(name);
    return result;
}

QList<const Glob*> MimeDatabasePrivate::matchingGlobs(const QString& fileName) const
{
    QList<int> ids;
    customIndex.match(fileName, customIndex.fold(fileName), ids);
    QList<GlobMatch> matches;
    for (const int id : std::as_const(ids))
        matches.append({&globs.at(id), globs.at(id).literal});
    // A literal name beats any pattern; then the higher weight, then the
    // longer pattern ("*.tvd.xml" before "*.xml"), then the earlier definition.
    std::stable_sort(matches.begin(), matches.end(), [](const GlobMatch& a, const GlobMatch& b) {
        // Tested before the weight, so a literal "Makefile" of weight 10 beats "Make*" of weight
        // 100.
        if (a.literal != b.literal)
            return a.literal;
        if (a.glob->weight != b.glob->weight)
            return a.glob->weight > b.glob->weight;
        if (a.glob->pattern.size() != b.glob->pattern.size())
            return a.glob->pattern.size() > b.glob->pattern.size();
        // Orders differ between globs, so the result does not depend on the sequence in which the
        // index returned the ids.
        return a.glob->order < b.glob->order;
    });
    QList<const Glob*> result;
    for (const GlobMatch& match : matches)
        result.append(match.glob);
    return result;
}

// Expects a name without its directory. An invalid result means that no pattern of ours matched
// and the system should be asked.
MimeType MimeDatabasePrivate::bestCustomMatch(const QString& fileName) const
{
    const QList<const Glob*> matches = matchingGlobs(fileName);
    return matches.isEmpty() ? MimeType() : build(matches.first()->type);
}

MimeType MimeDatabasePrivate::bySystem(const QFileInfo& fileInfo, MimeDatabase::MatchMode mode) const
{
    // A directory called "src.v" must not take the type of a "*.v" file, so directories skip our
    // patterns; other special files do not.
    if (mode != MimeDatabase::MatchContent && !fileInfo.isDir()) {
        const MimeType custom = bestCustomMatch(fileInfo.fileName());
        if (custom.isValid())
            return custom;
    }
    // The cast relies on MatchMode having the same values as QMimeDatabase::MatchMode.
    const auto systemMode = static_cast<QMimeDatabase::MatchMode>(mode);
    return build(system.mimeTypeForFile(fileInfo, systemMode).name());
}

// The system database reads its files again when they change; once they
// did, the patterns read here may be stale, and every question goes to it.
bool MimeDatabasePrivate::canAnswerByName() const
{
    // The first question loads the patterns, while other threads wait here until that is done.
    std::call_once(systemGlobsLoaded, [this] { byNameUsable = systemGlobs.load(); });
    if (!byNameUsable)
        return false;
    const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    // The exchange lets one thread per interval make the check while the rest carry on. A due time
    // of 0 marks the first question, whose patterns are fresh: at 12000 it sets 17000, a question
    // at 16000 does nothing, and one at 18000 sets 23000 and runs isCurrent.
    qint64 due = nextSystemCheck;
    if (now >= due && nextSystemCheck.compare_exchange_strong(due, now + SystemCheckInterval)
        && due != 0 && !systemGlobs.isCurrent()) {
        byNameUsable = false;
        QMutexLocker locker(&byNameMutex);
        byName.clear();
    }
    return byNameUsable;
}

// The system patterns a name matches, as the key of the answers for it;
// false for a name that must go to the system database every time.
bool MimeDatabasePrivate::systemKey(const QString& fileName, QString* key) const
{
    // Ids are appended to the key, so it must come in empty; after a false return it may hold a
    // part and must not be used.
    if (fileName.isEmpty() || !canAnswerByName())
        return false;
    QList<int> ids;
    systemGlobs.index().match(fileName, fileName.toLower(), ids);
    // Sorting gives equal sets equal keys: ids 17 and 3 make "3,17,". The comma keeps 1 and 23
    // apart from 12 and 3. A name that matches nothing has an empty key, which is valid and shared
    // by all such names.
    std::sort(ids.begin(), ids.end());
    for (const int id : std::as_const(ids)) {
        if (systemGlobs.isUncertain(id))
            return false;
        *key += QString::number(id);
        *key += QLatin1Char(',');
    }
    return true;
}

// Every type the system database names for a file name must come from the
// patterns found here, and it names one exactly when a pattern matched;
// anything else means its patterns are not the ones read, and from then on
// every question goes to it.
bool MimeDatabasePrivate::agreesWithSystem(const QString& key,
                                           const QList<QMimeType>& systemTypes) const
{
    QSet<QString> found;
    for (const QStringView id : QStringView(key).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString type = systemGlobs.typeOf(id.toInt());
        // A pattern may be filed under an alias, while systemTypes holds main names, so both sides
        // are compared by main name.
        const QMimeType known = system.mimeTypeForName(type);
        found.insert(known.isValid() ? known.name() : type);
    }
    // Runs one way: with a and b found here, a system answer of a alone agrees, but one that
    // includes c does not.
    bool agrees = found.isEmpty() == systemTypes.isEmpty();
    for (const QMimeType& type : systemTypes)
        agrees = agrees && found.contains(type.name());
    if (!agrees) {
        byNameUsable = false;
        QMutexLocker locker(&byNameMutex);
        byName.clear();
    }
    return agrees;
}

// Answers from the name where the name decides, as the system database
// would: it never reads a file whose patterns name a single type, and a
// missing file has no content to read. Everything else stays with bySystem.
bool MimeDatabasePrivate::answerByName(const QString& filePath, MimeDatabase::MatchMode mode,
                                       MimeType* answer, int known_kind) const
{
    if (mode == MimeDatabase::MatchContent)
        return false;
    // "src/top.v" gives "top.v". Without a slash lastIndexOf is -1 and the whole path is kept; a
    // path that ends in a slash leaves an empty name and is declined.
    const QString fileName = filePath.mid(filePath.lastIndexOf(QLatin1Char('/')) + 1);
    if (fileName.isEmpty() || !canAnswerByName())
        return false;
    const FileKind kind = known_kind >= 0 ? FileKind(known_kind) : fileKind(filePath);
    if (kind == OtherFile)
        return false;
    *answer = bestCustomMatch(fileName);
    // Our patterns decide before the system's, in the same order as in bySystem, so both routes
    // agree.
    if (answer->isValid())
        return true;

    QString key;
    if (!systemKey(fileName, &key))
        return false;
    const int slot = kind * 2 + (mode == MimeDatabase::MatchExtension ? 1 : 0);
    {
        QMutexLocker locker(&byNameMutex);
        const auto known = byName.constFind(key);
        if (known != byName.constEnd() && known->state[slot] != NameAnswers::Unknown) {
            // The caller then runs bySystem, which can look at this very file.
            if (known->state[slot] == NameAnswers::ByContent)
                return false;
            *answer = known->byFile[slot];
            return true;
        }
    }
    *answer = bySystem(QFileInfo(filePath), mode);
    // A file that appeared, went or changed kind meanwhile says nothing
    // about other names.
    if (fileKind(filePath) != kind)
        return true;
    const QList<QMimeType> systemTypes = system.mimeTypesForFileName(fileName);
    // The answer came from the system and is right for this file, so it is still returned, just
    // not stored. The call may lock byNameMutex, so it has to come before the locker below.
    if (!agreesWithSystem(key, systemTypes))
        return true;
    // A regular file in default mode is decided by name only if the system names exactly one type
    // and the answer is that type. With none or several, two files with the same key may differ by
    // content. Missing files and extension mode read no content, so their answers stay Known.
    NameAnswers::State state = NameAnswers::Known;
    if (kind == RegularFile && mode == MimeDatabase::MatchDefault
        && (systemTypes.size() != 1 || systemTypes.first().name() != answer->name()))
        state = NameAnswers::ByContent;
    QMutexLocker locker(&byNameMutex);
    // A key already present adds no entry, so filling another of its slots must not empty the
    // table.
    if (byName.size() >= MaxNameAnswers && !byName.contains(key))
        byName.clear();
    NameAnswers& answers = byName[key];
    answers.state[slot] = state;
    answers.byFile[slot] = *answer;
    return true;
}

QList<MimeType> MimeDatabasePrivate::candidatesByName(const QString& fileName) const
{
    QList<MimeType> result;
    QStringList seen;
    for (const Glob* glob : matchingGlobs(fileName)) {
        // Several globs may belong to one type; it is listed once, at the place of its best glob.
        if (seen.contains(glob->type))
            continue;
        seen.append(glob->type);
        result.append(build(glob->type));
    }
    // One match of our own is enough to leave the system's candidates out; the two lists are not
    // joined.
    if (!result.isEmpty())
        return result;
    QString key;
    const bool byNameOk = systemKey(fileName, &key);
    if (byNameOk) {
        QMutexLocker locker(&byNameMutex);
        const auto known = byName.constFind(key);
        if (known != byName.constEnd() && known->candidatesKnown)
            return known->candidates;
    }
    const QList<QMimeType> systemTypes = system.mimeTypesForFileName(fileName);
    for (const QMimeType& type : systemTypes)
        result.append(build(type.name()));
    // agreesWithSystem may take byNameMutex itself, and a QMutex is not recursive, so the lock
    // follows the call.
    if (byNameOk && agreesWithSystem(key, systemTypes)) {
        QMutexLocker locker(&byNameMutex);
        if (byName.size() >= MaxNameAnswers && !byName.contains(key))
            byName.clear();
        NameAnswers& answers = byName[key];
        answers.candidates = result;
        answers.candidatesKnown = true;
    }
    return result;
}

MimeDatabase::MimeDatabase()
    : d(std::make_unique<MimeDatabasePrivate>())
{
}

MimeDatabase::~MimeDatabase() = default;

// Parsing goes into local lists, so a failure leaves the database as it was; the local message
// lets callers pass a null error.
bool MimeDatabase::addMimeTypesFile(const QString& filePath, QString* error)
{
    QList<Definition> defs;
    QList<Glob> globs;
    QString message;
    if (!d->parseFile(filePath, defs, globs, &message)) {
        if (error)
            *error = message;
        return false;
    }
    d->merge(defs, globs);
    d->files.append(filePath);
    {
        // Stored answers hold types built from the old definitions, so both caches go after the
        // merge. The two locks are taken in turn, not nested.
        QMutexLocker locker(&d->byNameMutex);
        d->byName.clear();
    }
    QMutexLocker locker(&d->cacheMutex);
    d->cache.clear();
    return true;
}

QStringList MimeDatabase::loadedFiles() const
{
    return d->files;
}

MimeType MimeDatabase::mimeTypeForName(const QString& nameOrAlias) const
{
    return d->build(nameOrAlias);
}

MimeType MimeDatabase::mimeTypeForFile(const QString& fileName, MatchMode mode) const
{
    MimeType answer;
    if (d->answerByName(fileName, mode, &answer))
        return answer;
    return d->bySystem(QFileInfo(fileName), mode);
}

MimeType MimeDatabase::mimeTypeForFile(const QString& fileName, KnownKind kind, MatchMode mode) const
{
    // answerByName casts the passed number back to FileKind, so the two enums must keep equal
    // values.
    static_assert(int(KnownMissing) == int(MissingFile) && int(KnownRegularFile) == int(RegularFile)
                      && int(KnownOther) == int(OtherFile),
                  "the kinds a caller knows are the kinds of a file looked at");
    MimeType answer;
    if (d->answerByName(fileName, mode, &answer, int(kind)))
        return answer;
    return d->bySystem(QFileInfo(fileName), mode);
}

MimeType MimeDatabase::mimeTypeForFile(const QFileInfo& fileInfo, MatchMode mode) const
{
    MimeType answer;
    if (d->answerByName(fileInfo.filePath(), mode, &answer))
        return answer;
    return d->bySystem(fileInfo, mode);
}

QList<MimeType> MimeDatabase::mimeTypesForFileName(const QString& fileName) const
{
    return d->candidatesByName(QFileInfo(fileName).fileName());
}

MimeType MimeDatabase::mimeTypeForData(const QByteArray& data) const
{
    // No content rules are read from our files, so the system judges the data; build then adds
    // what we define for that type.
    return d->build(d->system.mimeTypeForData(data).name());
}

MimeType MimeDatabase::mimeTypeForFileNameAndData(const QString& fileName,
                                                  const QByteArray& data) const
{
    // A match by our own patterns settles the type without a look at the data.
    const MimeType custom = d->bestCustomMatch(QFileInfo(fileName).fileName());
    if (custom.isValid())
        return custom;
    return d->build(d->system.mimeTypeForFileNameAndData(fileName, data).name());
}

QString MimeDatabase::suffixForFileName(const QString& fileName) const
{
    const QString name = QFileInfo(fileName).fileName();
    for (const Glob* glob : d->matchingGlobs(name)) {
        // Taking 2 off the length drops the "*.": "*.tvd.xml" has 9 characters and leaves 7,
        // "tvd.xml". The text is cut from the name, so "CPU.TVD.XML" gives "TVD.XML". Better
        // matches that are no suffix pattern are passed over.
        if (glob->suffix)
            return name.right(glob->pattern.size() - 2);
    }
    return d->system.suffixForFileName(name);
}

QList<MimeType> MimeDatabase::allMimeTypes() const
{
    QList<MimeType> result;
    for (const QString& name : d->typeOrder)
        result.append(d->build(name));
    const QList<QMimeType> systemTypes = d->system.allMimeTypes();
    for (const QMimeType& type : systemTypes) {
        // Types we also define were already added above, with the system's data blended in by
        // build.
        if (!d->types.contains(type.name()))
            result.append(d->build(type.name()));
    }
    return result;
}

} // namespace MimeTypes
