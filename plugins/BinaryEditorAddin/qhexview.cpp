#include "qhexview.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QIODevice>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// The scroll bar counts in steps of whole rows; beyond int's range a step
// covers several rows.
constexpr qint64 MaximumScrollSteps = 1 << 30;

} // namespace

QHexView::QHexView(QWidget* parent) : QAbstractScrollArea(parent)
{
    QAbstractScrollArea::setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    updateScrollBars();
}

QHexView::~QHexView() = default;

void QHexView::setData(const QSharedPointer<QIODevice>& device)
{
    m_device = device;
    m_selectionStart = m_selectionEnd = 0;
    m_anchor = -1;
    verticalScrollBar()->setValue(0);
    relayout();
    emit selectionChanged();
}

qint64 QHexView::size() const
{
    return m_device && m_device->isOpen() ? m_device->size() : 0;
}

void QHexView::setShowAddress(bool show)
{
    m_showAddress = show;
    relayout();
}

void QHexView::setShowHexDump(bool show)
{
    m_showHex = show;
    relayout();
}

void QHexView::setShowAsciiDump(bool show)
{
    m_showAscii = show;
    relayout();
}

void QHexView::setWordWidth(int bytes)
{
    m_wordWidth = qBound(1, bytes, MaximumWordWidth);
    relayout();
}

void QHexView::setRowWidth(int words)
{
    m_rowWidth = qBound(1, words, MaximumRowWidth);
    relayout();
}

void QHexView::setFont(const QFont& font)
{
    QAbstractScrollArea::setFont(font);
    relayout();
}

qint64 QHexView::rowCount() const
{
    const qint64 bytes = size();
    return (bytes + bytesPerRow() - 1) / bytesPerRow();
}

int QHexView::charWidth() const
{
    return qMax(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

int QHexView::lineHeight() const
{
    return qMax(1, fontMetrics().height());
}

int QHexView::addressDigits() const
{
    int digits = 8;
    qint64 last = size();
    while (digits < 16 && (last >> (digits * 4)) != 0)
        ++digits;
    return digits;
}

int QHexView::visibleRowCount() const
{
    return qMax(1, viewport()->height() / lineHeight());
}

qint64 QHexView::firstVisibleRow() const
{
    const qint64 rows = rowCount();
    const qint64 per_step = qMax<qint64>(1, (rows + MaximumScrollSteps - 1) / MaximumScrollSteps);
    return qMin<qint64>(qint64(verticalScrollBar()->value()) * per_step, qMax<qint64>(0, rows - 1));
}

void QHexView::scrollToOffset(qint64 offset)
{
    const qint64 rows = rowCount();
    const qint64 per_step = qMax<qint64>(1, (rows + MaximumScrollSteps - 1) / MaximumScrollSteps);
    const qint64 row = qBound<qint64>(0, offset, qMax<qint64>(0, size() - 1)) / bytesPerRow();
    const qint64 top = qMax<qint64>(0, row - visibleRowCount() + 1);
    verticalScrollBar()->setValue(int(qMin(top, row) / per_step));
    viewport()->update();
}

void QHexView::updateScrollBars()
{
    const qint64 rows = rowCount();
    const qint64 per_step = qMax<qint64>(1, (rows + MaximumScrollSteps - 1) / MaximumScrollSteps);
    const qint64 steps = qMax<qint64>(0, rows - visibleRowCount());
    verticalScrollBar()->setRange(0, int((steps + per_step - 1) / per_step));
    verticalScrollBar()->setPageStep(visibleRowCount());
    verticalScrollBar()->setSingleStep(1);
    const QString sample = formatRow(0, QByteArray(bytesPerRow(), '\0'));
    const int width = sample.size() * charWidth() + charWidth();
    horizontalScrollBar()->setRange(0, qMax(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void QHexView::relayout()
{
    updateScrollBars();
    viewport()->update();
}

QByteArray QHexView::readBytes(qint64 offset, qint64 length) const
{
    if (!m_device || !m_device->isOpen() || length <= 0 || !m_device->seek(offset))
        return QByteArray();
    return m_device->read(length);
}

QString QHexView::formatRow(qint64 row, const QByteArray& bytes) const
{
    static const char digits[] = "0123456789abcdef";
    const int per_row = bytesPerRow();
    QString text;
    text.reserve(addressDigits() + per_row * 4 + m_rowWidth + 4);
    if (m_showAddress) {
        text += QStringLiteral("%1").arg(row * per_row, addressDigits(), 16, QLatin1Char('0'));
        text += QStringLiteral("  ");
    }
    if (m_showHex) {
        for (int i = 0; i < per_row; ++i) {
            if (i < bytes.size()) {
                const uchar byte = uchar(bytes.at(i));
                text += QLatin1Char(digits[byte >> 4]);
                text += QLatin1Char(digits[byte & 0xf]);
            } else {
                text += QStringLiteral("  ");
            }
            if ((i + 1) % m_wordWidth == 0)
                text += QLatin1Char(' ');
        }
        text += QLatin1Char(' ');
    }
    if (m_showAscii) {
        for (int i = 0; i < bytes.size(); ++i) {
            const uchar byte = uchar(bytes.at(i));
            text += (byte >= 0x20 && byte < 0x7f) ? QLatin1Char(char(byte)) : QLatin1Char('.');
        }
    }
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QString QHexView::rowText(qint64 row) const
{
    if (row < 0 || row >= rowCount())
        return QString();
    return formatRow(row, readBytes(row * bytesPerRow(), bytesPerRow()));
}

void QHexView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().base());
    if (!m_device)
        return;
    const int per_row = bytesPerRow();
    const qint64 first = firstVisibleRow();
    const qint64 rows = qMin<qint64>(visibleRowCount() + 1, rowCount() - first);
    if (rows <= 0)
        return;
    // One read for the whole screen.
    const QByteArray screen = readBytes(first * per_row, rows * per_row);
    const int cw = charWidth();
    const int lh = lineHeight();
    const int x0 = -horizontalScrollBar()->value() + cw / 2;
    const int address_chars = m_showAddress ? addressDigits() + 2 : 0;
    const int ascii_start = address_chars + (m_showHex ? per_row * 2 + m_rowWidth + 1 : 0);
    const QColor highlight = palette().highlight().color();
    painter.setPen(palette().text().color());
    for (qint64 r = 0; r < rows; ++r) {
        const QByteArray bytes = screen.mid(int(r * per_row), per_row);
        if (bytes.isEmpty())
            break;
        const qint64 row_offset = (first + r) * per_row;
        const int y = int(r) * lh;
        if (hasSelectedText()) {
            for (int i = 0; i < bytes.size(); ++i) {
                const qint64 offset = row_offset + i;
                if (offset < m_selectionStart || offset >= m_selectionEnd)
                    continue;
                if (m_showHex) {
                    const int column = address_chars + i * 2 + i / m_wordWidth;
                    painter.fillRect(x0 + column * cw, y, 2 * cw, lh, highlight);
                }
                if (m_showAscii)
                    painter.fillRect(x0 + (ascii_start + i) * cw, y, cw, lh, highlight);
            }
        }
        painter.drawText(x0, y + fontMetrics().ascent(), formatRow(first + r, bytes));
    }
}

void QHexView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

qint64 QHexView::offsetAt(const QPoint& point) const
{
    const int cw = charWidth();
    const int column = (point.x() + horizontalScrollBar()->value() - cw / 2) / cw;
    const qint64 row = firstVisibleRow() + point.y() / lineHeight();
    const int per_row = bytesPerRow();
    const int address_chars = m_showAddress ? addressDigits() + 2 : 0;
    const int hex_chars = m_showHex ? per_row * 2 + m_rowWidth + 1 : 0;
    int index = 0;
    if (m_showHex && column >= address_chars && column < address_chars + hex_chars) {
        const int in_hex = column - address_chars;
        const int word_chars = m_wordWidth * 2 + 1;
        index = (in_hex / word_chars) * m_wordWidth + qMin(m_wordWidth - 1, (in_hex % word_chars) / 2);
    } else if (m_showAscii && column >= address_chars + hex_chars) {
        index = column - address_chars - hex_chars;
    }
    index = qBound(0, index, per_row - 1);
    return qBound<qint64>(0, row * per_row + index, qMax<qint64>(0, size() - 1));
}

void QHexView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || size() == 0)
        return;
    m_anchor = offsetAt(event->position().toPoint());
    setSelection(m_anchor, m_anchor + 1);
}

void QHexView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_anchor < 0)
        return;
    const qint64 offset = offsetAt(event->position().toPoint());
    setSelection(qMin(m_anchor, offset), qMax(m_anchor, offset) + 1);
}

void QHexView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        mnuCopy();
    } else if (event->key() == Qt::Key_End && (event->modifiers() & Qt::ControlModifier)) {
        scrollToOffset(size() - 1);
    } else if (event->key() == Qt::Key_Home && (event->modifiers() & Qt::ControlModifier)) {
        scrollToOffset(0);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void QHexView::setSelection(qint64 start, qint64 end)
{
    start = qBound<qint64>(0, start, size());
    end = qBound<qint64>(start, end, size());
    if (start == m_selectionStart && end == m_selectionEnd)
        return;
    m_selectionStart = start;
    m_selectionEnd = end;
    viewport()->update();
    emit selectionChanged();
}

void QHexView::clearSelection()
{
    setSelection(0, 0);
}

void QHexView::selectAll()
{
    setSelection(0, size());
}

bool QHexView::mnuCopy()
{
    const qint64 length = m_selectionEnd - m_selectionStart;
    if (length <= 0 || length > MaximumCopySize)
        return false;
    const QByteArray bytes = readBytes(m_selectionStart, length);
    if (bytes.size() != length)
        return false;
    QApplication::clipboard()->setText(QString::fromLatin1(bytes.toHex(' ')));
    return true;
}
