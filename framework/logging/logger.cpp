/*
 * Receives log messages, passes them to the attached engines and announces them by signals. The
 * public log calls and the Qt message handler all end in logParts(), which applies the global
 * level, moves the message to the logger's thread and offers it to the engines. Engines are found
 * by name, so names must be unique. Each engine's activity and message types are remembered under
 * its name, which lets settings loaded early reach an engine attached later.
 */
#include "logger.h"

#include "abstractformattingengine.h"
#include "abstractloggerengine.h"
#include "defaultformattingengine.h"
#include "fileloggerengine.h"
#include "qtmsgloggerengine.h"
#include "richtextformattingengine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QThread>

namespace Logging {

namespace {

// The handler that was in place before the logger's own. It gets the messages the logger must not
// take, and is put back when the logger stops handling them.
QtMessageHandler previousHandler = nullptr;
// Kept per thread, so that a message being handled on one thread does not send those of other
// threads past the logger.
thread_local bool inHandler = false;

Logger::MessageType typeOfQtMessage(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return Logger::Debug;
    case QtWarningMsg: return Logger::Warning;
    case QtCriticalMsg: return Logger::Error;
    case QtFatalMsg: return Logger::Fatal;
    default: return Logger::Info;
    }
}

// Qt's messages enter the logger; whatever the logger's own terminal echo
// writes meanwhile goes straight to the previous handler.
void qtMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // A message raised while this thread is already logging would otherwise enter the logger again
    // without end. Fatal messages bypass it because Qt ends the program once the handler returns,
    // before a queued message could be written.
    if (inHandler || QtMsgLoggerEngine::isEchoing() || type == QtFatalMsg) {
        if (previousHandler)
            previousHandler(type, context, message);
        return;
    }
    inHandler = true;
    // The empty engine name makes this a system-wide message, offered to every attached engine.
    Logger::instance()->logMessage(QString(), typeOfQtMessage(type), message);
    inHandler = false;
}

// Drops arguments that hold no value, so a call with two parts gives a list of two. An empty
// string is still a valid QVariant and is kept.
QList<QVariant> validParts(std::initializer_list<QVariant> parts)
{
    QList<QVariant> list;
    for (const QVariant& part : parts) {
        if (part.isValid())
            list.append(part);
    }
    return list;
}

} // namespace

Logger* Logger::instance()
{
    // The object is created on first use and is not deleted here, so code that runs late in the
    // program can still log.
    static Logger* logger = new Logger;
    return logger;
}

Logger::Logger()
{
    // Engines and timers belong to the main thread, whoever asks first.
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
    // Registered under both spellings because queued connections look a type up by the name
    // written in the signal or slot.
    qRegisterMetaType<Logging::Logger::MessageType>("Logger::MessageType");
    qRegisterMetaType<Logging::Logger::MessageType>("Logging::Logger::MessageType");
    registerFormattingEngine(new DefaultFormattingEngine(this));
    registerFormattingEngine(new RichTextFormattingEngine(this));
    m_qtMsgEngine = new QtMsgLoggerEngine;
    // Attached from the start but silent until toggleQtMsgEngine() switches it on.
    m_qtMsgEngine->setActive(false);
    attachLoggerEngine(m_qtMsgEngine);
}

Logger::~Logger()
{
    setIsQtMessageHandler(false);
}

// With no file there yet, as at a first start, the default levels and engine settings stay in
// force.
void Logger::initialize(const QString& configFile)
{
    if (m_rememberSessionConfig && !configFile.isEmpty() && QFileInfo::exists(configFile))
        loadSessionConfig(configFile);
}

// The settings are saved first, then each engine is closed. The engines stay attached and keep
// their place in the list.
void Logger::finalize(const QString& configFile)
{
    if (m_rememberSessionConfig && !configFile.isEmpty())
        saveSessionConfig(configFile);
    for (const QPointer<AbstractLoggerEngine>& engine : std::as_const(m_engines)) {
        if (engine)
            engine->finalize();
    }
}

void Logger::logMessage(const QString& engineName, MessageType type, const QVariant& message,
                        const QVariant& m2, const QVariant& m3, const QVariant& m4,
                        const QVariant& m5)
{
    logParts(engineName, type, validParts({message, m2, m3, m4, m5}), false);
}

void Logger::logPriorityMessage(const QString& engineName, MessageType type,
                                const QVariant& message, const QVariant& m2, const QVariant& m3,
                                const QVariant& m4, const QVariant& m5)
{
    logParts(engineName, type, validParts({message, m2, m3, m4, m5}), true);
}

void Logger::logParts(const QString& engineName, MessageType type, const QList<QVariant>& parts,
                      bool priority)
{
    // Tested before the change of thread, so a message the global level rejects costs no queued
    // call.
    if (parts.isEmpty() || !(m_globalLogLevel & type))
        return;
    // Engines live on the logger's thread; workers hand their messages over.
    if (QThread::currentThread() != thread()) {
        // The lambda holds copies of the name and the parts, since the caller's may be gone by the
        // time it runs. The level is tested again then, so a change made in between counts.
        QMetaObject::invokeMethod(this, [=] { logParts(engineName, type, parts, priority); },
                                  Qt::QueuedConnection);
        return;
    }
    const MessageContext context = engineName.isEmpty() ? SystemWideMessages
                                                        : EngineSpecificMessages;
    // The loop runs over a copy, so an engine attached or detached while a message is written does
    // not disturb it. One deleted meanwhile shows up as a null pointer.
    const QList<QPointer<AbstractLoggerEngine>> engines = m_engines;
    for (const QPointer<AbstractLoggerEngine>& engine : engines) {
        if (!engine || (!engineName.isEmpty() && engine->name() != engineName))
            continue;
        // A priority message also reaches an engine that takes priority messages but not this
        // message's own context. The engine must still be active and accept the type.
        if (engine->accepts(type, context) || (priority && engine->accepts(type, PriorityMessages)))
            engine->newMessage(type, parts);
    }
    // The signals carry the first part only; the list was found not to be empty above.
    const QString text = parts.first().toString();
    emit messageLogged(engineName, type, text, priority);
    if (priority)
        emit priorityMessageLogged(type, text);
}

// Takes ownership only on success: after a false return the engine still belongs to the caller.
// Attaching the same engine twice returns true and changes nothing.
bool Logger::attachLoggerEngine(AbstractLoggerEngine* engine, bool initializeEngine, QString* error)
{
    if (!engine)
        return false;
    if (m_engines.contains(engine))
        return true;
    if (engine->name().isEmpty() || loggerEngineReference(engine->name())) {
        if (error)
            *error = tr("A logger engine needs a unique name: \"%1\".").arg(engine->name());
        return false;
    }
    // Opened before it joins the list, so an engine that fails to open never receives messages.
    if (initializeEngine && !engine->isInitialized() && !engine->initialize(error))
        return false;
    engine->setParent(this);
    m_engines.append(engine);
    // Settings loaded before this engine existed take effect here.
    applyRememberedConfig(engine);
    emit loggerEngineCountChanged();
    return true;
}

// With dispose the engine is closed and deleted; without it the engine loses its parent, and the
// caller has to delete it. An engine that is not attached is left alone and gives false.
bool Logger::detachLoggerEngine(AbstractLoggerEngine* engine, bool dispose)
{
    if (!engine || !m_engines.removeAll(engine))
        return false;
    if (dispose) {
        engine->finalize();
        delete engine;
    } else {
        engine->setParent(nullptr);
    }
    emit loggerEngineCountChanged();
    return true;
}

AbstractLoggerEngine* Logger::loggerEngineReference(const QString& name) const
{
    for (const QPointer<AbstractLoggerEngine>& engine : m_engines) {
        if (engine && engine->name() == name)
            return engine;
    }
    return nullptr;
}

QStringList Logger::attachedLoggerEngineNames() const
{
    QStringList names;
    for (const QPointer<AbstractLoggerEngine>& engine : m_engines) {
        if (engine)
            names.append(engine->name());
    }
    return names;
}

QString Logger::makeUniqueEngineName(const QString& name) const
{
    QString unique = name;
    // With "Build" and "Build (2)" taken, the first try gives "Build (2)" and the next "Build
    // (3)", which is returned.
    for (int i = 2; loggerEngineReference(unique); ++i)
        unique = QStringLiteral("%1 (%2)").arg(name).arg(i);
    return unique;
}

AbstractLoggerEngine* Logger::newFileEngine(const QString& engineName, const QString& filePath,
                                            const QString& formattingEngine, QString* error)
{
    if (loggerEngineReference(engineName)) {
        if (error)
            *error = tr("A logger engine named \"%1\" exists already.").arg(engineName);
        return nullptr;
    }
    auto* engine = new FileLoggerEngine;
    engine->setName(engineName);
    engine->setFileName(filePath);
    // The formatter is looked up by the given name, then by the file's suffix, ignoring case, and
    // last as "Default", which the constructor registers. So an unknown name with "build.LOG"
    // still finds the engine for "log".
    AbstractFormattingEngine* formatter = formattingEngineReference(formattingEngine);
    if (!formatter)
        formatter = formattingEngineReferenceFromExtension(QFileInfo(filePath).suffix());
    if (!formatter)
        formatter = formattingEngineReference(QStringLiteral("Default"));
    engine->setFormattingEngine(formatter);
    if (!attachLoggerEngine(engine, true, error)) {
        // A failed attach has not given the engine a parent, so it is deleted here.
        delete engine;
        return nullptr;
    }
    return engine;
}

void Logger::toggleQtMsgEngine(bool active)
{
    m_qtMsgEngine->setActive(active);
}

bool Logger::qtMsgEngineActive() const
{
    return m_qtMsgEngine->isActive();
}

void Logger::setIsQtMessageHandler(bool handler)
{
    // Installing twice would store qtMessageHandler() as its own previous handler, and messages
    // passed on would then call it for ever.
    if (handler == m_isQtMessageHandler)
        return;
    m_isQtMessageHandler = handler;
    if (handler)
        previousHandler = qInstallMessageHandler(qtMessageHandler);
    else
        qInstallMessageHandler(previousHandler);
}

AbstractFormattingEngine* Logger::formattingEngineReference(const QString& name) const
{
    for (AbstractFormattingEngine* engine : m_formattingEngines) {
        if (engine->name() == name)
            return engine;
    }
    return nullptr;
}

AbstractFormattingEngine* Logger::formattingEngineReferenceFromExtension(const QString& suffix) const
{
    for (AbstractFormattingEngine* engine : m_formattingEngines) {
        if (!suffix.isEmpty() && engine->fileExtension().compare(suffix, Qt::CaseInsensitive) == 0)
            return engine;
    }
    return nullptr;
}

QStringList Logger::availableFormattingEngines() const
{
    QStringList names;
    for (AbstractFormattingEngine* engine : m_formattingEngines)
        names.append(engine->name());
    return names;
}

// Refuses a second engine of the same name, because lookups return the first match. An engine that
// already has a parent keeps it; otherwise the logger becomes its parent.
bool Logger::registerFormattingEngine(AbstractFormattingEngine* engine)
{
    if (!engine || formattingEngineReference(engine->name()))
        return false;
    if (!engine->parent())
        engine->setParent(this);
    m_formattingEngines.append(engine);
    return true;
}

bool Logger::saveSessionConfig(const QString& filePath, QString* error) const
{
    QSettings settings(filePath, QSettings::IniFormat);
    // Old entries go first; otherwise a file that listed five engines would keep leftovers when
    // three are written.
    settings.clear();
    settings.setValue(QStringLiteral("global_log_level"), int(m_globalLogLevel));
    // Starting from the remembered settings keeps the entries of engines not attached now;
    // attached ones then replace theirs with their current state.
    QMap<QString, EngineConfig> configs = m_rememberedConfigs;
    for (const QPointer<AbstractLoggerEngine>& engine : m_engines) {
        if (engine)
            configs[engine->name()] = {engine->isActive(), int(engine->enabledMessageTypes())};
    }
    settings.beginWriteArray(QStringLiteral("engines"), int(configs.size()));
    int i = 0;
    for (auto it = configs.cbegin(); it != configs.cend(); ++it, ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("name"), it.key());
        settings.setValue(QStringLiteral("active"), it->active);
        settings.setValue(QStringLiteral("message_types"), it->messageTypes);
    }
    settings.endArray();
    // Writes the file now, so that a failure shows in the status checked next.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        if (error)
            *error = tr("Cannot write the logger configuration to %1.").arg(filePath);
        return false;
    }
    return true;
}

bool Logger::loadSessionConfig(const QString& filePath, QString* error)
{
    QSettings settings(filePath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        if (error)
            *error = tr("Cannot read the logger configuration %1.").arg(filePath);
        return false;
    }
    const int level = settings.value(QStringLiteral("global_log_level"), int(AllLogLevels)).toInt();
    // The mask drops bits that stand for no known message type; a missing entry enables all of
    // them.
    m_globalLogLevel = MessageTypeFlags(level & AllLogLevels);
    const int count = settings.beginReadArray(QStringLiteral("engines"));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QString name = settings.value(QStringLiteral("name")).toString();
        if (name.isEmpty())
            continue;
        EngineConfig config;
        config.active = settings.value(QStringLiteral("active"), true).toBool();
        config.messageTypes = settings.value(QStringLiteral("message_types"), int(AllLogLevels)).toInt();
        // Replaces what was remembered under this name; names the file does not list keep their
        // earlier settings.
        m_rememberedConfigs.insert(name, config);
    }
    settings.endArray();
    // Engines already attached take the settings now, later ones when they are attached.
    for (const QPointer<AbstractLoggerEngine>& engine : std::as_const(m_engines)) {
        if (engine)
            applyRememberedConfig(engine);
    }
    return true;
}

// Sets activity and message types only; an engine whose name is not remembered is left unchanged.
void Logger::applyRememberedConfig(AbstractLoggerEngine* engine) const
{
    const auto it = m_rememberedConfigs.constFind(engine->name());
    if (it == m_rememberedConfigs.cend())
        return;
    engine->setActive(it->active);
    engine->setEnabledMessageTypes(MessageTypeFlags(it->messageTypes & AllLogLevels));
}

QString Logger::messageTypeToString(MessageType type)
{
    switch (type) {
    case Info: return QStringLiteral("Info");
    case Warning: return QStringLiteral("Warning");
    case Error: return QStringLiteral("Error");
    case Fatal: return QStringLiteral("Fatal");
    case Debug: return QStringLiteral("Debug");
    case Trace: return QStringLiteral("Trace");
    default: return QStringLiteral("Message");
    }
}

} // namespace Logging
