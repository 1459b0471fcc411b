#include "safefilewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Core {

static QString tr(const char* text)
{
    return QCoreApplication::translate("Core::SafeFileWriter", text);
}

SafeFileWriter::SafeFileWriter(const QString& filePath)
    : m_path(filePath)
    , m_file(filePath)
{
    // Never fall back to writing the target in place.
    m_file.setDirectWriteFallback(false);
}

SafeFileWriter::~SafeFileWriter()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool SafeFileWriter::open(QString* error)
{
    if (QFileInfo(m_path).isDir()) {
        if (error)
            *error = tr("Cannot write %1: it is a folder.").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (!m_file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(m_path), m_file.errorString());
        return false;
    }
    m_failed = false;
    return true;
}

bool SafeFileWriter::write(const QByteArray& data)
{
    if (m_file.write(data) != data.size()) {
        m_failed = true;
        return false;
    }
    return true;
}

void SafeFileWriter::cancel()
{
    m_failed = true;
    if (m_file.isOpen())
        m_file.cancelWriting();
}

bool SafeFileWriter::commit(QString* error)
{
    if (!m_file.isOpen()) {
        if (error)
            *error = tr("Cannot write %1: the file was not opened.").arg(QDir::toNativeSeparators(m_path));
        return false;
    }
    if (m_failed)
        m_file.cancelWriting();
    // commit() discards the temporary file on every failure, including a
    // write error of the device that happened earlier.
    if (m_file.commit() && !m_failed)
        return true;
    if (error)
        *error = tr("Cannot write %1: %2").arg(QDir::toNativeSeparators(m_path),
                                              m_failed ? tr("the write was cancelled")
                                                       : m_file.errorString());
    return false;
}

bool SafeFileWriter::writeFile(const QString& filePath, const QByteArray& content, QString* error)
{
    SafeFileWriter writer(filePath);
    if (!writer.open(error))
        return false;
    writer.write(content);
    return writer.commit(error);
}

} // namespace Core
