#include <testsupport/processmark.h>
#include <testsupport/slowdown.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>
#include <testsupport/testmain.h>

#include <unistd.h>

namespace {

struct Run
{
    int exitCode = -1;
    QString output;
    QStringList lines() const { return output.split(QLatin1Char('\n')); }
};

QString shellPath()
{
    return QStringLiteral(TRV_BINARY_DIR "/bin/trvtclsh");
}

Run runShell(const QStringList& arguments, const QByteArray& input = QByteArray(),
             QProcess::ProcessChannelMode channels = QProcess::SeparateChannels,
             const QString& workingFolder = QString())
{
    QProcess process;
    process.setProcessChannelMode(channels);
    process.setWorkingDirectory(workingFolder);
    process.setProgram(shellPath());
    process.setArguments(arguments);
    process.start();
    Run run;
    if (!process.waitForStarted(10000))
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000)) {
        // What it printed before it hung tells where.
        process.kill();
        process.waitForFinished();
        run.output = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    return run;
}

} // namespace

// The command-line shell run as a child process, as build launch scripts and
// users run it.
class tst_Trvtclsh : public QObject
{
    Q_OBJECT
private slots:
    void helpAlone();
    void helpAmongOtherArgumentsIsIgnored();
    void commandsFromStandardInput();
    void quitEndsWithItsCode();
    void scriptGivenWithS();
    void startFolderStaysTheWorkingFolder();
    void missingRelativeScript();
    void failingScriptEndsWithAnError_data();
    void failingScriptEndsWithAnError();
    void helpAndUnknownOptions();
    void helpOnACommandAndSaveScriptErrors();
    void helpListsEveryCommand();
    void pluginsStartWithTheFirstDesignCommand();
    void updateReturnsWithDesignsOpen();
    void verboseLeavesOutTheBanner();
    void ownPlatformRunsAFirstDesign();
    void sessionStartsWithTheFirstCommandThatNeedsIt();
    void startupScriptWithCommandsRunsAtStart();
    void commandsAreListedBeforeTheSessionStarts();
    void sessionFolderDecidesWhenTheSessionStarts_data();
    void sessionFolderDecidesWhenTheSessionStarts();
    void missingSessionLibraryIsNamed();
    void longLinesArePrintedWhole_data();
    void longLinesArePrintedWhole();
    void piecesOfALineArePrintedAsOneLine_data();
    void piecesOfALineArePrintedAsOneLine();
    void standardOutputWaitsForItsLineAsInTclsh_data();
    void standardOutputWaitsForItsLineAsInTclsh();
    void childInterpretersShareTheStandardChannels_data();
    void childInterpretersShareTheStandardChannels();
    void interpAnswersAsInTclsh();
    void historyIsTclsOwn_data();
    void historyIsTclsOwn();
    void piecesGoOutAsTheyAreWritten_data();
    void piecesGoOutAsTheyAreWritten();
    void backgroundProgramsGetTheShellsStandardStreams_data();
    void backgroundProgramsGetTheShellsStandardStreams();
    void standardInputIsTakenInTheOrderItComes_data();
    void standardInputIsTakenInTheOrderItComes();
    void writesThatFailFailTheScript_data();
    void writesThatFailFailTheScript();
    void closedStandardOutputEndsForItsReader_data();
    void closedStandardOutputEndsForItsReader();
    void pipelinesAreFollowedThroughTclsOwnPid();

private:
    TestSupport::TemporaryFolder m_session;
};

void tst_Trvtclsh::helpAlone()
{
    const Run run = runShell({QStringLiteral("-h")});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.lines();
    QVERIFY2(lines.size() >= 11, qPrintable(run.output));
    QVERIFY(lines.at(0).startsWith(QLatin1String("Welcome to the Tervalon Tcl Shell v")));
    QVERIFY(lines.at(0).endsWith(QLatin1String(" TCL Shell")));
    QVERIFY(lines.at(1).startsWith(QLatin1String("Session path for this session: ")));
    // Shared with the workbench: beside the framework's own session folder.
    QVERIFY(lines.at(1).endsWith(QLatin1String("/Ostrel/TervalonWorkspace")));
    QVERIFY(lines.at(2).startsWith(QLatin1String("Runtime messages will be logged to ")));
    QVERIFY(lines.at(2).endsWith(QDir::toNativeSeparators(QStringLiteral("/session/trvtclsh.log"))));
    QCOMPARE(lines.at(3), QStringLiteral("Type \"help\" for help, \"quit\" to quit"));
    const QStringList usage = {
        QStringLiteral("Usage:"),
        QStringLiteral("-h                           : Print this help message"),
        QStringLiteral("-v                           : Verbose messages "),
        QStringLiteral("-n                           : Enable notifications (disabled by default) "),
        QStringLiteral("-s  \"<Script file path>\"   : Executes the specified script"),
        QStringLiteral("-session_path \"<Path>\"     : Specifies a custom session path to use."),
        QStringLiteral("More possible command line parsers can possibly be provided by plugins which "
                       "will be loaded in this session."),
    };
    QCOMPARE(lines.mid(4, usage.size()), usage);
    QCOMPARE(lines.at(5).indexOf(QLatin1Char(':')), 29);
    QCOMPARE(lines.at(8).indexOf(QLatin1Char(':')), 27);
    QVERIFY(!run.output.contains(QLatin1String("tervalon>")));
}

void tst_Trvtclsh::helpAmongOtherArgumentsIsIgnored()
{
    const Run run = runShell({QStringLiteral("-h"), QStringLiteral("-session_path"), m_session.path()});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.output.startsWith(QStringLiteral("Launching trvtclsh with arguments: ")));
    QVERIFY(run.output.contains(QStringLiteral("Session path for this session: ") + m_session.path()));
    QVERIFY(!run.output.contains(QLatin1String("Usage:")));
    QVERIFY(run.output.endsWith(QLatin1String("\ntervalon>")));
    QVERIFY(QFile::exists(m_session.filePath(QStringLiteral("session/trvtclsh.log"))));
}

void tst_Trvtclsh::commandsFromStandardInput()
{
    const Run run = runShell({QStringLiteral("-session_path"), m_session.path()},
                             "set x 5\n"
                             "puts   \"a   b\"\n"
                             "pwd\n"
                             "set long " + QByteArray(300, 'w') + "\n"
                             "after 5 {set late 1}; after 20; update; set late\n"
                             " q\n"
                             "error boom\n"
                             "q\n"
                             "set never 1\n");
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.contains(QLatin1String("\ntervalon>5\ntervalon>")), qPrintable(run.output));
    // The line is simplified before it runs; puts reaches the terminal.
    QVERIFY(run.output.contains(QLatin1String("tervalon>a b\n")));
    // Lines of any length run once, whole.
    QVERIFY(run.output.contains(QStringLiteral("tervalon>") + QString(300, QLatin1Char('w'))
                                + QStringLiteral("\ntervalon>")));
    QVERIFY(run.output.contains(QStringLiteral("tervalon>") + QDir::currentPath() + QLatin1Char('\n')));
    // "update" serves the pending timer and returns once nothing is left.
    QVERIFY(run.output.contains(QLatin1String("tervalon>1\ntervalon>invalid command name \"q\"\ntervalon>")));
    QVERIFY(run.output.endsWith(QLatin1String("tervalon>boom\ntervalon>")));
}

void tst_Trvtclsh::quitEndsWithItsCode()
{
    Run run = runShell({QStringLiteral("-session_path"), m_session.path()},
                       "quit 1 2\nquit 3\nset never 1\n");
    QCOMPARE(run.exitCode, 3);
    QVERIFY(run.output.contains(QLatin1String("Supported quit parameters are just \"q\"")));
    QVERIFY(!run.output.contains(QLatin1String("\ntervalon>1")));
    run = runShell({QStringLiteral("-session_path"), m_session.path()}, "error x\nquit\n");
    QCOMPARE(run.exitCode, 0);
}

void tst_Trvtclsh::scriptGivenWithS()
{
    TestSupport::TemporaryFolder folder;
    const QString script =
        folder.writeFile(QStringLiteral("start.tcl"), "set y 6\nproc twice {v} {expr {2*$v}}\nexpr {$y * 7}\n");
    const Run run = runShell({QStringLiteral("-session_path"), m_session.path(), QStringLiteral("-s"),
                              script},
                             "twice $y\n");
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.contains(QLatin1String(".\n42\n\ntervalon>12\ntervalon>")),
             qPrintable(run.output));
}

// Started elsewhere than its program's folder, the shell works where the
// user is: relative paths of a script's commands name files there, and
// nothing lands in the installation.
void tst_Trvtclsh::startFolderStaysTheWorkingFolder()
{
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder user;
    user.writeFile(QStringLiteral("work.tcl"), "puts \"in [pwd]\"\n"
                                               "designs new Here {Custom Design}\n"
                                               "design save here_copy.tvd.xml\n");
    const QString program_folder = QFileInfo(shellPath()).absolutePath();
    const Run run = runShell({QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"),
                              QStringLiteral("work.tcl")},
                             "pwd\n", QProcess::SeparateChannels, user.path());
    QCOMPARE(run.exitCode, 0);
    const QString folder = QFileInfo(user.path()).canonicalFilePath();
    QVERIFY2(run.output.contains(QStringLiteral("in ") + folder + QLatin1Char('\n')), qPrintable(run.output));
    QVERIFY2(run.output.contains(QStringLiteral("tervalon>") + folder + QLatin1Char('\n')), qPrintable(run.output));
    QVERIFY2(QFileInfo::exists(user.filePath(QStringLiteral("here_copy.tvd.xml"))), qPrintable(run.output));
    QVERIFY(!QFileInfo::exists(program_folder + QStringLiteral("/here_copy.tvd.xml")));
}

void tst_Trvtclsh::missingRelativeScript()
{
    const Run run = runShell({QStringLiteral("-s"), QStringLiteral("no_such_script.tcl"),
                              QStringLiteral("-session_path"), m_session.path()},
                             "set z 1\n");
    // A build script that cannot run is a failed run: the shell ends at once.
    QCOMPARE(run.exitCode, 1);
    // Named as the user gave it: relative to the current folder.
    const QString expected = QStringLiteral("Cannot launch startup script, it does not exist:  ")
                             + QDir::current().absoluteFilePath(QStringLiteral("no_such_script.tcl"));
    QVERIFY2(run.output.contains(expected + QLatin1Char('\n')), qPrintable(run.output));
    QVERIFY(!run.output.contains(QLatin1String("tervalon>")));
}

void tst_Trvtclsh::failingScriptEndsWithAnError_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed");
    QTest::newRow("error") << QByteArray("set a 1\nerror {broken on purpose}\nset b 2\n") << 1
                           << "broken on purpose";
    QTest::newRow("unknown command") << QByteArray("no_such_command\n") << 1 << "invalid command name";
    QTest::newRow("fine") << QByteArray("set a 7\n") << 0 << "7";
}

void tst_Trvtclsh::failingScriptEndsWithAnError()
{
    QFETCH(QByteArray, script);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    TestSupport::TemporaryFolder folder;
    const Run run = runShell({QStringLiteral("-session_path"), m_session.path(), QStringLiteral("-s"),
                              folder.writeFile(QStringLiteral("build.tcl"), script)},
                             "", QProcess::MergedChannels);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.output.contains(printed), qPrintable(run.output));
    QCOMPARE(run.output.contains(QLatin1String("The startup script failed: ")), exitCode != 0);
}

void tst_Trvtclsh::helpAndUnknownOptions()
{
    Run run = runShell({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.contains(QLatin1String("\nUsage:\n-h ")), qPrintable(run.output));
    QVERIFY(!run.output.contains(QLatin1String("tervalon>")));

    for (const QStringList& wrong : {QStringList{QStringLiteral("--verbose")}, QStringList{QStringLiteral("stray")},
                                     QStringList{QStringLiteral("-session_path"), m_session.path(),
                                                 QStringLiteral("-x")}}) {
        run = runShell(wrong, "set never 1\n", QProcess::MergedChannels);
        QVERIFY2(run.exitCode != 0 && run.exitCode != -1, qPrintable(wrong.join(' ')));
        QVERIFY2(run.output.contains(QStringLiteral("Unknown argument: ") + wrong.last()), qPrintable(run.output));
        QVERIFY(run.output.contains(QLatin1String("\nUsage:\n")));
        QVERIFY(!run.output.contains(QLatin1String("tervalon>")));
    }
}

// "help <command>" answers with the command's subcommands, without a design
// open; "save_script" names a folder that is not there.
// The shell starts without building what only the workbench shows (settings
// pages, modes), but every command and variable stays listed.
void tst_Trvtclsh::helpListsEveryCommand()
{
    const Run run = runShell({QStringLiteral("-session_path"), m_session.path()}, "help\n");
    QCOMPARE(run.exitCode, 0);
    QStringList listed;
    for (const QString& line : run.output.split(QLatin1Char('\n'))) {
        const QString entry = line.startsWith(QLatin1String("tervalon>")) ? line.mid(9) : line;
        const int colon = int(entry.indexOf(QLatin1Char(':')));
        if (colon > 0 && !entry.left(colon).contains(QLatin1Char(' ')))
            listed.append(entry.left(colon));
    }
    for (const char* command : {"build", "builds", "design", "designs", "exit", "files", "folders", "help",
                                "history", "log", "logp", "overview", "project", "properties", "quit",
                                "save_script", "set_prompt", "sfile", "sfolder", "sproperty"})
        QVERIFY2(listed.contains(QLatin1String(command)),
                 qPrintable(QLatin1String(command) + QStringLiteral(" missing in:\n") + run.output));
}

// A run that only computes, logs and quits starts no plug-in and changes
// nothing in the session's settings but the two run counts; the first command
// on designs starts the plug-ins and works.
void tst_Trvtclsh::pluginsStartWithTheFirstDesignCommand()
{
    TestSupport::TemporaryFolder session;
    const QStringList arguments{QStringLiteral("-session_path"), session.path()};
    const QString log = session.filePath(QStringLiteral("session/trvtclsh.log"));
    const QString settingsPath = session.filePath(QStringLiteral("local_settings.ini"));
    const auto loggedSince = [&log](qint64 from) {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
            return QString();
        return QString::fromUtf8(file.readAll());
    };
    const auto settings = [&settingsPath] {
        QVariantMap values;
        const QSettings file(settingsPath, QSettings::IniFormat);
        for (const QString& key : file.allKeys())
            values.insert(key, file.value(key));
        return values;
    };
    const QByteArray quiet = "set x 5\nlog {nothing to start}\nhelp quit\nquit\n";
    // The first run fills the session folder.
    QCOMPARE(runShell(arguments, quiet).exitCode, 0);
    QVariantMap before = settings();
    qint64 logged = QFileInfo(log).size();

    const Run computing = runShell(arguments, quiet);
    QCOMPARE(computing.exitCode, 0);
    QVERIFY2(computing.output.contains(QLatin1String("tervalon>5\n")), qPrintable(computing.output));
    QString lines = loggedSince(logged);
    QVERIFY2(lines.contains(QLatin1String("nothing to start")), qPrintable(lines));
    QVERIFY2(!lines.contains(QLatin1String("Plugin ")), qPrintable(lines));
    QVariantMap after = settings();
    for (const QString& count : {QStringLiteral("General/RunCount"), QStringLiteral("General/Tervalon Tcl Shell/RunCount")})
        QCOMPARE(after.take(count).toInt(), before.take(count).toInt() + 1);
    QCOMPARE(after, before);

    logged = QFileInfo(log).size();
    const Run designing = runShell(arguments, "set x 5\ndesigns new Alpha\ndesign get name\n");
    QCOMPARE(designing.exitCode, 0);
    QVERIFY2(designing.output.contains(QLatin1String("tervalon>Alpha\n")), qPrintable(designing.output));
    lines = loggedSince(logged);
    for (const char* plugin : {"Standard Design Parsers Plugin", "Firmware Base Plugin", "Xilinx Addin"})
        QVERIFY2(lines.contains(QStringLiteral("Plugin %1 initialized.").arg(QLatin1String(plugin))),
                 qPrintable(lines));
}

void tst_Trvtclsh::helpOnACommandAndSaveScriptErrors()
{
    TestSupport::TemporaryFolder folder;
    const Run run = runShell({QStringLiteral("-session_path"), m_session.path()},
                             "help design\n"
                             "help no_such_thing\n"
                             "save_script " + folder.filePath(QStringLiteral("missing/x.tcl")).toUtf8() + "\n");
    QVERIFY2(run.output.contains(QLatin1String("tervalon>design: Operations on the active design.\n"
                                               "Usage: design args\n")),
             qPrintable(run.output));
    for (const char* subcommand : {"close discard", "get wfp", "save 'file_name", "set description new_value"})
        QVERIFY2(run.output.contains(QLatin1String(subcommand)), subcommand);
    QVERIFY(run.output.contains(QLatin1String("No help for \"no_such_thing\"")));
    QVERIFY2(run.output.contains(QStringLiteral("the folder \"%1\" does not exist.")
                                     .arg(folder.filePath(QStringLiteral("missing")))),
             qPrintable(run.output));
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("missing"))));
}

void tst_Trvtclsh::verboseLeavesOutTheBanner()
{
    Run run = runShell({QStringLiteral("-session_path"), m_session.path()});
    QVERIFY(run.output.contains(QLatin1String("\nWelcome to the Tervalon Tcl Shell v")));
    QVERIFY(run.output.contains(QLatin1String("\nInitialization completed in ")));
    run = runShell({QStringLiteral("-v"), QStringLiteral("-session_path"), m_session.path()});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(!run.output.contains(QLatin1String("Welcome to the")));
    QVERIFY(run.output.contains(QLatin1String("\nInitialization completed in ")));
}

// Tcl's "update" serves what is pending and returns, however many designs are
// open; "update idletasks" and "vwait" as before.
void tst_Trvtclsh::updateReturnsWithDesignsOpen()
{
    TestSupport::TemporaryFolder session;
    QElapsedTimer timer;
    timer.start();
    const Run run = runShell({QStringLiteral("-session_path"), session.path()},
                             "update; set none 0\n"
                             "designs new Alpha\n"
                             "update; set one 1\n"
                             "designs new Beta\n"
                             "after 5 {set late 2}; after 20; update; set late\n"
                             "update idletasks; set idle 3\n"
                             "after 10 {set woken 4}; vwait woken; set woken\n"
                             "update; set two 5\n");
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.contains(QLatin1String("tervalon>0\n")), qPrintable(run.output));
    QVERIFY2(run.output.contains(QLatin1String("tervalon>1\n")), qPrintable(run.output));
    QVERIFY2(run.output.contains(QLatin1String("tervalon>2\ntervalon>3\ntervalon>4\ntervalon>5\ntervalon>")),
             qPrintable(run.output));
    QVERIFY(timer.elapsed() < 25000);
}

// Left to itself the shell picks its own windowless platform (tests run it
// on the offscreen one): a first design is created, filled, saved and opened
// again there as well, without a word on standard error beyond the
// environment's own.
void tst_Trvtclsh::ownPlatformRunsAFirstDesign()
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(environment);
    process.setProgram(shellPath());
    process.setArguments({QStringLiteral("-session_path"), m_session.path()});
    process.start();
    QVERIFY(process.waitForStarted(10000));
    process.write("designs new Alpha\n"
                  "design set description {My first FPGA design}\n"
                  "set src [file join [design get wfp] src]\n"
                  "file mkdir $src\n"
                  "close [open [file join $src top.vhd] a]\n"
                  "files add [file join $src top.vhd]\n"
                  "design save\n"
                  "set file [file join [design get wfp] Alpha.tvd.xml]\n"
                  "design close\n"
                  "designs add $file\n"
                  "design get description\n"
                  "files list\n"
                  "design close\n"
                  "q\n");
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(output.contains(QLatin1String("Successfully saved design to file")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("tervalon>My first FPGA design\n")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("/src/top.vhd\n")), qPrintable(output));
    const QStringList errors = QString::fromUtf8(process.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& line : errors)
        QVERIFY2(line.startsWith(QLatin1String("QStandardPaths: ")), qPrintable(line));
}

// In a prepared session the shell takes commands before its session (the
// core, the command set) has started: Tcl's own commands run at once, and the
// first command Tcl does not know starts the session and runs as written.
// What the script did before stays: its procedures (over a command of the
// set with the same name), its working folder, its timers, the files it
// waits on, its history; puts writes lines the same before and after.
void tst_Trvtclsh::sessionStartsWithTheFirstCommandThatNeedsIt()
{
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder work;
    const QStringList arguments{QStringLiteral("-session_path"), session.path()};
    QCOMPARE(runShell(arguments, "quit\n").exitCode, 0);
    const QString log = session.filePath(QStringLiteral("session/trvtclsh.log"));
    const qint64 logged = QFileInfo(log).size();

    Run run = runShell(arguments, "set x 5\nputs -nonewline a\nputs b\nquit 4\n");
    QCOMPARE(run.exitCode, 4);
    QVERIFY2(run.output.contains(QLatin1String("tervalon>5\ntervalon>a\n\ntervalon>b\n")), qPrintable(run.output));
    // Nothing started, so nothing was logged.
    QCOMPARE(QFileInfo(log).size(), logged);

    const QByteArray folder = QFileInfo(work.path()).canonicalFilePath().toUtf8();
    run = runShell(arguments,
                   "proc log {args} {return mine}\n"
                   "cd {" + folder + "}\n"
                   "after 200 {set ::late 1}\n"
                   "set pipe [open {|sh -c {sleep 0.3; echo piped}} r]; "
                   "fileevent $pipe readable {if {[gets $pipe line] >= 0} {set ::got $line} else {close $pipe}}\n"
                   "designs new Alpha\n"
                   "log anything\n"
                   "pwd\n"
                   // Served while the session started, or waited for.
                   "if {![info exists ::late]} {vwait ::late}; set ::late\n"
                   "if {![info exists ::got]} {vwait ::got}; set ::got\n"
                   "puts -nonewline c\nputs d\n"
                   "history\n"
                   "q\n");
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    QVERIFY2(run.output.contains(QLatin1String("Successfully created new design \"Alpha\"")), qPrintable(run.output));
    QVERIFY2(run.output.contains(QLatin1String("tervalon>mine\n")), qPrintable(run.output));
    QVERIFY2(run.output.contains(QStringLiteral("tervalon>%1\n").arg(QString::fromUtf8(folder))), qPrintable(run.output));
    QVERIFY2(run.output.contains(QLatin1String("tervalon>1\ntervalon>piped\ntervalon>c\n\ntervalon>d\n")),
             qPrintable(run.output));
    const QString listed = run.output.mid(run.output.indexOf(QLatin1String("tervalon>d\n")));
    for (const char* command : {"proc log {args} {return mine}", "cd {", "designs new Alpha", "puts d"})
        QVERIFY2(listed.contains(QLatin1String(command)), qPrintable(listed));
    QVERIFY(listed.indexOf(QLatin1String("proc log")) < listed.indexOf(QLatin1String("designs new Alpha")));
    QVERIFY(QFileInfo(log).size() > logged);
}

// The session's start-up script runs before the first command, as it always
// did, when it does anything: what it defines is there for the first line.
void tst_Trvtclsh::startupScriptWithCommandsRunsAtStart()
{
    TestSupport::TemporaryFolder session;
    const QStringList arguments{QStringLiteral("-session_path"), session.path()};
    QCOMPARE(runShell(arguments, "quit\n").exitCode, 0);
    QFile startup(session.filePath(QStringLiteral("Scripts/startup.tcl")));
    QVERIFY(startup.open(QIODevice::Append));
    startup.write("\n  # mine\nset ::fromStartup 7\n");
    startup.close();
    const Run run = runShell(arguments, "set ::fromStartup\n");
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.contains(QLatin1String("tervalon>7\n")), qPrintable(run.output));
}

// A script that looks for the shell's commands before it uses them finds
// them, whether the session has started (a fresh session folder) or not (a
// prepared one); looking starts no plug-in, and in a prepared folder not even
// the session. The commands listed before are those the session brings.
void tst_Trvtclsh::commandsAreListedBeforeTheSessionStarts()
{
    TestSupport::TemporaryFolder session;
    const QStringList arguments{QStringLiteral("-session_path"), session.path()};
    const QString log = session.filePath(QStringLiteral("session/trvtclsh.log"));
    const QByteArray looking = "puts [llength [info commands design*]]; quit\n";
    Run fresh = runShell(arguments, looking);
    QCOMPARE(fresh.exitCode, 0);
    QVERIFY2(fresh.output.contains(QLatin1String("tervalon>2\n")), qPrintable(fresh.output));
    QVERIFY(!TestSupport::readFile(log).contains("Plugin "));

    const qint64 logged = QFileInfo(log).size();
    const Run prepared = runShell(arguments, looking);
    QVERIFY2(prepared.output.contains(QLatin1String("tervalon>2\n")), qPrintable(prepared.output));
    QCOMPARE(QFileInfo(log).size(), logged);

    const Run run = runShell(arguments,
                             "if {[namespace which design] ne {}} {puts has} else {puts lacks}\n"
                             "set before [lsort [info commands]]\n"
                             "help quit\n"
                             "expr {[lsort [info commands]] eq $before}\n");
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.contains(QLatin1String("tervalon>has\n")), qPrintable(run.output));
    QVERIFY2(run.output.contains(QLatin1String("tervalon>quit: Quit\n")), qPrintable(run.output));
    QVERIFY2(run.output.endsWith(QLatin1String("tervalon>1\ntervalon>")), qPrintable(run.output));
    QVERIFY(QFileInfo(log).size() > logged);
}

void tst_Trvtclsh::sessionFolderDecidesWhenTheSessionStarts_data()
{
    QTest::addColumn<QString>("storedVersion");
    QTest::addColumn<bool>("startsAtOnce");
    QTest::newRow("this version") << QString() << false;
    QTest::newRow("older version") << QStringLiteral("2.1.0") << true;
    QTest::newRow("newer version") << QStringLiteral("99.0") << false;
}

// The shell starts its session at once by the same rules as the workbench's
// start prepares the folder: a folder a newer version prepared counts as
// prepared, an older version's is brought up to date (and counted) before
// the first command.
void tst_Trvtclsh::sessionFolderDecidesWhenTheSessionStarts()
{
    QFETCH(QString, storedVersion);
    QFETCH(bool, startsAtOnce);
    TestSupport::TemporaryFolder session;
    const QStringList arguments{QStringLiteral("-session_path"), session.path()};
    QCOMPARE(runShell(arguments, "quit\n").exitCode, 0);
    const QString settingsPath = session.filePath(QStringLiteral("local_settings.ini"));
    QString version = QSettings(settingsPath, QSettings::IniFormat).value("General/AppVersion").toString();
    if (!storedVersion.isEmpty()) {
        QSettings(settingsPath, QSettings::IniFormat).setValue("General/AppVersion", storedVersion);
        version = storedVersion;
    }
    const int runs = QSettings(settingsPath, QSettings::IniFormat).value("General/RunCount").toInt();

    QCOMPARE(runShell(arguments, "set x 1\nquit\n").exitCode, 0);
    const QSettings settings(settingsPath, QSettings::IniFormat);
    QCOMPARE(settings.value("General/RunCount").toInt(), startsAtOnce ? runs + 1 : runs);
    if (startsAtOnce)
        QVERIFY(settings.value("General/AppVersion").toString() != version);
    else
        QCOMPARE(settings.value("General/AppVersion").toString(), version);
}

// Without its session library the shell still runs Tcl's own commands; a
// command that needs the session answers what is missing, never nothing.
void tst_Trvtclsh::missingSessionLibraryIsNamed()
{
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder installation;
    const QStringList arguments{QStringLiteral("-session_path"), session.path()};
    QCOMPARE(runShell(arguments, "quit\n").exitCode, 0);
    QVERIFY(QDir().mkpath(installation.filePath(QStringLiteral("bin"))));
    const QString copy = installation.filePath(QStringLiteral("bin/trvtclsh"));
    QVERIFY(QFile::copy(shellPath(), copy));
    QProcess process;
    process.setProgram(copy);
    process.setArguments(arguments);
    process.start();
    QVERIFY(process.waitForStarted(10000));
    process.write("set x 5\ndesigns new Alpha\nexpr {$x + 1}\n");
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(30000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    QCOMPARE(process.exitCode(), 0);
    QVERIFY2(output.contains(QLatin1String("tervalon>5\ntervalon>The shell's session library cannot be loaded: ")),
             qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("libtrvtclshsession.so")), qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("tervalon>6\n")), qPrintable(output));
}

void tst_Trvtclsh::longLinesArePrintedWhole_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("first"); // the command before the lines
    QTest::addColumn<bool>("fromInput");   // the lines come from standard input, not a script
    QTest::newRow("script, before the session") << QStringList() << QByteArray("set x 1") << false;
    QTest::newRow("script, through the session's console")
        << QStringList() << QByteArray("designs list") << false;
    QTest::newRow("standard input, -n") << QStringList{QStringLiteral("-n")} << QByteArray("set x 1") << true;
}

// What the shell printed of lines it ran as a script (-s) or read from its
// standard input: standard output's lines without the prompt that precedes
// a line read from the input, and standard error as it came.
namespace {

struct Printed
{
    int exitCode = -1;
    QStringList output;
    QString errors;
};

Printed runLines(const TestSupport::TemporaryFolder& session, const TestSupport::TemporaryFolder& work,
                 const QByteArray& lines, bool fromInput, const QStringList& options = QStringList(),
                 QProcess::ProcessChannelMode channels = QProcess::SeparateChannels)
{
    QStringList arguments{QStringLiteral("-session_path"), session.path()};
    arguments += options;
    if (!fromInput)
        arguments += {QStringLiteral("-s"), work.writeFile(QStringLiteral("lines.tcl"), lines)};
    QProcess process;
    process.setProcessChannelMode(channels);
    process.start(shellPath(), arguments);
    Printed printed;
    if (!process.waitForStarted(10000))
        return printed;
    process.write(fromInput ? lines : QByteArray());
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return printed;
    }
    printed.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    printed.output = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (QString& line : printed.output)
        line.remove(QLatin1String("tervalon>"));
    printed.errors = QString::fromUtf8(process.readAllStandardError());
    return printed;
}

} // namespace

// Tcl hands a long text to the channel in pieces of its buffer's size; the
// shell prints each line whole, on standard output and standard error alike,
// a character split between two pieces included, and also the text of a
// last write that ends exactly on a piece.
void tst_Trvtclsh::longLinesArePrintedWhole()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, first);
    QFETCH(bool, fromInput);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder work;
    const QByteArray lines = first + "\n"
                             "puts [string repeat x 5000]\n"
                             "puts stderr [string repeat y 9000]\n"
                             "puts a[string repeat \\u00e9 3001]\n"
                             "puts -nonewline [string repeat z 8192]\n";
    const Printed printed = runLines(session, work, lines, fromInput, options);
    QCOMPARE(printed.exitCode, 0);
    const QStringList& output = printed.output;
    const QStringList errors = printed.errors.split(QLatin1Char('\n'));
    const QString multiByte = QLatin1Char('a') + QString(3001, QChar(0xe9));
    for (const QString& expected : {QString(5000, QLatin1Char('x')), multiByte, QString(8192, QLatin1Char('z'))}) {
        QVERIFY2(output.contains(expected),
                 qPrintable(QStringLiteral("no line of %1 characters").arg(expected.size())));
    }
    QVERIFY(errors.contains(QString(9000, QLatin1Char('y'))));
}

// The roads a script's lines take to the terminal: read from a script or
// typed, before the session starts or through its console.
static void addScriptAndInputRows()
{
    QTest::addColumn<QByteArray>("first"); // the command before the lines
    QTest::addColumn<bool>("fromInput");   // the lines come from standard input, not a script
    QTest::newRow("script, before the session") << QByteArray("set x 1") << false;
    QTest::newRow("script, through the session's console") << QByteArray("designs list") << false;
    QTest::newRow("standard input, before the session") << QByteArray("set x 1") << true;
    QTest::newRow("standard input, through the session's console") << QByteArray("designs list") << true;
}

void tst_Trvtclsh::piecesOfALineArePrintedAsOneLine_data()
{
    addScriptAndInputRows();
}

// A line that a script writes in pieces with "puts -nonewline" is printed as
// one line, on standard output and standard error alike; a piece that no
// line end follows is ended by what the shell prints next.
void tst_Trvtclsh::piecesOfALineArePrintedAsOneLine()
{
    QFETCH(QByteArray, first);
    QFETCH(bool, fromInput);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder work;
    const QByteArray lines = first + "\n"
                             "puts -nonewline abc; puts def\n"
                             "puts -nonewline stderr {Result: }; puts -nonewline stderr 4; puts stderr 2\n"
                             "puts -nonewline \"one\\ntw\"; puts -nonewline o; puts \"\\nthree\"\n"
                             // A warning of the shell's on standard error, which
                             // goes elsewhere, leaves the line as it is.
                             "puts -nonewline data; log {disk nearly full} warning; puts more\n"
                             "puts -nonewline tail\n";
    const Printed printed = runLines(session, work, lines, fromInput);
    QCOMPARE(printed.exitCode, 0);
    const QStringList& output = printed.output;
    const QString& errors = printed.errors;
    const QString said = output.join(QLatin1Char('|'));
    for (const QString& expected : {QStringLiteral("abcdef"), QStringLiteral("one"), QStringLiteral("two"),
                                    QStringLiteral("three"), QStringLiteral("datamore"), QStringLiteral("tail")})
        QVERIFY2(output.contains(expected), qPrintable(expected + QStringLiteral(" not a line of: ") + said));
    QVERIFY2(!output.contains(QStringLiteral("abc")) && !output.contains(QStringLiteral("tw")), qPrintable(said));
    QVERIFY2(errors.split(QLatin1Char('\n')).contains(QStringLiteral("Result: 42")), qPrintable(errors));
    QVERIFY2(errors.split(QLatin1Char('\n')).contains(QStringLiteral("disk nearly full")), qPrintable(errors));
}

void tst_Trvtclsh::standardOutputWaitsForItsLineAsInTclsh_data()
{
    addScriptAndInputRows();
}

// With both streams on one pipe, what a script writes comes in tclsh's
// order: a piece of standard output waits for its line or its flush, what
// goes to standard error goes out at once.
void tst_Trvtclsh::standardOutputWaitsForItsLineAsInTclsh()
{
    QFETCH(QByteArray, first);
    QFETCH(bool, fromInput);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder work;
    const QByteArray lines = first + "\n"
                             "puts -nonewline {Result: }; puts stderr E1; puts 42\n"
                             "puts -nonewline a; flush stdout; puts stderr E2; puts b\n";
    const Printed printed = runLines(session, work, lines, fromInput, {}, QProcess::MergedChannels);
    QCOMPARE(printed.exitCode, 0);
    const QString said = printed.output.join(QLatin1Char('\n'));
    QVERIFY2(said.contains(QLatin1String("\nE1\nResult: 42\n")), qPrintable(said));
    QVERIFY2(said.contains(QLatin1String("\naE2\nb\n")), qPrintable(said));
}

void tst_Trvtclsh::childInterpretersShareTheStandardChannels_data()
{
    addScriptAndInputRows();
    // Made before the session started, used through its console.
    QTest::newRow("a child made before the session")
        << QByteArray("interp create early; designs list; early eval {puts early; close stdout}") << true;
}

// A child interpreter, safe or not, writes to the shell's standard output
// and error, buffered as tclsh's, and holds them as tclsh's children do:
// closing them there lets go of the child's share alone, however many
// children do it, and the shell reads, writes and ends as before.
void tst_Trvtclsh::childInterpretersShareTheStandardChannels()
{
    QFETCH(QByteArray, first);
    QFETCH(bool, fromInput);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder work;
    const QByteArray lines =
        first + "\n"
        "interp create child\n"
        "child eval {puts hi; puts stderr oops; puts [chan configure stdout -buffering]; puts [file channels]}\n"
        "for {set i 0} {$i < 8} {incr i} {interp create c$i; c$i eval {close stdout; close stderr; close stdin};"
        " interp delete c$i}\n"
        "interp create -safe safe; interp share {} stdout safe; safe eval {puts shared; close stdout}\n"
        "puts [lsort [file channels]]; child eval {puts again; puts stderr also}\n"
        "puts [chan configure stdin -buffering]/[chan configure stderr -buffering]\n";
    const Printed printed = runLines(session, work, lines, fromInput);
    QVERIFY2(printed.exitCode == 0, qPrintable(printed.output.join(QLatin1Char('\n')) + printed.errors));
    const QStringList& output = printed.output;
    const QString said = output.join(QLatin1Char('|'));
    for (const QString& expected : {QStringLiteral("hi"), QStringLiteral("line"), QStringLiteral("shared"),
                                    QStringLiteral("stderr stdin stdout"), QStringLiteral("again"),
                                    QStringLiteral("line/none")})
        QVERIFY2(output.contains(expected), qPrintable(expected + QStringLiteral(" not a line of: ") + said));
    QVERIFY2(output.indexOf(QStringLiteral("again")) > output.indexOf(QStringLiteral("shared")), qPrintable(said));
    QVERIFY2(!first.contains("early") || output.contains(QStringLiteral("early")), qPrintable(said));
    QVERIFY2(!said.contains(QLatin1String("file")), qPrintable(said));
    const QStringList errors = printed.errors.split(QLatin1Char('\n'));
    QVERIFY2(errors.contains(QStringLiteral("oops")) && errors.contains(QStringLiteral("also")),
             qPrintable(printed.errors));
}

// "interp" answers as tclsh's does, in a child that the shell set up as its
// own (its programs started and ended alike): a coroutine yields through it,
// a recursion limit counts the levels a script uses, its messages name it.
void tst_Trvtclsh::interpAnswersAsInTclsh()
{
    TestSupport::TemporaryFolder session;
    const Run run = runShell(
        {QStringLiteral("-session_path"), session.path()},
        "set i [interp create]; $i hide yield\n"
        "$i eval {coroutine demo interp invokehidden {} yield ok}\n"
        "$i eval {set g [interp create]; $g hide yield; $g eval {coroutine inner interp invokehidden {} yield deeper}}\n"
        "$i eval demo; $i eval {$g eval inner; interp delete $g}; interp delete $i\n"
        "interp create r; r eval {list [catch {eval {eval {eval {interp recursionlimit {} 2; set x ok}}}} m] $m}\n"
        "list [catch {interp eval} m] $m\n"
        "list [catch {interp invokehidden {} nothere} m] $m\n");
    QCOMPARE(run.exitCode, 0);
    for (const char* answer : {"tervalon>ok\n", "tervalon>deeper\n",
                               "tervalon>1 {falling back due to new recursion limit}\n",
                               "tervalon>1 {wrong # args: should be \"interp eval path arg ?arg ...?\"}\n",
                               "tervalon>1 {invalid hidden command name \"nothere\"}\n"})
        QVERIFY2(run.output.contains(QLatin1String(answer)), qPrintable(answer + run.output));
}

void tst_Trvtclsh::historyIsTclsOwn_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QStringList>("options");
    QTest::newRow("before the session") << QByteArray("set x 1") << QStringList();
    QTest::newRow("through the session's console") << QByteArray("designs list") << QStringList();
    QTest::newRow("a session started with the shell") << QByteArray("set x 1") << QStringList{"-v"};
}

// The shell's history is Tcl's own, as in tclsh: each command read enters
// it before it runs, and its subcommands answer as Tcl's.
void tst_Trvtclsh::historyIsTclsOwn()
{
    QFETCH(QByteArray, first);
    QFETCH(QStringList, options);
    TestSupport::TemporaryFolder session;
    const Run run = runShell(QStringList{QStringLiteral("-session_path"), session.path()} + options,
                             first + "\nhistory keep 5\nhistory\nhistory event -1\n"
                                     "history add {puts added}\nhistory redo -1\n",
                             QProcess::SeparateChannels);
    QCOMPARE(run.exitCode, 0);
    const QString listed = QStringLiteral("tervalon>     1  %1\n     2  history keep 5\n     3  history\n")
                               .arg(QString::fromUtf8(first));
    QVERIFY2(run.output.contains(listed), qPrintable(run.output));
    QVERIFY2(run.output.contains(QLatin1String("tervalon>history\n")), qPrintable(run.output));
    QVERIFY2(run.output.contains(QLatin1String("added\n")), qPrintable(run.output));
}

namespace {

// A shell at work, read from a pipe as a terminal would show it: what it
// printed so far, on standard output and (merged) standard error.
class LiveShell
{
public:
    explicit LiveShell(QProcess::ProcessChannelMode channels, const QString& workingFolder = QString())
    {
        m_process.setProcessChannelMode(channels);
        m_process.setWorkingDirectory(workingFolder);
    }

    ~LiveShell()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    bool start(const QStringList& arguments)
    {
        m_process.start(shellPath(), arguments);
        return m_process.waitForStarted(10000);
    }

    void setEnvironment(const QProcessEnvironment& environment) { m_process.setProcessEnvironment(environment); }
    void write(const QByteArray& bytes) { m_process.write(bytes); }

    // Waits until what was printed holds text; false when it did not come.
    bool waitFor(const QString& text, bool onStandardError = false)
    {
        QElapsedTimer clock;
        clock.start();
        while (!(onStandardError ? errors() : output()).contains(text)) {
            if (clock.elapsed() > 30000 || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(50);
        }
        return true;
    }

    // The exit code once the input has ended, -1 when the shell did not end.
    int finish()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(60000))
            return -1;
        output();
        if (m_process.processChannelMode() != QProcess::MergedChannels)
            errors();
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
    }

    QString output()
    {
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_output;
    }

    QString errors()
    {
        m_errors += QString::fromUtf8(m_process.readAllStandardError());
        return m_errors;
    }

    qint64 processId() const { return m_process.processId(); }

private:
    QProcess m_process;
    QString m_output;
    QString m_errors;
};

// What a link of /proc names ("pipe:[4711]", a path).
QByteArray linkTarget(const QString& link)
{
    char target[512];
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), target, sizeof target);
    return length > 0 ? QByteArray(target, length) : QByteArray();
}

} // namespace

void tst_Trvtclsh::piecesGoOutAsTheyAreWritten_data()
{
    addScriptAndInputRows();
}

// What a script writes goes out as it is written: the question it asks is
// on the terminal before the shell reads the answer, a progress piece before
// the work it announces. A warning of the shell's own that comes while a
// piece waits for the rest of its line starts a line of its own.
void tst_Trvtclsh::piecesGoOutAsTheyAreWritten()
{
    QFETCH(QByteArray, first);
    QFETCH(bool, fromInput);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder work;
    const QByteArray ask = "puts -nonewline {Value: }; flush stdout; gets stdin v; puts \"got $v\"\n";
    const QByteArray progress = "puts -nonewline {Compiling\u2026 }; log {disk nearly full} warning; puts done\n";
    QStringList arguments{QStringLiteral("-session_path"), session.path()};
    if (!fromInput)
        arguments += {QStringLiteral("-s"), work.writeFile(QStringLiteral("ask.tcl"), first + "\n" + ask + progress)};
    LiveShell shell(QProcess::MergedChannels);
    QVERIFY(shell.start(arguments));
    if (fromInput)
        shell.write(first + "\n" + ask);
    QVERIFY2(shell.waitFor(QStringLiteral("Value: ")), qPrintable(shell.output()));
    QVERIFY2(!shell.output().contains(QLatin1String("got")), qPrintable(shell.output()));
    shell.write("hello\n");
    QVERIFY2(shell.waitFor(QStringLiteral("Value: got hello\n")), qPrintable(shell.output()));
    if (fromInput)
        shell.write(progress);
    QCOMPARE(shell.finish(), 0);
    QVERIFY2(shell.output().contains(QStringLiteral("Compiling\u2026 \ndisk nearly full\ndone\n")),
             qPrintable(shell.output()));
}

void tst_Trvtclsh::backgroundProgramsGetTheShellsStandardStreams_data()
{
    QTest::addColumn<QByteArray>("first"); // the command before the programs start
    QTest::addColumn<QByteArray>("exec");  // the command that starts them, with exec's words
    QTest::newRow("before the session") << QByteArray("set x 1") << QByteArray("exec");
    QTest::newRow("through the session's console") << QByteArray("designs list") << QByteArray("exec");
    // An interpreter a script makes starts them as the shell's own does.
    QTest::newRow("a child interpreter")
        << QByteArray("set x 1; interp create c; proc childExec args {c eval [list exec {*}$args]}")
        << QByteArray("childExec");
    QTest::newRow("a safe interpreter, through the session's console")
        << QByteArray("designs list; interp create -safe s; proc safeExec args {interp invokehidden s exec {*}$args}")
        << QByteArray("safeExec");
}

// A program started in the background with exec writes to the shell's own
// standard output and error, as under tclsh, and holds no other descriptor
// of the shell's: a data file it opens gets a descriptor of its own and
// holds only what the program writes into it.
void tst_Trvtclsh::backgroundProgramsGetTheShellsStandardStreams()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, exec);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder work;
    // Ends what the shell started once the test is done.
    TestSupport::ProcessMark mark;
    LiveShell shell(QProcess::SeparateChannels, work.path());
    shell.setEnvironment(mark.environment());
    QVERIFY(shell.start({QStringLiteral("-session_path"), session.path()}));
    shell.write(first + "\n");
    shell.write(exec + " awk {BEGIN { print \"DATA-LINE\" > \"data.txt\"; fflush(\"data.txt\");"
                " print \"progress: 50%\"; fflush(); print \"warning: slow\" > \"/dev/stderr\" }} &\n");
    // Settled once it has said so: what the program holds is what it got
    // (a program that is just starting opens and closes its own files).
    shell.write("puts sleeping=[" + exec + " sh -c {echo settled; sleep 3593} &]\n");
    QVERIFY2(shell.waitFor(QStringLiteral("progress: 50%\n")), qPrintable(shell.output() + shell.errors()));
    QVERIFY2(shell.waitFor(QStringLiteral("warning: slow\n"), true), qPrintable(shell.errors()));
    // The program's own line may come between the answer and its line end.
    const QRegularExpression started(QStringLiteral("sleeping=(\\d+)\\D"));
    QTRY_VERIFY_WITH_TIMEOUT(started.match(shell.output()).hasMatch(), 30000);
    QVERIFY(shell.waitFor(QStringLiteral("settled\n")));
    const pid_t sleeping = pid_t(started.match(shell.output()).captured(1).toInt());
    const QString held = QStringLiteral("/proc/%1/fd").arg(sleeping);
    const QStringList descriptors =
        QDir(held).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QStringList targets;
    for (const QString& descriptor : descriptors)
        targets << descriptor + QLatin1Char('=') + QString::fromLocal8Bit(linkTarget(held + QLatin1Char('/') + descriptor));
    QVERIFY2(descriptors == (QStringList{"0", "1", "2"}), qPrintable(targets.join(QLatin1Char(' '))));
    for (const char* descriptor : {"/0", "/1", "/2"}) {
        QCOMPARE(linkTarget(held + QLatin1String(descriptor)),
                 linkTarget(QStringLiteral("/proc/%1/fd").arg(shell.processId()) + QLatin1String(descriptor)));
    }
    QCOMPARE(shell.finish(), 0);
    QCOMPARE(TestSupport::readFile(work.filePath(QStringLiteral("data.txt"))), QByteArray("DATA-LINE\n"));
}

void tst_Trvtclsh::standardInputIsTakenInTheOrderItComes_data()
{
    QTest::addColumn<QByteArray>("script"); // run with -s before the shell reads its input; none when empty
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected"); // lines of the output, in this order
    const QByteArray asks = "gets stdin v; puts \"got <$v>\"\n";
    QTest::newRow("a command reads the next line, before the session")
        << QByteArray() << QByteArray("set x 1\ngets stdin v\nhello\nputs \"got <$v>\"\nputs next\n")
        << QStringList{"got <hello>", "next"};
    QTest::newRow("a command reads the next line, through the session's console")
        << QByteArray() << QByteArray("designs list\ngets stdin v\nhello\nputs \"got <$v>\"\nputs next\n")
        << QStringList{"got <hello>", "next"};
    QTest::newRow("a script reads the first line, the shell the rest")
        << QByteArray("set x 1\n" + asks) << QByteArray("answer\nputs after\n")
        << QStringList{"got <answer>", "after"};
    QTest::newRow("a script reads the first line, the shell the rest, through the session's console")
        << QByteArray("designs list\n" + asks) << QByteArray("answer\nputs after\n")
        << QStringList{"got <answer>", "after"};
}

// The shell's commands and what a script reads with "gets stdin" come from
// one standard input: piped in, each line goes to whoever reads next, as
// under tclsh, and none is lost or run as a command.
void tst_Trvtclsh::standardInputIsTakenInTheOrderItComes()
{
    QFETCH(QByteArray, script);
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder work;
    QStringList arguments{QStringLiteral("-session_path"), session.path()};
    if (!script.isEmpty())
        arguments += {QStringLiteral("-s"), work.writeFile(QStringLiteral("ask.tcl"), script)};
    const Run run = runShell(arguments, input, QProcess::MergedChannels);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(!run.output.contains(QLatin1String("invalid command name")), qPrintable(run.output));
    QStringList lines = run.lines();
    for (QString& line : lines)
        line.remove(QLatin1String("tervalon>"));
    qsizetype at = 0;
    for (const QString& line : std::as_const(expected)) {
        at = lines.indexOf(line, at);
        QVERIFY2(at >= 0, qPrintable(line + QStringLiteral(" is missing, or out of order, in:\n") + run.output));
    }
}

void tst_Trvtclsh::writesThatFailFailTheScript_data()
{
    QTest::addColumn<QByteArray>("first");      // the command before the writes
    QTest::addColumn<bool>("intoClosedPipe");   // into a pipe whose reader has gone, else into a full disk
    QTest::newRow("a pipe whose reader has gone, before the session") << QByteArray("set x 1") << true;
    QTest::newRow("a pipe whose reader has gone, through the session's console")
        << QByteArray("designs list") << true;
    QTest::newRow("a full disk, before the session") << QByteArray("set x 1") << false;
    QTest::newRow("a full disk, through the session's console") << QByteArray("designs list") << false;
}

// A script whose standard output cannot be written (piped into "head -1",
// redirected onto a full disk) fails at the write, as under tclsh, and the
// shell ends with an error rather than reporting success.
void tst_Trvtclsh::writesThatFailFailTheScript()
{
    QFETCH(QByteArray, first);
    QFETCH(bool, intoClosedPipe);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder work;
    const QString script = work.writeFile(QStringLiteral("writes.tcl"),
                                          first + "\nfor {set i 0} {$i < 200000} {incr i} {puts \"line $i\"}\n"
                                                  "flush stdout\nputs stderr {ran to the end}\n");
    const QStringList shellArguments{QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), script};
    QProcess process;
    if (intoClosedPipe) {
        // The shell's status, not head's.
        process.setProgram(QStringLiteral("bash"));
        process.setArguments(QStringList{QStringLiteral("-c"),
                                         QStringLiteral("set -o pipefail; \"$0\" \"$@\" | head -n 1 >/dev/null"),
                                         shellPath()}
                             + shellArguments);
    } else {
        process.setProgram(shellPath());
        process.setArguments(shellArguments);
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
    }
    process.start();
    QVERIFY(process.waitForStarted(10000));
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000 * TestSupport::slowdown()));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY2(process.exitCode() == 1, qPrintable(QString::number(process.exitCode()) + QLatin1Char(' ') + errors));
    QVERIFY2(!errors.contains(QLatin1String("ran to the end")), qPrintable(errors));
    QVERIFY2(errors.contains(QLatin1String("The startup script failed")), qPrintable(errors));
}

void tst_Trvtclsh::closedStandardOutputEndsForItsReader_data()
{
    QTest::addColumn<QByteArray>("first"); // the command before the close
    QTest::newRow("before the session") << QByteArray("set x 1");
    QTest::newRow("through the session's console") << QByteArray("designs list");
}

// A script that closes its standard output is done with it as under
// tclsh: the close succeeds, and whoever reads the shell's output sees its
// end while the shell goes on.
void tst_Trvtclsh::closedStandardOutputEndsForItsReader()
{
    QFETCH(QByteArray, first);
    TestSupport::TemporaryFolder session;
    TestSupport::TemporaryFolder work;
    const QString script = work.writeFile(QStringLiteral("closes.tcl"),
                                          first + "\nputs before\n"
                                                  "if {[catch {close stdout} e]} {puts stderr \"close failed: $e\"}\n"
                                                  "puts stderr closed\ngets stdin\nputs stderr {went on}\n");
    QProcess process;
    // The reader says on the common standard error when its input ended.
    process.start(QStringLiteral("bash"),
                  {QStringLiteral("-c"),
                   QStringLiteral("set -o pipefail; \"$0\" \"$@\" | { cat >/dev/null; echo 'output ended' >&2; }"),
                   shellPath(), QStringLiteral("-session_path"), session.path(), QStringLiteral("-s"), script});
    QVERIFY(process.waitForStarted(10000));
    QString errors;
    QElapsedTimer clock;
    clock.start();
    while (!errors.contains(QLatin1String("output ended")) && process.state() == QProcess::Running
           && clock.elapsed() < 30000 * TestSupport::slowdown()) {
        process.waitForReadyRead(50);
        errors += QString::fromUtf8(process.readAllStandardError());
    }
    QVERIFY2(errors.contains(QLatin1String("output ended")), qPrintable(errors));
    // The shell still waits for its answer.
    QVERIFY2(!errors.contains(QLatin1String("went on")), qPrintable(errors));
    process.write("\n");
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(60000 * TestSupport::slowdown()));
    errors += QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), 0);
    // The reader's word may come in the middle of the shell's line.
    QVERIFY2(errors.contains(QLatin1String("closed")) && errors.contains(QLatin1String("went on")),
             qPrintable(errors));
    QVERIFY2(!errors.contains(QLatin1String("close failed")), qPrintable(errors));
}

// The shell follows the programs of a command pipeline it waits on with
// Tcl's own pid, never with what a script named pid: each blocking command
// on a fresh pipeline, which is when the shell first looks for them,
// leaves the script's procedure alone, as tclsh does.
void tst_Trvtclsh::pipelinesAreFollowedThroughTclsOwnPid()
{
    TestSupport::TemporaryFolder work;
    const QString script = work.writeFile(
        QStringLiteral("pid.tcl"),
        "proc pid {args} { lappend ::called $args; return 424242 }\n"
        "set ::called {}\n"
        "set p [open {|cat >/dev/null} w]; puts $p line; close $p\n"
        "set p [open {|cat >/dev/null} w]; flush $p; close $p\n"
        "set p [open {|echo read}]; set r [read $p]; close $p\n"
        "set p [open {|echo gets}]; gets $p g; close $p\n"
        "close [open {|true}]\n"
        "set p [open {|cat} r+]; close $p write; close $p\n"
        "puts \"called=$::called $g [string trim $r]\"\n");
    const Run run = runShell({QStringLiteral("-session_path"), m_session.path(), QStringLiteral("-s"), script});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.contains(QLatin1String("called= gets read\n")), qPrintable(run.output));
}

TRV_TEST_GUILESS_MAIN(tst_Trvtclsh)
#include "tst_trvtclsh.moc"
