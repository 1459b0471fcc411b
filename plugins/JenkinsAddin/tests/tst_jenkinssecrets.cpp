// A Jenkins server whose address in the profile holds a user name and
// password, walked as a user meets it: the "Jenkins CI" mode with the
// workbench's real web viewer on the active profile's server, another
// profile chosen in its box, the job page a deployment asks for, and the
// mode built afresh as after a restart. The server gets the credentials
// with every request; no visible text of the mode and no log line (the
// workbench's log and Qt's messages) ever holds them.
#include "jenkinsmanager.h"
#include "jenkinsmode.h"
#include "jenkinstestserver.h"

#include <browser/browser.h>
#include <builds/buildconfiguration.h>

#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>
#include <testsupport/testsupport.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWebEngineView>
#include <QtTest>

#include <memory>
#include <testsupport/testmain.h>

using namespace Plugins::Jenkins;

namespace {

QStringList jenkinsSecretsQtMessages;
QtMessageHandler jenkinsSecretsPreviousHandler = nullptr;

void jenkinsSecretsRecordQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    jenkinsSecretsQtMessages.append(message);
    if (jenkinsSecretsPreviousHandler)
        jenkinsSecretsPreviousHandler(type, context, message);
}

} // namespace

class tst_JenkinsSecrets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void ciModeSendsCredentialsNeverShowsThem();

private:
    // Every text the mode shows: address line, labels, buttons, the profile
    // box's items, tool tips, window and page titles.
    static QStringList visibleTexts(const QWidget* root);
    void verifyNoSecret(const QWidget* root, const char* when) const;
    bool waitForPage(JenkinsMode* mode, const QString& title) const;
    // The Authorization header of the first request of the path (the web
    // engine asks for the site's icon besides).
    QByteArray authorizationOf(const QString& path) const;

    TestSupport::TemporaryFolder m_session;
    TestSupport::LoopbackHttpServer m_server;
    QStringList m_logged;
    QString m_host;
};

void tst_JenkinsSecrets::initTestCase()
{
    jenkinsSecretsPreviousHandler = qInstallMessageHandler(jenkinsSecretsRecordQtMessage);
    connect(Logging::Logger::instance(), &Logging::Logger::messageLogged, this,
            [this](const QString&, Logging::Logger::MessageType, const QString& message, bool) {
                m_logged.append(message);
            });
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    m_server.setDefaultAnswer(TestSupport::LoopbackHttpServer::Answer::ok(
        "<html><head><title>Jenkins</title></head><body>Dashboard</body></html>", "text/html"));
    m_server.setAnswer(QStringLiteral("/job/blink"),
                       TestSupport::LoopbackHttpServer::Answer::ok(
                           "<html><head><title>Blink job</title></head><body>Job</body></html>", "text/html"));
    m_host = QStringLiteral("http://ana:s3cret@127.0.0.1:%1/").arg(m_server.port());
    JenkinsManager* jenkins = JenkinsManager::instance();
    jenkins->loadProfiles();
    jenkins->setJenkinsUrlString(m_host);
    QVERIFY(jenkins->addProfile(QStringLiteral("Lab"), m_session.filePath(QStringLiteral("lab.jenkins_profile"))));
    jenkins->setJenkinsUrlString(QStringLiteral("http://bob:t0ken@127.0.0.1:%1/lab").arg(m_server.port()),
                                 QStringLiteral("Lab"));
}

void tst_JenkinsSecrets::cleanupTestCase()
{
    qInstallMessageHandler(jenkinsSecretsPreviousHandler);
}

QStringList tst_JenkinsSecrets::visibleTexts(const QWidget* root)
{
    QStringList texts{root->windowTitle(), root->window()->windowTitle()};
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        texts << widget->toolTip() << widget->windowTitle();
        if (auto* edit = qobject_cast<const QLineEdit*>(widget))
            texts << edit->displayText() << edit->placeholderText();
        else if (auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        else if (auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        else if (auto* box = qobject_cast<const QComboBox*>(widget)) {
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        } else if (auto* view = qobject_cast<const QWebEngineView*>(widget)) {
            texts << view->title() << view->url().toString();
        }
    }
    return texts;
}

void tst_JenkinsSecrets::verifyNoSecret(const QWidget* root, const char* when) const
{
    const QStringList texts = visibleTexts(root) + m_logged + jenkinsSecretsQtMessages;
    for (const QString& text : texts) {
        for (const char* secret : {"s3cret", "t0ken", "ana:", "bob:"})
            QVERIFY2(!text.contains(QLatin1String(secret)), qPrintable(QStringLiteral("%1: %2").arg(when, text)));
    }
}

bool tst_JenkinsSecrets::waitForPage(JenkinsMode* mode, const QString& title) const
{
    auto* view = mode->findChild<QWebEngineView*>();
    return view && QTest::qWaitFor([view, &title] { return view->title() == title; }, 20000);
}

QByteArray tst_JenkinsSecrets::authorizationOf(const QString& path) const
{
    for (const TestSupport::LoopbackHttpServer::Request& request : m_server.requests()) {
        if (request.path == path)
            return request.header("Authorization");
    }
    return "no request of " + path.toUtf8();
}

void tst_JenkinsSecrets::ciModeSendsCredentialsNeverShowsThem()
{
    const QByteArray ana = "Basic " + QByteArray("ana:s3cret").toBase64();
    auto mode = std::make_unique<JenkinsMode>();
    mode->resize(900, 600);
    mode->initializeMode();
    mode->show();
    QVERIFY(qobject_cast<TervalonCore::Browser*>(mode->browser()));
    QVERIFY(waitForPage(mode.get(), QStringLiteral("Jenkins")));
    QCOMPARE(authorizationOf(QStringLiteral("/")), ana);
    auto* address = mode->findChild<QLineEdit*>(QStringLiteral("addressLine"));
    QCOMPARE(address->text(), QStringLiteral("http://127.0.0.1:%1/").arg(m_server.port()));
    verifyNoSecret(mode.get(), "active profile");

    // Another profile's server, chosen in the box with the keyboard.
    m_server.clearRequests();
    mode->profileBox()->setFocus();
    QTest::keyClicks(mode->profileBox(), QStringLiteral("L"));
    QTRY_COMPARE_WITH_TIMEOUT(address->text(), QStringLiteral("http://127.0.0.1:%1/lab").arg(m_server.port()), 20000);
    QCOMPARE(authorizationOf(QStringLiteral("/lab")), "Basic " + QByteArray("bob:t0ken").toBase64());
    verifyNoSecret(mode.get(), "profile box");

    // The job page a deployment opens: the profile's address and the job.
    m_server.clearRequests();
    JenkinsManager::instance()->requestShowJenkinsUrl(m_host + QStringLiteral("job/blink"), true);
    QVERIFY(waitForPage(mode.get(), QStringLiteral("Blink job")));
    QCOMPARE(authorizationOf(QStringLiteral("/job/blink")), ana);
    verifyNoSecret(mode.get(), "job page");

    // Built afresh, as after a restart.
    mode.reset();
    m_server.clearRequests();
    mode = std::make_unique<JenkinsMode>();
    mode->initializeMode();
    mode->show();
    QVERIFY(waitForPage(mode.get(), QStringLiteral("Jenkins")));
    QCOMPARE(authorizationOf(QStringLiteral("/")), ana);
    verifyNoSecret(mode.get(), "after a restart");
}

// The web engine wants shared OpenGL contexts before the application exists.
static int runJenkinsSecretsTest(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_JenkinsSecrets test;
    return QTest::qExec(&test, argc, argv);
}
TRV_TEST_RUNNER(runJenkinsSecretsTest)

#include "tst_jenkinssecrets.moc"
