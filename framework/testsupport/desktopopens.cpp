/*
 * Gathers opened files from two roads into one list: file URLs reach a slot and stay in memory,
 * while opener calls become lines in a log that a shell script appends to. Reading joins both, so
 * clearing has to empty both.
 */
#include "desktopopens.h"

#include "testsupport.h"

#include <corvexacore/guardedremoval.h>

#include <QDesktopServices>
#include <QFileInfo>

namespace TestSupport {

namespace {

// Single quotes for the shell, each one inside closed and reopened.
QString shellQuoted(const QString& text)
{
    QString quoted = text;
    // For example, it's comes out as 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

DesktopOpens::DesktopOpens()
{
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
    // Installed twice: the first call yields the path the log is named after, and the script's
    // text needs that name.
    const QString opener = installStandInProgram(QStringLiteral("xdg-open"), QByteArray());
    m_log = opener + QStringLiteral(".log");
    installStandInProgram(QStringLiteral("xdg-open"),
                          QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> %1\n").arg(shellQuoted(m_log)).toUtf8());
    clear();
}

DesktopOpens::~DesktopOpens()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

QStringList DesktopOpens::paths() const
{
    // Each logged path ends in a newline, which would otherwise leave an empty last entry.
    return m_urls + QString::fromUtf8(readFile(m_log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList DesktopOpens::sortedPaths() const
{
    QStringList sorted = paths();
    sorted.sort();
    return sorted;
}

void DesktopOpens::clear()
{
    m_urls.clear();
    Core::GuardedRemoval::removeFile(m_log, QFileInfo(m_log).absolutePath());
}

void DesktopOpens::open(const QUrl& url)
{
    m_urls.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
}

} // namespace TestSupport
