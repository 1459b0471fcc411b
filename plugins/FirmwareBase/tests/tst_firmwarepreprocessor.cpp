// The project-script preprocessor and its architecture highlighter: the
// colours of architecture names, "rtl" and "sim"; switching a script to a
// target device; verifying it against a stand-in parser; its options; and a
// preview that cannot be written.
#include "firmwaretestsession.h"

#include <FirmwareBase/architecturehighlighter.h>
#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/firmwareplugin.h>
#include <FirmwareBase/firmwarescriptpreprocessor.h>

#include <designs/design.h>
#include <interfaces/idesignparser.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/codeeditorwidget.h>
#include <corvexagui/searchboxwidget.h>
#include <testsupport/scriptedanswers.h>
#include <testsupport/testsupport.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>
#include <testsupport/testmain.h>

using FirmwareBase::ArchitectureHighlighter;
using FirmwareBase::FirmwareDesignManager;
using FirmwareBase::FirmwareScriptPreprocessor;

namespace {

// Reads "vhdl <library> <path>" lines into a design of those files, as the
// vendor plug-ins' project parsers do.
class StandInProjectParser : public QObject, public TervalonCore::Interfaces::IDesignParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignParser)

public:
    QMap<QString, QString> supportedFormats(Core::CorvexaCategory, TervalonCore::DesignIdParameters) const override
    {
        return {{QStringLiteral("Stand-in Project Script"), QStringLiteral("prj")}};
    }
    TervalonCore::Interfaces::IDesign* parseDesignFromFile(const QString& file_path, const QString& format,
                                                           TervalonCore::DesignItems items, DesignParserOption options,
                                                           Core::Interfaces::ITask*) override
    {
        ++calls;
        lastFormat = format;
        lastItems = items;
        lastOptions = options;
        lastText = QString::fromLocal8Bit(TestSupport::readFile(file_path));
        auto* design = new TervalonCore::Design(QStringLiteral("parsed"), QStringLiteral("HDL Design"));
        design->setWorkingFolderPath(workingFolder, true, TervalonCore::Interfaces::IDesign::UseFolderAsIs, false);
        for (const QString& line : lastText.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.size() == 3)
                design->addDesignFile(words.at(2), QString(), nullptr, false);
        }
        return design;
    }

    QString workingFolder;
    int calls = 0;
    QString lastFormat;
    TervalonCore::DesignItems lastItems;
    DesignParserOption lastOptions;
    QString lastText;
};

using TestSupport::child;

// The format the highlighter gave exactly the characters [start, start + length).
QTextCharFormat formatAt(QTextDocument* document, int line, int start, int length)
{
    const QTextBlock block = document->findBlockByNumber(line);
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (range.start == start && range.length == length)
            return range.format;
    }
    qWarning() << "no format range" << start << length << "in line" << line;
    return QTextCharFormat();
}

int formattedCharacters(QTextDocument* document, int line)
{
    int count = 0;
    for (const QTextLayout::FormatRange& range : document->findBlockByNumber(line).layout()->formats())
        count += range.length;
    return count;
}

// Types the name into the focused combo box, as a user picks an entry by
// keyboard; a pause first so that the previous typing does not continue.
void chooseArchitecture(QComboBox* combo, const QString& name)
{
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    combo->setFocus();
    QTest::keyClicks(combo, name);
    QCOMPARE(combo->currentText(), name);
}

void clickVerify(FirmwareScriptPreprocessor* widget)
{
    QTest::mouseClick(child<QPushButton>(widget, "btnVerifyFile"), Qt::LeftButton);
}

} // namespace

class tst_FirmwarePreprocessor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void highlighterColours();
    void highlighterPatterns();
    void automaticReplacement();
    void manualReplacement();
    void storedArchitecture_data();
    void storedArchitecture();
    void verification();
    void caseSensitiveVerification();
    void unwritablePreviewStopsVerification();
    void optionsAndSaving();

private:
    QString writeScript(const QString& name, const QStringList& files);

    TestSupport::TemporaryFolder m_session;
    TestSupport::TemporaryFolder m_work;
    FirmwareBase::FirmwarePlugin m_plugin;
    StandInProjectParser m_parser;
};

void tst_FirmwarePreprocessor::initTestCase()
{
    QVERIFY(FirmwareTest::startSession(m_session, &m_plugin));
    m_parser.workingFolder = m_work.filePath(QStringLiteral("parsed"));
    QVERIFY(QDir().mkpath(m_parser.workingFolder));
    QVERIFY(Core::CorvexaCoreApplication::objectManager()->registerObject(&m_parser));
}

void tst_FirmwarePreprocessor::init()
{
    QSettings settings(FirmwareTest::localSettingsPath(), QSettings::IniFormat);
    settings.remove(QStringLiteral("Plugins/FirmwareManagement"));
    settings.remove(QStringLiteral("FirmwareDesigns"));
    FirmwareDesignManager::instance()->setArchitectureMatchStringMap(QVariantMap());
}

QString tst_FirmwarePreprocessor::writeScript(const QString& name, const QStringList& files)
{
    QByteArray text;
    for (const QString& file : files)
        text += "vhdl work " + file.toLocal8Bit() + '\n';
    return m_work.writeFile(name, text);
}

void tst_FirmwarePreprocessor::highlighterColours()
{
    FirmwareTest::setLocalSetting(QStringLiteral("FirmwareDesigns/ColorConventions/file_color_arch_sim"),
                                  QColor(QStringLiteral("#123456")));
    QTextDocument document;
    ArchitectureHighlighter highlighter(&document);
    QCOMPARE(highlighter.rules().size(), 27 + 2);
    document.setPlainText(QStringLiteral("vhdl work /a/MY_ARCH_SYN_VIRTEX5.vhd\n"
                                         "counter_RTL.vhd counter_SIM.vhd\n"
                                         "Simulation\n"
                                         "plain.vhd"));
    highlighter.rehighlight();
    const QTextCharFormat device = formatAt(&document, 0, 25, 7);
    QCOMPARE(device.foreground().color(), QColor(QStringLiteral("#00aa00")));
    QCOMPARE(device.fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(&document, 1, 8, 3).foreground().color(), QColor(QStringLiteral("#0000ff")));
    QCOMPARE(formatAt(&document, 1, 24, 3).foreground().color(), QColor(QStringLiteral("#123456")));
    QCOMPARE(formatAt(&document, 2, 0, 3).foreground().color(), QColor(QStringLiteral("#123456")));
    QCOMPARE(formattedCharacters(&document, 2), 3);
    QCOMPARE(formattedCharacters(&document, 3), 0);
}

void tst_FirmwarePreprocessor::highlighterPatterns()
{
    // Names are taken as expressions: a dot matches any character. A name
    // that matches nothing but the empty text, and one that is no valid
    // expression, colour nothing and never stall the highlighting.
    FirmwareDesignManager::instance()->setArchitectureMatchStringMap(
        {{QStringLiteral("a.c"), QStringLiteral("_a")}, {QStringLiteral("q*"), QStringLiteral("_q")},
         {QStringLiteral("(broken"), QStringLiteral("_b")}, {QStringLiteral(""), QStringLiteral("_e")}});
    QTextDocument document;
    ArchitectureHighlighter highlighter(&document);
    document.setPlainText(QStringLiteral("xABCx qq (broken\n"));
    highlighter.rehighlight();
    QCOMPARE(formatAt(&document, 0, 1, 3).foreground().color(), QColor(QStringLiteral("#00aa00")));
    QCOMPARE(formatAt(&document, 0, 6, 2).foreground().color(), QColor(QStringLiteral("#00aa00")));
    QCOMPARE(formattedCharacters(&document, 0), 5);
}

void tst_FirmwarePreprocessor::automaticReplacement()
{
    FirmwareTest::setLocalSetting(QStringLiteral("Plugins/FirmwareManagement/Prj Preprocessor/automatic_replacement"), true);
    const QString script = writeScript(QStringLiteral("auto.prj"), {QStringLiteral("/src/top_SIM.vhd"),
                                                                   QStringLiteral("/src/Other_sim.vhd")});
    FirmwareScriptPreprocessor widget(script);
    widget.show();
    QComboBox* combo = child<QComboBox>(&widget, "comboArchitectures");
    QVERIFY(child<QCheckBox>(&widget, "chkTrackSelectedDevice")->isChecked());
    QCOMPARE(child<QLineEdit>(&widget, "txtInputFile")->text(), script);
    // The first entry is current at start; the script is loaded as it is.
    QCOMPARE(combo->currentText(), QStringLiteral("arria"));
    QVERIFY(widget.codeEditor()->toPlainText().contains(QStringLiteral("/src/top_SIM.vhd")));
    chooseArchitecture(combo, QStringLiteral("virtex5"));
    QCOMPARE(widget.codeEditor()->toPlainText(),
             QStringLiteral("vhdl work /src/top_syn_virtex5.vhd\nvhdl work /src/Other_syn_virtex5.vhd\n"));
    chooseArchitecture(combo, QStringLiteral("spartan6"));
    QCOMPARE(widget.codeEditor()->toPlainText(),
             QStringLiteral("vhdl work /src/top_syn_spartan6.vhd\nvhdl work /src/Other_syn_spartan6.vhd\n"));
    // The script on disk changes only when it is saved.
    QVERIFY(TestSupport::readFile(script).contains("top_SIM.vhd"));
}

void tst_FirmwarePreprocessor::manualReplacement()
{
    const QString script = writeScript(QStringLiteral("manual.prj"), {QStringLiteral("/src/top_SIM.vhd")});
    FirmwareScriptPreprocessor widget(script);
    widget.show();
    chooseArchitecture(child<QComboBox>(&widget, "comboArchitectures"), QStringLiteral("virtex5"));
    QCOMPARE(widget.codeEditor()->toPlainText(), QStringLiteral("vhdl work /src/top_SIM.vhd\n"));
    CoreGui::SearchBoxWidget* search = widget.codeEditor()->searchBox();
    QCOMPARE(search->currentSearchString(), QStringLiteral("_SIM"));
    QCOMPARE(search->currentReplaceString(), QStringLiteral("_syn_virtex5"));
    QVERIFY(!search->caseSensitive());
    QCOMPARE(search->replaceAll(), 1);
    QCOMPARE(widget.codeEditor()->toPlainText(), QStringLiteral("vhdl work /src/top_syn_virtex5.vhd\n"));
}

void tst_FirmwarePreprocessor::storedArchitecture_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("replaceText");
    QTest::newRow("absent") << QVariant() << "arria" << "_syn_aria";
    QTest::newRow("known") << QVariant(QStringLiteral("zynq")) << "zynq" << "_zynq";
    QTest::newRow("no longer known") << QVariant(QStringLiteral("virtex9")) << "" << "Invalid Architecture";
}

void tst_FirmwarePreprocessor::storedArchitecture()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, current);
    QFETCH(QString, replaceText);
    FirmwareTest::setLocalSetting(QStringLiteral("Plugins/FirmwareManagement/Prj Preprocessor/last_architecture_import"),
                                  stored);
    FirmwareScriptPreprocessor widget(writeScript(QStringLiteral("stored.prj"), {QStringLiteral("/a_SIM.vhd")}));
    QCOMPARE(child<QComboBox>(&widget, "comboArchitectures")->currentText(), current);
    QCOMPARE(widget.codeEditor()->searchBox()->currentReplaceString(), replaceText);
}

void tst_FirmwarePreprocessor::verification()
{
    const QString present = m_work.writeFile(QStringLiteral("src/present.vhd"), "--");
    const QString script = writeScript(QStringLiteral("verify.prj"), {present});
    FirmwareScriptPreprocessor widget(script);
    widget.setFileDescription(QStringLiteral("Stand-in Project Script"));
    widget.show();
    const int calls = m_parser.calls;
    clickVerify(&widget);
    QCOMPARE(m_parser.calls, calls + 1);
    QCOMPARE(m_parser.lastFormat, QStringLiteral("Stand-in Project Script"));
    QCOMPARE(m_parser.lastItems, TervalonCore::DesignItems(TervalonCore::ItemFiles));
    QCOMPARE(int(m_parser.lastOptions), 0x05);
    QCOMPARE(child<QLabel>(&widget, "labelVerifyResult")->text(),
             QStringLiteral("<font color='green'>All files are valid.</font>"));
    QVERIFY(widget.invalidFiles().isEmpty());

    // Two files named in the edited text are missing: both are marked, the
    // script on disk is untouched, the preview holds the edited text.
    QPlainTextEdit* editor = widget.codeEditor()->codeEditor();
    editor->moveCursor(QTextCursor::End);
    for (const char* line : {"vhdl work /gone/first.vhd", "vhdl work /gone/second.vhd"}) {
        QTest::keyClicks(editor, QLatin1String(line));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    clickVerify(&widget);
    QCOMPARE(child<QLabel>(&widget, "labelVerifyResult")->text(),
             QStringLiteral("<font color='red'>Your script contains 2 file(s) that does not exist.</font>"));
    QCOMPARE(widget.invalidFiles(), (QStringList{"first.vhd", "second.vhd"}));
    QCOMPARE(widget.codeEditor()->highlightedWords(), (QStringList{"first.vhd", "second.vhd"}));
    QVERIFY(widget.codeEditor()->isModified());
    QVERIFY(!TestSupport::readFile(script).contains("gone"));
    const QString preview = FirmwareScriptPreprocessor::previewFilePath(script);
    QCOMPARE(preview, m_session.path() + QStringLiteral("/session/FirmwareScriptPreprocessorPreview.prj"));
    QVERIFY(TestSupport::readFile(preview).contains("/gone/second.vhd"));

    // Fixed again: the marks go.
    editor->setPlainText(QStringLiteral("vhdl work ") + present + QLatin1Char('\n'));
    clickVerify(&widget);
    QVERIFY(widget.codeEditor()->highlightedWords().isEmpty());
}

void tst_FirmwarePreprocessor::caseSensitiveVerification()
{
    m_work.writeFile(QStringLiteral("case/Adder.vhd"), "--");
    const QString script = writeScript(QStringLiteral("case.prj"), {m_work.filePath(QStringLiteral("case/adder.vhd"))});
    {
        FirmwareScriptPreprocessor widget(script);
        widget.show();
        QCheckBox* case_sensitive = child<QCheckBox>(&widget, "chkCaseSensitive");
        QVERIFY(case_sensitive->isChecked());
        clickVerify(&widget);
        QCOMPARE(widget.invalidFiles(), QStringList{QStringLiteral("adder.vhd")});
        QTest::mouseClick(case_sensitive, Qt::LeftButton, {}, QPoint(4, case_sensitive->height() / 2));
        QVERIFY(!case_sensitive->isChecked());
    }
    QCOMPARE(QSettings(FirmwareTest::localSettingsPath(), QSettings::IniFormat)
                 .value(QStringLiteral("Plugins/FirmwareManagement/Prj Preprocessor/case_sensitive_verification")),
             QVariant(false));
}

void tst_FirmwarePreprocessor::unwritablePreviewStopsVerification()
{
    const QString script = writeScript(QStringLiteral("blocked.b.prj"), {QStringLiteral("/gone/x.vhd")});
    // A folder where the preview file would go: it cannot be written.
    QVERIFY(QDir().mkpath(FirmwareScriptPreprocessor::previewFilePath(script)));
    FirmwareScriptPreprocessor widget(script);
    widget.show();
    const int calls = m_parser.calls;
    clickVerify(&widget);
    QCOMPARE(m_parser.calls, calls);
    QLabel* result = child<QLabel>(&widget, "labelVerifyResult");
    QVERIFY(result->text().contains(QStringLiteral("could not be verified")));
    // The reason names the preview file; the line itself stays short.
    QVERIFY(result->toolTip().contains(FirmwareScriptPreprocessor::previewFilePath(script)));
    QVERIFY(!child<QLabel>(&widget, "labelValidationImage")->pixmap().isNull());
}

void tst_FirmwarePreprocessor::optionsAndSaving()
{
    const QString script = writeScript(QStringLiteral("options.prj"), {QStringLiteral("/src/a_SIM.vhd")});
    {
        FirmwareScriptPreprocessor widget(script);
        widget.show();
        QCheckBox* all = child<QCheckBox>(&widget, "chkSearchForAllArchitectures");
        QVERIFY(widget.addAllAvailableArchitectures() && widget.addAllHdlAuthorHdsFolders());
        QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(4, all->height() / 2));
        QVERIFY(!widget.addAllAvailableArchitectures());
        chooseArchitecture(child<QComboBox>(&widget, "comboArchitectures"), QStringLiteral("kintex7"));

        QPlainTextEdit* editor = widget.codeEditor()->codeEditor();
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, QStringLiteral("vhdl work /src/b.vhd"));
        QTest::keyClick(editor, Qt::Key_Return);
        widget.saveFile();
        QVERIFY(TestSupport::readFile(script).endsWith("vhdl work /src/b.vhd\n"));
        // A change after the save is offered for saving when the file closes.
        QTest::keyClicks(editor, QStringLiteral("-- note"));
        TestSupport::ScriptedAnswers answers;
        answers.answerButton(QMessageBox::Discard);
        widget.closeFile();
        QCOMPARE(answers.askedTitles(), QStringList{QStringLiteral("Save Changes")});
        // The answer that needs no decision keeps the user's file.
        QCOMPARE(answers.records().first().question.defaultButton, QMessageBox::Discard);
        QVERIFY(!TestSupport::readFile(script).contains("-- note"));
        QCOMPARE(widget.codeEditor()->toPlainText(), QString());
    }
    // Stored when the widget went away, read by the next one.
    FirmwareScriptPreprocessor next(script);
    QVERIFY(!next.addAllAvailableArchitectures());
    QCOMPARE(child<QComboBox>(&next, "comboArchitectures")->currentText(), QStringLiteral("kintex7"));
}

TRV_TEST_MAIN(tst_FirmwarePreprocessor)
#include "tst_firmwarepreprocessor.moc"
