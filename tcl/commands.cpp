#include "commands.h"

#include <scripts/abstractscriptedaction.h>

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>

namespace TclScripting {

QString prepareUsageMessage(QMap<QString, QString> usage)
{
    int width = 0;
    for (auto it = usage.cbegin(); it != usage.cend(); ++it)
        width = qMax(width, int(it.key().length()));
    QString message;
    for (auto it = usage.cbegin(); it != usage.cend(); ++it)
        message += it.key().leftJustified(width + 1) + QLatin1String("  - ") + it.value()
                   + QLatin1Char('\n');
    return message;
}

QString stringListToTclList(QStringList items)
{
    QString list;
    for (const QString& item : std::as_const(items))
        list += QLatin1String(" \"") + item + QLatin1Char('"');
    return list.trimmed();
}

QString preparePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

void initExec()
{
    TervalonCore::AbstractScriptedAction::initExec();
}

void finalizeExec()
{
    TervalonCore::AbstractScriptedAction::finalizeExec();
}

QString commandWord(const char* argv[], int index)
{
    return QString::fromUtf8(argv[index]);
}

void appendResult(Tcl_Interp* interp, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    Tcl_AppendResult(interp, bytes.constData(), static_cast<char*>(nullptr));
}

QString tclQuoted(const QString& text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"') || c == QLatin1Char('$')
            || c == QLatin1Char('[') || c == QLatin1Char(']'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

bool readTruthValue(const QString& word, bool* ok)
{
    const bool isTrue = word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    const bool isFalse = word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
    if (ok)
        *ok = isTrue || isFalse;
    return isTrue;
}

QList<CommandEntry> applicationCommands()
{
    return {
        {"log", &LogCvxMessage, "Logs a system wide message"},
        {"logp", &LogCvxPriorityMessage, "Logs a priority message"},
        {"overview", &CallOverview, "Provides an overview of current application status."},
        {"project", &CallProject, "Operations to control projects"},
        {"designs", &CallDesigns, "Operations on open designs."},
        {"design", &CallDesign, "Operations on the active design."},
        {"quit", &CallQuit, "Quit"},
    };
}

} // namespace TclScripting
