#include "appcorelog.h"

#include <QLoggingCategory>

namespace TervalonCore {
namespace AppCoreLog {

Q_LOGGING_CATEGORY(appCoreLog, "tervalon.appcore")

void information(const QString& text)
{
    qCInfo(appCoreLog).noquote() << text;
}

void warning(const QString& text)
{
    qCWarning(appCoreLog).noquote() << text;
}

void error(const QString& text)
{
    qCCritical(appCoreLog).noquote() << text;
}

} // namespace AppCoreLog
} // namespace TervalonCore
