/*
 * Sends each formatted line to Qt's message output through echo(), raising a flag during the write
 * so that a message handler called from inside it can tell, by isEchoing(), an echoed line from a
 * fresh one.
 */
#include "qtmsgloggerengine.h"

#include <QDebug>

namespace Logging {

QtMsgLoggerEngine::QtMsgLoggerEngine(QObject* parent)
    : AbstractLoggerEngine(parent)
{
    setName(QStringLiteral("Qt Message Logger Engine"));
    setRemovable(false);
}

bool QtMsgLoggerEngine::initialize(QString*)
{
    setInitialized(true);
    return true;
}

void QtMsgLoggerEngine::finalize()
{
    setInitialized(false);
}

void QtMsgLoggerEngine::writeMessage(const QString& formatted, Logger::MessageType type)
{
    echo(formatted, type);
}

namespace {
// Per thread, so an echo here does not mark messages that other threads send meanwhile.
thread_local bool echoing = false;
}

bool QtMsgLoggerEngine::isEchoing()
{
    return echoing;
}

void QtMsgLoggerEngine::echo(const QString& formatted, Logger::MessageType type)
{
    echoing = true;
    switch (type) {
    case Logger::Warning: qWarning().noquote() << formatted; break;
    // Fatal is sent as critical because qFatal() would end the program.
    case Logger::Error:
    case Logger::Fatal: qCritical().noquote() << formatted; break;
    case Logger::Debug:
    case Logger::Trace: qDebug().noquote() << formatted; break;
    default: qInfo().noquote() << formatted; break;
    }
    echoing = false;
}

} // namespace Logging
