#include "tclwords.h"

#include <designs/designreadingstop.h>
#include <items/itemnames.h>

#include <corvexacore/longoperation.h>

#include <algorithm>

namespace FirmwareBase {

namespace {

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

// Whether text[i], unescaped and outside braces, starts a Tcl substitution:
// "[" that of a command, "$" followed by a variable's name (or "{", or the
// namespace separator "::") that of a variable. A bus index in brackets
// ("[0]", "[7:0]", "[*]", as pin and signal names carry them) is none: no
// script names a command so.
bool startsTclSubstitution(QStringView text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c == QLatin1Char('['))
        return !isBusIndex(text, i);
    return c == QLatin1Char('$') && i + 1 < text.size() && isVariableNameStart(text, i + 1);
}

// Tcl's white space within a command.
bool isBlank(QChar c)
{
    switch (c.unicode()) {
    case ' ': case '\t': case '\v': case '\f': case '\r':
        return true;
    default:
        return false;
    }
}

// The length of the line break at text[i] (a line feed, or a carriage
// return and a line feed, as a script written on Windows has them), 0 when
// none stands there.
qsizetype lineBreakAt(QStringView text, qsizetype i)
{
    if (i < text.size() && text.at(i) == QLatin1Char('\n'))
        return 1;
    return i + 1 < text.size() && text.at(i) == QLatin1Char('\r') && text.at(i + 1) == QLatin1Char('\n') ? 2 : 0;
}

// Whether text[i] is a backslash that joins the next line to its own, or
// one that ends the text and so joins nothing.
bool isContinuation(QStringView text, qsizetype i)
{
    return text.at(i) == QLatin1Char('\\') && (i + 1 == text.size() || lineBreakAt(text, i + 1) > 0);
}

// Past a backslash, its line break and the blanks that follow them: the
// position of the next character.
qsizetype afterContinuation(QStringView text, qsizetype i)
{
    i += 1 + lineBreakAt(text, i + 1);
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    return i;
}

// The name of the variable that "$" at text[dollar] substitutes, with *end
// past it; empty for an element of an array, whose index the script may
// compute, and for "$" that names none.
QString variableNameAt(QStringView text, qsizetype dollar, qsizetype* end)
{
    const qsizetype size = text.size();
    qsizetype i = dollar + 1;
    if (i < size && text.at(i) == QLatin1Char('{')) {
        const qsizetype close = text.indexOf(QLatin1Char('}'), i);
        if (close < 0)
            return QString();
        *end = close + 1;
        return text.mid(i + 1, close - i - 1).toString();
    }
    const qsizetype start = i;
    while (i < size) {
        const char16_t c = text.at(i).unicode();
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
            ++i;
        } else if (c == ':' && i + 1 < size && text.at(i + 1) == QLatin1Char(':')) {
            i += 2;
        } else {
            break;
        }
    }
    if (i == start || (i < size && text.at(i) == QLatin1Char('(')))
        return QString();
    *end = i;
    return text.mid(start, i - start).toString();
}

} // namespace

void forEachTclWord(QStringView text, const TclVariables* variables, bool* stopped, bool user_stops,
                    const std::function<void(TclWord&&)>& take)
{
    qsizetype cut = 0;
    const qsizetype size = text.size();
    // Lines are counted as the reading passes them, once each.
    qsizetype counted_to = 0;
    qsizetype line = 0;
    const auto lineAt = [&](qsizetype position) {
        for (; counted_to < position; ++counted_to) {
            if (text.at(counted_to) == QLatin1Char('\n'))
                ++line;
        }
        return line;
    };
    qsizetype i = 0;
    bool starts_command = true;
    while (i < size) {
        while (i < size) {
            const QChar c = text.at(i);
            if (isContinuation(text, i)) {
                i = afterContinuation(text, i);
            } else if (c == QLatin1Char('\n') || c == QLatin1Char(';')) {
                starts_command = true;
                ++i;
            } else if (isBlank(c)) {
                ++i;
            } else {
                break;
            }
        }
        if (i >= size)
            break;
        // A script of a million commands takes seconds to read.
        if (stopped && (cut & 0xfff) == 0
            && (TervalonCore::DesignReadingStop::isRequested() || (user_stops && !Core::LongOperation::keepAlive()))) {
            *stopped = true;
            return;
        }
        TclWord word;
        word.startsCommand = starts_command;
        word.line = lineAt(i);
        starts_command = false;
        const auto add = [&](QStringView part) { word.text += part; };
        // The character at i of a quoted or bare word: a backslash sequence,
        // a variable the reader knows, a whole command substitution, or
        // itself.
        const auto addSubstituted = [&]() {
            if (text.at(i) == QLatin1Char('\\')) {
                add(substitutedBackslash(text, &i));
                return;
            }
            const bool substitution = startsTclSubstitution(text, i);
            if (substitution && variables && text.at(i) == QLatin1Char('$')) {
                qsizetype end = i;
                const QString name = variableNameAt(text, i, &end);
                const auto known = name.isEmpty() ? variables->cend() : variables->constFind(name);
                if (known != variables->cend()) {
                    add(*known);
                    i = end - 1;
                    return;
                }
            }
            if (substitution)
                word.computed = true;
            if (!substitution || text.at(i) != QLatin1Char('[')) {
                add(text.mid(i, 1));
                return;
            }
            const qsizetype start = i;
            for (int depth = 0; i < size; ++i) {
                if (text.at(i) == QLatin1Char('\\')) {
                    ++i;
                    continue;
                }
                if (text.at(i) == QLatin1Char('['))
                    ++depth;
                else if (text.at(i) == QLatin1Char(']') && --depth == 0)
                    break;
            }
            if (i >= size)
                word.unclosed = true;
            add(text.mid(start, std::min(i, size - 1) - start + 1));
        };
        const QChar first = text.at(i);
        if (word.startsCommand && first == QLatin1Char('#')) {
            // To the end of the line; a backslash there carries it on.
            word.comment = true;
            const qsizetype start = i;
            while (i < size && text.at(i) != QLatin1Char('\n')) {
                if (isContinuation(text, i))
                    i = afterContinuation(text, i);
                else
                    i += text.at(i) == QLatin1Char('\\') && i + 1 < size ? 2 : 1;
            }
            add(text.mid(start, std::min(i, size) - start));
            starts_command = true;
        } else if (first == QLatin1Char('"')) {
            word.quoted = true;
            for (++i; i < size && text.at(i) != QLatin1Char('"'); ++i) {
                if (isContinuation(text, i)) {
                    add(QStringLiteral(" "));
                    i = afterContinuation(text, i) - 1;
                    continue;
                }
                if (text.at(i) == QLatin1Char('\n'))
                    word.overLines = true;
                addSubstituted();
            }
            if (i >= size)
                word.unclosed = true;
            ++i;
        } else if (first == QLatin1Char('{')) {
            word.braced = true;
            word.innerStart = i + 1;
            int depth = 1;
            for (++i; i < size; ++i) {
                const QChar c = text.at(i);
                if (isContinuation(text, i)) {
                    add(QStringLiteral(" "));
                    i = afterContinuation(text, i) - 1;
                    continue;
                }
                if (c == QLatin1Char('\\') && i + 1 < size) {
                    add(text.mid(i, 2));
                    ++i;
                    continue;
                }
                if (c == QLatin1Char('{'))
                    ++depth;
                else if (c == QLatin1Char('}') && --depth == 0)
                    break;
                else if (c == QLatin1Char('\n'))
                    word.overLines = true;
                add(text.mid(i, 1));
            }
            if (i >= size)
                word.unclosed = true;
            word.innerLength = std::min(i, size) - word.innerStart;
            ++i;
        } else {
            for (; i < size && !isSeparator(text.at(i)) && !isContinuation(text, i); ++i)
                addSubstituted();
        }
        ++cut;
        take(std::move(word));
    }
}

QList<TclWord> tclWords(QStringView text, const TclVariables* variables, bool* stopped, bool user_stops)
{
    QList<TclWord> words;
    forEachTclWord(text, variables, stopped, user_stops, [&words](TclWord&& word) { words.append(std::move(word)); });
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
