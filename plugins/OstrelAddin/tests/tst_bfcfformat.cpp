#include "bfcfformat.h"

#include <QCryptographicHash>
#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <testsupport/testmain.h>

using namespace OstrelAddin;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
}

QByteArray pattern(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 7 + 3) % 256);
    return data;
}

FcfHeader sample()
{
    FcfHeader h;
    h.moduleCode = Fcf::moduleCode(QStringLiteral("FXM"));
    h.deviceCode = Fcf::deviceCode(QStringLiteral("FXM"), QStringLiteral("Clock_Master_Device"));
    h.configNumber = 10;
    h.majorVersion = 3;
    h.minorVersion = 0;
    h.ciNumber = QStringLiteral("CI: 7010-GNRL");
    h.author = QStringLiteral("J\u00fcrgen: \u4e2d");
    h.description = QStringLiteral("first line\nsecond: line\nthird line");
    h.functions = {{QStringLiteral("Filter: fir"), QStringLiteral("Ann"),
                    QStringLiteral("one\ntwo\nthree"), QStringLiteral("CI-1")},
                   {QStringLiteral("Empty"), QString(), QString(), QString()}};
    return h;
}

} // namespace

class TestBraskFcfFormat : public QObject
{
    Q_OBJECT

private slots:
    void pagesAndBlocks_data()
    {
        QTest::addColumn<qint32>("bytes");
        QTest::addColumn<qint32>("pages");
        QTest::addColumn<qint32>("blocks");
        const qint32 p = 2112;
        QTest::newRow("0") << 0 << 0 << 0;
        QTest::newRow("1") << 1 << 1 << 0;
        QTest::newRow("one page") << p << 1 << 0;
        QTest::newRow("one page + 1") << p + 1 << 2 << 0;
        QTest::newRow("64 pages") << 64 * p << 64 << 0;
        QTest::newRow("65 pages") << 64 * p + 1 << 1 << 1;
        QTest::newRow("128 pages") << 128 * p << 0 << 2;
        QTest::newRow("129 pages") << 128 * p + 1 << 1 << 2;
    }

    void pagesAndBlocks()
    {
        QFETCH(qint32, bytes);
        QFETCH(qint32, pages);
        QFETCH(qint32, blocks);
        QCOMPARE(BraskFcfGeneratorFileInfo::pages(bytes), pages);
        QCOMPARE(BraskFcfGeneratorFileInfo::blocks(bytes), blocks);
    }

    void goldenHeaderPage()
    {
        FcfHeader h = sample();
        h.functions.clear();
        h.description = QStringLiteral("d");
        h.fileName = QStringLiteral("top.fcf");
        h.date = QStringLiteral("1/2/26");
        h.time = QStringLiteral("09:05:07");
        Fcf::setSizes(h, 0);
        QString error;
        const QByteArray page = Fcf::headerPage(h, &error);
        QVERIFY2(!page.isEmpty(), qPrintable(error));
        QCOMPARE(page.size(), 2112);
        const QByteArray head = QByteArray::fromHex(
            "00000001" "00000000" "00000840" "00000000" "00000000" "00000000"
            "00000001" "00000004" "0000000a" "00000003" "00000000"
            "ffffffffffffffffffffffffffffffffffffffff" "0a");
        const QByteArray text = "Filename: top.fcf\nCI No: CI: 7010-GNRL\n"
                                "Author: J\xc3\xbcrgen: \xe4\xb8\xad\nDate: 1/2/26\n"
                                "Time: 09:05:07\nDescription: d\n---\n----\n";
        QCOMPARE(page.left(65), head);
        QCOMPARE(page.mid(65, text.size()), text);
        const QByteArray filler = page.mid(65 + text.size());
        QCOMPARE(filler.left(12), QByteArray("\xC3\xAF\xC2\xBF\xC2\xBD\xC3\xAF\xC2\xBF\xC2\xBD"));
        const int rest = filler.size() % 6;
        QCOMPARE(filler.right(rest), QByteArray("\xC3\xAF\xC2\xBF\xC2\xBD").left(rest));
    }

    void textFillsPageExactlyOrIsRefused()
    {
        FcfHeader h;
        h.fileName = QStringLiteral("x.fcf");
        QString error;
        const int base = Fcf::headerPage(h, &error).indexOf("----\n") + 5;
        h.description = QString(2112 - base, QLatin1Char('a'));
        const QByteArray exact = Fcf::headerPage(h, &error);
        QCOMPARE(exact.size(), 2112);
        QVERIFY(exact.endsWith("a\n---\n----\n"));
        h.description += QLatin1Char('a');
        QVERIFY(Fcf::headerPage(h, &error).isEmpty());
        QCOMPARE(error, QStringLiteral("The file Size is too large please change some fields"));
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("binSize");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("device");
        QTest::newRow("empty") << 0 << "FXM" << "Clock_Master_Device";
        QTest::newRow("2048") << 2048 << "PXM" << "Processing_FPGA_3";
        QTest::newRow("63 pages") << 63 * 2112 << "FXM2" << "Processing_FPGA";
        QTest::newRow("odd") << 5000 << "PXM" << "Processing_FPGA_2";
    }

    void roundTrip()
    {
        QFETCH(int, binSize);
        QFETCH(QString, module);
        QFETCH(QString, device);
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("top.bin"));
        const QByteArray data = pattern(binSize);
        writeBytes(bin, data);

        FcfHeader h = sample();
        h.moduleCode = Fcf::moduleCode(module);
        h.deviceCode = Fcf::deviceCode(module, device);
        QString error;
        QStringList written;
        QVERIFY2(Fcf::writeFiles(bin, h, false, &error, &written), qPrintable(error));
        const QString fcf = dir.filePath(QStringLiteral("top.fcf"));
        const QString txt = dir.filePath(QStringLiteral("top.txt"));
        QCOMPARE(written, QStringList({fcf, txt}));
        QCOMPARE(readAll(bin), data);

        const QByteArray fcfBytes = readAll(fcf);
        const QByteArray txtBytes = readAll(txt);
        QCOMPARE(fcfBytes.size(), binSize + 2112);
        QCOMPARE(txtBytes.size(), 2112);
        QCOMPARE(fcfBytes.mid(2112), data);
        // Same page in both unless the clock ticked between the two builds; it does not.
        QCOMPARE(fcfBytes.left(2112), txtBytes);

        for (const QString& path : {txt, fcf}) {
            FcfHeader r;
            QVERIFY2(Fcf::readFile(path, &r, &error), qPrintable(error));
            QCOMPARE(r.binSize, binSize);
            QCOMPARE(r.fcfSize, binSize + 2112);
            QCOMPARE(r.binPages, BraskFcfGeneratorFileInfo::pages(binSize));
            QCOMPARE(r.fcfPages, BraskFcfGeneratorFileInfo::pages(binSize + 2112));
            QCOMPARE(r.fcfBlocks, BraskFcfGeneratorFileInfo::blocks(binSize + 2112));
            QCOMPARE(Fcf::moduleName(r.moduleCode), module);
            QCOMPARE(Fcf::deviceName(module, r.deviceCode), device);
            QCOMPARE(r.configNumber, 10);
            QCOMPARE(r.majorVersion, 3);
            QCOMPARE(r.fileName, QStringLiteral("top.fcf"));
            QCOMPARE(r.ciNumber, h.ciNumber);
            QCOMPARE(r.author, h.author);
            QCOMPARE(r.description, h.description);
            QCOMPARE(r.functions, h.functions);
            QVERIFY(!r.date.isEmpty());
            QVERIFY(QTime::fromString(r.time, QStringLiteral("HH:mm:ss")).isValid());
        }
    }

    void deviceCodesDistinct()
    {
        QCOMPARE(Fcf::moduleCode(QStringLiteral("FXM")), 1);
        QCOMPARE(Fcf::moduleCode(QStringLiteral("PXM")), 2);
        QVERIFY(Fcf::moduleCode(QStringLiteral("FXM2")) > 2);
        QCOMPARE(Fcf::deviceCode(QStringLiteral("PXM"), QStringLiteral("Processing_FPGA_2")), 4);
        QCOMPARE(Fcf::deviceCode(QStringLiteral("FXM"), QStringLiteral("Processing_FPGA_2")), 0);
        QCOMPARE(Fcf::deviceCode(QStringLiteral("FXM"), QStringLiteral("Interface_FPGA")), 1);
    }

    // Failed writes leave the programming file and every earlier output as they were.
    void refusedWritesLoseNothing()
    {
        QTemporaryDir dir;
        const QByteArray data = pattern(3000);
        QString error;

        const QString noSuffix = dir.filePath(QStringLiteral("top.dat"));
        writeBytes(noSuffix, data);
        QVERIFY(!Fcf::writeFiles(noSuffix, sample(), true, &error));
        QVERIFY(error.contains(QLatin1String(".bin")));
        QCOMPARE(readAll(noSuffix), data);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"top.dat"});

        // ".bin" inside a folder name is not the file's suffix.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("out.bin")));
        const QString inFolder = dir.filePath(QStringLiteral("out.bin/top.bin"));
        writeBytes(inFolder, data);
        QVERIFY2(Fcf::writeFiles(inFolder, sample(), false, &error), qPrintable(error));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("out.bin/top.fcf"))));

        // An existing FCF file is kept unless overwriting was asked for.
        const QString fcf = dir.filePath(QStringLiteral("out.bin/top.fcf"));
        const QString txt = dir.filePath(QStringLiteral("out.bin/top.txt"));
        const QByteArray oldFcf = readAll(fcf);
        const QByteArray oldTxt = readAll(txt);
        QVERIFY(!Fcf::writeFiles(inFolder, sample(), false, &error));
        QVERIFY(error.startsWith(QLatin1String("A fcf file already exists")));

        // Values the text cannot carry, and a page too long, leave both files intact.
        FcfHeader broken = sample();
        broken.author = QStringLiteral("two\nlines");
        QVERIFY(!Fcf::writeFiles(inFolder, broken, true, &error));
        broken = sample();
        broken.functions.first().description = QStringLiteral("a\n--- b");
        QVERIFY(!Fcf::writeFiles(inFolder, broken, true, &error));
        broken = sample();
        broken.functions.first().name = QStringLiteral("a----b");
        QVERIFY(!Fcf::writeFiles(inFolder, broken, true, &error));
        broken = sample();
        broken.description = QString(2200, QLatin1Char('x'));
        QVERIFY(!Fcf::writeFiles(inFolder, broken, true, &error));
        QCOMPARE(error, QStringLiteral("The file Size is too large please change some fields"));

        QVERIFY(!Fcf::writeFiles(dir.filePath(QStringLiteral("missing.bin")), sample(), true, &error));
        QVERIFY(error.startsWith(QLatin1String("can't open ")));

        QCOMPARE(readAll(fcf), oldFcf);
        QCOMPARE(readAll(txt), oldTxt);
        QCOMPARE(readAll(inFolder), data);
        QCOMPARE(QDir(dir.filePath(QStringLiteral("out.bin"))).entryList(QDir::Files),
                 QStringList({"top.bin", "top.fcf", "top.txt"}));
    }

    // Sizes are 32-bit fields: a programming file whose FCF file would not
    // fit is refused before anything is written.
    void tooLargeForTheHeaderIsRefused()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("huge.bin"));
        QFile sparse(bin);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        QVERIFY(sparse.resize(qint64(std::numeric_limits<qint32>::max()) - 2112 + 1));
        sparse.close();
        QString error;
        QVERIFY(!Fcf::writeFiles(bin, sample(), false, &error));
        QVERIFY(error.contains(QLatin1String("too large")));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"huge.bin"});

        QVERIFY(sparse.resize(qint64(std::numeric_limits<qint32>::max()) - 2112));
        FcfHeader h;
        Fcf::setSizes(h, sparse.size());
        QCOMPARE(h.fcfSize, std::numeric_limits<qint32>::max());
    }

    // A programming file that fails to read, or whose bytes do not match its
    // measured size, fails the write: no output appears.
    void copyErrorsFailTheWrite_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        // Where the system refuses to open the file at all, that is the failure.
        QTest::newRow("read error") << "/proc/self/mem" << "Could not read|can't open";
        QTest::newRow("size changed") << "/proc/self/status" << "changed while it was copied";
    }

    void copyErrorsFailTheWrite()
    {
        QFETCH(QString, target);
        QFETCH(QString, message);
        if (!QFileInfo::exists(target))
            QSKIP("No /proc file system");
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("top.bin"));
        QVERIFY(QFile::link(target, bin));
        QString error;
        QStringList written;
        QVERIFY(!Fcf::writeFiles(bin, sample(), false, &error, &written));
        QVERIFY2(error.contains(QRegularExpression(message)), qPrintable(error));
        QVERIFY(written.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System), QStringList{"top.bin"});
    }

    void brokenFilesAreRefused()
    {
        QTemporaryDir dir;
        const QString bin = dir.filePath(QStringLiteral("top.bin"));
        writeBytes(bin, pattern(10));
        QString error;
        QVERIFY2(Fcf::writeFiles(bin, sample(), false, &error), qPrintable(error));
        const QByteArray good = readAll(dir.filePath(QStringLiteral("top.txt")));
        const int end = good.indexOf("----\n") + 5;

        const QString broken = dir.filePath(QStringLiteral("broken.txt"));
        for (int cut : {0, 30, 64, 70, 200, end - 3, end - 1}) {
            writeBytes(broken, good.left(cut));
            FcfHeader r;
            r.author = QStringLiteral("untouched");
            QVERIFY2(!Fcf::readFile(broken, &r, &error), qPrintable(QString::number(cut)));
            QVERIFY(!error.isEmpty());
            QCOMPARE(r.author, QStringLiteral("untouched"));
            QCOMPARE(readAll(broken), good.left(cut));
        }
        writeBytes(broken, good.left(end));
        FcfHeader r;
        QVERIFY2(Fcf::readFile(broken, &r, &error), qPrintable(error));

        QByteArray foreign = good;
        foreign.replace("Filename", "Filenane");
        writeBytes(broken, foreign);
        QVERIFY(!Fcf::readFile(broken, &r, &error));
        QVERIFY(error.startsWith(QLatin1String("please select a correct text file")));

        QVERIFY(!Fcf::readFile(dir.filePath(QStringLiteral("none.txt")), &r, &error));
        QVERIFY(error.contains(QLatin1String("none.txt")));
    }

    void lineWithoutSeparatorGivesEmptyValue()
    {
        FcfHeader h = sample();
        h.fileName = QStringLiteral("a.fcf");
        QString error;
        QByteArray page = Fcf::headerPage(h, &error);
        page.replace("Function author: Ann\n", "Function author\n");
        FcfHeader r;
        QVERIFY2(Fcf::parseHeader(page, &r, &error), qPrintable(error));
        QCOMPARE(r.functions.first().author, QString());
        QCOMPARE(r.functions.first().name, QStringLiteral("Filter: fir"));
    }
};

TRV_TEST_GUILESS_MAIN(TestBraskFcfFormat)
#include "tst_bfcfformat.moc"
