#include <corvexacore/guardedremoval.h>

#include <testsupport/testsupport.h>

#include <QtTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <testsupport/testmain.h>

using Core::GuardedRemoval;

// Deleting from disk: what is refused, what is removed, and that nothing
// outside the named root (or reached through a link) is ever touched.
class tst_GuardedRemoval : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void removal_data();
    void removal();
    void realHomeAndRootAreRefused();
    void physicalPathResolvesLinksBeforeDotDot();

private:
    QStringList tree() const;
    QString resolve(const QString& path) const;

    std::unique_ptr<TestSupport::TemporaryFolder> m_base;
};

// base/
//   home/            (HOME during the test) notes.txt, other/O.tvd.xml
//   root/            the folder removals are confined to
//     gen/out.bit, gen/deep/x.o, gen/escape -> ../../outside
//     up -> ../outside/sub         (root/up/.. is base/outside)
//     homelink -> ../home
//   outside/precious.txt, outside/sub/s.txt
void tst_GuardedRemoval::init()
{
    m_base = std::make_unique<TestSupport::TemporaryFolder>();
    m_base->writeFile("home/notes.txt", "mine");
    m_base->writeFile("home/other/O.tvd.xml", "<component/>");
    m_base->writeFile("root/gen/out.bit", "bits");
    m_base->writeFile("root/gen/deep/x.o", "obj");
    m_base->writeFile("outside/precious.txt", "keep");
    m_base->writeFile("outside/sub/s.txt", "keep");
    QVERIFY(QFile::link("../../outside", m_base->filePath("root/gen/escape")));
    QVERIFY(QFile::link("../outside/sub", m_base->filePath("root/up")));
    QVERIFY(QFile::link("../home", m_base->filePath("root/homelink")));
    qputenv("HOME", QFile::encodeName(m_base->filePath("home")));
}

QString tst_GuardedRemoval::resolve(const QString& path) const
{
    if (path.startsWith(QLatin1Char('/')) || path.isEmpty())
        return path;
    return m_base->path() + QLatin1Char('/') + path;
}

QStringList tst_GuardedRemoval::tree() const
{
    // Every entry below base, links listed but never entered.
    QStringList entries;
    QDirIterator it(m_base->path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next().mid(m_base->path().size() + 1);
    entries.sort();
    return entries;
}

void tst_GuardedRemoval::removal_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QStringList>("gone");

    const QStringList gen = {"root/gen", "root/gen/deep", "root/gen/deep/x.o", "root/gen/escape",
                             "root/gen/out.bit"};
    QTest::newRow("file inside root") << "root/gen/out.bit" << "root" << false
                                      << QStringList{"root/gen/out.bit"};
    QTest::newRow("folder holding a link outside") << "root/gen" << "root" << false << gen;
    QTest::newRow("link to outside removes the link")
        << "root/gen/escape" << "root" << false << QStringList{"root/gen/escape"};
    QTest::newRow("link to home removes the link")
        << "root/homelink" << "root" << false << QStringList{"root/homelink"};
    QTest::newRow("the root itself")
        << "root" << "root" << false
        << (QStringList{"root", "root/up", "root/homelink"} + gen);
    QTest::newRow("missing path") << "root/never" << "root" << false << QStringList();
    QTest::newRow("dot-dot through a link") << "root/up/../precious.txt" << "root" << true
                                            << QStringList();
    QTest::newRow("dot-dot through a link to the folder") << "root/up/.." << "root" << true
                                                          << QStringList();
    QTest::newRow("lexical escape") << "root/../outside" << "root" << true << QStringList();
    QTest::newRow("outside the root") << "outside/precious.txt" << "root" << true << QStringList();
    QTest::newRow("into a link's target") << "root/gen/escape/precious.txt" << "root" << true
                                          << QStringList();
    QTest::newRow("home folder") << "home" << "home" << true << QStringList();
    QTest::newRow("home through a link") << "root/homelink/." << "root" << true << QStringList();
    QTest::newRow("above home") << "" << "" << true << QStringList();
    QTest::newRow("file system root") << "/" << "/" << true << QStringList();
    QTest::newRow("root named as /") << "outside/precious.txt" << "/" << true << QStringList();
    QTest::newRow("no root named") << "root/gen" << "" << true << QStringList();
    QTest::newRow("folder below home")
        << "home/other" << "home" << false << QStringList{"home/other", "home/other/O.tvd.xml"};
}

void tst_GuardedRemoval::removal()
{
    QFETCH(QString, path);
    QFETCH(QString, root);
    QFETCH(bool, refused);
    QFETCH(QStringList, gone);

    // "above home": the base folder that holds the home folder.
    const QString target = path.isEmpty() ? m_base->path() : resolve(path);
    const QString confinement = root.isEmpty() && path.isEmpty() ? m_base->path() : resolve(root);
    const QStringList before = tree();

    const GuardedRemoval::Result result = GuardedRemoval::remove(target, confinement);

    QCOMPARE(result.refused, refused);
    QCOMPARE(result.success, !refused);
    if (refused) {
        QVERIFY(!result.reason.isEmpty());
        QVERIFY(result.removed.isEmpty());
    }
    QStringList expectedLeft = before;
    for (const QString& entry : gone)
        expectedLeft.removeAll(entry);
    QCOMPARE(tree(), expectedLeft);

    // The report names exactly what went.
    QStringList reported;
    const QString physicalBase = GuardedRemoval::physicalPath(m_base->path());
    for (const QString& entry : result.removed)
        reported << entry.mid(physicalBase.size() + 1);
    reported.sort();
    QStringList expectedGone = gone;
    expectedGone.sort();
    QCOMPARE(reported, expectedGone);
}

void tst_GuardedRemoval::realHomeAndRootAreRefused()
{
    // Only asked, never attempted: the account's own home stays protected
    // whatever HOME says.
    const passwd* entry = ::getpwuid(::getuid());
    QVERIFY(entry);
    const QString realHome = QFile::decodeName(entry->pw_dir);
    QVERIFY(!GuardedRemoval::refusalReason(realHome, realHome).isEmpty());
    QVERIFY(!GuardedRemoval::refusalReason(realHome + "/..", realHome).isEmpty());
    QVERIFY(!GuardedRemoval::refusalReason("/", "/").isEmpty());
    QVERIFY(GuardedRemoval::isProtectedFolder("/"));
    QVERIFY(GuardedRemoval::isProtectedFolder(realHome));
    QVERIFY(!GuardedRemoval::isProtectedFolder(m_base->filePath("root")));
}

void tst_GuardedRemoval::physicalPathResolvesLinksBeforeDotDot()
{
    const QString physicalBase = GuardedRemoval::physicalPath(m_base->path());
    QCOMPARE(GuardedRemoval::physicalPath(m_base->filePath("root/up/..")),
             physicalBase + "/outside");
    QCOMPARE(GuardedRemoval::physicalPath(m_base->filePath("root/up"), false),
             physicalBase + "/root/up");
    QCOMPARE(GuardedRemoval::physicalPath(m_base->filePath("root/up/missing/../x")),
             physicalBase + "/outside/sub/x");
}

TRV_TEST_GUILESS_MAIN(tst_GuardedRemoval)
#include "tst_guardedremoval.moc"
