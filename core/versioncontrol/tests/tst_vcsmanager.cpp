/*
 * Tests the version control manager, the command runner and task factory of the back-end
 * interface, and the general settings page. Two counting back-ends replace real ones, and a shell
 * script written at start-up replaces the external program. Qt Test runs the slots in declaration
 * order, and they share one VcsManager, so its settings and worker thread carry over from slot to
 * slot. Slots that depend on a setting therefore establish it first, and those that register a
 * back-end bring it back to the test's thread and remove it from the pool.
 */
#include <appcore/extensionwidgetholder.h>
#include <appcore/tervalonmanager.h>
#include <interfaces/iversioncontrolsystem.h>
#include <manager/designmanager.h>
#include <vcswidgets/configpagevcsgeneral.h>
#include <versioncontrol/vcsmanager.h>
#include <versioncontrol/vcsworkingcopy.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <corvexagui/widgetloggerengine.h>

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

// Manages every path below its root and counts how often it is asked.
class CountingVcs : public QObject, public Interfaces::IVersionControlSystem
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IVersionControlSystem)

public:
    CountingVcs(const QString& name, const QString& root) : m_name(name), m_root(root) {}
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QString name() const override { return m_name; }
    bool managesPath(QString path) const override
    {
        ++asked;
        // Every string starts with the empty string, so an empty root has to be excluded
        // explicitly; it makes a back-end that manages no path.
        return !m_root.isEmpty() && path.startsWith(m_root);
    }
    QString revision(QString) const override { return QStringLiteral("7"); }

    // Mutable because managesPath() is const; a test resets it before the look-up it wants to
    // count.
    mutable int asked = 0;

private:
    QString m_name;
    QString m_root;
};

// Writes to both channels, exits with a code or sleeps, as its arguments say.
const char kStandIn[] = "#!/bin/sh\n"
                        "case \"$1\" in\n"
                        "  both) echo out-word; echo err-word >&2 ;;\n"
                        "  out) printf '  bare \\n' ;;\n"
                        "  fail) echo broken >&2; exit 3 ;;\n"
                        "  sleep) sleep 30 ;;\n"
                        "  pwd) pwd ;;\n"
                        "  utf8) printf '\\303\\244\\303\\266' ;;\n"
                        "esac\n";

} // namespace

class tst_VcsManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lookUpsAndWorkerThread();
    void workerStopsInOrder();
    void settingsAcrossInitializeAndFinalize();
    void settersSignalOnlyOnChange();
    void records();
    void operationAlias();
    void runner_data();
    void runner();
    void runnerStopsAChildPastItsTimeLimit();
    void runnerRefusesAMissingFolder();
    void generalSettingsPage();
    void operationTasks();

private:
    // Both folders are deleted with the test object: the first holds the application session, the
    // second the script.
    QTemporaryDir m_session;
    QTemporaryDir m_files;
    QString m_script;
    // This one has an empty root and so never claims a path; the other claims what starts with
    // "/wc".
    CountingVcs m_other{QStringLiteral("Other"), QString()};
    CountingVcs m_svn{QStringLiteral("Subversion"), QStringLiteral("/wc")};
};

void tst_VcsManager::initTestCase()
{
    // The session path is set before the first manager is requested, so that a manager created
    // here already finds the temporary folder.
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(DesignManager::instance());
    // Before initialize both settings are on.
    QVERIFY(VcsManager::instance()->doVcsBasedDesignLocking());
    QVERIFY(VcsManager::instance()->enableRepositoryVcsInfo());
    m_script = m_files.filePath(QStringLiteral("standin"));
    QFile file(m_script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(kStandIn);
    file.close();
    // A newly written file has no execute permission, and without it the runner could not start
    // the script. The file is closed first, so its content is complete on disk.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

void tst_VcsManager::lookUpsAndWorkerThread()
{
    // The back-ends are registered before initialize(), which picks them up from the pool and
    // moves them to the worker thread.
    auto* pool = Core::CorvexaCoreApplication::objectManager();
    QVERIFY(pool->registerObject(&m_other));
    QVERIFY(pool->registerObject(&m_svn));
    VcsManager::instance()->initialize();
    QThread* worker = VcsManager::instance()->workerThread();
    QVERIFY(worker && worker->isRunning());
    VcsManager::instance()->initialize();
    // A repeated initialize() keeps the running worker instead of starting a second one.
    QCOMPARE(VcsManager::instance()->workerThread(), worker);
    QCOMPARE(VcsManager::instance()->versionControlSystems().size(), 2);
    QCOMPARE(m_svn.thread(), worker);

    // The cast gives both sides of the comparison the same pointer type; the interface is the
    // second base class of CountingVcs.
    QCOMPARE(VcsManager::instance()->versionControlSystem(QStringLiteral("Subversion")),
             static_cast<Interfaces::IVersionControlSystem*>(&m_svn));
    // Names are matched with case, and an unknown name yields null.
    QVERIFY(!VcsManager::instance()->versionControlSystem(QStringLiteral("subversion")));
    QCOMPARE(VcsManager::instance()->versionControlSystemForPath(QStringLiteral("/wc/a")),
             static_cast<Interfaces::IVersionControlSystem*>(&m_svn));
    // The look-up above has already raised the counters, so they restart at zero.
    m_other.asked = m_svn.asked = 0;
    QVERIFY(!VcsManager::instance()->versionControlSystemForPath(QStringLiteral("/elsewhere")));
    // A path that nobody manages costs exactly one question per back-end.
    QCOMPARE(m_other.asked, 1);
    QCOMPARE(m_svn.asked, 1);

    // Back to the test's thread so that the objects can be destroyed here.
    QMetaObject::invokeMethod(&m_svn, [this] { m_svn.moveToThread(QCoreApplication::instance()->thread()); },
                              Qt::BlockingQueuedConnection);
    // An object can only be moved away by the thread it lives in, so the lambda runs on the worker
    // with the object as its context. The blocking call returns after the move, so the lines below
    // find the objects on this thread.
    QMetaObject::invokeMethod(&m_other, [this] { m_other.moveToThread(QCoreApplication::instance()->thread()); },
                              Qt::BlockingQueuedConnection);
    pool->removeObject(&m_other);
    pool->removeObject(&m_svn);
}

// Ending the process must not leave the worker running into static
// destruction: stopping it waits for the request in progress, brings the
// back-ends home, and a later start-up gets a new worker.
void tst_VcsManager::workerStopsInOrder()
{
    auto* pool = Core::CorvexaCoreApplication::objectManager();
    QVERIFY(pool->registerObject(&m_svn));
    VcsManager* manager = VcsManager::instance();
    // In a full run the worker of the preceding slot still exists here; a back-end registered
    // since then must be moved to it as well.
    manager->initialize();
    // QPointer turns null when the thread object is destroyed, which is how the check after the
    // stop can see the deletion.
    QPointer<QThread> worker = manager->workerThread();
    QVERIFY(worker && worker->isRunning());
    QCOMPARE(m_svn.thread(), worker.data());
    bool finished = false;
    // The back-end lives on the worker, so this call is queued and returns at once. The pause
    // keeps the request unfinished while the stop begins; the captured local stays valid only
    // because the stop waits.
    QMetaObject::invokeMethod(&m_svn, [&finished] {
        QThread::msleep(50);
        finished = true;
    });

    manager->stopWorkerThread();
    QVERIFY(finished);
    QVERIFY(!manager->workerThread());
    QVERIFY(!worker);
    QCOMPARE(m_svn.thread(), QThread::currentThread());
    // Stopping without a worker must do nothing.
    manager->stopWorkerThread();

    // The back-end, now on this thread again, has to move to the new worker.
    manager->initialize();
    QVERIFY(manager->workerThread() && manager->workerThread()->isRunning());
    QCOMPARE(m_svn.thread(), manager->workerThread());
    manager->stopWorkerThread();
    QCOMPARE(m_svn.thread(), QThread::currentThread());
    pool->removeObject(&m_svn);
}

void tst_VcsManager::settingsAcrossInitializeAndFinalize()
{
    const QString path = DesignManager::instance()->localSettingsPath();
    // The temporary QSettings writes the removal when it is destroyed at the end of the statement,
    // before initialize() reads the file.
    QSettings(path, QSettings::IniFormat).remove(QStringLiteral("VCS"));
    VcsManager::instance()->initialize();
    // Without stored values, initialize() ends with locking off and repository information on,
    // whereas both were on in initTestCase() before it first ran.
    QVERIFY(!VcsManager::instance()->doVcsBasedDesignLocking());
    QVERIFY(VcsManager::instance()->enableRepositoryVcsInfo());
    VcsManager::instance()->finalize();
    {
        QSettings settings(path, QSettings::IniFormat);
        QCOMPARE(settings.value(QStringLiteral("VCS/General/do_vcs_based_design_locking")).toBool(), false);
        // A missing key would read as false, so true shows that finalize() stored the value.
        QCOMPARE(settings.value(QStringLiteral("VCS/General/enable_vcs_info_in_repo_viewer")).toBool(), true);
    }
    VcsManager::instance()->setDoVcsBasedDesignLocking(true);
    VcsManager::instance()->setEnableRepositoryVcsInfo(false);
    VcsManager::instance()->finalize();
    // Nothing changed since: the file is left alone.
    {
        // The file is dated back to 2000; any write by finalize() would replace that with the
        // current time.
        const QDateTime old(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
        QFile file(path);
        // setFileTime() works only on an open file.
        QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(old, QFileDevice::FileModificationTime));
        file.close();
        VcsManager::instance()->finalize();
        QCOMPARE(QFileInfo(path).lastModified().toUTC(), old);
    }
    // The value in memory now differs from the stored one, so reading true afterwards proves that
    // initialize() loads the file again.
    VcsManager::instance()->setDoVcsBasedDesignLocking(false);
    VcsManager::instance()->initialize();
    QVERIFY(VcsManager::instance()->doVcsBasedDesignLocking());
    QVERIFY(!VcsManager::instance()->enableRepositoryVcsInfo());
}

void tst_VcsManager::settersSignalOnlyOnChange()
{
    VcsManager* manager = VcsManager::instance();
    // Locking starts from a known value before the spy is attached, so the first call below is a
    // real change and the second a repetition.
    manager->setDoVcsBasedDesignLocking(false);
    QSignalSpy spy(manager, &VcsManager::doVcsBasedDesignLockingChanged);
    manager->setDoVcsBasedDesignLocking(true);
    manager->setDoVcsBasedDesignLocking(true);
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QSignalSpy info(manager, &VcsManager::enableRepositoryVcsInfoChanged);
    // The first call inverts whatever value an earlier slot left, the second sets the value
    // already in force; only the first may signal.
    manager->setEnableRepositoryVcsInfo(!manager->enableRepositoryVcsInfo());
    manager->setEnableRepositoryVcsInfo(manager->enableRepositoryVcsInfo());
    QCOMPARE(info.size(), 1);
}

void tst_VcsManager::records()
{
    QCOMPARE(VcsNode::stateColor(VcsNode::StateAdded), QColor(0, 170, 0));
    // A number without a colour of its own falls back to transparent instead of failing.
    QCOMPARE(VcsNode::stateColor(VcsNode::VcsNodeState(3)), QColor(Qt::transparent));
    QCOMPARE(VcsNode::stateColor(VcsNode::StateRepositoryModified), VcsNode::stateColor(VcsNode::StateConflicted));
    QCOMPARE(VcsNode::stateDescription(VcsNode::StateRepositoryModified),
             VcsNode::stateDescription(VcsNode::StateModified));
    QVERIFY(VcsNode::stateDescription(VcsNode::StateNone) != VcsNode::stateDescription(VcsNode::StateUnknown));
    QCOMPARE(VcsNode::stateDescription(VcsNode::VcsNodeState(2048)), QStringLiteral("Unknown VCS Node State"));

    VcsWorkingCopy copy(QStringLiteral("/wc"), QString());
    QCOMPARE(copy.path, QStringLiteral("/wc"));
    QVERIFY(copy.raw_output.isEmpty() && copy.nodes.isEmpty());
    VcsNode node;
    // A new node has no local state, but its repository state is unknown; the two states have
    // different descriptions, as checked above.
    QCOMPARE(node.state, VcsNode::StateNone);
    QCOMPARE(node.repository_state, VcsNode::StateUnknown);
    copy.nodes << node << node;
    // Copying a working copy takes its node list along.
    const VcsWorkingCopy second = copy;
    QCOMPARE(second.nodes.size(), 2);
}

void tst_VcsManager::operationAlias()
{
    using Op = Interfaces::IVersionControlSystem::Operation;
    QCOMPARE(m_svn.operationAlias(Op::OperationAdd), QStringLiteral("Add"));
    QCOMPARE(m_svn.operationAlias(Op::OperationAddDesign), QStringLiteral("Add Design To Repository"));
    // Operations without an alias give an empty string, and so do numbers forced into the enum
    // such as 17 and -1.
    QVERIFY(m_svn.operationAlias(Op::OperationIsLocked).isEmpty());
    QVERIFY(m_svn.operationAlias(Op::OperationLog).isEmpty());
    QVERIFY(m_svn.operationAlias(Op(17)).isEmpty());
    QVERIFY(m_svn.operationAlias(Op(-1)).isEmpty());
}

void tst_VcsManager::runner_data()
{
    // Each row holds the script's argument, the expected success, the trimmed text from
    // executeCommand() and the unchanged standard output from runCommand().
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("standardOutput");
    // The script writes to both channels, yet executeCommand() reports only the error text;
    // standard output is still available from runCommand().
    QTest::newRow("both channels") << "both" << true << "err-word" << "out-word\n";
    QTest::newRow("blanks trimmed") << "out" << true << "bare" << "  bare \n";
    // The script exits with 3, which counts as failure although it started and ended normally.
    QTest::newRow("exit status") << "fail" << false << "broken" << "";
    QTest::newRow("utf-8") << "utf8" << true << QString::fromUtf8("äö") << QString::fromUtf8("äö");
}

void tst_VcsManager::runner()
{
    QFETCH(QString, argument);
    QFETCH(bool, succeeds);
    QFETCH(QString, output);
    QFETCH(QString, standardOutput);
    // The initial text must be replaced in every row, so a runner that left the argument alone
    // would be noticed.
    QString text = QStringLiteral("untouched");
    QCOMPARE(m_svn.executeCommand(QStringLiteral("t"), m_script, {argument}, m_files.path(), &text, nullptr),
             succeeds);
    QCOMPARE(text, output);
    const auto result = m_svn.runCommand(QStringLiteral("t"), m_script, {argument}, m_files.path(), nullptr);
    QCOMPARE(result.standardOutput, standardOutput);
    QCOMPARE(result.succeeded(), succeeds);

    QString missing;
    // A program that cannot be started is a failure as well, and the reason arrives in the output
    // text.
    QVERIFY(!m_svn.executeCommand(QStringLiteral("t"), m_files.filePath(QStringLiteral("no-such-program")), {},
                                  QString(), &missing, nullptr));
    QVERIFY(missing.contains(QStringLiteral("could not be started")));
}

void tst_VcsManager::runnerStopsAChildPastItsTimeLimit()
{
    QElapsedTimer timer;
    timer.start();
    // The script would sleep for 30 seconds, but the limit is 300 milliseconds.
    const auto result = m_svn.runCommand(QStringLiteral("t"), m_script, {QStringLiteral("sleep")}, QString(),
                                         nullptr, 300);
    QVERIFY(result.timedOut);
    QVERIFY(!result.succeeded());
    // The bound lies well above the limit to allow for a slow machine, but below 30 seconds, so
    // waiting for the sleep to end would fail.
    QVERIFY(timer.elapsed() < 20000);
    // The killed shell would have left its sleep behind only as an orphan of
    // a different process group; the shell itself is gone. Both were killed
    // (nothing of them starts anything any more), which may take a moment.
    const auto left = [this] {
        // With -f, pgrep compares whole command lines; the script's temporary path in the pattern
        // restricts it to this test's processes. Empty output means that none is left.
        QProcess check;
        check.start(QStringLiteral("pgrep"), {QStringLiteral("-f"), m_script + QStringLiteral(" sleep")});
        check.waitForFinished();
        return check.readAllStandardOutput().trimmed();
    };
    // Repeats the query until it comes back empty, for at most ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(left(), QByteArray(), 10000);
}

void tst_VcsManager::runnerRefusesAMissingFolder()
{
    QString text;
    // Script and argument are valid, so the missing working folder is the only reason to refuse.
    QVERIFY(!m_svn.executeCommand(QStringLiteral("t"), m_script, {QStringLiteral("pwd")},
                                  m_files.filePath(QStringLiteral("gone")), &text, nullptr));
    QVERIFY(text.contains(QStringLiteral("does not exist")));
}

void tst_VcsManager::generalSettingsPage()
{
    VcsManager* manager = VcsManager::instance();
    // The two settings get opposite values, so a page that mixed up its boxes would show.
    manager->setDoVcsBasedDesignLocking(false);
    manager->setEnableRepositoryVcsInfo(true);
    ConfigPageVcsGeneral page;
    QCOMPARE(page.configPageTitle(), QStringLiteral("General"));
    QCOMPARE(page.configPageCategory().levels(), QStringList{QStringLiteral("Version Control")});
    page.configPageInitialize();
    // The boxes are found by object name; renaming them in the form requires the same change here.
    auto* locking = page.findChild<QCheckBox*>(QStringLiteral("chkEnableVcsBasedDesignLocking"));
    auto* info = page.findChild<QCheckBox*>(QStringLiteral("chkEnableRepositoryVcsInfo"));
    QVERIFY(locking && info);
    QVERIFY(!locking->isChecked());
    QVERIFY(info->isChecked());

    // Only Apply hands a change to the manager, and only a change signals.
    QSignalSpy lockingChanged(manager, &VcsManager::doVcsBasedDesignLockingChanged);
    // With a spy on each setting, the test also sees that Apply stays silent about the one that
    // was not touched.
    QSignalSpy infoChanged(manager, &VcsManager::enableRepositoryVcsInfoChanged);
    QTest::mouseClick(locking, Qt::LeftButton);
    QVERIFY(locking->isChecked());
    // The click changes only the box; the manager keeps its value until Apply.
    QVERIFY(!manager->doVcsBasedDesignLocking());
    page.configPageApply();
    QVERIFY(manager->doVcsBasedDesignLocking());
    QCOMPARE(lockingChanged.count(), 1);
    QCOMPARE(infoChanged.count(), 0);
    // The page is still told of later changes made elsewhere.
    manager->setEnableRepositoryVcsInfo(false);
    QVERIFY(!info->isChecked());
    manager->setDoVcsBasedDesignLocking(false);
    QVERIFY(!locking->isChecked());
}

void tst_VcsManager::operationTasks()
{
    auto* window = new CoreGui::CorvexaMainWindow(CoreGui::CorvexaMainWindow::ModesTop);
    // The main window is set before the manager is initialized and asked for its extension panes.
    CoreGui::CorvexaApplication::setMainWindow(window);
    TervalonManager::instance()->initialize();
    ExtensionWidgetHolder* right = TervalonManager::instance()->rightExtensionWidgetHolder();
    ExtensionWidgetHolder* bottom = TervalonManager::instance()->bottomExtensionWidgetHolder();
    QVERIFY(right && bottom);
    const auto count = [](ExtensionWidgetHolder* pane) { return pane->registeredWidgets().size(); };
    // The panes may already contain widgets, so the checks below compare with these counts instead
    // of fixed numbers.
    const int rightBefore = count(right);
    const int bottomBefore = count(bottom);

    using Vcs = Interfaces::IVersionControlSystem;
    // No dock area means a task without a widget logger. The caller owns the returned task, here
    // through unique_ptr.
    std::unique_ptr<Core::Task> plain(
        Vcs::constructVcsOpTopLevelTask(QStringLiteral("Svn Log"), QStringLiteral("log"), Qt::NoDockWidgetArea));
    QVERIFY(plain);
    QCOMPARE(plain->taskName(), QStringLiteral("Svn Log"));
    QVERIFY(!qobject_cast<CoreGui::WidgetLoggerEngine*>(plain->loggerEngine()));

    // An empty second argument still gives a logger widget titled with the task name, but
    // registers it in neither pane, although a dock area is given.
    std::unique_ptr<Core::Task> undocked(
        Vcs::constructVcsOpTopLevelTask(QStringLiteral("Svn Update"), QString(), Qt::BottomDockWidgetArea));
    QVERIFY(undocked);
    auto* engine = qobject_cast<CoreGui::WidgetLoggerEngine*>(undocked->loggerEngine());
    QVERIFY(engine && engine->getWidget());
    QCOMPARE(engine->getWidget()->windowTitle(), QStringLiteral("Svn Update"));
    QCOMPARE(count(bottom), bottomBefore);
    QCOMPARE(count(right), rightBefore);

    // With the second argument filled, the widget is registered: the left area leads to the right
    // pane, whose count grows by one while the bottom one stays the same.
    std::unique_ptr<Core::Task> docked(
        Vcs::constructVcsOpTopLevelTask(QStringLiteral("Svn Commit"), QStringLiteral("commit"), Qt::LeftDockWidgetArea));
    QVERIFY(docked);
    QCOMPARE(count(right), rightBefore + 1);
    QCOMPARE(right->registeredWidgets().last().widgetLabel, QStringLiteral("Svn Commit"));
    QCOMPARE(right->registeredWidgets().last().modeIds, (QList<int>{101, 102}));
    QCOMPARE(count(bottom), bottomBefore);
}

// Both classes with Q_OBJECT are defined in this source, so the generated meta-object code is
// included after them, where it can see their definitions.
TRV_TEST_MAIN(tst_VcsManager)
#include "tst_vcsmanager.moc"
