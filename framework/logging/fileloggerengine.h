#pragma once

#include "logging/abstractloggerengine.h"

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QPointer>

namespace Logging {

// Appends log messages to a file, one formatted message per line, flushed as
// written so that a crash keeps what was logged (or, on request, at the end
// of each event-loop turn). Missing folders are created.
class CORVEXA_EXPORT FileLoggerEngine : public AbstractLoggerEngine
{
    Q_OBJECT

public:
    explicit FileLoggerEngine(QObject* parent = nullptr);
    ~FileLoggerEngine() override;

    bool initialize(QString* error = nullptr) override;
    void finalize() override;
    QString description() const override { return tr("Writes messages to a file."); }
    QString status() const override;
    void clearLog() override;

    QString fileName() const { return m_fileName; }
    // Takes effect at the next initialize().
    void setFileName(const QString& fileName) { m_fileName = fileName; }

    // Held lines go to the file together at the end of the event-loop turn
    // that logged them (and at exit), not one write each: for a log that
    // takes many lines a second, such as a build's. A crash keeps every line
    // logged before the last turn ended. Lines logged on another thread, or
    // where no event loop runs, are still written at once.
    void setHoldLinesUntilTurnEnds(bool hold);
    bool holdsLinesUntilTurnEnds() const { return m_holdLines; }
    // Writes the held lines now.
    void flushHeldLines();

protected:
    void writeMessage(const QString& formatted, Logger::MessageType type) override;

private:
    void writeLine(const QString& text);
    bool holdLine();

    QString m_fileName;
    QFile m_file;
    bool m_holdLines = false;
    bool m_linesHeld = false;
    bool m_turnSlept = false;
    QPointer<QAbstractEventDispatcher> m_turnDispatcher;
};

} // namespace Logging
