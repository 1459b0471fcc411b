#include "xilinxdiffparseroptionsdialog.h"
#include "ui_xilinxdiffparseroptionsdialog.h"

#include <FirmwareBase/firmwaredesignmanager.h>

#include <interfaces/idesign.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <widgets/designitemflagswidget.h>

#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/questions.h>

#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>

namespace Plugins {

namespace {

const char kDiffDialogGroup[] = "Plugins/Xilinx ISE Integration/Diff Dialog";

} // namespace

DiffParserOptionsDialog::DiffParserOptionsDialog(TervalonCore::Interfaces::IDesign* design, QWidget* parent)
    : QDialog(parent)
    , m_design(design)
    , ui(new Ui_DiffParserOptionsDialog)
{
    ui->setupUi(this);
    ui->txtCustomRepositoryPath->setEnabled(false);
    ui->btnCustomRepositoryPath->setEnabled(false);
    for (QToolButton* button : {ui->btnDestinationFolder, ui->btnCustomRepositoryPath}) {
        button->setText(QString());
        button->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")));
    }

    m_itemsWidget = new TervalonCore::DesignItemFlagsWidget(nullptr);
    delete ui->widgetDesignOptionsHolder->layout();
    auto* holder = new QHBoxLayout(ui->widgetDesignOptionsHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(m_itemsWidget);
    m_itemsWidget->show();
    m_items = TervalonCore::ItemFiles | TervalonCore::ItemProperties;
    m_itemsWidget->setVisibleItems(m_items);

    connect(ui->btnDestinationFolder, &QToolButton::clicked, this, &DiffParserOptionsDialog::open_DestinationFolderDialog);
    connect(ui->btnCustomRepositoryPath, &QToolButton::clicked, this,
            &DiffParserOptionsDialog::open_CustomRepoPathFolderDialog);
    connect(m_itemsWidget, &TervalonCore::DesignItemFlagsWidget::checkedItemsChanged, this,
            &DiffParserOptionsDialog::handle_designItemsChanged);
    connect(ui->txtDestinationFile, &QLineEdit::textChanged, this, &DiffParserOptionsDialog::handle_destinationFileChanged);

    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kDiffDialogGroup));
    ui->chkCustomRepositoryPath->setChecked(settings.value(QStringLiteral("diff_check_use_custom_repo_path"), true).toBool());
    ui->txtCustomRepositoryPath->setText(
        settings
            .value(QStringLiteral("diff_custom_repo_path"),
                   FirmwareBase::FirmwareDesignManager::instance()->pathFirmwareRepository())
            .toString());
    ui->chkCopyToClipboard->setChecked(settings.value(QStringLiteral("diff_check_copy_to_clipboard"), true).toBool());
    ui->chkOpenOutputPath->setChecked(settings.value(QStringLiteral("diff_check_open_output_path"), true).toBool());
    ui->chkOpenOutputFile->setChecked(settings.value(QStringLiteral("diff_check_open_output_file"), true).toBool());
    m_itemsWidget->setCheckedItems(
        TervalonCore::DesignItems(settings.value(QStringLiteral("diff_exported_design_items"), 1).toInt()));
    m_items = m_itemsWidget->getCheckedItems(false);
    settings.endGroup();

    ui->txtDestinationFile->setText(defaultDestination(design));
    handle_destinationFileChanged(ui->txtDestinationFile->text());
    setAttribute(Qt::WA_QuitOnClose, false);
}

DiffParserOptionsDialog::~DiffParserOptionsDialog()
{
    delete ui;
}

QString DiffParserOptionsDialog::defaultDestination(TervalonCore::Interfaces::IDesign* design)
{
    if (!design)
        return QString();
    QString folder;
    if (TervalonCore::DesignStructure* structure = design->designStructure())
        folder = structure->mapFileNameToWorkingFolderPath(QStringLiteral("*.tcl"), QString(), QString());
    const QString path = design->workingFolderPath()
        + QStringLiteral("/%1/%2_ise_diff.").arg(folder, design->designName()) + QStringLiteral("tcl");
    return Core::FileUtils::toNativeSeparators(QDir::cleanPath(path));
}

QString DiffParserOptionsDialog::destinationPath() const
{
    return ui->txtDestinationFile->text();
}

bool DiffParserOptionsDialog::useCustomRepositoryPath() const
{
    return ui->chkCustomRepositoryPath->isChecked();
}

QString DiffParserOptionsDialog::customRepositoryPath() const
{
    return ui->txtCustomRepositoryPath->text();
}

bool DiffParserOptionsDialog::checkCopyToClipboard() const
{
    return ui->chkCopyToClipboard->isChecked();
}

bool DiffParserOptionsDialog::checkOpenOutputPath() const
{
    return ui->chkOpenOutputPath->isChecked();
}

bool DiffParserOptionsDialog::checkOpenOutputFile() const
{
    return ui->chkOpenOutputFile->isChecked();
}

XilinxDiffOptions DiffParserOptionsDialog::options() const
{
    XilinxDiffOptions options;
    options.destination = destinationPath();
    options.items = designItemFlags();
    options.useCustomRepositoryPath = useCustomRepositoryPath();
    options.customRepositoryPath = customRepositoryPath();
    options.openFolder = checkOpenOutputPath();
    options.openFile = checkOpenOutputFile();
    options.copyToClipboard = checkCopyToClipboard();
    return options;
}

void DiffParserOptionsDialog::accept()
{
    QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(kDiffDialogGroup));
    settings.setValue(QStringLiteral("diff_check_use_custom_repo_path"), ui->chkCustomRepositoryPath->isChecked());
    settings.setValue(QStringLiteral("diff_custom_repo_path"), ui->txtCustomRepositoryPath->text());
    settings.setValue(QStringLiteral("diff_check_copy_to_clipboard"), ui->chkCopyToClipboard->isChecked());
    settings.setValue(QStringLiteral("diff_check_open_output_path"), ui->chkOpenOutputPath->isChecked());
    settings.setValue(QStringLiteral("diff_check_open_output_file"), ui->chkOpenOutputFile->isChecked());
    settings.setValue(QStringLiteral("diff_exported_design_items"), int(m_itemsWidget->getCheckedItems(false)));
    settings.endGroup();
    QDialog::accept();
}

void DiffParserOptionsDialog::open_DestinationFolderDialog()
{
    const QString path = Core::Questions::getSaveFileName(nullptr, tr("Export destination file:"), destinationPath(),
                                                          QStringLiteral("Xilinx ISE Tcl Script (*.tcl)"));
    if (!path.isEmpty())
        ui->txtDestinationFile->setText(path);
}

void DiffParserOptionsDialog::open_CustomRepoPathFolderDialog()
{
    const QString path =
        Core::Questions::getExistingDirectory(this, tr("Select Custom Repository Path:"), customRepositoryPath());
    if (!path.isEmpty())
        ui->txtCustomRepositoryPath->setText(path);
}

void DiffParserOptionsDialog::handle_designItemsChanged(TervalonCore::DesignItems items)
{
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(items != TervalonCore::DesignItems());
    m_items = items;
}

void DiffParserOptionsDialog::handle_destinationFileChanged(const QString& path)
{
    const bool valid = Core::CorvexaFileInfo::isValidFilePath(path);
    ui->txtDestinationFile->setStyleSheet(valid ? QStringLiteral("QLineEdit{color: black}")
                                                : QStringLiteral("QLineEdit{color: red}"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(valid);
}

void DiffParserOptionsDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

} // namespace Plugins
