#include "ostrel_archiveconfigextension.h"
#include "ui_ostrel_archiveconfigextension.h"

#include <creation/designarchiveoutputparserdialog.h>
#include <interfaces/idesign.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>

#include <QDir>
#include <QSettings>

namespace OstrelAddin {

namespace {

const QString Firmware = QStringLiteral("7010 (Firmware)");
const QString Software = QStringLiteral("7030 (Software)");
const QString PackageTypeKey = QStringLiteral("active_package_type");

QString twoDigits(int value)
{
    const QString text = QString::number(value);
    return text.size() == 1 ? QStringLiteral("0") + text : text;
}

struct SiteSettings
{
    SiteSettings()
        : settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
    {
        settings.beginGroup(QStringLiteral("Plugins"));
        settings.beginGroup(QStringLiteral("OstrelAddin"));
    }
    QSettings settings;
};

} // namespace

Ostrel_ArchiveConfigExtension::Ostrel_ArchiveConfigExtension(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::Ostrel_ArchiveConfigExtension)
{
    ui->setupUi(this);
    connect(ui->txtProjectCM, &QLineEdit::textChanged, this, &Ostrel_ArchiveConfigExtension::updatePackageName);
    connect(ui->cmbDesignType, &QComboBox::currentTextChanged, this,
            &Ostrel_ArchiveConfigExtension::updatePackageName);
    for (QSpinBox* box : {ui->spinBoxSequenceNumber, ui->spinBoxVersionMajor, ui->spinBoxVersionMinor})
        connect(box, &QSpinBox::valueChanged, this, &Ostrel_ArchiveConfigExtension::updatePackageName);

    firmwareDesignTypes = {{QStringLiteral("Functional Firmware"), QStringLiteral("FUNC")},
                           {QStringLiteral("Electrical Test Firmware"), QStringLiteral("ELEC")},
                           {QStringLiteral("Null Firmware"), QStringLiteral("NULL")}};
    softwareDesignTypes = {{QStringLiteral("Software Applications"), QStringLiteral("APPL")},
                           {QStringLiteral("Compiler"), QStringLiteral("CMPL")},
                           {QStringLiteral("Embedded Source Code"), QStringLiteral("ESC")},
                           {QStringLiteral("Graphical User Interface"), QStringLiteral("GUI")},
                           {QStringLiteral("Operating Systems"), QStringLiteral("OPER")},
                           {QStringLiteral("Software Scripts"), QStringLiteral("SCRIPT")},
                           {QStringLiteral("General Software"), QStringLiteral("SOFT")},
                           {QStringLiteral("Test Software Tools"), QStringLiteral("TEST")},
                           {QStringLiteral("Software Development Tools"), QStringLiteral("TOOL")}};

    ui->cmbPackageType->addItem(Firmware);
    ui->cmbPackageType->addItem(Software);
    {
        SiteSettings stored;
        const QString type = stored.settings.value(PackageTypeKey, Firmware).toString();
        ui->cmbPackageType->setCurrentIndex(
            ui->cmbPackageType->findText(type, Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    handlePackageTypeChange();
    connect(ui->cmbPackageType, &QComboBox::currentTextChanged, this,
            &Ostrel_ArchiveConfigExtension::handlePackageTypeChange);
}

Ostrel_ArchiveConfigExtension::~Ostrel_ArchiveConfigExtension()
{
    delete ui;
}

QString Ostrel_ArchiveConfigExtension::archiveType() const
{
    return QStringLiteral("Harl Config Package");
}

TervalonCore::DesignItems Ostrel_ArchiveConfigExtension::archiveDesignItems() const
{
    return TervalonCore::DesignItems(TervalonCore::ItemFiles | TervalonCore::ItemProperties
                                     | TervalonCore::ItemFolders);
}

// The destination is never taken from the dialog. The dialog calls this when
// the type is chosen and when its file format changes: a name computed for
// another format is computed again.
void Ostrel_ArchiveConfigExtension::handleDestinationPathChanged(const QString& new_destination_path)
{
    Q_UNUSED(new_destination_path)
    if (!archiveDialog || archiveDialog->archiveType() != archiveType() || destinationPath.isEmpty())
        return;
    if (!destinationPath.endsWith(QLatin1Char('.') + archiveDialog->currentExtension()))
        updatePackageName();
}

void Ostrel_ArchiveConfigExtension::setArchiveDialogWidget(TervalonCore::DesignArchiveOutputParserDialog* dialog)
{
    archiveDialog = dialog;
    if (!dialog || !dialog->design())
        return;
    ui->spinBoxVersionMajor->setValue(dialog->design()->versionMajor());
    ui->spinBoxVersionMinor->setValue(dialog->design()->versionMinor());
    updatePackageName();
}

void Ostrel_ArchiveConfigExtension::updateArchiveDialogWidget()
{
    if (!archiveDialog)
        return;
    archiveDialog->setAppendVersionCheckboxVisible(false);
    archiveDialog->setDestinationPathReadOnly(true);
    archiveDialog->setIncludedItemsGroupboxVisible(false);
}

void Ostrel_ArchiveConfigExtension::handlePackageTypeChange()
{
    const QString type = ui->cmbPackageType->currentText();
    const QMap<QString, QString>* designTypes = type == Firmware ? &firmwareDesignTypes
                                                : type == Software ? &softwareDesignTypes
                                                                   : nullptr;
    if (designTypes) {
        const QSignalBlocker blocker(ui->cmbDesignType);
        ui->cmbDesignType->clear();
        ui->cmbDesignType->addItems(designTypes->keys());
    }
    {
        SiteSettings stored;
        stored.settings.setValue(PackageTypeKey, type);
    }
    updatePackageName();
}

QString Ostrel_ArchiveConfigExtension::packageName() const
{
    const QString type = ui->cmbPackageType->currentText();
    const QString designType = ui->cmbDesignType->currentText();
    QString packageCode;
    QString classCode;
    QString designCode;
    if (type == Firmware) {
        packageCode = QStringLiteral("7010");
        classCode = QStringLiteral("FW");
        designCode = firmwareDesignTypes.value(designType);
    } else if (type == Software) {
        packageCode = QStringLiteral("7030");
        classCode = QStringLiteral("SW");
        designCode = softwareDesignTypes.value(designType);
    }
    return packageCode + QLatin1Char('-') + ui->txtProjectCM->text() + QLatin1Char('-') + designCode
           + QLatin1Char('-') + classCode + QLatin1Char('-') + twoDigits(ui->spinBoxSequenceNumber->value())
           + QStringLiteral("-V-") + twoDigits(ui->spinBoxVersionMajor->value()) + QLatin1Char('_')
           + twoDigits(ui->spinBoxVersionMinor->value());
}

// The project code becomes part of a file name; it may not name other folders.
bool Ostrel_ArchiveConfigExtension::projectCodeIsSafe() const
{
    const QString code = ui->txtProjectCM->text();
    return !code.contains(QLatin1Char('/')) && !code.contains(QLatin1Char('\\'))
           && !code.contains(QLatin1String(".."));
}

void Ostrel_ArchiveConfigExtension::updatePackageName()
{
    const bool safe = projectCodeIsSafe();
    ui->txtProjectCM->setStyleSheet(safe ? QString() : QStringLiteral("QLineEdit{color: red}"));
    ui->txtProjectCM->setToolTip(safe ? QString()
                                      : tr("A project code cannot hold \"/\", \"\\\" or \"..\"."));
    if (!archiveDialog || !archiveDialog->design())
        return;
    if (!safe) {
        destinationPath.clear();
        return;
    }
    TervalonCore::Interfaces::IDesign* design = archiveDialog->design();
    const QString extension = archiveDialog->currentExtension();
    QString folder = design->workingFolderPath();
    if (TervalonCore::DesignStructure* structure = design->designStructure()) {
        const QString relative
            = structure->mapFileNameToWorkingFolderPath(QStringLiteral("*.") + extension, QString(), QString());
        if (!relative.isEmpty())
            folder = folder + QDir::separator() + relative;
    }
    destinationPath = folder + QLatin1Char('/') + packageName() + QLatin1Char('.') + extension;
    emit destinationPathChanged(destinationPath);
}

} // namespace OstrelAddin
