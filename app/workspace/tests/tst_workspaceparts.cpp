/*
 * Checks the start-up helpers: argument conversion, elapsed time and version texts, command line
 * parsing, the splash window and plug-in loading. QtTest runs the private slots in the order they
 * are declared, and calls commandLine once for each row that commandLine_data adds. The file those
 * rows name lives in a folder owned by the test object, so it is still there when the rows are
 * parsed. The last test sets the session path and plug-in paths through static calls, so a test
 * placed after it should set its own.
 */
#include "commandline.h"
#include "pluginloading.h"
#include "programsetup.h"
#include "splashwindow.h"

#include <corvexagui/corvexaapplication.h>
#include <extensionsystem/extensionsystemcore.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QtTest>
#include <tervaloncore.h>
#include <testsupport/testmain.h>

using namespace Programs;

class tst_WorkspaceParts : public QObject
{
    Q_OBJECT

private slots:
    void argumentList();
    void commandLine_data();
    void commandLine();
    void splashShowsMessagesAndNeverQuits();
    void missingCorePluginIsReported();

private:
    // Holds the file the command lines name.
    TestSupport::TemporaryFolder m_folder;
};

void tst_WorkspaceParts::argumentList()
{
    // The byte arrays own the characters argv points into, so they must outlive the call. The
    // comma and the empty string check that arguments are neither split nor dropped.
    QByteArray a0("prog"), a1("a,b"), a2(""), a3("-np");
    // No null pointer ends this array, so the count of 4 is the only bound.
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data()};
    QCOMPARE(ProgramSetup::argumentList(4, argv), (QStringList{"prog", "a,b", "", "-np"}));
    // The fraction once, with its leading zeros.
    QCOMPARE(ProgramSetup::elapsedText(7412), QStringLiteral("00:00:07.412"));
    // 3723050 ms is 3600000 + 120000 + 3000 + 50, so every field is non-zero and padded.
    QCOMPARE(ProgramSetup::elapsedText(3723050), QStringLiteral("01:02:03.050"));
    // The trailing dot keeps a longer number, such as 2.2.01, from matching.
    QVERIFY(ProgramSetup::versionString().startsWith("2.2.0."));
    // The program, the core (design and structure files) and the shipped changelog name one release.
    QVERIFY(ProgramSetup::versionString().startsWith(TervalonCore::applicationVersion() + '.'));
    QCOMPARE(ProgramSetup::versionString().count('.'), 4);
}

void tst_WorkspaceParts::commandLine_data()
{
    // The file has to exist: the "missing file" row expects an empty path for a name that is not
    // on disk.
    const QString file = m_folder.writeFile("top.vhd", "entity top;");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("reopenSetting");
    QTest::addColumn<QString>("filePath");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("project");
    QTest::addColumn<bool>("reopen");

    // Values are streamed in the order of the columns above, and their types must match.
    QTest::newRow("file at a position") << QStringList{"prog", file, "-l", "12", "-c", "4", "-e", "Code Editor"}
                                        << true << file << 12 << 4 << "Code Editor" << "" << true;
    QTest::newRow("file not first") << QStringList{"prog", "-np", file} << true << "" << 0 << 0 << "" << ""
                                    << false;
    QTest::newRow("missing file") << QStringList{"prog", m_folder.filePath("none.vhd")} << true << "" << 0 << 0
                                  << "" << "" << true;
    // The setting is off here, so the expected false comes from it and not from the bad number,
    // which leaves the line at 0.
    QTest::newRow("line not a number") << QStringList{"prog", file, "-l", "x"} << false << file << 0 << 0 << ""
                                       << "" << false;
    QTest::newRow("option without value") << QStringList{"prog", file, "-l"} << true << file << 0 << 0 << ""
                                          << "" << true;
    // A .tvp project turns reopening off although the setting is on; the .xml row below keeps it.
    QTest::newRow("tvp project") << QStringList{"prog", "-p", "radar.tvp"} << true << "" << 0 << 0 << ""
                                 << "radar.tvp" << false;
    QTest::newRow("other suffix keeps reopening") << QStringList{"prog", "-p", "radar.xml"} << true << "" << 0
                                                  << 0 << "" << "radar.xml" << true;
    QTest::newRow("-p last") << QStringList{"prog", "-p"} << true << "" << 0 << 0 << "" << "" << true;
}

void tst_WorkspaceParts::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, reopenSetting);
    const CommandLine parsed = CommandLine::parse(arguments, reopenSetting);
    QTEST(parsed.filePath, "filePath");
    QTEST(parsed.line, "line");
    QTEST(parsed.column, "column");
    QTEST(parsed.editorName, "editor");
    QTEST(parsed.projectPath, "project");
    QTEST(parsed.openLastProject, "reopen");
    // Rows that expect no file leave no folder to compare.
    if (!parsed.filePath.isEmpty())
        QCOMPARE(parsed.fileFolder, QFileInfo(parsed.filePath).path());
}

void tst_WorkspaceParts::splashShowsMessagesAndNeverQuits()
{
    SplashWindow splash;
    QCOMPARE(splash.size(), QSize(513, 270));
    splash.showMessage("Loading plugin: Standard Design Parsers Plugin");
    QCOMPARE(splash.message(), QStringLiteral("Loading plugin: Standard Design Parsers Plugin"));
    splash.clearMessage();
    QVERIFY(splash.message().isEmpty());
    // Qt may quit when the last window with this attribute closes, which a splash closing before
    // another window shows would trigger.
    QVERIFY(!splash.testAttribute(Qt::WA_QuitOnClose));
}

void tst_WorkspaceParts::missingCorePluginIsReported()
{
    TestSupport::TemporaryFolder session;
    CoreGui::CorvexaApplication::setApplicationSessionPath(session.path());
    // A plug-in folder without the standard parsers.
    ExtensionSystem::ExtensionSystemCore::instance()->setPluginPaths({session.filePath("no plugins")});
    // Must exist before loadPlugins runs, since the question is raised during that call.
    TestSupport::ScriptedAnswers answers;
    SplashWindow splash;
    splash.show();
    loadPlugins(&splash);
    // Comparing the whole list also proves that just one question was asked. A failed QCOMPARE
    // returns, so first() below never meets an empty list.
    QCOMPARE(answers.askedTitles(), QStringList{"All Core Plugins Not Found"});
    QVERIFY(answers.records().first().question.text.contains("Standard Design Parsers Plugin"));
    QVERIFY(splash.isVisible());
    // This last message shows that loading went on after the question was answered.
    QCOMPARE(splash.message(), QStringLiteral("Performing final launch preparations..."));
}

TRV_TEST_MAIN(tst_WorkspaceParts)
#include "tst_workspaceparts.moc"
