#include "tclwords.h"

#include <items/itemnames.h>

#include <corvexacore/regularfilereader.h>

#include <algorithm>
#include <limits>

namespace FirmwareBase {

namespace {

// The characters a Tcl word writer escapes with a backslash.
bool isEscapedCharacter(QChar c)
{
    switch (c.unicode()) {
    case '"': case '\\': case '$': case '[': case ']': case '{': case '}': case ';': case ' ': case '#':
        return true;
    default:
        return false;
    }
}

int hexDigit(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// Tcl's own backslash substitution of the sequence at text[*i] (the
// backslash): the text it stands for, *i moved to its last character.
QString substitutedBackslash(QStringView text, qsizetype* i)
{
    const qsizetype n = text.size();
    if (*i + 1 >= n)
        return QStringLiteral("\\");
    const QChar c = text.at(*i + 1);
    static const QString letters = QStringLiteral("abfnrtv");
    static const QString controls = QStringLiteral("\a\b\f\n\r\t\v");
    const qsizetype letter = letters.indexOf(c);
    if (letter >= 0) {
        ++*i;
        return QString(controls.at(letter));
    }
    const int digits = c == QLatin1Char('x') ? 2 : c == QLatin1Char('u') ? 4 : c == QLatin1Char('U') ? 8 : 0;
    if (digits > 0) {
        qsizetype j = *i + 2;
        uint code = 0;
        while (j < n && j < *i + 2 + digits && hexDigit(text.at(j)) >= 0)
            code = code * 16 + uint(hexDigit(text.at(j++)));
        if (j == *i + 2) {
            ++*i;
            return QString(c);
        }
        *i = j - 1;
        const char32_t ucs4 = char32_t(code);
        return QString::fromUcs4(&ucs4, 1);
    }
    if (c >= QLatin1Char('0') && c <= QLatin1Char('7')) {
        qsizetype j = *i + 1;
        uint code = 0;
        while (j < n && j < *i + 4 && text.at(j) >= QLatin1Char('0') && text.at(j) <= QLatin1Char('7'))
            code = code * 8 + uint(text.at(j++).unicode() - '0');
        *i = j - 1;
        return QString(QChar(code & 0xff));
    }
    ++*i;
    return QString(c);
}

// Tcl's white space between words, and the end of a command.
bool isSeparator(QChar c)
{
    switch (c.unicode()) {
    case ' ': case '\t': case '\n': case '\v': case '\f': case '\r': case ';':
        return true;
    default:
        return false;
    }
}

bool isVariableNameStart(QStringView text, qsizetype i)
{
    const char16_t c = text.at(i).unicode();
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '{'
        || (c == ':' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char(':'));
}

// Whether the brackets that open at text[open] hold a bus index: "[0]",
// "[7:0]", "[3..0]", "[*]". Only a few characters are looked at, so that a
// line of brackets that never close costs no more than any other.
bool isBusIndex(QStringView text, qsizetype open)
{
    constexpr qsizetype kLongestIndex = 32;
    const qsizetype end = std::min(text.size(), open + 1 + kLongestIndex);
    qsizetype close = open + 1;
    while (close < end && text.at(close) != QLatin1Char(']'))
        ++close;
    if (close >= end)
        return false;
    const QStringView inside = text.mid(open + 1, close - open - 1).trimmed();
    if (inside == QLatin1String("*"))
        return true;
    qsizetype k = 0;
    const auto digits = [&]() {
        const qsizetype start = k;
        while (k < inside.size() && inside.at(k) >= QLatin1Char('0') && inside.at(k) <= QLatin1Char('9'))
            ++k;
        return k > start;
    };
    const auto blanks = [&]() {
        while (k < inside.size() && inside.at(k).isSpace())
            ++k;
    };
    if (!digits())
        return false;
    if (k == inside.size())
        return true;
    blanks();
    if (inside.mid(k).startsWith(QLatin1String("..")))
        k += 2;
    else if (inside.mid(k).startsWith(QLatin1Char(':')))
        k += 1;
    else
        return false;
    blanks();
    return digits() && k == inside.size();
}

} // namespace

QString tclBackslashed(QStringView text, qsizetype* i)
{
    if (*i + 1 >= text.size())
        return QStringLiteral("\\");
    const QChar next = text.at(*i + 1);
    switch (next.unicode()) {
    case 'n': ++*i; return QStringLiteral("\n");
    case 'r': ++*i; return QStringLiteral("\r");
    case 't': ++*i; return QStringLiteral("\t");
    default:
        break;
    }
    if (isEscapedCharacter(next)) {
        ++*i;
        return QString(next);
    }
    return QStringLiteral("\\");
}

bool startsTclSubstitution(QStringView text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c == QLatin1Char('['))
        return !isBusIndex(text, i);
    return c == QLatin1Char('$') && i + 1 < text.size() && isVariableNameStart(text, i + 1);
}

QList<TclWord> tclWords(QStringView line, qsizetype* longest, TclBackslashes backslashes)
{
    QList<TclWord> words;
    const qsizetype bound = longest ? Core::RegularFileReader::MaximumWordLength
                                    : std::numeric_limits<qsizetype>::max();
    const bool sparing = backslashes == TclBackslashes::Sparing;
    qsizetype longest_found = 0;
    const qsizetype size = line.size();
    qsizetype i = 0;
    bool starts_command = true;
    while (i < size) {
        for (; i < size && isSeparator(line.at(i)); ++i) {
            if (line.at(i) == QLatin1Char(';'))
                starts_command = true;
        }
        if (i >= size)
            break;
        TclWord word;
        word.startsCommand = starts_command;
        starts_command = false;
        qsizetype length = 0;
        const auto add = [&](QStringView text) {
            length += text.size();
            if (length <= bound)
                word.text += text;
        };
        // The character at i of a quoted or bare word: a backslash sequence,
        // a whole command substitution, or itself.
        const auto addSubstituted = [&](bool quoted) {
            if (line.at(i) == QLatin1Char('\\')) {
                if (sparing) {
                    add(tclBackslashed(line, &i));
                } else if (quoted) {
                    add(substitutedBackslash(line, &i));
                } else {
                    // As written, the escaped character with it: an escaped
                    // "$" substitutes nothing.
                    const bool escapes = i + 1 < size && !isSeparator(line.at(i + 1));
                    add(line.mid(i, escapes ? 2 : 1));
                    i += escapes ? 1 : 0;
                }
                return;
            }
            const bool substitution = startsTclSubstitution(line, i);
            if (substitution)
                word.computed = true;
            if (!substitution || line.at(i) != QLatin1Char('[')) {
                add(line.mid(i, 1));
                return;
            }
            const qsizetype start = i;
            for (int depth = 0; i < size; ++i) {
                if (line.at(i) == QLatin1Char('\\')) {
                    ++i;
                    continue;
                }
                if (line.at(i) == QLatin1Char('['))
                    ++depth;
                else if (line.at(i) == QLatin1Char(']') && --depth == 0)
                    break;
            }
            add(line.mid(start, std::min(i, size - 1) - start + 1));
        };
        const QChar first = line.at(i);
        if (first == QLatin1Char('"')) {
            for (++i; i < size && line.at(i) != QLatin1Char('"'); ++i)
                addSubstituted(true);
            ++i;
        } else if (first == QLatin1Char('{')) {
            word.braced = true;
            int depth = 1;
            for (++i; i < size; ++i) {
                const QChar c = line.at(i);
                if (c == QLatin1Char('\\') && i + 1 < size) {
                    add(line.mid(i, 2));
                    ++i;
                    continue;
                }
                if (c == QLatin1Char('{'))
                    ++depth;
                else if (c == QLatin1Char('}') && --depth == 0)
                    break;
                add(line.mid(i, 1));
            }
            ++i;
        } else {
            for (; i < size && !isSeparator(line.at(i)); ++i)
                addSubstituted(false);
        }
        longest_found = std::max(longest_found, length);
        if (length <= bound)
            words.append(word);
    }
    if (longest)
        *longest = longest_found;
    return words;
}

QString computedNote(qsizetype line_number, const QString& script, const QString& what, const QString& word)
{
    return QStringLiteral("Line %1 of %2 is ignored: its %3 %4 is computed by the script, which the import reads "
                          "without running it.")
        .arg(line_number)
        .arg(script, what, TervalonCore::ItemNames::shown(word));
}

} // namespace FirmwareBase
