#include "configpagetexteditor.h"

#include "qscicodeeditorsettings.h"
#include "ui_configpagetexteditor.h"

#include <editors/editormanager.h>

namespace Editing {

namespace {

void selectText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

ConfigPageTextEditor::ConfigPageTextEditor(QWidget* parent, Qt::WindowFlags flags)
    : EditorConfigPage(parent, flags), m_ui(new Ui::ConfigPageTextEditor)
{
    m_ui->setupUi(this);
    addFontSizes(m_ui->cmbEditorFontSize);
    addFontSizes(m_ui->cmbMarginsFontSize);
}

ConfigPageTextEditor::~ConfigPageTextEditor()
{
    delete m_ui;
}

CoreGui::DeferredConfigPage::Description ConfigPageTextEditor::description()
{
    return describe(tr("Text Editor"));
}

QString ConfigPageTextEditor::configPageTitle() const
{
    return description().title;
}

void ConfigPageTextEditor::configPageInitialize()
{
    holdDetails(m_ui->widgetDetailsHolderBehaviour, &m_behaviourDetails, m_ui->widgetBehaviour, tr("Behaviour"));
    holdDetails(m_ui->widgetDetailsHolderDisplay, &m_displayDetails, m_ui->widgetDisplay, tr("Display"));
    // Initialising again must not list every choice twice.
    if (!m_listsFilled) {
        m_ui->cmbWhitespaceVisibility->addItems(QSciCodeEditorSettings::whitespaceVisibilityTexts());
        m_ui->cmbWrapMode->addItems(QSciCodeEditorSettings::wrapModeTexts());
        m_ui->cmbWrapVisualFlag->addItems(QSciCodeEditorSettings::wrapVisualFlagTexts());
        m_ui->cmbWrapIndentationMode->addItems(QSciCodeEditorSettings::wrapIndentModeTexts());
        m_ui->cmbFoldStyle->addItems(QSciCodeEditorSettings::foldStyleTexts());
        m_ui->cmbBraceMatching->addItems(QSciCodeEditorSettings::braceMatchingTexts());
        m_listsFilled = true;
    }
    m_settings = qobject_cast<QSciCodeEditorSettings*>(
        TervalonCore::EditorManager::instance()->editorSettingsStorageObject(QStringLiteral("Text Editor")));
    if (m_settings)
        mapStorageToDisplay();
}

void ConfigPageTextEditor::mapStorageToDisplay()
{
    QSciCodeEditorSettings* s = m_settings;
    m_ui->chkEolVisibility->setChecked(s->eolVisibility());
    selectText(m_ui->cmbWhitespaceVisibility, QSciCodeEditorSettings::whitespaceVisibilityToString(s->whitespaceVisibility()));
    m_ui->cmbEditorFont->setCurrentFont(s->editorFont());
    selectFontSize(m_ui->cmbEditorFontSize, s->editorFont());
    m_ui->cmbMarginsFont->setCurrentFont(s->marginsFont());
    selectFontSize(m_ui->cmbMarginsFontSize, s->marginsFont());
    m_ui->chkCaretLineVisible->setChecked(s->caretLineVisible());
    selectText(m_ui->cmbWrapMode, QSciCodeEditorSettings::wrapModeToString(s->wrapMode()));
    selectText(m_ui->cmbWrapVisualFlag, QSciCodeEditorSettings::wrapVisualFlagToString(s->wrapVisualFlag()));
    selectText(m_ui->cmbWrapIndentationMode, QSciCodeEditorSettings::wrapIndentModeToString(s->wrapIndentMode()));
    selectText(m_ui->cmbFoldStyle, QSciCodeEditorSettings::foldStyleToString(s->foldStyle()));
    selectText(m_ui->cmbBraceMatching, QSciCodeEditorSettings::braceMatchingToString(s->braceMatching()));
    m_ui->chkUseTabsForIndentation->setChecked(s->indentationUseTabs());
    m_ui->spinBoxIndentationWidth->setValue(s->indentationWidth());
}

void ConfigPageTextEditor::mapDisplayToStorage()
{
    QSciCodeEditorSettings* s = m_settings;
    s->setEolVisibility(m_ui->chkEolVisibility->isChecked());
    s->setWhitespaceVisibility(QSciCodeEditorSettings::stringToWhitespaceVisibility(m_ui->cmbWhitespaceVisibility->currentText()));
    s->setEditorFont(chosenFont(m_ui->cmbEditorFont, m_ui->cmbEditorFontSize));
    s->setMarginsFont(chosenFont(m_ui->cmbMarginsFont, m_ui->cmbMarginsFontSize));
    s->setCaretLineVisible(m_ui->chkCaretLineVisible->isChecked());
    s->setWrapMode(QSciCodeEditorSettings::stringToWrapMode(m_ui->cmbWrapMode->currentText()));
    s->setWrapVisualFlag(QSciCodeEditorSettings::stringToWrapVisualFlag(m_ui->cmbWrapVisualFlag->currentText()));
    s->setWrapIndentMode(QSciCodeEditorSettings::stringToWrapIndentMode(m_ui->cmbWrapIndentationMode->currentText()));
    s->setFoldStyle(QSciCodeEditorSettings::stringToFoldStyle(m_ui->cmbFoldStyle->currentText()));
    s->setBraceMatching(QSciCodeEditorSettings::stringToBraceMatching(m_ui->cmbBraceMatching->currentText()));
    s->setIndentationsUseTabs(m_ui->chkUseTabsForIndentation->isChecked());
    s->setIndentationWidth(m_ui->spinBoxIndentationWidth->value());
}

void ConfigPageTextEditor::writeSettings()
{
    m_settings->writeSettings();
}

} // namespace Editing
