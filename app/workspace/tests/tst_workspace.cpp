// Starts the workbench program as a child process with its own HOME, and
// drives it from outside: the command line, the files it leaves in its
// session folder, and a close request through the instance messenger.
#include "designfileconfigurations.h"

#include <appcore/instancemessenger.h>

#include <corvexacore/filelocker.h>

#include <testsupport/endingbound.h>
#include <testsupport/opencounter.h>
#include <testsupport/processmark.h>
#include <testsupport/slowdown.h>
#include <testsupport/testsupport.h>

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QTime>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <functional>

#include <csignal>
#include <unistd.h>
#include <testsupport/testmain.h>

using namespace TervalonCore;

namespace {

constexpr int StartTimeout = 60000;

QString program()
{
    return QStringLiteral(TRV_BINARY_DIR "/bin/TervalonWorkspace");
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One HOME with the session folder the workbench derives from it.
class Home
{
public:
    QString path() const { return m_folder.path(); }
    QString sessionPath() const { return m_folder.filePath(".local/share/Ostrel/TervalonWorkspace"); }
    QString settingsPath() const { return sessionPath() + "/local_settings.ini"; }
    QString sessionLogPath() const { return sessionPath() + "/session/Tervalon Workspace.log"; }
    QString windowSettingsPath() const { return m_folder.filePath(".config/Ostrel/Tervalon Workspace.conf"); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", path());
        environment.insert("XDG_CONFIG_HOME", path() + "/.config");
        environment.insert("XDG_DATA_HOME", path() + "/.local/share");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("USER", "tester");
        return environment;
    }

    QVariant setting(const QString& key) const
    {
        return QSettings(settingsPath(), QSettings::IniFormat).value(key);
    }

    // The session's start-up script, which the workbench runs once it has
    // started; false when it could not be written.
    bool writeStartupScript(const QByteArray& text) const { return writeFile(sessionPath() + "/Scripts/startup.tcl", text); }

    // The property definitions of a build step class as the installation
    // supplies them, in the session.
    bool installStepProperties(const QString& step) const
    {
        const QString properties = "/session/builds/properties/" + step + ".csv";
        return QDir().mkpath(QFileInfo(sessionPath() + properties).path())
            && QFile::copy(QStringLiteral(TRV_TEST_SOURCE_DIR "/../../../resources/config/tervalon_app_data")
                               + properties,
                           sessionPath() + properties);
    }

    // Writes the file, its folders made first.
    static bool writeFile(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly)
            && file.write(text) == text.size();
    }

    // A script the owner may run, as a build's tool.
    static bool writeTool(const QString& path, const QByteArray& script)
    {
        return writeFile(path, script) && QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    }

private:
    TestSupport::TemporaryFolder m_folder;
};

struct Run
{
    int exitCode = -1;
    QString output;
};

Run runToEnd(const Home& home, const QStringList& arguments,
             const QProcessEnvironment& environment = QProcessEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment.isEmpty() ? home.environment() : environment);
    process.start(program(), arguments);
    Run run;
    if (!process.waitForFinished(StartTimeout)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return run;
}

// Sends the signal to the running workbench (or to the process group it
// leads, with all it started there, as Ctrl+C in its terminal does) and
// waits for its end: the milliseconds it took, or -1 when it did not end
// within 30 s (it is then killed).
qint64 signalAndWait(QProcess* process, int signal, bool toGroup = false)
{
    QElapsedTimer ending;
    ending.start();
    // The id of none (0) would signal the test's own process group.
    const pid_t pid = pid_t(process->processId());
    if (pid > 0 && (!toGroup || ::getpgid(pid) == pid))
        ::kill(toGroup ? -pid : pid, signal);
    if (process->waitForFinished(30000))
        return ending.elapsed();
    process->kill();
    process->waitForFinished();
    return -1;
}

// Waits while the workbench runs until done() holds, for ms at most;
// whether it holds.
template <typename Done>
bool waitWhileRunning(QProcess* process, Done done, int ms = StartTimeout)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && process->state() == QProcess::Running && timer.elapsed() < ms)
        process->waitForFinished(200);
    return done();
}

// Waits while the workbench runs until the file is there; whether it is.
bool waitForFile(QProcess* process, const QString& path, int ms = StartTimeout)
{
    return waitWhileRunning(process, [&path] { return QFileInfo::exists(path); }, ms);
}

// Starts the workbench in the environment, its standard error the test's;
// false when it did not start.
bool startWorkbench(QProcess* process, const QProcessEnvironment& environment,
                    const QStringList& arguments = QStringList())
{
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program(), arguments);
    return process->waitForStarted();
}

// Starts the workbench and waits until its start-up script has made the
// file; false when it did not come (the session log says why).
bool startUntilMade(QProcess* process, const QProcessEnvironment& environment, const QString& file)
{
    return startWorkbench(process, environment) && waitForFile(process, file);
}

// How long the workbench takes here and now to end on SIGTERM with nothing
// under way: its start-up script opens the design at path (when one is
// named) and changes it, so that its end saves the design as an ending
// during work does. -1 when it did not start or end as asked.
qint64 endingWithNothingUnderWay(const Home& home, const QString& path = QString())
{
    const QString ready = home.path() + "/ready-to-end";
    QByteArray script = "after 500 {\n";
    if (!path.isEmpty())
        script += "    designs add {" + path.toUtf8() + "}\n    design set description {changed before the end}\n";
    script += "    close [open {" + ready.toUtf8() + "} w]\n}\n";
    QProcess idle;
    if (QFileInfo::exists(ready) || !home.writeStartupScript(script) || !startUntilMade(&idle, home.environment(), ready)) {
        idle.kill();
        idle.waitForFinished();
        return -1;
    }
    const qint64 took = signalAndWait(&idle, SIGTERM);
    const bool saved = path.isEmpty() || readAll(path).contains("changed before the end");
    return idle.exitStatus() == QProcess::NormalExit && idle.exitCode() == 128 + SIGTERM && saved ? took : -1;
}

// Waits for the workbench's end, killing it when it did not end in time.
void waitForEnd(QProcess* process)
{
    if (!process->waitForFinished(StartTimeout)) {
        process->kill();
        process->waitForFinished();
    }
}

// Waits for text in what this run adds to the session log (from offset on).
bool waitForLog(const Home& home, const QByteArray& text, qsizetype offset, QProcess* process)
{
    return waitWhileRunning(process,
                            [&] { return readAll(home.sessionLogPath()).mid(offset).contains(text); });
}

// Starts the workbench, waits until it is up, lets the test talk to it
// through a messenger, asks it to close and waits for its end; returns its
// exit code.
int startAndClose(const Home& home, const QStringList& arguments = QStringList(),
                  const std::function<void(InstanceMessenger&, int)>& whileRunning = nullptr,
                  const QProcessEnvironment& environment = QProcessEnvironment())
{
    const qsizetype offset = readAll(home.sessionLogPath()).size();
    QProcess process;
    process.setProcessEnvironment(environment.isEmpty() ? home.environment() : environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program(), arguments);
    process.waitForStarted();
    const bool started = waitForLog(home, "Application initialization completed in", offset, &process);
    int port = -1;
    for (const QString& entry : home.setting("General/occupied_ports").toStringList())
        port = qMax(port, entry.toInt());
    if (!started || port <= 0)
        qWarning() << "The workbench did not come up" << started << port;
    if (started && port > 0) {
        InstanceMessenger messenger(home.sessionPath(), home.settingsPath());
        messenger.setPortRange(port + 1);
        // An instrumented workbench answers later.
        messenger.setReplyWaitTime(InstanceMessenger::DefaultReplyWaitTime * TestSupport::slowdown());
        QString error;
        if (messenger.bindUdpSocket(&error)) {
            if (whileRunning)
                whileRunning(messenger, port);
            messenger.sendCloseInstanceRequest(port);
            messenger.unregisterPort();
        } else {
            qWarning().noquote() << "The test cannot send messages:" << error;
        }
    }
    if (!process.waitForFinished(StartTimeout)) {
        qWarning().noquote() << "The workbench did not end; its session log:\n" << readAll(home.sessionLogPath());
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

// A virtual display of its own (Xvfb), for what the workbench shows only on
// a screen: the first start's wizard.
class VirtualDisplay
{
public:
    ~VirtualDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }

    // False when there is no Xvfb or it did not come up.
    bool start()
    {
        const QString server = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (server.isEmpty())
            return false;
        // It takes the first free display and names it on its output.
        m_server.start(server, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
        QElapsedTimer timer;
        timer.start();
        while (m_server.state() != QProcess::NotRunning && !m_server.canReadLine() && timer.elapsed() < StartTimeout)
            m_server.waitForReadyRead(200);
        const QByteArray number = m_server.readLine().trimmed();
        m_name = number.isEmpty() ? QString() : QLatin1Char(':') + QString::fromLatin1(number);
        return !m_name.isEmpty();
    }

    // Whether a window of that title is shown on this display.
    bool showsWindow(const QString& title) const
    {
        QProcess info;
        info.start(QStringLiteral("xwininfo"), {"-display", m_name, "-root", "-tree"});
        if (!info.waitForFinished(StartTimeout) || info.exitCode() != 0)
            return false;
        return info.readAllStandardOutput().contains("\"" + title.toUtf8() + "\"");
    }

    // The workbench's environment on this display.
    QProcessEnvironment environment(QProcessEnvironment base) const
    {
        base.insert("QT_QPA_PLATFORM", "xcb");
        base.insert("DISPLAY", m_name);
        base.remove("WAYLAND_DISPLAY");
        base.remove("XAUTHORITY");
        return base;
    }

private:
    QProcess m_server;
    QString m_name;
};

} // namespace

class tst_Workspace : public QObject
{
    Q_OBJECT

private slots:
    void helpPrintsTheUsageAndTouchesNothing();
    void childInterpretersShareTheStandardChannels();
    void helpWithoutADisplay();
    void rootWithABrowserModeStarts();
    void startLoadsPluginsAndClosesInOrder();
    void runCountAndWindowSettingsPersist();
    void designGivenWithInputOptionIsOpened();
    void fileGivenWithExternalEditorRunsTheCustomCommand();
    void everyEndSavesAndShutsDown_data();
    void everyEndSavesAndShutsDown();
    void signalWhileTheFirstStartsWizardWaits_data();
    void signalWhileTheFirstStartsWizardWaits();
    void signalDuringBuildEndsItsToolTree_data();
    void signalDuringBuildEndsItsToolTree();
    void signalDuringOverwriteOfManyFilesEndsWithinMoments();
    void signalDuringIseProjectImportGivesItUp();
    void signalDuringLargeScriptImportGivesItUp_data();
    void signalDuringLargeScriptImportGivesItUp();
    void buildToolHoldsOnlyStandardDescriptors();
    void buildToolWaitingForAllItsChildrenEndsWithItsWork();
    void tclProgramHoldsOnlyStandardDescriptors();
    void tclPipelinesAreFollowedThroughTclsOwnPid();
    void signalDuringTclCommandEndsWithinMoments_data();
    void signalDuringTclCommandEndsWithinMoments();
    void exitDuringConsoleExecEndsWhatItsProgramLeft();
    void consoleProgramWithoutEndEnds_data();
    void consoleProgramWithoutEndEnds();
    void signalLateInALargeImportEndsWithinMoments_data();
    void signalLateInALargeImportEndsWithinMoments();
};

// Here, after the class: moc loses its way in a raw string placed before it.
// A design file as another workbench wrote it.
static bool writeDesignFile(const QString& path, const QByteArray& name)
{
    QByteArray text = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE component>
<spirit:component xmlns:spirit="http://www.spiritconsortium.org/XMLSchema/SPIRIT/1.5" xmlns:tervalon="http://www.tervalon.org/TervalonWorkspace">
  <spirit:vendor>ostrel</spirit:vendor>
  <spirit:library>dsp</spirit:library>
  <spirit:name>@name@</spirit:name>
  <spirit:version>1.000</spirit:version>
  <spirit:vendorExtensions>
    <tervalon:extensions>
      <spirit:parameters>
        <spirit:parameter>
          <spirit:name>DesignType</spirit:name>
          <spirit:value>Custom Design</spirit:value>
        </spirit:parameter>
      </spirit:parameters>
    </tervalon:extensions>
  </spirit:vendorExtensions>
</spirit:component>
)";
    text.replace("@name@", name);
    return Home::writeFile(path, text);
}

// A design at path whose configuration "Nightly Run" runs the tool with the
// arguments as its custom command. The session's start-up script opens the
// design, runs the given lines and builds it once the workbench is up, as a
// user would in the console; afterBuild runs once the build has ended,
// with its answer in "answer" and whether it failed in "failed".
static void prepareNightlyRun(const Home& home, const QString& path, const QString& tool, const QByteArray& beforeBuild,
                              const QString& arguments = QString(), const QByteArray& afterBuild = QByteArray())
{
    QVERIFY(writeDesignFile(path, "flows"));
    const QString added = DesignFileConfigurations::addNightlyRun(path, tool, arguments);
    QVERIFY2(added.isEmpty(), qPrintable(added));
    QVERIFY(home.installStepProperties(QStringLiteral("BuildStepCustomCommand")));
    QVERIFY(home.writeStartupScript(
        "after 500 {\n    designs add {" + path.toUtf8() + "}\n"
        "    builds set_active {Nightly Run}\n"
        + beforeBuild
        + (afterBuild.isEmpty() ? "    build run true\n" : "    set failed [catch {build run true} answer]\n")
        + afterBuild + "}\n"));
}

// A start-up script whose child interpreters close their standard channels,
// as a configuration or plug-in evaluated in one may, leaves the workbench's
// own as they were, however many do it, and the workbench ends as asked.
void tst_Workspace::childInterpretersShareTheStandardChannels()
{
    Home home;
    const QString result = home.path() + "/result";
    QVERIFY(home.writeStartupScript(
        "after 500 {\n"
        "    interp create child\n"
        "    child eval {puts {from the child}; puts stderr {child error}}\n"
        "    for {set i 0} {$i < 8} {incr i} {\n"
        "        interp create c$i; c$i eval {close stdout; close stderr; close stdin}; interp delete c$i\n"
        "    }\n"
        "    set f [open {" + result.toUtf8() + ".part} w]\n"
        "    puts $f [list [lsort [file channels std*]] [catch {puts still} e] [child eval {lsort [file channels]}]]\n"
        "    close $f\n"
        "    file rename {" + result.toUtf8() + ".part} {" + result.toUtf8() + "}\n"
        "    quit 0\n"
        "}\n"));
    QProcess process;
    QVERIFY(startWorkbench(&process, home.environment()));
    QVERIFY2(waitForFile(&process, result), readAll(home.sessionLogPath()).constData());
    waitForEnd(&process);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(readAll(result), QByteArray("{stderr stdin stdout} 0 {stderr stdin stdout}\n"));
}

void tst_Workspace::helpPrintsTheUsageAndTouchesNothing()
{
    Home home;
    const Run run = runToEnd(home, {"-h"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.startsWith("Launched with arguments: " + program() + ",-h"), qPrintable(run.output));
    QVERIFY(run.output.contains("\nTervalon Workspace v.2.2.0."));
    QVERIFY(run.output.contains(program() + " -i \"<Design file path>\"\n"));
    QVERIFY(run.output.contains(program() + " -np\n"));
    QVERIFY(run.output.trimmed().endsWith("which will be loaded in this session."));
    QVERIFY(!QFileInfo::exists(home.sessionPath()));
}

void tst_Workspace::helpWithoutADisplay()
{
    Home home;
    QProcessEnvironment environment = home.environment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QLatin1String(name));
    const Run run = runToEnd(home, {"-h"}, environment);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.trimmed().endsWith("which will be loaded in this session."), qPrintable(run.output));
}

// As the quick start runs it: as root, with a browser mode whose page the web
// engine loads at start, on this start and the next.
void tst_Workspace::rootWithABrowserModeStarts()
{
    if (geteuid() != 0)
        QSKIP("Only a process running as root shows the web engine's refusal.");
    Home home;
    QVERIFY(QDir().mkpath(home.sessionPath()));
    {
        QSettings settings(home.settingsPath(), QSettings::IniFormat);
        settings.beginGroup("Browser Modes");
        settings.setValue("custom_modes", QVariantMap{{"Team Wiki", "about:blank"}});
        settings.setValue("active_modes", QStringList{"Team Wiki"});
    }
    QProcessEnvironment environment = home.environment();
    environment.remove("QTWEBENGINE_DISABLE_SANDBOX");
    environment.remove("QTWEBENGINE_CHROMIUM_FLAGS");
    for (int start = 1; start <= 2; ++start) {
        QCOMPARE(startAndClose(home, {}, nullptr, environment), 0);
        const QByteArray log = readAll(home.sessionLogPath());
        QCOMPARE(log.count("Running as root: the web engine of the browser modes runs without its sandbox."),
                 start);
    }
}

void tst_Workspace::startLoadsPluginsAndClosesInOrder()
{
    Home home;
    QCOMPARE(startAndClose(home), 0);

    const QByteArray log = readAll(home.sessionLogPath());
    QVERIFY(log.contains("Plugin Standard Design Parsers Plugin initialized."));
    QVERIFY(!log.contains("core plugins are not active"));
    const QList<QByteArray> steps{"Shutting down: finalizing the design manager.",
                                  "Shutting down: finalizing the design structure manager.",
                                  "Shutting down: finalizing the core manager.",
                                  "Shutting down: closing the project.",
                                  "Shutting down: saving the shortcut mapping.",
                                  "Shutting down: finalizing the plug-ins.",
                                  "Shutting down: done."};
    qsizetype position = 0;
    for (const QByteArray& step : steps) {
        const qsizetype found = log.indexOf(step, position);
        QVERIFY2(found >= 0, step.constData());
        position = found;
    }
    QVERIFY(!QSettings(home.settingsPath(), QSettings::IniFormat).contains("General/occupied_ports"));
    QVERIFY(QSettings(home.settingsPath(), QSettings::IniFormat).contains("General/ExtensionWidgetStates/bottom_collapsed"));
    QVERIFY(QFileInfo::exists(home.sessionPath() + "/shortcut_mapping.smf"));
    QVERIFY(QFileInfo::exists(home.sessionPath() + "/Scripts/startup.tcl"));
    QCOMPARE(home.setting("Designs/Environment/default_author").toString(), QStringLiteral("tester"));
}

void tst_Workspace::runCountAndWindowSettingsPersist()
{
    Home home;
    QCOMPARE(startAndClose(home), 0);
    QCOMPARE(home.setting("General/Tervalon Workspace/RunCount").toInt(), 1);
    // The first start shows the window maximised.
    QSettings window(home.windowSettingsPath(), QSettings::IniFormat);
    QVERIFY2(window.allKeys().join(' ').contains("maximized"), qPrintable(window.allKeys().join(' ')));

    QCOMPARE(startAndClose(home), 0);
    QCOMPARE(home.setting("General/Tervalon Workspace/RunCount").toInt(), 2);
    QCOMPARE(home.setting("General/RunCount").toInt(), 2);
    QSettings again(home.windowSettingsPath(), QSettings::IniFormat);
    QVERIFY(again.allKeys().join(' ').contains("geometry"));
}

// A design file as another workbench wrote it, in a folder whose name holds
// a comma and a blank: the path must reach the design manager whole.
void tst_Workspace::designGivenWithInputOptionIsOpened()
{
    Home home;
    const QString folder = home.path() + "/designs/fifo, rev 2";
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/fifo.tvd.xml";
    QVERIFY(writeDesignFile(path, "fifo"));
    const QByteArray written = readAll(path);
    const QString lock = Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFilePath(path);

    bool lockedWhileOpen = false;
    QHash<int, QStringList> reported;
    bool unlockedAfterClose = false;
    const int exitCode = startAndClose(home, {"-i", path}, [&](InstanceMessenger& messenger, int port) {
        lockedWhileOpen = QFileInfo::exists(lock);
        reported = messenger.openDesignFilesInOtherInstances();
        messenger.sendSaveAndCloseDesignRequest(path);
        QElapsedTimer timer;
        timer.start();
        while (QFileInfo::exists(lock) && timer.elapsed() < StartTimeout)
            QTest::qWait(100);
        unlockedAfterClose = !QFileInfo::exists(lock);
        Q_UNUSED(port)
    });
    QCOMPARE(exitCode, 0);
    const QByteArray log = readAll(home.sessionLogPath());
    QVERIFY2(log.contains("Launching with input design: " + path.toUtf8()), log.constData());
    QVERIFY(lockedWhileOpen);
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.begin().value(), QStringList{path});
    QVERIFY(unlockedAfterClose);
    // Saved by the workbench's own writer, and remembered as a recent design.
    const QByteArray saved = readAll(path);
    QVERIFY(saved != written);
    QVERIFY(saved.contains("<spirit:name>fifo</spirit:name>"));
    QCOMPARE(home.setting("Designs/General/recent_design_stack").toStringList(), QStringList{path});
}

// The user's own editor for text files gets the file named on the command
// line as one argument, once, although its path holds blanks.
void tst_Workspace::fileGivenWithExternalEditorRunsTheCustomCommand()
{
    Home home;
    const QString record = home.path() + "/record.log";
    const QString editor = home.path() + "/my tools/editor.sh";
    QVERIFY(Home::writeTool(
        editor,
        QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\n").arg(record).toUtf8()));
    const QString notes = home.path() + "/my notes/notes.txt";
    QVERIFY(Home::writeFile(notes, "remember\n"));
    {
        QVERIFY(QDir().mkpath(home.sessionPath()));
        QSettings settings(home.settingsPath(), QSettings::IniFormat);
        settings.setValue("Editing/use_custom_text_editor", true);
        settings.setValue("Editing/custom_text_editor_command", "{" + editor + "} %{FILE_PATH}");
    }
    QCOMPARE(startAndClose(home, {notes, "-e", "External Editor"}), 0);
    QTRY_COMPARE(readAll(record), (notes + "\n").toUtf8());
    const QByteArray log = readAll(home.sessionLogPath());
    QVERIFY2(!log.contains("Cannot open"), log.constData());
}

// "quit" in the Tcl console, SIGTERM (a logout, a service manager) and SIGHUP
// end the workbench through its ordinary shut-down: the unsaved design is
// saved, its lock released and the shut-down runs to its end. A design that
// cannot be saved (another program changed its file) keeps its changes in a
// recovery copy, and the signal still ends the workbench without a question.
void tst_Workspace::everyEndSavesAndShutsDown_data()
{
    QTest::addColumn<QByteArray>("ending");
    QTest::addColumn<bool>("changedOutside");
    QTest::addColumn<int>("status");
    QTest::newRow("quit in the console") << QByteArray("quit 5") << false << 5;
    QTest::newRow("SIGTERM") << QByteArray("SIGTERM") << false << 128 + SIGTERM;
    QTest::newRow("SIGHUP") << QByteArray("SIGHUP") << false << 128 + SIGHUP;
    QTest::newRow("SIGTERM, file changed outside") << QByteArray("SIGTERM") << true << 128 + SIGTERM;
}

void tst_Workspace::everyEndSavesAndShutsDown()
{
    QFETCH(QByteArray, ending);
    QFETCH(bool, changedOutside);
    QFETCH(int, status);
    Home home;
    const QString path = home.path() + "/designs/alpha/alpha.tvd.xml";
    QVERIFY(writeDesignFile(path, "alpha"));
    // The session's start-up script opens the design and changes it once the
    // workbench is up, as a user would in the console.
    const QString ready = home.path() + "/ready";
    QVERIFY(home.writeStartupScript("after 500 {\n    designs add {" + path.toUtf8() + "}\n"
                                    "    design set description {unsaved work}\n"
                                    + (changedOutside ? "    set out [open {" + path.toUtf8() + "} a]\n"
                                                        "    puts $out {<!-- changed outside -->}\n"
                                                        "    close $out\n"
                                                      : QByteArray())
                                    + "    close [open {" + ready.toUtf8() + "} w]\n"
                                    + (ending.startsWith("SIG") ? QByteArray() : "    " + ending + "\n") + "}\n"));
    const QString lock = Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFilePath(path);

    QProcess process;
    QVERIFY(startWorkbench(&process, home.environment()));
    QVERIFY2(waitForFile(&process, ready), readAll(home.sessionLogPath()).constData());
    if (ending.startsWith("SIG")) {
        QVERIFY(QFileInfo::exists(lock));
        ::kill(pid_t(process.processId()), ending == "SIGTERM" ? SIGTERM : SIGHUP);
    }
    waitForEnd(&process);
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    const QString recovery = path + ".recovery.xml";
    if (changedOutside) {
        QVERIFY(readAll(path).contains("<!-- changed outside -->"));
        QVERIFY(!readAll(path).contains("unsaved work"));
        QVERIFY(readAll(recovery).contains("unsaved work"));
    } else {
        QVERIFY(readAll(path).contains("unsaved work"));
        QVERIFY(!QFileInfo::exists(recovery));
    }
    QVERIFY(!QFileInfo::exists(lock));
    QVERIFY(readAll(home.sessionLogPath()).contains("Shutting down: done."));
}

// The first start in a session shows the Configuration Wizard, and start-up
// waits for its answer, with a design the command line opened and a change
// the session's start-up script made meanwhile. A termination signal then
// ends the workbench as at any other time: the wizard closes as cancelled,
// the design is saved with the change and unlocked, and the status tells
// the signal. The wizard shows only on a screen: a virtual one here.
// Before that, opening the design asks for its design structure when its
// file names none: the signal closes that question as cancelled too, and the
// opening is given up, leaving the design file as it was.
void tst_Workspace::signalWhileTheFirstStartsWizardWaits_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("designAsks");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGTERM while opening the design asks") << int(SIGTERM) << true;
}

void tst_Workspace::signalWhileTheFirstStartsWizardWaits()
{
    QFETCH(int, signal);
    QFETCH(bool, designAsks);
    VirtualDisplay display;
    if (!display.start())
        QSKIP("No virtual display (Xvfb) to show the wizard on.");
    Home home;
    const QString path = home.path() + "/designs/alpha/alpha.tvd.xml";
    QVERIFY(writeDesignFile(path, "alpha"));
    if (!designAsks) {
        // Its design structure is named: opening it asks nothing.
        QByteArray text = readAll(path);
        text.replace("</spirit:parameters>", "  <spirit:parameter>\n          <spirit:name>DatabaseId</spirit:name>\n"
                                             "          <spirit:value>Default</spirit:value>\n"
                                             "        </spirit:parameter>\n      </spirit:parameters>");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    }
    const QString ready = home.path() + "/ready";
    // Changes the design once the command line has opened it.
    QVERIFY(home.writeStartupScript("proc change {} {\n"
                                    "    if {[catch {design set description {changed before the wizard}}]} {\n"
                                    "        after 200 change\n"
                                    "        return\n"
                                    "    }\n"
                                    "    close [open {" + ready.toUtf8() + "} w]\n"
                                    "}\n"
                                    "after 500 change\n"));
    const QString lock = Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFilePath(path);
    const QByteArray written = readAll(path);

    QProcess process;
    QVERIFY(startWorkbench(&process, display.environment(home.environment()), {QStringLiteral("-i"), path}));
    if (designAsks) {
        // The question is on screen.
        QVERIFY(waitWhileRunning(&process,
                                 [&display] { return display.showsWindow(QStringLiteral("Please Select Database")); }));
        QVERIFY(!readAll(home.sessionLogPath()).contains("Successfully parsed design"));
    } else {
        QVERIFY2(waitForFile(&process, ready), readAll(home.sessionLogPath()).constData());
        // Start-up has not ended: the wizard waits for its answer.
        QTest::qWait(500);
    }
    QVERIFY(QFileInfo::exists(lock));
    QVERIFY(!readAll(home.sessionLogPath()).contains("Application initialization completed in"));

    const qint64 took = signalAndWait(&process, signal);
    QVERIFY2(took >= 0, "the workbench did not end");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 128 + signal);
    const QByteArray saved = readAll(path);
    if (designAsks) {
        // The opening was given up for the end while it asked: the design
        // file is as it was, and the next start asks again.
        QCOMPARE(saved, written);
    } else {
        // Saved with what changed: the structure the design names, and the
        // script's change.
        QVERIFY2(saved.contains("DatabaseId"), saved.constData());
        QVERIFY2(saved.contains("changed before the wizard"), saved.constData());
    }
    QVERIFY(!QFileInfo::exists(path + ".recovery.xml"));
    QVERIFY(!QFileInfo::exists(lock));
    QVERIFY(readAll(home.sessionLogPath()).contains("Shutting down: done."));
}

// A build's custom command runs a script that starts programs of its own,
// also in process groups and sessions of their own, the way a vendor tool
// does that traps SIGTERM to write its state first, or one that ends at
// once. A termination signal to the workbench while it builds stops the
// build and ends that whole tree (killed once the stop's grace has passed),
// and the workbench ends with the signal's status once the stopped build has
// unwound, never closing the design under it: the design file holds the
// change made before the build and the target folder the build added, is
// whole and unlocked. Killed outright, the workbench can end nothing itself:
// the tree ends all the same. Repeated: a race shows in some runs only.
void tst_Workspace::signalDuringBuildEndsItsToolTree_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("toolIgnoresTerm");
    // What else the tool leaves: a "daemon" that cleared its environment, a
    // "helper" it starts from its SIGTERM trap in a session of its own.
    QTest::addColumn<QByteArray>("leaves");
    QTest::newRow("SIGTERM, the tool ends at once") << int(SIGTERM) << false << QByteArray();
    for (int run = 1; run <= 5; ++run)
        QTest::addRow("SIGTERM, the tool ignores it, run %d", run) << int(SIGTERM) << true << QByteArray();
    QTest::newRow("SIGHUP, the tool ignores SIGTERM") << int(SIGHUP) << true << QByteArray();
    QTest::newRow("SIGINT, the tool ignores SIGTERM") << int(SIGINT) << true << QByteArray();
    QTest::newRow("SIGKILL, the tool ignores SIGTERM") << int(SIGKILL) << true << QByteArray();
    QTest::newRow("SIGTERM, the tool started a daemon") << int(SIGTERM) << false << QByteArray("daemon");
    QTest::newRow("SIGKILL, the tool started a daemon") << int(SIGKILL) << false << QByteArray("daemon");
    QTest::newRow("SIGKILL, the tool starts a helper when asked to end")
        << int(SIGKILL) << false << QByteArray("helper");
}

void tst_Workspace::signalDuringBuildEndsItsToolTree()
{
    QFETCH(int, signal);
    QFETCH(bool, toolIgnoresTerm);
    QFETCH(QByteArray, leaves);
    Home home;
    const TestSupport::UnmarkedSleeps daemon("/bin/sleep", 3513);
    // The workbench's own helpers (the web engine's) carry the workbench's
    // mark; the tool's tree carries a mark of its own.
    TestSupport::ProcessMark mark;
    TestSupport::ProcessMark toolMark;
    const QString markName = QStringLiteral("TRV_TEST_PROCESS_MARK");
    const QString tool = home.path() + "/tool.sh";
    // An ignored signal stays ignored in what the script starts.
    const QByteArray trap = toolIgnoresTerm         ? "trap '' TERM\n"
                            : leaves == "helper" ? "trap 'setsid sleep 3109 & exit 0' TERM\n"
                                                 : "";
    QVERIFY(Home::writeTool(tool, "#!/bin/bash\n" + trap + "export " + markName.toUtf8() + "='"
                                      + toolMark.environment(QProcessEnvironment()).value(markName).toUtf8() + "'\n"
                                      + TestSupport::leavingChildren()
                                      + (leaves == "daemon" ? TestSupport::clearedDaemon(daemon.seconds()) : QByteArray())
                                      + "wait\n"));
    const QString path = home.path() + "/designs/flows/flows.tvd.xml";
    prepareNightlyRun(home, path, tool, "    design set description {changed while building}\n");
    if (QTest::currentTestFailed())
        return;
    const QString lock = Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFilePath(path);

    QProcess process;
    QElapsedTimer starting;
    starting.start();
    QVERIFY(startWorkbench(&process, mark.environment(home.environment())));
    // The daemon first: until it has cleared its environment it carries the
    // mark and would be counted with the others.
    if (leaves == "daemon")
        QTRY_COMPARE_WITH_TIMEOUT(daemon().size(), qsizetype(1), StartTimeout);
    // The programs the script started, also in process groups and sessions of their own.
    QTRY_COMPARE_WITH_TIMEOUT(toolMark.processes().size(), TestSupport::leavingChildrenCount, StartTimeout);
    // What the start took here and now, up to the build's tool tree.
    const qint64 started = starting.elapsed();
    QVERIFY(QFileInfo::exists(lock));
    // The workbench has looked at its runs since it adopted the daemon.
    if (leaves == "daemon")
        QTest::qWait(2500);

    const qint64 workbench = process.processId();
    const qint64 took = signalAndWait(&process, signal);
    // What ends what is left of the runs once the workbench has gone (asked
    // to end, then killed two seconds later): looked at when it has ended,
    // not at a moment when nothing happens to show.
    QVERIFY(TestSupport::waitForToolWatchdog(workbench, 10000 * TestSupport::slowdown()));
    if (signal == SIGKILL) {
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(toolMark.processes(), QList<qint64>());
        QCOMPARE(daemon(), QList<qint64>());
        return;
    }
    QVERIFY2(took >= 0, "the workbench did not end");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 128 + signal);
    QCOMPARE(toolMark.processes(), QList<qint64>());
    QCOMPARE(daemon(), QList<qint64>());
    // The workbench's own helpers end on their own once it has gone.
    QVERIFY(mark.noneRunFor(500, 5000 * TestSupport::slowdown()));
    const QByteArray log = readAll(home.sessionLogPath());
    const QByteArray saved = readAll(path);
    QDomDocument document;
    QVERIFY2(document.setContent(saved), saved.constData());
    QVERIFY(saved.contains("Nightly Run"));
    QVERIFY2(saved.contains("changed while building"), saved.constData());
    // The target folder the build added to the design while it ran.
    QVERIFY(saved.contains("<spirit:name>build/nightly_run</spirit:name>"));
    QVERIFY(!QFileInfo::exists(lock));
    QVERIFY(log.contains("Shutting down: done."));

    // Within moments: a tool that ignores the request is killed once the
    // stop's grace has passed, and the rest takes what the workbench's
    // ending on the same design with nothing under way takes now.
    const qint64 plain = endingWithNothingUnderWay(home, path);
    QVERIFY2(plain >= 0, "the workbench did not end with nothing under way");
    QVERIFY2(took < TestSupport::stoppingEndingBound(plain, started),
             qPrintable(QStringLiteral("ended after %1 ms, against %2 ms with nothing under way and a start of %3 ms")
                            .arg(took)
                            .arg(plain)
                            .arg(started)));
}

// A build's tool writes many files into its target, which its Process
// Generated Files step adds to the design, open in the workbench with its
// views; the console's "design clean" then deletes them, as the next run's
// Overwrite does (which a run without a screen never answers). SIGTERM while
// it deletes ends the workbench within moments: the clean stops between two
// files, the design file names exactly the files that are left, no lock
// stays and the shut-down runs to its end.
void tst_Workspace::signalDuringOverwriteOfManyFilesEndsWithinMoments()
{
    // The end saves the design, which takes its time for many more.
    const int count = 6000;
    Home home;
    const QString where = home.path() + "/where";
    const QString tool = home.path() + "/tool.sh";
    // Run in the build's target folder, the tool says where that is.
    QVERIFY(Home::writeTool(tool, "#!/bin/bash\npwd > \"$1\"\nfor i in $(seq " + QByteArray::number(count)
                                      + "); do : > out_$i.txt; done\n"));
    const QString path = home.path() + "/designs/flows/flows.tvd.xml";
    QVERIFY(writeDesignFile(path, "flows"));
    const QString added = DesignFileConfigurations::addNightlyRun(path, tool, where, true);
    QVERIFY2(added.isEmpty(), qPrintable(added));
    for (const char* step : {"BuildStepCustomCommand", "BuildStepProcessGeneratedFiles"})
        QVERIFY(home.installStepProperties(QLatin1String(step)));
    QVERIFY(home.writeStartupScript("after 500 {\n    designs add {" + path.toUtf8()
                                    + "}\n    builds set_active {Nightly Run}\n"
                                      "    build run true\n    design clean true\n}\n"));
    const QString lock = Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFilePath(path);

    QProcess process;
    QVERIFY(startWorkbench(&process, home.environment()));
    QVERIFY(waitForFile(&process, where));
    QString target;
    const auto written = [&target] { return QDir(target).entryList({QStringLiteral("out_*")}, QDir::Files).size(); };
    // The first run has written them all, the second has begun to delete.
    bool full = false;
    QElapsedTimer waited;
    waited.start();
    // Looked at often: the signal is to come while the clean deletes.
    bool deleting = false;
    while (!deleting && process.state() == QProcess::Running && waited.elapsed() < 120000) {
        target = QString::fromUtf8(readAll(where)).trimmed();
        full = full || written() == count;
        deleting = full && written() < count;
        if (!deleting)
            QTest::qWait(5);
    }
    QVERIFY2(deleting, qPrintable(QStringLiteral("%1 files in %2").arg(written()).arg(target)));
    const qint64 took = signalAndWait(&process, SIGTERM);
    QVERIFY2(took >= 0, "the workbench did not end");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 128 + SIGTERM);
    QVERIFY2(written() > 0, "the Overwrite was not stopped");
    const QString named = DesignFileConfigurations::namesWhatIsLeft(path, target);
    QVERIFY2(named.isEmpty(), qPrintable(named));
    QVERIFY(!QFileInfo::exists(lock));
    const QByteArray log = readAll(home.sessionLogPath());
    QVERIFY(log.contains("Shutting down: done."));

    // Within moments: the ending takes no longer than the workbench's ending
    // on the same design with nothing under way, measured now on this
    // machine, which saves what is left as this one did.
    const qint64 plain = endingWithNothingUnderWay(home, path);
    QVERIFY2(plain >= 0, "the workbench did not end with nothing under way");
    QVERIFY2(took < 2 * plain + 1000 * TestSupport::slowdown(),
             qPrintable(QStringLiteral("ended after %1 ms, against %2 ms with nothing under way").arg(took).arg(plain)));
}

// Reading an ISE project waits on the ISE Tcl shell xtclsh, which for a
// large project takes a while. SIGTERM to the workbench while its console
// imports one stops xtclsh with what it started and ends the workbench
// within moments: the session log says once that the import was given up
// and names no other reason, no xtclsh starts after the stop, and nothing is
// left of the import: the project's folder and the design repository are as
// they were.
void tst_Workspace::signalDuringIseProjectImportGivesItUp()
{
    Home home;
    TestSupport::ProcessMark toolMark;
    const QString markName = QStringLiteral("TRV_TEST_PROCESS_MARK");
    const QString started = home.path() + "/xtclsh.starts";
    // xtclsh as on a large project: it records its start and works on with
    // a program of its own.
    const QString ise = home.path() + "/ise";
    const auto write = &Home::writeFile;
    QVERIFY(write(ise + "/ISE/bin/lin64/xtclsh",
                  "#!/bin/sh\necho \"$$\" >> '" + started.toUtf8() + "'\nexport " + markName.toUtf8() + "='"
                      + toolMark.environment(QProcessEnvironment()).value(markName).toUtf8()
                      + "'\nsleep 300 &\nwait\n"));
    QVERIFY(QFile::setPermissions(ise + "/ISE/bin/lin64/xtclsh",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(write(ise + "/common/fileset.txt", "name=ISE\nversion=13.4\n"));
    const QString work = home.path() + "/work";
    const QString repository = home.path() + "/repository";
    QVERIFY(QDir().mkpath(repository));
    QVERIFY(write(work + "/src/top_entity.vhd", "entity top_entity is end;\n"));
    const QString xise = work + "/in/top.xise";
    QVERIFY(write(xise, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project xmlns:xil_pn=\"http://www.xilinx.com/"
                        "XMLSchema\"><version xil_pn:ise_version=\"13.4\" xil_pn:schema_version=\"2\"/></project>\n"));
    {
        QVERIFY(QDir().mkpath(home.sessionPath()));
        QSettings settings(home.settingsPath(), QSettings::IniFormat);
        settings.setValue("Plugins/Xilinx ISE Integration/environments", QVariantMap{{"ISE 13.4", ise + "/ISE"}});
        settings.setValue("Plugins/Xilinx ISE Integration/active_ise_environment", "ISE 13.4");
        settings.setValue("FirmwareDesigns/Environment/firmware_repository_path", repository);
    }
    const QStringList project = TestSupport::treeListing(work);
    // The session's start-up script imports the project once the workbench
    // is up, as a user would in the console.
    QVERIFY(home.writeStartupScript("after 500 {\n    designs add {" + xise.toUtf8() + "}\n}\n"));

    QProcess process;
    QElapsedTimer starting;
    starting.start();
    QVERIFY(startWorkbench(&process, home.environment()));
    QTRY_COMPARE_WITH_TIMEOUT(readAll(started).count('\n'), qsizetype(1), StartTimeout);
    // The program xtclsh started.
    QTRY_COMPARE_WITH_TIMEOUT(toolMark.processes().size(), qsizetype(1), 10000);
    // What the start took here and now, up to the import's xtclsh.
    const qint64 startTook = starting.elapsed();

    const qint64 workbench = process.processId();
    const qint64 took = signalAndWait(&process, SIGTERM);
    QVERIFY2(took >= 0, "the workbench did not end");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 128 + SIGTERM);
    QVERIFY(TestSupport::waitForToolWatchdog(workbench, 10000 * TestSupport::slowdown()));
    QCOMPARE(toolMark.processes(), QList<qint64>());
    QCOMPARE(readAll(started).count('\n'), qsizetype(1));
    const QString log = QString::fromUtf8(readAll(home.sessionLogPath()));
    const QString given_up = QStringLiteral("The import of %1 was given up: the program is ending.").arg(xise);
    QCOMPARE(log.count(given_up), qsizetype(1));
    QCOMPARE(log.count("given up"), qsizetype(1));
    for (const char* reason : {"xtclsh failed", "Failed to launch", "Cannot start", "\"Top\"", "could not be read",
                               "exit code", "See the", "Failed to parse"})
        QVERIFY2(!log.contains(QLatin1String(reason)), reason);
    QVERIFY(log.contains("Shutting down: done."));
    QCOMPARE(TestSupport::treeListing(work), project);
    QCOMPARE(TestSupport::treeListing(repository), QStringList());
    // Within moments: xtclsh is stopped as a tool is, and the rest takes what
    // the workbench's ending with nothing under way takes now.
    const qint64 plain = endingWithNothingUnderWay(home);
    QVERIFY2(plain >= 0, "the workbench did not end with nothing under way");
    QVERIFY2(took < TestSupport::stoppingEndingBound(plain, startTook),
             qPrintable(QStringLiteral("ended after %1 ms, against %2 ms with nothing under way and a start of %3 ms")
                            .arg(took)
                            .arg(plain)
                            .arg(startTook)));
}

void tst_Workspace::signalDuringLargeScriptImportGivesItUp_data()
{
    // How the import starts: the steps the user takes, or none when the
    // start-up script runs it.
    QTest::addColumn<QStringList>("steps");
    // Dialogs that ask the user show on a screen only.
    QTest::addColumn<bool>("onScreen");
    // Whether the signal comes once the script is read and its design is
    // being made, rather than while it is read.
    QTest::addColumn<bool>("whileMade");
    // Whether the start-up script runs the import within a catch, and goes
    // on after it if it may.
    QTest::addColumn<bool>("caught");
    const QStringList menu{"menu File|New|New Design", "row Firmware Design", "row Import Altera Quartus Tcl Script",
                           "ok", "file %1"};
    QTest::newRow("start-up script") << QStringList() << false << false << false;
    QTest::newRow("typed into the Tcl Console") << QStringList{"console designs add {%1}"} << false << false << false;
    QTest::newRow("File > New > New Design, Import Altera Quartus Tcl Script") << menu << true << false << false;
    QTest::newRow("start-up script, while its design is made") << QStringList() << false << true << false;
    QTest::newRow("typed into the Tcl Console, while its design is made")
        << QStringList{"console designs add {%1}"} << false << true << false;
    QTest::newRow("start-up script, within a catch") << QStringList() << false << false << true;
    QTest::newRow("start-up script, within a catch, while its design is made")
        << QStringList() << false << true << true;
}

// A Quartus script of a million commands takes the workbench seconds to
// read and minutes to make a design of; one of a hundred thousand takes it a
// minute to make a design of once it is read. SIGTERM while it is imported,
// by "designs add" in the session's start-up script (a timer's script) or
// typed into the Tcl Console, or through the menu and its dialogs, ends the
// workbench within moments: the reading is given up between its commands,
// and the making of the design between its files. The session log says once
// that the import was given up and names no other reason, and nothing is
// left of it: the design repository holds no design and no lock, the input
// is as it was, and the session holds no folder of the design. A catch
// around the import does not take the end for the import's error: the
// script that ran it goes no further.
void tst_Workspace::signalDuringLargeScriptImportGivesItUp()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, onScreen);
    QFETCH(bool, whileMade);
    QFETCH(bool, caught);
    VirtualDisplay display;
    if (onScreen && !display.start())
        QSKIP("No virtual display (Xvfb) to show the dialogs on.");
    Home home;
    const QString work = home.path() + "/work";
    const QString repository = home.path() + "/repository";
    QVERIFY(QDir().mkpath(work) && QDir().mkpath(repository));
    const QString input = work + "/top.tcl";
    {
        const int commands = whileMade ? 100000 : 1000000;
        // The top level named, the script is looked at once and read three
        // times, to judge it, for its settings and for its files.
        QByteArray script = whileMade ? "set_global_assignment -name TOP_LEVEL_ENTITY top\n" : "";
        script.reserve(60 * commands);
        for (int i = 0; i < commands; ++i)
            script += "set_global_assignment -name VHDL_FILE src/f" + QByteArray::number(i) + ".vhd\n";
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(script) == script.size());
    }
    {
        QVERIFY(QDir().mkpath(home.sessionPath() + "/Scripts"));
        QSettings settings(home.settingsPath(), QSettings::IniFormat);
        settings.setValue("FirmwareDesigns/Environment/firmware_repository_path", repository);
        // Not the first start: no wizard waits for the user.
        settings.setValue("General/Tervalon Workspace/RunCount", 1);
        settings.setValue("General/RunCount", 1);
    }
    const QString reading = home.path() + "/reading";
    const QString went_on = home.path() + "/went_on";
    QProcessEnvironment environment = onScreen ? display.environment(home.environment()) : home.environment();
    if (!steps.isEmpty()) {
        // Clicked and typed once the main window shows.
        environment.insert("QT_PLUGIN_PATH", TRV_TYPIST_DIR);
        environment.insert("QT_QPA_GENERIC_PLUGINS", "trvtypist");
        environment.insert("TRV_TEST_STEPS", steps.join('\n').arg(input));
        environment.insert("TRV_TEST_TYPED_MARK", reading);
    } else {
        const QByteArray import = "designs add {" + input.toUtf8() + "}";
        QVERIFY(home.writeStartupScript("after 500 {\n    close [open {" + reading.toUtf8() + "} w]\n    "
                                        + (caught ? "catch {" + import + "} answer\n    close [open {" + went_on.toUtf8()
                                                        + "} w]\n"
                                                  : import + "\n")
                                        + "}\n"));
    }
    const QStringList inputs = TestSupport::treeListing(work);
    const QByteArray inputBytes = readAll(input);
    TestSupport::OpenCounter opens(input);
    QVERIFY(opens.isValid());

    QProcess process;
    QVERIFY(startWorkbench(&process, environment));
    QVERIFY2(waitForFile(&process, reading), readAll(home.sessionLogPath()).constData());
    // The moments the script was opened: by the look at its content that
    // tells an ISE script from a Quartus one, then to judge it, for its
    // settings and for its files.
    QList<qint64> opened;
    QElapsedTimer clock;
    clock.start();
    const auto look = [&] {
        while (opened.size() < opens.opens())
            opened << clock.elapsed();
    };
    // A reading, as long as it takes here and now.
    qint64 reading_takes = -1;
    if (!whileMade) {
        // Well into the reading.
        QTest::qWait(1500);
    } else {
        // The last reading, then twice as long as a reading takes: the
        // design is being made.
        // Each wait lasts as long as what it waits for takes on this machine
        // now: an instrumented workbench on a busy one reads for a minute.
        const qsizetype readings = 4;
        QVERIFY2(waitWhileRunning(&process, [&] { look(); return opened.size() >= readings; },
                                  StartTimeout * TestSupport::slowdown()),
                 readAll(home.sessionLogPath()).constData());
        reading_takes = opened.at(readings - 1) - opened.at(readings - 2);
        QVERIFY2(waitWhileRunning(&process, [&] { return clock.elapsed() >= opened.last() + 2 * reading_takes; },
                                  int(opened.last() + 2 * reading_takes - clock.elapsed()) + StartTimeout),
                 readAll(home.sessionLogPath()).constData());
    }

    const QTime signalled = QTime::currentTime();
    const qint64 took = signalAndWait(&process, SIGTERM);
    const QString log = QString::fromUtf8(readAll(home.sessionLogPath()));
    const QString given_up = QStringLiteral("The import of %1 was given up: the program is ending.").arg(input);
    QVERIFY2(log.count(given_up) == 1 && log.count("given up") == 1, qPrintable(log.mid(log.indexOf("initialization completed")).left(900)));
    // The reading hears the signal within moments, where reading it whole
    // takes minutes: the log's own clock tells when it gave up. The rest of
    // the ending (the plug-ins, the web engine) takes what it takes on a
    // busy machine.
    const qsizetype line = log.lastIndexOf('\n', log.indexOf(given_up)) + 1;
    const QTime logged = QTime::fromString(log.mid(line, 12), QStringLiteral("hh:mm:ss.zzz"));
    QVERIFY2(logged.isValid(), qPrintable(log.mid(line, 80)));
    const int heard = (signalled.msecsTo(logged) + 86400000) % 86400000;
    // Once the design is being made, "moments" are shorter than two readings
    // of the script took in this run (one reading is a single sample: on a
    // machine busy with other work the hearing of the signal and the reading
    // are slowed by different amounts), where making the design takes a
    // minute.
    const qint64 bound = whileMade ? 2 * reading_takes : 10000 * TestSupport::slowdown();
    QVERIFY2(heard < bound, qPrintable(QStringLiteral("given up %1 ms after the signal (at most %2), ended after %3 ms")
                                           .arg(heard)
                                           .arg(bound)
                                           .arg(took)));
    QVERIFY2(took >= 0, "the workbench did not end within 30 s");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 128 + SIGTERM);
    for (const char* reason : {"Failed to parse", "Successfully parsed", "could not be", "does not exist",
                               "further files", "TOP_LEVEL_ENTITY"})
        QVERIFY2(!log.contains(QLatin1String(reason)), reason);
    QVERIFY(log.contains("Shutting down: done."));
    QVERIFY2(!QFileInfo::exists(went_on), "the script went on after the catch around the import");
    QCOMPARE(TestSupport::treeListing(work), inputs);
    QVERIFY(readAll(input) == inputBytes);
    QCOMPARE(TestSupport::treeListing(repository), QStringList());
    // Where the workbench makes the design.
    QVERIFY2(!QFileInfo::exists(home.sessionPath() + "/designs"),
             qPrintable(TestSupport::treeListing(home.sessionPath() + "/designs").join('\n')));
}

// The workbench holds many descriptors of its own (the web engine's
// sockets and shared memory, pipes, its session log). A build's tool gets
// its standard input, output and error and nothing else: the script lists
// what it holds, which is those and the script itself (bash reads it on
// descriptor 255).
void tst_Workspace::buildToolHoldsOnlyStandardDescriptors()
{
    Home home;
    const QString listing = home.path() + "/descriptors";
    const QString tool = home.path() + "/tool.sh";
    QVERIFY(Home::writeTool(tool, "#!/bin/bash\nls /proc/$$/fd > '" + listing.toUtf8() + ".part'\nmv '"
                                      + listing.toUtf8() + ".part' '" + listing.toUtf8() + "'\n"));
    prepareNightlyRun(home, home.path() + "/designs/flows/flows.tvd.xml", tool, QByteArray());
    if (QTest::currentTestFailed())
        return;

    QProcess process;
    QVERIFY(startWorkbench(&process, home.environment()));
    waitForFile(&process, listing, StartTimeout);
    const QByteArray held = readAll(listing);
    QVERIFY(signalAndWait(&process, SIGTERM) >= 0);
    QVERIFY2(QFileInfo::exists(listing), readAll(home.sessionLogPath()).constData());
    QStringList descriptors = QString::fromLatin1(held).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::sort(descriptors.begin(), descriptors.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QCOMPARE(descriptors, QStringList({"0", "1", "2", "255"}));
}

// A build's tool written as a small C program that waits for all of its
// children until none is left (wait() until ECHILD), one of which left a
// daemon behind (setsid sleep), waits for its own children only: the build
// ends once the tool's work is done, not when the daemon ends (for a licence
// or hardware server, never), the tool reaps none it did not start, and the
// daemon ends with the run.
void tst_Workspace::buildToolWaitingForAllItsChildrenEndsWithItsWork()
{
    Home home;
    const TestSupport::UnmarkedSleeps daemon("sleep", 3423);
    const QString built = home.path() + "/built";
    const QString path = home.path() + "/designs/flows/flows.tvd.xml";
    prepareNightlyRun(home, path, TestSupport::waitsForChildrenProgram(), "    set started [clock milliseconds]\n",
                      QString::fromLatin1(daemon.seconds()),
                      "    set out [open {" + built.toUtf8() + ".part} w]\n"
                      "    puts $out \"[expr {[clock milliseconds] - $started}] $failed $answer\"\n"
                      "    close $out\n"
                      "    file rename {" + built.toUtf8() + ".part} {" + built.toUtf8() + "}\n");
    if (QTest::currentTestFailed())
        return;

    QProcess process;
    QVERIFY(startWorkbench(&process, home.environment()));
    waitForFile(&process, built, 2 * StartTimeout);
    const QStringList result = QString::fromUtf8(readAll(built)).trimmed().split(QLatin1Char(' '));
    // The daemon looked at once the build has ended, before the workbench ends.
    const QList<qint64> left = daemon();
    QVERIFY(signalAndWait(&process, SIGTERM) >= 0);
    const QByteArray log = readAll(home.sessionLogPath());
    QVERIFY2(result.size() > 2, log.constData());
    QVERIFY2(result.at(0).toLongLong() < 20000 * TestSupport::slowdown(), qPrintable(result.join(' ')));
    QCOMPARE(result.mid(1).join(' '), QStringLiteral("0 Build configuration completed successfully"));
    const QByteArray buildLog = readAll(home.path() + "/designs/flows/build/nightly_run/Nightly Run.log");
    QVERIFY2(buildLog.contains("no child left") && buildLog.contains("daemon "), buildLog.constData());
    QCOMPARE(left, QList<qint64>());
}

// A program that Tcl's exec starts in the background from the workbench (its
// console, a start-up script, a scripted action) gets the workbench's
// standard input, the console's standard output and error, and nothing
// else of it, and is the user's: it runs on after the workbench has ended,
// and nothing of the workbench (the web engine's helpers) waits for it.
void tst_Workspace::tclProgramHoldsOnlyStandardDescriptors()
{
    Home home;
    TestSupport::ProcessMark mark;
    const QString started = home.path() + "/started";
    const TestSupport::UnmarkedSleeps sleeping("sleep", 3519);
    // The program says when it has settled: what it holds then is what it
    // got (a program that is just starting opens and closes its own files).
    QVERIFY(home.writeStartupScript("after 500 {\n    exec sh -c {echo $$ > \"$0.part\"; echo from the background;"
                                    " mv \"$0.part\" \"$0\"; sleep " + sleeping.seconds() + "} {" + started.toUtf8()
                                    + "} &\n}\n"));
    qint64 pid = 0;
    const auto endProgram = qScopeGuard([&pid] {
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
    });

    QProcess process;
    QVERIFY2(startUntilMade(&process, mark.environment(home.environment()), started),
             readAll(home.sessionLogPath()).constData());
    pid = readAll(started).trimmed().toLongLong();
    QVERIFY(pid > 0);
    QStringList descriptors = QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                                  .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    std::sort(descriptors.begin(), descriptors.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QCOMPARE(descriptors, QStringList({"0", "1", "2"}));
    // The workbench's own standard input; what it prints goes into the
    // console rather than to wherever the workbench's own output goes (a
    // terminal, or nowhere), and is neither lost nor written into the first
    // file it opens.
    const auto target = [](qint64 process, const QString& descriptor) {
        char name[512];
        const QByteArray link = QStringLiteral("/proc/%1/fd/%2").arg(process).arg(descriptor).toLocal8Bit();
        const ssize_t length = ::readlink(link.constData(), name, sizeof name);
        return length > 0 ? QByteArray(name, length) : QByteArray();
    };
    QCOMPARE(target(pid, "0"), target(process.processId(), "0"));
    for (const char* descriptor : {"1", "2"}) {
        QVERIFY2(target(pid, descriptor).startsWith("pipe:"), target(pid, descriptor).constData());
        QVERIFY(target(pid, descriptor) != target(process.processId(), descriptor));
    }

    QVERIFY(signalAndWait(&process, SIGTERM) >= 0);
    QCOMPARE(process.exitCode(), 128 + SIGTERM);
    // Its line went into the console, not after the workbench's own first
    // line on the workbench's standard output.
    const QStringList printed = QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    QVERIFY2(printed.first().startsWith(QLatin1String("Launched with arguments: ")), qPrintable(printed.join('|')));
    QVERIFY2(!printed.contains(QStringLiteral("from the background")), qPrintable(printed.join('|')));
    // The web engine's helpers end once the workbench has: nothing of the
    // workbench's but the user's program (the shell and its sleep) is left.
    const auto sorted = [](QList<qint64> pids) {
        std::sort(pids.begin(), pids.end());
        return pids;
    };
    const QList<qint64> users = sorted(QList<qint64>{pid} + sleeping());
    QCOMPARE(users.size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(sorted(mark.processes()), users, 10000);
}

// The workbench follows the programs of a command pipeline its Tcl waits on
// with Tcl's own pid, never with what a script named pid.
void tst_Workspace::tclPipelinesAreFollowedThroughTclsOwnPid()
{
    Home home;
    const QString answer = home.path() + "/answer";
    QVERIFY(home.writeStartupScript(
        "proc pid {args} { lappend ::called $args; return 1 }\n"
        "set ::called {}\n"
        "set p [open {|echo read}]; set r [read $p]; close $p\n"
        "close [open {|true}]\n"
        "set f [open {" + answer.toUtf8() + ".part} w]; puts $f \"called=$::called [string trim $r]\"; close $f\n"
        "file rename {" + answer.toUtf8() + ".part} {" + answer.toUtf8() + "}\n"));
    QProcess process;
    QVERIFY2(startUntilMade(&process, home.environment(), answer), readAll(home.sessionLogPath()).constData());
    QCOMPARE(readAll(answer), QByteArray("called= read\n"));
    QVERIFY(signalAndWait(&process, SIGTERM) >= 0);
}

void tst_Workspace::signalDuringTclCommandEndsWithinMoments_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<QByteArray>("command"); // what the start-up script runs last
    QTest::addColumn<bool>("fromTimer");     // from a timer it set, or as the script runs
    QTest::addColumn<bool>("toGroup");       // to the workbench's process group, its programs too (Ctrl+C)
    const QByteArray exec = "exec sh -c {sleep SECONDS; echo done}";
    const QByteArray loop = "while {1} {incr i}";
    QTest::newRow("SIGTERM during an exec") << int(SIGTERM) << exec << true << false;
    QTest::newRow("SIGHUP during an exec") << int(SIGHUP) << exec << true << false;
    // Killed once the grace a stopped tool gets has passed.
    QTest::newRow("SIGTERM during an exec whose program ignores it")
        << int(SIGTERM) << QByteArray("exec sh -c {trap '' TERM; sleep SECONDS; echo done}") << true << false;
    // ... also once the program the exec waited for has ended, before the
    // workbench ends: nothing of the workbench's is left to end it then.
    QTest::newRow("SIGTERM during an exec whose program leaves one that ignores it")
        << int(SIGTERM)
        << QByteArray("exec sh -c {(trap '' TERM; exec sleep SECONDS </dev/null >/dev/null 2>&1) & exec sleep SECONDS}")
        << true << false;
    // ... also one it starts as it ends on the request, a moment before it
    // ends (its sleep, named in quotes, is not one the test waits for).
    QTest::newRow("SIGTERM during an exec whose program starts one that ignores it as it ends")
        << int(SIGTERM)
        << QByteArray("exec sh -c {trap '(trap \"\" TERM; exec \"sleep\" SECONDS </dev/null >/dev/null 2>&1) &"
                      " sleep 1; exit' TERM; sleep SECONDS & wait}")
        << true << false;
    // The program dies of the signal with the workbench: the script's catch
    // does not run on as if it had failed.
    QTest::newRow("SIGINT to the process group, the exec in a catch")
        << int(SIGINT) << QByteArray("if {[catch {" + exec + "}]} {close [open CAUGHT w]}") << true << true;
    // Closing a command pipeline waits for its program as exec does.
    QTest::newRow("SIGTERM while closing a command pipeline")
        << int(SIGTERM) << QByteArray("close [open {|sh -c {sleep SECONDS; echo done}}]") << true << false;
    QTest::newRow("SIGTERM while reading from a command pipeline")
        << int(SIGTERM) << QByteArray("read [open {|sh -c {sleep SECONDS; echo done}}]") << true << false;
    // An interpreter a script makes waits for its programs alike.
    QTest::newRow("SIGTERM during an exec in a child interpreter")
        << int(SIGTERM) << QByteArray("interp create c; c eval {" + exec + "}") << true << false;
    QTest::newRow("SIGTERM during a busy loop") << int(SIGTERM) << loop << true << false;
    QTest::newRow("SIGHUP during a busy loop") << int(SIGHUP) << loop << true << false;
    // Start-up goes on once the script is interrupted, then the workbench ends.
    QTest::newRow("SIGTERM during the start-up script's exec") << int(SIGTERM) << exec << false << false;
    QTest::newRow("SIGINT during the start-up script's busy loop")
        << int(SIGINT) << loop << false << false;
}

// A command that the workbench runs from its start-up script or a Tcl timer
// and that waits for a program exec started, or computes for long, does not
// hold the ending up: the program, with what it started, is stopped as a
// tool is, the command is interrupted as one typed in the console, and the
// workbench saves the design the command changed and ends within moments.
void tst_Workspace::signalDuringTclCommandEndsWithinMoments()
{
    QFETCH(int, signal);
    QFETCH(QByteArray, command);
    QFETCH(bool, fromTimer);
    QFETCH(bool, toGroup);
    Home home;
    TestSupport::ProcessMark mark;
    // The program's sleep, known by its length.
    const TestSupport::UnmarkedSleeps sleeping("sleep", 3521);
    const QByteArray& seconds = sleeping.seconds();
    command.replace("SECONDS", seconds);
    // Made only by a catch that ran on.
    const QString caught = home.path() + "/caught";
    command.replace("CAUGHT", caught.toUtf8());
    const QString path = home.path() + "/designs/alpha/alpha.tvd.xml";
    QVERIFY(writeDesignFile(path, "alpha"));
    const QString ready = home.path() + "/ready";
    const QByteArray lines = "designs add {" + path.toUtf8() + "}\n"
                             "design set description {changed before the command}\n"
                             "close [open {" + ready.toUtf8() + "} w]\n" + command + "\n";
    QVERIFY(home.writeStartupScript(fromTimer ? "after 500 {\n" + lines + "}\n" : lines));
    const QString lock = Core::FileLocker(QStringLiteral("tvd.xml.lck")).lockFilePath(path);

    QProcess process;
    if (toGroup)
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
    QElapsedTimer starting;
    starting.start();
    QVERIFY2(startUntilMade(&process, mark.environment(home.environment()), ready),
             readAll(home.sessionLogPath()).constData());
    if (command.contains(seconds)) {
        QTRY_COMPARE_WITH_TIMEOUT(sleeping().size(), qsizetype(command.count("sleep " + seconds)), 10000);
    } else {
        QTest::qWait(300);
    }
    // What the start took here and now, up to the script's command.
    const qint64 started = starting.elapsed();
    QVERIFY(QFileInfo::exists(lock));

    const qint64 took = signalAndWait(&process, signal, toGroup);
    QVERIFY2(took >= 0, "the workbench did not end");
    // The exec returned once its program had ended, with what it started;
    // what it left was killed before the workbench ended.
    QCOMPARE(sleeping(), QList<qint64>());
    // One that ignores the request is killed only once the grace has passed.
    QVERIFY2(!command.contains("trap") || took >= 2500, qPrintable(QStringLiteral("ended after %1 ms").arg(took)));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 128 + signal);
    QVERIFY2(readAll(path).contains("changed before the command"), readAll(path).constData());
    QVERIFY(!QFileInfo::exists(lock));
    QVERIFY(readAll(home.sessionLogPath()).contains("Shutting down: done."));
    QVERIFY(!QFileInfo::exists(caught));
    // The web engine's helpers end with the workbench.
    QTRY_COMPARE_WITH_TIMEOUT(mark.processes(), QList<qint64>(), 10000);

    // Within moments: the program is stopped as a tool is, and the rest takes
    // what the workbench's ending on the same design with nothing under way
    // takes now; interrupted in the start-up script, the workbench first
    // starts the rest of the way, which takes at most what its start took
    // once more.
    const qint64 plain = endingWithNothingUnderWay(home, path);
    QVERIFY2(plain >= 0, "the workbench did not end with nothing under way");
    const qint64 bound = TestSupport::stoppingEndingBound(plain, started) + (fromTimer ? 0 : started);
    QVERIFY2(took < bound, qPrintable(QStringLiteral("ended after %1 ms (at most %2), against %3 ms with nothing under "
                                                     "way and a start of %4 ms")
                                          .arg(took)
                                          .arg(bound)
                                          .arg(plain)
                                          .arg(started)));
}

// File, Exit while the console waits for a program that has left one that
// ignores SIGTERM: the workbench ends once the one left is killed, when the
// grace has passed; nothing of the workbench's would end it later.
void tst_Workspace::exitDuringConsoleExecEndsWhatItsProgramLeft()
{
    Home home;
    {
        QSettings settings(home.settingsPath(), QSettings::IniFormat);
        settings.setValue("General/Tervalon Workspace/RunCount", 1);
        settings.setValue("General/RunCount", 1);
    }
    const TestSupport::UnmarkedSleeps sleeping("sleep", 3527);
    const QString seconds = QString::fromLatin1(sleeping.seconds());
    // File, Exit once both run.
    const QString seen = home.path() + "/seen";
    const QStringList steps{"console exec sh -c {(trap '' TERM; exec sleep " + seconds
                                + " </dev/null >/dev/null 2>&1) & exec sleep " + seconds + "}",
                            "made " + seen, "menu File|Exit"};
    QProcessEnvironment environment = home.environment();
    environment.insert("QT_PLUGIN_PATH", TRV_TYPIST_DIR);
    environment.insert("QT_QPA_GENERIC_PLUGINS", "trvtypist");
    environment.insert("TRV_TEST_STEPS", steps.join('\n'));

    QProcess process;
    QVERIFY(startWorkbench(&process, environment));
    QVERIFY2(waitWhileRunning(&process, [&] { return sleeping().size() == 2; }),
             readAll(home.sessionLogPath()).constData());
    QElapsedTimer ending;
    ending.start();
    QVERIFY(Home::writeFile(seen, QByteArray()));
    QVERIFY2(process.waitForFinished(StartTimeout * TestSupport::slowdown()), "the workbench did not end");
    const qint64 took = ending.elapsed();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(sleeping(), QList<qint64>());
    QVERIFY2(took >= 2500, qPrintable(QStringLiteral("ended after %1 ms").arg(took)));
    QVERIFY(readAll(home.sessionLogPath()).contains("Shutting down: done."));
}

void tst_Workspace::consoleProgramWithoutEndEnds_data()
{
    QTest::addColumn<QString>("keys"); // pressed in the console while the program runs, a menu path, or none: SIGTERM
    QTest::newRow("Escape in the console") << QStringLiteral("Escape");
    QTest::newRow("Ctrl+C in the console") << QStringLiteral("Ctrl+C");
    QTest::newRow("SIGTERM to the workbench") << QString();
    // The menus open while the console waits.
    QTest::newRow("File, Exit") << QStringLiteral("menu File|Exit");
}

// A program typed into the Tcl Console that writes without end ("exec yes
// >@stdout") keeps the window live while the console waits for it: Escape
// or Ctrl+C there ends it and the console takes the next line; File, Exit
// and SIGTERM to the workbench end the workbench within moments, while the
// console still lays in what the program wrote. No program of it is left.
void tst_Workspace::consoleProgramWithoutEndEnds()
{
    QFETCH(QString, keys);
    Home home;
    {
        QSettings settings(home.settingsPath(), QSettings::IniFormat);
        // Not the first start: no wizard waits for the user.
        settings.setValue("General/Tervalon Workspace/RunCount", 1);
        settings.setValue("General/RunCount", 1);
    }
    // The program, known by its word.
    const TestSupport::UnmarkedSleeps writing("yes", 3523);
    const QString typed = home.path() + "/typed";
    const QString done = home.path() + "/done";
    QStringList steps{"console exec yes " + QString::fromLatin1(writing.seconds()) + " >@stdout"};
    // Pressed only while the console waits for the program; the next line,
    // typed once it takes typing again, says how the program's line ended.
    const bool exits = keys.startsWith(QLatin1String("menu "));
    if (exits)
        steps << keys;
    else if (!keys.isEmpty())
        steps << "key " + keys
              << "console set f [open {" + done + ".part} w]; puts $f $::errorInfo; close $f; file rename {" + done
                     + ".part} {" + done + "}";
    QProcessEnvironment environment = home.environment();
    environment.insert("QT_PLUGIN_PATH", TRV_TYPIST_DIR);
    environment.insert("QT_QPA_GENERIC_PLUGINS", "trvtypist");
    environment.insert("TRV_TEST_STEPS", steps.join('\n'));
    environment.insert("TRV_TEST_TYPED_MARK", typed);

    QProcess process;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(startWorkbench(&process, environment));
    QVERIFY2(waitForLog(home, "Application initialization completed in", 0, &process),
             readAll(home.sessionLogPath()).constData());
    // What the workbench takes to start here and now.
    const qint64 start = clock.elapsed();
    if (keys.isEmpty()) {
        QVERIFY2(waitWhileRunning(&process, [&] { return !writing().isEmpty(); }),
                 readAll(home.sessionLogPath()).constData());
        // Well into the output, as long again as the start took.
        QTest::qWait(int(qMin<qint64>(start, 3000)));
        QVERIFY(!writing().isEmpty());
        const qint64 took = signalAndWait(&process, SIGTERM);
        QVERIFY2(took >= 0, "the workbench did not end");
        QVERIFY2(took < 2 * start, qPrintable(QStringLiteral("ended after %1 ms, started in %2 ms").arg(took).arg(start)));
        QCOMPARE(process.exitCode(), 128 + SIGTERM);
        QCOMPARE(writing(), QList<qint64>());
        return;
    }
    if (exits) {
        QVERIFY2(process.waitForFinished(StartTimeout * TestSupport::slowdown()), "the workbench did not end");
        const qint64 took = clock.elapsed() - start;
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(writing(), QList<qint64>());
        QVERIFY(readAll(home.sessionLogPath()).contains("Shutting down: done."));
        QVERIFY2(took < 2 * start, qPrintable(QStringLiteral("ended after %1 ms, started in %2 ms").arg(took).arg(start)));
        return;
    }
    const bool ended = waitForFile(&process, done, StartTimeout * TestSupport::slowdown());
    const qint64 stopped = clock.elapsed() - start;
    QVERIFY2(ended, readAll(home.sessionLogPath()).constData());
    QCOMPARE(writing(), QList<qint64>());
    // The program's line unwound as stopped, and the next ran.
    QVERIFY2(readAll(done).startsWith("stopped from the console\n"), readAll(done).constData());
    QVERIFY2(stopped < 2 * start, qPrintable(QStringLiteral("stopped after %1 ms, started in %2 ms").arg(stopped).arg(start)));
    QVERIFY(signalAndWait(&process, SIGTERM) >= 0);
    QCOMPARE(process.exitCode(), 128 + SIGTERM);
}

void tst_Workspace::signalLateInALargeImportEndsWithinMoments_data()
{
    QTest::addColumn<QString>("input");      // the file imported, in its own folder
    QTest::addColumn<QByteArray>("head");    // the lines before the commands
    QTest::addColumn<QByteArray>("command"); // one line of the input; %1 stands for its number
    QTest::addColumn<int>("commands");
    QTest::addColumn<QByteArray>("tail");    // the lines after them; the last names src/zz_last.vhd
    QTest::newRow("Xilinx .prj list") << "top.prj" << QByteArray("vhdl work\n")
                                      << QByteArray("vhdl work src/f%1.vhd\n") << 200000
                                      << QByteArray("vhdl work src/zz_last.vhd\n");
    QTest::newRow("Quartus Tcl script") << "top.tcl" << QByteArray("set_global_assignment -name TOP_LEVEL_ENTITY top\n")
                                        << QByteArray("set_global_assignment -name VHDL_FILE src/f%1.vhd\n") << 50000
                                        << QByteArray("set_global_assignment -name VHDL_FILE src/zz_last.vhd\n");
    QTest::newRow("ISE Tcl script") << "top.tcl"
                                    << QByteArray("project set top top\nproject set \"Working Directory\" \".\"\n")
                                    << QByteArray("xfile add src/f%1.vhd\n") << 50000
                                    << QByteArray("xfile add src/zz_last.vhd\n");
}

// An input of many lines makes a design of as many files, which takes the
// workbench seconds to make and, freed item by item, seconds to free.
// SIGTERM as the design, which holds every file by then, tells which of
// them do not exist (late in the import, which the start-up script runs as
// a user would in the console) ends the workbench within moments: the
// design being made is not freed file by file while the program ends. The
// session log says once that the import was given up, the shut-down runs to
// its end, and nothing of the design stays on disk: neither its folder nor
// its lock, while what else the folders hold is kept. "Moments" are judged
// by the same workbench's ending with nothing under way and by the time the
// design's making took, both measured in this run.
void tst_Workspace::signalLateInALargeImportEndsWithinMoments()
{
    QFETCH(QString, input);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, command);
    QFETCH(int, commands);
    QFETCH(QByteArray, tail);
    Home home;
    const QString work = home.path() + "/work";
    const QString repository = home.path() + "/repository";
    // Where the workbench makes the design, beside what others hold there.
    const QString designs = home.sessionPath() + "/designs";
    QVERIFY(Home::writeFile(work + "/notes.txt", "not the import's\n"));
    QVERIFY(Home::writeFile(repository + "/other/other.vhd", "-- another design's\n"));
    QVERIFY(Home::writeFile(designs + "/kept/kept.txt", "not the import's either\n"));
    const QString path = work + "/in/" + input;
    {
        QByteArray text = head;
        text.reserve(command.size() * commands + head.size() + tail.size());
        for (int i = 0; i < commands; ++i)
            text += QByteArray(command).replace("%1", QByteArray::number(i));
        text += tail;
        QVERIFY(Home::writeFile(path, text));
    }
    // The one file of the input there is, named last and last in the order
    // of names: the import opens it to tell whether it can be read, the last
    // of the design's files, once the design holds them all.
    const QString last = work + "/in/src/zz_last.vhd";
    QVERIFY(Home::writeFile(last, "-- the last\n"));
    {
        QSettings settings(home.settingsPath(), QSettings::IniFormat);
        settings.setValue("FirmwareDesigns/Environment/firmware_repository_path", repository);
        // Not the first start: no wizard waits for the user.
        settings.setValue("General/Tervalon Workspace/RunCount", 1);
        settings.setValue("General/RunCount", 1);
    }
    QVERIFY(home.writeStartupScript("after 500 {\n    designs add {" + path.toUtf8() + "}\n}\n"));
    const QStringList inputs = TestSupport::treeListing(work);
    const QStringList others = TestSupport::treeListing(repository);
    const QStringList kept = TestSupport::treeListing(designs);
    TestSupport::OpenCounter opens(last);
    QVERIFY(opens.isValid());

    QProcess process;
    QVERIFY(startWorkbench(&process, home.environment()));
    // The design's making starts as its lock is taken, once the input is
    // read; the moments are those the test sees, looking often.
    const auto locked = [&] { return !TestSupport::treeListing(designs).filter(".lck").isEmpty(); };
    QElapsedTimer clock;
    qint64 marked = -1;
    qint64 built = -1;
    clock.start();
    while (process.state() == QProcess::Running && built < 0 && clock.elapsed() < 600000) {
        process.waitForFinished(5);
        if (marked < 0 && locked())
            marked = clock.elapsed();
        if (opens.opens() > 0)
            built = clock.elapsed();
    }
    QVERIFY2(marked >= 0 && built > marked,
             qPrintable(QStringLiteral("locked at %1 ms, the last file opened at %2 ms; the log ends:\n%3")
                            .arg(marked)
                            .arg(built)
                            .arg(QString::fromUtf8(readAll(home.sessionLogPath()).right(1500)))));
    // What the import holds on disk by then.
    const QStringList holding = TestSupport::treeListing(designs);
    const QTime signalled = QTime::currentTime();
    const qint64 took = signalAndWait(&process, SIGTERM);
    QVERIFY2(took >= 0, "the workbench did not end");
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 128 + SIGTERM);
    const QString log = QString::fromUtf8(readAll(home.sessionLogPath()));
    const QString given_up = QStringLiteral("The import of %1 was given up: the program is ending.").arg(path);
    QVERIFY2(log.count(given_up) == 1 && log.count("given up") == 1,
             qPrintable(log.mid(log.indexOf("initialization completed")).right(1500)));
    for (const char* reason : {"Failed to parse", "Successfully parsed", "could not be"})
        QVERIFY2(!log.contains(QLatin1String(reason)), reason);
    QVERIFY(log.contains("Shutting down: done."));
    // The workbench's end begins once the import has unwound: the log's own
    // clock tells when.
    const qsizetype ending = log.indexOf("Ending on signal 15", log.indexOf(given_up));
    const QTime unwound =
        QTime::fromString(log.mid(log.lastIndexOf('\n', ending) + 1, 12), QStringLiteral("hh:mm:ss.zzz"));
    QVERIFY2(ending >= 0 && unwound.isValid(), qPrintable(log.right(1500)));
    const int unwinding = (signalled.msecsTo(unwound) + 86400000) % 86400000;
    QVERIFY2(holding.filter(".lck").size() == 1, qPrintable(holding.join('\n')));
    QCOMPARE(TestSupport::treeListing(designs), kept);
    QCOMPARE(TestSupport::treeListing(work), inputs);
    QCOMPARE(TestSupport::treeListing(repository), others);

    // The longer of two endings with nothing under way: one alone may meet
    // a quiet moment of a busy machine.
    const qint64 first = endingWithNothingUnderWay(home);
    const qint64 plain = qMax(first, endingWithNothingUnderWay(home));
    QVERIFY2(first >= 0 && plain >= 0, "the workbench did not end with nothing under way");
    // Freeing the design file by file would come before the end begins: the
    // import unwinds within moments, sooner than an ending with nothing
    // under way beside a fortieth of the making. The end itself takes what
    // an ending takes, and the system takes back the memory the design held
    // as the program ends, in a time that grows with the design as its
    // making does.
    const qint64 making = built - marked;
    const QString figures = QStringLiteral("the end began %1 ms and ended %2 ms after the signal, against %3 ms with "
                                           "nothing under way and %4 ms for the making of the design")
                                .arg(unwinding)
                                .arg(took)
                                .arg(plain)
                                .arg(making);
    QVERIFY2(unwinding < plain + making / 40, qPrintable(figures));
    QVERIFY2(took < 2 * plain + making / 10, qPrintable(figures));
}

TRV_TEST_MAIN(tst_Workspace)
#include "tst_workspace.moc"
