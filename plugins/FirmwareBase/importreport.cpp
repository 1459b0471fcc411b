#include "importreport.h"

#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QCoreApplication>

namespace FirmwareBase {

void reportFailedImport(const QString& title, const QString& file, const QStringList& reasons)
{
    const QString failed = QCoreApplication::translate("FirmwareBase", "Failed to parse design from input file: %1")
                               .arg(file);
    Logging::Logger::instance()->logPriorityMessage(
        QString(), Logging::Logger::Error,
        reasons.isEmpty() ? failed : failed + QLatin1Char(' ') + reasons.join(QLatin1Char(' ')));
    // The command line has the log as its only voice; a message there would
    // say the same twice.
    if (reasons.isEmpty() || Core::Questions::isCommandLine())
        return;
    Core::Questions::warning(nullptr, title,
                             QCoreApplication::translate("FirmwareBase", "No design was imported from %1.").arg(file),
                             reasons.join(QLatin1Char('\n')));
}

} // namespace FirmwareBase
