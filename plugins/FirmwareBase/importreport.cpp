#include "importreport.h"

#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace FirmwareBase {

namespace {

// The failure to the log and, when it has reasons, into a message headed
// said.
void reportFailure(const QString& title, const QString& failed, const QString& said, const QStringList& reasons)
{
    Logging::Logger::instance()->logPriorityMessage(
        QString(), Logging::Logger::Error,
        reasons.isEmpty() ? failed : failed + QLatin1Char(' ') + reasons.join(QLatin1Char(' ')));
    // The command line has the log as its only voice; a message there would
    // say the same twice.
    if (reasons.isEmpty() || Core::Questions::isCommandLine())
        return;
    Core::Questions::warning(nullptr, title, said, reasons.join(QLatin1Char('\n')));
}

} // namespace

void reportFailedImport(const QString& title, const QString& file, const QStringList& reasons)
{
    reportFailure(title,
                  QCoreApplication::translate("FirmwareBase", "Failed to parse design from input file: %1").arg(file),
                  QCoreApplication::translate("FirmwareBase", "No design was imported from %1.").arg(file), reasons);
}

void reportFailedExport(const QString& title, const QString& file, const QStringList& reasons)
{
    reportFailure(title,
                  QCoreApplication::translate("FirmwareBase", "Failed to export design to output file: %1").arg(file),
                  QCoreApplication::translate("FirmwareBase", "The design was not exported to %1.").arg(file), reasons);
}

bool isWindowsAbsolutePath(const QString& path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return drive.match(path).hasMatch() || path.startsWith(QLatin1String("\\\\"));
}

bool isRelativeInputPath(const QString& path)
{
    return QDir::isRelativePath(path) && !isWindowsAbsolutePath(path);
}

QString missingInputFileNote(const QString& written, const QString& actual)
{
    if (isWindowsAbsolutePath(written))
        return QStringLiteral("The file %1 that the input names is an absolute Windows path: it does not exist on "
                              "this machine. It is in the design and shown as missing.")
            .arg(written);
    if (QFileInfo::exists(actual))
        return QString();
    // The nearest folder there is: one that cannot be entered hides whether
    // the file exists.
    QString folder = QFileInfo(actual).absolutePath();
    while (!QFileInfo::exists(folder) && QFileInfo(folder).absolutePath() != folder)
        folder = QFileInfo(folder).absolutePath();
    const QFileInfo found(folder);
    if (found.isDir() && !found.isExecutable())
        return QStringLiteral("The file %1 that the input names is below the folder %2, which cannot be read: "
                              "whether it exists cannot be told. It is in the design.")
            .arg(actual, folder);
    return QStringLiteral("The file %1 that the input names does not exist. It is in the design and shown as missing.")
        .arg(actual);
}

} // namespace FirmwareBase
