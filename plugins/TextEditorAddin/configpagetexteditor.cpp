#include "configpagetexteditor.h"

#include "qscicodeeditorsettings.h"
#include "ui_configpagetexteditor.h"

#include <editors/editormanager.h>

#include <corvexacore/corvexacategory.h>

#include <QFontDatabase>
#include <QHBoxLayout>

namespace Editing {

namespace {

void selectText(QComboBox* box, const QString& text)
{
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void holdDetails(QWidget* holder, Marrowkit::DetailsWidget* details, QWidget* contents, const QString& summary)
{
    delete holder->layout();
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(details);
    details->setWidget(contents);
    details->setSummaryText(summary);
    details->setSummaryFontBold(true);
    details->setState(Marrowkit::DetailsWidget::Expanded);
}

QFont fontFrom(const QFontComboBox* family, const QComboBox* size)
{
    QFont font = family->currentFont();
    const int points = size->currentText().toInt();
    if (points > 0)
        font.setPointSize(points);
    return font;
}

} // namespace

ConfigPageTextEditor::ConfigPageTextEditor(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_ui(new Ui::ConfigPageTextEditor)
{
    m_ui->setupUi(this);
    for (int size : QFontDatabase::standardSizes()) {
        m_ui->cmbEditorFontSize->addItem(QString::number(size));
        m_ui->cmbMarginsFontSize->addItem(QString::number(size));
    }
}

ConfigPageTextEditor::~ConfigPageTextEditor()
{
    delete m_ui;
}

QIcon ConfigPageTextEditor::configPageIcon() const
{
    return QIcon(QStringLiteral(":/corvexa/coregui/icons/config_code_editor_48x48.png"));
}

QString ConfigPageTextEditor::configPageTitle() const
{
    return tr("Text Editor");
}

Core::CorvexaCategory ConfigPageTextEditor::configPageCategory() const
{
    return Core::CorvexaCategory(tr("Editing"));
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
    selectText(m_ui->cmbEditorFontSize, QString::number(s->editorFont().pointSize()));
    m_ui->cmbMarginsFont->setCurrentFont(s->marginsFont());
    selectText(m_ui->cmbMarginsFontSize, QString::number(s->marginsFont().pointSize()));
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
    s->setEditorFont(fontFrom(m_ui->cmbEditorFont, m_ui->cmbEditorFontSize));
    s->setMarginsFont(fontFrom(m_ui->cmbMarginsFont, m_ui->cmbMarginsFontSize));
    s->setCaretLineVisible(m_ui->chkCaretLineVisible->isChecked());
    s->setWrapMode(QSciCodeEditorSettings::stringToWrapMode(m_ui->cmbWrapMode->currentText()));
    s->setWrapVisualFlag(QSciCodeEditorSettings::stringToWrapVisualFlag(m_ui->cmbWrapVisualFlag->currentText()));
    s->setWrapIndentMode(QSciCodeEditorSettings::stringToWrapIndentMode(m_ui->cmbWrapIndentationMode->currentText()));
    s->setFoldStyle(QSciCodeEditorSettings::stringToFoldStyle(m_ui->cmbFoldStyle->currentText()));
    s->setBraceMatching(QSciCodeEditorSettings::stringToBraceMatching(m_ui->cmbBraceMatching->currentText()));
    s->setIndentationsUseTabs(m_ui->chkUseTabsForIndentation->isChecked());
    s->setIndentationWidth(m_ui->spinBoxIndentationWidth->value());
}

void ConfigPageTextEditor::configPageApply()
{
    if (!m_settings)
        return;
    mapDisplayToStorage();
    m_settings->writeSettings();
}

} // namespace Editing
