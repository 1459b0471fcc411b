#include <corvexagui/lazyicon.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <testsupport/testmain.h>

using namespace CoreGui;

class tst_LazyIcon : public QObject
{
    Q_OBJECT

private slots:
    void answersAsAnIconReadAtOnce();
    void readsTheFileWhenFirstAsked();
    void missingFileGivesNullIcon();
};

static QRgb centre(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

static bool writeSquare(const QString& path, int size, QColor colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

void tst_LazyIcon::answersAsAnIconReadAtOnce()
{
    const QString file = QStringLiteral(":/corvexa/coregui/icons/clear_16x16.png");
    const QIcon eager(file);
    const QIcon lazy = lazyIcon(file);
    QVERIFY(!lazy.isNull());
    QCOMPARE(lazy.availableSizes(), eager.availableSizes());
    QCOMPARE(lazy.actualSize(QSize(64, 64)), eager.actualSize(QSize(64, 64)));
    QCOMPARE(lazy.pixmap(16, 16).toImage(), eager.pixmap(16, 16).toImage());
    QCOMPARE(lazy.pixmap(16, 16, QIcon::Disabled).toImage(), eager.pixmap(16, 16, QIcon::Disabled).toImage());

    // Drawn and copied like any other icon.
    QPixmap canvas(16, 16);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    QIcon copy = lazy;
    copy.paint(&painter, canvas.rect());
    painter.end();
    QCOMPARE(canvas.toImage(), eager.pixmap(16, 16).toImage());
}

void tst_LazyIcon::readsTheFileWhenFirstAsked()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("node.png"));
    QVERIFY(writeSquare(file, 16, Qt::red));
    const QIcon icon = lazyIcon(file);
    QVERIFY(writeSquare(file, 16, Qt::blue));
    QCOMPARE(centre(icon.pixmap(16, 16)), QColor(Qt::blue).rgba());
    // Once read, the icon keeps what it read.
    QVERIFY(writeSquare(file, 16, Qt::green));
    QCOMPARE(centre(icon.pixmap(16, 16)), QColor(Qt::blue).rgba());
}

void tst_LazyIcon::missingFileGivesNullIcon()
{
    QTemporaryDir dir;
    const QIcon missing = lazyIcon(dir.filePath(QStringLiteral("none.png")));
    QVERIFY(missing.isNull());
    QVERIFY(missing.pixmap(16, 16).isNull());
    QVERIFY(lazyIcon(QString()).isNull());
}

TRV_TEST_MAIN(tst_LazyIcon)
#include "tst_lazyicon.moc"
