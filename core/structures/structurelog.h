#pragma once

#include <QString>

namespace Core {
namespace Interfaces {
class ITask;
}
} // namespace Core

namespace TervalonCore {
namespace StructureLog {

// The structure model's messages: file loads and saves go to the logger,
// problems inside an import or export go to the object's export task.
void info(const QString& message);
void warning(const QString& message);
void error(const QString& message);
// Errors the user must see (shown prominently by the GUI).
void priorityError(const QString& message);
void taskWarning(Core::Interfaces::ITask* task, const QString& message);
void taskError(Core::Interfaces::ITask* task, const QString& message);
void taskInfo(Core::Interfaces::ITask* task, const QString& message);

} // namespace StructureLog
} // namespace TervalonCore
