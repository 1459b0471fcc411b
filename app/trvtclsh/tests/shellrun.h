#pragma once

#include <testsupport/testsupport.h>

#include <QProcess>
#include <QString>
#include <QStringList>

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
