#pragma once

#include "corvexa_global.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace Core {

// Splits what a program writes into lines as it arrives, at a set of break
// strings ("\n" by default, or a tool's message markers), in time linear in
// the output's size whatever its shape: each byte is looked at a bounded
// number of times, also in one line of many megabytes, a binary written to
// standard output or progress written without line ends.
//
// A line holds at most lineBound() bytes: 8 KiB unless told otherwise, far
// more than a tool's message, and few enough that a log window full of such
// lines paints in a few hundredths of a second (its view lays out and draws
// each line whole: one full of 64 KiB lines takes half a second at every
// paint). Of a longer line the splitter keeps the start (at
// a character's boundary) and counts the bytes it left out, so that the log
// can say so; what it holds of an unfinished line never grows past the bound. A message between two markers may span many lines:
// once it passes the bound it is handed on in pieces, each ending at a line
// end, and only a line longer than the bound is cut.
class CORVEXA_EXPORT OutputLineSplitter
{
public:
    struct Line
    {
        // The break string the line followed in the output: empty for the
        // output's first line, "\n" for a piece of a long message that began
        // after a line end.
        QString marker;
        // The line without its break, decoded from 8-bit text: its start only
        // when it was cut.
        QString text;
        // The bytes of the line left out after its start; 0: the line is whole.
        qint64 leftOut = 0;

        // The text as the log shows it: without the carriage returns at its
        // end, and saying what was left out of it.
        QString logText() const;
    };

    static constexpr qsizetype DefaultLineBound = 8 * 1024;

    explicit OutputLineSplitter(qsizetype lineBound = DefaultLineBound);

    // The strings at which output is split; empty ones are ignored, none at
    // all means "\n". Set before the output starts.
    void setBreakStrings(const QStringList& strings);
    QStringList breakStrings() const { return m_breakStrings; }
    qsizetype lineBound() const { return m_bound; }

    // Forgets what an earlier output left unfinished.
    void reset();
    // The lines that data finishes, following what came before.
    QList<Line> take(const QByteArray& data);
    // The lines still held at the output's end, the unfinished one among them.
    QList<Line> finish();

    // " … (line cut: N bytes left out)".
    static QString cutNote(qint64 leftOut);
    // Text that no tool wrote (a script's line, a message) as a window
    // shows it: each line longer than bound characters and a note cut to
    // its first bound characters, never half a character, and cutNote()
    // said of the bytes (UTF-8) left out; a line this splitter cut already
    // stays as it is. asOneLine: the text shows as one line whatever line
    // ends it holds (rich text). Linear in the text's size.
    static QString cutLongLines(const QString& text, qsizetype bound = DefaultLineBound, bool asOneLine = false);
    // Room for the note past the bound: a cut line is at most this longer.
    static constexpr qsizetype CutNoteRoom = 64;

private:
    // The text of the current message, bounded.
    void append(const char* data, qsizetype size);
    // The current message ends; the next one follows marker.
    void endMessage(const QString& marker);
    void emitKept(qsizetype size, qint64 leftOut);
    // The message as one piece from data alone, nothing being held.
    void emitDirect(const char* data, qsizetype size);

    qsizetype m_bound;
    QStringList m_breakStrings;
    QList<QByteArray> m_breaks;
    qsizetype m_longestBreak = 1;
    // Bytes that may be the start of a break string: the next read decides.
    QByteArray m_carry;
    // What is held of the current message, at most the bound.
    QByteArray m_kept;
    // Where its last line end is (-1: none).
    qsizetype m_lastLineEnd = -1;
    // The current line is past the bound: its bytes are counted, not kept.
    bool m_cutting = false;
    qint64 m_leftOut = 0;
    QString m_marker;
    QList<Line>* m_lines = nullptr;
};

} // namespace Core
