#include "itask.h"

#include <QTime>

namespace Core {
namespace Interfaces {

QString ITask::elapsedTimeString(int msec, const QString& format) const
{
    const int elapsed = msec < 0 ? elapsedTime() : msec;
    return QTime(0, 0).addMSecs(elapsed).toString(format);
}

void ITask::logMessageToTask(const QString& message, ITask* task, Logging::Logger::MessageType type)
{
    if (task)
        task->logMessage(message, type);
    else
        Logging::Logger::instance()->logMessage(QString(), type, message);
}

} // namespace Interfaces
} // namespace Core
