#pragma once

// A stand-in ISE installation: <root>/ISE/bin/lin64 holds sh scripts in place
// of the ISE programs. Each appends one line to <root>/runs.log (program,
// working folder and every argument, separated by "|"), writes the files
// its real counterpart leaves (also when asked to fail), prints INFO: and
// WARNING: lines and ends with 0.
// TRV_ISE_EXIT_<program>=<code> makes a program end with that code,
// TRV_ISE_HANG=<program> makes it wait until it is stopped. The ChipScope
// inserter writes the definition file on -create and the netlist with the
// cores on -insert; TRV_ISE_EXIT_inserter_<mode>=<code> (mode create, edit
// or insert) makes only that invocation end with the code.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace FakeIse {

inline void writeScript(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// What each program writes, in sh; "$last" is its last argument, "$prev"
// the one before it.
inline QByteArray outputs(const QByteArray& program)
{
    if (program == "xst") // the netlist named by the script's -ofn line, and the report
        return "name=$(tr '\\r' '\\n' < \"$4\" | sed -n 's/^-ofn //p')\n"
               "echo netlist > \"$name.ngc\"\necho report > \"$6\"\n";
    if (program == "ngdbuild" || program == "xaw2vhdl")
        return "echo design > \"$last\"\n";
    if (program == "map") // -o <mapped> <ngd> <pcf>
        return "while [ $# -gt 0 ]; do if [ \"$1\" = -o ]; then echo mapped > \"$2\"; fi; shift; "
               "done\n"
               "echo constraints > \"$last\"\n";
    if (program == "par" || program == "bitgen")
        return "echo result > \"$prev\"\n";
    if (program == "trce")
        return "echo timing > \"${last%.ncd}.twr\"\n";
    if (program == "coregen") // -b <core> -p <project>: the core's netlist and wrapper
        return "while [ $# -gt 0 ]; do if [ \"$1\" = -b ]; then core=$(basename \"$2\" .xco); fi; "
               "shift; done\n"
               "dir=$(dirname \"$last\")\n"
               "echo netlist > \"$dir/$core.ngc\"\necho wrapper > \"$dir/$core.vhd\"\n";
    if (program == "inserter") // -create <cdc> | -edit|-insert <cdc> ... <output>
        return "mode=${1#-}\n"
               "case \"$mode\" in create) echo cdc > \"$2\" ;; insert) echo cores > \"$last\" ;; esac\n"
               "code=$(printenv TRV_ISE_EXIT_inserter_$mode)\n"
               "if [ -n \"$code\" ]; then echo \"ERROR:inserter - asked to fail\"; exit \"$code\"; fi\n";
    return QByteArray();
}

inline QByteArray program(const QString& log, const QByteArray& name)
{
    QByteArray text = "#!/bin/sh\n";
    text += "{ printf '%s|%s' " + name + " \"$PWD\"; for a in \"$@\"; do printf '|%s' \"$a\"; done; echo; } >> '"
        + log.toUtf8() + "'\n";
    text += "for a in \"$@\"; do prev=$last; last=$a; done\n";
    text += "echo \"INFO:" + name + " - started\"\n";
    text += "if [ \"$TRV_ISE_HANG\" = " + name + " ]; then exec sleep 60; fi\n";
    text += outputs(name);
    text += "code=$(printenv TRV_ISE_EXIT_" + name + ")\n";
    text += "if [ -n \"$code\" ]; then echo \"ERROR:" + name + " - asked to fail\"; exit \"$code\"; fi\n";
    text += "echo \"WARNING:" + name + " - a stand-in ran\"\nexit 0\n";
    return text;
}

// Builds the installation below root and answers the environment's path
// (<root>/ISE).
inline QString install(const QString& root, const QString& version = QStringLiteral("14.7"))
{
    const QString log = root + QStringLiteral("/runs.log");
    for (const char* name :
        { "xst", "ngdbuild", "map", "par", "trce", "bitgen", "xaw2vhdl", "coregen", "xreport",
            "inserter" })
        writeScript(
            root + QStringLiteral("/ISE/bin/lin64/") + QLatin1String(name), program(log, name));
    writeScript(root + QStringLiteral("/settings64.sh"), "export TRV_FAKE_ISE=1\n");
    QDir().mkpath(root + QStringLiteral("/common"));
    QFile fileset(root + QStringLiteral("/common/fileset.txt"));
    fileset.open(QIODevice::WriteOnly);
    fileset.write("name=ISE\nversion=" + version.toUtf8() + "\n");
    return root + QStringLiteral("/ISE");
}

// The runs logged so far, each split into program, folder and arguments.
inline QList<QStringList> runs(const QString& root)
{
    QFile file(root + QStringLiteral("/runs.log"));
    QList<QStringList> found;
    if (!file.open(QIODevice::ReadOnly))
        return found;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            found.append(QString::fromUtf8(line).split(QLatin1Char('|')));
    return found;
}

inline void clearRuns(const QString& root)
{
    QFile::remove(root + QStringLiteral("/runs.log"));
}

} // namespace FakeIse
