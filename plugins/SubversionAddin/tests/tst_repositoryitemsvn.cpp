#include "svntestutils.h"

#include <SubversionAddin/subversionvcs.h>

#include <manager/designmanager.h>
#include <repositories/repositoryitem.h>
#include <repositories/repositorytreemodel.h>
#include <versioncontrol/vcsmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/treenode.h>

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <testsupport/toolrunner.h>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using Plugins::SubversionVcs;

namespace {

using SvnTests::run;
using SvnTests::write;

DesignIdParameters designAt(const QString& file, const QString& name)
{
    DesignIdParameters parameters;
    parameters.designFilePath = file;
    parameters.vendor = QStringLiteral("acme");
    parameters.library = QStringLiteral("lib");
    parameters.name = name;
    parameters.version = QStringLiteral("1.0");
    return parameters;
}

} // namespace

// Repository items learn their revision and lock from a real Subversion
// working copy through the version-control worker thread.
class tst_RepositoryItemSvn : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void revisionAndLockFromTheWorker();
    void eachAnswerReachesOnlyItsItem();
    void unversionedDesignIsFinalAtOnce();
    void noQuestionsWithTheSettingOff();

private:
    QTemporaryDir m_session;
    QTemporaryDir m_dir;
    QString m_wc;
    SubversionVcs* m_vcs = nullptr;
};

void tst_RepositoryItemSvn::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    const QString repo = m_dir.filePath(QStringLiteral("repo"));
    QVERIFY(run(m_dir.path(), QStringLiteral("svnadmin"), {QStringLiteral("create"), repo}));
    m_wc = m_dir.filePath(QStringLiteral("wc"));
    QVERIFY(run(m_dir.path(), QStringLiteral("svn"),
                {QStringLiteral("checkout"), QStringLiteral("--non-interactive"), QStringLiteral("file://") + repo, m_wc}));
    for (const char* name : {"alpha/alpha.tvd.xml", "beta/beta.tvd.xml", "beta/other.tvd.xml", "gamma/gamma.tvd.xml"})
        QVERIFY(write(m_wc + QLatin1Char('/') + QLatin1String(name), "<spirit:component/>\n"));
    QVERIFY(run(m_wc, QStringLiteral("svn"), {QStringLiteral("add"), QStringLiteral("alpha"), QStringLiteral("beta"),
                                              QStringLiteral("gamma")}));
    QVERIFY(run(m_wc, QStringLiteral("svn"), {QStringLiteral("commit"), QStringLiteral("-m"), QStringLiteral("designs")}));
    QVERIFY(run(m_wc, QStringLiteral("svn"), {QStringLiteral("update")}));
    QVERIFY(run(m_wc, QStringLiteral("svn"), {QStringLiteral("lock"), QStringLiteral("-m"), QStringLiteral("mine"),
                                              QStringLiteral("alpha/alpha.tvd.xml")}));

    m_vcs = new SubversionVcs;
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(m_vcs));
    VcsManager::instance()->initialize();
    QCOMPARE(m_vcs->thread(), VcsManager::instance()->workerThread());
}

void tst_RepositoryItemSvn::revisionAndLockFromTheWorker()
{
    RepositoryItem item(designAt(m_wc + QStringLiteral("/alpha/alpha.tvd.xml"), QStringLiteral("alpha")));
    QSignalSpy revisions(&item, &RepositoryItem::revisionChanged);
    QSignalSpy locks(&item, &RepositoryItem::isLockedChanged);
    bool ok = true;
    QCOMPARE(item.revision(&ok), QString());
    QVERIFY(!ok);
    item.isLocked(&ok);
    QVERIFY(!ok);
    // The search answers first; the item then asks by itself.
    QTRY_COMPARE_WITH_TIMEOUT(revisions.size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(locks.size(), 1, 30000);
    QCOMPARE(item.revision(&ok), QStringLiteral("1"));
    QVERIFY(ok);
    QVERIFY(item.vcs(&ok) == m_vcs);
    QVERIFY(ok);
    QVERIFY(!item.isLocked(&ok).isEmpty());
    QVERIFY(ok);
    QCOMPARE(locks.first().first().toString(), item.isLocked());
}

void tst_RepositoryItemSvn::eachAnswerReachesOnlyItsItem()
{
    // Two design files in one folder: same question, distinct askers.
    RepositoryItem beta(designAt(m_wc + QStringLiteral("/beta/beta.tvd.xml"), QStringLiteral("beta")));
    RepositoryItem other(designAt(m_wc + QStringLiteral("/beta/other.tvd.xml"), QStringLiteral("other")));
    QSignalSpy beta_revisions(&beta, &RepositoryItem::revisionChanged);
    QSignalSpy other_revisions(&other, &RepositoryItem::revisionChanged);
    beta.revision();
    other.revision();
    QTRY_COMPARE_WITH_TIMEOUT(beta_revisions.size() + other_revisions.size(), 2, 30000);
    QTest::qWait(200);
    QCOMPARE(beta_revisions.size(), 1);
    QCOMPARE(other_revisions.size(), 1);

    // An unlocked design never gets a lock answer: it stays open.
    QSignalSpy locks(&beta, &RepositoryItem::isLockedChanged);
    bool ok = true;
    beta.isLocked(&ok);
    QVERIFY(!ok);
    QTest::qWait(1500);
    QCOMPARE(locks.size(), 0);
    beta.isLocked(&ok);
    QVERIFY(!ok);
}

void tst_RepositoryItemSvn::unversionedDesignIsFinalAtOnce()
{
    RepositoryItem missing(designAt(m_dir.filePath(QStringLiteral("nowhere/x.tvd.xml")), QStringLiteral("x")));
    bool ok = false;
    QCOMPARE(missing.revision(&ok), QString());
    QVERIFY(ok);
    QCOMPARE(missing.isLocked(&ok), QString());
    QVERIFY(ok);
}

void tst_RepositoryItemSvn::noQuestionsWithTheSettingOff()
{
    CoreGui::TreeNode root(QStringLiteral("root"));
    auto* item = new RepositoryItem(designAt(m_wc + QStringLiteral("/gamma/gamma.tvd.xml"), QStringLiteral("gamma")));
    QVERIFY(root.attachSubject(item, Core::Observer::SpecificObserverOwnership));
    RepositoryTreeModel model;
    model.setObserverContext(&root);
    const QModelIndex at = model.indexForObject(item);
    QVERIFY(at.isValid());
    QSignalSpy asked(m_vcs, &SubversionVcs::managesPathsRequestCompleted);
    VcsManager::instance()->setEnableRepositoryVcsInfo(false);
    for (int k : {int(RepositoryTreeModel::ColumnRevision), int(RepositoryTreeModel::ColumnLock)}) {
        const QModelIndex cell = model.index(at.row(), model.addedColumnPosition(k), at.parent());
        QVERIFY(!model.data(cell, Qt::DisplayRole).isValid());
        QVERIFY(!model.data(cell, Qt::ToolTipRole).isValid());
    }
    QTest::qWait(500);
    QCOMPARE(asked.size(), 0);

    // Switched on, the view's first look starts the questions.
    VcsManager::instance()->setEnableRepositoryVcsInfo(true);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy revisions(item, &RepositoryItem::revisionChanged);
    QVERIFY(!model.data(model.index(at.row(), model.addedColumnPosition(RepositoryTreeModel::ColumnRevision), at.parent()))
                 .isValid());
    QTRY_COMPARE_WITH_TIMEOUT(revisions.size(), 1, 30000);
    QCOMPARE(model.data(model.index(at.row(), model.addedColumnPosition(RepositoryTreeModel::ColumnRevision), at.parent()))
                 .toString(),
             QStringLiteral("1"));
}

TRV_TEST_MAIN(tst_RepositoryItemSvn)
#include "tst_repositoryitemsvn.moc"
