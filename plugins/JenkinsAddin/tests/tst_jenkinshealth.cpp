#include "jenkinstestserver.h"
#include "jenkinsmanager.h"
#include "jenkinsworker.h"

#include <repositories/repositoryitem.h>
#include <repositories/repositorymanager.h>

#include <corvexagui/corvexaapplication.h>
#include <testsupport/designfixture.h>
#include <testsupport/loopbackhttpserver.h>
#include <testsupport/testsupport.h>

#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using Plugins::Jenkins::JenkinsManager;
using TervalonCore::RepositoryItem;
using TervalonCore::RepositoryManager;

namespace {

// A design file the standard parser identifies, declaring its Jenkins jobs.
QByteArray designFile(const QString& name, const QString& jenkins_urls)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<spirit:component xmlns:spirit=\"http://www.spiritconsortium.org/XMLSchema/SPIRIT/1.4\">\n"
                          "  <spirit:vendor>Ostrel</spirit:vendor>\n  <spirit:library>ci</spirit:library>\n"
                          "  <spirit:name>%1</spirit:name>\n  <spirit:version>1.0</spirit:version>\n"
                          "  <spirit:parameters><spirit:parameter><spirit:name>Jenkins Urls</spirit:name>"
                          "<spirit:value>%2</spirit:value></spirit:parameter></spirit:parameters>\n"
                          "</spirit:component>\n")
        .arg(name, jenkins_urls.toHtmlEscaped())
        .toUtf8();
}

// A design of the repository: its "Jenkins Urls" and what its item shows
// after a scan ("%1" stands for the server's address).
struct Row
{
    const char* name;
    QString urls;
    int health;
    QStringList lines;
    QStringList ciUrls;
};

QList<Row> rows()
{
    const QString ok = QStringLiteral("<font color=\"green\">%2. %1/job/%3/lastBuild/api/xml</font>");
    const QString bad = QStringLiteral("<font color=\"red\">%2. %1/job/%3/lastBuild/api/xml</font>");
    const auto line = [](const QString& pattern, int number, const char* job) {
        return QString(pattern).replace("%2", QString::number(number)).replace("%3", QLatin1String(job));
    };
    return {
        {"success", "%{Default}/job/ok", 100, {line(ok, 1, "ok")}, {"%1/job/ok"}},
        {"failure", "%{Default}/job/broken", 0, {line(bad, 1, "broken")}, {"%1/job/broken"}},
        {"half", "%{Default}/job/ok;%{Default}/job/broken", 50, {line(ok, 1, "ok"), line(bad, 2, "broken")},
         {"%1/job/ok", "%1/job/broken"}},
        {"running_and_unreadable", "%{Default}/job/ok;%{Default}/job/running;%{Default}/job/garbled", 33,
         {"<br>2. %1/job/running/lastBuild/api/xml"}, {"%1/job/ok", "%1/job/running", "%1/job/garbled"}},
        {"not_found", "%{Default}/job/ok;%{Default}/job/never", 50,
         {"<font color=\"red\">2. %1/job/never/lastBuild/api/xml: "}, {"%1/job/ok", "%1/job/never"}},
        {"redirects", "%{Default}/job/moved ; %{Default}/job/moved-away/", 50,
         {line(ok, 1, "moved"), line(bad, 2, "moved-away")}, {"%1/job/moved", "%1/job/moved-away"}},
        // The first job answers last: the lines keep the design's order.
        {"answered_out_of_order", "%{Default}/job/slow;%{Default}/job/broken", 50,
         {line(ok, 1, "slow"), line(bad, 2, "broken")}, {"%1/job/slow", "%1/job/broken"}},
        {"listed_once", "%{Default}/job/ok;%{Default}/job/ok/;", 100, {}, {"%1/job/ok"}},
        {"credentials", "%{Cred}/job/ok", 100, {line(ok, 1, "ok")}, {"%1/job/ok"}},
    };
}

QByteArray build(const QByteArray& result)
{
    return "<freeStyleBuild><building>false</building><number>3</number><result>" + result
           + "</result></freeStyleBuild>";
}

} // namespace

// The Jenkins manager puts the health of each repository design's Jenkins
// jobs on its repository item, from a loopback server's last-build answers.
class tst_JenkinsHealth : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void healthOfARepository_data();
    void healthOfARepository();
    void nothingButProfileMacrosIsExpanded();
    void aSecondScanStartsAfresh();
    void initializeTwiceKeepsOneWorker();

private:
    RepositoryItem* item(const QString& name) const;
    void scanAndWaitForHealth(int designs);
    int reportedDesigns() const;
    QString job(const QString& name) const { return m_server.baseUrl() + QStringLiteral("/job/") + name; }

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_repository;
    Server m_server;
    QObject* m_parsers = nullptr;
    QMap<QString, QString> m_designs; // name -> "Jenkins Urls" of the repository's designs
};

void tst_JenkinsHealth::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_parsers = TestSupport::loadDesignParsers();
    QVERIFY(m_parsers);
    QVERIFY(m_server.isListening());
    m_server.setAnswer("/job/ok/lastBuild/api/xml", Server::Answer::ok(build("SUCCESS")));
    m_server.setAnswer("/job/broken/lastBuild/api/xml", Server::Answer::ok(build("FAILURE")));
    m_server.setAnswer("/job/running/lastBuild/api/xml", Server::Answer::ok("<b><building>true</building></b>"));
    m_server.setAnswer("/job/garbled/lastBuild/api/xml", Server::Answer::ok("<html><p>Jenkins is restarting</html>"));
    Server::Answer slow = Server::Answer::ok(build("SUCCESS"));
    slow.delayMs = 500;
    m_server.setAnswer("/job/slow/lastBuild/api/xml", slow);
    m_server.setAnswer("/job/moved/lastBuild/api/xml", Server::Answer::redirect("/job/ok/lastBuild/api/xml"));
    m_server.setAnswer("/job/moved-away/lastBuild/api/xml", Server::Answer::redirect("/job/broken/lastBuild/api/xml", 301));
    // "never" has had no build: the server's default answer is 404.

    JenkinsManager* jenkins = JenkinsManager::instance();
    jenkins->loadProfiles();
    jenkins->setJenkinsUrlString(m_server.baseUrl() + QStringLiteral("/"));
    QVERIFY(jenkins->addProfile("Cred", m_session.filePath("cred.jenkins_profile")));
    jenkins->setJenkinsUrlString(QStringLiteral("http://ana:s3cret@127.0.0.1:%1").arg(m_server.port()), "Cred");
    QVERIFY(jenkins->addProfile("Hostless", m_session.filePath("hostless.jenkins_profile")));
    // An environment variable that would send requests elsewhere if it were
    // ever expanded.
    qputenv("TRV_JENKINS_ELSEWHERE", (m_server.baseUrl() + QStringLiteral("/elsewhere")).toUtf8());

    RepositoryManager::instance()->initialize();
    RepositoryManager::instance()->addRepository(m_repository.path());
    jenkins->initialize();
    jenkins->worker()->setRequestTimeout(3000);
    for (const Row& row : rows()) {
        m_designs.insert(row.name, row.urls);
        m_repository.writeFile(QString::fromLatin1(row.name) + ".tvd.xml", designFile(row.name, row.urls));
    }
    scanAndWaitForHealth(int(m_designs.size()));
}

void tst_JenkinsHealth::cleanupTestCase()
{
    JenkinsManager::instance()->finalize();
    RepositoryManager::instance()->finalize();
}

RepositoryItem* tst_JenkinsHealth::item(const QString& name) const
{
    return RepositoryManager::instance()->repositoryItemForFile(m_repository.filePath(name + ".tvd.xml"));
}

void tst_JenkinsHealth::healthOfARepository_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("health");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("ciUrls");
    for (const Row& row : rows())
        QTest::newRow(row.name) << QString::fromLatin1(row.name) << row.health << row.lines << row.ciUrls;
}

// One scan of a repository that holds a design per row (initTestCase): every
// row's item has its health, its tool tip lines and its CI links.
void tst_JenkinsHealth::healthOfARepository()
{
    QFETCH(QString, name);
    QFETCH(int, health);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, ciUrls);
    RepositoryItem* found = item(name);
    QVERIFY(found);
    QCOMPARE(found->health(), health);
    const QString tooltip = found->healthTooltip();
    QVERIFY(tooltip.startsWith("Health calculated from the feedback received for the following Jenkins job(s):<br>"));
    for (const QString& line : lines)
        QVERIFY2(tooltip.contains(line.arg(m_server.baseUrl())), qPrintable(tooltip));
    QStringList expected;
    for (const QString& url : ciUrls)
        expected.append(url.arg(m_server.baseUrl()));
    QCOMPARE(found->ciUrls(), expected);
    QVERIFY(!tooltip.contains("s3cret"));
    QVERIFY(!found->ciUrls().join(' ').contains("s3cret"));
}

void tst_JenkinsHealth::scanAndWaitForHealth(int designs)
{
    RepositoryManager* repositories = RepositoryManager::instance();
    QSignalSpy done(repositories, &RepositoryManager::scanCompleted);
    repositories->scan();
    QVERIFY(done.wait(20000));
    QTRY_COMPARE_WITH_TIMEOUT(reportedDesigns(), designs, 20000);
}

// The designs whose item shows a health tool tip.
int tst_JenkinsHealth::reportedDesigns() const
{
    int reported = 0;
    for (const QString& name : m_designs.keys()) {
        if (RepositoryItem* found = item(name); found && !found->healthTooltip().isEmpty())
            ++reported;
    }
    return reported;
}

// Only a profile's name is a macro of a job URL: a design file naming an
// environment variable, an unknown profile or a profile without address
// sends nothing anywhere.
void tst_JenkinsHealth::nothingButProfileMacrosIsExpanded()
{
    const JenkinsManager* jenkins = JenkinsManager::instance();
    QCOMPARE(jenkins->expandProfileMacros("%{Default}/job/a;%{Hostless}/job/b;%{TRV_JENKINS_ELSEWHERE}/job/c;%{x"),
             m_server.baseUrl() + "/job/a;Hostless/job/b;%{TRV_JENKINS_ELSEWHERE}/job/c;%{x");

    m_server.clearRequests();
    m_repository.writeFile("macros.tvd.xml",
                           designFile("macros", "%{TRV_JENKINS_ELSEWHERE}/job/ok;%{Nobody}/job/ok;%{Hostless}/job/ok;"
                                                "%{Default}/job/ok"));
    m_designs.insert("macros", QString());
    scanAndWaitForHealth(int(m_designs.size()));
    RepositoryItem* found = item("macros");
    QCOMPARE(found->health(), 100);
    QCOMPARE(found->ciUrls(), QStringList{job("ok")});
    for (const QString& path : m_server.requestedPaths())
        QVERIFY2(!path.startsWith("/elsewhere"), qPrintable(path));
}

// Every scan rebuilds the items and asks again; each cycle counts only its
// own answers.
void tst_JenkinsHealth::aSecondScanStartsAfresh()
{
    m_server.setAnswer("/job/broken/lastBuild/api/xml", Server::Answer::ok(build("SUCCESS")));
    scanAndWaitForHealth(int(m_designs.size()));
    m_server.setAnswer("/job/broken/lastBuild/api/xml", Server::Answer::ok(build("FAILURE")));
    QCOMPARE(item("half")->health(), 100);
    QCOMPARE(item("half")->ciUrls(), (QStringList{job("ok"), job("broken")}));
    QCOMPARE(item("failure")->health(), 100);
    QCOMPARE(item("listed_once")->ciUrls(), QStringList{job("ok")});
}

void tst_JenkinsHealth::initializeTwiceKeepsOneWorker()
{
    JenkinsManager* jenkins = JenkinsManager::instance();
    Plugins::Jenkins::JenkinsWorker* worker = jenkins->worker();
    jenkins->initialize();
    QCOMPARE(jenkins->worker(), worker);
    QVERIFY(jenkins->isInitialized());
}

TRV_TEST_MAIN(tst_JenkinsHealth)
#include "tst_jenkinshealth.moc"
