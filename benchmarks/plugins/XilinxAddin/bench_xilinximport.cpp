// Prints how long the Xilinx parser takes to import (headless) a PRJ list
// and an ISE Tcl script naming 1,000 and 10,000 existing files, per file,
// beside the time `stat` takes on the same files in the same run. The
// import should stay within about 10 times stat, and flat per file.
// The one-folder case then imports PRJ lists of 1,000 to 10,000 files that
// all lie in one folder the way "designs add" does (working folder, save):
// a step that looks a folder up once per file shows as a time per file that
// grows with the count. Last, a list with one word of 40 MB, which is
// refused as no path, beside the time reading the list takes. Then the
// wizard's Finish on long lists, and last the shell's ending on a
// termination signal late in the import of lists of 200,000 and 400,000
// lines, and halfway through the save of the design of 200,000, beside the
// same shell's ending with nothing under way: the ending should stay near
// that and not grow with the list. "ending" as the only
// argument runs the endings alone; TRV_BENCH_SHELL names another build's
// shell to time beside this one's.
#include <XilinxAddin/xilinxparser.h>

#include "../firmwarebenchmarksession.h"

#include <interfaces/idesign.h>
#include <structures/designstructuremanager.h>
#include <testsupport/benchmarksession.h>
#include <testsupport/eventloopturns.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/whenmodal.h>

#include <corvexacore/longoperation.h>
#include <corvexacore/questions.h>
#include <corvexagui/longoperationdialog.h>

#include <QApplication>
#include <QLineEdit>
#include <QWizard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

#include <csignal>

using TervalonCore::Interfaces::IDesign;

namespace {

const int kSizes[] = {1000, 10000};

QStringList writeFiles(const QString& folder, int count)
{
    QDir().mkpath(folder);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("src/unit_%1.vhd").arg(i);
        QFile file(folder + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly))
            file.write("-- bench\n");
        names << name;
    }
    return names;
}

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

double statMicrosPerFile(const QString& folder, const QStringList& names)
{
    QElapsedTimer timer;
    timer.start();
    QProcess stat;
    stat.setWorkingDirectory(folder);
    stat.start(QStringLiteral("stat"), QStringList{QStringLiteral("-c"), QStringLiteral("%s")} + names);
    stat.waitForFinished(-1);
    return double(timer.nsecsElapsed()) / 1000.0 / names.size();
}

double importMicrosPerFile(Plugins::XilinxParser* parser, const QString& path, const QString& format, int* files,
                           int options = 0x1)
{
    QElapsedTimer timer;
    timer.start();
    IDesign* design = parser->parseDesignFromFile(path, format, TervalonCore::ItemFiles,
                                                  TervalonCore::Interfaces::IDesignParser::DesignParserOption(options),
                                                  nullptr);
    const double micros = double(timer.nsecsElapsed()) / 1000.0;
    *files = design ? design->designFiles().size() : -1;
    if (design)
        delete design->objectBase();
    return *files > 0 ? micros / *files : 0.0;
}

// The longest wait of the event loop a user meets with the workbench's
// long-operation window, beside its goal.
constexpr qint64 kWaitGoalMs = 200;

// Import Xilinx Project Script of a list of lines missing files, as the
// user runs it: the wizard's design page filled, Next, then Finish, from
// whose click the longest wait of the event loop is timed until the design
// is made.
bool prjWizardFinishWaits(Plugins::XilinxParser* parser, const QString& folder, int lines, QTextStream& out)
{
    QByteArray prj;
    prj.reserve(32 * qsizetype(lines));
    for (int i = 0; i < lines; ++i)
        prj += "vhdl work src/missing" + QByteArray::number(i) + ".vhd\n";
    const QString list = folder + QStringLiteral("/wizard_%1.prj").arg(lines);
    writeText(list, prj);
    prj.clear();
    TestSupport::EventLoopTurns turns;
    QElapsedTimer took;
    bool clicked = false;
    IDesign* design = nullptr;
    TestSupport::whenModal<QWizard>(
        parser,
        [&](QWizard* wizard) {
            static int count = 0;
            for (const char* field : {"vendorEdit", "nameEdit"}) {
                if (auto* edit = wizard->findChild<QLineEdit*>(QLatin1String(field)))
                    edit->setText(QStringLiteral("Finish%1").arg(++count));
            }
            wizard->next();
            took.start();
            turns.start();
            clicked = true;
            wizard->accept();
        },
        [&] {
            design = parser->parseDesignFromFile(list, QStringLiteral("Xilinx Project Script"), TervalonCore::ItemFiles,
                                                 TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1382),
                                                 nullptr);
        });
    turns.stop();
    const qsizetype files = design ? design->designFiles().size() : -1;
    if (design)
        delete design->objectBase();
    const bool done = clicked && files == lines;
    out << "  " << lines << " lines, Finish to the design made: longest wait of the event loop "
        << turns.longestWaitMs() << " ms (" << turns.turns() << " turns, " << took.elapsed() << " ms; goal "
        << kWaitGoalMs << " ms)" << (done ? "" : " FAILED") << "\n";
    out.flush();
    return done && turns.longestWaitMs() <= kWaitGoalMs;
}

// The .prj wizard's Finish on lists of many lines, as in the workbench: its
// long-operation window, questions answered as the user would.
bool prjWizardFinishRows(Plugins::XilinxParser* parser, const QString& folder, QTextStream& out)
{
    Core::Questions::setExecutionStyle(Core::Questions::GraphicalExecution);
    CoreGui::LongOperationDialog::install();
    TestSupport::ScriptedAnswers answers;
    out << "Import Xilinx Project Script, the wizard's Finish:\n";
    bool met = true;
    for (const int lines : {100000, 300000})
        met &= prjWizardFinishWaits(parser, folder, lines, out);
    Core::LongOperation::setWindowFactory({});
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    return met;
}

// The shell the endings are timed in: this build's, or the one named.
QString shellProgram()
{
    const QString named = qEnvironmentVariable("TRV_BENCH_SHELL");
    return named.isEmpty() ? QStringLiteral(TRV_BUILD_DIR "/bin/trvtclsh") : named;
}

// A shell of its own session (its design repository beside it) on the
// script, its output and error read together.
void startShell(QProcess* shell, const QString& folder, const QString& script)
{
    const QString session = folder + QStringLiteral("/session");
    QDir().mkpath(session);
    QDir().mkpath(folder + QStringLiteral("/repository"));
    QFile settings(session + QStringLiteral("/local_settings.ini"));
    if (settings.open(QIODevice::WriteOnly))
        settings.write("[FirmwareDesigns]\nEnvironment\\firmware_repository_path=" + folder.toUtf8()
                       + "/repository\n");
    settings.close();
    shell->setProgram(shellProgram());
    shell->setArguments({QStringLiteral("-session_path"), session, QStringLiteral("-s"), script});
    shell->setProcessChannelMode(QProcess::MergedChannels);
    shell->start();
}

// Reads the shell's output until it holds text (or the shell ended); the
// output so far.
QByteArray waitForOutput(QProcess* shell, const QByteArray& text, QByteArray output = QByteArray())
{
    while (!output.contains(text) && shell->state() != QProcess::NotRunning) {
        shell->waitForReadyRead(10);
        output += shell->readAll();
    }
    return output;
}

// Signals the shell and waits for its end: the ms it took, -1 when it did
// not end within a minute (it is then killed).
qint64 signalAndTime(QProcess* shell)
{
    QElapsedTimer ending;
    ending.start();
    ::kill(pid_t(shell->processId()), SIGTERM);
    if (shell->waitForFinished(60000))
        return ending.elapsed();
    shell->kill();
    shell->waitForFinished();
    return -1;
}

// The shell's ending with nothing under way, the fastest of three.
qint64 idleEnding(const QString& folder)
{
    QDir().mkpath(folder);
    const QString script = folder + QStringLiteral("/idle.tcl");
    writeText(script, "puts READY\nflush stdout\nvwait forever\n");
    qint64 fastest = -1;
    for (int run = 0; run < 3; ++run) {
        QProcess shell;
        startShell(&shell, folder + QStringLiteral("/idle%1").arg(run), script);
        if (!waitForOutput(&shell, "READY").contains("READY"))
            return -1;
        const qint64 took = signalAndTime(&shell);
        if (took >= 0)
            fastest = fastest < 0 ? took : std::min(fastest, took);
    }
    return fastest;
}

// "designs add" of a list of lines whose files do not exist, signalled as
// the design, which holds them all, names the first that does not: the
// ms from the signal to the shell's end, and the making of the design (from
// the note of the short group that heads the list to that first name).
struct Ending
{
    qint64 making = -1;
    qint64 took = -1;
    bool givenUp = false;
    bool nothingLeft = false;
};

// A list of that many files in folder/in, none of which exists, and the
// shell's script that imports it within a catch, says "READING" first and
// then what it says once the import answered; the script's path.
QString writeLateImport(const QString& folder, int lines, const QByteArray& answered)
{
    QByteArray prj = "vhdl work\n";
    prj.reserve(32 * qsizetype(lines));
    for (int i = 0; i < lines; ++i)
        prj += "vhdl work src/f" + QByteArray::number(i) + ".vhd\n";
    const QString list = folder + QStringLiteral("/in/top.prj");
    QDir().mkpath(folder + QStringLiteral("/in"));
    writeText(list, prj);
    prj.clear();
    const QString script = folder + QStringLiteral("/import.tcl");
    writeText(script, "puts READING\nflush stdout\ncatch {designs add {" + list.toUtf8() + "}} answer\n" + answered
                          + "\nquit 0\n");
    return script;
}

Ending lateEnding(const QString& folder, int lines)
{
    const QString script = writeLateImport(folder, lines, "puts \"ANSWER: $answer\"");
    Ending ending;
    QProcess shell;
    startShell(&shell, folder, script);
    QByteArray output = waitForOutput(&shell, "READING");
    output = waitForOutput(&shell, "incomplete file group", output);
    QElapsedTimer making;
    making.start();
    output = waitForOutput(&shell, "that the input names does not exist", output);
    if (shell.state() == QProcess::NotRunning)
        return ending;
    ending.making = making.elapsed();
    ending.took = signalAndTime(&shell);
    output += shell.readAll();
    ending.givenUp = output.contains("was given up: the program is ending.") && shell.exitCode() == 128 + SIGTERM;
    ending.nothingLeft = !QFileInfo::exists(folder + QStringLiteral("/session/designs"))
        && QDir(folder + QStringLiteral("/repository")).isEmpty();
    return ending;
}

// "designs add" of such a list run to its end, or signalled (signal_after
// >= 0) that many ms after the note that closes the reader's notes, while
// the design it made is saved: the ms from that note to the design file in
// its place (the save) and from the signal to the shell's end.
Ending savedEnding(const QString& folder, int lines, qint64 signal_after, qint64* saving)
{
    const QString script = writeLateImport(folder, lines, "puts ANSWERED");
    const QString design_file = folder + QStringLiteral("/session/designs/Firmware/top/top.tvd.xml");
    Ending ending;
    QProcess shell;
    startShell(&shell, folder, script);
    QByteArray output = waitForOutput(&shell, "READING");
    output = waitForOutput(&shell, "further files that the input names are missing", output);
    if (shell.state() == QProcess::NotRunning)
        return ending;
    QElapsedTimer clock;
    clock.start();
    if (signal_after < 0) {
        while (!QFileInfo::exists(design_file) && shell.state() != QProcess::NotRunning)
            shell.waitForFinished(5);
        *saving = QFileInfo::exists(design_file) ? clock.elapsed() : -1;
        shell.waitForFinished(120000);
        return ending;
    }
    while (clock.elapsed() < signal_after && shell.state() != QProcess::NotRunning)
        shell.waitForFinished(5);
    ending.took = signalAndTime(&shell);
    output += shell.readAll();
    ending.givenUp = output.contains("was given up: the program is ending.") && shell.exitCode() == 128 + SIGTERM;
    ending.nothingLeft = !QFileInfo::exists(folder + QStringLiteral("/session/designs"))
        && QDir(folder + QStringLiteral("/repository")).isEmpty();
    return ending;
}

// The rows of the ending, beside the idle ending of the same shell.
bool endingRows(const QString& folder, QTextStream& out)
{
    out << "The shell's ending on SIGTERM late in the import of a .prj list (" << shellProgram() << "):\n";
    const qint64 idle = idleEnding(folder + QStringLiteral("/idle"));
    out << "  with nothing under way: " << idle << " ms (fastest of 3)\n";
    out.flush();
    bool done = idle >= 0;
    for (const int lines : {200000, 400000}) {
        const Ending ending = lateEnding(folder + QStringLiteral("/ending%1").arg(lines), lines);
        const bool sound = ending.took >= 0 && ending.givenUp && ending.nothingLeft;
        out << "  " << lines << " lines: ended " << ending.took << " ms after the signal, "
            << (idle > 0 ? double(ending.took) / double(idle) : 0.0) << "x the idle ending (the design's making "
            << ending.making << " ms)" << (sound ? "" : " FAILED: not given up, or something left") << "\n";
        out.flush();
        done &= sound;
    }
    // Signalled halfway through the save of the design once the reader is
    // done: given up within moments, as early in the import.
    const int lines = 200000;
    qint64 saving = -1;
    savedEnding(folder + QStringLiteral("/saved"), lines, -1, &saving);
    const Ending saved = saving > 0 ? savedEnding(folder + QStringLiteral("/saving"), lines, saving / 2, &saving)
                                    : Ending();
    const bool sound = saved.took >= 0 && saved.givenUp && saved.nothingLeft;
    out << "  " << lines << " lines, signalled halfway through the save of " << saving << " ms: ended " << saved.took
        << " ms after the signal, " << (idle > 0 ? double(saved.took) / double(idle) : 0.0) << "x the idle ending"
        << (sound ? "" : " FAILED: not given up, or something left") << "\n";
    out.flush();
    done &= sound;
    return done;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir session;
    QTemporaryDir work;
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    QString error;
    FirmwareBase::FirmwarePlugin firmware;
    if (!TestSupport::startFirmwareBenchmarkSession(session, &firmware, &error)) {
        out << error << "\n";
        return 1;
    }
    if (argc == 2 && QByteArray(argv[1]) == "ending")
        return endingRows(work.path(), out) ? 0 : 1;
    Plugins::XilinxParser parser;

    bool flat = true;
    for (int size : kSizes) {
        const QString folder = work.filePath(QStringLiteral("files%1").arg(size));
        const QStringList names = writeFiles(folder, size);
        QByteArray prj;
        QByteArray tcl;
        for (const QString& name : names) {
            prj += "vhdl work " + name.toUtf8() + "\n";
            tcl += "xfile add \"" + name.toUtf8() + "\" -lib_vhdl \"work\"\n";
        }
        writeText(folder + QStringLiteral("/list.prj"), prj);
        writeText(folder + QStringLiteral("/script.tcl"), tcl);
        const double stat_us = statMicrosPerFile(folder, names);
        int prj_files = 0;
        int tcl_files = 0;
        const double prj_us =
            importMicrosPerFile(&parser, folder + QStringLiteral("/list.prj"), QStringLiteral("Xilinx Project Script"),
                                &prj_files);
        const double tcl_us =
            importMicrosPerFile(&parser, folder + QStringLiteral("/script.tcl"), QStringLiteral("Xilinx ISE Tcl Script"),
                                &tcl_files);
        out << size << " files:\n";
        out << "  stat:              " << stat_us << " us per file\n";
        out << "  PRJ import:        " << prj_us << " us per file (" << prj_files << " files), "
            << (stat_us > 0 ? prj_us / stat_us : 0.0) << "x stat\n";
        out << "  Tcl script import: " << tcl_us << " us per file (" << tcl_files << " files), "
            << (stat_us > 0 ? tcl_us / stat_us : 0.0) << "x stat\n";
        out.flush();
        flat &= prj_files == size && tcl_files == size;
    }
    out << "One folder, imported as \"designs add\" does:\n";
    for (int size : {1000, 4000, 8000, 10000}) {
        const QString folder = work.filePath(QStringLiteral("onefolder%1").arg(size));
        const QStringList names = writeFiles(folder, size);
        QByteArray prj;
        for (const QString& name : names)
            prj += "vhdl work " + name.toUtf8() + "\n";
        const QString list = folder + QStringLiteral("/one_folder_%1.prj").arg(size);
        writeText(list, prj);
        const double stat_us = statMicrosPerFile(folder, names);
        int files = 0;
        const double us = importMicrosPerFile(&parser, list, QStringLiteral("Xilinx Project Script"), &files, 0x1383);
        out << "  " << size << " files: stat " << stat_us << " us per file, PRJ import " << us << " us per file ("
            << files << " files), " << (stat_us > 0 ? us / stat_us : 0.0) << "x stat\n";
        out.flush();
        flat &= files == size;
    }
    // One word far longer than any path: refused at once, in about the time
    // the list takes to read, and it becomes no file.
    out << "One word of 40 MB in a PRJ list:\n";
    {
        const QString folder = work.filePath(QStringLiteral("longword"));
        QDir().mkpath(folder);
        const QString list = folder + QStringLiteral("/long_word.prj");
        writeText(list, "vhdl work a.vhd\nvhdl work " + QByteArray(40 * 1024 * 1024, 'x') + "\n");
        QElapsedTimer timer;
        timer.start();
        QFile file(list);
        file.open(QIODevice::ReadOnly);
        const qint64 bytes = file.readAll().size();
        const double read_ms = double(timer.nsecsElapsed()) / 1e6;
        int files = 0;
        timer.restart();
        importMicrosPerFile(&parser, list, QStringLiteral("Xilinx Project Script"), &files);
        const double import_ms = double(timer.nsecsElapsed()) / 1e6;
        out << "  reading the " << bytes << " bytes: " << read_ms << " ms, PRJ import: " << import_ms << " ms ("
            << files << " files), " << (read_ms > 0 ? import_ms / read_ms : 0.0) << "x reading\n";
        out.flush();
        flat &= files == 1;
    }
    const bool waits = prjWizardFinishRows(&parser, work.path(), out);
    const bool ends = endingRows(work.path(), out);
    return flat && waits && ends ? 0 : 1;
}
