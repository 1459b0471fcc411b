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

namespace {

// Tcl keeps NUL inside its strings as the two bytes C0 80 (its modified
// UTF-8), so a C string never ends early; plain UTF-8 is used otherwise.
QByteArray toTclBytes(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.contains('\0'))
        bytes.replace(QByteArray(1, '\0'), QByteArray("\xc0\x80"));
    return bytes;
}

QString fromTclBytes(const char* bytes)
{
    QByteArray utf8(bytes);
    if (utf8.contains("\xc0\x80"))
        utf8.replace(QByteArray("\xc0\x80"), QByteArray(1, '\0'));
    return QString::fromUtf8(utf8);
}

} // namespace

QString stringListToTclList(QStringList items)
{
    QList<QByteArray> bytes;
    QList<const char*> words;
    bytes.reserve(items.size());
    words.reserve(items.size());
    for (const QString& item : std::as_const(items)) {
        bytes.append(toTclBytes(item));
        words.append(bytes.constLast().constData());
    }
    char* merged = Tcl_Merge(int(words.size()), words.constData());
    const QString list = fromTclBytes(merged);
    Tcl_Free(merged);
    return list;
}

void setListResult(Tcl_Interp* interp, const QStringList& items)
{
    Tcl_Obj* list = Tcl_NewListObj(0, nullptr);
    for (const QString& item : items) {
        const QByteArray bytes = toTclBytes(item);
        Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(bytes.constData(), int(bytes.size())));
    }
    Tcl_SetObjResult(interp, list);
}

QStringList tclListItems(const QString& list, bool* ok)
{
    const QByteArray bytes = toTclBytes(list);
    int count = 0;
    const char** words = nullptr;
    const bool read = Tcl_SplitList(nullptr, bytes.constData(), &count, &words) == TCL_OK;
    if (ok)
        *ok = read;
    QStringList items;
    if (!read)
        return items;
    items.reserve(count);
    for (int i = 0; i < count; ++i)
        items.append(fromTclBytes(words[i]));
    Tcl_Free(reinterpret_cast<char*>(words));
    return items;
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
    return fromTclBytes(argv[index]);
}

void appendResult(Tcl_Interp* interp, const QString& text)
{
    const QByteArray bytes = toTclBytes(text);
    Tcl_AppendResult(interp, bytes.constData(), static_cast<char*>(nullptr));
}

int answer(Tcl_Interp* interp, const QString& text, int code)
{
    appendResult(interp, text);
    return code;
}

QString word(int argc, const char* argv[], int index)
{
    return index < argc ? commandWord(argv, index) : QString();
}

QString resultText(Tcl_Interp* interp)
{
    return fromTclBytes(Tcl_GetStringResult(interp));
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
        if (c.isNull()) {
            quoted += QLatin1String("\\000");
            continue;
        }
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

QString withNotes(const QString& success, const QStringList& notes)
{
    return notes.isEmpty() ? success : success + QStringLiteral(". ") + notes.join(QLatin1Char(' '));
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
        {"project", &CallProject, "Operations to control projects", &projectSubcommands},
        {"designs", &CallDesigns, "Operations on open designs.", &designsSubcommands},
        {"design", &CallDesign, "Operations on the active design.", &designSubcommands},
        {"files", &CallFiles, "Operations on files in the active design.", &filesSubcommands},
        {"sfile", &CallFile, "Operations on the active file in the active design.", &sfileSubcommands},
        {"folders", &CallFolders, "Operations on folders in the active design.", &foldersSubcommands},
        {"sfolder", &CallFolder, "Operations on the active folder in the active design.", &sfolderSubcommands},
        {"properties", &CallProperties, "Operations on design parameters in the active design.",
         &propertiesSubcommands},
        {"sproperty", &CallProperty, "Operations on the active design parameters in the active design.",
         &spropertySubcommands},
        {"builds", &CallBuilds, "Operations on build configurations in the active design.", &buildsSubcommands},
        {"build", &CallBuild, "Operations on the active build configuration in the active design.",
         &buildSubcommands},
        {"quit", &CallQuit, "Quit"},
        // Tcl's own "exit" would end the process with every unsaved change
        // dropped and every lock left behind.
        {"exit", &CallQuit, "Quit, saving the open designs (the same as quit)"},
    };
}

} // namespace TclScripting
