// Prints how long adding 1,000, 5,000 and 10,000 files in one batch to a
// design bound to a structure takes, and the process's peak memory after each
// run. The time per file should stay about the same as the batch grows.
#include <designs/design.h>
#include <items/designfile.h>
#include <items/designnode.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexagui/corvexaapplication.h>
#include <mimetypes/mimedatabase.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>

using namespace TervalonCore;

namespace {

const char kMimeTypes[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="text/x-bench-vhdl"><comment>VHDL</comment><glob pattern="*.vhd"/></mime-type>
  <mime-type type="text/x-bench-verilog"><comment>Verilog</comment><glob pattern="*.v"/></mime-type>
</mime-info>
)";

// Peak resident memory of the process in kB (VmHWM), 0 where unknown.
qint64 peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

DesignStructure* registerStructure()
{
    auto* structure = new DesignStructure(QStringLiteral("Bench"));
    structure->setIdentifier(QStringLiteral("bench.structure"));
    structure->setUnassignedFileAssociationsNode(QStringLiteral("Other"));
    DesignNode* hdl = structure->addDesignNode(QStringLiteral("HDL"));
    structure->addDesignNode(QStringLiteral("VHDL"), hdl);
    structure->addDesignNode(QStringLiteral("Verilog"), hdl);
    structure->addDesignNode(QStringLiteral("Other"));
    structure->addFileAssociation(QStringLiteral("text/x-bench-vhdl"), QStringLiteral("Sources::VHDL"),
                                  QStringLiteral("VHDL"));
    structure->addFileAssociation(QStringLiteral("text/x-bench-verilog"), QStringLiteral("Sources::Verilog"),
                                  QStringLiteral("Verilog"));
    DesignStructureManager::instance()->registerDesignStructure(structure, structure->structureName());
    return structure;
}

QStringList writeFiles(const QString& folder, int count)
{
    static const char* const suffixes[] = {"vhd", "v", "txt"};
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString dir = folder + QStringLiteral("/d%1").arg(i / 500);
        if (i % 500 == 0)
            QDir().mkpath(dir);
        const QString path = dir + QStringLiteral("/file_%1.%2").arg(i).arg(QLatin1String(suffixes[i % 3]));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("-- bench\n");
        paths.append(path);
    }
    return paths;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir session;
    CoreGui::CorvexaApplication::setApplicationSessionPath(session.path());
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("Designs/General/enable_auto_project_saves"), false);
    const QString types = session.filePath(QStringLiteral("bench_types.xml"));
    QFile types_file(types);
    if (!types_file.open(QIODevice::WriteOnly) || types_file.write(kMimeTypes) < 0)
        return 1;
    types_file.close();
    QString error;
    if (!DesignStructureManager::instance()->mimeDatabase()->addMimeTypesFile(types, &error)) {
        QTextStream(stderr) << error << "\n";
        return 1;
    }
    registerStructure();

    QTextStream out(stdout);
    for (int count : {1000, 5000, 10000}) {
        QTemporaryDir files;
        const QStringList paths = writeFiles(files.path(), count);
        Design design(QStringLiteral("bench"), QStringLiteral("bench.structure"));
        QElapsedTimer timer;
        timer.start();
        const int added = int(design.addDesignFiles(paths).count());
        const qint64 ms = timer.elapsed();
        out << count << " files: " << added << " added in " << ms << " ms ("
            << QString::number(double(ms) * 1000.0 / count, 'f', 1) << " us per file), peak memory "
            << peakMemoryKb() / 1024 << " MB\n";
        out.flush();
    }
    return 0;
}
