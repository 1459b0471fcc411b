#include <corvexagui/corvexaapplication.h>
#include <corvexagui/helpmanager.h>

#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QHelpEngine>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTest>
#include <testsupport/testmain.h>

using namespace CoreGui;

class tst_HelpManager : public QObject
{
    Q_OBJECT

private slots:
    void registersACompiledHelpFile();
    void reportsFilesThatAreNoHelp();
    void pagesNoModeTakesOpenInAHelpWindow();
};

void tst_HelpManager::registersACompiledHelpFile()
{
    TestSupport::TemporaryFolder session;
    CorvexaApplication::setApplicationSessionPath(session.path());
    HelpManager help;
    QSignalSpy files(&help, &HelpManager::registeredFilesChanged);
    help.registerFile(TestSupport::fixturesPath("testhelp.qch"), false);
    help.registerFile(TestSupport::fixturesPath("testhelp.qch"), false);
    QCOMPARE(files.count(), 1);
    QString error;
    QVERIFY2(help.initialize(&error), qPrintable(error));
    QVERIFY(QFile::exists(session.filePath("help/help_collection.qhc")));
    QCOMPARE(help.registeredNamespaces(), QStringList({ "com.tervalon.testhelp" }));
    const QByteArray page = help.helpEngine()->fileData(
        QUrl("qthelp://com.tervalon.testhelp/doc/index.html"));
    QVERIFY(page.contains("Shortcuts page."));

    help.setHomePage(QUrl("qthelp://com.tervalon.testhelp/doc/index.html"));
    QSignalSpy display(&help, &HelpManager::forwardRequestUrlDisplay);
    help.requestUrlDisplay(help.homePage(), true);
    QCOMPARE(display.count(), 1);

    // A second initialisation registers nothing twice.
    QVERIFY(help.initialize());
    QCOMPARE(help.registeredNamespaces().size(), 1);
    help.unregisterFile(TestSupport::fixturesPath("testhelp.qch"));
    QVERIFY(help.registeredNamespaces().isEmpty());
}

void tst_HelpManager::reportsFilesThatAreNoHelp()
{
    TestSupport::TemporaryFolder session;
    CorvexaApplication::setApplicationSessionPath(session.path());
    const QString notHelp = session.writeFile("not_help.qch", "plain text");
    HelpManager help;
    help.registerFiles({ notHelp, session.filePath("missing.qch") }, false);
    QString error;
    QVERIFY(!help.initialize(&error));
    QVERIFY(error.contains("not_help.qch"));
    QVERIFY(error.contains("missing.qch"));
}

// Without a help mode the requested page opens in the help window, read from
// the collection; a page that is not there is named in a warning.
void tst_HelpManager::pagesNoModeTakesOpenInAHelpWindow()
{
    TestSupport::TemporaryFolder session;
    CorvexaApplication::setApplicationSessionPath(session.path());
    HelpManager help;
    help.registerFile(TestSupport::fixturesPath("testhelp.qch"));
    help.requestUrlDisplay(QUrl("qthelp://com.tervalon.testhelp/doc/index.html"));
    QTextBrowser* window = help.helpWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->toPlainText().contains("Shortcuts page."));

    TestSupport::ScriptedAnswers answers;
    help.requestUrlDisplay(QUrl("qthelp://com.tervalon.other/doc/nowhere.html"));
    QCOMPARE(answers.askedTitles(), QStringList{"Help Not Available"});
}

TRV_TEST_MAIN(tst_HelpManager)
#include "tst_helpmanager.moc"
