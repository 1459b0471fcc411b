#pragma once

#include "logging/abstractloggerengine.h"

#include <QFile>

namespace Logging {

// Appends log messages to a file, one formatted message per line, flushed as
// written so that a crash keeps what was logged. Missing folders are created.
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

protected:
    void writeMessage(const QString& formatted, Logger::MessageType type) override;

private:
    void writeLine(const QString& text);

    QString m_fileName;
    QFile m_file;
};

} // namespace Logging
