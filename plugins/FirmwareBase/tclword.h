#pragma once

#include <QLatin1String>
#include <QString>

namespace FirmwareBase {

// A value as one literal Tcl word for a script this program writes for a
// vendor shell: between double quotes, with backslash, double quote, dollar
// and brackets escaped so that nothing is substituted, braces escaped so
// that the word also stays one word inside a braced body (if {...} {...}),
// and line breaks and tabs as \n, \r and \t so that it never ends a command
// or a comment. Read back by Tcl it is the text itself wherever it stands:
// a command's argument, inside a body, or after "source" on a command line.
// Every vendor script writer quotes through this one routine.
inline QString tclWord(const QString& text)
{
    QString word;
    word.reserve(text.size() + 8);
    word.append(QLatin1Char('"'));
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
        case '"':
        case '$':
        case '[':
        case ']':
        case '{':
        case '}':
            word.append(QLatin1Char('\\'));
            word.append(c);
            break;
        case '\n':
            word.append(QLatin1String("\\n"));
            break;
        case '\r':
            word.append(QLatin1String("\\r"));
            break;
        case '\t':
            word.append(QLatin1String("\\t"));
            break;
        default:
            word.append(c);
        }
    }
    word.append(QLatin1Char('"'));
    return word;
}

} // namespace FirmwareBase
