#include "shellrun.h"

#include <builds/buildconfiguration.h>

#include <corvexacore/filelocker.h>

#include <QSettings>
#include <QtTest>

#include <csignal>
#include <testsupport/testmain.h>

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
    shell.command("designs structures set_default {Custom Design} Default");
    shell.command("designs new alpha");
    shell.command("design save");
    const QString file = shell.command("set f [file join [design get wfp] alpha.tvd.xml]");
    shell.command("design close");
    QVERIFY2(shell.command("designs add $f").startsWith(QLatin1String("Successfully")), qPrintable(shell.output()));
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
    ShellRun::Session shell;
    QVERIFY(shell.start({QStringLiteral("-session_path"), session.path()}));
    // A command waiting for a program it started keeps the shell busy
    // whatever the signal asks; the second signal ends it anyway.
    shell.send("exec sleep 5");
    QTest::qWait(300);
    shell.signal(SIGTERM);
    QTest::qWait(300);
    shell.signal(SIGTERM);
    QCOMPARE(shell.finish(10000), -2);
}

TRV_TEST_MAIN(tst_ShellEnding)
#include "tst_shellending.moc"
