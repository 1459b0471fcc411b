/*
 * Writes formatted messages to a file opened for appending, either flushing after each line or
 * holding lines in the file's buffer until the event loop's turn ends. Every line passes through
 * writeLine(), which asks holdLine() whether the flush can wait. Engines that hold lines are also
 * kept in a shared list guarded by a mutex, so that an exit handler can flush them.
 */
#include "fileloggerengine.h"

#include "abstractformattingengine.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QThread>

#include <cstdlib>

namespace Logging {

namespace {

// The engines that may hold lines, written out when the program exits
// without destroying them (exit() from a script, a fatal error's exit).
QBasicMutex heldLinesMutex;
// Created on first use and never deleted, so the exit handler can still read it while static
// objects are being destroyed.
QList<FileLoggerEngine*>* heldLinesEngines = nullptr;

void flushHeldLinesAtExit()
{
    const QMutexLocker locker(&heldLinesMutex);
    if (!heldLinesEngines)
        return;
    for (FileLoggerEngine* engine : std::as_const(*heldLinesEngines))
        engine->flushHeldLines();
}

void registerHeldLinesEngine(FileLoggerEngine* engine)
{
    const QMutexLocker locker(&heldLinesMutex);
    if (!heldLinesEngines) {
        heldLinesEngines = new QList<FileLoggerEngine*>;
        // Registered together with the list, hence once per process however many engines hold
        // lines.
        std::atexit(flushHeldLinesAtExit);
    }
    if (!heldLinesEngines->contains(engine))
        heldLinesEngines->append(engine);
}

void unregisterHeldLinesEngine(FileLoggerEngine* engine)
{
    const QMutexLocker locker(&heldLinesMutex);
    if (heldLinesEngines)
        heldLinesEngines->removeAll(engine);
}

} // namespace

FileLoggerEngine::FileLoggerEngine(QObject* parent)
    : AbstractLoggerEngine(parent)
{
}

// The file is closed while it still exists as a member, and the engine leaves the shared list so
// that the exit handler does not use a deleted object.
FileLoggerEngine::~FileLoggerEngine()
{
    finalize();
    unregisterHeldLinesEngine(this);
}

void FileLoggerEngine::setHoldLinesUntilTurnEnds(bool hold)
{
    if (hold == m_holdLines)
        return;
    m_holdLines = hold;
    if (hold) {
        registerHeldLinesEngine(this);
    } else {
        // Lines already held are written now, since once the engine has left the list the exit
        // handler no longer does it.
        flushHeldLines();
        unregisterHeldLinesEngine(this);
    }
}

void FileLoggerEngine::flushHeldLines()
{
    if (!m_linesHeld)
        return;
    m_linesHeld = false;
    m_file.flush();
}

bool FileLoggerEngine::holdLine()
{
    // Only the engine's own thread has the event loop whose turns are followed here; a line from
    // another thread is flushed at once.
    if (!m_holdLines || QThread::currentThread() != thread())
        return false;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
    if (!dispatcher)
        return false;
    // The signals are connected once for each dispatcher, not for each line.
    if (m_turnDispatcher != dispatcher) {
        // A turn ends where the loop goes to sleep. What a turn that slept
        // logs on waking waits for the next sleep (one write a turn); a loop
        // that polls without sleeping has its lines written when it polls
        // again.
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            m_turnSlept = true;
            flushHeldLines();
        });
        // Waking after a sleep only clears the mark. If the next wake comes with no sleep in
        // between, the mark is still false and the lines are flushed.
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
            if (!m_turnSlept)
                flushHeldLines();
            m_turnSlept = false;
        });
        m_turnDispatcher = dispatcher;
    }
    m_linesHeld = true;
    return true;
}

bool FileLoggerEngine::initialize(QString* error)
{
    if (isInitialized())
        return true;
    if (m_fileName.isEmpty()) {
        if (error)
            *error = tr("No log file name set for engine \"%1\".").arg(name());
        return false;
    }
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    m_file.setFileName(m_fileName);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (error)
            *error = tr("Cannot open log file %1: %2").arg(m_fileName, m_file.errorString());
        return false;
    }
    setInitialized(true);
    if (formattingEngine())
        writeLine(formattingEngine()->initializeString());
    return true;
}

void FileLoggerEngine::finalize()
{
    if (!isInitialized())
        return;
    if (formattingEngine())
        writeLine(formattingEngine()->finalizeString());
    // Closing the file writes out its buffer, so no held lines remain.
    m_linesHeld = false;
    m_file.close();
    setInitialized(false);
}

QString FileLoggerEngine::status() const
{
    if (!isInitialized())
        return tr("Not initialized");
    return m_file.error() == QFileDevice::NoError ? tr("Writing to %1").arg(m_fileName)
                                                  : m_file.errorString();
}

void FileLoggerEngine::clearLog()
{
    if (isInitialized()) {
        // Held lines belong to the log being cleared.
        flushHeldLines();
        m_file.resize(0);
        return;
    }
    QFile::resize(m_fileName, 0);
}

void FileLoggerEngine::writeMessage(const QString& formatted, Logger::MessageType)
{
    if (isInitialized())
        writeLine(formatted);
}

void FileLoggerEngine::writeLine(const QString& text)
{
    // Rich text already carries its own line end.
    const bool hasEnd = formattingEngine() && formattingEngine()->endOfLineChar().endsWith(QLatin1Char('\n'));
    // The formatting engine's line end is used only if it finishes with a line feed; otherwise a
    // plain line feed takes its place rather than being added to it.
    const QString eol = hasEnd ? formattingEngine()->endOfLineChar() : QStringLiteral("\n");
    m_file.write((text + eol).toUtf8());
    if (!holdLine())
        m_file.flush();
}

} // namespace Logging
