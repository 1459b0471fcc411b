#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>

#include <QAction>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <testsupport/testmain.h>

using namespace CoreGui;

class tst_CorvexaApplication : public QObject
{
    Q_OBJECT

private slots:
    void defaultSessionPathIsSharedByThePrograms();
    void mainWindowReceivesCommandShortcuts();
    void frameworkIconsAreCompiledIn_data();
    void frameworkIconsAreCompiledIn();
};

void tst_CorvexaApplication::defaultSessionPathIsSharedByThePrograms()
{
    QCoreApplication::setOrganizationName("Ostrel");
    QCoreApplication::setApplicationName("Tervalon Workspace");
    const QString workbench = CorvexaApplication::applicationSessionPath();
    QCoreApplication::setApplicationName("Tervalon Tcl Shell");
    const QString shell = CorvexaApplication::applicationSessionPath();
    QCOMPARE(shell, workbench);
    QVERIFY(workbench.startsWith(QDir::homePath()));
    QVERIFY(workbench.contains("/Ostrel/"));

    // What both programs do at start-up: one folder up, then their folder.
    const QString derived = QFileInfo(workbench).dir().path() + "/TervalonWorkspace";
    CorvexaApplication::setApplicationSessionPath(derived + "/");
    QCOMPARE(CorvexaApplication::applicationSessionPath(), derived);
}

void tst_CorvexaApplication::mainWindowReceivesCommandShortcuts()
{
    QAction action("Settings");
    QSignalSpy triggered(&action, &QAction::triggered);
    Command* command = CorvexaApplication::actionManager()->registerAction("File.Settings", &action);
    command->setKeySequence(QKeySequence("Ctrl+F9"));
    CorvexaMainWindow window;
    CorvexaApplication::setMainWindow(&window);
    QCOMPARE(CorvexaApplication::mainWindow(), &window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F9, Qt::ControlModifier);
    QCOMPARE(triggered.count(), 1);

    QWidget settings;
    CorvexaApplication::setConfigWidget(&settings);
    QCOMPARE(CorvexaApplication::configWidget(), &settings);
    QWidget* about = CorvexaApplication::aboutCorvexa(false);
    QCOMPARE(CorvexaApplication::aboutCorvexa(false), about);
}

void tst_CorvexaApplication::frameworkIconsAreCompiledIn_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("size");
    QTest::newRow("menu") << ":/corvexa/coregui/icons/file_open_16x16.png" << 16;
    QTest::newRow("pane button") << ":/corvexa/coregui/icons/delete_red_16x16.png" << 16;
    QTest::newRow("page group") << ":/corvexa/coregui/icons/task_start_22x22.png" << 22;
}

void tst_CorvexaApplication::frameworkIconsAreCompiledIn()
{
    QFETCH(QString, path);
    QFETCH(int, size);
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QCOMPARE(image.size(), QSize(size, size));
}

TRV_TEST_MAIN(tst_CorvexaApplication)
#include "tst_corvexaapplication.moc"
