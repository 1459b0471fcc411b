/*
 * Drives the Subversion back-end, its settings page, checkout wizard and formatting engine against
 * a real repository made in a temporary folder. initTestCase() builds that repository and two
 * working copies of it, and the tests after it share and change them. Qt Test runs the slots in
 * the order of their declaration, and later tests count on what earlier ones leave behind: the
 * repository at revision 2, a lock on one file, a local change in another. Most checks call a
 * back-end member directly, while two tests register a second back-end with the object pool to go
 * through VcsManager and its worker thread. Settings pass through the ini file of DesignManager,
 * so a test that stores some removes them again.
 */
#include "svntestutils.h"

#include <SubversionAddin/configpagesubversion.h>
#include <SubversionAddin/formattingengine_subversion.h>
#include <SubversionAddin/subversion_parsers.h>
#include <SubversionAddin/subversioncheckoutpage.h>
#include <SubversionAddin/subversionaddin.h>
#include <SubversionAddin/subversionvcs.h>

#include <items/designfile.h>
#include <items/designfolder.h>
#include <manager/designmanager.h>
#include <versioncontrol/vcsmanager.h>
#include <versioncontrol/vcsworkingcopy.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QSettings>
#include <QWizard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <testsupport/testsupport.h>
#include <testsupport/testmain.h>

using namespace TervalonCore;
using Plugins::SubversionVcs;
using namespace SvnTests;

namespace {

// Indexes the records by path so a test can ask for one file whatever order svn listed them in.
// When a path occurs twice, the later record replaces the earlier one. A path that is absent gives
// a default VcsNode from value(), so a test that cares about absence has to ask contains().
QMap<QString, VcsNode> byPath(const VcsWorkingCopy& copy)
{
    QMap<QString, VcsNode> nodes;
    for (const VcsNode& node : copy.nodes)
        nodes.insert(node.path, node);
    return nodes;
}

} // namespace

class tst_SubversionVcs : public QObject
{
    Q_OBJECT

private slots:
    // The order of these slots is part of the test. managedPathsAndRevisions() creates revision 2,
    // which statusRecords(), informationAndLog() and itemsAnswer() expect, and locks() leaves the
    // lock that requestsAnswerOnTheWorkerThread() reads. A new slot that commits, updates or
    // unlocks belongs behind the ones that depend on the old state.
    void initTestCase();
    void managedPathsAndRevisions();
    void statusRecords();
    void informationAndLog();
    void locks();
    void requestsAnswerOnTheWorkerThread();
    void arguments();
    void itemsAnswer();
    void formatting_data();
    void formatting();
    void pluginPublishesItsObjects();
    void settingsPage();
    void checkout();
    void missingClientIsNotTakenFromTheWorkingCopy();

private:
    // Gives the absolute path of an item in the main working copy, or the root itself when no name
    // is passed. The name is joined with a single slash, so it must not start with one.
    QString wc(const QString& name = QString()) const
    {
        return name.isEmpty() ? m_wc : m_wc + QLatin1Char('/') + name;
    }

    // Holds the session data of the application, kept apart from m_dir so that it never turns up
    // beside the working copies.
    QTemporaryDir m_session;
    // Parent of the repository and of the checkouts. It is itself no working copy, which makes it
    // the ready example of an unversioned folder in many tests.
    QTemporaryDir m_dir;
    QString m_url;
    // The main working copy. After initTestCase() only its folder sub is updated again, so the
    // rest stays at revision 1 while sub moves on to 2.
    QString m_wc;
    // A second checkout of the same repository. It plays the other user: commits and locks made
    // here reach m_wc only through the repository.
    QString m_other;
    // Called directly on the test's thread and never registered with the object pool, so
    // VcsManager does not find it. Tests that need the manager register a back-end of their own.
    SubversionVcs m_vcs;
};

void tst_SubversionVcs::initTestCase()
{
    // The session path is set before the DesignManager is first asked for here, so the manager
    // starts out with the temporary folder in place.
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    const QString repo = m_dir.filePath(QStringLiteral("repo"));
    QVERIFY(run(m_dir.path(), QStringLiteral("svnadmin"), {QStringLiteral("create"), repo}));
    // The repository path is absolute and starts with a slash, so the URL gets the three slashes a
    // local file URL needs.
    m_url = QStringLiteral("file://") + repo;
    m_wc = m_dir.filePath(QStringLiteral("wc"));
    m_other = m_dir.filePath(QStringLiteral("other"));
    QVERIFY(svn(m_dir.path(), {QStringLiteral("checkout"), m_url, m_wc}));
    QVERIFY(QDir().mkpath(wc(QStringLiteral("sub"))));
    // The names cover the awkward cases: a blank, an at sign that svn reads as a peg revision, a
    // leading dash that looks like an option, and the same file name once in the root and once in
    // sub.
    for (const char* name : {"a.vhd", "b.vhd", "gone.vhd", "missing.vhd", "with blank.vhd", "at@x.vhd", "-dash.vhd",
                             "sub/a.vhd", "theirs.vhd"})
        QVERIFY(write(wc(QLatin1String(name)), "entity e is end;\n"));
    QVERIFY(svn(m_wc, {QStringLiteral("add"), QStringLiteral("--"), QStringLiteral("a.vhd"), QStringLiteral("b.vhd"),
                       QStringLiteral("gone.vhd"), QStringLiteral("missing.vhd"), QStringLiteral("with blank.vhd"),
                       QStringLiteral("at@x.vhd@"), QStringLiteral("-dash.vhd"), QStringLiteral("sub"),
                       QStringLiteral("theirs.vhd")}));
    QVERIFY(svn(m_wc, {QStringLiteral("commit"), QStringLiteral("-m"), QStringLiteral("first designs")}));
    // A commit raises only the committed items to revision 1 and leaves the root folder at 0. The
    // update brings the whole copy to 1, so the tests start from a copy that is not mixed.
    QVERIFY(svn(m_wc, {QStringLiteral("update")}));
    QVERIFY(svn(m_dir.path(), {QStringLiteral("checkout"), m_url, m_other}));
}

void tst_SubversionVcs::managedPathsAndRevisions()
{
    QVERIFY(m_vcs.managesPath(m_wc));
    QVERIFY(m_vcs.managesPath(wc(QStringLiteral("sub"))));
    QCOMPARE(m_vcs.revision(m_wc), QStringLiteral("1"));
    // The parent folder contains a working copy but is none, so it must not be answered for its
    // child.
    QVERIFY(!m_vcs.managesPath(m_dir.path()));
    QCOMPARE(m_vcs.revision(m_dir.path()), QStringLiteral("Unversioned"));

    // A deleted folder is never answered for the current directory, even when
    // that lies in a working copy.
    const QString before = QDir::currentPath();
    // The current directory is moved into the working copy on purpose. If the back-end started svn
    // for a folder that does not exist without noticing, the answer could come from here and would
    // look like a managed path.
    QVERIFY(QDir::setCurrent(m_wc));
    const QString gone = m_dir.filePath(QStringLiteral("deleted-folder"));
    QVERIFY(!m_vcs.managesPath(gone));
    QCOMPARE(m_vcs.revision(gone), QStringLiteral("Unversioned"));
    // The old directory is put back so that later tests do not run from inside the working copy.
    QVERIFY(QDir::setCurrent(before));

    // Modified, then mixed: the later revision counts.
    QVERIFY(write(wc(QStringLiteral("b.vhd")), "entity b is end;\n"));
    // A local change adds no marker to the revision: the answer stays a bare 1. This change to
    // b.vhd is never committed or reverted and remains for the tests that follow.
    QCOMPARE(m_vcs.revision(m_wc), QStringLiteral("1"));
    QVERIFY(write(m_other + QStringLiteral("/theirs.vhd"), "entity theirs is end;\n"));
    // This commit creates revision 2 and touches theirs.vhd alone.
    QVERIFY(svn(m_other, {QStringLiteral("commit"), QStringLiteral("-m"), QStringLiteral("theirs")}));
    // Updating only sub makes the copy mixed: sub stands at 2 and the rest at 1, and the back-end
    // reports 2. It also keeps theirs.vhd out of date in this copy, which statusRecords() needs to
    // see a change waiting in the repository.
    QVERIFY(svn(m_wc, {QStringLiteral("update"), QStringLiteral("sub")}));
    QCOMPARE(m_vcs.revision(m_wc), QStringLiteral("2"));
    QVERIFY(m_vcs.managesPath(m_wc));

    // Only an uncommitted addition is not managed yet.
    const QString added = wc(QStringLiteral("added-folder"));
    QVERIFY(QDir().mkpath(added));
    QVERIFY(svn(m_wc, {QStringLiteral("add"), added}));
    QVERIFY(!m_vcs.managesPath(added));
    QCOMPARE(m_vcs.revision(added), QStringLiteral("Unversioned"));
    QVERIFY(svn(m_wc, {QStringLiteral("revert"), added}));
    // Reverting an added folder only takes it out of version control and leaves it on disk, so it
    // has to be removed by hand.
    QVERIFY(QDir(added).removeRecursively());
}

void tst_SubversionVcs::statusRecords()
{
    // Each file is put into one state: a.vhd changed, new.vhd unknown to svn, added.vhd scheduled
    // for addition, gone.vhd scheduled for deletion through svn, and missing.vhd deleted behind
    // svn's back.
    QVERIFY(write(wc(QStringLiteral("a.vhd")), "entity changed is end;\n"));
    QVERIFY(write(wc(QStringLiteral("new.vhd")), "x"));
    QVERIFY(write(wc(QStringLiteral("added.vhd")), "x"));
    QVERIFY(svn(m_wc, {QStringLiteral("add"), QStringLiteral("added.vhd")}));
    QVERIFY(svn(m_wc, {QStringLiteral("rm"), QStringLiteral("gone.vhd")}));
    QVERIFY(QFile::remove(wc(QStringLiteral("missing.vhd"))));

    VcsWorkingCopy quiet(m_wc, QString());
    // The last argument chooses the kind of query. False asks for the quiet one; true also lists
    // unchanged and unversioned items and compares them with the repository.
    QVERIFY(m_vcs.vcsStatus(m_wc, &quiet, {}, nullptr, false));
    QMap<QString, VcsNode> nodes = byPath(quiet);
    QCOMPARE(nodes.value(QStringLiteral("a.vhd")).state, VcsNode::StateModified);
    QCOMPARE(nodes.value(QStringLiteral("added.vhd")).state, VcsNode::StateAdded);
    QCOMPARE(nodes.value(QStringLiteral("gone.vhd")).state, VcsNode::StateDeleted);
    QCOMPARE(nodes.value(QStringLiteral("missing.vhd")).state, VcsNode::StateMissing);
    // A quiet query does not tell unversioned items apart.
    if (nodes.contains(QStringLiteral("new.vhd")))
        QCOMPARE(nodes.value(QStringLiteral("new.vhd")).state, VcsNode::StateUnknown);
    // The quiet query does not ask the repository, so the repository state stays unknown even for
    // a file with local changes.
    QCOMPARE(nodes.value(QStringLiteral("a.vhd")).repository_state, VcsNode::StateUnknown);

    const int quietCount = quiet.nodes.size();
    // The same object is passed again, so the verbose records land behind the quiet ones. A caller
    // that wants only the new answer has to start with a fresh VcsWorkingCopy, as the next query
    // does.
    QVERIFY(m_vcs.vcsStatus(m_wc, &quiet, {}, nullptr, true));
    QVERIFY(quiet.nodes.size() > quietCount * 2); // appended, never cleared
    VcsWorkingCopy verbose(m_wc, QString());
    QVERIFY(m_vcs.vcsStatus(m_wc, &verbose, {}, nullptr, true));
    nodes = byPath(verbose);
    QCOMPARE(nodes.value(QStringLiteral("new.vhd")).state, VcsNode::StateUnversioned);
    QCOMPARE(nodes.value(QStringLiteral("with blank.vhd")).state, VcsNode::StateUpToDate);
    // Only sub was updated to revision 2, so a file in the root still reports 1.
    QCOMPARE(nodes.value(QStringLiteral("with blank.vhd")).revision, QStringLiteral("1"));
    // Revision 2 changed theirs.vhd in the repository while this copy still holds revision 1.
    // b.vhd is the opposite case: changed here, not there, so its repository state remains
    // unknown.
    QCOMPARE(nodes.value(QStringLiteral("theirs.vhd")).repository_state, VcsNode::StateRepositoryModified);
    QCOMPARE(nodes.value(QStringLiteral("b.vhd")).repository_state, VcsNode::StateUnknown);

    // Not a working copy: a failure, never text taken for status.
    VcsWorkingCopy none;
    QVERIFY(!m_vcs.vcsStatus(m_dir.path(), &none, {}, nullptr, false));
    QVERIFY(none.nodes.isEmpty());
    QVERIFY(none.raw_output.contains(QStringLiteral("not a working copy")));
    // A null result object is accepted, and the query still reports its failure.
    QVERIFY(!m_vcs.vcsStatus(m_dir.path(), nullptr, {}, nullptr, false));

    // The revert brings back the deleted and the missing file and undoes the change to a.vhd.
    // b.vhd is left out and stays modified; added.vhd stays on disk as an unversioned file.
    QVERIFY(svn(m_wc, {QStringLiteral("revert"), QStringLiteral("added.vhd"), QStringLiteral("gone.vhd"),
                       QStringLiteral("missing.vhd"), QStringLiteral("a.vhd")}));
}

void tst_SubversionVcs::informationAndLog()
{
    VcsWorkingCopy copy;
    QVERIFY(m_vcs.vcsInfo(wc(QStringLiteral("sub")), &copy, {}, nullptr));
    QCOMPARE(copy.path, wc(QStringLiteral("sub")));
    // The root is that of the whole working copy, although the question was about a folder inside
    // it.
    QCOMPARE(copy.root_path, m_wc);
    QCOMPARE(copy.url, m_url + QStringLiteral("/sub"));
    QCOMPARE(copy.repository_root, m_url);
    // sub reached revision 2 through its own update, without any file in it having changed.
    QCOMPARE(copy.revision, QStringLiteral("2"));
    QVERIFY(copy.raw_output.startsWith(QStringLiteral("Path:"))); // the plain text, not the XML
    QCOMPARE(m_vcs.vcsGetRepositoryRoot(m_wc), m_url);
    QVERIFY(m_vcs.vcsGetRepositoryRoot(m_dir.path()).isEmpty());

    QString log;
    QVERIFY(m_vcs.vcsLog(m_wc, {}, nullptr, &log));
    QVERIFY(log.contains(QStringLiteral("first designs")));
    QString error;
    // The same output argument carries the log on success and the reason on failure, so only the
    // return value tells which of the two it holds.
    QVERIFY(!m_vcs.vcsLog(m_dir.path(), {}, nullptr, &error));
    QVERIFY(!error.isEmpty());
}

void tst_SubversionVcs::locks()
{
    const QString blank = wc(QStringLiteral("with blank.vhd"));
    QString output;
    // This lock is not released here. requestsAnswerOnTheWorkerThread() later expects to find the
    // file still locked by this working copy.
    QVERIFY(m_vcs.vcsLock(blank, QStringLiteral("mine"), {}, nullptr, &output));
    QString user;
    QString date;
    // The return value says that the query was answered, not that the file is locked. Whether
    // there is a lock shows in the user: "You" for a lock held by this working copy, which comes
    // without a date, a name for a foreign one, and nothing when the file is free.
    QVERIFY(m_vcs.vcsIsLocked(blank, &user, &date));
    QCOMPARE(user, QStringLiteral("You"));
    QVERIFY(date.isEmpty());

    // Names that svn would otherwise read as a peg revision or an option.
    for (const char* name : {"at@x.vhd", "-dash.vhd"}) {
        const QString path = wc(QLatin1String(name));
        QVERIFY2(m_vcs.vcsLock(path, QStringLiteral("mine"), {}, nullptr, &output), qPrintable(output));
        // The user is cleared before each query because an unlocked file leaves the argument as it
        // was. Without this, the "You" of the query before would remain and the check after the
        // unlock would fail.
        user.clear();
        QVERIFY(m_vcs.vcsIsLocked(path, &user, nullptr));
        QCOMPARE(user, QStringLiteral("You"));
        QVERIFY(m_vcs.vcsUnlock(path, {}, nullptr, &output));
        user.clear();
        QVERIFY(m_vcs.vcsIsLocked(path, &user, nullptr));
        QVERIFY(user.isEmpty());
    }

    // A foreign lock: owner and date from the repository; taking it fails.
    QVERIFY(svn(m_other, {QStringLiteral("update")}));
    // The user name makes the lock belong to someone other than the account running the test.
    // Access through a file URL takes the name without asking for a password.
    QVERIFY(svn(m_other, {QStringLiteral("lock"), QStringLiteral("--username"), QStringLiteral("bob"),
                          QStringLiteral("-m"), QStringLiteral("his"), QStringLiteral("b.vhd")}));
    const QString b = wc(QStringLiteral("b.vhd"));
    user.clear();
    date.clear();
    QVERIFY(m_vcs.vcsIsLocked(b, &user, &date));
    QCOMPARE(user, QStringLiteral("bob"));
    // Only the first two digits of the year are compared, so the check does not depend on the
    // exact format or on a year ending between the lock and the query.
    QVERIFY(date.startsWith(QString::number(QDate::currentDate().year()).left(2)));
    QVERIFY(!m_vcs.vcsLock(b, QStringLiteral("mine"), {}, nullptr, &output));
    QVERIFY(output.contains(QStringLiteral("bob")));

    // Not locked, not listed: true, nothing filled; no path: false.
    user.clear();
    QVERIFY(m_vcs.vcsIsLocked(wc(QStringLiteral("sub/a.vhd")), &user, &date));
    QVERIFY(user.isEmpty());
    QVERIFY(!m_vcs.vcsIsLocked(QString(), &user, &date));
    // Callers that want only the return value may pass null for both results, even when there is a
    // lock to report.
    QVERIFY(m_vcs.vcsIsLocked(b, nullptr, nullptr));
    // A file whose folder does not exist cannot be queried, which is a failure and not the answer
    // "not locked".
    QVERIFY(!m_vcs.vcsIsLocked(m_dir.filePath(QStringLiteral("nowhere/x.vhd")), &user, nullptr));
}

void tst_SubversionVcs::requestsAnswerOnTheWorkerThread()
{
    // Created on the heap because the object moves to another thread and is deleted there. A
    // member or a local would be destroyed from the test's thread.
    auto* backEnd = new SubversionVcs;
    auto* pool = Core::CorvexaCoreApplication::objectManager();
    QVERIFY(pool->registerObject(backEnd));
    // The manager picks up the back-end from the pool here and moves it to its worker thread, so
    // registering has to come first.
    VcsManager::instance()->initialize();
    QCOMPARE(backEnd->thread(), VcsManager::instance()->workerThread());
    QCOMPARE(VcsManager::instance()->versionControlSystemForPath(m_wc),
             static_cast<Interfaces::IVersionControlSystem*>(backEnd));

    QThread* answeredOn = nullptr;
    QStringList managed;
    QString requestor;
    // Passing this as the context makes Qt deliver the signal on the test's thread, where the
    // lambda may write to the locals. The check of answeredOn below relies on that.
    connect(backEnd, &SubversionVcs::managesPathsRequestCompleted, this,
            [&](const QStringList& paths, const QString& name) {
                answeredOn = QThread::currentThread();
                managed = paths;
                requestor = name;
            });
    // The call is queued, so the request runs on the worker thread and the answer arrives only
    // once the test's event loop turns, which QTRY_COMPARE sees to. Calling the method directly
    // would run svn on the test's thread.
    QVERIFY(QMetaObject::invokeMethod(backEnd, "managesPathsRequest", Qt::QueuedConnection,
                                      Q_ARG(QStringList, QStringList({m_wc, m_dir.path()})),
                                      Q_ARG(QString, QStringLiteral("me"))));
    QTRY_COMPARE(requestor, QStringLiteral("me"));
    // Paths that are not managed are dropped from the answer: of the two passed in, only the
    // working copy returns.
    QCOMPARE(managed, QStringList{m_wc});
    QCOMPARE(answeredOn, QThread::currentThread());

    QSignalSpy revisions(backEnd, &SubversionVcs::revisionRequestCompleted);
    QSignalSpy locks(backEnd, &SubversionVcs::isLockedRequestCompleted);
    QVERIFY(QMetaObject::invokeMethod(backEnd, "revisionRequest", Qt::QueuedConnection, Q_ARG(QString, m_wc),
                                      Q_ARG(QString, QStringLiteral("rev"))));
    QVERIFY(QMetaObject::invokeMethod(backEnd, "isLockedRequest", Qt::QueuedConnection,
                                      Q_ARG(QString, wc(QStringLiteral("with blank.vhd"))),
                                      Q_ARG(QString, QStringLiteral("lock"))));
    // Both requests go to the same object and are worked off in the order they were queued. Once
    // the lock answer has arrived, the revision answer must be there too, so one wait is enough.
    QTRY_COMPARE(locks.size(), 1);
    QCOMPARE(revisions.size(), 1);
    // The answer carries the revision, the path and the requestor's name, so a caller can tell its
    // own answer from those meant for others.
    QCOMPARE(revisions.at(0), (QVariantList{QStringLiteral("2"), m_wc, QStringLiteral("rev")}));
    QCOMPARE(locks.at(0).at(0).toString(), QStringLiteral("You"));
    QCOMPARE(locks.at(0).at(2).toString(), QStringLiteral("lock"));

    // The back-end leaves the pool before it is deleted, and the manager is initialized again
    // without it. pluginPublishesItsObjects() later expects the plugin's back-end to be the only
    // one registered.
    pool->removeObject(backEnd);
    VcsManager::instance()->initialize();
    // The deletion is requested in the back-end's own thread, behind the requests that may still
    // wait there.
    QMetaObject::invokeMethod(backEnd, [backEnd] { backEnd->deleteLater(); });
}

void tst_SubversionVcs::arguments()
{
    // The order is command, options, --non-interactive, double dash, paths. A path with an at sign
    // gets another one appended, so a@b becomes a@b@, while -x stays as it is because the double
    // dash already protects it.
    QCOMPARE(SubversionVcs::svnArguments(QStringLiteral("lock"), {QStringLiteral("-m"), QStringLiteral("c")},
                                         {QStringLiteral("a@b"), QStringLiteral("-x")}),
             (QStringList{QStringLiteral("lock"), QStringLiteral("-m"), QStringLiteral("c"),
                          QStringLiteral("--non-interactive"), QStringLiteral("--"), QStringLiteral("a@b@"),
                          QStringLiteral("-x")}));
    // Without paths there is no double dash either.
    QCOMPARE(SubversionVcs::svnArguments(QStringLiteral("log"), {}),
             (QStringList{QStringLiteral("log"), QStringLiteral("--non-interactive")}));

    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.remove(QStringLiteral("Plugins"));
    // The back-end reads the same file through its own settings, so the changes are written out
    // before it is asked.
    settings.sync();
    // With nothing stored, the defaults apply: the bare program name, which is looked up on the
    // search path, and the usual folder names.
    QCOMPARE(m_vcs.program(QStringLiteral("svn")), QStringLiteral("svn"));
    QCOMPARE(m_vcs.trunkPath(), QStringLiteral("trunk"));
    QCOMPARE(m_vcs.tagsPath(), QStringLiteral("tags"));
    settings.setValue(QStringLiteral("Plugins/Subversion/install_path"), QStringLiteral("/opt/svn/"));
    settings.setValue(QStringLiteral("Plugins/Subversion/trunk_path"), QString());
    settings.sync();
    // The install path is put in front with a slash of its own, so a stored trailing slash shows
    // up twice; the file system treats that as one.
    QCOMPARE(m_vcs.program(QStringLiteral("svn")), QStringLiteral("/opt/svn//svn"));
    // A key stored as empty is not the same as a missing key: the default trunk applies only when
    // the key is absent.
    QVERIFY(m_vcs.trunkPath().isEmpty());
    // A missing program fails the query.
    QVERIFY(!m_vcs.managesPath(m_wc));
    QCOMPARE(m_vcs.revision(m_wc), QStringLiteral("Unversioned"));
    // Without this removal the later tests would go on asking for svn below /opt/svn and fail.
    settings.remove(QStringLiteral("Plugins"));
    settings.sync();

    using Op = Interfaces::IVersionControlSystem::Operation;
    // The loop goes one step beyond both ends: -1 and 17 are refused, 0 to 16 are supported except
    // for 3. The codes are cast from int, so a new operation or a changed order shows up here.
    for (int code = -1; code <= 17; ++code)
        QCOMPARE(m_vcs.supportsOperation(Op(code)), code >= 0 && code <= 16 && code != 3);
    QVERIFY(!m_vcs.vcsCheckout(m_wc, QByteArray(), {}, nullptr, nullptr));
    QCOMPARE(m_vcs.name(), QStringLiteral("Subversion"));
    QCOMPARE(m_vcs.objectName(), QStringLiteral("SubversionVcs"));
    QCOMPARE(m_vcs.vcsFormattingEngine()->objectName(), QStringLiteral("Subversion Formatting Engine"));
}

void tst_SubversionVcs::itemsAnswer()
{
    auto* backEnd = new SubversionVcs;
    auto* pool = Core::CorvexaCoreApplication::objectManager();
    QVERIFY(pool->registerObject(backEnd));
    VcsManager::instance()->initialize();
    const DesignFile inside(wc(QStringLiteral("sub/a.vhd")));
    const DesignFolder folder(wc(QStringLiteral("sub")));
    // This file lies beside the working copy, not in it, so no registered system manages it.
    QVERIFY(write(m_dir.filePath(QStringLiteral("loose.vhd")), "x"));
    const DesignFile outside(m_dir.filePath(QStringLiteral("loose.vhd")));
    const DesignFolder outsideFolder(m_dir.path());
    QCOMPARE(inside.versionControlSystemName(), QStringLiteral("Subversion"));
    QCOMPARE(inside.versionControlRevision(), QStringLiteral("2"));
    QCOMPARE(folder.versionControlSystemName(), QStringLiteral("Subversion"));
    // Files and folders get their revision by way of the manager, and both give 2 because sub was
    // updated.
    QCOMPARE(folder.versionControlRevision(), QStringLiteral("2"));
    QVERIFY(!outside.versionControlSystem());
    QCOMPARE(outside.versionControlSystemName(), QStringLiteral("Unversioned"));
    QCOMPARE(outside.versionControlRevision(), QStringLiteral("Unversioned"));
    QCOMPARE(outsideFolder.versionControlRevision(), QStringLiteral("Unversioned"));
    pool->removeObject(backEnd);
    VcsManager::instance()->initialize();
    QMetaObject::invokeMethod(backEnd, [backEnd] { backEnd->deleteLater(); });
}

void tst_SubversionVcs::formatting_data()
{
    // The type is stored as a plain int, which QTest can hold without registering the enum;
    // formatting() casts it back.
    QTest::addColumn<int>("type");
    QTest::addColumn<QVariantList>("parts");
    QTest::addColumn<QString>("html");
    const auto info = int(Logging::Logger::Info);
    QTest::newRow("modified") << info << QVariantList{QStringLiteral(" M   top.vhd")}
                              << "<font color='#0000ff'> M   top.vhd</font>";
    // The lower-case a is a folder in the path and must not be taken for the added hint, so the D
    // decides and the line is red.
    QTest::newRow("path with slash") << info << QVariantList{QStringLiteral(" D   src/a/top.vhd")}
                                     << "<font color='#ff0000'> D   src/a/top.vhd</font>";
    QTest::newRow("missing") << info << QVariantList{QStringLiteral("! x")} << "<font color='#800000'>! x</font>";
    QTest::newRow("added, any case") << info << QVariantList{QStringLiteral(" a x")}
                                     << "<font color='#00aa00'> a x</font>";
    QTest::newRow("no hint") << info << QVariantList{QStringLiteral("Updating")}
                             << "<font color='black'>Updating</font>";
    // Only the angle brackets are replaced; the ampersand is passed through.
    QTest::newRow("escaped error") << int(Logging::Logger::Error) << QVariantList{QStringLiteral("<a> & b")}
                                   << "<font color='red'>&#60;a&#62; & b</font>";
    // The same text would be blue as an info message. For the other types the type alone decides
    // the colour.
    QTest::newRow("hints only for info") << int(Logging::Logger::Warning) << QVariantList{QStringLiteral(" M x")}
                                         << "<font color='orange'> M x</font>";
    QTest::newRow("fatal") << int(Logging::Logger::Fatal) << QVariantList{QStringLiteral("f")}
                           << "<font color='purple'>f</font></b>";
    // The parts of one message are joined by a line break followed by blanks, all inside a single
    // font element.
    QTest::newRow("two parts") << info << QVariantList{QStringLiteral("one"), QStringLiteral("two")}
                               << "<font color='black'>one<br>            two</font>";
    QTest::newRow("no font for none") << int(Logging::Logger::None) << QVariantList{QStringLiteral("n")}
                                      << "n</font>";
    // The status letter is looked for in the raw text and the brackets are replaced afterwards, so
    // the hint is found although the rest of the line changes.
    QTest::newRow("matched before escaping") << info << QVariantList{QStringLiteral(" M <b>")}
                                             << "<font color='#0000ff'> M &#60;b&#62;</font>";
}

void tst_SubversionVcs::formatting()
{
    QFETCH(int, type);
    QFETCH(QVariantList, parts);
    QFETCH(QString, html);
    QCOMPARE(m_vcs.vcsFormattingEngine()->formatMessage(Logging::Logger::MessageType(type), parts), html);
}

void tst_SubversionVcs::pluginPublishesItsObjects()
{
    Plugins::SubversionAddin plugin;
    QCOMPARE(plugin.objectName(), QStringLiteral("Subversion Integration"));
    QCOMPARE(plugin.pluginName(), QStringLiteral("Subversion Integration"));
    // Initializing the plugin registers its three objects with the pool, which the checks below
    // find there.
    QVERIFY(plugin.initialize(nullptr));
    auto* pool = Core::CorvexaCoreApplication::objectManager();
    const QList<QObject*> objects = pool->registeredObjects();
    const int page = objects.indexOf(plugin.settingsPage());
    QVERIFY(page >= 0);
    // The three must be registered one behind the other: settings page, back-end, parsers.
    QCOMPARE(objects.indexOf(plugin.backEnd()), page + 1);
    QCOMPARE(objects.indexOf(plugin.parsers()), page + 2);
    QCOMPARE(pool->registeredInterfaces(QStringLiteral("com.Corvexa.CoreGui.IConfigPage/1.0")),
             QList<QObject*>{plugin.settingsPage()});
    QCOMPARE(pool->registeredInterfaces(QStringLiteral("com.Core.Interfaces.IVersionControlSystem/1.0")),
             QList<QObject*>{plugin.backEnd()});

    Plugins::Subversion_Parsers* parsers = plugin.parsers();
    const Core::CorvexaCategory input(QStringLiteral("Input Parsers"));
    QCOMPARE(parsers->supportedNonFileParsers(input, {}).keys(),
             QStringList{QStringLiteral("Checkout Subversion Repository")});
    QVERIFY(parsers->supportedNonFileParsers(Core::CorvexaCategory(QStringLiteral("Output Parsers")), {}).isEmpty());
    QCOMPARE(parsers->nonFileParserAction(input, QStringLiteral("Checkout Subversion Repository")),
             parsers->checkoutAction());
    QVERIFY(!parsers->nonFileParserAction(input, QStringLiteral("Other")));
    QCOMPARE(parsers->checkoutAction()->text(), QStringLiteral("Checkout Subversion Repository"));
    QVERIFY(parsers->checkoutAction()->isEnabled());
    QVERIFY(parsers->findTask(QStringLiteral("Subversion Checkout")));
    QWizard* first = nullptr;
    for (int i = 0; i < 2; ++i) {
        // Triggering the action opens the wizard and returns only when it is closed. The checks
        // are therefore queued first and run inside the wizard's own event loop, and the reject()
        // at their end lets trigger() return.
        QTimer::singleShot(0, this, [parsers, &first] {
            QVERIFY(parsers->checkoutWizard());
            if (!first)
                first = parsers->checkoutWizard();
            // In the first round this compares the wizard with itself. In the second it proves
            // that the same wizard is used again and not built anew.
            QCOMPARE(parsers->checkoutWizard(), first);
            QCOMPARE(first->windowTitle(), QStringLiteral("Subversion Checkout"));
            QVERIFY(parsers->checkoutPage());
            QVERIFY(!parsers->checkoutPage()->isComplete());
            parsers->checkoutWizard()->reject();
        });
        parsers->checkoutAction()->trigger();
    }
    // Without a back-end nothing is offered.
    Plugins::Subversion_Parsers lonely;
    QVERIFY(!lonely.checkoutAction()->isEnabled());
    QVERIFY(lonely.supportedNonFileParsers(input, {}).isEmpty());
    // Set only inside the queued lambda, so this also proves that the wizard really opened.
    QVERIFY(first);
    // The plugin is a local and ends with this test, so its objects are taken out of the pool
    // before that.
    pool->removeObject(plugin.settingsPage());
    pool->removeObject(plugin.backEnd());
    pool->removeObject(plugin.parsers());
}

namespace {

// A settings page whose folder dialog answers from the test.
class ScriptedSubversionPage : public Plugins::ConfigPageSubversion
{
public:
    // What the dialog returns; left empty, it stands for a dialog the user cancelled.
    QString answer;
    // Records the folder the page wanted the dialog to start in.
    QString askedFrom;

protected:
    QString chooseFolder(const QString& start) override
    {
        askedFrom = start;
        return answer;
    }
};

} // namespace

void tst_SubversionVcs::settingsPage()
{
    const QString file = DesignManager::instance()->localSettingsPath();
    QSettings(file, QSettings::IniFormat).remove(QStringLiteral("Plugins/Subversion"));
    ScriptedSubversionPage page;
    QCOMPARE(page.configPageTitle(), QStringLiteral("Subversion Integration"));
    QCOMPARE(page.configPageCategory().levels(), QStringList{QStringLiteral("Version Control")});
    page.configPageInitialize();
    auto* install = page.findChild<QLineEdit*>(QStringLiteral("txtInstallPath"));
    auto* trunk = page.findChild<QLineEdit*>(QStringLiteral("txtTrunkPath"));
    auto* tags = page.findChild<QLineEdit*>(QStringLiteral("txtTagsPath"));
    QVERIFY(install && trunk && tags);
    QVERIFY(install->text().isEmpty() && trunk->text().isEmpty() && tags->text().isEmpty());
    QCOMPARE(tags->placeholderText(), QStringLiteral(" /tags (default)"));
    // Loading does not colour the field. An empty path turns red only once the text changes, as
    // the last row below shows.
    QVERIFY(install->styleSheet().isEmpty());

    // Only an existing folder is black.
    const QString aFile = wc(QStringLiteral("a.vhd"));
    const struct
    {
        QString text;
        const char* style;
    } colours[] = {{m_dir.path(), "color: black"},
                   {aFile, "color: red"},
                   {m_dir.filePath(QStringLiteral("nowhere")), "color: red"},
                   {QString(), "color: red"}};
    for (const auto& row : colours) {
        // QLineEdit reports a change only when the text differs, so another text is set first.
        // That way each row is judged anew, whatever the field held before.
        install->setText(QStringLiteral("x"));
        install->setText(row.text);
        QCOMPARE(install->styleSheet(), QLatin1String(row.style));
    }

    // The folder dialog: cancelled, then chosen.
    install->setText(QStringLiteral("/opt/svn"));
    // The answer is still empty here, so the click counts as cancelled and the typed path must
    // survive it.
    QTest::mouseClick(page.findChild<QToolButton*>(QStringLiteral("btnBrowsePath")), Qt::LeftButton);
    QCOMPARE(page.askedFrom, QStringLiteral("/opt/svn"));
    QCOMPARE(install->text(), QStringLiteral("/opt/svn"));
    page.answer = m_dir.path();
    QTest::mouseClick(page.findChild<QToolButton*>(QStringLiteral("btnBrowsePath")), Qt::LeftButton);
    QCOMPARE(install->text(), m_dir.path());

    // Empty trunk and tags are stored as empty, and the back-end then reads them so.
    page.configPageApply();
    QCOMPARE(m_vcs.installPath(), m_dir.path());
    QCOMPARE(m_vcs.program(QStringLiteral("svn")), m_dir.path() + QStringLiteral("/svn"));
    // The page stores the empty field as an empty value, which turns the default off.
    QCOMPARE(m_vcs.trunkPath(), QString());
    QCOMPARE(m_vcs.tagsPath(), QString());
    install->clear();
    tags->setText(QStringLiteral("releases"));
    page.configPageApply();
    // An empty install path leads back to the bare program name and thus to the search path.
    QCOMPARE(m_vcs.program(QStringLiteral("svn")), QStringLiteral("svn"));
    QCOMPARE(m_vcs.tagsPath(), QStringLiteral("releases"));

    // A second page reads what the first stored.
    Plugins::ConfigPageSubversion again;
    again.configPageInitialize();
    QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("txtTagsPath"))->text(), QStringLiteral("releases"));
    // The checkout that follows needs the real svn, so nothing from this page may remain stored.
    QSettings(file, QSettings::IniFormat).remove(QStringLiteral("Plugins/Subversion"));
}

void tst_SubversionVcs::checkout()
{
    // The back-end: into a new folder, never into one that holds files.
    const QString fresh = m_dir.filePath(QStringLiteral("fresh/copy"));
    // The parent folder exists and only the last part, copy, is new.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("fresh"))));
    QString output;
    QVERIFY2(m_vcs.vcsCheckout(fresh, m_url.toUtf8(), {}, nullptr, &output), qPrintable(output));
    QVERIFY(QFileInfo::exists(fresh + QStringLiteral("/a.vhd")));
    QVERIFY(m_vcs.managesPath(fresh));

    const QString occupied = m_dir.filePath(QStringLiteral("occupied"));
    QVERIFY(QDir().mkpath(occupied));
    QVERIFY(write(occupied + QStringLiteral("/mine.txt"), "keep me"));
    QVERIFY(!m_vcs.vcsCheckout(occupied, m_url.toUtf8(), {}, nullptr, &output));
    QVERIFY(output.contains(QStringLiteral("not an empty folder")));
    // Hidden entries are listed as well, so a .svn folder left by a refused checkout would be
    // noticed.
    QCOMPARE(QDir(occupied).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("mine.txt")});
    // The remaining refusals: a relative target, an empty URL, and a repository that does not
    // exist.
    QVERIFY(!m_vcs.vcsCheckout(QStringLiteral("relative/x"), m_url.toUtf8(), {}, nullptr, &output));
    QVERIFY(!m_vcs.vcsCheckout(m_dir.filePath(QStringLiteral("none")), QByteArray(), {}, nullptr, &output));
    QVERIFY(!m_vcs.vcsCheckout(m_dir.filePath(QStringLiteral("bad")), "file:///no/such/repository", {}, nullptr,
                               &output));

    // The wizard page: complete only with a URL and a usable folder; a
    // failed checkout keeps the page with svn's reason.
    Plugins::SubversionCheckoutPage page(&m_vcs);
    auto* url = page.findChild<QLineEdit*>(QStringLiteral("txtRepositoryUrl"));
    auto* target = page.findChild<QLineEdit*>(QStringLiteral("txtTargetFolder"));
    auto* message = page.findChild<QLabel*>(QStringLiteral("lblMessage"));
    QVERIFY(url && target && message);
    QVERIFY(!page.isComplete());
    url->setText(QStringLiteral("file:///no/such/repository"));
    target->setText(occupied);
    QVERIFY(!page.isComplete());
    QCOMPARE(message->text(), QStringLiteral("The folder is not empty."));
    const QString wizardTarget = m_dir.filePath(QStringLiteral("by-wizard"));
    // A new folder is enough for the page to be complete. Whether the URL leads anywhere shows
    // only when validatePage() runs the checkout.
    target->setText(wizardTarget);
    QVERIFY(page.isComplete());
    QVERIFY(!page.validatePage());
    QVERIFY(message->text().startsWith(QStringLiteral("The checkout failed: ")));
    url->setText(m_url);
    // The second attempt uses the same target, so the failed one must not have left anything there
    // that makes the folder count as occupied.
    QVERIFY(page.validatePage());
    QVERIFY(QFileInfo::exists(wizardTarget + QStringLiteral("/b.vhd")));
    QVERIFY(page.openedDesignFiles().isEmpty());
}

// A computer without the client (no install path set, svn on no search
// path entry): a program named svn in the working copy, which came with
// it, is not run in the client's place; the command says the client could
// not be started.
void tst_SubversionVcs::missingClientIsNotTakenFromTheWorkingCopy()
{
    TestSupport::TemporaryFolder copy;
    const QString file = copy.writeFile(QStringLiteral("src/top.vhd"), "entity top is end;\n");
    // The script creates an empty file named planted-ran in its current directory, which is the
    // trace looked for at the end.
    const QString planted = copy.writeFile(QStringLiteral("src/svn"), "#!/bin/sh\n: > planted-ran\n");
    // Without the execute permission the script could not start in any case, and the test would
    // prove nothing.
    QFile::setPermissions(planted, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TestSupport::TemporaryFolder noPrograms;
    const QByteArray path = qgetenv("PATH");
    // The guard restores the search path on every way out, including the early return of a failed
    // check.
    const auto restore = qScopeGuard([&path] { qputenv("PATH", path); });
    // The search path names an empty folder instead of being empty itself, because an empty entry
    // stands for the current directory, the very place where the planted program lies.
    qputenv("PATH", QFile::encodeName(noPrograms.path()));
    QString output;
    QVERIFY(!m_vcs.vcsUpdate(file, {}, nullptr, &output));
    // The text names the program as it was asked for, followed by the reason the system gave.
    QCOMPARE(output, QStringLiteral("svn: the program \"svn\" could not be started: execvp: No such file or directory"));
    QVERIFY(!QFile::exists(copy.filePath(QStringLiteral("src/planted-ran"))));
}

// The class with Q_OBJECT is declared in a .cpp file, so the generated moc code has to be included
// at its end.
TRV_TEST_MAIN(tst_SubversionVcs)
#include "tst_subversionvcs.moc"
