#pragma once

#include "corvexa_global.h"
#include "logging/abstractformattingengine.h"
#include "logging/logger.h"

#include <QObject>
#include <QPointer>

namespace Logging {

// Where log messages end up (a file, the terminal, a log window). The logger
// offers each engine the messages of its types and contexts; an engine formats
// them with its formatting engine and writes the result.
class CORVEXA_EXPORT AbstractLoggerEngine : public QObject
{
    Q_OBJECT

public:
    explicit AbstractLoggerEngine(QObject* parent = nullptr);
    ~AbstractLoggerEngine() override;

    // Opens what the engine writes to; a log begins with the formatting
    // engine's initializeString().
    virtual bool initialize(QString* error = nullptr) = 0;
    // Ends the log with finalizeString() and releases what initialize opened.
    virtual void finalize() = 0;
    virtual QString description() const = 0;
    virtual QString status() const { return isInitialized() ? tr("Ready") : tr("Not initialized"); }
    virtual void clearLog() {}

    QString name() const { return objectName(); }
    void setName(const QString& name) { setObjectName(name); }
    bool isInitialized() const { return m_initialized; }
    bool isActive() const { return m_active; }
    void setActive(bool active);
    Logger::MessageTypeFlags enabledMessageTypes() const { return m_messageTypes; }
    void setEnabledMessageTypes(Logger::MessageTypeFlags types) { m_messageTypes = types; }
    int messageContexts() const { return m_messageContexts; }
    void setMessageContexts(int contexts) { m_messageContexts = contexts; }
    AbstractFormattingEngine* formattingEngine() const { return m_formattingEngine; }
    void setFormattingEngine(AbstractFormattingEngine* engine) { m_formattingEngine = engine; }
    bool removable() const { return m_removable; }
    void setRemovable(bool removable) { m_removable = removable; }

    // Whether a message of this type and context reaches the engine.
    bool accepts(Logger::MessageType type, Logger::MessageContext context) const;
    // Formats and writes one message when the engine is active and takes the type.
    void newMessage(Logger::MessageType type, const QList<QVariant>& parts);

public slots:
    // One message of one part, as tasks emit them (newMessageLogged).
    void logMessage(const QString& message, Logging::Logger::MessageType type = Logger::Info);

signals:
    void activeStateChanged(bool active);

protected:
    // Writes one formatted message; the engine adds its own line end.
    virtual void writeMessage(const QString& formatted, Logger::MessageType type) = 0;
    void setInitialized(bool initialized) { m_initialized = initialized; }
    // The message as the formatting engine writes it; an engine may shape
    // the parts first.
    virtual QString formatted(Logger::MessageType type, const QList<QVariant>& parts) const;

private:
    QPointer<AbstractFormattingEngine> m_formattingEngine;
    Logger::MessageTypeFlags m_messageTypes = Logger::AllLogLevels;
    int m_messageContexts = Logger::AllMessageContexts;
    bool m_active = true;
    bool m_initialized = false;
    bool m_removable = true;
};

} // namespace Logging
