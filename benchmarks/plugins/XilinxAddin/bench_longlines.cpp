// Prints how long every reader of vendor files takes, and how much memory it
// takes on top of what was in use, to import (headless) a file with one line
// of 20 MB, beside reading the same file's bytes: a PRJ list, an ISE Tcl
// script, an ISE project, a Quartus Tcl script, a Quartus settings file and
// a Quartus project. Each line is tried as one word and as short words. A
// reader should turn the line away in a small multiple of the reading time,
// well under a second, and with memory of the order of the file's size.
#include <AlteraQuartusAddin/altera_quartus_parser.h>
#include <XilinxAddin/xilinxparser.h>

#include "../firmwarebenchmarksession.h"

#include <interfaces/idesign.h>
#include <structures/designstructuremanager.h>
#include <testsupport/benchmarksession.h>
#include <testsupport/processmemory.h>

#include <corvexacore/questions.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

using TervalonCore::Interfaces::IDesign;

namespace {

constexpr qsizetype kLine = 20 * 1024 * 1024;

void writeText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

// The line's content: one word, or short words separated by blanks.
QByteArray filler(bool word, char letter)
{
    if (word)
        return QByteArray(kLine, letter);
    return QByteArray("ab ").repeated(kLine / 3);
}

struct Measure
{
    double ms = 0;
    double mb = 0;
};

// The time and the memory, in MB above what was in use before, of one call.
Measure measure(const std::function<void()>& work)
{
    const qint64 before = TestSupport::processStatusKb("VmRSS:");
    TestSupport::resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    work();
    Measure result;
    result.ms = double(timer.nsecsElapsed()) / 1e6;
    result.mb = double(TestSupport::peakMemoryKb() - before) / 1024.0;
    return result;
}

struct Case
{
    const char* reader;
    QString input;   // the file imported
    QString format;
    bool quartus = false;
};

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
    Plugins::XilinxParser xilinx;
    Plugins::Altera_Quartus_Parser quartus;

    out << "A line of " << kLine / (1024 * 1024) << " MB in each reader, beside reading the file's bytes\n"
        << "(times in ms; memory in MB above what was in use before)\n";
    out << QStringLiteral("%1 %2 %3 %4 %5 %6  %7\n")
               .arg(QStringLiteral("reader"), -22)
               .arg(QStringLiteral("line"), -12)
               .arg(QStringLiteral("read ms"), 8)
               .arg(QStringLiteral("read MB"), 8)
               .arg(QStringLiteral("import ms"), 10)
               .arg(QStringLiteral("import MB"), 10)
               .arg(QStringLiteral("design files"));
    for (const bool word : {true, false}) {
        const QString kind = word ? QStringLiteral("one word") : QStringLiteral("short words");
        const QString folder = work.filePath(word ? QStringLiteral("word") : QStringLiteral("words"));
        writeText(folder + QStringLiteral("/a.vhd"), "--\n");
        writeText(folder + QStringLiteral("/list.prj"), "vhdl work a.vhd\nvhdl work " + filler(word, 'p') + "\n");
        writeText(folder + QStringLiteral("/ise.tcl"),
                  "xfile add \"a.vhd\"\nxfile add \"" + filler(word, 'i') + "\"\n");
        writeText(folder + QStringLiteral("/project.xise"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<project xmlns=\"http://www.xilinx.com/XMLSchema\" "
                  "xmlns:xil_pn=\"http://www.xilinx.com/XMLSchema\">\n<version xil_pn:ise_version=\"14.7\"/>\n"
                  "<property xil_pn:name=\"x\" xil_pn:value=\""
                      + filler(word, 'x') + "\"/>\n</project>\n");
        const QByteArray assignment = "set_global_assignment -name VHDL_FILE ";
        writeText(folder + QStringLiteral("/quartus.tcl"),
                  assignment + "a.vhd\n" + assignment + filler(word, 'q') + "\n");
        writeText(folder + QStringLiteral("/settings.qpf"), "PROJECT_REVISION = \"settings\"\n");
        writeText(folder + QStringLiteral("/settings.qsf"),
                  assignment + "a.vhd\n" + assignment + filler(word, 's') + "\n");
        writeText(folder + QStringLiteral("/revision.qpf"), "PROJECT_REVISION = \"" + filler(word, 'r') + "\"\n");
        writeText(folder + QStringLiteral("/revision.qsf"), assignment + "a.vhd\n");

        const Case cases[] = {
            {"PRJ list", QStringLiteral("list.prj"), QStringLiteral("Xilinx Project Script")},
            {"ISE Tcl script", QStringLiteral("ise.tcl"), QStringLiteral("Xilinx ISE Tcl Script")},
            {"ISE project", QStringLiteral("project.xise"), QStringLiteral("Xilinx ISE Project")},
            {"Quartus Tcl script", QStringLiteral("quartus.tcl"), Plugins::Altera_Quartus_Parser::tclScriptFormat(),
             true},
            {"Quartus settings file", QStringLiteral("settings.qpf"), Plugins::Altera_Quartus_Parser::projectFormat(),
             true},
            {"Quartus project file", QStringLiteral("revision.qpf"), Plugins::Altera_Quartus_Parser::projectFormat(),
             true},
        };
        for (const Case& each : cases) {
            // The file with the long line: the settings file of a project
            // that names it.
            QString long_file = folder + QLatin1Char('/') + each.input;
            if (each.input == QLatin1String("settings.qpf"))
                long_file = folder + QStringLiteral("/settings.qsf");
            qint64 bytes = 0;
            const Measure read = measure([&] {
                QFile file(long_file);
                if (file.open(QIODevice::ReadOnly))
                    bytes = file.readAll().size();
            });
            int files = -1;
            const Measure import = measure([&] {
                IDesign* design = nullptr;
                if (each.quartus)
                    design = quartus.parseDesignFromFile(folder + QLatin1Char('/') + each.input, each.format,
                                                         TervalonCore::AllDesignItems,
                                                         Plugins::Altera_Quartus_Parser::SilentParsing, nullptr);
                else
                    design = xilinx.parseDesignFromFile(
                        folder + QLatin1Char('/') + each.input, each.format, TervalonCore::AllDesignItems,
                        TervalonCore::Interfaces::IDesignParser::DesignParserOption(0x1), nullptr);
                if (design) {
                    files = int(design->designFiles().size());
                    delete design->objectBase();
                }
            });
            out << QStringLiteral("%1 %2 %3 %4 %5 %6  %7\n")
                       .arg(QString::fromLatin1(each.reader), -22)
                       .arg(kind, -12)
                       .arg(read.ms, 8, 'f', 1)
                       .arg(read.mb, 8, 'f', 1)
                       .arg(import.ms, 10, 'f', 1)
                       .arg(import.mb, 10, 'f', 1)
                       .arg(files < 0 ? QStringLiteral("none (refused)") : QString::number(files));
            out.flush();
            if (bytes < kLine)
                return 1;
        }
    }
    return 0;
}
