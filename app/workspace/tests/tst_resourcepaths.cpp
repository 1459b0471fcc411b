// Every ":/..." path the sources name (string literals and the icons of .ui
// forms) must be found in the compiled resources of the target that uses it:
// each library, plug-in and program is loaded on its own, with what it links,
// and each of its paths is opened. Images must also read as images, so that
// no icon shows blank.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLibrary>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <vector>
#include <testsupport/testmain.h>

namespace {

// A target: the folder its sources live in and the shared objects that hold
// the resources it can reach (its own and those of what it links).
struct Owner
{
    QString folder;
    QStringList libraries;
};

struct Use
{
    QString file;
    QString path;
};

QList<Owner> owners()
{
    QList<Owner> result;
    for (const QString& entry : QStringLiteral(TRV_RESOURCE_OWNERS).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        result.append({QDir::cleanPath(entry.left(equals)),
                       entry.mid(equals + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)});
    }
    return result;
}

bool isInside(const QString& file, const QString& folder)
{
    return file.startsWith(folder + QLatin1Char('/'));
}

// The owner with the deepest folder holding the file, or -1.
int ownerOf(const QString& file, const QList<Owner>& all)
{
    int best = -1;
    for (int i = 0; i < all.size(); ++i) {
        if (isInside(file, all.at(i).folder) && (best < 0 || all.at(i).folder.size() > all.at(best).folder.size()))
            best = i;
    }
    return best;
}

QStringList pathsIn(const QString& file)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    static const QRegularExpression literal(QStringLiteral("\"(:/[^\"\\\\\\s]*)\""));
    static const QRegularExpression form(QStringLiteral(">(:/[^<\\s]+)<"));
    const QRegularExpression& pattern = file.endsWith(QLatin1String(".ui")) ? form : literal;
    QStringList paths;
    for (const QString& line : QString::fromUtf8(source.readAll()).split(QLatin1Char('\n'))) {
        const QString code = line.trimmed();
        if (code.startsWith(QLatin1String("//")) || code.startsWith(QLatin1Char('*'))
            || code.startsWith(QLatin1String("/*")))
            continue;
        for (auto match = pattern.globalMatch(line); match.hasNext();) {
            const QString path = match.next().captured(1);
            // ":/" and ":/prefix/" are tests of a path, not resources.
            if (!path.endsWith(QLatin1Char('/')))
                paths.append(path);
        }
    }
    return paths;
}

// Sources of the product, without tests, benchmarks and build folders.
QList<Use> usesUnder(const QString& root)
{
    QList<Use> uses;
    QStringList pending{root};
    while (!pending.isEmpty()) {
        const QDir folder(pending.takeLast());
        if (folder.exists(QStringLiteral("CMakeCache.txt")))
            continue;
        for (const QFileInfo& entry : folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)) {
            const QString name = entry.fileName();
            if (entry.isDir()) {
                // The checkout's own build folders (build-*, which git
                // ignores) may hold whole copies of other trees.
                const bool build_folder = folder.path() == root && name.startsWith(QLatin1String("build-"));
                if (!name.startsWith(QLatin1Char('.')) && name != QLatin1String("tests")
                    && name != QLatin1String("benchmarks") && !build_folder)
                    pending.append(entry.filePath());
            } else if (name.endsWith(QLatin1String(".cpp")) || name.endsWith(QLatin1String(".h"))
                       || name.endsWith(QLatin1String(".ui"))) {
                for (const QString& path : pathsIn(entry.filePath()))
                    uses.append({QDir(root).relativeFilePath(entry.filePath()), path});
            }
        }
    }
    return uses;
}

// Why the path is not usable, or an empty string.
QString problemWith(const QString& path)
{
    if (!QFile::exists(path))
        return QStringLiteral("not in the resources");
    const QByteArray suffix = QFileInfo(path).suffix().toLower().toLatin1();
    if (!suffix.isEmpty() && !QImageReader::supportedImageFormats().contains(suffix))
        return QString();
    QImageReader reader(path);
    if (reader.read().isNull())
        return QStringLiteral("not readable as an image (%1)").arg(reader.errorString());
    return QString();
}

} // namespace

class tst_ResourcePaths : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyUseHasATarget();
    void pathsResolveInTheirTarget_data();
    void pathsResolveInTheirTarget();
    void problemsAreNamed();

private:
    QList<Owner> m_owners;
    QList<Use> m_uses;
};

void tst_ResourcePaths::initTestCase()
{
    m_owners = owners();
    QVERIFY(m_owners.size() > 4);
    m_uses = usesUnder(QDir::cleanPath(QStringLiteral(TRV_SOURCE_ROOT)));
    // The scan itself works: the framework's and the core's icons are found.
    QVERIFY(m_uses.size() > 50);
}

void tst_ResourcePaths::everyUseHasATarget()
{
    const QString root = QDir::cleanPath(QStringLiteral(TRV_SOURCE_ROOT));
    QStringList orphans;
    for (const Use& use : std::as_const(m_uses)) {
        if (ownerOf(root + QLatin1Char('/') + use.file, m_owners) < 0)
            orphans.append(use.file + QStringLiteral(": ") + use.path);
    }
    orphans.removeDuplicates();
    QVERIFY2(orphans.isEmpty(), qPrintable(QStringLiteral("No target is known for:\n") + orphans.join(QLatin1Char('\n'))));
}

void tst_ResourcePaths::pathsResolveInTheirTarget_data()
{
    QTest::addColumn<int>("owner");
    const QString root = QDir::cleanPath(QStringLiteral(TRV_SOURCE_ROOT));
    for (int i = 0; i < m_owners.size(); ++i)
        QTest::newRow(qPrintable(QDir(root).relativeFilePath(m_owners.at(i).folder))) << i;
}

void tst_ResourcePaths::pathsResolveInTheirTarget()
{
    QFETCH(int, owner);
    const Owner& target = m_owners.at(owner);
    const QString root = QDir::cleanPath(QStringLiteral(TRV_SOURCE_ROOT));
    std::vector<std::unique_ptr<QLibrary>> loaded;
    for (const QString& file : target.libraries) {
        loaded.push_back(std::make_unique<QLibrary>(file));
        QVERIFY2(loaded.back()->load(), qPrintable(loaded.back()->errorString()));
    }
    QStringList problems;
    for (const Use& use : std::as_const(m_uses)) {
        if (ownerOf(root + QLatin1Char('/') + use.file, m_owners) != owner)
            continue;
        const QString problem = problemWith(use.path);
        if (!problem.isEmpty())
            problems.append(QStringLiteral("%1: %2 is %3").arg(use.file, use.path, problem));
    }
    // Unloaded again, so that the next target cannot borrow these resources.
    for (auto library = loaded.rbegin(); library != loaded.rend(); ++library)
        (*library)->unload();
    problems.removeDuplicates();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// The check itself tells a missing path and a blank image apart from a good one.
void tst_ResourcePaths::problemsAreNamed()
{
    QCOMPARE(problemWith(QStringLiteral(":/corvexa/coregui/icons/new_16x16.png")), QString());
    QVERIFY(problemWith(QStringLiteral(":/corvexa/coregui/icons/no_such_icon.png")).contains(QLatin1String("not in")));
    QTemporaryDir folder;
    const QString blank = folder.filePath(QStringLiteral("blank.png"));
    QFile file(blank);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    QVERIFY(problemWith(blank).contains(QLatin1String("not readable")));
}

TRV_TEST_MAIN(tst_ResourcePaths)
#include "tst_resourcepaths.moc"
