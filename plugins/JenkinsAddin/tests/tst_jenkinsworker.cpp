#include "jenkinstestserver.h"
#include "jenkinsbuildstatus.h"
#include "jenkinsmanager.h"
#include "jenkinsworker.h"
#include "jenkinsworkerthread.h"

#include <corvexagui/corvexaapplication.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/loopbackhttpserver.h>
#include <testsupport/testsupport.h>

#include <QFile>
#include <QDeadlineTimer>
#include <QThread>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace Plugins::Jenkins;
using Core::Interfaces::ITask;

namespace {

// The worker's answers, received on the test's thread.
struct Answers
{
    QList<QVariantList> jobs;
    QList<QVariantList> ids;
    QList<QVariantList> health;
};

} // namespace

// The HTTP worker on its own thread against a loopback server: job creation,
// the job URLs of design files and the build status documents.
class tst_JenkinsWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void jobNameArrivesExactly_data();
    void jobNameArrivesExactly();
    void jobUnderAServerPath();
    void parallelJobsPostTheirOwnDocuments();
    void failedJobCreations_data();
    void failedJobCreations();
    void addressWithoutHostIsRefusedUnsent();
    void jenkinsUrlsOfDesignFiles_data();
    void jenkinsUrlsOfDesignFiles();
    void jobUrlsAreSplitCleanly();
    void lateAnswersOfAnEarlierCycleAreDropped();
    void buildDocuments_data();
    void buildDocuments();
    void responseSummary();
    void shutDownWithARequestInFlight();

private:
    // Posts a job through the worker and waits for its one answer.
    QList<QVariant> createJob(const QString& job_name, const QString& xml, const QString& profile = QString());

    TestSupport::TemporaryFolder m_session;
    std::unique_ptr<Server> m_server;
    std::unique_ptr<JenkinsWorkerThread> m_thread;
    Answers m_answers;
};

void tst_JenkinsWorker::initTestCase()
{
    qRegisterMetaType<ITask::TaskResult>();
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    JenkinsManager::instance()->loadProfiles();
}

void tst_JenkinsWorker::init()
{
    m_server = std::make_unique<Server>();
    QVERIFY(m_server->isListening());
    JenkinsManager::instance()->setJenkinsUrlString(m_server->baseUrl());
    m_thread = std::make_unique<JenkinsWorkerThread>();
    m_thread->worker()->setRequestTimeout(2000);
    m_answers = Answers();
    JenkinsWorker* worker = m_thread->worker();
    connect(worker, &JenkinsWorker::responseCreateNewJobRequest, this,
            [this](QString design, QString job, ITask::TaskResult result, QString response) {
                m_answers.jobs.append({design, job, QVariant::fromValue(result), response});
            }, Qt::QueuedConnection);
    connect(worker, &JenkinsWorker::responseRepositoryItemJenkinsID, this,
            [this](QString file, QString urls) { m_answers.ids.append({file, urls}); }, Qt::QueuedConnection);
    connect(worker, &JenkinsWorker::responseRepositoryItemHealth, this,
            [this](QString file, QStringList urls, QString health, QString tooltip) {
                m_answers.health.append({file, urls, health, tooltip});
            }, Qt::QueuedConnection);
}

void tst_JenkinsWorker::cleanup()
{
    m_thread.reset();
    m_server.reset();
}

QList<QVariant> tst_JenkinsWorker::createJob(const QString& job_name, const QString& xml, const QString& profile)
{
    const qsizetype before = m_answers.jobs.size();
    QMetaObject::invokeMethod(m_thread->worker(), "createNewJobRequest", Qt::QueuedConnection,
                              Q_ARG(QString, "ostrel.fw.top.1.0"), Q_ARG(QString, job_name), Q_ARG(QString, profile),
                              Q_ARG(QString, xml));
    QDeadlineTimer deadline(10000);
    while (m_answers.jobs.size() == before && !deadline.hasExpired())
        QTest::qWait(10);
    return m_answers.jobs.value(before);
}

void tst_JenkinsWorker::jobNameArrivesExactly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("query");
    QTest::newRow("delimiters") << "a&b #1" << "name=a%26b%20%231";
    QTest::newRow("plus and equals") << "x+y=z" << "name=x%2By%3Dz";
    QTest::newRow("extra item") << "job&name=other" << "name=job%26name%3Dother";
    QTest::newRow("non-ASCII") << "Zähler, Tür" << "name=Z%C3%A4hler%2C%20T%C3%BCr";
}

void tst_JenkinsWorker::jobNameArrivesExactly()
{
    QFETCH(QString, name);
    QFETCH(QString, query);
    m_server->setAnswer("/createItem", Server::Answer::ok("created"));
    const QString xml = QStringLiteral("<!DOCTYPE project>\n<project>\n  <description>Zähler &amp; Co</description>\n</project>\n");

    const QList<QVariant> answer = createJob(name, xml);
    QCOMPARE(answer.value(0).toString(), QStringLiteral("ostrel.fw.top.1.0"));
    QCOMPARE(answer.value(1).toString(), name);
    QCOMPARE(answer.value(2).value<ITask::TaskResult>(), ITask::TaskSuccessful);
    QCOMPARE(answer.value(3).toString(), QStringLiteral("created"));

    QCOMPARE(m_server->requestCount(), 1);
    const Server::Request request = m_server->requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, QStringLiteral("/createItem"));
    QCOMPARE(request.query, query);
    QCOMPARE(request.queryItem("name"), name);
    QCOMPARE(request.header("Content-Type"), QByteArray("application/xml"));
    QCOMPARE(request.body, xml.toUtf8());
}

void tst_JenkinsWorker::jobUnderAServerPath()
{
    JenkinsManager::instance()->setJenkinsUrlString(m_server->baseUrl() + QStringLiteral("/jenkins/"));
    m_server->setAnswer("/jenkins/createItem", Server::Answer::ok("created"));
    QCOMPARE(createJob("top", "<project/>").value(2).value<ITask::TaskResult>(), ITask::TaskSuccessful);
    QCOMPARE(m_server->requestedPaths(), QStringList{"/jenkins/createItem?name=top"});
}

// Each upload posts its own bytes: nothing is shared through a file.
void tst_JenkinsWorker::parallelJobsPostTheirOwnDocuments()
{
    m_server->setAnswer("/createItem", Server::Answer::ok("created"));
    for (int i = 0; i < 3; ++i)
        QMetaObject::invokeMethod(m_thread->worker(), "createNewJobRequest", Qt::QueuedConnection,
                                  Q_ARG(QString, "d"), Q_ARG(QString, QStringLiteral("job%1").arg(i)),
                                  Q_ARG(QString, QString()),
                                  Q_ARG(QString, QStringLiteral("<project><description>%1</description></project>").arg(i)));
    QTRY_COMPARE_WITH_TIMEOUT(m_answers.jobs.size(), 3, 10000);
    QCOMPARE(m_server->requestCount(), 3);
    for (const Server::Request& request : m_server->requests()) {
        const QString number = request.queryItem("name").mid(3);
        QCOMPARE(request.body, QStringLiteral("<project><description>%1</description></project>").arg(number).toUtf8());
    }
    QVERIFY(QDir(m_session.path()).entryList(QDir::Files).filter("config").isEmpty());
}

void tst_JenkinsWorker::failedJobCreations_data()
{
    QTest::addColumn<Server::Answer>("answer");
    QTest::addColumn<QString>("response");
    QTest::addColumn<QString>("logged");
    QTest::newRow("server error") << Server::Answer::errorPage(500, "A job already exists with the name &#8216;top&#8217;")
                                  << "<h1>Error</h1><p>A job already exists with the name &#8216;top&#8217;</p>"
                                  << "Jenkins: Error transferring";
    QTest::newRow("bad request") << Server::Answer::errorPage(400, "No name is specified")
                                 << "<h1>Error</h1><p>No name is specified</p>" << "Jenkins: Error transferring";
    QTest::newRow("redirect") << Server::Answer::redirect("/login?from=%2FcreateItem")
                              << "Jenkins redirected the request to " << "Jenkins: Jenkins redirected the request to";
    QTest::newRow("no reply") << Server::Answer::noReply() << "No answer from http://127.0.0.1:"
                              << "Jenkins: No answer from http://127.0.0.1:";
}

void tst_JenkinsWorker::failedJobCreations()
{
    QFETCH(Server::Answer, answer);
    QFETCH(QString, response);
    QFETCH(QString, logged);
    m_server->setAnswer("/createItem", answer);
    m_server->setAnswer("/login", Server::Answer::ok("<html>login</html>", "text/html"));
    m_thread->worker()->setRequestTimeout(300);
    TestSupport::LogRecorder log(Logging::Logger::Error);

    const QList<QVariant> result = createJob("top", "<project/>");
    QCOMPARE(result.value(2).value<ITask::TaskResult>(), ITask::TaskFailed);
    QVERIFY2(result.value(3).toString().contains(response), qPrintable(result.value(3).toString()));
    QTRY_VERIFY2(log.contains(logged), qPrintable(log.messages().join('\n')));
    // A redirect is not followed: the job was not created there either.
    QCOMPARE(m_server->requestedPaths(), QStringList{"/createItem?name=top"});
}

void tst_JenkinsWorker::addressWithoutHostIsRefusedUnsent()
{
    JenkinsManager::instance()->setJenkinsUrlString(QString());
    QList<QVariant> result = createJob("top", "<project/>");
    QCOMPARE(result.value(2).value<ITask::TaskResult>(), ITask::TaskFailed);
    QCOMPARE(result.value(3).toString(), QStringLiteral("No Jenkins host address is set in profile Default."));
    JenkinsManager::instance()->setJenkinsUrlString(QStringLiteral("ftp://user:secret@host"));
    result = createJob("top", "<project/>", "Default");
    QCOMPARE(result.value(3).toString(), QStringLiteral("The Jenkins host address of profile Default is not an http "
                                                        "or https address: ftp://host"));
    QCOMPARE(m_server->requestCount(), 0);
}

void tst_JenkinsWorker::jenkinsUrlsOfDesignFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("urls");
    QTest::newRow("urls") << "urls.tvd.xml" << "%{Default}/job/top;%{Lab}/job/top tests";
    QTest::newRow("empty value") << "empty_urls.tvd.xml" << QString();
    QTest::newRow("no property") << "no_urls.tvd.xml" << QString();
    QTest::newRow("other root") << "other_root.tvd.xml" << QString();
    QTest::newRow("not xml") << "broken.tvd.xml" << QString();
    QTest::newRow("missing") << "missing.tvd.xml" << QString();
}

void tst_JenkinsWorker::jenkinsUrlsOfDesignFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, urls);
    const QString path = TestSupport::fixturesPath(file);
    const QString marker = TestSupport::fixturesPath("urls.tvd.xml");
    const QList<QVariantList>& found = m_answers.ids;
    // The worker handles its requests in order: once the answer to a second
    // request (a file with URLs) is there, the first one was handled.
    for (const QString& request : {path, marker})
        QMetaObject::invokeMethod(m_thread->worker(), "requestRepositoryItemJenkinsID", Qt::QueuedConnection,
                                  Q_ARG(QString, request));
    QTRY_VERIFY(!found.isEmpty() && found.last().value(0).toString() == marker);
    QCOMPARE(found.size(), urls.isEmpty() ? 1 : 2);
    if (!urls.isEmpty()) {
        QCOMPARE(found.first().value(0).toString(), path);
        QCOMPARE(found.first().value(1).toString(), urls);
    }
}

void tst_JenkinsWorker::jobUrlsAreSplitCleanly()
{
    QCOMPARE(JenkinsWorker::splitJobUrls("http://h/job/a/;http://h/job/b/ ; ;http://h/job/c;"),
             (QStringList{"http://h/job/a", "http://h/job/b", "http://h/job/c"}));
    QCOMPARE(JenkinsWorker::createItemUrl("http://h:8080", "a b").toString(QUrl::FullyEncoded),
             QStringLiteral("http://h:8080/createItem?name=a%20b"));
    QVERIFY(!JenkinsWorker::createItemUrl("h:8080", "a").isValid());
    QVERIFY(!JenkinsWorker::createItemUrl("%{HOME}", "a").isValid());
}

// A new cycle of a design file starts its counts afresh: answers that an
// earlier cycle still waited for do not count in it.
void tst_JenkinsWorker::lateAnswersOfAnEarlierCycleAreDropped()
{
    const QByteArray success = "<freeStyleBuild><result>SUCCESS</result></freeStyleBuild>";
    m_server->setAnswer("/job/slow/lastBuild/api/xml", Server::Answer::noReply());
    m_server->setAnswer("/job/ok/lastBuild/api/xml", Server::Answer::ok(success));
    m_thread->worker()->setRequestTimeout(400);
    const QList<QVariantList>& health = m_answers.health;
    const QString job = m_server->baseUrl() + QStringLiteral("/job/");
    QMetaObject::invokeMethod(m_thread->worker(), "requestRepositoryItemHealth", Qt::QueuedConnection,
                              Q_ARG(QString, "/d/top.tvd.xml"), Q_ARG(QString, job + "slow;" + job + "ok"));
    QVERIFY(m_server->waitForRequests(2));
    QMetaObject::invokeMethod(m_thread->worker(), "requestRepositoryItemHealth", Qt::QueuedConnection,
                              Q_ARG(QString, "/d/top.tvd.xml"), Q_ARG(QString, job + "ok"));
    QTRY_COMPARE_WITH_TIMEOUT(health.size(), 1, 5000);
    QCOMPARE(health.first().value(1).toStringList(), QStringList{job + "ok"});
    QCOMPARE(health.first().value(2).toString(), QStringLiteral("100"));
    // The slow answer of the first cycle times out and is dropped.
    QTest::qWait(700);
    QCOMPARE(health.size(), 1);
}

void tst_JenkinsWorker::buildDocuments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("building");
    QTest::addColumn<int>("duration");
    QTest::addColumn<QString>("description");
    QTest::newRow("empty") << "" << false << "" << false << 0 << "";
    QTest::newRow("html") << "<html><body><p>login</body></html>" << false << "" << false << 0 << "";
    QTest::newRow("root only") << "<build/>" << true << "" << false << 0 << "";
    QTest::newRow("full")
        << "<freeStyleBuild><action><cause><shortDescription>Started by timer</shortDescription></cause></action>"
           "<action/><building>TRUE</building><duration>1234</duration><estimatedDuration>x</estimatedDuration>"
           "<fullDisplayName>top #7</fullDisplayName><id>7</id><keepLog>false</keepLog><number>7</number>"
           "<result>FAILURE</result><timestamp>1386853509000</timestamp><url>http://h/job/top/7/</url>"
           "<changeSet><result>SUCCESS</result></changeSet></freeStyleBuild>"
        << true << "FAILURE" << true << 1234 << "Started by timer";
    QTest::newRow("two causes, not a number")
        << "<b><action><cause><shortDescription>one</shortDescription></cause></action>"
           "<action><cause><shortDescription>two</shortDescription></cause></action>"
           "<building>false</building><duration>12s</duration><result>SUCCESS</result><result>ABORTED</result></b>"
        << true << "ABORTED" << false << 0 << "two";
}

void tst_JenkinsWorker::buildDocuments()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, result);
    QFETCH(bool, building);
    QFETCH(int, duration);
    QFETCH(QString, description);
    const JenkinsBuildParameters build(text);
    QCOMPARE(build.valid, valid);
    QCOMPARE(build.result, result);
    QCOMPARE(build.building, building);
    QCOMPARE(build.duration, duration);
    QCOMPARE(build.estimatedDuration, 0);
    QCOMPARE(build.shortDescription, description);
    if (QTest::currentDataTag() == QByteArray("full")) {
        QCOMPARE(build.number, 7);
        QCOMPARE(build.id, QStringLiteral("7"));
        QCOMPARE(build.fullDisplayName, QStringLiteral("top #7"));
        QCOMPARE(build.timestamp, QStringLiteral("1386853509000"));
        QCOMPARE(build.url, QStringLiteral("http://h/job/top/7/"));
        QVERIFY(!build.keepLog);
    }
}

void tst_JenkinsWorker::responseSummary()
{
    QCOMPARE(JenkinsResponse().printSummary(),
             QStringLiteral("Jenkins Response Summary:<br><br><b>Repository design file id:</b> <br><b>Jenkins id:</b> "
                            "<br><b>Jenkins url:</b> <br><b>Response data:</b> "));
    JenkinsResponse response;
    response.jenkinsId = QStringLiteral("http://ana:secret@h/job/a");
    response.jenkinsUrl = response.jenkinsId + QStringLiteral("/lastBuild/api/xml");
    QVERIFY(!response.printSummary().contains("secret"));
    QVERIFY(response.printSummary().contains("<b>Jenkins url:</b> http://h/job/a/lastBuild/api/xml"));
}

// The thread is asked to quit and waited for; the worker goes with it while
// its request still waits for an answer.
void tst_JenkinsWorker::shutDownWithARequestInFlight()
{
    m_server->setAnswer("/createItem", Server::Answer::noReply());
    m_thread->worker()->setRequestTimeout(60000);
    QPointer<JenkinsWorker> worker = m_thread->worker();
    QMetaObject::invokeMethod(worker, "createNewJobRequest", Qt::QueuedConnection, Q_ARG(QString, "d"),
                              Q_ARG(QString, "top"), Q_ARG(QString, QString()), Q_ARG(QString, "<project/>"));
    QVERIFY(m_server->waitForRequests(1));
    QVERIFY(m_thread->stop(5000));
    QVERIFY(!m_thread->isRunning());
    QVERIFY(!worker);
    QVERIFY(!m_thread->worker());
    QCoreApplication::processEvents();
    QVERIFY(m_answers.jobs.isEmpty());
}

TRV_TEST_MAIN(tst_JenkinsWorker)
#include "tst_jenkinsworker.moc"
