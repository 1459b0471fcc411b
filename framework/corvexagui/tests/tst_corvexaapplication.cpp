#include <corvexagui/actionmanager.h>
#include <corvexagui/command.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>

#include <QAction>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace CoreGui;

class tst_CorvexaApplication : public QObject
{
    Q_OBJECT

private slots:
    void defaultSessionPathIsSharedByThePrograms();
    void mainWindowReceivesCommandShortcuts();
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

QTEST_MAIN(tst_CorvexaApplication)
#include "tst_corvexaapplication.moc"
