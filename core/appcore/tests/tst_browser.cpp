#include <browser/browser.h>

#include <corvexagui/searchboxwidget.h>
#include <logging/logger.h>

#include <QApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

// Serves two small pages on the loopback address and counts the requests.
class PageServer
{
public:
    PageServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection())
                QObject::connect(client, &QTcpSocket::readyRead, [this, client] { serve(client); });
        });
    }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    QStringList requests() const { return m_requests; }
    // Paths below "/private" asked for without the right credentials.
    QStringList refused() const { return m_refused; }

private:
    void serve(QTcpSocket* client)
    {
        m_pending[client] += client->readAll();
        const QByteArray request = m_pending.value(client);
        if (!request.contains("\r\n\r\n"))
            return;
        m_pending.remove(client);
        const QByteArray path = request.split(' ').value(1);
        m_requests.append(QString::fromLatin1(path));
        if (path.startsWith("/private")
            && !request.contains("\r\nAuthorization: Basic " + QByteArray("ana:s3cret").toBase64() + "\r\n")) {
            m_refused.append(QString::fromLatin1(path));
            const QByteArray body = "<html><head><title>Refused</title></head><body>Log in</body></html>";
            client->write("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"Jenkins\"\r\n"
                          "Content-Type: text/html\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            client->disconnectFromHost();
            return;
        }
        const QByteArray body = path == "/second"
            ? "<html><head><title>Second</title></head><body>Second page</body></html>"
            : path == "/private"
            ? "<html><head><title>Private</title></head><body>Dashboard</body></html>"
            : path.startsWith("/private")
            ? "<html><head><title>Private job</title></head><body>Job page</body></html>"
            : "<html><head><title>Start</title></head><body>Loopback start page</body></html>";
        client->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        client->disconnectFromHost();
    }

    QTcpServer m_server;
    QStringList m_requests;
    QStringList m_refused;
    QHash<QTcpSocket*, QByteArray> m_pending;
};


} // namespace

class tst_Browser : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { QObject::disconnect(m_logConnection); }

    void loadsPageWithPluginsOff();
    void typedAddressLoadsAndLogsProgress();
    void failedLoadEnablesNavigationBar();
    void navigationBarOrder();
    void findButtonTogglesFindBox();
    void credentialsAreSentNeverShown();

private:
    static QWebEngineView* view(Browser* browser) { return browser->findChild<QWebEngineView*>(); }
    static QLineEdit* address(Browser* browser)
    {
        return browser->findChild<QLineEdit*>(QStringLiteral("addressLine"));
    }
    static QWidget* bar(Browser* browser) { return browser->findChild<QWidget*>(QStringLiteral("navigationBar")); }
    static void type(Browser* browser, const QUrl& url);

    PageServer m_server;
    QStringList m_info;
    QStringList m_logged;
    QMetaObject::Connection m_logConnection;
};

void tst_Browser::init()
{
    m_info.clear();
    m_logged.clear();
    m_logConnection = connect(Logging::Logger::instance(), &Logging::Logger::messageLogged, this,
        [this](const QString&, Logging::Logger::MessageType type, const QString& message, bool) {
            m_logged.append(message);
            if (type == Logging::Logger::Info)
                m_info.append(message);
        });
}

void tst_Browser::type(Browser* browser, const QUrl& url)
{
    address(browser)->setText(url.toString());
    QTest::keyClick(address(browser), Qt::Key_Return);
}

void tst_Browser::loadsPageWithPluginsOff()
{
    const QUrl url = m_server.url(QStringLiteral("/"));
    Browser browser(url);
    QSignalSpy finished(view(&browser), &QWebEngineView::loadFinished);
    QVERIFY(address(&browser)->text().isEmpty());
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(m_server.requests().value(0), QStringLiteral("/"));
    QCOMPARE(address(&browser)->text(), url.toString());
    QCOMPARE(view(&browser)->title(), QStringLiteral("Start"));

    QWebEngineSettings* settings = view(&browser)->page()->settings();
    QVERIFY(!settings->testAttribute(QWebEngineSettings::PluginsEnabled));
    // The page itself sees no plug-in.
    QVariant plugins;
    view(&browser)->page()->runJavaScript(QStringLiteral("navigator.plugins.length"),
                                          [&plugins](const QVariant& result) { plugins = result; });
    QTRY_VERIFY_WITH_TIMEOUT(plugins.isValid(), 10000);
    QCOMPARE(plugins.toInt(), 0);
    // Only progress of typed addresses is logged.
    QVERIFY(m_info.filter(QStringLiteral("Loading page at")).isEmpty());
}

void tst_Browser::typedAddressLoadsAndLogsProgress()
{
    Browser browser(m_server.url(QStringLiteral("/")));
    QSignalSpy finished(view(&browser), &QWebEngineView::loadFinished);
    QVERIFY(finished.wait(20000));
    QSignalSpy entered(&browser, &Browser::newUrlEntered);

    const QUrl second = m_server.url(QStringLiteral("/second"));
    type(&browser, second);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(entered.first().first().toUrl(), second);
    QVERIFY(!bar(&browser)->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 2, 20000);
    QVERIFY(bar(&browser)->isEnabled());
    QCOMPARE(view(&browser)->title(), QStringLiteral("Second"));
    QCOMPARE(address(&browser)->text(), second.toString());

    const QStringList progress = m_info.filter(QStringLiteral("Loading page at"));
    QVERIFY(!progress.isEmpty());
    // The first report may still name the page the view shows.
    const QRegularExpression line(QStringLiteral("^Loading page at http://127\\.0\\.0\\.1:%1/(second)?: (\\d+)%$")
                                      .arg(second.port()));
    for (const QString& text : progress) {
        const QRegularExpressionMatch match = line.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        QVERIFY(match.captured(2).toInt() < 100);
    }

    // A second Return reports once more and logs no line twice per value.
    m_info.clear();
    type(&browser, m_server.url(QStringLiteral("/")));
    QCOMPARE(entered.count(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 3, 20000);
    const QStringList again = m_info.filter(QStringLiteral("Loading page at"));
    QCOMPARE(again.count(), QSet<QString>(again.cbegin(), again.cend()).count());
}

void tst_Browser::failedLoadEnablesNavigationBar()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();

    Browser browser(QUrl(), nullptr);
    QSignalSpy finished(view(&browser), &QWebEngineView::loadFinished);
    type(&browser, QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    QVERIFY(!bar(&browser)->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 1, 20000);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(bar(&browser)->isEnabled());
}

void tst_Browser::navigationBarOrder()
{
    auto* extra = new QLabel(QStringLiteral("Jenkins Profile:"));
    Browser withExtra(QUrl(), extra);
    Browser without{QUrl()};
    const auto order = [](Browser* browser) {
        QStringList names;
        QLayout* layout = bar(browser)->layout();
        for (int i = 0; i < layout->count(); ++i)
            names.append(layout->itemAt(i)->widget()->objectName());
        return names;
    };
    const QStringList buttons{QStringLiteral("backButton"), QStringLiteral("forwardButton"),
                              QStringLiteral("reloadButton"), QStringLiteral("findButton"),
                              QStringLiteral("addressLine")};
    QCOMPARE(order(&without), buttons);
    extra->setObjectName(QStringLiteral("extra"));
    QCOMPARE(order(&withExtra), buttons + QStringList{QStringLiteral("extra")});
    QCOMPARE(extra->parentWidget(), bar(&withExtra));
    QCOMPARE(bar(&without)->height(), 25);
}

void tst_Browser::findButtonTogglesFindBox()
{
    Browser browser{QUrl()};
    browser.show();
    auto* findBox = browser.findChild<CoreGui::SearchBoxWidget*>();
    auto* findButton = browser.findChild<QWidget*>(QStringLiteral("findButton"));
    QVERIFY(findBox && findButton);
    QVERIFY(findBox->isHidden());
    QTest::mouseClick(findButton, Qt::LeftButton);
    QVERIFY(findBox->isVisible());
    QTest::mouseClick(findButton, Qt::LeftButton);
    QVERIFY(findBox->isHidden());
    QTest::mouseClick(findButton, Qt::LeftButton);
    emit findBox->btnClose_clicked();
    QVERIFY(findBox->isHidden());
}

// An address with a user name and password, as a Jenkins profile holds it:
// the server gets them, the address line, the window's and page's titles
// and the log never show them, also for an address typed with them, and a
// page the server asks them for again (a link followed) gets them.
void tst_Browser::credentialsAreSentNeverShown()
{
    const QUrl plain = m_server.url(QStringLiteral("/private"));
    QUrl secret = plain;
    secret.setUserName(QStringLiteral("ana"));
    secret.setPassword(QStringLiteral("s3cret"));
    Browser browser(secret);
    browser.setWindowTitle(QStringLiteral("Viewer"));
    browser.show();
    QSignalSpy finished(view(&browser), &QWebEngineView::loadFinished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.last().first().toBool(), true);
    QCOMPARE(view(&browser)->title(), QStringLiteral("Private"));
    QCOMPARE(address(&browser)->text(), plain.toString());
    QCOMPARE(browser.shownUrl(), plain);
    QVERIFY(m_server.refused().isEmpty());

    // Followed from the page: the server challenges, the kept credentials answer.
    view(&browser)->page()->runJavaScript(QStringLiteral("location.href = '/private/job/blink';"));
    QTRY_COMPARE_WITH_TIMEOUT(view(&browser)->title(), QStringLiteral("Private job"), 20000);

    QSignalSpy entered(&browser, &Browser::newUrlEntered);
    QUrl typed = m_server.url(QStringLiteral("/private/job/typed"));
    typed.setUserInfo(QStringLiteral("ana:s3cret"));
    type(&browser, typed);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(entered.first().first().toUrl(), m_server.url(QStringLiteral("/private/job/typed")));
    QVERIFY(!address(&browser)->text().contains(QStringLiteral("s3cret")));
    QTRY_VERIFY_WITH_TIMEOUT(m_server.requests().contains(QStringLiteral("/private/job/typed")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(bar(&browser)->isEnabled(), 20000);
    // A fast load may skip the progress lines; any that came name the plain address.
    for (const QString& line : m_info.filter(QStringLiteral("Loading page at")))
        QVERIFY2(line.contains(m_server.url(QString()).host()) && !line.contains(QStringLiteral("@")), qPrintable(line));

    QStringList shown{address(&browser)->text(), browser.windowTitle(), view(&browser)->title(),
                      view(&browser)->url().toString(), browser.window()->windowTitle()};
    shown += m_logged;
    for (const QString& text : shown)
        QVERIFY2(!text.contains(QStringLiteral("s3cret")) && !text.contains(QStringLiteral("ana:")), qPrintable(text));
}

// The web engine wants shared OpenGL contexts before the application exists.
static int runBrowserTest(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    tst_Browser test;
    return QTest::qExec(&test, argc, argv);
}
TRV_TEST_RUNNER(runBrowserTest)

#include "tst_browser.moc"
