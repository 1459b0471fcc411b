#include <builds/buildconfiguration.h>
#include <manager/designmanager.h>

#include <corvexagui/corvexaapplication.h>
#include <testsupport/fakedesign.h>
#include <testsupport/loggedmessages.h>
#include <testsupport/testsupport.h>

#include <QProcess>
#include <QtTest>
#include <testsupport/testmain.h>

using TervalonCore::BuildConfiguration;
using TervalonCore::DesignManager;

// Launch scripts written for a design whose paths hold blanks, quotes, "$"
// and "[": the shell script passes `sh -n` and hands every value through
// unchanged, and the Tcl script, run by a real Tcl interpreter with stand-in
// commands, opens exactly that design.
class tst_LaunchScripts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scriptsForEverySystem();
    void valuesArriveUnchanged_data();
    void valuesArriveUnchanged();
    void windowsOnlyAndNoDesign();
    void linkAtAScriptIsReplacedAndNamed_data();
    void linkAtAScriptIsReplacedAndNamed();

private:
    QString run(const QString& program, const QStringList& arguments, int* code = nullptr);
    TestSupport::TemporaryFolder m_session;
};

void tst_LaunchScripts::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    DesignManager::instance()->setExecutionStyle(DesignManager::CommandLineExecution);
}

QString tst_LaunchScripts::run(const QString& program, const QStringList& arguments, int* code)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(20000);
    if (code)
        *code = process.exitCode();
    return QString::fromUtf8(process.readAll());
}

void tst_LaunchScripts::scriptsForEverySystem()
{
    TestSupport::TemporaryFolder folder;
    TestSupport::FakeDesign design;
    design.workingFolder_ = folder.path();
    design.designFile = folder.filePath("Top.tdf");
    BuildConfiguration configuration("My Build");
    configuration.setDesign(&design);
    QVERIFY(configuration.createLaunchScripts());
    for (const char* extension : {".tcl", ".sh", ".bat"}) {
        const QString path = folder.filePath(QString("launch_my_build") + extension);
        QVERIFY2(QFile::exists(path), extension);
        QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QCOMPARE(configuration.configurationBatchScriptFileUnix(), folder.filePath("launch_my_build.sh"));
    QCOMPARE(configuration.configurationBatchScriptFileWindows(), folder.filePath("launch_my_build.bat"));
    const QByteArray tcl = TestSupport::readFile(folder.filePath("launch_my_build.tcl"));
    QVERIFY(tcl.contains("\r\n   cd\r\n"));
    QVERIFY(tcl.contains("if ([catch {build run true} ]) {\r\n"));

    // Writing them again replaces the old scripts and leaves the design's other files alone.
    folder.writeFile("launch_my_build.sh", "old\n");
    folder.writeFile("notes.txt", "keep\n");
    QVERIFY(configuration.createLaunchScripts());
    QVERIFY(TestSupport::readFile(folder.filePath("launch_my_build.sh")) != QByteArray("old\n"));
    QCOMPARE(TestSupport::readFile(folder.filePath("notes.txt")), QByteArray("keep\n"));

    // A folder standing where a script goes is never deleted: the scripts fail instead.
    QVERIFY(QFile::remove(folder.filePath("launch_my_build.tcl")));
    QVERIFY(QDir().mkpath(folder.filePath("launch_my_build.tcl/inside")));
    folder.writeFile("launch_my_build.tcl/inside/data.txt", "data\n");
    QVERIFY(!configuration.createLaunchScripts());
    QCOMPARE(TestSupport::readFile(folder.filePath("launch_my_build.tcl/inside/data.txt")), QByteArray("data\n"));
}

void tst_LaunchScripts::linkAtAScriptIsReplacedAndNamed_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::newRow("link to a file") << false;
    QTest::newRow("link to a free name") << true;
}

// A link where a launch script goes is replaced by the script and named in
// the log; the file it points to stays as it was, and none is made there.
void tst_LaunchScripts::linkAtAScriptIsReplacedAndNamed()
{
    QFETCH(bool, dangling);
    TestSupport::TemporaryFolder folder;
    TestSupport::FakeDesign design;
    design.workingFolder_ = folder.filePath("wf");
    design.designFile = folder.filePath("wf/Top.tdf");
    QVERIFY(QDir().mkpath(design.workingFolder_));
    const QString notes = folder.writeFile("elsewhere/notes.txt", "the user's notes\n");
    const QString target = dangling ? folder.filePath("elsewhere/new.sh") : notes;
    const QString script = folder.filePath("wf/launch_my_build.sh");
    QVERIFY(QFile::link(target, script));
    BuildConfiguration configuration("My Build");
    configuration.setDesign(&design);
    TestSupport::LogRecorder log;
    QVERIFY(configuration.createLaunchScripts());
    QVERIFY(!QFileInfo(script).isSymLink());
    QVERIFY(!TestSupport::readFile(script).isEmpty());
    QCOMPARE(TestSupport::readFile(notes), QByteArray("the user's notes\n"));
    QCOMPARE(QDir(folder.filePath("elsewhere")).entryList(QDir::Files), QStringList{"notes.txt"});
    const QString note = QStringLiteral("Replaced the symbolic link %1 (to %2) by the new file; %2 stays as it was.")
                             .arg(script, target);
    QVERIFY2(log.messages().contains(note), qPrintable(log.messages().join('\n')));
}

void tst_LaunchScripts::valuesArriveUnchanged_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("configurationName");
    QTest::newRow("blanks") << "my designs" << "Nightly Build";
    QTest::newRow("quotes") << "it's \"here\"" << "a 'b' \"c\"";
    QTest::newRow("substitutions") << "$HOME [exit 3] $(touch x) `x`" << "$x [pwd] {y}";
    QTest::newRow("tcl specials") << "a;b#c\\d{e" << "}unbalanced{ ; quit 7";
}

void tst_LaunchScripts::valuesArriveUnchanged()
{
    QFETCH(QString, folderName);
    QFETCH(QString, configurationName);
    TestSupport::TemporaryFolder root;
    const QString designFolder = root.filePath(folderName);
    const QString shellFolder = root.filePath("shell " + folderName);
    const QString session = root.filePath("session " + folderName);
    QVERIFY(QDir().mkpath(designFolder));
    QVERIFY(QDir().mkpath(shellFolder));
    TestSupport::FakeDesign design;
    design.workingFolder_ = designFolder;
    design.designFile = designFolder + "/Top.tdf";
    BuildConfiguration configuration(configurationName);
    configuration.setDesign(&design);
    QVERIFY(configuration.createLaunchScripts(QString(), nullptr, false, QString(), shellFolder + "/trvtclsh", session));
    QString namePart = configurationName.toLower().replace(' ', '_');
    const QString base = designFolder + "/launch_" + namePart;

    // The shell script: valid, and its values reach the start script as they are.
    int code = -1;
    QCOMPARE(run("sh", {"-n", base + ".sh"}, &code), QString());
    QCOMPARE(code, 0);
    QFile start(shellFolder + "/trvtclsh.sh");
    QVERIFY(start.open(QIODevice::WriteOnly));
    start.write("for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done\nexit 5\n");
    start.close();
    const QString output = run("sh", {base + ".sh"}, &code);
    QCOMPARE(code, 5); // the shell's exit code is the script's
    QVERIFY2(output.contains("<" + base + ".tcl>\n"), qPrintable(output));
    QVERIFY2(output.contains("<" + session + ">\n"), qPrintable(output));
    QVERIFY(output.contains(QFileInfo(shellFolder).canonicalFilePath() + "\n")); // it ran in the shell's folder
    QVERIFY(!QFile::exists(designFolder + "/x"));

    // The Tcl script under a real interpreter with stand-in commands.
    const QString record = root.filePath("record.txt");
    QFile stubs(root.filePath("stubs.tcl"));
    QVERIFY(stubs.open(QIODevice::WriteOnly));
    stubs.write("set out [open {" + record.toUtf8() + "} w]\n"
                "proc designs {args} { puts $::out [list designs {*}$args] }\n"
                "proc builds {args} { puts $::out [list builds {*}$args] }\n"
                "proc build {args} { puts $::out [list build {*}$args] }\n"
                "proc log {args} {}\n"
                "proc quit {code} { close $::out; exit $code }\n"
                "source [lindex $argv 0]\n");
    stubs.close();
    run("tclsh", {root.filePath("stubs.tcl"), base + ".tcl"}, &code);
    QCOMPARE(code, 0);
    QStringList lines = QString::fromUtf8(TestSupport::readFile(record)).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 5);
    // Read back as Tcl lists by the same interpreter rules: compare with a list of the expected words.
    QFile check(root.filePath("check.tcl"));
    QVERIFY(check.open(QIODevice::WriteOnly));
    check.write("set f [open [lindex $argv 0]]\nset lines [split [string trim [read $f]] \\n]\n"
                "puts [lindex [lindex $lines 1] 2]\nputs [lindex [lindex $lines 2] 2]\n");
    check.close();
    const QStringList words = run("tclsh", {root.filePath("check.tcl"), record}).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(words, QStringList({design.designFile, configurationName}));
}

void tst_LaunchScripts::windowsOnlyAndNoDesign()
{
    TestSupport::TemporaryFolder folder;
    TestSupport::FakeDesign design;
    design.workingFolder_ = folder.path();
    design.designFile = folder.filePath("Top.tdf");
    BuildConfiguration configuration("Flow");
    configuration.setDesign(&design);
    QVERIFY(configuration.createLaunchScripts(QString(), nullptr, true, "ci_", QString(), QString(), QString(),
                                              "design set read_only true", 2));
    QVERIFY(QFile::exists(folder.filePath("ci_flow.tcl")));
    QVERIFY(QFile::exists(folder.filePath("ci_flow.bat")));
    QVERIFY(!QFile::exists(folder.filePath("ci_flow.sh")));
    QVERIFY(configuration.configurationBatchScriptFileUnix().isEmpty());
    QVERIFY(TestSupport::readFile(folder.filePath("ci_flow.tcl")).contains("   design set read_only true\r\n"));

    BuildConfiguration lone("Lone");
    QVERIFY(!lone.createLaunchScripts(folder.path()));
    QVERIFY(!QFile::exists(folder.filePath("launch_lone.tcl")));
}

TRV_TEST_MAIN(tst_LaunchScripts)
#include "tst_launchscripts.moc"
