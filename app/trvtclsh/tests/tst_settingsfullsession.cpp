#include "shellrun.h"

#include <QProcess>
#include <QtTest>
#include <testsupport/testmain.h>

#include <csignal>
#include <sys/resource.h>

// The settings files of the session when the disk under the session folder
// takes no more (files cannot grow past a few kilobytes, as on a full
// disk): opening and closing a design and quitting the shell keep every
// settings file as it was, and the shell says which could not be written
// and why.
class tst_SettingsFullSession : public QObject
{
    Q_OBJECT
private slots:
    void settingsSurviveAFullDisk();
};

namespace {

const qint64 kFileSizeLimit = 4096;

// Far past the limit, with a setting every later run needs.
QByteArray paddedSettings(const QByteArray& own)
{
    QByteArray text = own + "[Padding]\n";
    for (int i = 0; i < 100; ++i)
        text += "entry_" + QByteArray::number(i) + "=" + QByteArray(100, 'p') + "\n";
    return text;
}

} // namespace

void tst_SettingsFullSession::settingsSurviveAFullDisk()
{
    TestSupport::TemporaryFolder session;
    ShellRun::prepareSession(session);
    // A design to open later, made while the disk still takes everything.
    const ShellRun::Run first = ShellRun::run({QStringLiteral("-session_path"), session.path()},
                                              "designs new Kept {Custom Design} Default\n"
                                              "design save\n"
                                              "puts \"FILE=[file join [design get wfp] Kept.tvd.xml]\"\n"
                                              "design close\n");
    QCOMPARE(first.exitCode, 0);
    const qsizetype at = first.output.indexOf(QLatin1String("FILE="));
    QVERIFY2(at >= 0, qPrintable(first.output));
    const QString design_file = first.output.mid(at + 5).section(QLatin1Char('\n'), 0, 0);

    const QString local = session.filePath(QStringLiteral("local_settings.ini"));
    const QString projects = session.filePath(QStringLiteral("project_manager.ini"));
    const QByteArray local_before =
        TestSupport::readFile(local)
        + paddedSettings("[FirmwareDesigns]\nEnvironment\\firmware_repository_path=/fw/repository\n");
    const QByteArray projects_before = paddedSettings("[ProjectManager]\nopen_last_project=false\n");
    session.writeFile(QStringLiteral("local_settings.ini"), local_before);
    session.writeFile(QStringLiteral("project_manager.ini"), projects_before);
    QVERIFY(local_before.size() > 2 * kFileSizeLimit && projects_before.size() > 2 * kFileSizeLimit);

    QProcess shell;
    shell.setChildProcessModifier([] {
        const rlimit limit{rlim_t(kFileSizeLimit), rlim_t(kFileSizeLimit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // A write past the limit fails with EFBIG instead of ending the process.
        ::signal(SIGXFSZ, SIG_IGN);
    });
    shell.setProgram(QStringLiteral(TRV_BINARY_DIR "/bin/trvtclsh"));
    shell.setArguments({QStringLiteral("-session_path"), session.path()});
    shell.start();
    QVERIFY(shell.waitForStarted(10000));
    shell.write("designs add " + ShellRun::tclWord(design_file) + "\ndesign close\nquit\n");
    shell.closeWriteChannel();
    QVERIFY(shell.waitForFinished(60000));
    const QString errors = QString::fromUtf8(shell.readAllStandardError());

    QCOMPARE(TestSupport::readFile(local), local_before);
    QCOMPARE(TestSupport::readFile(projects), projects_before);
    QVERIFY2(errors.contains(QStringLiteral("Cannot write ") + QDir::toNativeSeparators(local)), qPrintable(errors));
}

TRV_TEST_GUILESS_MAIN(tst_SettingsFullSession)
#include "tst_settingsfullsession.moc"
