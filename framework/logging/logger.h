#pragma once

#include "corvexa_global.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

namespace Logging {

class AbstractLoggerEngine;
class AbstractFormattingEngine;
class QtMsgLoggerEngine;

// The process-wide logger: routes messages to its engines (files, the terminal
// echo, log windows), keeps the formatting engines and remembers the engines'
// settings between sessions.
class CORVEXA_EXPORT Logger : public QObject
{
    Q_OBJECT

public:
    enum MessageType {
        None = 1,
        Info = 2,
        Warning = 4,
        Error = 8,
        Fatal = 16,
        Debug = 32,
        Trace = 64,
        AllLogLevels = Info | Warning | Error | Fatal | Debug | Trace
    };
    Q_ENUM(MessageType)
    Q_DECLARE_FLAGS(MessageTypeFlags, MessageType)

    // Which messages an engine takes: those logged to every engine (an empty
    // engine name), those logged to it by name, and priority messages.
    enum MessageContext {
        SystemWideMessages = 1,
        EngineSpecificMessages = 2,
        PriorityMessages = 4,
        AllMessageContexts = SystemWideMessages | EngineSpecificMessages | PriorityMessages
    };

    static Logger* instance();
    ~Logger() override;

    // Restores the session configuration from configFile when remembering is
    // on and the file exists; an empty name restores nothing.
    void initialize(const QString& configFile = QString());
    // Saves the session configuration to configFile when remembering is on,
    // then finalizes every engine (files are closed).
    void finalize(const QString& configFile = QString());

    // engineName empty: every engine that takes system-wide messages.
    void logMessage(const QString& engineName, MessageType type, const QVariant& message,
                    const QVariant& m2 = QVariant(), const QVariant& m3 = QVariant(),
                    const QVariant& m4 = QVariant(), const QVariant& m5 = QVariant());
    void logPriorityMessage(const QString& engineName, MessageType type, const QVariant& message,
                            const QVariant& m2 = QVariant(), const QVariant& m3 = QVariant(),
                            const QVariant& m4 = QVariant(), const QVariant& m5 = QVariant());
    void logParts(const QString& engineName, MessageType type, const QList<QVariant>& parts,
                  bool priority = false);

    MessageTypeFlags globalLogLevel() const { return m_globalLogLevel; }
    void setGlobalLogLevel(MessageTypeFlags levels) { m_globalLogLevel = levels; }

    // Engines. The logger takes ownership of attached engines.
    bool attachLoggerEngine(AbstractLoggerEngine* engine, bool initializeEngine = true,
                            QString* error = nullptr);
    // dispose: finalize and delete the engine; otherwise ownership returns to the caller.
    bool detachLoggerEngine(AbstractLoggerEngine* engine, bool dispose = true);
    AbstractLoggerEngine* loggerEngineReference(const QString& name) const;
    QStringList attachedLoggerEngineNames() const;
    QString makeUniqueEngineName(const QString& name) const;
    AbstractLoggerEngine* newFileEngine(const QString& engineName, const QString& filePath,
                                        const QString& formattingEngine = QString(),
                                        QString* error = nullptr);

    // The echo of log messages to the terminal (Qt's message output).
    void toggleQtMsgEngine(bool active);
    bool qtMsgEngineActive() const;
    // Routes Qt's own qDebug/qWarning output into the logger.
    void setIsQtMessageHandler(bool handler);
    bool isQtMessageHandler() const { return m_isQtMessageHandler; }

    // Formatting engines, found by name ("Default", "Rich Text") or file extension.
    AbstractFormattingEngine* formattingEngineReference(const QString& name) const;
    AbstractFormattingEngine* formattingEngineReferenceFromExtension(const QString& suffix) const;
    QStringList availableFormattingEngines() const;
    bool registerFormattingEngine(AbstractFormattingEngine* engine);

    void setRememberSessionConfig(bool remember) { m_rememberSessionConfig = remember; }
    bool rememberSessionConfig() const { return m_rememberSessionConfig; }
    // The session configuration: the global log level and each engine's
    // activity and message types, by engine name. Engines attached later pick
    // up what was restored for their name.
    bool saveSessionConfig(const QString& filePath, QString* error = nullptr) const;
    bool loadSessionConfig(const QString& filePath, QString* error = nullptr);

    static QString messageTypeToString(MessageType type);

signals:
    void loggerEngineCountChanged();
    void messageLogged(const QString& engineName, Logging::Logger::MessageType type,
                       const QString& message, bool priority);
    void priorityMessageLogged(Logging::Logger::MessageType type, const QString& message);

private:
    Logger();
    struct EngineConfig
    {
        bool active = true;
        int messageTypes = AllLogLevels;
    };
    void applyRememberedConfig(AbstractLoggerEngine* engine) const;

    QList<QPointer<AbstractLoggerEngine>> m_engines;
    QList<AbstractFormattingEngine*> m_formattingEngines;
    QMap<QString, EngineConfig> m_rememberedConfigs;
    QtMsgLoggerEngine* m_qtMsgEngine = nullptr;
    MessageTypeFlags m_globalLogLevel = AllLogLevels;
    bool m_rememberSessionConfig = false;
    bool m_isQtMessageHandler = false;
};

} // namespace Logging

Q_DECLARE_OPERATORS_FOR_FLAGS(Logging::Logger::MessageTypeFlags)
Q_DECLARE_METATYPE(Logging::Logger::MessageType)
