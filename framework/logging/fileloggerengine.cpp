#include "fileloggerengine.h"

#include "abstractformattingengine.h"

#include <QDir>
#include <QFileInfo>

namespace Logging {

FileLoggerEngine::FileLoggerEngine(QObject* parent)
    : AbstractLoggerEngine(parent)
{
}

FileLoggerEngine::~FileLoggerEngine()
{
    finalize();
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
    const QString eol = hasEnd ? formattingEngine()->endOfLineChar() : QStringLiteral("\n");
    m_file.write((text + eol).toUtf8());
    m_file.flush();
}

} // namespace Logging
