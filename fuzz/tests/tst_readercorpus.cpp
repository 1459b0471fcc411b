// Every input kept below fuzz/corpus/<reader>/ goes through its reader's
// check, as the fuzz targets run it: the inputs the fuzzing found, each with
// its mend, and the fixtures that seeded it.

#include "../readercheck.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <testsupport/testmain.h>

namespace {

// The folder is fixed when the test is compiled, from the TRV_SOURCE_DIR macro, so inputs are read
// straight from the source tree.
const QString kCorpus = QStringLiteral(TRV_SOURCE_DIR "/fuzz/corpus");

} // namespace

class tst_ReaderCorpus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyReaderHasACorpus();
    void corpusHolds_data();
    void corpusHolds();

private:
    QTemporaryDir m_scratch;
};

void tst_ReaderCorpus::initTestCase()
{
    QVERIFY(m_scratch.isValid());
    QString error;
    // Has to come before any check. A failure here makes Qt Test skip the other test functions, so
    // no reader runs without its session.
    QVERIFY2(ReaderCheck::start(m_scratch.path(), &error), qPrintable(error));
}

void tst_ReaderCorpus::everyReaderHasACorpus()
{
    const QStringList folders = QDir(kCorpus).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QStringList readers = ReaderCheck::readers();
    readers.sort();
    // Both lists are sorted by name, so this fails for a reader without a folder and also for a
    // folder that no reader claims.
    QCOMPARE(folders, readers);
    for (const QString& reader : std::as_const(readers))
        QVERIFY2(!QDir(kCorpus + QLatin1Char('/') + reader).isEmpty(QDir::Files), qPrintable(reader));
}

void tst_ReaderCorpus::corpusHolds_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("path");
    for (const QString& reader : ReaderCheck::readers()) {
        const QDir folder(kCorpus + QLatin1Char('/') + reader);
        // Hidden files are listed too, so an input whose name starts with a dot still gets its
        // row. Rows are named reader/file, which lets one input be run alone.
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
            QTest::newRow(qPrintable(reader + QLatin1Char('/') + name)) << reader << folder.filePath(name);
    }
}

void tst_ReaderCorpus::corpusHolds()
{
    QFETCH(QString, reader);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList faults = ReaderCheck::check(reader, file.readAll());
    // An empty list means the reader held; otherwise each broken rule is printed on its own line.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

TRV_TEST_MAIN(tst_ReaderCorpus)
#include "tst_readercorpus.moc"
