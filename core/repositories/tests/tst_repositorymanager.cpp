#include "repositoryfixture.h"

#include <repositories/repositoryitem.h>
#include <repositories/repositorymanager.h>
#include <repositories/repositorymode.h>
#include <repositories/repositoryscanner.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <testsupport/designfixture.h>
#include <testsupport/loggedmessages.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/treenode.h>
#include <marrowkit/infobar.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using RepositoryFixture::writeDesign;
using RepositoryFixture::writeFile;

class tst_RepositoryManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void listIgnoresLetterCase();
    void structurePathsKeepTheUsersActivity();
    void settingsKeepUnusualPaths();
    void searchMatchesNamesAndSkipsIgnoredFolders();
    void searchEntersEachFolderOnceInNameOrder();
    void scanFindsEachDesignOnce();
    void secondScanIsRefused();
    void treeFollowsChanges();
    void removingOneVersionKeepsTheOthers();
    void addingSingleFiles();
    void copiesOfADesignNameTheirFolders();
    void outdatedNoticeShowsOnce();
    void shutDownEndsARunningScan();

private:
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    void scanAndWait();
    QStringList itemNames(const QString& node_name) const;

    QTemporaryDir m_session;
    QTemporaryDir m_dir;
    QObject* m_plugin = nullptr;
    DesignStructure* m_structure = nullptr;
};

void tst_RepositoryManager::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_plugin = TestSupport::loadDesignParsers();
    QVERIFY(m_plugin);

    m_structure = new DesignStructure(QStringLiteral("RepoTest"));
    m_structure->setIdentifier(QStringLiteral("RepoTest"));
    m_structure->setDefaultDesignRepository(path(QStringLiteral("structure-repo")));
    QVERIFY(DesignStructureManager::instance()->registerDesignStructure(m_structure, QStringLiteral("RepoTest")));
    RepositoryManager::instance()->initialize();
}

void tst_RepositoryManager::init()
{
    RepositoryManager* manager = RepositoryManager::instance();
    QTRY_VERIFY(!manager->isBusyScanning());
    manager->removeAllRepositories();
}

void tst_RepositoryManager::scanAndWait()
{
    RepositoryManager* manager = RepositoryManager::instance();
    QSignalSpy done(manager, &RepositoryManager::scanCompleted);
    manager->scan();
    QVERIFY(manager->isBusyScanning());
    QVERIFY(done.wait(20000));
    QVERIFY(!manager->isBusyScanning());
}

QStringList tst_RepositoryManager::itemNames(const QString& node_name) const
{
    QStringList names;
    for (const QPointer<RepositoryItem>& item : RepositoryManager::instance()->repositoryItems()) {
        const QList<Core::Observer*> parents = Core::Observer::parentReferences(item);
        if (!parents.isEmpty() && parents.first()->objectName() == node_name)
            names.append(item->objectName());
    }
    names.sort();
    return names;
}

void tst_RepositoryManager::listIgnoresLetterCase()
{
    RepositoryManager* manager = RepositoryManager::instance();
    QSignalSpy changed(manager, &RepositoryManager::repositoriesChanged);
    manager->addRepository(path(QStringLiteral("Designs")), true);
    manager->addRepository(path(QStringLiteral("designs/")), false);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(manager->repositoryPaths(false), QStringList{path(QStringLiteral("Designs"))});
    QVERIFY(manager->repositoryActive(path(QStringLiteral("DESIGNS"))));

    manager->setRepositoryActive(path(QStringLiteral("designs")), false);
    QCOMPARE(manager->repositoryPaths(true), QStringList());
    QCOMPARE(manager->repositoryPaths(false), QStringList{path(QStringLiteral("Designs"))});

    // Unknown paths change nothing and announce nothing.
    changed.clear();
    manager->removeRepository(path(QStringLiteral("elsewhere")));
    manager->setRepositoryActive(path(QStringLiteral("elsewhere")), true);
    QVERIFY(!manager->repositoryActive(path(QStringLiteral("elsewhere"))));
    QCOMPARE(changed.size(), 0);
    manager->removeRepository(path(QStringLiteral("DESIGNS")));
    QVERIFY(manager->repositoryPaths(false).isEmpty());
}

void tst_RepositoryManager::structurePathsKeepTheUsersActivity()
{
    RepositoryManager* manager = RepositoryManager::instance();
    const QString structure_repo = path(QStringLiteral("structure-repo"));
    const QString extracted = DesignManager::instance()->standardPath(Interfaces::IDesignManager::StandardPathDesigns)
        + QDir::separator() + QStringLiteral("ExtractedArchives");
    const QStringList specified = manager->activeDatabaseRepositoryPaths();
    QVERIFY(specified.contains(structure_repo));
    QCOMPARE(specified.last(), extracted);

    manager->refreshStructureSpecifiedRepositoryPaths();
    QVERIFY(manager->repositoryActive(structure_repo));
    QVERIFY(manager->repositoryActive(extracted));
    manager->setRepositoryActive(structure_repo, false);
    manager->addRepository(path(QStringLiteral("linked")), true);

    // A restart: the settings are written and read back, then merged again.
    manager->writeSettings(false);
    manager->removeAllRepositories();
    manager->readSettings();
    manager->refreshStructureSpecifiedRepositoryPaths();
    QVERIFY(!manager->repositoryActive(structure_repo));
    QVERIFY(manager->containsRepository(structure_repo));
    QVERIFY(manager->repositoryActive(path(QStringLiteral("linked"))));

    emit DesignStructureManager::instance()->designStructuresChanged();
    QVERIFY(!manager->repositoryActive(structure_repo));

    // The structure moves its repository: the old path leaves the list.
    const QString moved = path(QStringLiteral("moved-repo"));
    DesignStructureManager::instance()->setActiveDesignRepositoryPathForStructure(QStringLiteral("RepoTest"), moved);
    manager->refreshStructureSpecifiedRepositoryPaths();
    QVERIFY(!manager->containsRepository(structure_repo));
    QVERIFY(manager->repositoryActive(moved));
    DesignStructureManager::instance()->removeActiveDesignRepositoryPathForStructure(QStringLiteral("RepoTest"));
    manager->refreshStructureSpecifiedRepositoryPaths();
}

void tst_RepositoryManager::settingsKeepUnusualPaths()
{
    RepositoryManager* manager = RepositoryManager::instance();
    const QStringList paths{path(QStringLiteral("with blank/and more")), path(QString::fromUtf8("Ünïcødé/ß")),
                            path(QStringLiteral("per%cent/a=b;c"))};
    manager->addRepository(paths.at(0), false);
    manager->addRepository(paths.at(1), true);
    manager->addRepository(paths.at(2), false);
    manager->setScanOnStartup(false);
    manager->writeSettings(false);
    manager->removeAllRepositories();
    manager->setScanOnStartup(true);
    manager->readSettings();
    QStringList read = manager->repositoryPaths(false);
    QStringList expected = paths;
    read.sort();
    expected.sort();
    QCOMPARE(read, expected);
    QVERIFY(!manager->repositoryActive(paths.at(0)));
    QVERIFY(manager->repositoryActive(paths.at(1)));
    QVERIFY(!manager->repositoryActive(paths.at(2)));
    QVERIFY(!manager->scanOnStartup());
    manager->setScanOnStartup(true);
}

void tst_RepositoryManager::scanFindsEachDesignOnce()
{
    const QString root = path(QStringLiteral("scan"));
    QVERIFY(writeDesign(root + "/alpha/1.0/alpha.tvd.xml", "Acme", "Lib", "Alpha", "1.0"));
    QVERIFY(writeDesign(root + "/alpha/2.0/alpha.tvd.xml", "Acme", "Lib", "Alpha", "2.0"));
    QVERIFY(writeDesign(root + "/other/ALPHA.tvd.xml", "ACME", "lib", "ALPHA", "3.0"));
    QVERIFY(writeDesign(root + "/inner/beta/beta.tvd.xml", "Acme", "Lib", "Beta", "1.0"));
    QVERIFY(writeDesign(root + "/partial/partial.tvd.xml", "Acme", "Lib", "Partial", QString()));
    QVERIFY(writeFile(root + "/broken/broken.tvd.xml", "<spirit:component><unclosed>"));
    QVERIFY(writeDesign(root + "/.svn/pristine.tvd.xml", "Acme", "Lib", "Hidden", "1.0"));
    QVERIFY(QFile::link(root, root + "/alpha/loop"));
    QVERIFY(writeFile(root + "/notes.txt", "not a design"));

    RepositoryManager* manager = RepositoryManager::instance();
    // Without an active path the scan still ends, with nothing found.
    scanAndWait();
    QVERIFY(manager->scanCache().isEmpty());
    manager->addRepository(root, true);
    manager->addRepository(root + "/inner", true);
    manager->addRepository(path(QStringLiteral("inactive")), false);
    scanAndWait();

    const QStringList files = manager->scanCache().keys();
    QCOMPARE(files, (QStringList{root + "/alpha/1.0/alpha.tvd.xml", root + "/alpha/2.0/alpha.tvd.xml",
                                 root + "/inner/beta/beta.tvd.xml", root + "/other/ALPHA.tvd.xml"}));
    // Names that differ only in case share one node, named in lower case.
    QCOMPARE(itemNames(QStringLiteral("alpha")), (QStringList{"v1.0", "v2.0", "v3.0"}));
    QCOMPARE(itemNames(QStringLiteral("beta")), QStringList{"v1.0"});
    CoreGui::TreeNode* node = manager->treeNodeForVLN(QStringLiteral("acme"), QStringLiteral("LIB"), QStringLiteral("Alpha"));
    QVERIFY(node);
    QCOMPARE(node->objectName(), QStringLiteral("alpha"));
    RepositoryItem* item = manager->repositoryItemForFile(root + "/alpha/2.0/alpha.tvd.xml");
    QVERIFY(item);
    QCOMPARE(item->getToolTip(), root + "/alpha/2.0/alpha.tvd.xml");
    QCOMPARE(item->designIdParameters().description, QStringLiteral("About Alpha"));
    QVERIFY(manager->scanCompletedAtLeastOnce());
    // The scan only reads: the folders hold what they held.
    QVERIFY(QFile::exists(root + "/broken/broken.tvd.xml"));
    QVERIFY(QFileInfo(root + "/alpha/loop").isSymLink());
}

// Suffix patterns compare the names' bytes, other patterns are wildcards;
// non-ASCII names come back decoded, ignored and hidden folders are skipped.
void tst_RepositoryManager::searchMatchesNamesAndSkipsIgnoredFolders()
{
    QTemporaryDir root;
    const QStringList files{QStringLiteral("a/x.tvd.xml"), QString::fromUtf8("a/\xc3\xbc/y.tvd.xml"),
                            QString::fromUtf8("a/\xc3\xbcn\xc3\xaf.tvd.xml"), QStringLiteral("a/b.svn/z.tvd.xml"),
                            QStringLiteral("a/.hidden/w.tvd.xml"), QStringLiteral("a/other.tvd.xmlx"),
                            QStringLiteral("a/q1.vhd"), QStringLiteral("a/q12.vhd")};
    for (const QString& file : files)
        QVERIFY(RepositoryFixture::writeFile(root.filePath(file), "x"));
    const QStringList found = RepositoryScanner::findDesignFiles(
        {root.path()}, {QStringLiteral("*.tvd.xml"), QStringLiteral("q?.vhd")}, QStringLiteral("*.svn"));
    const QStringList expected{root.filePath(QStringLiteral("a/q1.vhd")), root.filePath(QStringLiteral("a/x.tvd.xml")),
                               root.filePath(QString::fromUtf8("a/\xc3\xbcn\xc3\xaf.tvd.xml")),
                               root.filePath(QString::fromUtf8("a/\xc3\xbc/y.tvd.xml"))};
    QStringList sorted_found = found;
    QStringList sorted_expected = expected;
    sorted_found.sort();
    sorted_expected.sort();
    QCOMPARE(sorted_found, sorted_expected);
}

// A folder reached through a link that sorts first is searched there and not
// again under its own name; links to files count as files, dangling links are
// passed over, and folders far below the top are still searched.
void tst_RepositoryManager::searchEntersEachFolderOnceInNameOrder()
{
    QTemporaryDir root;
    const auto at = [&root](const QString& relative) { return root.filePath(relative); };
    QString deep = QStringLiteral("d");
    for (int level = 0; level < 80; ++level)
        deep += QStringLiteral("/l%1").arg(level);
    for (const QString& file : {QStringLiteral("a/x.tvd.xml"), QStringLiteral("c/y.tvd.xml"),
                                QStringLiteral("c/sub/z.tvd.xml"), deep + QStringLiteral("/w.tvd.xml")})
        QVERIFY(RepositoryFixture::writeFile(at(file), "x"));
    QVERIFY(QFile::link(at(QStringLiteral("c")), at(QStringLiteral("b"))));
    QVERIFY(QFile::link(at(QStringLiteral("missing")), at(QStringLiteral("e"))));
    QVERIFY(QFile::link(at(QStringLiteral("a/x.tvd.xml")), at(QStringLiteral("f.tvd.xml"))));

    const QStringList found =
        RepositoryScanner::findDesignFiles({root.path()}, {QStringLiteral("*tvd.xml")}, QStringLiteral("*.svn"));
    QCOMPARE(found, (QStringList{at(QStringLiteral("f.tvd.xml")), at(QStringLiteral("a/x.tvd.xml")),
                                 at(QStringLiteral("b/y.tvd.xml")), at(QStringLiteral("b/sub/z.tvd.xml")),
                                 at(deep + QStringLiteral("/w.tvd.xml"))}));
}

void tst_RepositoryManager::secondScanIsRefused()
{
    RepositoryManager* manager = RepositoryManager::instance();
    manager->addRepository(path(QStringLiteral("scan")), true);
    QSignalSpy started(manager, &RepositoryManager::scanStarted);
    QSignalSpy done(manager, &RepositoryManager::scanCompleted);
    manager->scan();
    const QStringList logged = TestSupport::loggedMessages([manager] { manager->scan(); });
    QVERIFY(logged.contains(QStringLiteral("Repository scanning in progress, can't start another scan while its busy.")));
    QCOMPARE(started.size(), 1);
    QVERIFY(done.wait(20000));
    QCOMPARE(manager->scanCache().size(), 4);
    // While a scan runs, single-file changes keep away from the tree.
    manager->scan();
    manager->removeItemFromFile(path(QStringLiteral("scan/alpha/1.0/alpha.tvd.xml")));
    QVERIFY(done.wait(20000));
    QVERIFY(manager->repositoryItemForFile(path(QStringLiteral("scan/alpha/1.0/alpha.tvd.xml"))));
}

void tst_RepositoryManager::treeFollowsChanges()
{
    RepositoryManager* manager = RepositoryManager::instance();
    manager->addRepository(path(QStringLiteral("scan")), true);
    scanAndWait();
    const QString first = path(QStringLiteral("scan/alpha/1.0/alpha.tvd.xml"));

    manager->updateRepositoryItemVersion(first, QStringLiteral("1.1"));
    QCOMPARE(manager->repositoryItemForFile(first)->objectName(), QStringLiteral("v1.1"));
    QCOMPARE(itemNames(QStringLiteral("alpha")), (QStringList{"v1.1", "v2.0", "v3.0"}));

    manager->updateRepositoryItemVendor(first, QStringLiteral("Zeta"));
    QVERIFY(manager->treeNodeForVLN(QStringLiteral("zeta"), QStringLiteral("lib"), QStringLiteral("alpha")));
    QCOMPARE(manager->repositoryItemForFile(first)->designIdParameters().vendor, QStringLiteral("Zeta"));
    QCOMPARE(manager->treeNodeForVLN(QStringLiteral("acme"), QStringLiteral("lib"), QStringLiteral("alpha"))->subjectCount(), 2);

    manager->updateRepositoryItemLibrary(first, QStringLiteral("Other"));
    QVERIFY(!manager->treeNodeForVLN(QStringLiteral("zeta"), QStringLiteral("lib"), QStringLiteral("alpha")));
    QVERIFY(manager->treeNodeForVLN(QStringLiteral("zeta"), QStringLiteral("other"), QStringLiteral("alpha")));

    const QString renamed = path(QStringLiteral("scan/alpha/1.0/gamma.tvd.xml"));
    manager->updateRepositoryItemFileName(first, renamed);
    QVERIFY(!manager->repositoryItemForFile(first));
    RepositoryItem* item = manager->repositoryItemForFile(renamed);
    QVERIFY(item);
    QCOMPARE(item->designIdParameters().name, QStringLiteral("gamma"));
    QVERIFY(manager->treeNodeForVLN(QStringLiteral("zeta"), QStringLiteral("other"), QStringLiteral("gamma")));
}

void tst_RepositoryManager::removingOneVersionKeepsTheOthers()
{
    RepositoryManager* manager = RepositoryManager::instance();
    manager->addRepository(path(QStringLiteral("scan")), true);
    scanAndWait();
    manager->removeItemFromFile(path(QStringLiteral("scan/alpha/1.0/alpha.tvd.xml")));
    QCOMPARE(itemNames(QStringLiteral("alpha")), (QStringList{"v2.0", "v3.0"}));
    manager->removeItemFromFile(path(QStringLiteral("scan/inner/beta/beta.tvd.xml")));
    QVERIFY(!manager->treeNodeForVLN(QStringLiteral("acme"), QStringLiteral("lib"), QStringLiteral("beta")));
    // The files stay on disk: the tree only forgets them.
    QVERIFY(QFile::exists(path(QStringLiteral("scan/alpha/1.0/alpha.tvd.xml"))));
}

// A design, its archive extracted beside it and a second extraction share
// vendor, library, name and version: their rows name their folders. A copy
// that steps its version is told apart by the version alone again.
void tst_RepositoryManager::copiesOfADesignNameTheirFolders()
{
    RepositoryManager* manager = RepositoryManager::instance();
    const QString root = path(QStringLiteral("copies"));
    QVERIFY(writeDesign(root + "/General/Alpha/Alpha.tvd.xml", "private", "global", "Alpha", "0.003"));
    QVERIFY(writeDesign(root + "/Extracted/Alpha/Alpha.tvd.xml", "private", "global", "Alpha", "0.003"));
    QVERIFY(writeDesign(root + "/Other/Alpha.tvd.xml", "private", "global", "Alpha", "0.002"));
    manager->addRepository(root, true);
    scanAndWait();
    const auto named = [&](const QString& folder) {
        return QStringLiteral("v0.003 (%1)").arg(QDir::toNativeSeparators(root + folder));
    };
    QCOMPARE(itemNames(QStringLiteral("alpha")),
             (QStringList{"v0.002", named("/Extracted/Alpha"), named("/General/Alpha")}));

    const QString second = root + "/Extracted/Alpha_2/Alpha.tvd.xml";
    QVERIFY(writeDesign(second, "private", "global", "Alpha", "0.003"));
    manager->addRepositoryItemFromFile(second);
    QCOMPARE(itemNames(QStringLiteral("alpha")).filter(QStringLiteral("v0.003 (")).size(), 3);

    manager->updateRepositoryItemVersion(second, QStringLiteral("0.004"));
    manager->updateRepositoryItemVersion(root + "/General/Alpha/Alpha.tvd.xml", QStringLiteral("0.005"));
    QCOMPARE(itemNames(QStringLiteral("alpha")), (QStringList{"v0.002", "v0.003", "v0.004", "v0.005"}));
}

void tst_RepositoryManager::addingSingleFiles()
{
    RepositoryManager* manager = RepositoryManager::instance();
    manager->addRepository(path(QStringLiteral("scan")), true);
    scanAndWait();
    QSignalSpy added(manager, &RepositoryManager::newRepositoryItemAdded);

    const QString fresh = path(QStringLiteral("scan/fresh/Fresh.tvd.xml"));
    QVERIFY(writeDesign(fresh, "Acme", "Lib", "FreshDesign", "0.1"));
    manager->addRepositoryItemFromFile(fresh);
    QCOMPARE(added.size(), 1);
    CoreGui::TreeNode* node = manager->treeNodeForVLN(QStringLiteral("acme"), QStringLiteral("lib"), QStringLiteral("freshdesign"));
    QVERIFY(node);
    QCOMPARE(node->objectName(), QStringLiteral("FreshDesign"));

    // Already there: announced again, not added twice.
    manager->addRepositoryItemFromFile(fresh);
    QCOMPARE(added.size(), 2);
    QCOMPARE(added.at(1).at(0).value<RepositoryItem*>(), manager->repositoryItemForFile(fresh));
    QCOMPARE(node->subjectCount(), 1);

    // Outside the active paths, missing or unidentified: nothing.
    const QString outside = path(QStringLiteral("outside/out.tvd.xml"));
    QVERIFY(writeDesign(outside, "Acme", "Lib", "Out", "1.0"));
    manager->addRepositoryItemFromFile(outside);
    manager->addRepositoryItemFromFile(path(QStringLiteral("scan/missing.tvd.xml")));
    manager->addRepositoryItemFromFile(path(QStringLiteral("scan/partial/partial.tvd.xml")));
    QCOMPARE(added.size(), 2);
    QVERIFY(!manager->repositoryItemForFile(outside));
    QVERIFY(QFile::remove(fresh));
}

void tst_RepositoryManager::outdatedNoticeShowsOnce()
{
    RepositoryManager* manager = RepositoryManager::instance();
    manager->addRepository(path(QStringLiteral("scan")), true);
    scanAndWait();
    QVERIFY(!manager->isDisplayOutdated());
    Marrowkit::InfoBar* bar = manager->repositoryMode()->infoBar();
    const int before = int(bar->entries().size());
    manager->addRepository(path(QStringLiteral("one")), true);
    manager->addRepository(path(QStringLiteral("two")), true);
    QVERIFY(manager->isDisplayOutdated());
    QCOMPARE(bar->entries().size(), before + 1);
    QCOMPARE(bar->entries().last().buttonText(), QStringLiteral("Refresh"));
    scanAndWait();
    QVERIFY(!manager->isDisplayOutdated());
    QCOMPARE(bar->entries().size(), before);
}

void tst_RepositoryManager::shutDownEndsARunningScan()
{
    const QString root = path(QStringLiteral("many"));
    for (int i = 0; i < 300; ++i)
        QVERIFY(writeDesign(QStringLiteral("%1/d%2/d%2.tvd.xml").arg(root).arg(i), "Acme", "Many", QStringLiteral("D%1").arg(i), "1.0"));
    RepositoryManager* manager = RepositoryManager::instance();
    manager->addRepository(root, true);
    manager->scan();
    manager->finalize();
    // The thread has ended: nothing is left to deliver, and no new scan starts.
    QCoreApplication::processEvents();
    manager->scan();
    QVERIFY(QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
                .contains(QStringLiteral("Repositories/ScanOnStartup")));
}

TRV_TEST_MAIN(tst_RepositoryManager)
#include "tst_repositorymanager.moc"
