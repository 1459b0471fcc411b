#pragma once

// A stand-in Vivado installation below a folder: bin/vivado is a sh script
// that logs its command line (program, working folder and every argument,
// separated by "|") to <root>/runs.log and runs the given script in tclsh8.6
// with the flow commands of fixtures/vivado/vivado_standin.tcl, which log
// their words to <root>/calls.log. TRV_VIVADO_FAIL=<command> makes one
// command fail.

#include "xilinxtestsession.h"

#include <QFile>
#include <QStringList>

namespace FakeVivado {

inline QList<QStringList> readLog(const QString& path)
{
    QFile file(path);
    QList<QStringList> lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            lines.append(QString::fromUtf8(line).split(QLatin1Char('|')));
    return lines;
}

// Builds the installation and answers its path (the environment's path).
inline QString install(const QString& root, const QString& version = QStringLiteral("2014.4"))
{
    const QByteArray script = "#!/bin/sh\n"
                              "{ printf '%s|%s' vivado \"$PWD\"; for a in \"$@\"; do printf '|%s' \"$a\"; done; echo; } >> '"
        + root.toUtf8() + "/runs.log'\n"
        + "TRV_VIVADO_CALLS='" + root.toUtf8() + "/calls.log' exec tclsh8.6 '"
        + XilinxTest::fixture(QStringLiteral("vivado/vivado_standin.tcl")).toUtf8() + "' \"$@\"\n";
    XilinxTest::writeExecutable(root + QStringLiteral("/bin/vivado"), script);
    XilinxTest::writeExecutable(root + QStringLiteral("/settings64.sh"), "export TRV_FAKE_VIVADO=1\n");
    QFile fileset(root + QStringLiteral("/fileset.txt"));
    fileset.open(QIODevice::WriteOnly);
    fileset.write("version=" + version.toUtf8() + "\n");
    return root;
}

// The runs of vivado so far, each split into program, folder and arguments.
inline QList<QStringList> runs(const QString& root)
{
    return readLog(root + QStringLiteral("/runs.log"));
}

// The flow commands the runs called, each split into command and words.
inline QList<QStringList> calls(const QString& root)
{
    return readLog(root + QStringLiteral("/calls.log"));
}

inline void clear(const QString& root)
{
    QFile::remove(root + QStringLiteral("/runs.log"));
    QFile::remove(root + QStringLiteral("/calls.log"));
}

} // namespace FakeVivado
