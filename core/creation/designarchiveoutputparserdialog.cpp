#include "designarchiveoutputparserdialog.h"
#include <interfaces/settingslocation.h>

#include "ui_designarchiveoutputparserdialog.h"

#include <archiving/archivetype.h>
#include <archiving/zipper.h>

#include <interfaces/idesign.h>
#include <interfaces/idesignarchiveextension.h>
#include <interfaces/idesignmanager.h>
#include <structures/designstructure.h>
#include <widgets/designitemflagswidget.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSettings>

namespace TervalonCore {

namespace {

const char kParsersSettingsGroup[] = "Plugins/Standard Design Parsers";
const char kKeyOpenOutputPath[] = "archive_export_check_open_output_path";
const char kKeyInstaller[] = "archive_export_check_installer";
const char kKeyItems[] = "exported_design_items";
const char kKeyArchiveType[] = "archive_type";
const char kKeyFileFormat[] = "file_format";
const char kExtensionInterfaceId[] = "com.Core.Interfaces.IDesignArchiveExtension/1.0";

// The items an archive can carry: files, properties, version history,
// folders and build configurations.
const DesignItems kArchivableItems(
    ItemFiles | ItemProperties | ItemVersionHistory | ItemFolders | ItemBuildConfigurations);

std::function<bool(DesignArchiveOutputParserDialog*)>& dialogScript()
{
    static std::function<bool(DesignArchiveOutputParserDialog*)> script;
    return script;
}

bool isBuiltInType(const QString& type)
{
    return type == QLatin1String("Archive") || type == QLatin1String("Backup")
        || type == QLatin1String("Design Template") || type == QLatin1String("Design Example");
}

// Everything after the first dot of the file name.
QString completeSuffix(const QString& path)
{
    return QFileInfo(path).completeSuffix();
}

} // namespace

DesignArchiveOutputParserDialog::DesignArchiveOutputParserDialog(Interfaces::IDesign* design, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DesignArchiveOutputParserDialog)
    , m_design(design)
{
    ui->setupUi(this);
    ui->chkAddInstaller->setText(QCoreApplication::applicationName() + QStringLiteral(" v")
                                 + QCoreApplication::applicationVersion() + QStringLiteral(" Installer"));
    ui->btnDestinationFile->setText(QString());
    ui->btnDestinationFile->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")));
    ui->widgetExtensionWidgetHolder->hide();

    const QMap<QString, QString> formats = Zipper::validExtensionTypeMap();
    for (const QString& name : formats) {
        if (ui->cmbFileFormat->findText(name) < 0)
            ui->cmbFileFormat->addItem(name);
    }

    connect(ui->btnDestinationFile, &QPushButton::clicked, this, &DesignArchiveOutputParserDialog::openFolderDialog);
    connect(ui->txtDestinationFile, &QLineEdit::textChanged, this,
            &DesignArchiveOutputParserDialog::handle_destinationFileChanged);

    itemsWidget = new DesignItemFlagsWidget;
    connect(itemsWidget, &DesignItemFlagsWidget::checkedItemsChanged, this,
            &DesignArchiveOutputParserDialog::handle_designItemsChanged);
    itemsWidget->setVisibleItems(kArchivableItems);
    delete ui->widgetDesignDataHolder->layout();
    auto* itemsLayout = new QHBoxLayout(ui->widgetDesignDataHolder);
    itemsLayout->setContentsMargins(0, 0, 0, 0);
    itemsLayout->addWidget(itemsWidget);
    itemsWidget->show();

    {
        QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
        settings.beginGroup(QLatin1String(kParsersSettingsGroup));
        ui->chkOpenOutputPath->setChecked(settings.value(QLatin1String(kKeyOpenOutputPath), false).toBool());
        ui->chkAddInstaller->setChecked(settings.value(QLatin1String(kKeyInstaller), false).toBool());
        ui->cmbFileFormat->setCurrentIndex(
            ui->cmbFileFormat->findText(settings.value(QLatin1String(kKeyFileFormat), QStringLiteral("ZIP")).toString()));
        itemsWidget->setCheckedItems(DesignItems(settings.value(QLatin1String(kKeyItems), 0).toInt()));
    }

    connect(ui->cmbArchiveType, &QComboBox::currentTextChanged, this,
            &DesignArchiveOutputParserDialog::updateDestinationFilePath);
    connect(ui->cmbFileFormat, &QComboBox::currentTextChanged, this,
            &DesignArchiveOutputParserDialog::updateDestinationFilePath);
    connect(ui->cmbFileFormat, &QComboBox::currentTextChanged, this,
            &DesignArchiveOutputParserDialog::handle_fileFormatChanged);

    QStringList types;
    const QList<QObject*> pool
        = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(QLatin1String(kExtensionInterfaceId));
    for (QObject* object : pool) {
        auto* extension = object ? qobject_cast<Interfaces::IDesignArchiveExtension*>(object) : nullptr;
        if (!extension)
            continue;
        const QString type = extension->archiveType();
        if (isBuiltInType(type)) {
            Logging::Logger::instance()->logMessage(
                QString(), Logging::Logger::Warning,
                tr("Cannot add design archive extension that uses a default name. Extension will be skipped."));
            continue;
        }
        extensions.append(extension);
        types.append(type);
        extension->setArchiveDialogWidget(this);
        QObject* base = extension->objectBase();
        connect(ui->txtDestinationFile, SIGNAL(textChanged(QString)), base, SLOT(handleDestinationPathChanged(QString)));
        connect(base, SIGNAL(destinationPathChanged(QString)), ui->txtDestinationFile, SLOT(setText(QString)));
    }
    ui->cmbArchiveType->addItems(types);
    ui->cmbArchiveType->setCurrentIndex(ui->cmbArchiveType->findText(QStringLiteral("Archive")));

    handle_fileFormatChanged(ui->cmbFileFormat->currentText());
    updateDestinationFilePath();
}

DesignArchiveOutputParserDialog::~DesignArchiveOutputParserDialog()
{
    // The extension's widget belongs to its plug-in and outlives this dialog;
    // each extension is told that the dialog is gone.
    takeExtensionWidget();
    for (Interfaces::IDesignArchiveExtension* extension : std::as_const(extensions))
        extension->setArchiveDialogWidget(nullptr);
    delete ui;
}

void DesignArchiveOutputParserDialog::takeExtensionWidget()
{
    QLayout* layout = ui->widgetExtensionWidgetHolder->layout();
    if (layout && extensionWidget) {
        layout->removeWidget(extensionWidget);
        extensionWidget->setParent(nullptr);
    }
}

bool DesignArchiveOutputParserDialog::run()
{
    if (dialogScript())
        return dialogScript()(this);
    if (!canRun())
        return false;
    return exec() == QDialog::Accepted;
}

bool DesignArchiveOutputParserDialog::canRun()
{
    return dialogScript() || !(Core::Questions::isCommandLine() || Core::Questions::isHeadless());
}

void DesignArchiveOutputParserDialog::setScript(std::function<bool(DesignArchiveOutputParserDialog*)> script)
{
    dialogScript() = std::move(script);
}

// Getters -------------------------------------------------------------------

QString DesignArchiveOutputParserDialog::archiveType() const
{
    return ui->cmbArchiveType->currentText();
}

QString DesignArchiveOutputParserDialog::archiveParameterName() const
{
    return ui->txtArchiveName->text();
}

QString DesignArchiveOutputParserDialog::archiveParameterVersion() const
{
    return ui->txtArchiveVersion->text();
}

QString DesignArchiveOutputParserDialog::archiveParameterSummary() const
{
    return ui->txtArchiveSummary->text();
}

QString DesignArchiveOutputParserDialog::archiveParameterDescription() const
{
    return ui->txtArchiveDescription->toPlainText();
}

Core::CorvexaCategory DesignArchiveOutputParserDialog::archiveParameterCategory() const
{
    return Core::CorvexaCategory(ui->txtArchiveCategory->text(), QStringLiteral("::"));
}

QString DesignArchiveOutputParserDialog::archiveParameterCategoryText() const
{
    return ui->txtArchiveCategory->text();
}

QStringList DesignArchiveOutputParserDialog::archiveParameterTags() const
{
    return ui->txtArchiveTags->text().split(QLatin1Char(';'));
}

bool DesignArchiveOutputParserDialog::chkVersionSpecific() const
{
    return ui->chkAppendVersionNumber->isChecked();
}

bool DesignArchiveOutputParserDialog::chkOpenOutputPath() const
{
    return ui->chkOpenOutputPath->isChecked();
}

bool DesignArchiveOutputParserDialog::chkAddInstaller() const
{
    if (Interfaces::IDesignArchiveExtension* extension = getCurrentExtensionInterface())
        return extension->archiveIncludeInstaller();
    return ui->chkAddInstaller->isChecked();
}

DesignItemFlags DesignArchiveOutputParserDialog::getCheckedItems() const
{
    if (Interfaces::IDesignArchiveExtension* extension = getCurrentExtensionInterface())
        return extension->archiveDesignItems();
    return itemsWidget->getCheckedItems(false);
}

// The archive is written exactly where the dialog shows it: the lower-case
// setting of working paths never renames the file behind the user's back.
QString DesignArchiveOutputParserDialog::destinationFileName() const
{
    return QFileInfo(ui->txtDestinationFile->text()).fileName();
}

QString DesignArchiveOutputParserDialog::destinationFileBaseName() const
{
    return QFileInfo(ui->txtDestinationFile->text()).baseName();
}

QString DesignArchiveOutputParserDialog::destinationPath() const
{
    return QFileInfo(ui->txtDestinationFile->text()).path();
}

QString DesignArchiveOutputParserDialog::destinationFilePath() const
{
    if (ui->txtDestinationFile->text().isEmpty())
        return QString();
    return QDir(destinationPath()).filePath(destinationFileName());
}

QString DesignArchiveOutputParserDialog::currentExtension() const
{
    QString extension;
    const QString format = ui->cmbFileFormat->currentText();
    const QList<ArchiveType> rows = Zipper::validArchiveTypes();
    for (const ArchiveType& row : rows) {
        if (row.name.compare(format, Qt::CaseInsensitive) == 0)
            extension = row.extension;
    }
    return extension;
}

Interfaces::IDesignArchiveExtension* DesignArchiveOutputParserDialog::getCurrentExtensionInterface() const
{
    const QString type = ui->cmbArchiveType->currentText();
    for (Interfaces::IDesignArchiveExtension* extension : extensions) {
        if (extension->archiveType() == type)
            return extension;
    }
    return nullptr;
}

QString DesignArchiveOutputParserDialog::unsupportedFormatReason(const QString& format_name)
{
    const QString name = format_name.toUpper();
    if (name == QLatin1String("GZIP") || name == QLatin1String("BZIP2"))
        return tr("A %1 file compresses a single file: 7za cannot pack a design folder into it. "
                  "Choose 7Z, TAR or ZIP.")
            .arg(name);
    if (name == QLatin1String("ISO") || name == QLatin1String("UDF"))
        return tr("7za can read %1 images but cannot write them. Choose 7Z, TAR or ZIP.").arg(name);
    return QString();
}

// Setters for archive extensions --------------------------------------------

void DesignArchiveOutputParserDialog::setAppendVersionCheckboxVisible(bool visible)
{
    ui->chkAppendVersionNumber->setVisible(visible);
}

void DesignArchiveOutputParserDialog::setDestinationPathGroupboxVisible(bool visible)
{
    ui->groupBoxDestinationPath->setVisible(visible);
}

void DesignArchiveOutputParserDialog::setIncludedItemsGroupboxVisible(bool visible)
{
    ui->groupBoxIncludedItems->setVisible(visible);
}

void DesignArchiveOutputParserDialog::setDestinationPathReadOnly(bool read_only)
{
    ui->txtDestinationFile->setEnabled(!read_only);
    ui->btnDestinationFile->setEnabled(!read_only);
}

// Behaviour -----------------------------------------------------------------

void DesignArchiveOutputParserDialog::setOkEnabled(bool enabled)
{
    if (QPushButton* ok = ui->buttonBox->button(QDialogButtonBox::Ok))
        ok->setEnabled(enabled);
}

void DesignArchiveOutputParserDialog::openFolderDialog()
{
    if (!m_design)
        return;
    const QString folder = Core::Questions::getExistingDirectory(nullptr, tr("Select Output Path For Package"),
                                                                 ui->txtDestinationFile->text());
    if (folder.isEmpty())
        return;
    const QString suffix = completeSuffix(ui->txtDestinationFile->text());
    ui->txtDestinationFile->setText(Core::FileUtils::toNativeSeparators(
        folder + QLatin1Char('/') + m_design->designName() + QLatin1Char('.') + suffix));
    on_chkAppendVersionNumber_toggled(ui->chkAppendVersionNumber->isChecked());
}

void DesignArchiveOutputParserDialog::updateFileFormat()
{
    const QString suffix = completeSuffix(ui->txtDestinationFile->text());
    const QList<ArchiveType> rows = Zipper::validArchiveTypes();
    for (const ArchiveType& row : rows) {
        if (row.extension.compare(suffix, Qt::CaseInsensitive) != 0)
            continue;
        const int index = ui->cmbFileFormat->findText(row.name);
        if (index >= 0)
            ui->cmbFileFormat->setCurrentIndex(index);
    }
}

void DesignArchiveOutputParserDialog::handle_designItemsChanged(DesignItemFlags design_items)
{
    setOkEnabled(design_items != DesignItems());
}

void DesignArchiveOutputParserDialog::handle_fileFormatChanged(const QString& new_format)
{
    const QList<ArchiveType> rows = Zipper::validArchiveTypes();
    for (const ArchiveType& row : rows) {
        if (row.name.compare(new_format, Qt::CaseInsensitive) == 0) {
            ui->lblFileFormatDescriptionContent->setText(QStringLiteral("<a href= \"") + row.url + QStringLiteral("\">")
                                                         + row.name + QStringLiteral(" Format Description</a>"));
            return;
        }
        ui->lblFileFormatDescriptionContent->clear();
    }
}

void DesignArchiveOutputParserDialog::handle_destinationFileChanged(const QString& new_destination)
{
    QLineEdit* edit = ui->txtDestinationFile;
    if (!Core::CorvexaFileInfo::isValidFilePath(new_destination)) {
        edit->setStyleSheet(QStringLiteral("QLineEdit{color: red}"));
        edit->setToolTip(tr("Your path contains invalid characters:") + QStringLiteral("\n\n: * ? \" < > |"));
        setOkEnabled(false);
        return;
    }
    const QString suffix = completeSuffix(new_destination);
    QString format;
    const QList<ArchiveType> rows = Zipper::validArchiveTypes();
    for (const ArchiveType& row : rows) {
        if (row.extension == suffix) {
            format = row.name;
            break;
        }
    }
    if (format.isEmpty()) {
        edit->setStyleSheet(QStringLiteral("QLineEdit{color: red}"));
        edit->setToolTip(tr("Invalid file suffix: ") + suffix);
        setOkEnabled(false);
    } else if (const QString reason = unsupportedFormatReason(format); !reason.isEmpty()) {
        // A format that cannot hold a folder would only ever fail to pack.
        edit->setStyleSheet(QStringLiteral("QLineEdit{color: red}"));
        edit->setToolTip(reason);
        setOkEnabled(false);
    } else {
        edit->setStyleSheet(QStringLiteral("QLineEdit{color: black}"));
        setOkEnabled(true);
    }
    updateFileFormat();
}

void DesignArchiveOutputParserDialog::updateDestinationFilePath()
{
    if (!m_design)
        return;
    ui->groupBoxExampleTemplateDetails->hide();
    const QString type = ui->cmbArchiveType->currentText();
    const QString ext = currentExtension();
    const QString sep = QDir::separator();
    QLineEdit* edit = ui->txtDestinationFile;

    if (type == QLatin1String("Archive")) {
        if (lastArchiveType != QLatin1String("Archive"))
            edit->setText(Core::FileUtils::toNativeSeparators(archivePath));
        lastArchiveType = type;
        QString base;
        const QString text = edit->text();
        if (text.isEmpty()) {
            QString rel;
            if (DesignStructure* structure = m_design->designStructure())
                rel = structure->mapFileNameToWorkingFolderPath(QStringLiteral("*.") + ext, QString(), QString());
            base = rel.isEmpty() ? m_design->workingFolderPath() + sep + m_design->designName()
                                 : m_design->workingFolderPath() + sep + rel + sep + m_design->designName();
        } else {
            const QFileInfo info(text);
            base = info.path() + sep + info.baseName();
        }
        setDestinationPathReadOnly(false);
        ui->groupBoxDestinationPath->show();
        ui->groupBoxIncludedItems->show();
        edit->setText(Core::FileUtils::toNativeSeparators(base + QLatin1Char('.') + ext));
        ui->chkAppendVersionNumber->show();
        on_chkAppendVersionNumber_toggled(ui->chkAppendVersionNumber->isChecked());
        ui->widgetExtensionWidgetHolder->hide();
        return;
    }

    const bool backup = type == QLatin1String("Backup");
    const bool example = type == QLatin1String("Design Example");
    const bool templ = type == QLatin1String("Design Template");
    if (backup || example || templ) {
        if (lastArchiveType == QLatin1String("Archive"))
            archivePath = edit->text();
        lastArchiveType = type;
        const QString path = backup
            ? Interfaces::IDesignManager::instance()->standardPath(
                  Interfaces::IDesignManager::StandardPathBackups)
                + QLatin1Char('/') + m_design->designName() + QLatin1Char('.') + ext
            : QCoreApplication::applicationDirPath() + QStringLiteral("/config/examples") + sep
                + m_design->designName() + QLatin1Char('.') + ext;
        setDestinationPathReadOnly(true);
        ui->groupBoxDestinationPath->show();
        ui->groupBoxIncludedItems->show();
        edit->setText(Core::FileUtils::toNativeSeparators(path));
        ui->chkAppendVersionNumber->show();
        on_chkAppendVersionNumber_toggled(ui->chkAppendVersionNumber->isChecked());
        ui->widgetExtensionWidgetHolder->hide();
        if (!backup) {
            ui->groupBoxExampleTemplateDetails->setTitle(templ ? tr("Template Parameters:")
                                                               : tr("Example Parameters:"));
            ui->groupBoxExampleTemplateDetails->show();
            ui->txtArchiveVersion->setText(m_design->versionString(QStringLiteral(".")));
            ui->txtArchiveName->setText(m_design->designName());
            ui->txtArchiveDescription->setPlainText(m_design->designDescription());
        }
        return;
    }

    Interfaces::IDesignArchiveExtension* extension = getCurrentExtensionInterface();
    if (!extension)
        return;
    if (lastArchiveType == QLatin1String("Archive"))
        archivePath = edit->text();
    lastArchiveType = type;
    QWidget* holder = ui->widgetExtensionWidgetHolder;
    if (holder->layout()) {
        takeExtensionWidget();
        delete holder->layout();
    }
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* widget = extension->extensionWidget();
    if (widget) {
        if (QLayout* own = widget->layout())
            own->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(widget);
        widget->show();
    }
    holder->show();
    extensionWidget = widget;
    extension->handleDestinationPathChanged(edit->text());
    edit->setText(Core::FileUtils::toNativeSeparators(extension->destinationPathOnActivation()));
    extension->updateArchiveDialogWidget();
    if (ui->chkAppendVersionNumber->isVisibleTo(this))
        on_chkAppendVersionNumber_toggled(ui->chkAppendVersionNumber->isChecked());
}

void DesignArchiveOutputParserDialog::on_chkAppendVersionNumber_toggled(bool checked)
{
    if (!m_design)
        return;
    const QString suffix = QStringLiteral("_v") + m_design->versionString(QStringLiteral("_"));
    const QString text = ui->txtDestinationFile->text();
    const bool present = QFileInfo(text).baseName().endsWith(suffix);
    if (checked && !present)
        ui->txtDestinationFile->setText(
            Core::FileUtils::toNativeSeparators(Core::FileUtils::appendToFileName(text, suffix)));
    else if (!checked && present)
        ui->txtDestinationFile->setText(
            Core::FileUtils::toNativeSeparators(Core::FileUtils::removeFromFileName(text, suffix.length())));
}

void DesignArchiveOutputParserDialog::accept()
{
    {
        QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
        settings.beginGroup(QLatin1String(kParsersSettingsGroup));
        settings.setValue(QLatin1String(kKeyOpenOutputPath), ui->chkOpenOutputPath->isChecked());
        settings.setValue(QLatin1String(kKeyInstaller), ui->chkAddInstaller->isChecked());
        settings.setValue(QLatin1String(kKeyItems), int(itemsWidget->getCheckedItems(false)));
        settings.setValue(QLatin1String(kKeyArchiveType), ui->cmbArchiveType->currentText());
        settings.setValue(QLatin1String(kKeyFileFormat), ui->cmbFileFormat->currentText());
    }
    if (QDir(ui->txtDestinationFile->text()).exists()) {
        Core::Question question;
        question.icon = QMessageBox::Question;
        question.title = tr("Standard Design Parsers Plugin");
        question.text = tr("The output path which you have selected already exists. Are you sure you want to export "
                           "this design package into that directory?");
        question.buttons = QMessageBox::Yes | QMessageBox::No;
        question.defaultButton = QMessageBox::Yes;
        if (Core::Questions::ask(question).button != QMessageBox::Yes)
            return;
    }
    QDialog::accept();
}

void DesignArchiveOutputParserDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // The form's texts come back; the type list is rebuilt, extension types
    // included, and starts again on "Archive".
    const QSignalBlocker blocker(ui->cmbArchiveType);
    ui->retranslateUi(this);
    ui->cmbArchiveType->clear();
    ui->cmbArchiveType->addItems({tr("Archive"), tr("Backup"), tr("Design Example"), tr("Design Template")});
    for (Interfaces::IDesignArchiveExtension* extension : std::as_const(extensions))
        ui->cmbArchiveType->addItem(extension->archiveType());
    ui->cmbArchiveType->setCurrentIndex(0);
    updateDestinationFilePath();
}

} // namespace TervalonCore
