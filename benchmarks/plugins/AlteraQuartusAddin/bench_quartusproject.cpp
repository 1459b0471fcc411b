// Prints how long the Quartus parser takes to import a project whose
// settings file names 1,000, 10,000 and 100,000 VHDL files and to export the
// design as a project script, beside the time tclsh8.6 takes to source the
// same assignments with a stub that tests each file. Import and export
// together should stay within about 3 times the stub and grow linearly.
// Then the same assignments as a Tcl script, whose import also looks for
// each file's architecture variants, from 1,000 to 10,000 files in one
// folder: the time per file should stay flat.
#include "quartusbenchmarksession.h"

#include <AlteraQuartusAddin/altera_quartus_parser.h>
#include <FirmwareBase/firmwareplugin.h>

#include <interfaces/idesign.h>
#include <testsupport/benchmarksession.h>

#include <corvexacore/questions.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using Plugins::Altera_Quartus_Parser;

namespace {

// The project of the import and the script of the per-file lookups.
bool writeProject(const QString& folder, int count)
{
    return QuartusBenchmark::writeProject(folder, count,
                                          "set_global_assignment -name FAMILY \"Cyclone II\"\n"
                                          "set_global_assignment -name DEVICE EP2C5F256C6\n"
                                          "set_global_assignment -name TOP_LEVEL_ENTITY entity_0\n");
}

qint64 stubMilliseconds(const QString& folder)
{
    const QString stub = folder + QStringLiteral("/stub.tcl");
    QFile file(stub);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write("set found 0\n"
               "proc set_global_assignment {args} { if {[file exists [lindex $args end]]} { incr ::found } }\n"
               "source top.qsf\nputs $found\n");
    file.close();
    QProcess tclsh;
    tclsh.setWorkingDirectory(folder);
    QElapsedTimer timer;
    timer.start();
    tclsh.start(QStringLiteral("tclsh8.6"), {stub});
    tclsh.waitForFinished(-1);
    return timer.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Core::Questions::setExecutionStyle(Core::Questions::CommandLineExecution);
    QTextStream out(stdout);
    QuartusBenchmark::FirmwareSession session;
    if (!session.start(out))
        return 1;
    Altera_Quartus_Parser parser;
    const Altera_Quartus_Parser::ParserOptions silent(Altera_Quartus_Parser::SilentParsing);

    out << "Quartus project import and script export (times in ms)\n";
    for (int count : {1000, 10000, 100000}) {
        const QString folder = session.filePath(QStringLiteral("p%1").arg(count));
        if (!writeProject(folder, count)) {
            out << "cannot write the project of " << count << " files\n";
            return 1;
        }
        const qint64 stub_ms = stubMilliseconds(folder);
        QElapsedTimer timer;
        timer.start();
        TervalonCore::Interfaces::IDesign* design = parser.parseDesignFromFile(
            folder + QStringLiteral("/top.qpf"), Altera_Quartus_Parser::projectFormat(), TervalonCore::AllDesignItems,
            silent, nullptr);
        const qint64 import_ms = timer.restart();
        const bool exported = design
            && parser.parseDesignToFile(design, folder + QStringLiteral("/out/top.tcl"),
                                        Altera_Quartus_Parser::tclScriptFormat(), TervalonCore::ItemFiles,
                                        Altera_Quartus_Parser::SilentParsing | Altera_Quartus_Parser::RelativeToOutput, nullptr);
        const qint64 export_ms = timer.elapsed();
        out << count << " files: import " << import_ms << ", export " << export_ms << (exported ? "" : " (failed)")
            << ", tclsh8.6 stub " << stub_ms << ", ratio "
            << (stub_ms > 0 ? double(import_ms + export_ms) / double(stub_ms) : 0.0) << "x\n";
        out.flush();
        if (design)
            delete design->objectBase();
    }

    out << "Quartus Tcl script import, all files in one folder (times in ms)\n";
    for (int count : {1000, 2000, 4000, 10000}) {
        const QString folder = session.filePath(QStringLiteral("s%1").arg(count));
        if (!writeProject(folder, count) || !QFile::copy(folder + QStringLiteral("/top.qsf"),
                                                         folder + QStringLiteral("/top.tcl"))) {
            out << "cannot write the script of " << count << " files\n";
            return 1;
        }
        QElapsedTimer timer;
        timer.start();
        TervalonCore::Interfaces::IDesign* design = parser.parseDesignFromFile(
            folder + QStringLiteral("/top.tcl"), Altera_Quartus_Parser::tclScriptFormat(), TervalonCore::AllDesignItems,
            silent, nullptr);
        const qint64 import_ms = timer.elapsed();
        out << count << " files: import " << import_ms << (design ? "" : " (failed)") << ", per file "
            << double(import_ms) * 1000.0 / count << " us\n";
        out.flush();
        if (design)
            delete design->objectBase();
    }
    return 0;
}
