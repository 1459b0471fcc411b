/*
 * Drives real welcome pages with scripted surroundings and checks both what they show and what
 * they pass on. A loopback HTTP server answers the news requests, a struct of in-memory lists
 * stands behind the recent-item lists, and a URL handler records links instead of letting the
 * desktop open them. The suite's setup installs the server address and the fixture folder as
 * defaults, which a page takes up while it is built, so a test prepares its answers before it
 * constructs one. Server answers stay in place from one test to the next, while the request log
 * and the recorded links are emptied before each test. News arrives asynchronously, so those
 * checks wait with the event loop running; the lists can be checked at once.
 */
#include "uniformlistwidget.h"
#include "welcomeaddinplugin.h"
#include "welcomemode.h"
#include "welcomewidget.h"

#include <archiving/archiveddesigndescriptor.h>
#include <archiving/tutorialdescriptor.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treeitem.h>
#include <corvexagui/treenode.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/testsupport.h>

#include <QDesktopServices>
#include <QLabel>
#include <QTreeView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include <appcore/tervalonmanager.h>
#include <testsupport/testmain.h>

using namespace Plugins::Welcome;

namespace {

// A loopback HTTP server: one scripted answer per request path, a log of the
// raw requests it received.
class FeedServer : public QTcpServer
{
public:
    // Port 0 lets the system choose a free port, which url() reads back through serverPort(). The
    // result of listen() is not looked at here; initTestCase() checks isListening() instead.
    FeedServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so the queue is drained until
            // it yields null.
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request head can arrive in pieces. Each socket collects its own bytes
                    // until the blank line that ends the head, and nothing is answered before
                    // that.
                    QByteArray& buffer = m_buffers[socket];
                    buffer += socket->readAll();
                    if (!buffer.contains("\r\n\r\n"))
                        return;
                    // Logged before the answer is written, so a client that has its reply can
                    // count on the request being in the list.
                    requests << buffer;
                    // "GET /moved HTTP/1.1" split at spaces gives "/moved" at index 1. The query
                    // string stays part of it, so the keys in answers must include it, as in
                    // "/?feed=rss2". A path without an entry gets the 404.
                    const QByteArray path = buffer.split(' ').value(1);
                    socket->write(answers.value(path, response(404, "not found")));
                    // Pending bytes are still sent before the connection closes, which keeps the
                    // "Connection: close" promise made in response().
                    socket->disconnectFromHost();
                    // This ends the life of the entry that the reference above points to, so
                    // buffer must not be used after it.
                    m_buffers.remove(socket);
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    // The default path is the key under which the tests store the feed's answer; changing one
    // means changing the other.
    QUrl url(const QString& path = QStringLiteral("/?feed=rss2")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path));
    }
    // Builds a complete raw reply. Each header line in extra must bring its own line ending, as in
    // "Location: /moved\r\n", or it would run into Content-Length. The length is counted in bytes
    // of the body, and the reason phrase is the same word for every status.
    static QByteArray response(int status, const QByteArray& body, const QByteArray& extra = QByteArray())
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: application/rss+xml\r\n"
               + extra + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
               + body;
    }

    // Keyed by the raw request target. init() does not reset it, so a test that depends on the
    // feed's content sets its own entry first.
    QHash<QByteArray, QByteArray> answers;
    // Request heads in order of arrival; init() clears the list, so counts refer to the running
    // test.
    QList<QByteArray> requests;

private:
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// The items go in as they are, without escaping, so callers pass finished XML. An empty argument
// gives a well-formed channel without news.
QByteArray rss(const QByteArray& items)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Channel</title><link>http://site/</link>"
           + items + "</channel></rss>";
}

// Records what the page hands to the desktop.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Has to be a slot: setUrlHandler() is given its name as a string and calls it through the
    // meta-object system.
    void openUrl(const QUrl& url) { opened << url; }
};

// In-memory services for the page's lists and buttons, with a record of each call. The functions
// made by sources() capture this object's address, so it must outlive the page that holds them;
// the tests declare it before the page for that reason.
struct FakeSources
{
    // The three design lists belong together by index, as do project names and paths. Tests give
    // them unequal lengths on purpose to see how the page copes.
    QStringList designIds, designPaths, designTypes, projectNames, projectPaths, filePaths;
    QStringList iconRequests, opened;
    int newDesignShown = 0;
    int refreshed = 0;

    WelcomeSources sources()
    {
        WelcomeSources s;
        // The lists are read when the page calls, not when sources() runs, so later changes to the
        // fields show up at the next read.
        s.designIds = [this] { return designIds; };
        s.designPaths = [this] { return designPaths; };
        s.designTypes = [this] { return designTypes; };
        // Each request is logged, which lets a test check the type asked for as well as the icon.
        // "Gone" stands for a type without an icon.
        s.designTypeIcon = [this](const QString& type) {
            iconRequests << type;
            return type == QLatin1String("Gone") ? QIcon() : QIcon(QStringLiteral(":/rss_22x22.png"));
        };
        s.projectNames = [this] { return projectNames; };
        s.projectPaths = [this] { return projectPaths; };
        s.filePaths = [this] { return filePaths; };
        // The prefix tells which service was called, so a path sent to the wrong one fails the
        // comparison.
        s.openDesign = [this](const QString& p) { opened << QStringLiteral("design:") + p; };
        s.openProject = [this](const QString& p) { opened << QStringLiteral("project:") + p; };
        s.openFile = [this](const QString& p) { opened << QStringLiteral("file:") + p; };
        s.showNewDesign = [this] { ++newDesignShown; };
        // The new entry exists only once this has run. A page that read the lists before
        // refreshing would not show it.
        s.refreshDesignData = [this] {
            ++refreshed;
            designIds << QStringLiteral("Other.Instance");
            designPaths << QStringLiteral("/nowhere/other.tvd");
        };
        return s;
    }
};

// Returns the rows in display order, placeholder rows included.
QStringList texts(QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

} // namespace

// Qt Test runs the private slots as tests, apart from the specially named ones: initTestCase() and
// cleanupTestCase() frame the whole run, init() precedes each test, and a slot ending in _data
// supplies rows to its namesake. The members below are shared by all tests.
class tst_WelcomePage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void modeAndPlugin();
    void recentListsFromSources();
    void recentListsPlaceholdersAndCorruptData();
    void designButtons();
    void examplesAndTemplates();
    void tutorials();
    void tutorialThatCannotOpenSaysWhy();
    void emptyMaterialFolders();
    void shippedMaterial();
    void uniformListSizeHint();
    void feedRows();
    void feedFailures_data();
    void feedFailures();
    void feedRedirectAndOtherReplies();
    void twoQuickRefreshes();
    void commandLineAsksNothingOfTheNetwork();
    void commandLineBuildsNoMode();
    void hostileFeed();

private:
    // Finds the table by object name, so the name set in the page is part of what the tests rely
    // on.
    QTableWidget* table(WelcomeWidget& page) { return page.findChild<QTableWidget*>(QStringLiteral("tableNewsFeed")); }

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_files;
    UrlCatcher m_catcher;
    FeedServer m_server;
};

void tst_WelcomePage::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QVERIFY(m_server.isListening());
    // Pages built by the tests ask the loopback server, never the real site.
    m_server.answers["/?feed=rss2"] = FeedServer::response(200, rss(""));
    // Defaults count for pages built afterwards. Tests that need another address or folder set it,
    // build their page, and put this value back straight away.
    WelcomeWidget::setDefaultFeedUrl(m_server.url());
    WelcomeWidget::setDefaultConfigPath(TestSupport::fixturesPath(QStringLiteral("config")));
    // The file and javascript schemes are caught as well, so a link that should not be opened
    // shows up in the catcher instead of reaching the desktop.
    for (const char* scheme : {"http", "https", "file", "javascript"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_catcher, "openUrl");
}

// Takes the catcher out of the desktop services before it is destroyed with the test object.
void tst_WelcomePage::cleanupTestCase()
{
    for (const char* scheme : {"http", "https", "file", "javascript"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

void tst_WelcomePage::init()
{
    m_catcher.opened.clear();
    m_server.requests.clear();
}

void tst_WelcomePage::modeAndPlugin()
{
    WelcomeAddin plugin;
    QCOMPARE(plugin.objectName(), QStringLiteral("Welcome Addin"));
    QCOMPARE(plugin.pluginVersion(), QStringLiteral("2.2.0"));
    // A recognisable starting value shows that a successful initialize() leaves the caller's
    // string alone, which an empty string could not prove.
    QString error = QStringLiteral("untouched");
    QVERIFY(plugin.initialize(&error));
    QCOMPARE(error, QStringLiteral("untouched"));

    WelcomeMode* mode = plugin.mode();
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registeredObjects().contains(mode));
    QCOMPARE(mode->modeName(), QStringLiteral("Welcome"));
    QCOMPARE(mode->modeID(), -1);
    QCOMPARE(mode->contextString(), QStringLiteral("Context.WelcomeMode"));
    QCOMPARE(mode->modeDestinations(), QList<int>{CoreGui::Constants::cvx_def_DEFAULT_MODE_MANAGER});
    QVERIFY(!mode->modeIcon().isNull());
    // A null icon is accepted and replaces the one that was there, rather than being ignored.
    QVERIFY(mode->setModeIcon(QIcon()));
    QVERIFY(mode->modeIcon().isNull());

    auto* page = qobject_cast<WelcomeWidget*>(mode->modeWidget());
    QVERIFY(page);
    QCOMPARE(page->windowTitle(), QStringLiteral("Welcome"));
    auto* tabs = page->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QStringLiteral("&Develop"));
    auto* feedback = page->findChild<QLabel*>(QStringLiteral("lblFeedback"));
    QVERIFY(feedback->text().contains(QStringLiteral("mailto:")));
    QVERIFY(feedback->text().contains(QStringLiteral(">Feedback</a>")));
    // The first news request leaves while the page is built.
    QTRY_COMPARE(m_server.requests.size(), 1);

    // Taken out of the registry before the delete, so the object manager does not go on listing a
    // destroyed mode.
    Core::CorvexaCoreApplication::objectManager()->removeObject(mode);
    // A QPointer turns null when its object dies, so the check after the delete proves that the
    // mode takes its page down with it.
    QPointer<QWidget> guard(page);
    delete mode;
    QVERIFY(guard.isNull());
}

void tst_WelcomePage::recentListsFromSources()
{
    const QString design = m_files.writeFile(QStringLiteral("a/first.tvd"), "x");
    const QString other = m_files.writeFile(QStringLiteral("b/third.tvd"), "x");
    const QString project = m_files.writeFile(QStringLiteral("p/proj.tvp"), "x");
    const QString file = m_files.writeFile(QStringLiteral("f/top.vhd"), "x");
    // Only the path is composed, no file is written. That is what turns the entry red further
    // down.
    const QString missing = m_files.filePath(QStringLiteral("gone/second.tvd"));

    FakeSources fake;
    // The empty id is left out; the following ids keep their own paths. The
    // third type lies beyond the type list.
    fake.designIds = {QStringLiteral("A.First"), QString(), QStringLiteral("C.Second"), QStringLiteral("D.Third")};
    fake.designPaths = {design, QStringLiteral("/skipped"), missing, other};
    fake.designTypes = {QStringLiteral("Latex Document"), QString(), QStringLiteral("Gone")};
    fake.projectNames = {QStringLiteral("proj")};
    fake.projectPaths = {project};
    // The second path ends in a slash and so has no file name to show; the list is expected to
    // hold "top.vhd" alone.
    fake.filePaths = {file, m_files.path() + QStringLiteral("/f/")};

    WelcomeWidget page;
    page.setSources(fake.sources());
    auto* designs = page.findChild<QListWidget*>(QStringLiteral("listRecentDesigns"));
    auto* projects = page.findChild<QListWidget*>(QStringLiteral("listRecentProjects"));
    auto* files = page.findChild<QListWidget*>(QStringLiteral("listRecentEditors"));

    QCOMPARE(texts(designs), (QStringList{"A.First", "C.Second", "D.Third"}));
    QCOMPARE(designs->item(1)->toolTip(), missing);
    QCOMPARE(designs->item(0)->foreground().color(), QColor(QStringLiteral("#2E2E2E")));
    QCOMPARE(designs->item(1)->foreground().color(), QColor(Qt::red));
    // Traced by index: entry 0 asks for "Latex Document", entry 1 is skipped along with its empty
    // id, entry 2 asks for "Gone", and entry 3 has no type of its own and falls back to "Custom
    // Design".
    QCOMPARE(fake.iconRequests, (QStringList{"Latex Document", "Gone", "Custom Design"}));
    // Row 1 is "C.Second", whose type has no icon. The row is kept and simply has none.
    QVERIFY(designs->item(1)->icon().isNull());
    QVERIFY(!designs->item(2)->icon().isNull());
    QCOMPARE(designs->item(0)->font().pointSize(), 9);
    QCOMPARE(texts(projects), QStringList{"proj"});
    QCOMPARE(texts(files), QStringList{"top.vhd"});

    // A double-click hands the entry's path to the list's own service; a
    // missing design is handed on like any other.
    emit designs->itemDoubleClicked(designs->item(1));
    emit projects->itemDoubleClicked(projects->item(0));
    emit files->itemDoubleClicked(files->item(0));
    // A null item must be tolerated. It adds nothing to the record compared next.
    emit files->itemDoubleClicked(nullptr);
    QCOMPARE(fake.opened, (QStringList{"design:" + missing, "project:" + project, "file:" + file}));

    // A design and its extracted copy share the id: their folders tell
    // them apart, as in File > Recent Designs.
    const QString copy = m_files.writeFile(QStringLiteral("extracted/first.tvd"), "x");
    // Only ids that occur twice get their folder appended; "D.Third" is unique and keeps its plain
    // name. The tooltip still carries the full path.
    fake.designIds = {QStringLiteral("A.First"), QStringLiteral("A.First"), QStringLiteral("D.Third")};
    fake.designPaths = {design, copy, other};
    page.setSources(fake.sources());
    QCOMPARE(texts(designs), (QStringList{QStringLiteral("A.First (%1)").arg(QFileInfo(design).path()),
                                          QStringLiteral("A.First (%1)").arg(QFileInfo(copy).path()), "D.Third"}));
    QCOMPARE(designs->item(1)->toolTip(), copy);
    // Cut short in a narrow list, the entries keep the ends of their folders.
    QCOMPARE(designs->textElideMode(), Qt::ElideMiddle);
}

void tst_WelcomePage::recentListsPlaceholdersAndCorruptData()
{
    FakeSources fake;
    WelcomeWidget page;
    page.setSources(fake.sources());
    const struct {
        const char* list;
        const char* placeholder;
    } lists[] = {{"listRecentDesigns", "No recent designs"},
                 {"listRecentProjects", "No recent projects"},
                 {"listRecentEditors", "No recent files"}};
    for (const auto& entry : lists) {
        auto* list = page.findChild<QListWidget*>(QString::fromLatin1(entry.list));
        QCOMPARE(texts(list), QStringList{QString::fromLatin1(entry.placeholder)});
        QCOMPARE(list->item(0)->foreground().color(), QColor(QStringLiteral("#2E2E2E")));
        // The placeholder looks like an entry but has no path behind it, so a double-click must
        // not reach a service.
        emit list->itemDoubleClicked(list->item(0));
    }
    QVERIFY(fake.opened.isEmpty());

    // Two names for three paths: nothing shown, one error logged, the other
    // lists untouched.
    fake.projectNames = {QStringLiteral("a"), QStringLiteral("b")};
    fake.projectPaths = {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")};
    fake.filePaths = {QStringLiteral("/x/y.txt")};
    QStringList logged;
    // Only messages logged during this call are captured, and the filter then ignores unrelated
    // ones while still failing if the error appears twice.
    logged = TestSupport::loggedMessages([&] { page.setSources(fake.sources()); });
    QCOMPARE(logged.filter(QStringLiteral("corrupt")),
             QStringList{"Recent projects data corrupt, not displaying it in welcome screen."});
    // No rows at all, not even the placeholder: corrupt data must not look like an empty history.
    QCOMPARE(page.findChild<QListWidget*>(QStringLiteral("listRecentProjects"))->count(), 0);
    QCOMPARE(texts(page.findChild<QListWidget*>(QStringLiteral("listRecentEditors"))), QStringList{"y.txt"});
    QCOMPARE(texts(page.findChild<QListWidget*>(QStringLiteral("listRecentDesigns"))),
             QStringList{"No recent designs"});
}

void tst_WelcomePage::designButtons()
{
    FakeSources fake;
    WelcomeWidget page;
    page.setSources(fake.sources());
    page.findChild<QPushButton*>(QStringLiteral("btnAddImportDesign"))->click();
    QCOMPARE(fake.newDesignShown, 1);
    // Refresh re-reads the shared data first, then shows what it found.
    page.findChild<QPushButton*>(QStringLiteral("btnRefreshRecentDesigns"))->click();
    QCOMPARE(fake.refreshed, 1);
    // The design list starts empty, so reading before the refresh would leave "No recent designs"
    // here.
    QCOMPARE(texts(page.findChild<QListWidget*>(QStringLiteral("listRecentDesigns"))),
             QStringList{"Other.Instance"});
}

void tst_WelcomePage::examplesAndTemplates()
{
    FakeSources fake;
    WelcomeWidget page;
    page.setSources(fake.sources());
    const QString folder = TestSupport::fixturesPath(QStringLiteral("config/examples"));

    // The normal archive and the broken descriptor are left out.
    QVERIFY(!page.exampleDescriptor(QDir::toNativeSeparators(folder + QStringLiteral("/backup.tva.xml"))));
    QVERIFY(!page.exampleDescriptor(QDir::toNativeSeparators(folder + QStringLiteral("/broken.tva.xml"))));
    const QList<CoreGui::TreeItem*> examples = page.examplesNode()->findChildren<CoreGui::TreeItem*>();
    const QList<CoreGui::TreeItem*> templates = page.templatesNode()->findChildren<CoreGui::TreeItem*>();
    QStringList exampleNames;
    for (CoreGui::TreeItem* item : examples)
        exampleNames << item->objectName();
    // Sorted so that the check does not depend on the order in which the items were created.
    exampleNames.sort();
    QCOMPARE(exampleNames, (QStringList{"Blinky", "Counter"}));
    QCOMPARE(templates.size(), 1);
    QCOMPARE(templates.first()->objectName(), QStringLiteral("Pipeline"));

    // Both examples share one category folder under "Examples".
    auto* tree = page.examplesWidget()->findChild<QTreeView*>();
    QVERIFY(tree);
    QAbstractItemModel* model = tree->model();
    // The tree has a single top row; "Examples" and the templates branch are its two children.
    const QModelIndex root = model->index(0, 0);
    QCOMPARE(model->rowCount(root), 2);
    const QModelIndex examplesIndex = model->index(0, 0, root);
    QCOMPARE(examplesIndex.data().toString(), QStringLiteral("Examples"));
    QCOMPARE(model->rowCount(examplesIndex), 1);
    QCOMPARE(model->index(0, 0, examplesIndex).data().toString(), QStringLiteral("Boards"));
    QCOMPARE(model->rowCount(model->index(0, 0, examplesIndex)), 2);

    auto* description = page.findChild<QTextBrowser*>(QStringLiteral("txtExampleDescription"));
    QCOMPARE(description->toPlainText(), QStringLiteral("Please select an example or template."));
    // There are exactly two examples, so if the first is not "Blinky" the last one is.
    CoreGui::TreeItem* blinky = examples.first()->objectName() == QLatin1String("Blinky") ? examples.first() : examples.last();
    emit page.examplesWidget()->selectedObjectsChanged({blinky});
    QVERIFY(description->toPlainText().contains(QStringLiteral("Toggles an LED")));
    // Selecting a branch instead of an example brings the prompt back, so no stale description
    // stays on screen.
    emit page.examplesWidget()->selectedObjectsChanged({page.examplesNode()});
    QCOMPARE(description->toPlainText(), QStringLiteral("Please select an example or template."));

    // The archive lies in a sub-folder of the examples folder.
    emit page.examplesWidget()->doubleClickRequest(blinky);
    // A branch has no archive to open, which is why the record below holds one entry after two
    // double-clicks.
    emit page.examplesWidget()->doubleClickRequest(page.examplesNode());
    QCOMPARE(fake.opened, QStringList{"design:" + QFileInfo(folder + QStringLiteral("/sub/blinky.zip")).absoluteFilePath()});
}

void tst_WelcomePage::tutorials()
{
    WelcomeWidget page;
    UniformListWidget* list = page.tutorialsWidget();
    QCOMPARE(list->count(), 3);
    auto* description = page.findChild<QTextBrowser*>(QStringLiteral("txtTutorialDescription"));
    QCOMPARE(description->toPlainText(), QStringLiteral("Please select a tutorial."));

    // QIcon has no comparison, so both sides are rendered at the same size and compared as images.
    const QImage video = QIcon(QStringLiteral(":/video_128x128.png")).pixmap(32).toImage();
    const QImage slides = QIcon(QStringLiteral(":/presentation_128x128.png")).pixmap(32).toImage();
    QHash<QString, QListWidgetItem*> byName;
    for (int i = 0; i < list->count(); ++i)
        byName.insert(list->item(i)->text(), list->item(i));
    QCOMPARE(byName.value(QStringLiteral("Getting Started"))->icon().pixmap(32).toImage(), slides);
    QCOMPARE(byName.value(QStringLiteral("Build Flow"))->icon().pixmap(32).toImage(), video);

    // A single click only fills the description; opening takes a double-click.
    emit list->itemClicked(byName.value(QStringLiteral("Build Flow")));
    QVERIFY(description->toPlainText().contains(QStringLiteral("About Build Flow")));

    for (const char* name : {"Getting Started", "Build Flow", "Secure Web"})
        emit list->itemDoubleClicked(byName.value(QString::fromLatin1(name)));
    emit list->itemDoubleClicked(nullptr);
    // A tutorial path without a scheme is resolved against the tutorials folder and becomes a
    // local file URL. The other two are web addresses and are handed on unchanged.
    const QString relative = TestSupport::fixturesPath(QStringLiteral("config/tutorials")) + QDir::separator()
                             + QStringLiteral("getting_started/index.html");
    QCOMPARE(m_catcher.opened, (QList<QUrl>{QUrl::fromLocalFile(relative), QUrl(QStringLiteral("http://videos.tervalon.org/build")),
                                            QUrl(QStringLiteral("https://videos.tervalon.org/secure"))}));
}

// A double click on a tutorial that cannot be shown tells the user why, in
// the page's own description box.
void tst_WelcomePage::tutorialThatCannotOpenSaysWhy()
{
    // A private config folder with two slideshow descriptors, of which only "Present" gets its
    // file written.
    TestSupport::TemporaryFolder config;
    config.writeFile(QStringLiteral("tutorials/missing.tvt.xml"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tervalon:tutorialDescriptor>\n"
                     "  <spirit:name>Missing</spirit:name>\n  <tervalon:tutorialType>Slideshow</tervalon:tutorialType>\n"
                     "  <tervalon:tutorialPath>missing/index.html</tervalon:tutorialPath>\n"
                     "</tervalon:tutorialDescriptor>\n");
    config.writeFile(QStringLiteral("tutorials/present.tvt.xml"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tervalon:tutorialDescriptor>\n"
                     "  <spirit:name>Present</spirit:name>\n  <tervalon:tutorialType>Slideshow</tervalon:tutorialType>\n"
                     "  <tervalon:tutorialPath>present/index.html</tervalon:tutorialPath>\n"
                     "</tervalon:tutorialDescriptor>\n");
    config.writeFile(QStringLiteral("tutorials/present/index.html"), "<html><body>Hi</body></html>\n");
    WelcomeWidget::setDefaultConfigPath(config.path());
    WelcomeWidget page;
    WelcomeWidget::setDefaultConfigPath(TestSupport::fixturesPath(QStringLiteral("config")));
    // The clicks below are real mouse events aimed at item positions, so the list has to be shown
    // and laid out.
    page.show();
    UniformListWidget* list = page.tutorialsWidget();
    auto* description = page.findChild<QTextBrowser*>(QStringLiteral("txtTutorialDescription"));
    // Returns false when no item has the name, so a tutorial that failed to load fails the check
    // instead of passing unclicked. The single click comes first, as it does with a real mouse, so
    // the failure text has to win over the summary that the click shows.
    const auto doubleClick = [list](const QString& name) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text() == name) {
                const QRect rect = list->visualItemRect(list->item(i));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
                return true;
            }
        }
        return false;
    };

    QVERIFY(doubleClick(QStringLiteral("Missing")));
    QVERIFY2(description->toPlainText().contains(QStringLiteral("The tutorial \"Missing\" cannot be opened.")),
             qPrintable(description->toPlainText()));
    QVERIFY(description->toPlainText().contains(QStringLiteral("Its file is missing: ")));
    // The missing file is noticed before anything is handed to the desktop.
    QVERIFY(m_catcher.opened.isEmpty());

    // A file that is there but that no application of this computer shows.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QVERIFY(doubleClick(QStringLiteral("Present")));
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &m_catcher, "openUrl");
    QVERIFY2(description->toPlainText().contains(QStringLiteral("No application on this computer is set up to show")),
             qPrintable(description->toPlainText()));

    // Where it opens, the summary stays.
    QVERIFY(doubleClick(QStringLiteral("Present")));
    // The two earlier attempts recorded nothing, so the one entry belongs to this double-click.
    QCOMPARE(m_catcher.opened.size(), 1);
    QVERIFY(!description->toPlainText().contains(QStringLiteral("cannot be opened")));
}

void tst_WelcomePage::emptyMaterialFolders()
{
    // This folder is never created. The page must come up with empty lists and its usual prompts.
    WelcomeWidget::setDefaultConfigPath(m_files.filePath(QStringLiteral("no-config")));
    WelcomeWidget page;
    WelcomeWidget::setDefaultConfigPath(TestSupport::fixturesPath(QStringLiteral("config")));
    QCOMPARE(page.tutorialsWidget()->count(), 0);
    QCOMPARE(page.examplesNode()->findChildren<CoreGui::TreeItem*>().size(), 0);
    QCOMPARE(page.findChild<QTextBrowser*>(QStringLiteral("txtTutorialDescription"))->toPlainText(),
             QStringLiteral("Please select a tutorial."));
    QCOMPARE(page.findChild<QTextBrowser*>(QStringLiteral("txtExampleDescription"))->toPlainText(),
             QStringLiteral("Please select an example or template."));
    // Empty text still yields the complete HTML frame, with an empty span where the text would go.
    QVERIFY(page.richTextFormatted(QString()).endsWith(QStringLiteral("<span></span></p></body></html>")));
}

void tst_WelcomePage::shippedMaterial()
{
    // What ships beside the program loads, and every archive and tutorial it
    // names is there.
    WelcomeWidget::setDefaultConfigPath(QStringLiteral(TRV_BINARY_DIR "/bin/config"));
    WelcomeWidget page;
    WelcomeWidget::setDefaultConfigPath(TestSupport::fixturesPath(QStringLiteral("config")));
    const QList<CoreGui::TreeItem*> examples = page.examplesNode()->findChildren<CoreGui::TreeItem*>();
    const QList<CoreGui::TreeItem*> templates = page.templatesNode()->findChildren<CoreGui::TreeItem*>();
    // Checked first, because the loop below would pass without testing anything if nothing had
    // loaded.
    QVERIFY(!examples.isEmpty());
    QVERIFY(!templates.isEmpty());
    // An item's tooltip doubles as the key to its descriptor.
    for (CoreGui::TreeItem* item : examples + templates)
        QVERIFY(QFileInfo::exists(page.exampleDescriptor(item->getToolTip())->path()));
    QVERIFY(page.tutorialsWidget()->count() > 0);
    for (int i = 0; i < page.tutorialsWidget()->count(); ++i) {
        const QString key = page.tutorialsWidget()->item(i)->toolTip();
        // The tutorial's path is joined to the folder of its descriptor, so this check asks each
        // shipped tutorial to be a local file; a web address would not be found.
        QVERIFY(QFileInfo::exists(QFileInfo(key).path() + QLatin1Char('/') + page.tutorialDescriptor(key)->path()));
    }
}

void tst_WelcomePage::uniformListSizeHint()
{
    UniformListWidget list;
    const QSize empty = list.sizeHint();
    // The space taken by the frame depends on the style, so it is measured. With one pixel on each
    // side it is 2 by 2, and the expected hint 130 by 130.
    const QSize frame(list.width() - list.contentsRect().width(), list.height() - list.contentsRect().height());
    QCOMPARE(empty, QSize(128, 128) + frame);
    for (int i = 0; i < 3; ++i) {
        // Items far larger than the base size, in both text and size hint, must not make the list
        // ask for more room.
        auto* item = new QListWidgetItem(QStringLiteral("long text %1").arg(i).repeated(20), &list);
        item->setSizeHint(QSize(400 + i, 300));
    }
    new QListWidgetItem(QStringLiteral("small"), &list);
    QCOMPARE(list.sizeHint(), empty);
}

void tst_WelcomePage::feedRows()
{
    // Four items give three rows: the one with only a link has no title and is left out, so "No
    // date" becomes row 2. The second title mixes text and CDATA, which must be joined into one
    // string.
    m_server.answers["/?feed=rss2"] = FeedServer::response(
        200, rss("<item><title>Release 2.2</title><link>http://news/2.2</link>"
                 "<pubDate>Mon, 14 Dec 2026 10:00:00 +0000</pubDate></item>"
                 "<item><title>Split <![CDATA[in]]> pieces</title><pubDate>Tue, 15 Dec 2026 08:00:00 +0200</pubDate></item>"
                 "<item><link>http://news/untitled</link></item>"
                 "<item><title>No date</title><link>https://news/nodate</link></item>"));
    WelcomeWidget page;
    QTableWidget* news = table(page);
    QTRY_COMPARE(news->rowCount(), 3);
    QCOMPARE(news->item(0, 0)->text(), QStringLiteral("Release 2.2"));
    // The "+0000" offset is dropped from the shown date, whereas the "+0200" of the next row is
    // kept.
    QCOMPARE(news->item(0, 1)->text(), QStringLiteral("Mon, 14 Dec 2026 10:00:00"));
    QCOMPARE(news->item(0, 0)->toolTip(), QStringLiteral("http://news/2.2"));
    QCOMPARE(news->item(0, 1)->toolTip(), QStringLiteral("http://news/2.2"));
    QVERIFY(!(news->item(0, 0)->flags() & Qt::ItemIsEditable));
    QCOMPARE(news->item(1, 0)->text(), QStringLiteral("Split in pieces"));
    QCOMPARE(news->item(1, 1)->text(), QStringLiteral("Tue, 15 Dec 2026 08:00:00 +0200"));
    QCOMPARE(news->item(1, 0)->toolTip(), QString());
    QCOMPARE(news->item(2, 1)->text(), QString());
    QCOMPARE(news->rowHeight(0), 17);

    const QByteArray request = m_server.requests.value(0);
    QVERIFY(request.startsWith("GET /?feed=rss2 HTTP/1.1"));
    QVERIFY(request.contains("User-Agent: " + QCoreApplication::applicationName().toUtf8() + "\r\n"));

    // Row 1 has no link, so three double-clicks give two URLs. The click on row 0 lands in the
    // date column, which carries the same link as the title.
    emit news->itemDoubleClicked(news->item(1, 0));
    emit news->itemDoubleClicked(news->item(0, 1));
    emit news->itemDoubleClicked(news->item(2, 0));
    QCOMPARE(m_catcher.opened, (QList<QUrl>{QUrl(QStringLiteral("http://news/2.2")), QUrl(QStringLiteral("https://news/nodate"))}));

    // Refresh empties the table at once; the rows come back with the reply.
    page.findChild<QToolButton*>(QStringLiteral("btnRefreshWhatsNew"))->click();
    // No event loop has run since the click, so the rows can only have been removed by the click
    // itself.
    QCOMPARE(news->rowCount(), 0);
    QTRY_COMPARE(news->rowCount(), 3);
}

void tst_WelcomePage::feedFailures_data()
{
    QTest::addColumn<bool>("closedPort");
    QTest::newRow("http 500") << false;
    QTest::newRow("closed port") << true;
}

void tst_WelcomePage::feedFailures()
{
    QFETCH(bool, closedPort);
    QUrl url = m_server.url();
    if (closedPort) {
        // Listening briefly obtains a port that was free. The server is destroyed at the end of
        // this block, so the page's connection is refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        url.setPort(closed.serverPort());
    } else {
        m_server.answers["/?feed=rss2"] = FeedServer::response(500, "<html>boom</html>");
    }
    WelcomeWidget::setDefaultFeedUrl(url);
    WelcomeWidget page;
    WelcomeWidget::setDefaultFeedUrl(m_server.url());
    QTableWidget* news = table(page);
    QTRY_COMPARE(news->rowCount(), 1);
    // The wording is left open, since a refused connection and an HTTP error need not read alike;
    // the row just has to say something.
    QVERIFY(!news->item(0, 0)->text().isEmpty());
    QCOMPARE(news->item(0, 0)->toolTip(), QString());
    emit news->itemDoubleClicked(news->item(0, 0));
    QVERIFY(m_catcher.opened.isEmpty());
    // Leaves time for a second report of the same failure, which must not add another row.
    QTest::qWait(50);
    QCOMPARE(news->rowCount(), 1);
}

void tst_WelcomePage::feedRedirectAndOtherReplies()
{
    // The redirect target is relative, so the page has to resolve it against the feed's address
    // and follow it to the second answer.
    m_server.answers["/?feed=rss2"] = FeedServer::response(302, "", "Location: /moved\r\n");
    m_server.answers["/moved"] = FeedServer::response(200, rss("<item><title>Moved</title></item>"));
    WelcomeWidget page;
    QTableWidget* news = table(page);
    QTRY_COMPARE(news->rowCount(), 1);
    QCOMPARE(news->item(0, 0)->text(), QStringLiteral("Moved"));

    // A reply of another user of the shared manager is neither read nor
    // deleted, even one for the feed's own address.
    QNetworkAccessManager* shared = TervalonCore::TervalonManager::instance()->networkAccessManager();
    // The manager emits finished() for every reply it handles, so a page that took all of them for
    // its own would also seize this one.
    QPointer<QNetworkReply> foreign = shared->get(QNetworkRequest(m_server.url(QStringLiteral("/moved"))));
    QTRY_VERIFY(foreign->isFinished());
    // Runs any deleteLater() already queued, so a reply wrongly scheduled for deletion is gone
    // before the check. The body must also still be unread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(20);
    QVERIFY(!foreign.isNull());
    QVERIFY(foreign->readAll().contains("Moved"));
    QCOMPARE(news->rowCount(), 1);
    // The reply belongs to whoever asked for it, so the test frees it here.
    delete foreign.data();
}

void tst_WelcomePage::twoQuickRefreshes()
{
    m_server.answers["/?feed=rss2"] = FeedServer::response(200, rss("<item><title>One</title></item><item><title>Two</title></item>"));
    WelcomeWidget page;
    // With the request made during construction, three fetches are under way. If each reply added
    // its rows there could be six instead of two.
    page.fetchRssFeed();
    page.fetchRssFeed();
    QTableWidget* news = table(page);
    QTRY_COMPARE(news->rowCount(), 2);
    // Gives late replies the chance to arrive and spoil the count.
    QTest::qWait(100);
    QCOMPARE(news->rowCount(), 2);
    QCOMPARE(news->item(1, 0)->text(), QStringLiteral("Two"));
}

// The command-line shell loads the page without ever showing it; a feed
// lookup still running when a script quits would crash the shell as it ends.
void tst_WelcomePage::commandLineAsksNothingOfTheNetwork()
{
    m_server.answers["/?feed=rss2"] = FeedServer::response(200, rss("<item><title>One</title></item>"));
    TervalonCore::TervalonManager::instance()->setCommandLineExecutionActive(true);
    {
        WelcomeWidget hidden;
        hidden.fetchRssFeed();
        // Switched off only after the hidden page has been built and asked to fetch, so both
        // chances to send a request fall in command-line mode.
        TervalonCore::TervalonManager::instance()->setCommandLineExecutionActive(false);
        // A page of the workbench asks after it, through the same manager.
        WelcomeWidget shown;
        QTRY_COMPARE(table(shown)->rowCount(), 1);
        // The other page's reply came through the same manager, yet it must not fill this table.
        QCOMPARE(table(hidden)->rowCount(), 0);
    }
    // The single request is that of the shown page; neither building the hidden one nor its
    // explicit fetch sent any.
    QCOMPARE(m_server.requests.size(), 1);
}

// The shell shows no window: the plug-in loads, but no page is built, no
// material folder read and nothing asked of the network.
void tst_WelcomePage::commandLineBuildsNoMode()
{
    const int objects = Core::CorvexaCoreApplication::objectManager()->registeredObjects().size();
    TervalonCore::TervalonManager::instance()->setCommandLineExecutionActive(true);
    WelcomeAddin plugin;
    QString error;
    const bool loaded = plugin.initialize(&error);
    // Reset before the first check, since a failing one returns at once and would leave the mode
    // on for later tests.
    TervalonCore::TervalonManager::instance()->setCommandLineExecutionActive(false);
    QVERIFY(loaded);
    QVERIFY(error.isEmpty());
    QVERIFY(!plugin.mode());
    QCOMPARE(Core::CorvexaCoreApplication::objectManager()->registeredObjects().size(), objects);
    // A request would only reach the server while events are processed, so the empty log means
    // little without this wait.
    QTest::qWait(50);
    QVERIFY(m_server.requests.isEmpty());
}

void tst_WelcomePage::hostileFeed()
{
    // What the first title decodes to. The cell must show these characters literally.
    const QString markup = QStringLiteral("<b>bold</b><script>alert(1)</script>");
    const QString link = QStringLiteral("http://news/x?a=\"><img src=x onerror=alert(1)>");
    // The titles and the odd link are escaped for XML and come back as plain markup characters
    // when the feed is parsed, so it is the page that has to handle them.
    QByteArray items = "<item><title>&lt;b&gt;bold&lt;/b&gt;&lt;script&gt;alert(1)&lt;/script&gt;</title>"
                       "<link>javascript:alert(1)</link></item>"
                       "<item><title>Local</title><link>file:///etc/passwd</link></item>"
                       "<item><title>Odd link</title><link>" + link.toHtmlEscaped().toUtf8() + "</link></item>";
    m_server.answers["/?feed=rss2"] = FeedServer::response(200, rss(items));
    // Each entity from b to g holds ten copies of the one before it, so g stands for a million
    // copies of a. Expanding it fully would take tens of megabytes for one title.
    m_server.answers["/bomb"] = FeedServer::response(
        200, "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
             "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
             "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
             "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]>"
             "<rss><channel><item><title>&g;</title></item></channel></rss>");
    // The head of the channel takes 96 bytes, so 120 end inside the first item's closing title
    // tag, and none of the open elements is closed after that.
    m_server.answers["/truncated"] = FeedServer::response(200, rss("<item><title>Whole</title></item>").left(120)
                                                                   + "<item><title>Cut");

    WelcomeWidget page;
    QTableWidget* news = table(page);
    QTRY_COMPARE(news->rowCount(), 3);
    QCOMPARE(news->item(0, 0)->text(), markup);
    // The tooltip holds the link escaped once more, because Qt would otherwise render text that
    // looks like HTML as rich text.
    QCOMPARE(news->item(2, 0)->toolTip(), link.toHtmlEscaped());
    for (int row = 0; row < news->rowCount(); ++row)
        emit news->itemDoubleClicked(news->item(row, 0));
    // None of the three links is handed on. Their schemes are all caught, so an attempt would be
    // recorded.
    QCOMPARE(m_catcher.opened, QList<QUrl>{});

    // An entity bomb and a cut-off document end in one clear error row.
    for (const char* path : {"/bomb", "/truncated"}) {
        page.setFeedUrl(m_server.url(QString::fromLatin1(path)));
        page.fetchRssFeed();
        QTRY_VERIFY(news->rowCount() > 0);
        const QString last = news->item(news->rowCount() - 1, 0)->text();
        // The error is looked for in the last row, which leaves room for items read before the
        // parser gave up.
        QVERIFY2(last.startsWith(QStringLiteral("The news feed could not be read")), qPrintable(last));
        // Keeps an expanded entity from ending up in the table, even in part beyond this size.
        QVERIFY(news->item(0, 0)->text().size() < 10000);
    }
    QVERIFY(m_catcher.opened.isEmpty());
}

// The moc output included below supplies the meta-object code for the Q_OBJECT classes declared in
// this source; without it they would not link.
TRV_TEST_MAIN(tst_WelcomePage)
#include "tst_welcomepage.moc"
