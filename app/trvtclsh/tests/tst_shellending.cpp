#include "designfileconfigurations.h"
#include "shellrun.h"

#include <builds/buildconfiguration.h>

#include <corvexacore/filelocker.h>
#include <testsupport/processmark.h>
#include <testsupport/slowdown.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>


#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <testsupport/testmain.h>

namespace {

// A saved design "wide" whose design file names count files (they need not
// be there), each entry as the shell writes it: a design that takes seconds
// to read or to write on any machine. Its file, with the content in text;
// an empty path when it could not be made.
QString writeWideDesign(const TestSupport::TemporaryFolder& session, int count, QByteArray* text)
{
    QString file;
    {
        ShellRun::Session shell;
        if (!shell.start({QStringLiteral("-session_path"), session.path()}))
            return QString();
        shell.command("designs structures set_default {Custom Design} Default");
        shell.command("designs new wide");
        shell.command("designs set_active [lindex [designs list] 0]");
        const QString unit = session.writeFile(QStringLiteral("sources/unit.vhd"), "entity unit is end;\n");
        if (shell.command("files add " + ShellRun::tclWord(unit)).contains(QLatin1String("rror")))
            return QString();
        shell.command("design save");
        file = shell.command("file join [design get wfp] wide.tvd.xml");
        shell.command("design close");
        shell.endInput();
        if (shell.finish() != 0)
            return QString();
    }
    *text = TestSupport::readFile(file);
    const qsizetype start = text->indexOf("<spirit:file>");
    const qsizetype end = text->indexOf("</spirit:file>", start) + int(qstrlen("</spirit:file>"));
    if (start <= 0 || end <= start)
        return QString();
    const QByteArray entry = text->mid(start, end - start);
    if (!entry.contains("sources/unit.vhd"))
        return QString();
    QByteArray entries;
    for (int i = 0; i < count; ++i) {
        entries += QByteArray(entry).replace("sources/unit.vhd", "sources/unit_" + QByteArray::number(i) + ".vhd");
        entries += "\n      ";
    }
    text->replace(start, end - start, entries);
    QFile rewritten(file);
    if (!rewritten.open(QIODevice::WriteOnly | QIODevice::Truncate) || rewritten.write(*text) != text->size())
        return QString();
    return file;
}

// The working folder of a new design saved in the session; empty when it
// could not be made.
QString savedDesignFolder(const TestSupport::TemporaryFolder& session, const QByteArray& name)
{
    ShellRun::Session shell;
    if (!shell.start({QStringLiteral("-session_path"), session.path()}))
        return QString();
    const QString file = ShellRun::saveNewDesign(shell, name);
    shell.endInput();
    return shell.finish() == 0 && !file.isEmpty() ? QFileInfo(file).absolutePath() : QString();
}

// The environment of a shell whose tools are the stand-ins in the folder,
// marked so that what it starts is found.
QProcessEnvironment withStandIns(const TestSupport::ProcessMark& mark, const QString& folder)
{
    QProcessEnvironment environment = mark.environment();
    environment.insert(QStringLiteral("PATH"), folder + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    return environment;
}

// Sends SIGTERM to the shell: empty when the shell ended within the limit
// with the signal's status and nothing it started is left once its tool
// watchdog, which ends what is left, has ended; else what went wrong.
QString terminateLeavingNothing(ShellRun::Session& shell, const TestSupport::ProcessMark& mark,
                                qint64 limit = 5000)
{
    const qint64 pid = shell.processId();
    QElapsedTimer ending;
    ending.start();
    shell.signal(SIGTERM);
    const int status = shell.finish(30000);
    const qint64 took = ending.elapsed();
    if (status != 128 + SIGTERM || took >= limit)
        return QStringLiteral("ended with %1 after %2 ms").arg(status).arg(took);
    if (!TestSupport::waitForToolWatchdog(pid, 10000 * TestSupport::slowdown()))
        return QStringLiteral("the tool watchdog did not end");
    return mark.processes().isEmpty() ? QString() : QStringLiteral("processes are left");
}

} // namespace

// Every way the command-line shell ends goes one road: the open designs are
// saved and their locks released, and the shut-down writes the version-control
// settings and the custom build configurations, whether the input ends, "q"
// or "exit" is typed, "quit" or Tcl's "exit" is called from a script, or
// SIGTERM, SIGHUP or SIGINT arrives, at the prompt or while a command (an
// import among them) runs.
class tst_ShellEnding : public QObject
{
    Q_OBJECT
private slots:
    void everyEndSavesAndShutsDown_data();
    void everyEndSavesAndShutsDown();
    void secondSignalEndsAtOnce();
    void endDuringATimersCommandPrintsNoTrace_data();
    void endDuringATimersCommandPrintsNoTrace();
    void signalDuringForegroundExecStopsItsProgram_data();
    void signalDuringForegroundExecStopsItsProgram();
    void signalIgnoredAtTheStartStaysIgnored_data();
    void signalIgnoredAtTheStartStaysIgnored();
    void signalDuringLongOpenGivesItUp();
    void endDuringBuildEndsItsToolTree_data();
    void endDuringBuildEndsItsToolTree();
    void signalSaysALongSaveFinishesFirst_data();
    void signalSaysALongSaveFinishesFirst();
    void signalDuringOverwriteOfManyFilesEndsWithinMoments();
    void signalDuringArchiveOpeningStopsTheArchiver_data();
    void signalDuringArchiveOpeningStopsTheArchiver();
    void signalDuringVersionControlQueryStopsTheClient_data();
    void signalDuringVersionControlQueryStopsTheClient();
};

void tst_ShellEnding::everyEndSavesAndShutsDown_data()
{
    QTest::addColumn<QByteArray>("ending"); // a command line, or "SIGTERM"/"SIGHUP"/"SIGINT" to send that signal
    QTest::addColumn<QByteArray>("running"); // what the shell is busy with when the signal comes
    QTest::addColumn<int>("status");

    QTest::newRow("end of input") << QByteArray() << QByteArray() << 0;
    QTest::newRow("q typed") << QByteArray("q") << QByteArray() << 0;
    QTest::newRow("quit with a code") << QByteArray("quit 3") << QByteArray() << 3;
    QTest::newRow("Tcl exit with a code") << QByteArray("exit 4") << QByteArray() << 4;
    QTest::newRow("exit inside a script") << QByteArray("if {1} { exit 5 }; puts NEVER") << QByteArray() << 5;
    QTest::newRow("SIGTERM at the prompt") << QByteArray("SIGTERM") << QByteArray() << 128 + SIGTERM;
    QTest::newRow("SIGHUP at the prompt") << QByteArray("SIGHUP") << QByteArray() << 128 + SIGHUP;
    QTest::newRow("SIGTERM during vwait") << QByteArray("SIGTERM") << QByteArray("vwait forever") << 128 + SIGTERM;
    QTest::newRow("SIGHUP during a busy loop") << QByteArray("SIGHUP") << QByteArray("while 1 {incr i}")
                                               << 128 + SIGHUP;
    QTest::newRow("SIGINT while a command waits for an answer on standard input")
        << QByteArray("SIGINT") << QByteArray("puts -nonewline {Value: }; gets stdin answer") << 128 + SIGINT;
    // A timer's script runs once the command that set it is done.
    QTest::newRow("SIGTERM during a timer's busy loop")
        << QByteArray("SIGTERM") << QByteArray("after 0 {while 1 {incr i}}") << 128 + SIGTERM;
    QTest::newRow("SIGINT at the prompt") << QByteArray("SIGINT") << QByteArray() << 128 + SIGINT;
    // LIST stands for a file list of some thousand files in one folder.
    QTest::newRow("SIGINT during an import") << QByteArray("SIGINT") << QByteArray("designs add LIST")
                                             << 128 + SIGINT;
}

void tst_ShellEnding::everyEndSavesAndShutsDown()
{
    QFETCH(QByteArray, ending);
    QFETCH(QByteArray, running);
    QFETCH(int, status);
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    // A custom configuration filed in a subfolder comes back written directly
    // in the custom folder when the shut-down writes the configurations.
    TervalonCore::BuildConfiguration custom(QStringLiteral("Ignored"));
    QVERIFY(!(custom.saveToFile(session.filePath(QStringLiteral("session/builds/custom/team/Nightly.tvb.xml")))
              & Core::Interfaces::IExportable::FailedMask));

    ShellRun::Session shell;
    QVERIFY(shell.start({QStringLiteral("-session_path"), session.path()}));
    const QString file = ShellRun::saveNewDesign(shell, "alpha");
    QVERIFY2(shell.command("designs add " + ShellRun::tclWord(file)).startsWith(QLatin1String("Successfully")),
             qPrintable(shell.output()));
    const QString lock = Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFilePath(file);
    QVERIFY(QFileInfo::exists(lock));
    shell.command("design set description {unsaved work}");

    if (ending.startsWith("SIG")) {
        if (running.contains("LIST")) {
            QByteArray list;
            for (int i = 0; i < 4000; ++i)
                list += "vhdl work unit_" + QByteArray::number(i) + ".vhd\n";
            const QString prj = session.writeFile(QStringLiteral("received/big.prj"), list);
            running.replace("LIST", ShellRun::tclWord(prj));
        }
        if (!running.isEmpty()) {
            shell.send(running);
            QTest::qWait(300);
        }
        shell.signal(ending == "SIGTERM" ? SIGTERM : ending == "SIGHUP" ? SIGHUP : SIGINT);
    } else if (ending.isEmpty()) {
        shell.endInput();
    } else {
        shell.send(ending);
    }
    QCOMPARE(shell.finish(), status);

    QVERIFY2(TestSupport::readFile(file).contains("unsaved work"), qPrintable(shell.errors()));
    QVERIFY(!QFileInfo::exists(lock));
    QVERIFY(!shell.output().contains(QLatin1String("NEVER")));
    const QSettings settings(session.filePath(QStringLiteral("local_settings.ini")), QSettings::IniFormat);
    QVERIFY(settings.contains(QStringLiteral("VCS/General/do_vcs_based_design_locking")));
    QVERIFY(QFileInfo::exists(session.filePath(QStringLiteral("session/builds/custom/Nightly.tvb.xml"))));
}

// A user who sends the signal again does not wait for the saving.
void tst_ShellEnding::secondSignalEndsAtOnce()
{
    TestSupport::TemporaryFolder session;
    TestSupport::ProcessMark mark;
    ShellRun::Session shell;
    shell.setEnvironment(mark.environment());
    QVERIFY(shell.start({QStringLiteral("-session_path"), session.path()}));
    // A command waiting for a program that does not end when asked keeps
    // the shell busy for the grace; the second signal ends it anyway.
    shell.send("exec sh -c {trap '' TERM; sleep 40}");
    QTRY_COMPARE_WITH_TIMEOUT(mark.processes(shell.processId()).size(), qsizetype(2), 30000);
    shell.signal(SIGTERM);
    QTest::qWait(300);
    shell.signal(SIGTERM);
    QCOMPARE(shell.finish(10000), -2);
}

void tst_ShellEnding::endDuringATimersCommandPrintsNoTrace_data()
{
    QTest::addColumn<int>("signal"); // 0: the timer's command quits with status 3
    QTest::addColumn<QByteArray>("timer"); // what the timer runs; it prints BUSY first
    QTest::addColumn<bool>("session");     // the session has started (a design command ran)
    QTest::newRow("SIGTERM, a busy loop") << int(SIGTERM) << QByteArray("puts BUSY; while 1 {incr ::i}") << false;
    QTest::newRow("SIGTERM, a busy loop, through the session's console")
        << int(SIGTERM) << QByteArray("puts BUSY; while 1 {incr ::i}") << true;
    QTest::newRow("SIGINT, a proc waiting for an exec") << int(SIGINT) << QByteArray("waits") << true;
    QTest::newRow("quit") << 0 << QByteArray("puts BUSY; quit 3") << true;
}

// The shell ends while a command that a Tcl timer started runs: its whole
// evaluation is unwound as any command's, and nothing of that reaches
// standard error (no trace of Tcl's background error handling), while what
// the script itself writes there still does.
void tst_ShellEnding::endDuringATimersCommandPrintsNoTrace()
{
    QFETCH(int, signal);
    QFETCH(QByteArray, timer);
    QFETCH(bool, session);
    TestSupport::TemporaryFolder folder;
    ShellRun::prepareSession(folder);
    TestSupport::ProcessMark mark;
    ShellRun::Session shell;
    shell.setEnvironment(mark.environment());
    QVERIFY(shell.start({QStringLiteral("-session_path"), folder.path()}));
    if (session)
        shell.command("designs list");
    shell.command("proc waits {} {puts BUSY; exec sleep 40}");
    shell.command("puts stderr {before the end}");
    shell.send("after 200 {" + timer + "}; vwait forever");
    QVERIFY2(shell.waitForOutput(QStringLiteral("BUSY"), 30000), qPrintable(shell.output()));
    if (signal != 0)
        shell.signal(signal);
    QCOMPARE(shell.finish(30000), signal != 0 ? 128 + signal : 3);
    const QString errors = shell.errors();
    QVERIFY2(errors.contains(QLatin1String("before the end")), qPrintable(errors));
    for (const char* trace : {"background error", "unwound", "Bgerror", "while executing"})
        QVERIFY2(!errors.contains(QLatin1String(trace)), qPrintable(errors));
    QCOMPARE(mark.processes(), QList<qint64>());
}

void tst_ShellEnding::signalDuringForegroundExecStopsItsProgram_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("toGroup");  // to the shell's whole process group, its programs too (Ctrl+C)
    QTest::addColumn<QByteArray>("program"); // what sh runs, with a sleep of 40 s
    QTest::addColumn<bool>("outlastsTheGrace"); // something of it ignores SIGTERM: killed after the grace
    QTest::addColumn<QByteArray>("waiting"); // the command that waits for the program
    QTest::addColumn<QByteArray>("ready");   // what the shell prints once the command waits, when it tells
    const QByteArray program = "sleep 40; echo done";
    const QByteArray exec = "exec sh -c {PROGRAM}";
    const auto row = [&program](const char* name, int signal, const QByteArray& waiting,
                                const QByteArray& ready = QByteArray()) {
        QTest::newRow(name) << signal << false << program << false << waiting << ready;
    };
    row("SIGTERM", SIGTERM, exec);
    row("SIGINT", SIGINT, exec);
    row("SIGHUP", SIGHUP, exec);
    // Killed once the grace a stopped tool gets has passed.
    QTest::newRow("SIGTERM, the program ignores it")
        << int(SIGTERM) << false << QByteArray("trap '' TERM; sleep 40; echo done") << true << exec << QByteArray();
    // ... also once the program the exec waited for has ended, before the
    // shell ends: nothing of the shell's is left to end it then.
    QTest::newRow("SIGTERM, a program it leaves ignores it")
        << int(SIGTERM) << false
        << QByteArray("(trap '' TERM; echo settled; exec sleep 40 </dev/null) & exec sleep 40") << true
        << QByteArray("exec sh -c {PROGRAM} >@stdout") << QByteArray("settled");
    // ... also one it starts as it ends on the request, a moment before it ends.
    QTest::newRow("SIGTERM, a program it starts as it ends ignores it")
        << int(SIGTERM) << false
        << QByteArray("trap '(trap \"\" TERM; exec sleep 40 </dev/null >/dev/null 2>&1) & sleep 2; exit' TERM;"
                      " echo settled; sleep 40 & wait")
        << true << QByteArray("exec sh -c {PROGRAM} >@stdout") << QByteArray("settled");
    // The program dies of the signal with the shell: the script's catch
    // does not run on as if it had failed.
    QTest::newRow("SIGINT to the whole process group, the exec in a catch")
        << int(SIGINT) << true << program << false
        << QByteArray("if {[catch {exec sh -c {PROGRAM}}]} {puts CAUGHT}") << QByteArray();
    // Closing a command pipeline waits for its program as exec does.
    row("SIGTERM while closing a command pipeline", SIGTERM, "close [open {|sh -c {PROGRAM}}]");
    row("SIGTERM while closing the side of a command pipeline that is still open", SIGTERM,
        "set p [open {|sh -c {cat >/dev/null; PROGRAM}} r+]; chan close $p write; chan close $p read");
    // So do reading from it, writing to it and copying from it.
    row("SIGTERM while reading from a command pipeline", SIGTERM, "read [open {|sh -c {PROGRAM}}]");
    row("SIGTERM while reading from a command pipeline after another one was closed", SIGTERM,
        "close [open {|true}]; read [open {|sh -c {PROGRAM}}]");
    row("SIGHUP while a line is read from a command pipeline", SIGHUP, "chan gets [open {|sh -c {PROGRAM}}] line");
    row("SIGINT while writing to a command pipeline that reads nothing", SIGINT,
        "set f [open {|sh -c {PROGRAM}} w]; puts $f [string repeat x 1000000]; flush $f");
    row("SIGTERM while copying from a command pipeline", SIGTERM, "fcopy [open {|sh -c {PROGRAM}}] stdout");
    // An exec that the copy's own source runs meanwhile is done with its
    // program; the copy still waits for the pipeline's.
    row("SIGTERM while copying into a command pipeline, after an exec of the copy's source", SIGTERM,
        "proc endless {command channel args} { switch $command { initialize {return {initialize finalize watch read}}"
        " read { if {![info exists ::inner]} { set ::inner [exec echo INNER-DONE]; puts $::inner };"
        " return [string repeat x [lindex $args 0]] } } };"
        " fcopy [chan create read endless] [open {|sh -c {PROGRAM}} w]",
        "INNER-DONE");
    // Interpreters that a script makes start and wait for programs alike.
    row("SIGTERM during an exec in a child interpreter", SIGTERM, "interp create c; c eval {exec sh -c {PROGRAM}}");
    row("SIGTERM during an exec that a safe interpreter hides", SIGTERM,
        "interp create -safe s; interp invokehidden s exec sh -c {PROGRAM}");
}

// A command that waits for a program exec started (a script, a generator)
// does not hold the ending up for as long as the program runs: the program
// and what it started are stopped as a tool is, and the shell saves the
// open design and ends within moments.
void tst_ShellEnding::signalDuringForegroundExecStopsItsProgram()
{
    QFETCH(int, signal);
    QFETCH(bool, toGroup);
    QFETCH(QByteArray, program);
    QFETCH(bool, outlastsTheGrace);
    QFETCH(QByteArray, waiting);
    QFETCH(QByteArray, ready);
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    TestSupport::ProcessMark mark;
    ShellRun::Session shell;
    shell.setEnvironment(mark.environment());
    if (toGroup)
        shell.setOwnProcessGroup();
    QVERIFY(shell.start({QStringLiteral("-session_path"), session.path()}));
    shell.command("designs structures set_default {Custom Design} Default");
    shell.command("designs new waiting");
    shell.command("design save");
    const QString file = shell.command("file join [design get wfp] waiting.tvd.xml");
    shell.command("design set description {changed before the program}");
    shell.send(waiting.replace("PROGRAM", program));
    if (!ready.isEmpty())
        QVERIFY2(shell.waitForOutput(QString::fromUtf8(ready), 30000), qPrintable(shell.output()));
    // The program and the sleep it waits for (or the one it left).
    QTRY_COMPARE_WITH_TIMEOUT(mark.processes(shell.processId()).size(), qsizetype(2), 30000);

    QElapsedTimer ending;
    ending.start();
    if (toGroup)
        shell.signalGroup(signal);
    else
        shell.signal(signal);
    QCOMPARE(shell.finish(30000), 128 + signal);
    const qint64 took = ending.elapsed();
    // The shell's end is what ends the last of them: the program the exec
    // waited for has ended when the exec returns, what it left is killed
    // before the shell ends.
    QCOMPARE(mark.processes(), QList<qint64>());
    const qint64 limit = (outlastsTheGrace ? 10000 : 5000) * TestSupport::slowdown();
    QVERIFY2(took < limit, qPrintable(QStringLiteral("ended after %1 ms").arg(took)));
    // One that ignores the request is killed only once the grace has passed.
    QVERIFY2(!outlastsTheGrace || took >= 2500, qPrintable(QStringLiteral("ended after %1 ms").arg(took)));
    QVERIFY2(!shell.output().contains(QLatin1String("done")), qPrintable(shell.output()));
    QVERIFY2(!shell.output().contains(QLatin1String("CAUGHT")), qPrintable(shell.output()));
    QVERIFY(TestSupport::readFile(file).contains("changed before the program"));
    QVERIFY(!QFileInfo::exists(Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFilePath(file)));
}

void tst_ShellEnding::signalIgnoredAtTheStartStaysIgnored_data()
{
    QTest::addColumn<QByteArray>("signal");
    QTest::newRow("SIGHUP under nohup") << QByteArray("HUP");
    QTest::newRow("SIGINT in a script's background job") << QByteArray("INT");
}

// A shell started to ignore a signal (nohup, a background job of a script)
// ignores it, as tclsh does: a logout or a closed terminal does not end a
// run that was to outlive it, nor the program it waits for.
void tst_ShellEnding::signalIgnoredAtTheStartStaysIgnored()
{
    QFETCH(QByteArray, signal);
    const int number = signal == "HUP" ? SIGHUP : SIGINT;
    TestSupport::TemporaryFolder scratch;
    ShellRun::prepareSession(scratch);
    const QString script = scratch.writeFile(
        QStringLiteral("waits.tcl"),
        "puts started\nflush stdout\nputs [exec sh -c {head -n 1 \"$TRV_GATE\" >/dev/null; echo finished}]\n"
        "puts after\n");
    // The program waits until the test opens its gate, however slowly the
    // test looks at it.
    const QByteArray gate = QFile::encodeName(scratch.filePath(QStringLiteral("gate")));
    QCOMPARE(::mkfifo(gate.constData(), 0600), 0);
    TestSupport::ProcessMark mark;
    QProcessEnvironment environment = mark.environment();
    environment.insert(QStringLiteral("TRV_GATE"), QFile::decodeName(gate));
    QProcess shell;
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                       QStringLiteral("trap '' %1; exec \"$0\" -session_path \"$1\" -s \"$2\"")
                                           .arg(QLatin1String(signal)),
                                       ShellRun::program(), scratch.path(), script});
    QVERIFY(shell.waitForStarted(10000));
    shell.closeWriteChannel();
    const auto end = qScopeGuard([&shell] {
        shell.kill();
        shell.waitForFinished(10000);
    });
    QByteArray seen;
    QTRY_VERIFY_WITH_TIMEOUT((seen += shell.readAllStandardOutput()).contains("started"), 30000);
    // The program and the head that waits at the gate.
    QTRY_COMPARE_WITH_TIMEOUT(mark.processes(shell.processId()).size(), qsizetype(2), 30000);
    ::kill(pid_t(shell.processId()), number);
    // A shell that heard the signal ends, and ends the program, within
    // moments; one that ignores it waits on.
    QVERIFY(!shell.waitForFinished(1000 * TestSupport::slowdown()));
    QCOMPARE(mark.processes(shell.processId()).size(), qsizetype(2));
    int opened = -1;
    QTRY_VERIFY_WITH_TIMEOUT((opened = ::open(gate.constData(), O_WRONLY | O_NONBLOCK)) >= 0, 30000);
    const bool written = ::write(opened, "go\n", 3) == 3;
    ::close(opened);
    QVERIFY(written);
    QVERIFY(shell.waitForFinished(30000 * TestSupport::slowdown()));
    const QByteArray output = seen + shell.readAllStandardOutput();
    QVERIFY2(shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0,
             (output + shell.readAllStandardError()).constData());
    QVERIFY2(output.contains("finished\nafter\n"), output.constData());
}

// A signal that comes while a large design file is being opened ends the
// shell without waiting for the opening: the design, not open yet, is given
// up, its file stays byte for byte as it was and keeps no lock.
void tst_ShellEnding::signalDuringLongOpenGivesItUp()
{
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    QByteArray text;
    const QString file = writeWideDesign(session, 40000, &text);
    QVERIFY(!file.isEmpty());
    const QString lock = Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFilePath(file);
    QVERIFY(!QFileInfo::exists(lock));

    ShellRun::Session shell;
    QVERIFY(shell.start({QStringLiteral("-session_path"), session.path()}));
    // The session and its plug-ins start before the opening does.
    shell.command("designs list");
    shell.send("puts opening; designs add " + ShellRun::tclWord(file));
    QVERIFY(shell.waitForOutput(QStringLiteral("opening")));
    QTest::qWait(100);
    shell.signal(SIGTERM);
    QCOMPARE(shell.finish(), 128 + SIGTERM);
    const QString errors = shell.errors();
    QVERIFY2(errors.contains(QLatin1String("given up: the program is ending")), qPrintable(shell.output()));
    QVERIFY(TestSupport::readFile(file) == text);
    QVERIFY(!QFileInfo::exists(lock));
}

void tst_ShellEnding::endDuringBuildEndsItsToolTree_data()
{
    QTest::addColumn<int>("signal");
    // What the tool does besides: "ignores" SIGTERM, as a vendor tool that
    // writes its state first; starts a "daemon" that clears its environment;
    // starts a "helper" from its SIGTERM trap, in a session of its own, as a
    // vendor tool starts a clean-up or upload helper as it is asked to end.
    QTest::addColumn<QByteArray>("tool");
    const QList<QPair<const char*, int>> signals_{
        {"killed", SIGKILL}, {"terminated", SIGTERM}, {"hung up", SIGHUP}, {"interrupted", SIGINT}};
    for (const auto& ending : signals_) {
        QTest::newRow(ending.first) << ending.second << QByteArray();
        QTest::addRow("%s, the tool started a daemon", ending.first) << ending.second << QByteArray("daemon");
        QTest::addRow("%s, the tool starts a helper when asked to end", ending.first)
            << ending.second << QByteArray("helper");
    }
    QTest::newRow("terminated, the tool ignores SIGTERM") << int(SIGTERM) << QByteArray("ignores");
}

// A build's custom command runs a script that starts programs of its own,
// also in process groups and sessions of their own, and waits for them.
// However the shell ends while it builds, nothing of that tree runs on:
// killed outright, the shell cannot end them itself and they end all the
// same; asked to end, the shell stops the build, says so and ends within
// moments instead of when the programs are done.
void tst_ShellEnding::endDuringBuildEndsItsToolTree()
{
    QFETCH(int, signal);
    QFETCH(QByteArray, tool);
    const bool ignoresTerm = tool == "ignores";
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    ShellRun::installStepProperties(session, QStringLiteral("BuildStepCustomCommand"));
    TestSupport::TemporaryFolder folder;
    const TestSupport::UnmarkedSleeps daemon("/bin/sleep", 3511);
    const QByteArray script = "#!/bin/bash\n" + QByteArray(ignoresTerm ? "trap '' TERM\n" : "")
                              + (tool == "helper" ? "trap 'setsid sleep 3109 & exit 0' TERM\n" : "")
                              + TestSupport::leavingChildren()
                              + (tool == "daemon" ? TestSupport::clearedDaemon(daemon.seconds()) : QByteArray())
                              + "wait\n";
    const QString toolPath = folder.writeFile(QStringLiteral("tool.sh"), script);
    QFile::setPermissions(toolPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    TestSupport::ProcessMark mark;
    ShellRun::Session shell;
    shell.setEnvironment(mark.environment());
    QVERIFY(shell.start({QStringLiteral("-session_path"), session.path()}));
    const QString file = ShellRun::saveNewDesign(shell, "Flows");
    const QString added = DesignFileConfigurations::addNightlyRun(file, toolPath);
    QVERIFY2(added.isEmpty(), qPrintable(added));
    QVERIFY2(ShellRun::openForNightlyRun(shell, file), qPrintable(shell.output()));
    shell.send("build run true");
    // The daemon first: until it has cleared its environment it carries the
    // mark and would be counted with the others.
    if (tool == "daemon")
        QTRY_COMPARE_WITH_TIMEOUT(daemon().size(), qsizetype(1), 30000);
    // The script and the programs it started.
    QTRY_COMPARE_WITH_TIMEOUT(mark.processes(shell.processId()).size(), 1 + TestSupport::leavingChildrenCount, 30000);
    // The shell has looked at its runs since it adopted the daemon.
    if (tool == "daemon")
        QTest::qWait(2500);

    const qint64 shellId = shell.processId();
    QElapsedTimer ending;
    ending.start();
    shell.signal(signal);
    const int status = shell.finish(30000);
    // What ends what is left of the runs once the shell has gone: looked at
    // when it has ended, not at a moment when nothing happens to show.
    QVERIFY(TestSupport::waitForToolWatchdog(shellId, 10000 * TestSupport::slowdown()));
    if (signal == SIGKILL) {
        QCOMPARE(status, -2);
        QCOMPARE(mark.processes(), QList<qint64>());
        QCOMPARE(daemon(), QList<qint64>());
        return;
    }
    QCOMPARE(status, 128 + signal);
    // A tool that ignores the request is killed after the grace of 3 s.
    const qint64 limit = ignoresTerm ? 10000 : 5000;
    QVERIFY2(ending.elapsed() < limit, qPrintable(QStringLiteral("ended after %1 ms").arg(ending.elapsed())));
    const QString errors = shell.errors();
    QVERIFY2(errors.contains(QLatin1String("Build stopped: the program is ending.")), qPrintable(errors));
    QCOMPARE(mark.processes(), QList<qint64>());
    QCOMPARE(daemon(), QList<qint64>());
    // The design the build ran on is saved and unlocked.
    QVERIFY(TestSupport::readFile(file).contains("Nightly Run"));
    QVERIFY(!QFileInfo::exists(Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFilePath(file)));
}

void tst_ShellEnding::signalSaysALongSaveFinishesFirst_data()
{
    QTest::addColumn<QByteArray>("running"); // what the shell is busy with when the signal comes
    QTest::addColumn<bool>("readOnly");      // the changes are kept in the session folder, not saved
    QTest::newRow("during a save") << QByteArray("design save") << false;
    QTest::newRow("at the prompt") << QByteArray() << false;
    QTest::newRow("during another command") << QByteArray("while 1 {incr i}") << false;
    QTest::newRow("read-only, at the prompt") << QByteArray() << true;
}

// A signal ends the shell once the large design it has open is written:
// the save under way, or the one the shell's ending makes of the unsaved
// changes (into the design file, or for a read-only design into the session
// folder). Each is said at once, while the write still runs, rather than
// seeming not to hear; the file written is whole, and no lock is left.
void tst_ShellEnding::signalSaysALongSaveFinishesFirst()
{
    QFETCH(QByteArray, running);
    QFETCH(bool, readOnly);
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    const int count = 60000;
    QByteArray text;
    const QString file = writeWideDesign(session, count, &text);
    QVERIFY(!file.isEmpty());

    ShellRun::Session shell;
    QVERIFY(shell.start({QStringLiteral("-session_path"), session.path()}));
    QVERIFY2(shell.command("designs add " + ShellRun::tclWord(file)).startsWith(QLatin1String("Successfully")),
             qPrintable(shell.output()));
    shell.command("designs set_active [lindex [designs list] 0]");
    if (readOnly)
        QCOMPARE(shell.command("design set read_only true; design get read_only"), QStringLiteral("true"));
    shell.command("design set description {saved while ending}");
    if (!running.isEmpty()) {
        shell.send("puts running; " + running);
        QVERIFY(shell.waitForOutput(QStringLiteral("running")));
        QTest::qWait(100);
    }
    shell.signal(SIGTERM);
    const QString finished = QStringLiteral(": the shell ends once the save is finished.");
    const QString note = readOnly
        ? QStringLiteral("The unsaved changes of design \"wide\" (%1) are being kept in ").arg(file)
        : QStringLiteral("The design \"wide\" (%1) is being saved").arg(file) + finished;
    QVERIFY2(shell.waitForError(note), qPrintable(shell.errors()));
    // Said while the write still runs: the design file is still the one it
    // was, and a copy being kept is not there yet.
    QVERIFY(TestSupport::readFile(file) == text);
    QString copy;
    if (readOnly) {
        const QRegularExpressionMatch kept =
            QRegularExpression(QRegularExpression::escape(note) + QStringLiteral("(\\S+\\.tvd\\.xml)")
                               + QRegularExpression::escape(finished))
                .match(shell.errors());
        QVERIFY2(kept.hasMatch(), qPrintable(shell.errors()));
        copy = kept.captured(1);
        QVERIFY(!QFileInfo::exists(copy));
    }
    QCOMPARE(shell.finish(), 128 + SIGTERM);
    const QByteArray saved = TestSupport::readFile(readOnly ? copy : file);
    QVERIFY(saved.contains("saved while ending"));
    QCOMPARE(saved.count("<spirit:file>"), count);
    QVERIFY(saved.trimmed().endsWith(">"));
    if (readOnly)
        QVERIFY(TestSupport::readFile(file) == text);
    QVERIFY(!QFileInfo::exists(Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFilePath(file)));
}

// A build's tool writes ten thousand files into its target, which
// its Process Generated Files step adds to the design; the next run
// overwrites the target, deleting them. A signal while it deletes ends the
// shell within moments: the Overwrite stops between two files, the build
// ends stopped, the design file names exactly the files that are left, and
// no lock stays.
void tst_ShellEnding::signalDuringOverwriteOfManyFilesEndsWithinMoments()
{
    // The end saves the design, which takes its time for many more.
    const int count = 10000;
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    ShellRun::installStepProperties(session, QStringLiteral("BuildStepCustomCommand"));
    ShellRun::installStepProperties(session, QStringLiteral("BuildStepProcessGeneratedFiles"));
    TestSupport::TemporaryFolder folder;
    // Run in the build's target folder, the tool says where that is.
    const QString where = folder.filePath(QStringLiteral("where"));
    const QString tool = folder.writeFile(QStringLiteral("tool.sh"),
                                          "#!/bin/bash\npwd > \"$1\"\nfor i in $(seq " + QByteArray::number(count)
                                              + "); do : > out_$i.txt; done\n");
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    ShellRun::Session shell;
    QVERIFY(shell.start({QStringLiteral("-session_path"), session.path()}));
    const QString file = ShellRun::saveNewDesign(shell, "Flows");
    const QString added = DesignFileConfigurations::addNightlyRun(file, tool, where, true);
    QVERIFY2(added.isEmpty(), qPrintable(added));
    QVERIFY(ShellRun::openForNightlyRun(shell, file));
    const QString built = shell.command("build run true");
    const QString target = QString::fromUtf8(TestSupport::readFile(where)).trimmed();
    QVERIFY2(!target.isEmpty(), qPrintable(built + shell.errors().right(3000)));
    const auto written = [&target] { return QDir(target).entryList({QStringLiteral("out_*")}, QDir::Files).size(); };
    QVERIFY2(written() == count, qPrintable(built + shell.errors().right(3000)));
    QVERIFY2(shell.command("llength [files list]").trimmed().toInt() >= count, qPrintable(shell.errors()));

    shell.send("build run true");
    QElapsedTimer deleting;
    deleting.start();
    while (written() == count && deleting.elapsed() < 60000 * TestSupport::slowdown())
        QTest::qWait(20);
    QVERIFY2(written() < count, "the Overwrite did not begin");
    QElapsedTimer ending;
    ending.start();
    shell.signal(SIGTERM);
    QCOMPARE(shell.finish(30000), 128 + SIGTERM);
    const qint64 took = ending.elapsed();
    const QString errors = shell.errors();
    QVERIFY2(errors.contains(QLatin1String("Build stopped: the program is ending while its target path was prepared")),
             qPrintable(errors.right(3000)));

    QVERIFY2(written() > 0, "the Overwrite was not stopped");
    const QString named = DesignFileConfigurations::namesWhatIsLeft(file, target);
    QVERIFY2(named.isEmpty(), qPrintable(named));
    QVERIFY(!QFileInfo::exists(Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFilePath(file)));

    // Within moments: the ending takes no longer than the shell's ending on
    // the same design with nothing under way, measured now on this machine,
    // which saves what is left as this one did.
    ShellRun::Session idle;
    QVERIFY(idle.start({QStringLiteral("-session_path"), session.path()}));
    QVERIFY(ShellRun::openForNightlyRun(idle, file));
    idle.command("designs set_active [lindex [designs list] 0]");
    idle.command("design set description {changed before the end}");
    QElapsedTimer idleEnding;
    idleEnding.start();
    idle.signal(SIGTERM);
    QCOMPARE(idle.finish(30000), 128 + SIGTERM);
    const qint64 plain = idleEnding.elapsed();
    QVERIFY(TestSupport::readFile(file).contains("changed before the end"));
    QVERIFY2(took < 2 * plain + 1000 * TestSupport::slowdown(),
             qPrintable(QStringLiteral("ended after %1 ms, against %2 ms with nothing under way: ").arg(took).arg(plain)
                        + errors.right(4000) + shell.output().right(2000)));
}

void tst_ShellEnding::signalDuringArchiveOpeningStopsTheArchiver_data()
{
    QTest::addColumn<QByteArray>("slowStep"); // the run of 7za the signal comes in
    QTest::newRow("listing the archive") << QByteArray("l");
    QTest::newRow("extracting the archive") << QByteArray("x");
}

// Opening a design archive waits on 7za, which for a large archive takes
// minutes. A termination signal stops it with everything it started, gives
// the opening up and ends the shell within moments; what 7za had extracted
// goes, and the designs folder, where an unrelated file of the user's lies,
// is as it was.
void tst_ShellEnding::signalDuringArchiveOpeningStopsTheArchiver()
{
    QFETCH(QByteArray, slowStep);
    const QString archiver = QStandardPaths::findExecutable(QStringLiteral("7za"));
    QVERIFY2(!archiver.isEmpty(), "7za is needed");
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    TestSupport::TemporaryFolder folder;
    ShellRun::prepareSession(folder);
    // The design and a source, packed as a design archive is.
    {
        const QString design = savedDesignFolder(folder, "packed");
        QVERIFY(!design.isEmpty());
        QDir(design).mkpath(QStringLiteral("src"));
        QFile source(design + QStringLiteral("/src/top.vhd"));
        QVERIFY(source.open(QIODevice::WriteOnly) && source.write("entity top is end;\n") > 0);
        source.close();
        QProcess pack;
        pack.setWorkingDirectory(design);
        pack.start(archiver, {QStringLiteral("a"), folder.filePath(QStringLiteral("packed.zip")),
                              QStringLiteral("packed.tvd.xml"), QStringLiteral("src")});
        QVERIFY(pack.waitForFinished(30000) && pack.exitCode() == 0);
    }
    const QString archive = folder.filePath(QStringLiteral("packed.zip"));
    // 7za as for a large archive: it does the run, then goes on for minutes
    // in the step named with programs of its own, saying when it got there.
    const QString reached = folder.filePath(QStringLiteral("reached"));
    const QString slow = folder.writeFile(
        QStringLiteral("bin/7za"),
        "#!/bin/bash\n\"" + archiver.toUtf8() + "\" \"$@\" || exit $?\n"
        "[ \"$1\" = \"$TRV_SLOW_STEP\" ] || exit 0\n"
        "for a; do [ \"$a\" = -- ] && exit 0; done\n"
        + TestSupport::leavingChildren() + ": > \"$TRV_REACHED\"\nwait\n");
    QFile::setPermissions(slow, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString designs = session.filePath(QStringLiteral("designs"));
    session.writeFile(QStringLiteral("designs/ExtractedArchives/notes.txt"), "the user's\n");
    const QStringList before = TestSupport::treeListing(designs);

    TestSupport::ProcessMark mark;
    QProcessEnvironment environment = withStandIns(mark, QFileInfo(slow).path());
    environment.insert(QStringLiteral("TRV_SLOW_STEP"), QString::fromLatin1(slowStep));
    environment.insert(QStringLiteral("TRV_REACHED"), reached);
    ShellRun::Session shell;
    shell.setEnvironment(environment);
    QVERIFY(shell.start({QStringLiteral("-session_path"), session.path()}));
    shell.command("designs list");
    shell.send("designs add " + ShellRun::tclWord(archive));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(reached), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(mark.processes(shell.processId()).size(), 1 + TestSupport::leavingChildrenCount, 10000);

    const QString ended = terminateLeavingNothing(shell, mark);
    QVERIFY2(ended.isEmpty(), qPrintable(ended));
    const QString errors = shell.errors();
    QVERIFY2(errors.contains(QStringLiteral("The opening of the archive %1 was given up: the program is ending.")
                                 .arg(archive)),
             qPrintable(errors));
    QVERIFY2(!errors.contains(QLatin1String("could not be extracted")), qPrintable(errors));
    QCOMPARE(TestSupport::treeListing(designs), before);
}

void tst_ShellEnding::signalDuringVersionControlQueryStopsTheClient_data()
{
    QTest::addColumn<bool>("ignoresTerm");
    QTest::newRow("the client ends when asked") << false;
    // Killed once the grace a stopped tool gets has passed.
    QTest::newRow("the client ignores SIGTERM") << true;
}

// A command that asks the Subversion client about a file waits for it, on a
// slow server or a large working copy for long. A termination signal stops
// the client with everything it started and ends the shell within moments.
void tst_ShellEnding::signalDuringVersionControlQueryStopsTheClient()
{
    QFETCH(bool, ignoresTerm);
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    TestSupport::TemporaryFolder folder;
    // svnversion as on a slow server, once the test says so: it answers,
    // then waits on programs of its own.
    const QString slowFrom = folder.filePath(QStringLiteral("slow"));
    const QString reached = folder.filePath(QStringLiteral("reached"));
    const QString client = folder.writeFile(QStringLiteral("bin/svnversion"),
                                            "#!/bin/bash\nprintf 'Unversioned directory'\n"
                                            "[ -e \"" + slowFrom.toUtf8() + "\" ] || exit 0\n"
                                            + QByteArray(ignoresTerm ? "trap '' TERM\n" : "")
                                            + TestSupport::leavingChildren() + ": > \"" + reached.toUtf8()
                                            + "\"\nwait\n");
    QFile::setPermissions(client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString source = folder.writeFile(QStringLiteral("work/top.vhd"), "entity top is end;\n");

    TestSupport::ProcessMark mark;
    ShellRun::Session shell;
    shell.setEnvironment(withStandIns(mark, QFileInfo(client).path()));
    QVERIFY(shell.start({QStringLiteral("-session_path"), session.path()}));
    shell.command("designs structures set_default {Custom Design} Default");
    shell.command("designs new queried");
    shell.command("files add " + ShellRun::tclWord(source));
    shell.command("files set_active " + ShellRun::tclWord(source));
    QCOMPARE(shell.command("sfile get vcs"), QStringLiteral("Unversioned"));
    folder.writeFile(QStringLiteral("slow"), QByteArray());
    shell.send("sfile get vcs");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(reached), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(mark.processes(shell.processId()).size(), 1 + TestSupport::leavingChildrenCount, 10000);

    const QString ended = terminateLeavingNothing(shell, mark, ignoresTerm ? 10000 : 5000);
    QVERIFY2(ended.isEmpty(), qPrintable(ended));
}

TRV_TEST_MAIN(tst_ShellEnding)
#include "tst_shellending.moc"
