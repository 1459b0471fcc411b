#pragma once

#include "binaryeditoraddin_global.h"

#include <QAbstractScrollArea>
#include <QSharedPointer>

class QIODevice;

// A read-only hex dump of a random-access device: an address column, the
// bytes in hex grouped into words, and their printable ASCII form. It reads
// only the rows it paints, so files of any size show at once and cost no
// memory beyond one screen of rows.
class BINARYEDITORADDIN_EXPORT QHexView : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // A copy larger than this is refused rather than filling the clipboard.
    static constexpr qint64 MaximumCopySize = qint64(16) * 1024 * 1024;
    static constexpr int MaximumWordWidth = 16;
    static constexpr int MaximumRowWidth = 64;

    explicit QHexView(QWidget* parent = nullptr);
    ~QHexView() override;

    void setData(const QSharedPointer<QIODevice>& device);
    QSharedPointer<QIODevice> data() const { return m_device; }
    qint64 size() const;

    void setShowAddress(bool show);
    void setShowHexDump(bool show);
    void setShowAsciiDump(bool show);
    bool showAddress() const { return m_showAddress; }
    bool showHexDump() const { return m_showHex; }
    bool showAsciiDump() const { return m_showAscii; }
    // Widths below 1 count as 1; very large ones are capped.
    void setWordWidth(int bytes);
    void setRowWidth(int words);
    int wordWidth() const { return m_wordWidth; }
    int rowWidth() const { return m_rowWidth; }
    int bytesPerRow() const { return m_wordWidth * m_rowWidth; }
    qint64 rowCount() const;
    void setFont(const QFont& font);

    // The text of one row as painted: address, hex words, ASCII.
    QString rowText(qint64 row) const;
    qint64 firstVisibleRow() const;
    int visibleRowCount() const;
    void scrollToOffset(qint64 offset);

    bool hasSelectedText() const { return m_selectionEnd > m_selectionStart; }
    qint64 selectionStart() const { return m_selectionStart; }
    qint64 selectionEnd() const { return m_selectionEnd; }
    // Selects the bytes from start up to (not including) end.
    void setSelection(qint64 start, qint64 end);
    void clearSelection();

public slots:
    void selectAll();
    // Copies the selected bytes to the clipboard as hex text; false when
    // there is nothing to copy, it is too large or cannot be read.
    bool mnuCopy();

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QByteArray readBytes(qint64 offset, qint64 length) const;
    QString formatRow(qint64 row, const QByteArray& bytes) const;
    int addressDigits() const;
    int charWidth() const;
    int lineHeight() const;
    qint64 offsetAt(const QPoint& point) const;
    void updateScrollBars();
    void relayout();

    QSharedPointer<QIODevice> m_device;
    bool m_showAddress = true;
    bool m_showHex = true;
    bool m_showAscii = true;
    int m_wordWidth = 4;
    int m_rowWidth = 4;
    qint64 m_selectionStart = 0;
    qint64 m_selectionEnd = 0;
    qint64 m_anchor = -1;
};
