#include "outputlinesplitter.h"

#include <QCoreApplication>
#include <QVarLengthArray>

#include <cstring>

namespace Core {

namespace {

// Below this a cut would leave too little of a line to recognise it.
const qsizetype kSmallestBound = 16;

bool isContinuationByte(char byte)
{
    return (uchar(byte) & 0xC0) == 0x80;
}

} // namespace

QString OutputLineSplitter::Line::logText() const
{
    QString shown = text;
    while (shown.endsWith(QLatin1Char('\r')))
        shown.chop(1);
    if (leftOut > 0)
        shown += cutNote(leftOut);
    return shown;
}

OutputLineSplitter::OutputLineSplitter(qsizetype lineBound)
    : m_bound(qMax(lineBound, kSmallestBound))
{
    setBreakStrings({});
}

void OutputLineSplitter::setBreakStrings(const QStringList& strings)
{
    m_breakStrings.clear();
    m_breaks.clear();
    for (const QString& s : strings) {
        if (!s.isEmpty())
            m_breakStrings.append(s);
    }
    if (m_breakStrings.isEmpty())
        m_breakStrings.append(QStringLiteral("\n"));
    m_longestBreak = 1;
    for (const QString& s : std::as_const(m_breakStrings)) {
        m_breaks.append(s.toLocal8Bit());
        m_longestBreak = qMax(m_longestBreak, m_breaks.last().size());
    }
}

void OutputLineSplitter::reset()
{
    m_carry.clear();
    m_kept.clear();
    m_lastLineEnd = -1;
    m_cutting = false;
    m_leftOut = 0;
    m_marker.clear();
}

QString OutputLineSplitter::cutNote(qint64 leftOut)
{
    return QCoreApplication::translate("Core::OutputLineSplitter", " … (line cut: %1 bytes left out)")
        .arg(leftOut);
}

namespace {

void appendCut(QString* out, QStringView line, qsizetype bound)
{
    qsizetype kept = bound;
    if (kept > 0 && line.at(kept - 1).isHighSurrogate())
        --kept;
    out->append(line.left(kept));
    out->append(OutputLineSplitter::cutNote(line.mid(kept).toUtf8().size()));
}

} // namespace

QString OutputLineSplitter::cutLongLines(const QString& text, qsizetype bound, bool asOneLine)
{
    if (text.size() <= bound + CutNoteRoom)
        return text;
    QString out;
    if (asOneLine) {
        appendCut(&out, text, bound);
        return out;
    }
    bool cut = false;
    qsizetype from = 0;
    while (from <= text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = text.size();
        const QStringView line = QStringView(text).mid(from, end - from);
        if (line.size() > bound + CutNoteRoom) {
            // The lines before the first cut one go as they are.
            if (!cut)
                out = text.left(from);
            cut = true;
            appendCut(&out, line, bound);
        } else if (cut) {
            out.append(line);
        }
        if (cut && end < text.size())
            out.append(QLatin1Char('\n'));
        from = end + 1;
    }
    return cut ? out : text;
}

// Each break string's next place is looked for once and kept until the
// splitting passes it, so that many short lines at one marker cost no search
// of the rest for the other markers at every line.
QList<OutputLineSplitter::Line> OutputLineSplitter::take(const QByteArray& data)
{
    QList<Line> lines;
    m_lines = &lines;
    const QByteArray buffer = m_carry.isEmpty() ? data : m_carry + data;
    m_carry.clear();
    const char* base = buffer.constData();
    QVarLengthArray<qsizetype, 4> next(m_breaks.size(), -2); // -2: not looked for yet
    qsizetype from = 0;
    while (true) {
        qsizetype at = -1;
        qsizetype which = -1;
        for (qsizetype k = 0; k < m_breaks.size(); ++k) {
            if (next[k] != -1 && next[k] < from)
                next[k] = buffer.indexOf(m_breaks.at(k), from);
            if (next[k] >= 0 && (at < 0 || next[k] < at)) {
                at = next[k];
                which = k;
            }
        }
        if (at < 0)
            break;
        const qsizetype length = at - from;
        if (m_kept.isEmpty() && !m_cutting && length <= m_bound) {
            emitDirect(base + from, length);
        } else {
            append(base + from, length);
            endMessage(QString()); // the marker is set below
        }
        m_marker = m_breakStrings.at(which);
        from = at + m_breaks.at(which).size();
    }
    // The last bytes may be the start of a break string that the next read
    // completes.
    const qsizetype rest = buffer.size() - from;
    const qsizetype hold = qMin(rest, m_longestBreak - 1);
    append(base + from, rest - hold);
    if (hold > 0)
        m_carry = buffer.right(hold);
    m_lines = nullptr;
    return lines;
}

QList<OutputLineSplitter::Line> OutputLineSplitter::finish()
{
    QList<Line> lines;
    m_lines = &lines;
    append(m_carry.constData(), m_carry.size());
    if (m_cutting || !m_kept.isEmpty())
        emitKept(m_kept.size(), m_cutting ? m_leftOut : 0);
    m_lines = nullptr;
    reset();
    return lines;
}

void OutputLineSplitter::append(const char* data, qsizetype size)
{
    while (size > 0) {
        if (m_cutting) {
            // The bytes of a cut line are counted up to its line end; after
            // it, the message goes on.
            const auto* end = static_cast<const char*>(std::memchr(data, '\n', size_t(size)));
            if (!end) {
                m_leftOut += size;
                return;
            }
            m_leftOut += end - data;
            emitKept(m_kept.size(), m_leftOut);
            m_kept.clear();
            m_cutting = false;
            m_leftOut = 0;
            m_lastLineEnd = -1;
            m_marker = QStringLiteral("\n");
            size -= end + 1 - data;
            data = end + 1;
            continue;
        }
        const qsizetype part = qMin(size, m_bound - m_kept.size());
        if (part > 0) {
            if (const void* end = ::memrchr(data, '\n', size_t(part)))
                m_lastLineEnd = m_kept.size() + (static_cast<const char*>(end) - data);
            m_kept.append(data, part);
            data += part;
            size -= part;
        }
        if (size == 0)
            return;
        // The message is past the bound and goes on: what it holds up to its
        // last line end goes as one piece. What stays has no line end, so the
        // next piece is at least as long as what is moved here.
        if (m_lastLineEnd >= 0) {
            emitKept(m_lastLineEnd, 0);
            m_kept.remove(0, m_lastLineEnd + 1);
            m_lastLineEnd = -1;
            m_marker = QStringLiteral("\n");
            continue;
        }
        // One line past the bound: its start is kept, ending before a
        // character that the bound would split.
        qsizetype keep = m_kept.size();
        const auto byteAt = [&](qsizetype i) { return i < m_kept.size() ? m_kept.at(i) : data[0]; };
        while (keep > m_kept.size() - 3 && isContinuationByte(byteAt(keep)))
            --keep;
        m_leftOut = m_kept.size() - keep;
        m_kept.truncate(keep);
        m_cutting = true;
    }
}

void OutputLineSplitter::endMessage(const QString& marker)
{
    emitKept(m_kept.size(), m_cutting ? m_leftOut : 0);
    m_kept.clear();
    m_lastLineEnd = -1;
    m_cutting = false;
    m_leftOut = 0;
    m_marker = marker;
}

void OutputLineSplitter::emitKept(qsizetype size, qint64 leftOut)
{
    m_lines->append({m_marker, QString::fromLocal8Bit(m_kept.constData(), size), leftOut});
}

void OutputLineSplitter::emitDirect(const char* data, qsizetype size)
{
    m_lines->append({m_marker, QString::fromLocal8Bit(data, size), 0});
}

} // namespace Core
