#include "configpagebinaryeditor.h"

#include "binaryeditorsettings.h"
#include "qhexview.h"
#include "ui_configpagebinaryeditor.h"

#include <editors/editormanager.h>

namespace Editing {

ConfigPageBinaryEditor::ConfigPageBinaryEditor(QWidget* parent, Qt::WindowFlags flags)
    : EditorConfigPage(parent, flags), m_ui(new Ui::ConfigPageBinaryEditor)
{
    m_ui->setupUi(this);
    // A width of 0 would leave the view without columns.
    m_ui->spinBoxWidthWord->setRange(1, QHexView::MaximumWordWidth);
    m_ui->spinBoxWidthRow->setRange(1, QHexView::MaximumRowWidth);
    addFontSizes(m_ui->cmbEditorFontSize);
}

ConfigPageBinaryEditor::~ConfigPageBinaryEditor()
{
    delete m_ui;
}

CoreGui::DeferredConfigPage::Description ConfigPageBinaryEditor::description()
{
    return describe(tr("Binary Editor"));
}

QString ConfigPageBinaryEditor::configPageTitle() const
{
    return description().title;
}

void ConfigPageBinaryEditor::configPageInitialize()
{
    holdDetails(m_ui->widgetDetailsHolderDisplay, &m_details, m_ui->widgetDisplay, tr("Display"));
    m_settings = qobject_cast<BinaryEditorSettings*>(
        TervalonCore::EditorManager::instance()->editorSettingsStorageObject(QStringLiteral("Binary Editor")));
    mapStorageToDisplay();
}

void ConfigPageBinaryEditor::mapStorageToDisplay()
{
    if (!m_settings)
        return;
    m_ui->chkShowAddress->setChecked(m_settings->showAddress());
    m_ui->chkShowHexDump->setChecked(m_settings->showHexDump());
    m_ui->chkShowAsciiDump->setChecked(m_settings->showAsciiDump());
    m_ui->spinBoxWidthWord->setValue(m_settings->widthWord());
    m_ui->spinBoxWidthRow->setValue(m_settings->widthRow());
    m_ui->cmbEditorFont->setCurrentFont(m_settings->editorFont());
    selectFontSize(m_ui->cmbEditorFontSize, m_settings->editorFont());
}

void ConfigPageBinaryEditor::mapDisplayToStorage()
{
    if (!m_settings)
        return;
    m_settings->setShowAddress(m_ui->chkShowAddress->isChecked());
    m_settings->setShowHexDump(m_ui->chkShowHexDump->isChecked());
    m_settings->setShowAsciiDump(m_ui->chkShowAsciiDump->isChecked());
    m_settings->setWidthWord(m_ui->spinBoxWidthWord->value());
    m_settings->setWidthRow(m_ui->spinBoxWidthRow->value());
    m_settings->setEditorFont(chosenFont(m_ui->cmbEditorFont, m_ui->cmbEditorFontSize));
}

void ConfigPageBinaryEditor::writeSettings()
{
    m_settings->writeSettings();
}

} // namespace Editing
