#pragma once

#include <QLatin1Char>
#include <QString>
#include <QStringList>

namespace Core {

// Small spellings that messages and stored files share, so that every file
// writes and reads them alike.

// The text in double quotes, the way messages name a file or an item.
inline QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The text as a sentence of a message: with a closing full stop unless it
// already ends one. A reason the system gives ("Permission denied") reads
// right before the sentence that follows it.
inline QString asSentence(const QString& text)
{
    if (text.isEmpty() || text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('!'))
        || text.endsWith(QLatin1Char('?')))
        return text;
    return text + QLatin1Char('.');
}

// "true" or "false", as stored files hold a flag.
inline QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Whether a stored flag reads as set: "true" in any letter case.
inline bool isTrueText(const QString& text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The parts of a stored list, empty ones kept so that positions stay; an
// empty separator gives the whole text as the only part.
inline QStringList splitKeepEmpty(const QString& text, const QString& separator)
{
    return separator.isEmpty() ? QStringList{text} : text.split(separator, Qt::KeepEmptyParts);
}

} // namespace Core
