#include "jenkinstestserver.h"
#include "deploytestenv.h"

#include "jenkinsdeployer.h"
#include "jenkinsdeploymentwizard.h"

#include <items/designproperty.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <testsupport/loopbackhttpserver.h>

#include <QAction>
#include <QApplication>
#include <QDomDocument>
#include <QPushButton>
#include <QTimer>
#include <testsupport/testmain.h>

using namespace Plugins::Jenkins;
using namespace DeployTests;

// The deployer against a loopback Jenkins server: the posted job document,
// "Jenkins Urls" and the saved design after a created job, and the log and
// the released design after each way a job can fail, also when another
// design was selected before the answer came.
class tst_JenkinsDeployer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void secondJobIsAppended();
    void deployActionRunsTheWizard();

private:
    JenkinsJobConfig job(const QString& name) const;
    TervalonCore::Design* makeDesign(const QString& name);

    Environment m_env;
    TestSupport::TemporaryFolder m_dir;
    QObject* m_parsers = nullptr;
    std::unique_ptr<Server> m_server;
    std::vector<std::unique_ptr<TervalonCore::Design>> m_designs;
    int m_folders = 0;
};

void tst_JenkinsDeployer::initTestCase()
{
    m_env.setUp();
    m_parsers = TestSupport::loadDesignParsers();
    QVERIFY(m_parsers);
}

void tst_JenkinsDeployer::cleanupTestCase()
{
    Core::CorvexaCoreApplication::objectManager()->removeObject(m_parsers);
}

void tst_JenkinsDeployer::init()
{
    m_server = std::make_unique<Server>();
    QVERIFY(m_server->isListening());
    JenkinsManager::instance()->setJenkinsUrlString(m_server->baseUrl(), kLinux);
}

void tst_JenkinsDeployer::cleanup()
{
    m_designs.clear();
    m_server.reset();
}

TervalonCore::Design* tst_JenkinsDeployer::makeDesign(const QString& name)
{
    auto design = Environment::design(m_dir.filePath(QStringLiteral("d%1").arg(++m_folders)), name);
    if (!design)
        return nullptr;
    QString error;
    if (!design->saveDesign(&error))
        qWarning() << error;
    m_designs.push_back(std::move(design));
    return m_designs.back().get();
}

// A job whose texts hold everything XML and a shell could trip over.
JenkinsJobConfig tst_JenkinsDeployer::job(const QString& name) const
{
    JenkinsJobConfig config;
    config.jenkinsProfile = kLinux;
    config.jobName = name;
    config.description = QStringLiteral("a & b < c > \"d\" 'e' ]]> </description>");
    config.bashFileCommand = QStringLiteral("sh '/srv/x y/run.sh'");
    config.triggerScmSchedule = QStringLiteral("H/5 * * * *");
    config.openJobWhenDone = false;
    return config;
}

void tst_JenkinsDeployer::answers_data()
{
    QTest::addColumn<Server::Answer>("answer");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QString>("logged");

    QTest::newRow("created") << Server::Answer::ok("") << true
                             << QStringLiteral("The job \"Blink - Fast Build\" was created on the Jenkins server.");
    QTest::newRow("400 error page") << Server::Answer::errorPage(400, "A job already exists with the name") << false
                                    << QStringLiteral("Error: A job already exists with the name");
    QTest::newRow("redirect") << Server::Answer::redirect("/login") << false
                              << QStringLiteral("the job was not created");
    QTest::newRow("no reply") << Server::Answer::noReply() << false << QStringLiteral("No answer from");
}

void tst_JenkinsDeployer::answers()
{
    QFETCH(Server::Answer, answer);
    QFETCH(bool, created);
    QFETCH(QString, logged);
    m_server->setAnswer(QStringLiteral("/createItem"), answer);
    TervalonCore::Design* design = makeDesign(QStringLiteral("Blink"));
    TervalonCore::Design* other = makeDesign(QStringLiteral("Other"));
    QVERIFY(design && other);

    JenkinsDeployer deployer;
    deployer.setReplyTimeout(700);
    deployer.setActiveBuildConfig(Environment::configuration(design));
    deployer.deploy(design, job(QStringLiteral("Blink - Fast Build")));
    QVERIFY(design->isBusy());
    // The user selects another design before the server answers.
    deployer.setActiveBuildConfig(Environment::configuration(other));
    QTRY_VERIFY_WITH_TIMEOUT(deployer.pendingJobCount() == 0, 10000);

    QVERIFY(!design->isBusy());
    QVERIFY(!other->isBusy());
    QVERIFY(!other->containsDesignProperty(QStringLiteral("Jenkins Urls")));
    Core::Task* task = deployer.deploymentTask();
    QVERIFY(task);
    QCOMPARE(task->taskName(), QStringLiteral("Deploying: Blink - Fast Build"));
    const QString log = task->logText();
    QVERIFY2(log.contains(logged), qPrintable(log));
    QCOMPARE(task->result(), created ? Core::Interfaces::ITask::TaskSuccessful : Core::Interfaces::ITask::TaskFailed);
    TervalonCore::DesignProperty* urls = design->containsDesignProperty(QStringLiteral("Jenkins Urls"));
    const QByteArray file = TestSupport::readFile(design->designFilePath());
    if (!created) {
        QVERIFY2(log.contains(QStringLiteral("Deployment failed: the job \"Blink - Fast Build\" was not created.")),
                 qPrintable(log));
        QVERIFY(!urls);
        QVERIFY(!file.contains("Jenkins Urls"));
        return;
    }
    QVERIFY(urls);
    QCOMPARE(urls->value().toString(), QStringLiteral("%{Linux Lab}/job/Blink - Fast Build"));
    QVERIFY(file.contains("Jenkins Urls"));
    QVERIFY(file.contains("%{Linux Lab}/job/Blink - Fast Build"));

    // The posted document parses and holds the values as they were.
    QCOMPARE(m_server->requestCount(), 1);
    const Server::Request request = m_server->requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.queryItem(QStringLiteral("name")), QStringLiteral("Blink - Fast Build"));
    QDomDocument document;
    QVERIFY(document.setContent(request.body));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("project"));
    QCOMPARE(root.firstChildElement(QStringLiteral("description")).text(), job(QString()).description);
    QCOMPARE(root.firstChildElement(QStringLiteral("builders"))
                 .firstChildElement(QStringLiteral("hudson.tasks.Shell"))
                 .firstChildElement(QStringLiteral("command"))
                 .text(),
             QStringLiteral("sh '/srv/x y/run.sh'"));
    QCOMPARE(root.firstChildElement(QStringLiteral("triggers"))
                 .firstChildElement(QStringLiteral("hudson.triggers.SCMTrigger"))
                 .firstChildElement(QStringLiteral("spec"))
                 .text(),
             QStringLiteral("H/5 * * * *"));
}

void tst_JenkinsDeployer::secondJobIsAppended()
{
    m_server->setAnswer(QStringLiteral("/createItem"), Server::Answer::ok(""));
    TervalonCore::Design* design = makeDesign(QStringLiteral("Blink"));
    QVERIFY(design);
    JenkinsDeployer deployer;
    deployer.deploy(design, job(QStringLiteral("nightly")));
    QTRY_VERIFY_WITH_TIMEOUT(deployer.pendingJobCount() == 0, 10000);
    // A longer name that holds the first: still appended; a repeat: not.
    deployer.deploy(design, job(QStringLiteral("nightly full")));
    deployer.deploy(design, job(QStringLiteral("nightly")));
    QTRY_VERIFY_WITH_TIMEOUT(deployer.pendingJobCount() == 0, 10000);
    QVERIFY(!design->isBusy());
    QCOMPARE(design->containsDesignProperty(QStringLiteral("Jenkins Urls"))->value().toString(),
             QStringLiteral("%{Linux Lab}/job/nightly;%{Linux Lab}/job/nightly full"));
    // The task keeps its first name.
    QCOMPARE(deployer.deploymentTask()->taskName(), QStringLiteral("Deploying: nightly"));
}

void tst_JenkinsDeployer::deployActionRunsTheWizard()
{
    m_server->setAnswer(QStringLiteral("/createItem"), Server::Answer::ok(""));
    TervalonCore::Design* design = makeDesign(QStringLiteral("Blink"));
    QVERIFY(design);
    JenkinsDeployer deployer;
    QAction* action = deployer.deploymentActions().value(0);
    QVERIFY(action);

    // Without a selected configuration the action does nothing.
    action->trigger();
    QVERIFY(!deployer.currentWizard());
    QCOMPARE(m_server->requestCount(), 0);

    // The user cancels the wizard: nothing is sent.
    deployer.setActiveBuildConfig(Environment::configuration(design));
    QTimer::singleShot(0, this, [&deployer] {
        QVERIFY(deployer.currentWizard());
        QTest::mouseClick(deployer.currentWizard()->button(QWizard::CancelButton), Qt::LeftButton);
    });
    action->trigger();
    QVERIFY(!design->isBusy());
    QCOMPARE(deployer.pendingJobCount(), 0);

    // The user goes through to Finish with the job opened when done.
    QSignalSpy shown(JenkinsManager::instance(), &JenkinsManager::ciUrlDisplayRequest);
    QTimer::singleShot(0, this, [&deployer] {
        JenkinsDeploymentWizard* wizard = deployer.currentWizard();
        QVERIFY(wizard);
        QCOMPARE(wizard->windowTitle(), QStringLiteral("Jenkins Deployment Wizard"));
        while (wizard->currentId() != JenkinsDeploymentWizard::ReviewPage)
            QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
    });
    action->trigger();
    QVERIFY(design->isBusy());
    QTRY_VERIFY_WITH_TIMEOUT(deployer.pendingJobCount() == 0, 10000);
    QVERIFY(!design->isBusy());
    QCOMPARE(m_server->requestCount(), 1);
    QCOMPARE(m_server->requests().first().queryItem(QStringLiteral("name")), QStringLiteral("Blink - Fast Build"));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().toString(), m_server->baseUrl() + QStringLiteral("/job/Blink - Fast Build"));
}

TRV_TEST_MAIN(tst_JenkinsDeployer)
#include "tst_jenkinsdeployer.moc"
