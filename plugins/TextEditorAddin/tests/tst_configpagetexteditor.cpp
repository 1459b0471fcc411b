#include "texteditortestenv.h"

#include "../configpagetexteditor.h"
#include "../qscicodeeditor.h"
#include "../texteditor.h"

#include <corvexacore/corvexacategory.h>

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include <QSignalSpy>
#include <QtTest>
#include <testsupport/testmain.h>

using namespace Editing;

// The page's controls, found by their names in the form.
struct Form
{
    explicit Form(QWidget* page)
    {
        for (QComboBox* box : page->findChildren<QComboBox*>())
            boxes.insert(box->objectName(), box);
        for (QCheckBox* box : page->findChildren<QCheckBox*>())
            checks.insert(box->objectName(), box);
        spinBoxIndentationWidth = page->findChild<QSpinBox*>(QStringLiteral("spinBoxIndentationWidth"));
        cmbFoldStyle = boxes.value(QStringLiteral("cmbFoldStyle"));
        cmbEditorFontSize = boxes.value(QStringLiteral("cmbEditorFontSize"));
        cmbMarginsFontSize = boxes.value(QStringLiteral("cmbMarginsFontSize"));
        cmbWhitespaceVisibility = boxes.value(QStringLiteral("cmbWhitespaceVisibility"));
        cmbBraceMatching = boxes.value(QStringLiteral("cmbBraceMatching"));
        cmbWrapMode = boxes.value(QStringLiteral("cmbWrapMode"));
        cmbWrapVisualFlag = boxes.value(QStringLiteral("cmbWrapVisualFlag"));
        cmbWrapIndentationMode = boxes.value(QStringLiteral("cmbWrapIndentationMode"));
        chkCaretLineVisible = checks.value(QStringLiteral("chkCaretLineVisible"));
        chkEolVisibility = checks.value(QStringLiteral("chkEolVisibility"));
        chkUseTabsForIndentation = checks.value(QStringLiteral("chkUseTabsForIndentation"));
    }
    Form* operator->() { return this; }
    QMap<QString, QComboBox*> boxes;
    QMap<QString, QCheckBox*> checks;
    QSpinBox* spinBoxIndentationWidth;
    QComboBox *cmbFoldStyle, *cmbEditorFontSize, *cmbMarginsFontSize, *cmbWhitespaceVisibility, *cmbBraceMatching,
        *cmbWrapMode, *cmbWrapVisualFlag, *cmbWrapIndentationMode;
    QCheckBox *chkCaretLineVisible, *chkEolVisibility, *chkUseTabsForIndentation;
};

class tst_ConfigPageTextEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_env.setUp(); }
    void init();
    void showsDefaults();
    void applyReachesOpenEditors();
    void sizeOutsideTheList();
    void withoutSettingsApplyDoesNothing();

private:
    TextEditorTests::Environment m_env;
};

void tst_ConfigPageTextEditor::init()
{
    QSettings(m_env.settingsPath(), QSettings::IniFormat).remove(QStringLiteral("Editing"));
    m_env.settings->readSettings();
}

void tst_ConfigPageTextEditor::showsDefaults()
{
    ConfigPageTextEditor page;
    page.configPageInitialize();
    page.configPageInitialize(); // a second initialisation lists nothing twice
    Form ui(&page);
    QCOMPARE(ui->cmbFoldStyle->count(), 6);
    QCOMPARE(ui->cmbEditorFontSize->currentText(), QStringLiteral("8"));
    QCOMPARE(ui->cmbMarginsFontSize->currentText(), QStringLiteral("8"));
    QCOMPARE(ui->cmbWhitespaceVisibility->currentText(), QStringLiteral("Invisible"));
    QVERIFY(ui->chkCaretLineVisible->isChecked());
    QVERIFY(!ui->chkEolVisibility->isChecked());
    QCOMPARE(ui->cmbFoldStyle->currentText(), QStringLiteral("Boxed Tree"));
    QCOMPARE(ui->cmbBraceMatching->currentText(), QStringLiteral("Sloppy"));
    QCOMPARE(ui->spinBoxIndentationWidth->value(), 4);
    QVERIFY(ui->chkUseTabsForIndentation->isChecked());
    QCOMPARE(ui->cmbWrapMode->currentText(), QStringLiteral("None"));
    QCOMPARE(ui->cmbWrapVisualFlag->currentText(), QStringLiteral("Invisible"));
    QCOMPARE(ui->cmbWrapIndentationMode->currentText(), QStringLiteral("Fixed"));
    QCOMPARE(page.configPageTitle(), QStringLiteral("Text Editor"));
    // The settings window finds the page through its interface, under "Editing".
    auto* as_page = qobject_cast<CoreGui::Interfaces::IConfigPage*>(static_cast<QObject*>(&page));
    QVERIFY(as_page && as_page->configPageWidget() == &page);
    QCOMPARE(as_page->configPageCategory().toString(), QStringLiteral("Editing"));
}

void tst_ConfigPageTextEditor::applyReachesOpenEditors()
{
    TextEditor open_editor;
    ConfigPageTextEditor page;
    page.configPageInitialize();
    Form ui(&page);
    ui->cmbFoldStyle->setCurrentText(QStringLiteral("Circled Tree"));
    ui->cmbWrapMode->setCurrentText(QStringLiteral("Word Boundaries"));
    ui->chkEolVisibility->setChecked(true);
    QSignalSpy spy(m_env.settings, &QSciCodeEditorSettings::modificationStateChanged);
    page.configPageApply();
    QVERIFY(spy.count() >= 1);
    QSettings file(m_env.settingsPath(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("Editing/TextEditor/fold_style")).toInt(), 4);
    QCOMPARE(open_editor.editor()->wrapMode(), QsciScintilla::WrapWord);
    QVERIFY(open_editor.editor()->eolVisibility());

    // Apply without a change still writes and refreshes.
    spy.clear();
    page.configPageApply();
    QCOMPARE(spy.count(), 2); // the font setters always mark the object modified
}

void tst_ConfigPageTextEditor::sizeOutsideTheList()
{
    ConfigPageTextEditor page;
    page.configPageInitialize();
    Form(&page).cmbEditorFontSize->setEditText(QStringLiteral("13"));
    page.configPageApply();
    QCOMPARE(m_env.settings->editorFont().pointSize(), 13);
    ConfigPageTextEditor again;
    again.configPageInitialize();
    const bool listed = Form(&again).cmbEditorFontSize->findText(QStringLiteral("13")) >= 0;
    QCOMPARE(Form(&again).cmbEditorFontSize->currentIndex() >= 0, listed);
}

void tst_ConfigPageTextEditor::withoutSettingsApplyDoesNothing()
{
    TervalonCore::EditorManager* manager = TervalonCore::EditorManager::instance();
    // A page that was never initialised knows no settings object.
    ConfigPageTextEditor page;
    Form(&page).spinBoxIndentationWidth->setValue(9);
    page.configPageApply();
    QCOMPARE(m_env.settings->indentationWidth(), 4);
    QVERIFY(manager->editorSettingsStorageObject(QStringLiteral("Text Editor")));
}

TRV_TEST_MAIN(tst_ConfigPageTextEditor)
#include "tst_configpagetexteditor.moc"
