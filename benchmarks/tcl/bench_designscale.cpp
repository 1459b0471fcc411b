// Prints how the command-line shell's work on a design grows with its files,
// on designs made the way users make them: the shipped "Firmware Design"
// type and structure, files added by "files add" (one processing cycle) and
// the design saved by the shell, each file with its own properties (Active,
// ExportOs, generated mark). Beside them, in the same run, the same figures
// for a small structure of one node, which the earlier figures were taken
// with, and "xmllint --noout" of each saved file as the baseline of an open.
//
// For each structure and file count, in a fresh session folder each:
// - "files add" of every file inside one processing cycle, and the save;
// - the open of the saved file ("designs add") in a fresh shell, the median
//   of several runs, beside the median of xmllint on the same file;
// - the import of a ".prj" list of the same files (the batch addition).
// Then the growth: 10,000 files against 5,000 for the additions (linear:
// about 2), 100,000 against 10,000 for the open (linear: about 10).
// Files lie outside the design's working folder, as a firmware team's do;
// both structures use the same files of each count.
//
// Last, the import of Quartus settings files of 5,000, 20,000 and 50,000
// short global settings (one design property each), with the shell's peak
// memory, beside tclsh sourcing the same file with a stub of the command.
//
// Arguments: file counts (default 5000 10000 100000), "-r N" runs of each
// open (default 3), "-t SECONDS" bound on each step (default 300), "-s PATH"
// the shell to measure (default the one beside the benchmarks), "-f" the
// firmware structure only, "-q" the Quartus settings only.
#include "benchstructure.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// Times are in microseconds, measured by the shell around the command.
const char kMakeScript[] = R"TCL(
set all [lsort [glob -directory $folder */*]]
designs new bench $type $structure
designs set_active [lindex [designs list] 0]
set start [clock microseconds]
design proc_cycle start
foreach f $all { files add $f }
design proc_cycle end
set added [clock microseconds]
design save
set saved [clock microseconds]
puts "FIGURES add [expr {$added - $start}] save [expr {$saved - $added}] files [llength [files list]]"
puts "FILE [file join [design get wfp] bench.tvd.xml]"
quit 0
)TCL";

const char kOpenScript[] = R"TCL(
set start [clock microseconds]
designs add $design_file
set opened [clock microseconds]
designs set_active [lindex [designs list] 0]
puts "FIGURES open [expr {$opened - $start}] files [llength [files list]]"
quit 0
)TCL";

// The shell's own peak memory, in kB.
const char kPeakMemory[] = R"TCL(
proc peak_kb {} {
    set status [open /proc/self/status]
    set text [read $status]
    close $status
    regexp {VmHWM:\s+(\d+)} $text -> kb
    return $kb
}
)TCL";

const char kSettingsScript[] = R"TCL(
set start [clock microseconds]
designs add $project
set imported [clock microseconds]
designs set_active [lindex [designs list] 0]
puts "FIGURES import [expr {$imported - $start}] properties [llength [properties list]] peak [peak_kb]"
quit 0
)TCL";

const char kImportScript[] = R"TCL(
set start [clock microseconds]
designs add $list
set imported [clock microseconds]
designs set_active [lindex [designs list] 0]
puts "FIGURES import [expr {$imported - $start}] files [llength [files list]]"
quit 0
)TCL";

struct Options
{
    QList<int> sizes;
    int runs = 3;
    int timeoutSeconds = 300;
    QString shell;
    bool firmwareOnly = false;
    bool settingsOnly = false;
};

struct Structure
{
    const char* label;
    QString type;
    QString name;
    bool small;
};

QString tclWord(const QString& text)
{
    QString word = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('$') || c == QLatin1Char('[')
            || c == QLatin1Char(']'))
            word += QLatin1Char('\\');
        word += c;
    }
    return word + QLatin1Char('"');
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QStringList writeSources(const QString& folder, int count)
{
    static const char* const suffixes[] = {"vhd", "v", "xdc", "tcl"};
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path =
            folder + QStringLiteral("/block_%1/unit_%2.%3").arg(i / 500).arg(i).arg(QLatin1String(suffixes[i % 4]));
        if (i % 500 == 0)
            QDir().mkpath(QFileInfo(path).absolutePath());
        if (!writeFile(path, "-- bench\n"))
            return QStringList();
        paths << path;
    }
    return paths;
}

// The values the shell printed after "FIGURES" (and "FILE"), by name; empty
// when it did not finish within the bound or failed.
QMap<QString, QString> runShell(const Options& options, const QString& session, const QByteArray& script,
                                bool* timed_out)
{
    const QString script_path = session + QStringLiteral("/bench.tcl");
    *timed_out = false;
    QMap<QString, QString> values;
    if (!writeFile(script_path, script))
        return values;
    QProcess shell;
    shell.setProgram(options.shell);
    shell.setArguments({QStringLiteral("-session_path"), session, QStringLiteral("-s"), script_path});
    shell.setProcessChannelMode(QProcess::SeparateChannels);
    shell.start();
    if (!shell.waitForFinished(options.timeoutSeconds * 1000)) {
        *timed_out = shell.state() != QProcess::NotRunning;
        shell.kill();
        shell.waitForFinished();
        return values;
    }
    const QStringList lines = QString::fromUtf8(shell.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("FILE ")))
            values.insert(QStringLiteral("file"), line.mid(5).trimmed());
        if (!line.startsWith(QLatin1String("FIGURES ")))
            continue;
        const QStringList words = line.mid(8).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i + 1 < words.size(); i += 2)
            values.insert(words.at(i), words.at(i + 1));
    }
    if (shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0)
        values.clear();
    return values;
}

qint64 median(QList<qint64> values)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

qint64 xmllintUs(const QString& xmllint, const QString& path, int runs)
{
    if (xmllint.isEmpty())
        return -1;
    QList<qint64> times;
    for (int i = 0; i < runs; ++i) {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(xmllint, {QStringLiteral("--noout"), path});
        if (!process.waitForFinished(-1))
            return -1;
        times << timer.nsecsElapsed() / 1000;
    }
    return median(times);
}

QString seconds(qint64 us)
{
    return us < 0 ? QStringLiteral("-") : QString::number(us / 1e6, 'f', 2) + QStringLiteral(" s");
}

QString over(const Options& options)
{
    return QStringLiteral("not within %1 s").arg(options.timeoutSeconds);
}

struct Figures
{
    qint64 add = -1;
    qint64 save = -1;
    qint64 open = -1;
    qint64 import = -1;
    qint64 xmllint = -1;
};

// The files of one count, written once for every structure: a hundred
// thousand small files cost as much to write and to delete again as the
// work measured on them, and a disk that discards what is deleted (as
// virtual machines' do) takes minutes more to delete them.
struct Sources
{
    std::unique_ptr<QTemporaryDir> folder;
    QString path;
    QStringList files;
};

const Sources& sourcesOf(std::map<int, Sources>& written, int count)
{
    Sources& sources = written[count];
    if (!sources.folder) {
        sources.folder = std::make_unique<QTemporaryDir>();
        sources.path = sources.folder->filePath(QStringLiteral("sources"));
        sources.files = writeSources(sources.path, count);
    }
    return sources;
}

Figures measure(QTextStream& out, const Options& options, const Structure& structure, int count,
                const QString& xmllint, std::map<int, Sources>& written)
{
    Figures figures;
    QTemporaryDir scratch;
    const Sources& written_sources = sourcesOf(written, count);
    const QString& sources = written_sources.path;
    const QStringList& paths = written_sources.files;
    const QString session = scratch.filePath(QStringLiteral("session"));
    QDir().mkpath(session);
    if (structure.small)
        writeFile(session + QStringLiteral("/session/design_structures/Default.tds.xml"), kBenchSmallStructure);
    out << QStringLiteral("%1 files, %2:\n").arg(count).arg(QLatin1String(structure.label));
    out.flush();
    if (paths.size() != count) {
        out << "  the files could not be written\n";
        return figures;
    }

    bool timed_out = false;
    const QByteArray make = "set folder " + tclWord(sources).toUtf8() + "\nset type " + tclWord(structure.type).toUtf8()
                            + "\nset structure " + tclWord(structure.name).toUtf8() + "\n" + kMakeScript;
    const QMap<QString, QString> made = runShell(options, session, make, &timed_out);
    if (made.value(QStringLiteral("files")).toInt() != count) {
        out << "  files add and save: " << (timed_out ? over(options) : QStringLiteral("failed")) << "\n";
        return figures;
    }
    figures.add = made.value(QStringLiteral("add")).toLongLong();
    figures.save = made.value(QStringLiteral("save")).toLongLong();
    const QString design_file = made.value(QStringLiteral("file"));
    out << QStringLiteral("  files add   %1  %2 us/file\n").arg(seconds(figures.add), 9).arg(double(figures.add) / count, 7, 'f', 1);
    out << QStringLiteral("  save        %1  %2 MB\n").arg(seconds(figures.save), 9).arg(QFileInfo(design_file).size() / 1e6, 0, 'f', 1);
    out.flush();

    QList<qint64> opens;
    for (int i = 0; i < options.runs; ++i) {
        const QString open_session = scratch.filePath(QStringLiteral("open%1").arg(i));
        QDir().mkpath(open_session);
        if (structure.small)
            writeFile(open_session + QStringLiteral("/session/design_structures/Default.tds.xml"), kBenchSmallStructure);
        const QByteArray open = "set design_file " + tclWord(design_file).toUtf8() + "\n" + kOpenScript;
        const QMap<QString, QString> opened = runShell(options, open_session, open, &timed_out);
        if (opened.value(QStringLiteral("files")).toInt() != count) {
            out << "  open        " << (timed_out ? over(options) : QStringLiteral("failed")) << "\n";
            opens.clear();
            break;
        }
        opens << opened.value(QStringLiteral("open")).toLongLong();
    }
    figures.xmllint = xmllintUs(xmllint, design_file, options.runs);
    if (!opens.isEmpty()) {
        figures.open = median(opens);
        out << QStringLiteral("  open        %1  %2 us/file  %3x xmllint --noout (%4)\n")
                   .arg(seconds(figures.open), 9)
                   .arg(double(figures.open) / count, 7, 'f', 1)
                   .arg(figures.xmllint > 0 ? double(figures.open) / figures.xmllint : 0.0, 0, 'f', 2)
                   .arg(seconds(figures.xmllint));
    }
    out.flush();

    QByteArray list;
    for (const QString& path : paths)
        list += "vhdl work " + path.toUtf8() + '\n';
    const QString list_path = scratch.filePath(QStringLiteral("lists/bench.prj"));
    writeFile(list_path, list);
    const QString import_session = scratch.filePath(QStringLiteral("import"));
    QDir().mkpath(import_session);
    const QMap<QString, QString> imported =
        runShell(options, import_session, "set list " + tclWord(list_path).toUtf8() + "\n" + kImportScript, &timed_out);
    if (imported.value(QStringLiteral("files")).toInt() == count) {
        figures.import = imported.value(QStringLiteral("import")).toLongLong();
        out << QStringLiteral("  .prj import %1  %2 us/file\n")
                   .arg(seconds(figures.import), 9)
                   .arg(double(figures.import) / count, 7, 'f', 1);
    } else {
        out << "  .prj import " << (timed_out ? over(options) : QStringLiteral("failed")) << "\n";
    }
    out.flush();
    return figures;
}

// A tclsh that sources the settings with a stub of the command that keeps
// each setting in an array, as a reader that takes each as a property would.
qint64 stubUs(const QString& folder)
{
    const QString tclsh = QStandardPaths::findExecutable(QStringLiteral("tclsh8.6"));
    const QString stub = folder + QStringLiteral("/stub.tcl");
    if (tclsh.isEmpty()
        || !writeFile(stub, "proc set_global_assignment {args} { set ::settings([lindex $args 1]) [lrange $args 2 end] }\n"
                            "source top.qsf\nputs [array size ::settings]\n"))
        return -1;
    QProcess process;
    process.setWorkingDirectory(folder);
    QElapsedTimer timer;
    timer.start();
    process.start(tclsh, {stub});
    return process.waitForFinished(-1) && process.exitCode() == 0 ? timer.nsecsElapsed() / 1000 : -1;
}

void measureSettings(QTextStream& out, const Options& options)
{
    out << "Quartus settings files of short global settings, imported by \"designs add\" of the project:\n";
    for (int count : {5000, 20000, 50000}) {
        QTemporaryDir scratch;
        const QString project = scratch.filePath(QStringLiteral("project"));
        QByteArray settings = "set_global_assignment -name FAMILY \"Cyclone IV E\"\n"
                              "set_global_assignment -name DEVICE EP4CE22F17C6\n"
                              "set_global_assignment -name VHDL_FILE top.vhd\n";
        for (int i = 0; i < count; ++i)
            settings += "set_global_assignment -name SETTING_" + QByteArray::number(i) + " ON\n";
        if (!writeFile(project + QStringLiteral("/top.qsf"), settings)
            || !writeFile(project + QStringLiteral("/top.qpf"), "PROJECT_REVISION = \"top\"\n")
            || !writeFile(project + QStringLiteral("/top.vhd"), "entity top is end;\n")) {
            out << "  the settings could not be written\n";
            return;
        }
        const QString session = scratch.filePath(QStringLiteral("session"));
        QDir().mkpath(session);
        bool timed_out = false;
        const QMap<QString, QString> imported = runShell(
            options, session,
            QByteArray(kPeakMemory) + "set project " + tclWord(project + QStringLiteral("/top.qpf")).toUtf8() + "\n"
                + kSettingsScript,
            &timed_out);
        const qint64 stub = stubUs(project);
        if (imported.value(QStringLiteral("properties")).toInt() < count) {
            out << QStringLiteral("  %1 settings: %2\n").arg(count, 6).arg(timed_out ? over(options) : QStringLiteral("failed"));
            continue;
        }
        const qint64 us = imported.value(QStringLiteral("import")).toLongLong();
        out << QStringLiteral("  %1 settings: import %2  %3 us/setting  peak memory %4 MB (%5 kB/setting)  "
                              "tclsh stub %6\n")
                   .arg(count, 6)
                   .arg(seconds(us), 8)
                   .arg(double(us) / count, 6, 'f', 1)
                   .arg(imported.value(QStringLiteral("peak")).toLongLong() * 1024 / 1e6, 0, 'f', 0)
                   .arg(imported.value(QStringLiteral("peak")).toDouble() * 1024 / 1000 / count, 0, 'f', 1)
                   .arg(seconds(stub));
        out.flush();
    }
}

void growth(QTextStream& out, const char* what, const QMap<int, Figures>& figures, qint64 Figures::*figure,
            int from, int to, double linear)
{
    if (!figures.contains(from) || !figures.contains(to))
        return;
    const qint64 a = figures.value(from).*figure;
    const qint64 b = figures.value(to).*figure;
    if (a <= 0 || b <= 0) {
        out << QStringLiteral("  %1 %2 against %3 files: not measured\n").arg(QLatin1String(what)).arg(to).arg(from);
        return;
    }
    out << QStringLiteral("  %1 %2 against %3 files: %4x (linear: about %5)\n")
               .arg(QLatin1String(what), -12)
               .arg(to)
               .arg(from)
               .arg(double(b) / a, 0, 'f', 2)
               .arg(linear, 0, 'f', 0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    options.shell = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/trvtclsh");
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("-r") && i + 1 < arguments.size())
            options.runs = std::max(1, arguments.at(++i).toInt());
        else if (argument == QLatin1String("-t") && i + 1 < arguments.size())
            options.timeoutSeconds = std::max(1, arguments.at(++i).toInt());
        else if (argument == QLatin1String("-s") && i + 1 < arguments.size())
            options.shell = arguments.at(++i);
        else if (argument == QLatin1String("-f"))
            options.firmwareOnly = true;
        else if (argument == QLatin1String("-q"))
            options.settingsOnly = true;
        else if (argument.toInt() > 0)
            options.sizes << argument.toInt();
    }
    if (options.sizes.isEmpty())
        options.sizes = {5000, 10000, 100000};
    QTextStream out(stdout);
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        out << "xmllint not found: no baseline\n";
    QFile load(QStringLiteral("/proc/loadavg"));
    out << "shell " << QFileInfo(options.shell).canonicalFilePath() << "; medians of " << options.runs
        << " opens; load " << (load.open(QIODevice::ReadOnly) ? QString::fromLatin1(load.readLine()) : QStringLiteral("unknown\n"));

    QList<Structure> structures;
    if (!options.settingsOnly)
        structures << Structure{"shipped \"Firmware Design\" structure", QStringLiteral("Firmware Design"),
                                QStringLiteral("HDL Design"), false};
    if (!options.firmwareOnly && !options.settingsOnly)
        structures << Structure{"small structure (one node)", QStringLiteral("Custom Design"), QStringLiteral("Default"),
                                true};
    std::map<int, Sources> sources;
    for (const Structure& structure : std::as_const(structures)) {
        QMap<int, Figures> figures;
        for (int count : std::as_const(options.sizes))
            figures.insert(count, measure(out, options, structure, count, xmllint, sources));
        out << "growth, " << structure.label << ":\n";
        growth(out, "files add", figures, &Figures::add, 5000, 10000, 2);
        growth(out, ".prj import", figures, &Figures::import, 5000, 10000, 2);
        growth(out, "open", figures, &Figures::open, 10000, 100000, 10);
        growth(out, "save", figures, &Figures::save, 10000, 100000, 10);
        out.flush();
    }
    if (!options.firmwareOnly)
        measureSettings(out, options);
    return 0;
}
