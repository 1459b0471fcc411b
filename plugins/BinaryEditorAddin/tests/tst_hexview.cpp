#include "../qhexview.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

// A large random-access device that makes up its bytes (each byte is its
// offset modulo 251) and counts what is read from it.
class CountingDevice : public QIODevice
{
public:
    explicit CountingDevice(qint64 size) : m_size(size) { open(QIODevice::ReadOnly); }
    qint64 size() const override { return m_size; }
    bool isSequential() const override { return false; }
    qint64 bytesRead = 0;

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = qMin(max, m_size - pos());
        for (qint64 i = 0; i < n; ++i)
            data[i] = char((pos() + i) % 251);
        bytesRead += qMax<qint64>(0, n);
        return qMax<qint64>(0, n);
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 m_size;
};

class tst_QHexView : public QObject
{
    Q_OBJECT

private slots:
    void rowsFollowWidthsAndColumns_data();
    void rowsFollowWidthsAndColumns();
    void paintingAHugeDeviceReadsOneScreen();
    void selectionAndCopy();
    void mouseSelects();

private:
    static QSharedPointer<QIODevice> buffer(const QByteArray& data)
    {
        auto device = QSharedPointer<QBuffer>::create();
        device->setData(data);
        device->open(QIODevice::ReadOnly);
        return device;
    }
};

void tst_QHexView::rowsFollowWidthsAndColumns_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("address");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<bool>("ascii");
    QTest::addColumn<qint64>("rowIndex");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("rows");
    QTest::newRow("default 4x4") << 4 << 4 << true << true << true << qint64(0)
                                 << "00000000  41424344 45464748 494a4b4c 4d4e4f50  ABCDEFGHIJKLMNOP" << qint64(2);
    QTest::newRow("last partial row") << 4 << 4 << true << true << true << qint64(1)
                                      << QStringLiteral("00000010  0a00ff") + QString(31, QLatin1Char(' ')) + QStringLiteral("...") << qint64(2);
    QTest::newRow("2x3") << 2 << 3 << true << true << true << qint64(1)
                         << "00000006  4748 494a 4b4c  GHIJKL" << qint64(4);
    QTest::newRow("zero widths count as one") << 0 << 0 << true << true << true << qint64(2)
                                              << "00000002  43  C" << qint64(19);
    QTest::newRow("hex only") << 8 << 1 << false << true << false << qint64(0) << "4142434445464748" << qint64(3);
    QTest::newRow("ascii only") << 4 << 2 << false << false << true << qint64(2) << "..." << qint64(3);
}

void tst_QHexView::rowsFollowWidthsAndColumns()
{
    QFETCH(int, word);
    QFETCH(int, row);
    QFETCH(bool, address);
    QFETCH(bool, hex);
    QFETCH(bool, ascii);
    QFETCH(qint64, rowIndex);
    QFETCH(QString, text);
    QFETCH(qint64, rows);
    QHexView view;
    view.setData(buffer(QByteArray("ABCDEFGHIJKLMNOP\n\0\xff", 19)));
    view.setWordWidth(word);
    view.setRowWidth(row);
    view.setShowAddress(address);
    view.setShowHexDump(hex);
    view.setShowAsciiDump(ascii);
    QCOMPARE(view.rowText(rowIndex), text);
    QCOMPARE(view.rowCount(), rows);
    QCOMPARE(view.rowText(rows), QString());
}

void tst_QHexView::paintingAHugeDeviceReadsOneScreen()
{
    auto device = QSharedPointer<CountingDevice>::create(qint64(100) * 1024 * 1024);
    QHexView view;
    view.resize(800, 600);
    view.setData(device);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    device->bytesRead = 0;
    view.viewport()->repaint();
    QVERIFY(device->bytesRead > 0);
    QVERIFY2(device->bytesRead <= 32 * 1024, qPrintable(QString::number(device->bytesRead)));

    view.scrollToOffset(device->size() - 1);
    device->bytesRead = 0;
    view.viewport()->repaint();
    QVERIFY2(device->bytesRead <= 32 * 1024, qPrintable(QString::number(device->bytesRead)));
    const qint64 last_row = view.rowCount() - 1;
    QVERIFY(view.firstVisibleRow() <= last_row);
    QVERIFY(view.firstVisibleRow() + view.visibleRowCount() > last_row);
    QVERIFY(view.rowText(last_row).startsWith(QStringLiteral("063ffff0")));

    // Select All over the whole device reads nothing; a copy that large is refused.
    device->bytesRead = 0;
    view.selectAll();
    QCOMPARE(view.selectionEnd(), device->size());
    QVERIFY(!view.mnuCopy());
    QVERIFY(device->bytesRead < 64 * 1024);
}

void tst_QHexView::selectionAndCopy()
{
    QHexView view;
    QSignalSpy changed(&view, &QHexView::selectionChanged);
    view.setData(buffer(QByteArray("\x01\x02\xab\xcd", 4)));
    QVERIFY(!view.hasSelectedText());
    QVERIFY(!view.mnuCopy());
    changed.clear();
    view.setSelection(1, 3);
    QCOMPARE(changed.count(), 1);
    QVERIFY(view.hasSelectedText());
    QVERIFY(view.mnuCopy());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("02 ab"));
    view.setSelection(2, 99); // clamped to the data
    QCOMPARE(view.selectionEnd(), qint64(4));
    view.selectAll();
    QCOMPARE(view.selectionStart(), qint64(0));
    QVERIFY(view.mnuCopy());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("01 02 ab cd"));
    view.clearSelection();
    QVERIFY(!view.hasSelectedText());
    // New data drops the selection.
    view.selectAll();
    view.setData(buffer("xyz"));
    QVERIFY(!view.hasSelectedText());
}

void tst_QHexView::mouseSelects()
{
    QHexView view;
    view.resize(700, 300);
    view.setData(buffer(QByteArray(64, 'a')));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const int line = view.fontMetrics().height();
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, QPoint(5, line / 2));
    QVERIFY(view.hasSelectedText());
    QCOMPARE(view.selectionStart(), qint64(0));
    QMouseEvent move(QEvent::MouseMove, QPointF(5, line * 2 + line / 2), view.viewport()->mapToGlobal(QPointF(5, line * 2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
    QCOMPARE(view.selectionEnd(), qint64(2 * 16 + 1));
}

TRV_TEST_MAIN(tst_QHexView)
#include "tst_hexview.moc"
