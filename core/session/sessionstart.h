#pragma once

#include <corvexacore/versionnumber.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QString>

namespace TervalonCore {

// The rules of a session's start in its session folder, the same for both
// programs: when the folder counts as prepared, what a start counts and
// writes in the local settings file, and where the session's start-up
// script lies. Qt Core alone and inline: the shell's program asks, before it
// loads anything else, whether its session may wait for the first command
// that needs it; the core manager applies the same rules when a session
// starts (TervalonManager::startSession).
class SessionStart
{
public:
    explicit SessionStart(const QString& sessionPath)
        : m_path(sessionPath)
    {
    }

    // The local settings file.
    QString settingsPath() const { return m_path + QStringLiteral("/local_settings.ini"); }
    // The folder the session's scripts run in, and the script a session runs
    // there when it starts.
    QString scriptsFolder() const { return m_path + QStringLiteral("/Scripts"); }
    static QString startupScriptName() { return QStringLiteral("startup.tcl"); }

    // Prepared by a start of this version or a later one: its starts were
    // counted, the version stored is not older than the running program's,
    // and the folder holds more than its "session" subfolder (in any letter
    // case; hidden entries do not count).
    bool isPrepared() const
    {
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("General"));
        if (settings.value(QStringLiteral("RunCount"), 0).toInt() == 0)
            return false;
        const Core::VersionNumber stored(settings.value(QStringLiteral("AppVersion")).toString());
        if (Core::VersionNumber(QCoreApplication::applicationVersion()) > stored)
            return false;
        QDirIterator entries(m_path, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            entries.next();
            if (entries.fileName().compare(QStringLiteral("session"), Qt::CaseInsensitive) != 0)
                return true;
        }
        return false;
    }

    // The start-up script is there and holds nothing but comments and blank
    // lines: running it changes nothing and says nothing.
    bool startupScriptIsQuiet() const
    {
        QFile script(scriptsFolder() + QLatin1Char('/') + startupScriptName());
        if (!script.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : script.readAll().split('\n')) {
            const QByteArray text = line.trimmed();
            if (!text.isEmpty() && !text.startsWith('#'))
                return false;
        }
        return true;
    }

    // Nothing that follows could see this session's start: a prepared folder
    // (nothing to copy, nothing to report) whose start-up script is quiet. A
    // program may leave the start to the first command that needs it.
    bool mayWait() const { return isPrepared() && startupScriptIsQuiet(); }

    // What every start that found or made the folder prepared writes: one
    // more start, the running version, and on the first start the author,
    // when there is one.
    static void countStart(QSettings& settings, const QString& author)
    {
        settings.beginGroup(QStringLiteral("General"));
        const int starts = settings.value(QStringLiteral("RunCount"), 0).toInt();
        settings.setValue(QStringLiteral("RunCount"), starts + 1);
        settings.setValue(QStringLiteral("AppVersion"), QCoreApplication::applicationVersion());
        settings.endGroup();
        if (starts == 0 && !author.isEmpty())
            settings.setValue(QStringLiteral("Designs/Environment/default_author"), author);
    }

    // One more start of the named program; how often it started before.
    static int countProgramStart(QSettings& settings, const QString& programName)
    {
        settings.beginGroup(QStringLiteral("General"));
        settings.beginGroup(programName);
        const int starts = settings.value(QStringLiteral("RunCount"), 0).toInt();
        settings.setValue(QStringLiteral("RunCount"), starts + 1);
        settings.endGroup();
        settings.endGroup();
        return starts;
    }

private:
    QString m_path;
};

} // namespace TervalonCore
