#include "svntestutils.h"

#include <SubversionAddin/subversionvcs.h>

#include <manager/designmanager.h>
#include <testsupport/fakedesign.h>
#include <versioncontrol/vcsworkingcopy.h>

#include <corvexagui/corvexaapplication.h>

#include <QTemporaryDir>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using Plugins::SubversionVcs;
using namespace SvnTests;

namespace {

VcsNode node(const QString& path, VcsNode::VcsNodeState state)
{
    VcsNode result;
    result.path = path;
    result.state = state;
    return result;
}

} // namespace

class tst_SubversionCommit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void itemOperations();
    void itemOperationsRefuseWhatIsNoItem_data();
    void itemOperationsRefuseWhatIsNoItem();
    void deleteNamesExactlyItsPath();
    void commitSendsExactlyTheCheckedItems();
    void commitOfNothingCommittable();
    void tagging();
    void addingADesign();

private:
    QString trunk(const QString& name = QString()) const
    {
        return name.isEmpty() ? m_wc + QStringLiteral("/trunk") : m_wc + QStringLiteral("/trunk/") + name;
    }

    QTemporaryDir m_session;
    QTemporaryDir m_dir;
    QString m_wc;
    QString m_other;
    SubversionVcs m_vcs;
};

void tst_SubversionCommit::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tervalon Workspace"));
    qputenv("HOME", m_dir.path().toUtf8());
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    const QString repo = m_dir.filePath(QStringLiteral("repo"));
    QProcess admin;
    admin.start(QStringLiteral("svnadmin"), {QStringLiteral("create"), repo});
    QVERIFY(admin.waitForFinished(30000) && admin.exitCode() == 0);
    const QString url = QStringLiteral("file://") + repo;
    m_wc = m_dir.filePath(QStringLiteral("wc"));
    m_other = m_dir.filePath(QStringLiteral("other"));
    QVERIFY(svn(m_dir.path(), {QStringLiteral("checkout"), url, m_wc}));
    QVERIFY(QDir().mkpath(trunk(QStringLiteral("src"))));
    QVERIFY(QDir().mkpath(m_wc + QStringLiteral("/tags")));
    for (const char* name : {"a.vhd", "b.vhd", "gone.vhd", "src/c.vhd", "src/d.vhd"})
        QVERIFY(write(trunk(QLatin1String(name)), "entity e is end;\n"));
    QVERIFY(svn(m_wc, {QStringLiteral("add"), QStringLiteral("trunk"), QStringLiteral("tags")}));
    QVERIFY(svn(m_wc, {QStringLiteral("commit"), QStringLiteral("-m"), QStringLiteral("layout")}));
    QVERIFY(svn(m_wc, {QStringLiteral("update")}));
    QVERIFY(svn(m_dir.path(), {QStringLiteral("checkout"), url, m_other}));
}

void tst_SubversionCommit::itemOperations()
{
    // Diff and revert of a modified file.
    QVERIFY(write(trunk(QStringLiteral("a.vhd")), "entity changed is end;\n"));
    QString output;
    QVERIFY(m_vcs.vcsDiff(trunk(QStringLiteral("a.vhd")), {}, nullptr, &output));
    QVERIFY2(output.contains(QStringLiteral("+entity changed is end;")), qPrintable(output));
    QVERIFY(m_vcs.vcsDiff(trunk(), {}, nullptr, &output));
    QVERIFY(output.contains(QStringLiteral("-entity e is end;")));
    QVERIFY(m_vcs.vcsRevert(trunk(QStringLiteral("a.vhd")), {}, nullptr, &output));
    QVERIFY(!status(m_wc).contains(QStringLiteral("trunk/a.vhd")));

    // Adding a folder takes only the folder when asked so.
    QVERIFY(QDir().mkpath(trunk(QStringLiteral("fresh"))));
    QVERIFY(write(trunk(QStringLiteral("fresh/x.vhd")), "x"));
    QVERIFY(m_vcs.vcsAdd(trunk(QStringLiteral("fresh")), {QStringLiteral("--depth"), QStringLiteral("empty")},
                         nullptr, &output));
    QCOMPARE(status(m_wc).value(QStringLiteral("trunk/fresh")), QStringLiteral("A"));
    QCOMPARE(status(m_wc).value(QStringLiteral("trunk/fresh/x.vhd")), QStringLiteral("?"));
    QVERIFY(m_vcs.vcsRevert(trunk(QStringLiteral("fresh")), {}, nullptr, &output));
    QCOMPARE(status(m_wc).value(QStringLiteral("trunk/fresh")), QStringLiteral("?"));
    QVERIFY(QDir(trunk(QStringLiteral("fresh"))).removeRecursively());

    // An outdated copy is brought up to date.
    QVERIFY(write(m_other + QStringLiteral("/trunk/b.vhd"), "entity theirs is end;\n"));
    QVERIFY(svn(m_other, {QStringLiteral("commit"), QStringLiteral("-m"), QStringLiteral("theirs")}));
    QVERIFY(m_vcs.vcsUpdate(m_wc, {}, nullptr, &output));
    QFile updated(trunk(QStringLiteral("b.vhd")));
    QVERIFY(updated.open(QIODevice::ReadOnly));
    QCOMPARE(updated.readAll(), QByteArray("entity theirs is end;\n"));

    // A refusal by svn is a failure with svn's reason.
    QVERIFY(!m_vcs.vcsAdd(trunk(QStringLiteral("a.vhd")), {}, nullptr, &output));
    QVERIFY2(output.contains(QStringLiteral("already under version control")), qPrintable(output));
}

void tst_SubversionCommit::itemOperationsRefuseWhatIsNoItem_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << QString();
    QTest::newRow("missing") << QStringLiteral("/nowhere/at/all.vhd");
}

void tst_SubversionCommit::itemOperationsRefuseWhatIsNoItem()
{
    QFETCH(QString, path);
    // From inside the working copy, so that a command without its target
    // would find something to act on.
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(trunk()));
    QVERIFY(write(trunk(QStringLiteral("a.vhd")), "entity local is end;\n"));
    QString output;
    QVERIFY(!m_vcs.vcsAdd(path, {}, nullptr, &output));
    QVERIFY(output.contains(QStringLiteral("neither a file nor a folder")));
    QVERIFY(!m_vcs.vcsRevert(path, {}, nullptr, &output));
    QVERIFY(!m_vcs.vcsDiff(path, {}, nullptr, &output));
    QVERIFY(!m_vcs.vcsUpdate(path, {}, nullptr, &output));
    QCOMPARE(status(m_wc).value(QStringLiteral("trunk/a.vhd")), QStringLiteral("M"));
    QVERIFY(m_vcs.vcsRevert(trunk(QStringLiteral("a.vhd")), {}, nullptr, nullptr));
    QVERIFY(QDir::setCurrent(before));
}

void tst_SubversionCommit::deleteNamesExactlyItsPath()
{
    // The caller's folder holds other versioned files; only src goes.
    QString output;
    QVERIFY(m_vcs.vcsDelete(trunk(QStringLiteral("src")), trunk(), {}, nullptr, &output));
    const QMap<QString, QString> states = status(m_wc);
    QCOMPARE(states.value(QStringLiteral("trunk/src")), QStringLiteral("D"));
    QVERIFY(!states.contains(QStringLiteral("trunk")));
    QVERIFY(!states.contains(QStringLiteral("trunk/a.vhd")));
    QVERIFY(!states.contains(QStringLiteral("trunk/b.vhd")));
    QVERIFY(QFileInfo::exists(trunk(QStringLiteral("a.vhd"))));
    QVERIFY(m_vcs.vcsRevert(trunk(), {QStringLiteral("--depth"), QStringLiteral("infinity")}, nullptr, &output));
    QVERIFY(status(m_wc).isEmpty());
}

void tst_SubversionCommit::commitSendsExactlyTheCheckedItems()
{
    // Four changes; the new folder and the missing file are checked.
    QVERIFY(QDir().mkpath(trunk(QStringLiteral("newdir"))));
    QVERIFY(write(trunk(QStringLiteral("newdir/inside.vhd")), "inside"));
    QVERIFY(QFile::remove(trunk(QStringLiteral("gone.vhd"))));
    QVERIFY(write(trunk(QStringLiteral("a.vhd")), "entity modified is end;\n"));
    QVERIFY(write(trunk(QStringLiteral("new file.vhd")), "new"));
    // Something an earlier commit left in the application's changelist.
    QVERIFY(svn(trunk(), {QStringLiteral("changelist"), QStringLiteral("TervalonWorkspace-svn-changelist"),
                          QStringLiteral("a.vhd")}));

    VcsWorkingCopy copy(trunk(), QString());
    copy.nodes << node(QStringLiteral("newdir"), VcsNode::StateUnversioned)
               << node(QStringLiteral("gone.vhd"), VcsNode::StateMissing)
               << node(QStringLiteral("b.vhd"), VcsNode::StateUpToDate);
    QString output;
    QVERIFY2(m_vcs.vcsCommit(&copy, QStringLiteral("two of four"), {}, nullptr, &output), qPrintable(output));

    const QMap<QString, QString> states = status(trunk());
    QCOMPARE(states.value(QStringLiteral("a.vhd")), QStringLiteral("M"));
    QCOMPARE(states.value(QStringLiteral("new file.vhd")), QStringLiteral("?"));
    QCOMPARE(states.value(QStringLiteral("newdir/inside.vhd")), QStringLiteral("?"));
    QVERIFY(!states.contains(QStringLiteral("newdir")));
    QVERIFY(!states.contains(QStringLiteral("gone.vhd")));

    const QString log = runText(m_wc, {QStringLiteral("log"), QStringLiteral("-v"), QStringLiteral("-l1"),
                                       QStringLiteral("--xml"), QStringLiteral("-r"), QStringLiteral("HEAD:1")});
    QVERIFY(log.contains(QStringLiteral("<msg>Tervalon Workspace : two of four</msg>")));
    QVERIFY2(log.contains(QStringLiteral(">/trunk/newdir</path>")), qPrintable(log));
    QVERIFY(log.contains(QStringLiteral(">/trunk/gone.vhd</path>")));
    QCOMPARE(log.count(QStringLiteral("</path>")), 2);

    QVERIFY(svn(trunk(), {QStringLiteral("revert"), QStringLiteral("a.vhd")}));
    QVERIFY(QFile::remove(trunk(QStringLiteral("new file.vhd"))));
    QVERIFY(QFile::remove(trunk(QStringLiteral("newdir/inside.vhd"))));
    QVERIFY(svn(m_wc, {QStringLiteral("update")}));
}

void tst_SubversionCommit::commitOfNothingCommittable()
{
    QVERIFY(!m_vcs.vcsCommit(nullptr, QStringLiteral("m"), {}, nullptr, nullptr));
    VcsWorkingCopy copy(trunk(), QString());
    copy.nodes << node(QStringLiteral("b.vhd"), VcsNode::StateUpToDate)
               << node(QStringLiteral("a.vhd"), VcsNode::StateConflicted);
    QString output;
    QVERIFY(!m_vcs.vcsCommit(&copy, QStringLiteral("m"), {}, nullptr, &output));
    QVERIFY(output.contains(QStringLiteral("Nothing to commit")));
}

// A tag is the committed revision on the repository side: local edits and
// unversioned files of the working copy never reach it, and the working copy
// itself is left as it was.
void tst_SubversionCommit::tagging()
{
    const QString url = QStringLiteral("file://") + m_dir.filePath(QStringLiteral("repo"));
    QVERIFY(svn(m_wc, {QStringLiteral("update")}));
    QVERIFY(write(trunk(QStringLiteral("a.vhd")), "entity committed is end;\n"));
    VcsWorkingCopy committed(trunk(), QString());
    VcsNode node;
    node.path = QStringLiteral("a.vhd");
    node.state = VcsNode::StateModified;
    committed.nodes << node;
    QString output;
    QVERIFY2(m_vcs.vcsCommit(&committed, QStringLiteral("before the tag"), {}, nullptr, &output), qPrintable(output));
    // Not committed: a local edit and an unversioned file.
    const QString committedB = runText(m_wc, {QStringLiteral("cat"), url + QStringLiteral("/trunk/b.vhd")});
    QVERIFY(!committedB.isEmpty());
    QVERIFY(write(trunk(QStringLiteral("b.vhd")), "entity local is end;\n"));
    QVERIFY(write(trunk(QStringLiteral("loose.txt")), "mine"));
    const QMap<QString, QString> before = status(m_wc);

    QString reason;
    QVERIFY2(m_vcs.vcsCheckTag(trunk(), QStringLiteral("v1"), QString(), &reason), qPrintable(reason));
    QVERIFY2(m_vcs.vcsTagRepository(trunk(), QStringLiteral("v1"), {}, QString(), nullptr, &output),
             qPrintable(output));
    QCOMPARE(runText(m_wc, {QStringLiteral("cat"), url + QStringLiteral("/tags/v1/trunk/a.vhd")}),
             QStringLiteral("entity committed is end;\n"));
    QCOMPARE(runText(m_wc, {QStringLiteral("cat"), url + QStringLiteral("/tags/v1/trunk/b.vhd")}), committedB);
    const QString listing = runText(m_wc, {QStringLiteral("list"), QStringLiteral("-R"), url + QStringLiteral("/tags/v1")});
    QVERIFY2(!listing.contains(QStringLiteral("loose.txt")), qPrintable(listing));
    QCOMPARE(status(m_wc), before);
    QVERIFY(!QFileInfo::exists(m_wc + QStringLiteral("/tags/v1")));

    // The same tag again, names that are not one folder name, the folder that
    // holds the tags folder and a tags folder outside the working copy are
    // refused, asked before or not, and change nothing.
    const QStringList refused{QStringLiteral("v1"), QStringLiteral("../x"), QStringLiteral(".."), QString(),
                              QStringLiteral("a/b")};
    const QString head = runText(m_wc, {QStringLiteral("info"), QStringLiteral("--show-item"),
                                        QStringLiteral("revision"), url});
    for (const QString& name : refused) {
        QVERIFY2(!m_vcs.vcsCheckTag(trunk(), name, QString(), &reason), qPrintable(name));
        QVERIFY(!reason.isEmpty());
        QVERIFY2(!m_vcs.vcsTagRepository(trunk(), name, {}, QString(), nullptr, &output), qPrintable(name));
    }
    QVERIFY(!m_vcs.vcsTagRepository(m_wc, QStringLiteral("v2"), {}, QString(), nullptr, &output));
    QVERIFY(output.contains(QStringLiteral("holds the tags folder")));
    QVERIFY(!m_vcs.vcsTagRepository(trunk(), QStringLiteral("v3"), {}, QStringLiteral("../../outside"), nullptr,
                                    &output));
    QCOMPARE(runText(m_wc, {QStringLiteral("info"), QStringLiteral("--show-item"), QStringLiteral("revision"), url}),
             head);
    QCOMPARE(status(m_wc), before);
    QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("outside"))));

    QVERIFY(svn(m_wc, {QStringLiteral("revert"), trunk(QStringLiteral("b.vhd"))}));
    QVERIFY(QFile::remove(trunk(QStringLiteral("loose.txt"))));
    QVERIFY(svn(m_wc, {QStringLiteral("update")}));
}

void tst_SubversionCommit::addingADesign()
{
    const QString folder = trunk(QStringLiteral("uart"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/hdl")));
    QVERIFY(write(folder + QStringLiteral("/uart.tvd.xml"), "<design/>"));
    QVERIFY(write(folder + QStringLiteral("/hdl/uart.vhd"), "entity uart is end;"));
    QVERIFY(write(trunk(QStringLiteral("a.vhd")), "entity unrelated is end;\n"));
    auto* design = new TestSupport::FakeDesign;
    design->vendor = QStringLiteral("ostrel");
    design->library = QStringLiteral("com");
    design->name = QStringLiteral("uart");
    design->major = 1;
    design->workingFolder_ = folder;
    QVERIFY(DesignManager::instance()->addDesign(design, true));
    const QString id = design->designId(QStringLiteral("."));

    QString output;
    QVERIFY(!m_vcs.vcsAddDesign(QStringLiteral("no.such.design.1.000"), nullptr, &output));
    QVERIFY2(m_vcs.vcsAddDesign(id, nullptr, &output), qPrintable(output));
    const QMap<QString, QString> states = status(trunk());
    QCOMPARE(states.value(QStringLiteral("uart/hdl")), QStringLiteral("?"));
    QCOMPARE(states.value(QStringLiteral("a.vhd")), QStringLiteral("M"));
    QVERIFY(!states.contains(QStringLiteral("uart")));
    QVERIFY(!states.contains(QStringLiteral("uart/uart.tvd.xml")));
    const QString log = runText(m_wc, {QStringLiteral("log"), QStringLiteral("-v"), QStringLiteral("-l2"),
                                       QStringLiteral("--xml"), QStringLiteral("-r"), QStringLiteral("HEAD:1")});
    QVERIFY2(log.contains(QStringLiteral("Tervalon Workspace : Committing design file of new design (") + id),
             qPrintable(log));
    QVERIFY(log.contains(QStringLiteral(">/trunk/uart/uart.tvd.xml</path>")));
    QVERIFY(log.contains(QStringLiteral(">/trunk/uart</path>")));
    QCOMPARE(log.count(QStringLiteral("</path>")), 2);
    QVERIFY(svn(trunk(), {QStringLiteral("revert"), QStringLiteral("a.vhd")}));
}

TRV_TEST_MAIN(tst_SubversionCommit)
#include "tst_subversioncommit.moc"
