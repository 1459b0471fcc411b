// The misspellings once shown to users stay out of the product's sources:
// texts, forms and messages. Keys that files and settings store keep their
// old spelling where they are written; each such place is listed below.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <testsupport/testmain.h>

namespace {

const QStringList kVisibleTextUnits{QStringLiteral("framework"), QStringLiteral("core"), QStringLiteral("tcl"),
                                    QStringLiteral("plugins"), QStringLiteral("app")};

// A stored key, relative path and word: the design property category that
// design files already hold.
const QList<QPair<QString, QString>> kStoredSpellings{
    {QStringLiteral("plugins/JenkinsAddin/jenkinsdeployer.cpp"), QStringLiteral("Continious Integration")}};

QString visibleTextsRoot()
{
    return QDir::cleanPath(QStringLiteral(TRV_TEST_SOURCE_DIR "/.."));
}

} // namespace

class tst_VisibleTexts : public QObject
{
    Q_OBJECT

private slots:
    void noKnownMisspellings_data();
    void noKnownMisspellings();
};

void tst_VisibleTexts::noKnownMisspellings_data()
{
    QTest::addColumn<QString>("wrong");
    for (const char* word : {"Continious", "Recalculte", "loalized", "was create previously", "allows you extract",
                             "retreived", "does not exists", "link already exist:", "Output file already exist ",
                             "Output file already exist.", "already exist at", "already exist, ", "Specificy"})
        QTest::newRow(word) << QString::fromLatin1(word);
}

void tst_VisibleTexts::noKnownMisspellings()
{
    QFETCH(QString, wrong);
    const QString root = visibleTextsRoot();
    QStringList found;
    for (const QString& unit : kVisibleTextUnits) {
        QDirIterator it(root + QLatin1Char('/') + unit, {QStringLiteral("*.cpp"), QStringLiteral("*.h"),
                                                       QStringLiteral("*.ui")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(root).relativeFilePath(path);
            if (relative.contains(QLatin1String("/tests/")))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            if (!text.contains(wrong, Qt::CaseInsensitive))
                continue;
            bool stored = false;
            for (const auto& key : kStoredSpellings)
                stored = stored || (key.first == relative && key.second.contains(wrong, Qt::CaseInsensitive)
                                    && text.count(wrong, Qt::CaseInsensitive) == 1);
            if (!stored)
                found << relative;
        }
    }
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char(' '))));
}

TRV_TEST_GUILESS_MAIN(tst_VisibleTexts)
#include "tst_visibletexts.moc"
