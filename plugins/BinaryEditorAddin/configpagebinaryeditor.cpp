#include "configpagebinaryeditor.h"

#include "binaryeditorsettings.h"
#include "qhexview.h"
#include "ui_configpagebinaryeditor.h"

#include <editors/editormanager.h>

#include <corvexacore/corvexacategory.h>

#include <QFontDatabase>
#include <QHBoxLayout>

namespace Editing {

ConfigPageBinaryEditor::ConfigPageBinaryEditor(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_ui(new Ui::ConfigPageBinaryEditor)
{
    m_ui->setupUi(this);
    // A width of 0 would leave the view without columns.
    m_ui->spinBoxWidthWord->setRange(1, QHexView::MaximumWordWidth);
    m_ui->spinBoxWidthRow->setRange(1, QHexView::MaximumRowWidth);
    for (int size : QFontDatabase::standardSizes())
        m_ui->cmbEditorFontSize->addItem(QString::number(size));
}

ConfigPageBinaryEditor::~ConfigPageBinaryEditor()
{
    delete m_ui;
}

QIcon ConfigPageBinaryEditor::configPageIcon() const
{
    return QIcon(QStringLiteral(":/corvexa/coregui/icons/config_code_editor_48x48.png"));
}

QString ConfigPageBinaryEditor::configPageTitle() const
{
    return tr("Binary Editor");
}

Core::CorvexaCategory ConfigPageBinaryEditor::configPageCategory() const
{
    return Core::CorvexaCategory(tr("Editing"));
}

void ConfigPageBinaryEditor::configPageInitialize()
{
    delete m_ui->widgetDetailsHolderDisplay->layout();
    auto* layout = new QHBoxLayout(m_ui->widgetDetailsHolderDisplay);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&m_details);
    m_details.setWidget(m_ui->widgetDisplay);
    m_details.setSummaryText(tr("Display"));
    m_details.setSummaryFontBold(true);
    m_details.setState(Marrowkit::DetailsWidget::Expanded);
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
    m_ui->cmbEditorFontSize->setCurrentIndex(m_ui->cmbEditorFontSize->findText(
        QString::number(m_settings->editorFont().pointSize()), Qt::MatchExactly | Qt::MatchCaseSensitive));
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
    QFont font = m_ui->cmbEditorFont->currentFont();
    const int points = m_ui->cmbEditorFontSize->currentText().toInt();
    if (points > 0)
        font.setPointSize(points);
    m_settings->setEditorFont(font);
}

void ConfigPageBinaryEditor::configPageApply()
{
    if (!m_settings)
        return;
    mapDisplayToStorage();
    m_settings->writeSettings();
}

} // namespace Editing
