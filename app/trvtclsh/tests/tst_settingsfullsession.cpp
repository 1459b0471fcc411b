#include "shellrun.h"

#include <QProcess>
#include <QtTest>
#include <testsupport/testmain.h>

#include <csignal>
#include <sched.h>
#include <sys/mount.h>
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
    void sessionFolderThatCannotBeWritten_data();
    void sessionFolderThatCannotBeWritten();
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

void tst_SettingsFullSession::sessionFolderThatCannotBeWritten_data()
{
    QTest::addColumn<bool>("readOnlyMount");
    QTest::addColumn<QString>("reason");
    QTest::newRow("on a read-only file system") << true << "its file system is read-only";
    QTest::newRow("without write permission") << false << "no permission to make files there";
}

// A session folder the shell cannot write to: every settings file it could
// not keep names the folder that cannot be written, not a lock of another
// program (none runs), and the settings stay as they were.
void tst_SettingsFullSession::sessionFolderThatCannotBeWritten()
{
    QFETCH(bool, readOnlyMount);
    QFETCH(QString, reason);
    if (readOnlyMount && !ShellRun::User::canSwitch())
        QSKIP("A read-only mount of the session folder needs root.");
    TestSupport::TemporaryFolder root;
    const QString session = root.filePath(QStringLiteral("session"));
    const QString local = root.writeFile(QStringLiteral("session/local_settings.ini"),
                                         "[Designs]\nGeneral\\enable_auto_project_saves=false\n");
    const QByteArray before = TestSupport::readFile(local);

    QProcess shell;
    shell.setProgram(ShellRun::program());
    const QByteArray folder = QFile::encodeName(session);
    if (readOnlyMount) {
        // The mount lives in the shell's own mount namespace and goes with it.
        shell.setChildProcessModifier([folder] {
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0
                || ::mount(nullptr, folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                ::_exit(125);
        });
    } else if (ShellRun::User::canSwitch()) {
        // Root writes into any folder: the shell runs as a user of its own.
        QVERIFY(QFile::setPermissions(root.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                       | QFile::ReadOther | QFile::ExeOther));
        QVERIFY2(ShellRun::othersCanReach(root.path()),
                 "Other users cannot pass through the folders above the temporary folder: set TMPDIR to one they can.");
        const ShellRun::User user{QStringLiteral("ada"), 47101, 47101, 0, 022, root.filePath(QStringLiteral("home"))};
        QVERIFY(QDir().mkpath(user.home + QStringLiteral("/runtime")));
        QVERIFY(QFile::setPermissions(user.home + QStringLiteral("/runtime"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(ShellRun::giveTo(user.home, user) && ShellRun::giveTo(session, user));
        ShellRun::startAs(&shell, user);
    }
    if (!readOnlyMount)
        QCOMPARE(::chmod(folder.constData(), 0555), 0);
    shell.setArguments({QStringLiteral("-session_path"), session});
    shell.start();
    QVERIFY(shell.waitForStarted(10000));
    shell.write("designs new Unkept\nquit\n");
    shell.closeWriteChannel();
    QVERIFY(shell.waitForFinished(60000));
    const QString errors = QString::fromUtf8(shell.readAllStandardError());
    if (readOnlyMount && shell.exitCode() == 125 && errors.isEmpty())
        QSKIP("The session folder cannot be mounted read-only here (no mount namespace).");
    QCOMPARE(::chmod(folder.constData(), 0755), 0);

    QCOMPARE(TestSupport::readFile(local), before);
    const QString refusal = QStringLiteral("Cannot write %1: the folder %2 cannot be written: %3")
                                .arg(QDir::toNativeSeparators(local), QDir::toNativeSeparators(session), reason);
    QVERIFY2(errors.contains(refusal), qPrintable(errors));
    QVERIFY2(!errors.contains(QLatin1String("another program holds")), qPrintable(errors));
}

TRV_TEST_GUILESS_MAIN(tst_SettingsFullSession)
#include "tst_settingsfullsession.moc"
