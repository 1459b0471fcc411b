#pragma once

#include <testsupport/testsupport.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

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

// Standard output alone holds the prompts and results; with merged channels
// the log's echo on standard error is mixed in.
inline Run run(const QStringList& arguments, const QByteArray& input = QByteArray(),
               QProcess::ProcessChannelMode channels = QProcess::MergedChannels)
{
    QProcess process;
    process.setProgram(QStringLiteral(TRV_BINARY_DIR "/bin/trvtclsh"));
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

// The process starts as the user (the ids are switched in the child before
// the program runs).
inline void startAs(QProcess* process, const User& user)
{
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

    // Starts the shell and waits for its first prompt.
    bool start(const QStringList& arguments)
    {
        m_process.setProgram(QStringLiteral(TRV_BINARY_DIR "/bin/trvtclsh"));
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
        while (clock.elapsed() < milliseconds) {
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
            if (m_output.indexOf(text, m_seen) >= 0)
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(50);
        }
        return false;
    }

    void signal(int number) { ::kill(pid_t(m_process.processId()), number); }
    qint64 processId() const { return m_process.processId(); }

    // Waits for the shell to end: its exit status, -2 after a crash, -1 when
    // it did not end in time.
    int finish(int milliseconds = 60000)
    {
        if (!m_process.waitForFinished(milliseconds))
            return -1;
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
    }

    void endInput() { m_process.closeWriteChannel(); }
    QString output() const { return m_output; }
    QString errors() { return QString::fromUtf8(m_process.readAllStandardError()); }

private:
    QString waitForPrompt()
    {
        const QString prompt = QStringLiteral("\ntervalon>");
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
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

} // namespace ShellRun
