#include "configpagedesignsdisplayoptions.h"
#include "ui_configpagedesignsdisplayoptions.h"

#include <QColorDialog>
#include <QEvent>
#include <QSettings>

namespace TervalonCore {

namespace {
const QString s_tableWhenBig = QStringLiteral("Table View When Big");
}

ConfigPageDesignsDisplayOptions::ConfigPageDesignsDisplayOptions(const QString& settingsPath,
                                                                 QWidget* parent)
    : ConfigPage(tr("Display Options"),
          Core::CorvexaCategory(QStringList{QStringLiteral("Designs")}),
          QIcon(QStringLiteral(":/icons/mode_designs_64x64.png")), parent)
    , m_ui(new Ui::ConfigPageDesignsDisplayOptions)
    , m_settingsPath(settingsPath)
{
    m_ui->setupUi(this);
    connect(m_ui->cmbDisplayModeItems, &QComboBox::currentIndexChanged, this,
            [this](int) { handleDisplayModeChanged(m_ui->cmbDisplayModeItems->currentText()); });
}

ConfigPageDesignsDisplayOptions::~ConfigPageDesignsDisplayOptions()
{
    delete m_ui;
}

void ConfigPageDesignsDisplayOptions::configPageInitialize()
{
    m_ui->widgetHiddenDisplayConfig->hide();
    connect(m_ui->btnColorFileExisting, &QToolButton::clicked, this,
            &ConfigPageDesignsDisplayOptions::handle_btnExistingColorClicked, Qt::UniqueConnection);
    connect(m_ui->btnColorFileNotExisting, &QToolButton::clicked, this,
            &ConfigPageDesignsDisplayOptions::handle_btnNotExistingColorClicked, Qt::UniqueConnection);
    // Not translated: these are the stored values the design widget compares.
    // Filled once: the settings window initialises a page again to drop the
    // edits that were not applied.
    if (m_ui->cmbDisplayModeItems->count() == 0)
        m_ui->cmbDisplayModeItems->addItems(
            {QStringLiteral("Tree View"), QStringLiteral("Table View"), s_tableWhenBig});
    readSettings();
}

QColor ConfigPageDesignsDisplayOptions::colorValue(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QColor)
        return value.value<QColor>();
    if (value.metaType().id() == QMetaType::QString)
        return QColor::fromString(value.toString());
    return QColor();
}

void ConfigPageDesignsDisplayOptions::showColor(QToolButton* button, const QColor& color)
{
    button->setText(color.name());
    button->setStyleSheet(QStringLiteral("color: %1;background-color: white").arg(color.name()));
}

void ConfigPageDesignsDisplayOptions::readSettings()
{
    QSettings settings(m_settingsPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs"));

    settings.beginGroup(QStringLiteral("DisplayOptions"));
    const QString pathDisplay
        = settings.value(QStringLiteral("file_path_display"), QStringLiteral("Names Only")).toString();
    m_ui->cmbFilePathDisplay->setCurrentIndex(
        m_ui->cmbFilePathDisplay->findText(pathDisplay, Qt::MatchExactly | Qt::MatchCaseSensitive));
    settings.endGroup();

    settings.beginGroup(QStringLiteral("ColorConventions"));
    m_colorExisting = colorValue(
        settings.value(QStringLiteral("file_color_existing"), QColor(QStringLiteral("#00aa00"))));
    showColor(m_ui->btnColorFileExisting, m_colorExisting);
    m_colorNotExisting = colorValue(
        settings.value(QStringLiteral("file_color_not_existing"), QColor(QStringLiteral("#ff0000"))));
    showColor(m_ui->btnColorFileNotExisting, m_colorNotExisting);
    settings.endGroup();

    settings.beginGroup(QStringLiteral("DisplayModes"));
    const QString mode = settings.value(QStringLiteral("default_mode_items"), s_tableWhenBig).toString();
    m_ui->cmbDisplayModeItems->setCurrentIndex(
        m_ui->cmbDisplayModeItems->findText(mode, Qt::MatchExactly | Qt::MatchCaseSensitive));
    handleDisplayModeChanged(m_ui->cmbDisplayModeItems->currentText());
    m_ui->spinBoxNumFiles->setValue(settings.value(QStringLiteral("big_num_items"), 1000).toInt());
    settings.endGroup();
    settings.endGroup();
}

void ConfigPageDesignsDisplayOptions::writeSettings()
{
    QSettings settings(m_settingsPath, QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs"));
    settings.beginGroup(QStringLiteral("DisplayOptions"));
    settings.setValue(QStringLiteral("file_path_display"), m_ui->cmbFilePathDisplay->currentText());
    settings.endGroup();
    settings.beginGroup(QStringLiteral("ColorConventions"));
    settings.setValue(QStringLiteral("file_color_existing"), m_colorExisting);
    settings.setValue(QStringLiteral("file_color_not_existing"), m_colorNotExisting);
    settings.endGroup();
    settings.beginGroup(QStringLiteral("DisplayModes"));
    settings.setValue(QStringLiteral("default_mode_items"), m_ui->cmbDisplayModeItems->currentText());
    settings.setValue(QStringLiteral("big_num_items"), m_ui->spinBoxNumFiles->value());
    settings.endGroup();
    settings.endGroup();
}

bool ConfigPageDesignsDisplayOptions::chooseColor(const QColor& initial, QColor* chosen)
{
    QColorDialog dialog(initial);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *chosen = dialog.currentColor();
    return true;
}

void ConfigPageDesignsDisplayOptions::handle_btnExistingColorClicked()
{
    QColor color;
    if (!chooseColor(m_colorExisting, &color))
        return;
    m_colorExisting = color;
    showColor(m_ui->btnColorFileExisting, color);
}

void ConfigPageDesignsDisplayOptions::handle_btnNotExistingColorClicked()
{
    QColor color;
    if (!chooseColor(m_colorNotExisting, &color))
        return;
    m_colorNotExisting = color;
    showColor(m_ui->btnColorFileNotExisting, color);
}

void ConfigPageDesignsDisplayOptions::handleDisplayModeChanged(const QString& text)
{
    const bool big = text == s_tableWhenBig;
    m_ui->lblFiles1->setEnabled(big);
    m_ui->spinBoxNumFiles->setEnabled(big);
    m_ui->lblFiles2->setEnabled(big);
}

void ConfigPageDesignsDisplayOptions::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
}

} // namespace TervalonCore
