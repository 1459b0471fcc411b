// Prints how long the device catalogue takes to read a 100,000-line
// "partgen -arch" file for its devices, for the packages of one device and
// for the speed grades of the last device, each beside the time
// `grep -c SPEEDS:` takes on the same file in the same run. Each should stay
// within about 10 times grep.
#include <XilinxAddin/xilinxmanager.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using Plugins::XilinxManager;

namespace {

const int kLines = 100000;
const int kPackagesPerDevice = 6;

// A device line, its packages, and a stretch of notes like the tool's own.
QString writeFile(const QString& path, QString* last_device)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray text;
    int lines = 0;
    int device = 0;
    while (lines < kLines) {
        const QByteArray name = "xc7bench" + QByteArray::number(device++);
        *last_device = QString::fromLatin1(name);
        text += name + "\tSPEEDS:\t-3\t-2\t-1\t-1L\n";
        ++lines;
        for (int p = 0; p < kPackagesPerDevice && lines < kLines; ++p, ++lines)
            text += "    ffg" + QByteArray::number(900 + p) + "\n";
        for (int n = 0; n < 3 && lines < kLines; ++n, ++lines)
            text += "        PINS: " + QByteArray::number(n) + " of the package listed above\n";
    }
    file.write(text);
    return path;
}

qint64 grepMilliseconds(const QString& path, QString* count)
{
    QElapsedTimer timer;
    timer.start();
    QProcess grep;
    grep.start(QStringLiteral("grep"), {QStringLiteral("-c"), QStringLiteral("SPEEDS:"), path});
    grep.waitForFinished(-1);
    const qint64 elapsed = timer.elapsed();
    *count = QString::fromLatin1(grep.readAllStandardOutput()).trimmed();
    return qMax<qint64>(elapsed, 1);
}

double parseMilliseconds(const QString& path, XilinxManager::IseInformation what, const QString& device, int* found)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    *found = int(XilinxManager::parseIseArchitectureInformation(&file, what, device).size());
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir work;
    QString last_device;
    const QString path = writeFile(work.filePath(QStringLiteral("arch info bench.txt")), &last_device);
    QString count;
    const qint64 grep_ms = grepMilliseconds(path, &count);
    out << "partgen -arch file of " << kLines << " lines, " << count << " device lines\n";
    out << "  grep -c SPEEDS:            " << grep_ms << " ms (baseline)\n";
    const struct
    {
        const char* label;
        XilinxManager::IseInformation what;
        QString device;
    } runs[] = {
        {"devices", XilinxManager::IseDevices, QString()},
        {"packages of the first", XilinxManager::IsePackages, QStringLiteral("xc7bench0")},
        {"speeds of the last", XilinxManager::IseSpeeds, last_device},
    };
    for (const auto& run : runs) {
        int found = 0;
        const double ms = parseMilliseconds(path, run.what, run.device, &found);
        out << "  " << QString::fromLatin1(run.label).leftJustified(26) << " " << ms << " ms, " << found
            << " found, ratio " << ms / double(grep_ms) << "x\n";
    }
    return 0;
}
