#pragma once

#include <QString>

namespace TervalonCore {

// The one place through which the application core's messaging and
// notification classes write to the session log, so that the log back end can
// change without touching them.
namespace AppCoreLog {

void information(const QString& text);
void warning(const QString& text);
void error(const QString& text);

} // namespace AppCoreLog
} // namespace TervalonCore
