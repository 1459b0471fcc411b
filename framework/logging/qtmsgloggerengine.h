#pragma once

#include "logging/abstractloggerengine.h"

namespace Logging {

// Echoes log messages to the terminal through Qt's message output, so that a
// command-line run shows what the workbench logs.
class CORVEXA_EXPORT QtMsgLoggerEngine : public AbstractLoggerEngine
{
    Q_OBJECT

public:
    explicit QtMsgLoggerEngine(QObject* parent = nullptr);

    bool initialize(QString* error = nullptr) override;
    void finalize() override;
    QString description() const override { return tr("Echoes messages to the terminal."); }
    // Writes one line through Qt's message output at the level of its type.
    static void echo(const QString& text, Logger::MessageType type);
    // True while echo() writes, so that a Qt message handler passes the line on.
    static bool isEchoing();

protected:
    void writeMessage(const QString& formatted, Logger::MessageType type) override;
};

} // namespace Logging
