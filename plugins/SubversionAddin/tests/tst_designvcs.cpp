// The Design menu's version-control half on real working copies: the path
// question runs on the version-control worker thread, the first matching
// answer titles the sub-menu, a parent working copy offers Add with its
// repository root, systems that can make repositories offer Init, every new
// query forgets the previous design's system, and Log opens an editor.
#include <SubversionAddin/subversionvcs.h>

#include <appcore/tervalonmanager.h>
#include <editors/editormanager.h>
#include <manager/designmanager.h>
#include <manager/designactionsmanager.h>
#include <testsupport/fakedesign.h>
#include <testsupport/loggedmessages.h>
#include <versioncontrol/vcsmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/actioncontainer.h>
#include <corvexagui/actionmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <projectmanagement/projectmanager.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>
#include <testsupport/toolrunner.h>

#include <QMenu>
#include <QMutex>
#include <QThread>
#include <QtTest>

#include "../../../core/editors/tests/fakeeditors.h"
#include <testsupport/testmain.h>

using namespace TervalonCore;
using TervalonCore::Interfaces::IVersionControlSystem;
using TestSupport::FakeDesign;

namespace {

DesignActionsManager* manager()
{
    return DesignManager::instance()->designActionsManager();
}

QAction* act(const char* id)
{
    return manager()->action(QLatin1String(id));
}

QMenu* vcsMenu()
{
    return manager()->vcsMenu()->menu();
}

// A system that manages nothing and can make repositories; it notes the
// thread its path question runs on.
class RepositoryMaker : public QObject, public IVersionControlSystem
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IVersionControlSystem)

public:
    explicit RepositoryMaker(const QString& name) : m_name(name) {}
    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    QString name() const override { return m_name; }
    bool supportsOperation(Operation operation) const override { return operation == OperationInitDesign; }
    bool managesPath(QString) const override { return false; }
    QString revision(QString) const override { return QStringLiteral("Unversioned"); }
    QThread* askedOn() const
    {
        QMutexLocker locker(&m_mutex);
        return m_askedOn;
    }

public slots:
    void managesPathsRequest(QStringList, QString requestor_name)
    {
        {
            QMutexLocker locker(&m_mutex);
            m_askedOn = QThread::currentThread();
        }
        emit managesPathsRequestCompleted(QStringList(), requestor_name);
    }

signals:
    void managesPathsRequestCompleted(QStringList paths, QString requestor_name);

private:
    QString m_name;
    mutable QMutex m_mutex;
    QThread* m_askedOn = nullptr;
};

} // namespace

class tst_DesignVcs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void workingCopyAnswersOnTheWorkerThread();
    void parentWorkingCopyOffersAddWithItsRoot();
    void repositoryMakersOfOneNameAreOneChoice();
    void everyQueryForgetsTheLastSystem();

private:
    FakeDesign* open(const QString& name, const QString& folder);
    // Binds the design and waits until every system has answered.
    void bind(FakeDesign* design);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_dir;
    QString m_wc;
    QString m_url;
    QList<FakeDesign*> m_designs;
    RepositoryMaker* m_makerA = nullptr;
};

FakeDesign* tst_DesignVcs::open(const QString& name, const QString& folder)
{
    auto* design = new FakeDesign;
    design->setDesignName(name);
    design->workingFolder_ = folder;
    if (!DesignManager::instance()->addDesign(design, true)) {
        delete design;
        return nullptr;
    }
    m_designs << design;
    return design;
}

void tst_DesignVcs::bind(FakeDesign* design)
{
    manager()->updateMenuFromActiveDesign(design);
    QTRY_VERIFY(vcsMenu()->title() != QStringLiteral("Querying Version Control..."));
    // Later answers (the makers') arrive after the first.
    QTest::qWait(50);
    QCoreApplication::processEvents();
}

void tst_DesignVcs::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    auto* window = new CoreGui::CorvexaMainWindow(CoreGui::CorvexaMainWindow::ModesTop);
    CoreGui::CorvexaApplication::setMainWindow(window);
    ProjectManagement::ProjectManager::instance()->initialize();
    TervalonManager::instance()->initialize();
    CoreGui::CorvexaApplication::actionManager()->createMenu(QStringLiteral("&View"));
    CoreGui::CorvexaApplication::actionManager()->createMenuBar(QStringLiteral("MainWindowMenuBar"))
        ->addMenu(CoreGui::CorvexaApplication::actionManager()->menu(QStringLiteral("&View")));
    DesignManager::instance()->initialize(DesignManager::InitFlags(DesignManager::InitActions));
    QVERIFY(manager());

    const QString repo = m_dir.filePath(QStringLiteral("repo"));
    QVERIFY(TestSupport::runTool(m_dir.path(), QStringLiteral("svnadmin"), {QStringLiteral("create"), repo}));
    m_url = QStringLiteral("file://") + repo;
    m_wc = m_dir.filePath(QStringLiteral("wc"));
    QVERIFY(TestSupport::runSvn(m_dir.path(), {QStringLiteral("checkout"), m_url, m_wc}));
    QVERIFY(TestSupport::writeFileAt(m_wc + QStringLiteral("/top/top.vhd"), "entity top is end;\n"));
    QVERIFY(TestSupport::runSvn(m_wc, {QStringLiteral("add"), QStringLiteral("top")}));
    QVERIFY(TestSupport::runSvn(m_wc, {QStringLiteral("commit"), QStringLiteral("-m"), QStringLiteral("first")}));
    QVERIFY(QDir().mkpath(m_wc + QStringLiteral("/unversioned")));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("elsewhere/new"))));

    auto* pool = Core::CorvexaCoreApplication::objectManager();
    QVERIFY(pool->registerObject(new Plugins::SubversionVcs));
    m_makerA = new RepositoryMaker(QStringLiteral("Maker"));
    QVERIFY(pool->registerObject(m_makerA));
    QVERIFY(pool->registerObject(new RepositoryMaker(QStringLiteral("Maker"))));
    VcsManager::instance()->initialize();
    QCOMPARE(VcsManager::instance()->versionControlSystems().size(), 3);

    auto* provider = new EditorTests::FakeProvider({{QStringLiteral("text/plain"), {QStringLiteral("Text Editor")}}},
                                                   {{QStringLiteral("text/plain"), QStringLiteral("Text Editor"), 50}});
    pool->registerObject(provider);
    EditorManager::instance()->initialize(EditorManager::InitProviders | EditorManager::InitEditingMode);
}

void tst_DesignVcs::cleanup()
{
    for (FakeDesign* design : std::as_const(m_designs)) {
        DesignManager::instance()->closeOpenDesign(design->designId());
        delete design;
    }
    m_designs.clear();
}

void tst_DesignVcs::workingCopyAnswersOnTheWorkerThread()
{
    FakeDesign* design = open(QStringLiteral("Top"), m_wc + QStringLiteral("/top"));
    manager()->updateMenuFromActiveDesign(design);
    // The question is out; nothing was answered on the GUI thread.
    QCOMPARE(vcsMenu()->title(), QStringLiteral("Querying Version Control..."));
    QVERIFY(!act("VersionControl.Design.Status")->isEnabled());
    bind(design);
    QCOMPARE(m_makerA->askedOn(), VcsManager::instance()->workerThread());
    QVERIFY(m_makerA->askedOn() != QThread::currentThread());

    QCOMPARE(vcsMenu()->title(), QStringLiteral("Subversion"));
    QVERIFY(vcsMenu()->isEnabled());
    QStringList entries;
    for (QAction* action : vcsMenu()->actions())
        entries << action->objectName();
    QCOMPARE(entries, (QStringList{"VersionControl.Design.Diff", "VersionControl.Design.Log",
                                   "VersionControl.Design.Update", "VersionControl.Design.Status"}));
    for (const char* id : {"VersionControl.Design.Diff", "VersionControl.Design.Log", "VersionControl.Design.Update",
                           "VersionControl.Design.Status"})
        QVERIFY2(act(id)->isEnabled(), id);
    QVERIFY(!act("VersionControl.Design.Add")->isVisible());
    QVERIFY(!act("VersionControl.Design.Init")->isVisible());

    // Log opens in a text editor of the Editing mode, named after the design.
    act("VersionControl.Design.Log")->trigger();
    Interfaces::IEditor* log = EditorManager::instance()->editingModeActiveEditor();
    QVERIFY(log);
    QCOMPARE(log->displayName(), QStringLiteral("log:") + design->designId());
    QVERIFY(log->document()->editorData().contains("first"));
    EditorManager::instance()->editingModeCloseAllEditors();

    // So does the diff of a changed file.
    QVERIFY(TestSupport::writeFileAt(m_wc + QStringLiteral("/top/top.vhd"), "entity changed is end;\n"));
    // Log rebinds the menu: its commands come back with the answer.
    QTRY_VERIFY(act("VersionControl.Design.Diff")->isEnabled());
    act("VersionControl.Design.Diff")->trigger();
    Interfaces::IEditor* diff = EditorManager::instance()->editingModeActiveEditor();
    QVERIFY(diff);
    QCOMPARE(diff->displayName(), QStringLiteral("diff:") + design->designId());
    QVERIFY(diff->document()->editorData().contains("+entity changed is end;"));
    EditorManager::instance()->editingModeCloseAllEditors();

    // Update runs in the version-control task, docked or not.
    QTRY_VERIFY(act("VersionControl.Design.Update")->isEnabled());
    act("VersionControl.Design.Update")->trigger();
    QVERIFY(!design->busy);
}

void tst_DesignVcs::parentWorkingCopyOffersAddWithItsRoot()
{
    FakeDesign* design = open(QStringLiteral("Loose"), m_wc + QStringLiteral("/unversioned"));
    bind(design);
    QCOMPARE(vcsMenu()->title(), QStringLiteral("Subversion"));
    QVERIFY(!vcsMenu()->isEnabled());
    QVERIFY(vcsMenu()->actions().isEmpty());
    QVERIFY(act("VersionControl.Design.Add")->isVisible());
    QVERIFY(act("VersionControl.Design.Add")->isEnabled());
    QCOMPARE(act("VersionControl.Design.Add")->text(), QStringLiteral("Add Design To Repository:   ") + m_url);
    QVERIFY(!act("VersionControl.Design.Init")->isVisible());
    QVERIFY(!act("VersionControl.Design.Log")->isEnabled());

    // Without its design file the design cannot be added: the box says so.
    {
        TestSupport::ScriptedAnswers answers;
        act("VersionControl.Design.Add")->trigger();
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Add Operation Failed")});
    }
    QVERIFY(!manager()->dockedDialog(QStringLiteral("VersionControl.Design.Status"), design));

    // Added, the design's folder is a working copy: its status dialog opens
    // and the menu offers the working copy's commands.
    QVERIFY(TestSupport::writeFileAt(m_wc + QStringLiteral("/unversioned/Loose.tvd.xml"), "<design/>\n"));
    act("VersionControl.Design.Add")->trigger();
    QVERIFY(manager()->dockedDialog(QStringLiteral("VersionControl.Design.Status"), design));
    QVERIFY(!act("VersionControl.Design.Add")->isVisible());
    QTRY_VERIFY(act("VersionControl.Design.Log")->isEnabled());
    QCOMPARE(vcsMenu()->title(), QStringLiteral("Subversion"));
}

void tst_DesignVcs::repositoryMakersOfOneNameAreOneChoice()
{
    FakeDesign* design = open(QStringLiteral("New"), m_dir.filePath(QStringLiteral("elsewhere/new")));
    bind(design);
    QCOMPARE(vcsMenu()->title(), QStringLiteral("Design Not Version Controlled"));
    QVERIFY(act("VersionControl.Design.Init")->isVisible());
    QVERIFY(act("VersionControl.Design.Init")->isEnabled());
    QVERIFY(!act("VersionControl.Design.Add")->isVisible());
    TestSupport::ScriptedAnswers answers;
    answers.answerCancel();
    act("VersionControl.Design.Init")->trigger();
    QCOMPARE(answers.records().size(), 1);
    QCOMPARE(answers.records().first().question.title, QStringLiteral("Init Repositiory"));
    QCOMPARE(answers.records().first().question.items, QStringList{QStringLiteral("Maker")});
    // The chosen system fails: the box says so.
    answers.answerText(QStringLiteral("Maker"));
    act("VersionControl.Design.Init")->trigger();
    QCOMPARE(answers.askedTitles(), (QStringList{"Init Repositiory", "Init Repositiory", "Init Operation Failed"}));

    // A read-only design is given no repository.
    design->readOnly = true;
    emit design->readOnlyStateChanged(true);
    QVERIFY(!act("VersionControl.Design.Init")->isEnabled());
}

// The system of the last design is no system of the next one.
void tst_DesignVcs::everyQueryForgetsTheLastSystem()
{
    FakeDesign* managed = open(QStringLiteral("Top"), m_wc + QStringLiteral("/top"));
    FakeDesign* other = open(QStringLiteral("Gone"), m_dir.filePath(QStringLiteral("no-such-folder")));
    bind(managed);
    QVERIFY(act("VersionControl.Design.Log")->isEnabled());
    manager()->updateMenuFromActiveDesign(other);
    QCOMPARE(vcsMenu()->title(), QStringLiteral("Design Not Version Controlled"));
    for (const char* id : {"VersionControl.Design.Diff", "VersionControl.Design.Log", "VersionControl.Design.Update",
                           "VersionControl.Design.Status"})
        QVERIFY2(!act(id)->isEnabled(), id);
    // Handlers called anyway do nothing: no editor, no crash.
    const int editors = EditorManager::instance()->editingModeAllEditors().size();
    manager()->handleActionVcsLog();
    manager()->handleActionVcsDiff();
    manager()->handleActionVcsUpdate();
    manager()->handleActionVcsAddDesign();
    QCOMPARE(EditorManager::instance()->editingModeAllEditors().size(), editors);
}

TRV_TEST_MAIN(tst_DesignVcs)
#include "tst_designvcs.moc"
