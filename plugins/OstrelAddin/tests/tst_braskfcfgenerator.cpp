#include "ostrelwidgets.h"

#include "bfcfformat.h"
#include "braskfcfgenerator.h"

#include <manager/designmanager.h>

#include <corvexagui/corvexaapplication.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>
#include <testsupport/testmain.h>

using OstrelAddin::BraskFcfGenerator;
using TestSupport::ScriptedAnswers;

namespace {

using OstrelTests::itemsOf;
using OstrelTests::w;

QStringList messages(const ScriptedAnswers& answers)
{
    QStringList texts;
    for (const ScriptedAnswers::Record& record : answers.records())
        texts << record.question.text;
    return texts;
}

QByteArray bitPattern(int size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 13 + 5) % 256);
    return data;
}

// A window with everything Generate needs, for the programming file at bin.
void fill(BraskFcfGenerator& window, const QString& bin)
{
    window.setBinFile(bin);
    window.setAuthor(QStringLiteral("Ann"));
    window.setCINumber(QStringLiteral("CI-7"));
}

void upload(BraskFcfGenerator& window, const QString& name, const QString& author = QString(),
            const QString& description = QString(), const QString& ci = QString())
{
    w<QLineEdit>(&window, "EditFunctionName")->setText(name);
    w<QLineEdit>(&window, "AuthorFunctions")->setText(author);
    w<QTextEdit>(&window, "DescriptionMemoFunctions")->setPlainText(description);
    w<QLineEdit>(&window, "CiNumberEditBoxFunctions")->setText(ci);
    w<QPushButton>(&window, "UploadFunctionButton")->click();
}

bool functionWidgetsEnabled(BraskFcfGenerator& window)
{
    bool all = true;
    for (const char* name : {"EditFunctionName", "AuthorFunctions", "DescriptionMemoFunctions",
                             "CiNumberEditBoxFunctions", "AddNewFunction", "UploadFunctionButton", "btnItsMe"})
        all = all && w<QWidget>(&window, name)->isEnabled();
    return all;
}

} // namespace

// The FCF generator window: its lists and setters, the function list, the
// size display, and Generate and loading a text companion back.
class tst_BraskFcfGenerator : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void newWindow();
    void setters();
    void descriptionLimit_data();
    void descriptionLimit();
    void sizeDisplay_data();
    void sizeDisplay();
    void uploadOverrideAndRemove();
    void generateChecksInOrder_data();
    void generateChecksInOrder();
    void generateWritesAndLoadsBack_data();
    void generateWritesAndLoadsBack();
    void overwriteIsAsked();
    void sizesAreMeasuredWhenWriting();
    void refusedWritesLoseNothing();
    void setTxtFileReplacesWindow();
    void storedNumbersOutsideTheLists_data();
    void storedNumbersOutsideTheLists();
    void brokenCompanionsAreRefused();
    void loadCancelledAndClear();
    void markupDescriptionStaysPlainText();

private:
    TestSupport::TemporaryFolder m_session;
};

void tst_BraskFcfGenerator::initTestCase()
{
    CoreGui::CorvexaApplication::setApplicationSessionPath(m_session.path());
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Designs/Environment/default_author"), QStringLiteral("Dora"));
}

void tst_BraskFcfGenerator::newWindow()
{
    BraskFcfGenerator window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Brask FCF Generator"));
    auto* module = w<QComboBox>(&window, "ModuleComboBox");
    auto* device = w<QComboBox>(&window, "FpgaComboBox");
    QCOMPARE(itemsOf(module), QStringList({"PXM", "FXM2", "FXM"}));
    QCOMPARE(itemsOf(device), QStringList({"Interface_FPGA", "Processing_FPGA_1", "Processing_FPGA_2",
                                           "Processing_FPGA_3"}));
    QCOMPARE(window.getDevice(), QStringLiteral("Interface_FPGA"));
    QCOMPARE(itemsOf(w<QComboBox>(&window, "ConfigComboBox")),
             QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    QCOMPARE(window.getConfigNum(), 1);
    module->setCurrentText(QStringLiteral("FXM2"));
    QCOMPARE(itemsOf(device), QStringList{"Processing_FPGA"});
    module->setCurrentText(QStringLiteral("FXM"));
    QCOMPARE(itemsOf(device), QStringList({"Interface_FPGA", "Processing_FPGA_1", "Clock_Master_Device"}));

    QVERIFY(!w<QCheckBox>(&window, "ModifyFunctionCheckBox")->isEnabled());
    QVERIFY(!w<QPushButton>(&window, "btnRemove")->isEnabled());
    QVERIFY(functionWidgetsEnabled(window));
    QCOMPARE(w<QLabel>(&window, "BinFileSize")->text(), QStringLiteral("size"));
    QCOMPARE(w<QLabel>(&window, "BinFileBlocks")->text(), QStringLiteral("file blocks"));
    QVERIFY(w<QLabel>(&window, "finalSize")->text().isEmpty());

    // The target and function widgets sit in collapsible panels.
    auto* target = w<QWidget>(&window, "widgetTargetDetailsHolder")->findChild<Marrowkit::DetailsWidget*>();
    QVERIFY(target);
    QCOMPARE(target->summaryText(), QStringLiteral("<b>Target Flash Location:</b>"));
    QCOMPARE(target->state(), Marrowkit::DetailsWidget::Expanded);
    QCOMPARE(target->widget(), w<QWidget>(&window, "widgetTargetSettings"));
    auto* functions = window.findChild<QWidget*>(QStringLiteral("widgetFunctionDetailsHolder"))
                          ->findChild<Marrowkit::DetailsWidget*>();
    QVERIFY(functions);
    QCOMPARE(functions->widget(), w<QWidget>(&window, "widgetFunctions"));
    QCOMPARE(functions->summaryText(), QStringLiteral("<b>Functions In Build:</b>"));

    w<QPushButton>(&window, "btnItsMe")->click();
    QCOMPARE(w<QLineEdit>(&window, "AuthorFunctions")->text(), QStringLiteral("Dora"));
}

void tst_BraskFcfGenerator::setters()
{
    {
        BraskFcfGenerator window;
        window.setDevice(QStringLiteral("Clock_Master_Device"));
        window.setModule(QStringLiteral("FXM"));
        QCOMPARE(window.getDevice(), QStringLiteral("Interface_FPGA"));
        window.setDevice(QStringLiteral("Clock_Master_Device"));
        QCOMPARE(window.getDevice(), QStringLiteral("Clock_Master_Device"));
        window.setModule(QStringLiteral("pxm"));
        QCOMPARE(window.getModule(), QStringLiteral("FXM"));
        window.setConfigNum(7);
        window.setConfigNum(0);
        window.setConfigNum(11);
        QCOMPARE(window.getConfigNum(), 7);
    }
    BraskFcfGenerator window;
    window.setVersion(1234, 5);
    QCOMPARE(w<QLineEdit>(&window, "MajorVerEditBox")->text(), QStringLiteral("123"));
    QCOMPARE(w<QLineEdit>(&window, "MinorVerEditBox")->text(), QStringLiteral("5"));
    window.setAuthor(QString(25, QLatin1Char('a')));
    QCOMPARE(w<QLineEdit>(&window, "AuthoEditBox")->text(), QString(20, QLatin1Char('a')));
}

void tst_BraskFcfGenerator::descriptionLimit_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("messages");
    QTest::newRow("1000") << 1000 << 1000 << 0;
    QTest::newRow("1001") << 1001 << 1000 << 1;
}

void tst_BraskFcfGenerator::descriptionLimit()
{
    QFETCH(int, length);
    QFETCH(int, kept);
    QFETCH(int, messages);
    ScriptedAnswers answers;
    BraskFcfGenerator window;
    QString text(length, QLatin1Char('d'));
    text[0] = QLatin1Char('<'); // plain text, not taken for markup
    window.setDescription(text);
    QCOMPARE(w<QTextEdit>(&window, "DescriptionMemo")->toPlainText(), text.left(kept));
    QCOMPARE(answers.records().size(), messages);
    if (messages)
        QCOMPARE(answers.records().first().question.text,
                 QStringLiteral("The Description can not be more 1000 characters long The description is too long"));
}

void tst_BraskFcfGenerator::sizeDisplay_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("blocks");
    QTest::newRow("empty") << 0 << "0  Bytes" << "0 Pages" << "0 blocks";
    QTest::newRow("64 pages") << 64 * 2112 << "135168  Bytes" << "64 Pages" << "0 blocks";
    QTest::newRow("1000000") << 1000000 << "1000000  Bytes" << "26 Pages" << "7 blocks";
}

void tst_BraskFcfGenerator::sizeDisplay()
{
    QFETCH(int, bytes);
    QFETCH(QString, size);
    QFETCH(QString, pages);
    QFETCH(QString, blocks);
    TestSupport::TemporaryFolder folder;
    const QString bin = folder.writeFile(QStringLiteral("top.bin"), QByteArray(bytes, 'x'));
    BraskFcfGenerator window;
    window.setBinFile(bin);
    QCOMPARE(w<QLabel>(&window, "BinFileSize")->text(), size);
    QCOMPARE(w<QLabel>(&window, "BinFilePages")->text(), pages);
    QCOMPARE(w<QLabel>(&window, "BinFileBlocks")->text(), blocks);
    // A missing file measures 0 bytes.
    window.setBinFile(folder.filePath(QStringLiteral("missing.bin")));
    QCOMPARE(w<QLabel>(&window, "BinFileSize")->text(), QStringLiteral("0  Bytes"));
}

void tst_BraskFcfGenerator::uploadOverrideAndRemove()
{
    BraskFcfGenerator window;
    auto* list = w<QComboBox>(&window, "FunctionComboBox");
    auto* name = w<QLineEdit>(&window, "EditFunctionName");
    auto* remove = w<QPushButton>(&window, "btnRemove");
    {
        ScriptedAnswers answers;
        upload(window, QString(), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z"));
        QCOMPARE(messages(answers),
                 QStringList{"Please enter a Function Name before uploading Function field is empty"});
        QCOMPARE(list->count(), 0);
    }
    upload(window, QStringLiteral("fir"));
    QCOMPARE(window.functionValues(), QVector<QString>({"fir", "0000", "0000", "0000"}));
    QCOMPARE(itemsOf(list), QStringList{"fir"});
    QVERIFY(name->text().isEmpty());
    QVERIFY(remove->isEnabled());
    upload(window, QStringLiteral("FIR"), QStringLiteral("b"), QStringLiteral("two"), QStringLiteral("2"));
    upload(window, QStringLiteral("iir"), QStringLiteral("c"), QStringLiteral("three"), QStringLiteral("3"));
    QCOMPARE(itemsOf(list), QStringList({"fir", "FIR", "iir"}));

    {
        ScriptedAnswers answers;
        answers.answerButton(QMessageBox::No);
        upload(window, QStringLiteral("FIR"), QStringLiteral("new"), QStringLiteral("new"), QStringLiteral("9"));
        QCOMPARE(messages(answers),
                 QStringList{"The Function already exists, click Yes to override it and No to cancel"});
        QCOMPARE(window.functionValues().mid(4, 4), QVector<QString>({"FIR", "b", "two", "2"}));
        QCOMPARE(name->text(), QStringLiteral("FIR"));
        answers.answerButton(QMessageBox::Yes);
        w<QPushButton>(&window, "UploadFunctionButton")->click();
        QCOMPARE(window.functionValues().mid(4, 4), QVector<QString>({"FIR", "new", "new", "9"}));
        QCOMPARE(list->count(), 3);
    }

    list->setCurrentIndex(1);
    {
        ScriptedAnswers answers;
        answers.answerButton(QMessageBox::No);
        remove->click();
        QCOMPARE(list->count(), 3);
        answers.answerButton(QMessageBox::Yes);
        remove->click();
    }
    QCOMPARE(itemsOf(list), QStringList({"fir", "iir"}));
    QCOMPARE(window.functionValues(), QVector<QString>({"fir", "0000", "0000", "0000", "iir", "c", "three", "3"}));
    QVERIFY(name->text().isEmpty());
    list->setCurrentIndex(0);
    list->setCurrentIndex(1);
    QCOMPARE(name->text(), QStringLiteral("iir"));
    QCOMPARE(w<QLineEdit>(&window, "AuthorFunctions")->text(), QStringLiteral("c"));

    ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes).answerButton(QMessageBox::Yes).answerButton(QMessageBox::Yes);
    remove->click();
    remove->click();
    QCOMPARE(list->count(), 0);
    QVERIFY(window.functionValues().isEmpty());
    QVERIFY(remove->isEnabled());
    remove->click(); // nothing left: no question
    QCOMPARE(answers.records().size(), 2);
}

void tst_BraskFcfGenerator::generateChecksInOrder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("ci");
    QTest::addColumn<QString>("message");
    QTest::newRow("no path") << "" << "" << "" << "Please select a bin file first";
    QTest::newRow("no author") << "top.bin" << "" << "" << "Please enter the author 's name";
    QTest::newRow("no ci") << "top.bin" << "Ann" << "" << "Please enter a CI number";
}

void tst_BraskFcfGenerator::generateChecksInOrder()
{
    QFETCH(QString, path);
    QFETCH(QString, author);
    QFETCH(QString, ci);
    QFETCH(QString, message);
    TestSupport::TemporaryFolder folder;
    folder.writeFile(QStringLiteral("top.bin"), "x");
    BraskFcfGenerator window;
    window.show();
    window.setBinFile(path.isEmpty() ? QString() : folder.filePath(path));
    window.setAuthor(author);
    window.setCINumber(ci);
    ScriptedAnswers answers;
    w<QPushButton>(&window, "GenerateButton")->click();
    QCOMPARE(messages(answers), QStringList{message});
    QVERIFY(window.isVisible());
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("top.fcf"))));
}

void tst_BraskFcfGenerator::generateWritesAndLoadsBack_data()
{
    QTest::addColumn<int>("binSize");
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("config");
    QTest::addColumn<QString>("major");
    QTest::addColumn<QString>("minor");
    QTest::newRow("empty FXM clock") << 0 << "FXM" << "Clock_Master_Device" << 10 << "3" << "";
    QTest::newRow("2048 PXM 3") << 2048 << "PXM" << "Processing_FPGA_3" << 1 << "x1" << "12";
    QTest::newRow("FXM2") << 5000 << "FXM2" << "Processing_FPGA" << 0 << "1" << "2";
}

// Generate writes both files and announces them; the text companion loads
// back into a fresh window with the same values.
void tst_BraskFcfGenerator::generateWritesAndLoadsBack()
{
    QFETCH(int, binSize);
    QFETCH(QString, module);
    QFETCH(QString, device);
    QFETCH(int, config);
    QFETCH(QString, major);
    QFETCH(QString, minor);
    TestSupport::TemporaryFolder folder;
    const QByteArray data = bitPattern(binSize);
    const QString bin = folder.writeFile(QStringLiteral("top.bin"), data);

    BraskFcfGenerator window;
    window.show();
    fill(window, bin);
    window.setCINumber(QStringLiteral("CI: 12"));
    window.setModule(module);
    window.setDevice(device);
    if (config)
        window.setConfigNum(config);
    else
        w<QComboBox>(&window, "ConfigComboBox")->setCurrentIndex(-1);
    w<QLineEdit>(&window, "MajorVerEditBox")->setText(major);
    w<QLineEdit>(&window, "MinorVerEditBox")->setText(minor);
    window.setDescription(QStringLiteral("line one\nline: two\nline three"));
    upload(window, QStringLiteral("fir: low"), QStringLiteral("Bo"), QStringLiteral("a\nb\nc"), QStringLiteral("F1"));
    upload(window, QStringLiteral("iir"));

    QSignalSpy created(&window, &BraskFcfGenerator::newFilesCreated);
    ScriptedAnswers answers;
    w<QPushButton>(&window, "GenerateButton")->click();
    QVERIFY2(messages(answers).isEmpty(), qPrintable(messages(answers).join('\n')));
    QVERIFY(!window.isVisible());
    const QString fcf = folder.filePath(QStringLiteral("top.fcf"));
    const QString txt = folder.filePath(QStringLiteral("top.txt"));
    QCOMPARE(created.size(), 1);
    QCOMPARE(created.first().first().toStringList(), QStringList({fcf, txt}));
    QCOMPARE(w<QLabel>(&window, "StatusBar")->text(),
             QStringLiteral("<font color='green'>Successfully generated output files.</font>"));
    QCOMPARE(w<QLabel>(&window, "finalSize")->text(), QString::number(binSize + 2112) + QStringLiteral(" bytes"));
    QCOMPARE(TestSupport::readFile(bin), data);
    const QByteArray written = TestSupport::readFile(fcf);
    QCOMPARE(written.size(), binSize + 2112);
    QCOMPARE(written.mid(2112), data);
    QCOMPARE(TestSupport::readFile(txt), written.left(2112));

    OstrelAddin::FcfHeader header;
    QString error;
    QVERIFY2(OstrelAddin::Fcf::readFile(txt, &header, &error), qPrintable(error));
    QCOMPARE(header.configNumber, config);
    QCOMPARE(header.majorVersion, major.toInt());
    QCOMPARE(header.minorVersion, minor.toInt());
    QCOMPARE(header.moduleCode, OstrelAddin::Fcf::moduleCode(module));
    QVERIFY(header.moduleCode > 0 && header.deviceCode > 0);

    BraskFcfGenerator loaded;
    loaded.setTxtFile(txt);
    QCOMPARE(loaded.getModule(), module);
    QCOMPARE(loaded.getDevice(), device);
    QCOMPARE(w<QComboBox>(&loaded, "ConfigComboBox")->currentText(), config ? QString::number(config) : QString());
    QCOMPARE(w<QLineEdit>(&loaded, "MajorVerEditBox")->text(), QString::number(major.toInt()));
    QCOMPARE(w<QLineEdit>(&loaded, "MinorVerEditBox")->text(), QString::number(minor.toInt()));
    QCOMPARE(w<QLineEdit>(&loaded, "CiNumEditBox")->text(), QStringLiteral("CI: 12"));
    QCOMPARE(w<QLineEdit>(&loaded, "AuthoEditBox")->text(), QStringLiteral("Ann"));
    QCOMPARE(w<QTextEdit>(&loaded, "DescriptionMemo")->toPlainText(),
             QStringLiteral("line one\nline: two\nline three"));
    QCOMPARE(loaded.functionValues(),
             QVector<QString>({"fir: low", "Bo", "a\nb\nc", "F1", "iir", "0000", "0000", "0000"}));
    QCOMPARE(itemsOf(w<QComboBox>(&loaded, "FunctionComboBox")), QStringList({"fir: low", "iir"}));
    QCOMPARE(w<QLineEdit>(&loaded, "txtInputFile")->text(), bin);
    QCOMPARE(w<QLabel>(&loaded, "BinFileSize")->text(), QString::number(binSize) + QStringLiteral(" bytes"));
    QVERIFY(w<QCheckBox>(&loaded, "ModifyFunctionCheckBox")->isEnabled());
    QVERIFY(!functionWidgetsEnabled(loaded));
    QVERIFY(w<QLineEdit>(&loaded, "EditFunctionName")->text().isEmpty());
}

void tst_BraskFcfGenerator::overwriteIsAsked()
{
    TestSupport::TemporaryFolder folder;
    const QString bin = folder.writeFile(QStringLiteral("top.bin"), "abc");
    const QString fcf = folder.filePath(QStringLiteral("top.fcf"));
    const QString txt = folder.filePath(QStringLiteral("top.txt"));
    BraskFcfGenerator window;
    fill(window, bin);
    QVERIFY(window.updateConfigData());
    const QByteArray first = TestSupport::readFile(fcf);
    folder.writeFile(QStringLiteral("top.txt"), "old companion");

    ScriptedAnswers answers;
    answers.answerButton(QMessageBox::No);
    window.setAuthor(QStringLiteral("Other"));
    QVERIFY(!window.updateConfigData());
    QCOMPARE(messages(answers), QStringList{"A fcf file already exists at path:<br><br>" + fcf
                                            + "<br><br>Do you want to overwrite it?"});
    QCOMPARE(answers.records().first().question.defaultButton, QMessageBox::No);
    QCOMPARE(TestSupport::readFile(fcf), first);
    QCOMPARE(TestSupport::readFile(txt), QByteArray("old companion"));
    QCOMPARE(w<QLabel>(&window, "StatusBar")->text(),
             QStringLiteral("<font color='red'>Failed to generate output file.</font>"));

    answers.answerButton(QMessageBox::Yes);
    QVERIFY(window.updateConfigData());
    QVERIFY(TestSupport::readFile(fcf).contains("Author: Other\n"));
    QCOMPARE(TestSupport::readFile(txt), TestSupport::readFile(fcf).left(2112));
}

// The header carries the size of the bytes written, not of an earlier look.
void tst_BraskFcfGenerator::sizesAreMeasuredWhenWriting()
{
    TestSupport::TemporaryFolder folder;
    const QString small = folder.writeFile(QStringLiteral("small.bin"), "12");
    const QString large = folder.writeFile(QStringLiteral("large.bin"), bitPattern(5000));
    BraskFcfGenerator window;
    fill(window, small);
    w<QLineEdit>(&window, "txtInputFile")->setText(large);
    QVERIFY(window.updateConfigData());
    OstrelAddin::FcfHeader header;
    QVERIFY(OstrelAddin::Fcf::readFile(folder.filePath(QStringLiteral("large.fcf")), &header, nullptr));
    QCOMPARE(header.binSize, 5000);
    QCOMPARE(header.fcfSize, 5000 + 2112);
    QCOMPARE(QFileInfo(folder.filePath(QStringLiteral("large.fcf"))).size(), qint64(5000 + 2112));

    // After loading a companion the path names its programming file, measured now.
    folder.writeFile(QStringLiteral("large.bin"), bitPattern(100));
    BraskFcfGenerator loaded;
    loaded.setTxtFile(folder.filePath(QStringLiteral("large.txt")));
    loaded.setAuthor(QStringLiteral("Ann"));
    loaded.setCINumber(QStringLiteral("1"));
    ScriptedAnswers answers;
    answers.answerButton(QMessageBox::Yes);
    QVERIFY(loaded.updateConfigData());
    QVERIFY(OstrelAddin::Fcf::readFile(folder.filePath(QStringLiteral("large.txt")), &header, nullptr));
    QCOMPARE(header.binSize, 100);
}

void tst_BraskFcfGenerator::refusedWritesLoseNothing()
{
    TestSupport::TemporaryFolder folder;
    const QByteArray data = bitPattern(300);
    BraskFcfGenerator window;
    {
        // Without a ".bin" suffix the programming file is never a target.
        const QString dat = folder.writeFile(QStringLiteral("top.dat"), data);
        fill(window, dat);
        ScriptedAnswers answers;
        QVERIFY(!window.updateConfigData());
        QCOMPARE(answers.records().size(), 1);
        QVERIFY(answers.records().first().question.text.contains(QLatin1String(".bin")));
        QCOMPARE(TestSupport::readFile(dat), data);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"top.dat"});
    }
    {
        // ".bin" in a folder's name stays; the outputs go beside the file.
        const QString bin = folder.writeFile(QStringLiteral("out.bin/top.bin"), data);
        fill(window, bin);
        QVERIFY(window.updateConfigData());
        QCOMPARE(QDir(folder.filePath(QStringLiteral("out.bin"))).entryList(QDir::Files),
                 QStringList({"top.bin", "top.fcf", "top.txt"}));
    }
    {
        // A header page that would pass 2112 bytes: refused, nothing written.
        const QString bin = folder.writeFile(QStringLiteral("long/top.bin"), data);
        BraskFcfGenerator crowded;
        fill(crowded, bin);
        for (int i = 0; i < 12; ++i)
            upload(crowded, QStringLiteral("function %1").arg(i), QStringLiteral("author"),
                   QString(100, QLatin1Char('d')), QStringLiteral("ci"));
        ScriptedAnswers answers;
        QVERIFY(!crowded.updateConfigData());
        QCOMPARE(messages(answers), QStringList{"The file Size is too large please change some fields"});
        QCOMPARE(QDir(folder.filePath(QStringLiteral("long"))).entryList(QDir::Files), QStringList{"top.bin"});
        QCOMPARE(TestSupport::readFile(bin), data);
    }
}

void tst_BraskFcfGenerator::setTxtFileReplacesWindow()
{
    TestSupport::TemporaryFolder folder;
    const QString bin = folder.writeFile(QStringLiteral("a.txt/top.bin"), "xyz");
    BraskFcfGenerator writer;
    fill(writer, bin);
    writer.setDescription(QStringLiteral("from file"));
    upload(writer, QStringLiteral("only"));
    QVERIFY(writer.updateConfigData());

    BraskFcfGenerator window;
    window.setDescription(QStringLiteral("typed before"));
    upload(window, QStringLiteral("old one"));
    upload(window, QStringLiteral("old two"));
    window.setTxtFile(folder.filePath(QStringLiteral("a.txt/top.txt")));
    QCOMPARE(itemsOf(w<QComboBox>(&window, "FunctionComboBox")), QStringList{"only"});
    QCOMPARE(window.functionValues(), QVector<QString>({"only", "0000", "0000", "0000"}));
    QCOMPARE(w<QTextEdit>(&window, "DescriptionMemo")->toPlainText(), QStringLiteral("from file"));
    // Only the file's own suffix changes back to ".bin".
    QCOMPARE(w<QLineEdit>(&window, "txtInputFile")->text(), bin);
}

void tst_BraskFcfGenerator::storedNumbersOutsideTheLists_data()
{
    QTest::addColumn<int>("config");
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("device");
    QTest::addColumn<QString>("shownConfig");
    QTest::addColumn<QString>("shownModule");
    QTest::addColumn<QString>("shownDevice");
    QTest::newRow("config 0") << 0 << 2 << 8 << "" << "PXM" << "Processing_FPGA_3";
    QTest::newRow("config 10") << 10 << 1 << 2 << "10" << "FXM" << "Processing_FPGA_1";
    QTest::newRow("config 11") << 11 << 3 << 1 << "" << "FXM2" << "Processing_FPGA";
    QTest::newRow("unknown module") << 3 << 9 << 1 << "3" << "FXM" << "Clock_Master_Device";
    QTest::newRow("unknown device") << 3 << 1 << 8 << "3" << "FXM" << "Clock_Master_Device";
}

// A companion written elsewhere may hold numbers the lists do not show:
// nothing is selected for such a configuration, and an unknown module or
// device leaves the selection as it was.
void tst_BraskFcfGenerator::storedNumbersOutsideTheLists()
{
    QFETCH(int, config);
    QFETCH(int, module);
    QFETCH(int, device);
    QFETCH(QString, shownConfig);
    QFETCH(QString, shownModule);
    QFETCH(QString, shownDevice);
    OstrelAddin::FcfHeader header;
    header.fileName = QStringLiteral("top.fcf");
    header.configNumber = config;
    header.moduleCode = module;
    header.deviceCode = device;
    QString error;
    const QByteArray page = OstrelAddin::Fcf::headerPage(header, &error);
    QVERIFY2(!page.isEmpty(), qPrintable(error));
    TestSupport::TemporaryFolder folder;
    const QString txt = folder.writeFile(QStringLiteral("top.txt"), page);
    BraskFcfGenerator window;
    window.setModule(QStringLiteral("FXM"));
    window.setDevice(QStringLiteral("Clock_Master_Device"));
    QVERIFY(window.readConfigFile(txt));
    QCOMPARE(w<QComboBox>(&window, "ConfigComboBox")->currentText(), shownConfig);
    QCOMPARE(window.getModule(), shownModule);
    QCOMPARE(window.getDevice(), shownDevice);
}

void tst_BraskFcfGenerator::brokenCompanionsAreRefused()
{
    TestSupport::TemporaryFolder folder;
    const QString bin = folder.writeFile(QStringLiteral("top.bin"), "xyz");
    BraskFcfGenerator writer;
    fill(writer, bin);
    upload(writer, QStringLiteral("f"));
    QVERIFY(writer.updateConfigData());
    const QByteArray good = TestSupport::readFile(folder.filePath(QStringLiteral("top.txt")));
    QByteArray foreign = good;
    foreign.replace("Filename", "Name");

    struct Case
    {
        const char* name;
        QByteArray content;
    };
    const QList<Case> cases{{"cut in the words", good.left(30)},
                            {"cut in the lines", good.left(good.indexOf("Description"))},
                            {"cut before the end", good.left(good.indexOf("----\n"))},
                            {"foreign", foreign}};
    for (const Case& c : cases) {
        const QString path = folder.writeFile(QStringLiteral("broken.txt"), c.content);
        BraskFcfGenerator window;
        window.setModule(QStringLiteral("FXM2"));
        ScriptedAnswers answers;
        QVERIFY2(!window.readConfigFile(path), c.name);
        QCOMPARE(answers.records().size(), 1);
        QCOMPARE(window.getModule(), QStringLiteral("FXM2"));
        QVERIFY(window.functionValues().isEmpty());
        QVERIFY(w<QLabel>(&window, "StatusBar")->text().startsWith(QLatin1String("<font color='red'>")));
        QCOMPARE(TestSupport::readFile(path), c.content);
    }

    BraskFcfGenerator window;
    w<QLineEdit>(&window, "txtInputFile")->setText(QStringLiteral("none.txt"));
    QVERIFY(!window.readConfigFile(folder.filePath(QStringLiteral("none.txt"))));
    QCOMPARE(w<QLabel>(&window, "StatusBar")->text(),
             QStringLiteral("<font color='red'>Loading none.txt failed.</font>"));
}

void tst_BraskFcfGenerator::loadCancelledAndClear()
{
    BraskFcfGenerator window;
    upload(window, QStringLiteral("f"));
    window.setAuthor(QStringLiteral("Ann"));
    ScriptedAnswers answers;
    answers.answerCancel();
    w<QAction>(&window, "actionLoad")->trigger();
    QCOMPARE(w<QComboBox>(&window, "FunctionComboBox")->count(), 0);
    QVERIFY(window.functionValues().isEmpty());
    QVERIFY(w<QLineEdit>(&window, "txtInputFile")->text().isEmpty());
    QVERIFY(w<QLineEdit>(&window, "AuthoEditBox")->text().isEmpty());
    QVERIFY(!functionWidgetsEnabled(window));
    w<QAction>(&window, "actionNew")->trigger();
    QVERIFY(functionWidgetsEnabled(window));

    answers.answerCancel();
    w<QPushButton>(&window, "btnLoad")->click();
    QCOMPARE(w<QLabel>(&window, "StatusBar")->text(), QStringLiteral("Failed to load *.bin file"));
}

// A description that looks like markup is plain text both ways: loaded from a
// companion through File > Load it shows as written, and the next Generate
// writes it back unchanged.
void tst_BraskFcfGenerator::markupDescriptionStaysPlainText()
{
    const QString description = QStringLiteral("<b>Gain</b> & <i>offset</i> tuned\n<p>second &lt;line&gt;</p>");
    TestSupport::TemporaryFolder folder;
    const QString bin = folder.writeFile(QStringLiteral("top.bin"), "xyz");
    const QString txt = folder.filePath(QStringLiteral("top.txt"));
    {
        BraskFcfGenerator writer;
        fill(writer, bin);
        writer.setDescription(description);
        QVERIFY(writer.updateConfigData());
    }
    OstrelAddin::FcfHeader header;
    QString error;
    QVERIFY2(OstrelAddin::Fcf::readFile(txt, &header, &error), qPrintable(error));
    QCOMPARE(header.description, description);

    BraskFcfGenerator window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ScriptedAnswers answers;
    answers.answerText(txt);
    w<QAction>(&window, "actionLoad")->trigger();
    auto* memo = w<QTextEdit>(&window, "DescriptionMemo");
    QCOMPARE(memo->toPlainText(), description);
    QCOMPARE(memo->document()->blockCount(), 2);

    // The user adds a word at the end and generates again over the old files.
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo, QStringLiteral(" <u>"));
    answers.answerButton(QMessageBox::Yes).answerButton(QMessageBox::Yes);
    QTest::mouseClick(w<QPushButton>(&window, "GenerateButton"), Qt::LeftButton);
    QVERIFY2(OstrelAddin::Fcf::readFile(txt, &header, &error), qPrintable(error));
    QCOMPARE(header.description, description + QStringLiteral(" <u>"));
}

TRV_TEST_MAIN(tst_BraskFcfGenerator)
#include "tst_braskfcfgenerator.moc"
