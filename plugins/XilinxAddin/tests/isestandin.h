#pragma once

// A fake ISE installation whose Tcl shell xtclsh is a stand-in: a sh script
// in <root>/ISE/bin/lin64 that logs its arguments and its process id (which
// the tool keeps), keeps a copy of the script it is given (xtclshLastScript)
// and hands them to tclsh8.6
// running fixtures/ise/xtclsh_standin.tcl, which sources the given script
// with small versions of the ISE commands "project", "search", "lib_vhdl",
// "collection" and "object". A project opened by the stand-in has its state
// in the file beside it named after it with ".state" appended (see
// writeProjectState). TRV_XTCLSH_MODE=fail makes it fail (exit code 2, an
// ERROR: line), TRV_XTCLSH_MODE=killed makes it write an ERROR: line and end
// by SIGTERM, TRV_XTCLSH_MODE=empty makes it end without running the script
// (exit code 0, nothing written).

#include "xilinxtestsession.h"

#include <corvexacore/programend.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace XilinxTest {

// The environment's path (<root>/ISE); xtclsh logs each command line to
// xtclshLog(root).
inline QString xtclshLog(const QString& root)
{
    return root + QStringLiteral("/xtclsh.log");
}

// The process id and the script of each xtclsh run, one line each.
inline QString xtclshPids(const QString& root)
{
    return root + QStringLiteral("/xtclsh.pids");
}

// The script xtclsh ran last, as it was handed over.
inline QString xtclshLastScript(const QString& root)
{
    return root + QStringLiteral("/last_script.tcl");
}

inline QString xtclshPath(const QString& ise_path)
{
    return ise_path + QStringLiteral("/bin/lin64/xtclsh");
}

inline QString makeIseInstallationWithXtclsh(const QString& root, const QString& version = QStringLiteral("14.7"))
{
    const QString ise = makeIseInstallation(root, version);
    const QByteArray script = "#!/bin/sh\n"
                              "printf '%s\\n' \"$*\" >> '"
        + xtclshLog(root).toUtf8()
        + "'\nprintf '%s %s\\n' \"$$\" \"$1\" >> '" + xtclshPids(root).toUtf8()
        + "'\ncp \"$1\" '" + xtclshLastScript(root).toUtf8()
        + "' 2>/dev/null\n"
          "exec tclsh8.6 '"
        + fixture(QStringLiteral("ise/xtclsh_standin.tcl")).toUtf8() + "' \"$@\"\n";
    writeExecutable(xtclshPath(ise), script);
    return ise;
}

// xtclsh of the ISE installation at ise_path as on a large project: it
// records its process id in started and works on with a program of its own
// until it is stopped.
inline void makeXtclshSlow(const QString& ise_path, const QString& started)
{
    writeExecutable(xtclshPath(ise_path), "#!/bin/sh\necho \"$$\" >> '" + started.toUtf8() + "'\nsleep 300 &\nwait\n");
}

// Once started records a start of the tool, asks the program to end as its
// handler of a termination signal does, stopping the running work; the
// timer polls for it.
inline void endProgramOnceStarted(QTimer* timer, const QString& started)
{
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, started] {
        QFile file(started);
        if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
            return;
        timer->stop();
        Core::ProgramEnd::stopRunningWork();
    });
    timer->start();
}

// A Tcl list element of text (braces, or backslashes when braces cannot hold it).
inline QString tclElement(const QString& text)
{
    if (!text.isEmpty() && !text.contains(QRegularExpression(QStringLiteral("[\\s{}\\[\\]$\"\\\\;#]"))))
        return text;
    QString escaped;
    for (const QChar c : text) {
        if (QStringLiteral("{}[]$\"\\; #").contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped.isEmpty() ? QStringLiteral("{}") : escaped;
}

inline QString tclDict(const QList<QPair<QString, QString>>& pairs)
{
    QStringList words;
    for (const auto& pair : pairs)
        words << tclElement(pair.first) << pair.second;
    return QLatin1Char('{') + words.join(QLatin1Char(' ')) + QLatin1Char('}');
}

inline QString tclList(const QStringList& items)
{
    QStringList words;
    for (const QString& item : items)
        words << tclElement(item);
    return QLatin1Char('{') + words.join(QLatin1Char(' ')) + QLatin1Char('}');
}

// What the stand-in's ISE knows of a project.
struct ProjectState
{
    QList<QPair<QString, QStringList>> libraries; // library -> its files
    QStringList files;                            // every file of the project
    QList<QPair<QString, QString>> project;       // family, device, ..., Top, Working Directory
    QList<QPair<QString, QList<QPair<QString, QString>>>> processes;
};

inline void writeProjectState(const QString& project_file, const ProjectState& state)
{
    QList<QPair<QString, QString>> libraries;
    for (const auto& library : state.libraries)
        libraries << qMakePair(library.first, tclList(library.second));
    QList<QPair<QString, QString>> project;
    for (const auto& setting : state.project)
        project << qMakePair(setting.first, tclElement(setting.second));
    QList<QPair<QString, QString>> processes;
    for (const auto& process : state.processes) {
        QList<QPair<QString, QString>> settings;
        for (const auto& setting : process.second)
            settings << qMakePair(setting.first, tclElement(setting.second));
        processes << qMakePair(process.first, tclDict(settings));
    }
    const QString text = QStringLiteral("libraries ") + tclDict(libraries) + QStringLiteral("\nfiles ")
                         + tclList(state.files) + QStringLiteral("\nproject ") + tclDict(project)
                         + QStringLiteral("\nprocesses ") + tclDict(processes) + QLatin1Char('\n');
    QFile file(project_file + QStringLiteral(".state"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text.toUtf8());
}

} // namespace XilinxTest
