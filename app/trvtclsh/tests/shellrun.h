#pragma once

#include <testsupport/slowdown.h>
#include <testsupport/testsupport.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

// Runs the command-line shell as a child process, as build launch scripts
// and users run it.
namespace ShellRun {

struct Run
{
    int exitCode = -1;
    QString output;
};

// The shell of the build.
inline QString program()
{
    return QStringLiteral(TRV_BINARY_DIR "/bin/trvtclsh");
}

// Standard output alone holds the prompts and results; with merged channels
// the log's echo on standard error is mixed in.
inline Run run(const QStringList& arguments, const QByteArray& input = QByteArray(),
               QProcess::ProcessChannelMode channels = QProcess::MergedChannels)
{
    QProcess process;
    process.setProgram(program());
    process.setArguments(arguments);
    process.setProcessChannelMode(channels);
    process.start();
    Run result;
    if (!process.waitForStarted(10000))
        return result;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.output = QString::fromUtf8(process.readAllStandardOutput());
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    return result;
}

// Another user of this machine, for what the users of one group share: a
// shell runs under these numeric ids (no entry in the user database is
// needed), in its own group and the team's, with the umask the team's
// folders are used with, its own home folder (holding "runtime", the
// folder of its runtime files) and its login name. Only root starts one.
struct User
{
    QString name;
    uid_t uid = 0;
    gid_t gid = 0;
    gid_t teamGid = 0; // none when 0
    mode_t umask = 002;
    QString home;

    static bool canSwitch() { return ::geteuid() == 0; }
};

// Gives the folder and everything below it to the user, as if they had made it.
inline bool giveTo(const QString& folder, const User& user)
{
    bool given = ::chown(QFile::encodeName(folder).constData(), user.uid, user.gid) == 0;
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext())
        given = ::lchown(QFile::encodeName(entries.next()).constData(), user.uid, user.gid) == 0 && given;
    return given;
}

namespace Detail {

inline mode_t modeOf(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode : 0;
}

// What a user of no group of ours needs to load the entry: to list and pass
// through a folder, to read a file, and to run one its owner may run.
inline mode_t othersNeed(mode_t mode)
{
    if (S_ISDIR(mode))
        return S_IROTH | S_IXOTH;
    return (mode & S_IXUSR) ? S_IROTH | S_IXOTH : S_IROTH;
}

// What the shell loads at run time, relative to the build folder: bin (the
// program and its configuration beside it) and lib (its shared libraries and
// plug-ins). Static archives are only linked into programs.
inline QStringList runtimeEntries(const QString& build)
{
    QStringList entries;
    for (const QString& top : {QStringLiteral("bin"), QStringLiteral("lib")}) {
        entries << top;
        QDirIterator below(build + QLatin1Char('/') + top,
                           QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (below.hasNext()) {
            const QString path = below.next();
            if (!path.endsWith(QLatin1String(".a")))
                entries << QDir(build).relativeFilePath(path);
        }
    }
    return entries;
}

} // namespace Detail

// Whether a user of no group of ours can pass through every folder above the
// path, down from the root.
inline bool othersCanReach(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    for (QString folder = QFileInfo(canonical).path();; folder = QFileInfo(folder).path()) {
        if (!(Detail::modeOf(folder) & S_IXOTH))
            return false;
        if (folder == QLatin1String("/"))
            return true;
    }
}

// The shell a User runs. Another user cannot load a build that lies in a
// folder closed to others (a checkout below a home folder or in a private
// temporary folder), and giving the shell a capability to pass it would let
// it read what the tests keep from that user. Such a build is copied, with
// everything it loads, once per test process into a temporary folder anyone
// can read, which goes when the process ends. An empty path when the copy
// could not be made.
inline QString programForOthers()
{
    static const QString path = [] {
        const QString build = QStringLiteral(TRV_BINARY_DIR);
        const QStringList entries = Detail::runtimeEntries(build);
        const auto othersCanLoad = [&build](const QString& entry) {
            const mode_t mode = Detail::modeOf(build + QLatin1Char('/') + entry);
            const mode_t needed = Detail::othersNeed(mode);
            return mode != 0 && (mode & needed) == needed;
        };
        if (othersCanReach(program()) && std::all_of(entries.cbegin(), entries.cend(), othersCanLoad))
            return program();
        static const TestSupport::TemporaryFolder copy;
        if (!othersCanReach(copy.path()) || ::chmod(QFile::encodeName(copy.path()).constData(), 0755) != 0) {
            qWarning("Other users cannot reach %s to run the shell from there", qPrintable(copy.path()));
            return QString();
        }
        for (const QString& entry : entries) {
            const QString from = build + QLatin1Char('/') + entry;
            const QString to = copy.filePath(entry);
            const mode_t mode = Detail::modeOf(from);
            const bool folder = S_ISDIR(mode);
            const bool made = folder ? QDir().mkpath(to) : QDir().mkpath(QFileInfo(to).path()) && QFile::copy(from, to);
            if (!made || ::chmod(QFile::encodeName(to).constData(), folder || (mode & S_IXUSR) ? 0755 : 0644) != 0) {
                qWarning("%s cannot be copied to %s for other users to run", qPrintable(from), qPrintable(to));
                return QString();
            }
        }
        return copy.filePath(QStringLiteral("bin/trvtclsh"));
    }();
    return path;
}

// The process runs the shell as the user (the ids are switched in the child
// before the program runs).
inline void startAs(QProcess* process, const User& user)
{
    process->setProgram(programForOthers());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), user.home);
    environment.insert(QStringLiteral("USER"), user.name);
    environment.insert(QStringLiteral("LOGNAME"), user.name);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), user.home + QStringLiteral("/runtime"));
    process->setProcessEnvironment(environment);
    const uid_t uid = user.uid;
    const gid_t gid = user.gid;
    const gid_t team = user.teamGid;
    const mode_t mask = user.umask;
    process->setChildProcessModifier([uid, gid, team, mask] {
        const gid_t groups[] = {team};
        if (::setgroups(team ? 1 : 0, groups) != 0 || ::setresgid(gid, gid, gid) != 0
            || ::setresuid(uid, uid, uid) != 0)
            ::_exit(126);
        ::umask(mask);
    });
}

// A shell that stays open between commands, as a user keeps one open at a
// terminal: each command waits for its answer, and the test decides when and
// how the shell ends (end of input, a signal).
class Session
{
public:
    // The shell runs as that user.
    explicit Session(const User* user = nullptr)
    {
        m_process.setProgram(program());
        if (user)
            startAs(&m_process, *user);
    }

    ~Session()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // Before start(): the environment the shell runs with.
    void setEnvironment(const QProcessEnvironment& environment) { m_process.setProcessEnvironment(environment); }

    // Before start(), for a shell of the test's own user: the shell leads a
    // process group of its own, as a terminal's job does, which
    // signalGroup() signals whole.
    void setOwnProcessGroup()
    {
        m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
    }

    // Starts the shell and waits for its first prompt.
    bool start(const QStringList& arguments)
    {
        m_process.setArguments(arguments);
        m_process.start();
        return m_process.waitForStarted(10000) && !waitForPrompt().isNull();
    }

    // The answer to one command line; a null string when none came.
    QString command(const QByteArray& line)
    {
        m_process.write(line + '\n');
        return waitForPrompt();
    }

    // Writes a command without waiting for its answer.
    void send(const QByteArray& line) { m_process.write(line + '\n'); }

    // Waits until the output holds text; false when it did not come in time.
    bool waitForOutput(const QString& text, int milliseconds = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds * TestSupport::slowdown()) {
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
            if (m_output.indexOf(text, m_seen) >= 0)
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(50);
        }
        return false;
    }

    // Waits until standard error holds text; false when it did not come in time.
    bool waitForError(const QString& text, int milliseconds = 60000)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds * TestSupport::slowdown()) {
            if (errors().contains(text))
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(50);
        }
        return false;
    }

    // Only while the shell runs: the id of none (0) would signal the
    // test's own process group.
    void signal(int number)
    {
        if (m_process.processId() > 0)
            ::kill(pid_t(m_process.processId()), number);
    }
    qint64 processId() const { return m_process.processId(); }

    // The signal to the shell's process group, the shell and everything
    // it started there, as Ctrl+C in a terminal or a job runner's cancel
    // sends it: only for a shell that leads a group of its own.
    void signalGroup(int number)
    {
        if (m_process.processId() > 0 && ::getpgid(pid_t(m_process.processId())) == pid_t(m_process.processId()))
            ::kill(-pid_t(m_process.processId()), number);
    }

    // Waits for the shell to end: its exit status, -2 after a crash, -1 when
    // it did not end in time (the time stretched in an instrumented build).
    int finish(int milliseconds = 60000)
    {
        if (!m_process.waitForFinished(milliseconds * TestSupport::slowdown()))
            return -1;
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
    }

    void endInput() { m_process.closeWriteChannel(); }
    QString output() const { return m_output; }
    // Everything the shell wrote to standard error so far.
    QString errors()
    {
        m_errors += QString::fromUtf8(m_process.readAllStandardError());
        return m_errors;
    }

private:
    QString waitForPrompt()
    {
        const QString prompt = QStringLiteral("\ntervalon>");
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000 * TestSupport::slowdown()) {
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
            const qsizetype at = m_output.indexOf(prompt, m_seen);
            if (at >= 0) {
                const QString answer = m_output.mid(m_seen, at - m_seen);
                m_seen = at + prompt.size();
                return answer.isNull() ? QString(QLatin1String("")) : answer;
            }
            if (m_process.state() == QProcess::NotRunning)
                return QString();
            m_process.waitForReadyRead(200);
        }
        return QString();
    }

    QProcess m_process;
    QString m_output;
    QString m_errors;
    qsizetype m_seen = 0;
};

// The text as one double-quoted Tcl word with nothing substituted inside.
inline QByteArray tclWord(const QString& text)
{
    QByteArray word = "\"";
    for (const char c : text.toUtf8()) {
        if (c == '\\' || c == '"' || c == '$' || c == '[' || c == ']')
            word += '\\';
        word += c;
    }
    return word + '"';
}

// A new design of that name that the shell makes (of "Custom Design", its
// default structure the test's), saves and closes: its design file.
inline QString saveNewDesign(Session& shell, const QByteArray& name)
{
    shell.command("designs structures set_default {Custom Design} Default");
    shell.command("designs new " + name);
    shell.command("design save");
    const QString file = shell.command("file join [design get wfp] " + name + ".tvd.xml");
    shell.command("design close");
    return file;
}

// The shell opens the design file and makes its configuration "Nightly Run"
// the active one; false when the design did not open.
inline bool openForNightlyRun(Session& shell, const QString& file)
{
    if (!shell.command("designs add " + tclWord(file)).startsWith(QLatin1String("Successfully")))
        return false;
    shell.command("builds set_active {Nightly Run}");
    return true;
}

// Script helpers: "expect code command expected" runs the command, compares
// its code and result ("*" takes any result) and ends the shell with 1 on
// the first difference; "check condition what" ends it with 1 when the
// condition is false.
inline QByteArray prelude()
{
    return R"TCL(
proc expect {code cmd expected} {
    set got [catch {uplevel 1 $cmd} result]
    if {$got != $code || ($expected ne "*" && $result ne $expected)} {
        puts "MISMATCH: $cmd -> $got {$result}"
        quit 1
    }
    return $result
}
proc check {condition what} {
    if {![uplevel 1 [list expr $condition]]} {
        puts "FAILED: $what"
        quit 1
    }
}
)TCL";
}

// A session folder with the test structure as the default of "Custom Design".
inline void prepareSession(const TestSupport::TemporaryFolder& session)
{
    session.writeFile(QStringLiteral("session/design_structures/Default.tds.xml"),
                      TestSupport::readFile(TestSupport::fixturesPath(QStringLiteral("Default.tds.xml"))));
}

// The property definitions of a build step class ("BuildStepCustomCommand")
// as the installation supplies them, in the session.
inline void installStepProperties(const TestSupport::TemporaryFolder& session, const QString& step_class)
{
    const QString name = QStringLiteral("session/builds/properties/") + step_class + QStringLiteral(".csv");
    session.writeFile(name, TestSupport::readFile(QStringLiteral(TRV_TEST_SOURCE_DIR
                                                                 "/../../../resources/config/tervalon_app_data/")
                                                  + name));
}

} // namespace ShellRun
