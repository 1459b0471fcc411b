#include "newdesignwizardpage.h"

#include "ui_newdesignwizardpage.h"

#include <manager/designmanager.h>

#include <corvexacore/questions.h>

#include <QDir>
#include <QSettings>

namespace TervalonCore {

namespace {

struct Policy
{
    const char* text;
    int option;
};

const Policy kPolicies[] = { { "Automatic Merge", 0x1000 }, { "Manual Merge", 0x2000 },
    { "Use Directory As It Is", 0x0800 }, { "Empty Directory First", 0x0400 } };
const int kPolicyMask = 0x7C00;
const int kUseAsItIs = 0x0800;

QString orDefault(const QString& value, const QString& fallback)
{
    return value.isEmpty() ? fallback : value;
}

} // namespace

struct NewDesignWizardPageData
{
    Ui::NewDesignWizardPage ui;
    NewDesignWizardPage::FieldFlags fields;
    DesignIdParameters parameters;
    QString inputFilter;
    bool complete = true;
    bool refreshOnShow = true;
    bool pathFixed = false;
    bool tracksNameChanges = true;
};

NewDesignWizardPage::NewDesignWizardPage(FieldFlags fields, const QString& title,
    const QString& description, DesignIdParameters parameters, const QString& input_filter,
    QWidget* parent)
    : QWizardPage(parent)
    , d(std::make_unique<NewDesignWizardPageData>())
{
    d->fields = fields;
    d->parameters = parameters;
    d->inputFilter = input_filter;
    d->ui.setupUi(this);
    setTitle(title);
    d->ui.descriptionLabel->setText(description);
    d->ui.descriptionLabel->setVisible(!description.isEmpty());
    d->ui.designTypeEdit->setText(parameters.designTypeName);
    refreshVLNV();
    d->ui.designStructureEdit->setText(parameters.designStructureID);
    showOnlyRequestedFields();
    registerFields();
    setExistingFolderHandlingFromParserOptionFlags(ParserOptions(0x1382));
    d->ui.existingFolderRow->hide();

    QCheckBox* create = d->ui.createWorkingFolderCheck;
    for (QWidget* follower : { static_cast<QWidget*>(d->ui.populateWorkingFolderCheck),
             static_cast<QWidget*>(d->ui.browseWorkingFolderButton),
             static_cast<QWidget*>(d->ui.workingFolderPathEdit) })
        connect(create, &QCheckBox::toggled, follower, &QWidget::setEnabled);
    connect(d->ui.nameEdit, &QLineEdit::textChanged, this, [this](const QString& name) {
        if (d->tracksNameChanges && !d->pathFixed)
            updateWorkingFolderPath(name);
    });
    connect(d->ui.workingFolderPathEdit, &QLineEdit::textChanged, this,
        &NewDesignWizardPage::checkWorkingFolder);
    connect(d->ui.browseWorkingFolderButton, &QToolButton::clicked, this,
        &NewDesignWizardPage::handleBrowseWorkingFolder);
    connect(d->ui.refreshWorkingFolderButton, &QToolButton::clicked, this,
        &NewDesignWizardPage::handleRefreshWorkingFolder);
    if (fields.testFlag(FieldWorkingFolderPath))
        updateWorkingFolderPath(d->ui.nameEdit->text());
}

NewDesignWizardPage::~NewDesignWizardPage() = default;

QString NewDesignWizardPage::fieldString(Field field)
{
    switch (field) {
    case FieldDesignVendor:
        return QStringLiteral("FieldDesignVendor");
    case FieldDesignLibrary:
        return QStringLiteral("FieldDesignLibrary");
    case FieldDesignName:
        return QStringLiteral("FieldDesignName");
    case FieldDesignVersion:
        return QStringLiteral("FieldDesignVersion");
    case FieldCreateWorkingFolder:
        return QStringLiteral("FieldCreateWorkingFolder");
    case FieldWorkingFolderPath:
        return QStringLiteral("FieldWorkingFolderPath");
    case FieldPopulateWorkingFolder:
        return QStringLiteral("FieldPopulateWorkingFolder");
    case FieldInputDesignFile:
        return QStringLiteral("FieldInputDesignFile");
    case FieldDatabaseName:
        return QStringLiteral("FieldDatabaseName");
    case FieldDesignTypeName:
        return QStringLiteral("FieldDesignTypeName");
    default:
        return QString();
    }
}

void NewDesignWizardPage::showOnlyRequestedFields()
{
    const FieldFlags f = d->fields;
    QFormLayout* form = d->ui.designInformationLayout;
    form->setRowVisible(d->ui.vendorEdit, f.testFlag(FieldDesignVendor));
    form->setRowVisible(d->ui.libraryEdit, f.testFlag(FieldDesignLibrary));
    form->setRowVisible(d->ui.nameEdit, f.testFlag(FieldDesignName));
    form->setRowVisible(d->ui.versionEdit, f.testFlag(FieldDesignVersion));
    form->setRowVisible(d->ui.designStructureEdit, f.testFlag(FieldDatabaseName));
    form->setRowVisible(d->ui.designTypeEdit, f.testFlag(FieldDesignTypeName));
    d->ui.designInformationGroup->setVisible(f
        & (FieldDesignVendor | FieldDesignLibrary | FieldDesignName | FieldDesignVersion
            | FieldDatabaseName | FieldDesignTypeName));
    d->ui.workingFolderGroup->setVisible(f & (FieldCreateWorkingFolder | FieldWorkingFolderPath));
    d->ui.createWorkingFolderCheck->setVisible(f.testFlag(FieldCreateWorkingFolder));
    d->ui.populateWorkingFolderCheck->setVisible(f.testFlag(FieldPopulateWorkingFolder));
    d->ui.pathRow->setVisible(f.testFlag(FieldWorkingFolderPath));
}

void NewDesignWizardPage::registerFields()
{
    const FieldFlags f = d->fields;
    const QList<QPair<Field, QWidget*>> fields { { FieldDesignVendor, d->ui.vendorEdit },
        { FieldDesignLibrary, d->ui.libraryEdit }, { FieldDesignName, d->ui.nameEdit },
        { FieldDesignVersion, d->ui.versionEdit },
        { FieldCreateWorkingFolder, d->ui.createWorkingFolderCheck },
        { FieldWorkingFolderPath, d->ui.workingFolderPathEdit },
        { FieldPopulateWorkingFolder, d->ui.populateWorkingFolderCheck },
        { FieldDatabaseName, d->ui.designStructureEdit },
        { FieldDesignTypeName, d->ui.designTypeEdit } };
    for (const auto& field : fields) {
        if (f.testFlag(field.first))
            registerField(fieldString(field.first), field.second);
    }
}

bool NewDesignWizardPage::isComplete() const
{
    return d->complete;
}

void NewDesignWizardPage::setIsComplete(bool complete)
{
    if (d->complete == complete)
        return;
    d->complete = complete;
    d->refreshOnShow = false;
    emit completeChanged();
    d->refreshOnShow = true;
}

void NewDesignWizardPage::setWorkingFolderPathTracksNameChanges(bool tracks)
{
    d->tracksNameChanges = tracks;
}

void NewDesignWizardPage::setWorkingFolderPathFixed(bool fixed)
{
    d->pathFixed = fixed;
    d->ui.browseWorkingFolderButton->setEnabled(!fixed);
    d->ui.workingFolderPathEdit->setReadOnly(fixed);
}

void NewDesignWizardPage::setWorkingFolderPath(const QString& path)
{
    d->ui.workingFolderPathEdit->setText(path);
}

void NewDesignWizardPage::setDesignName(const QString& name)
{
    d->ui.nameEdit->setText(name);
}

void NewDesignWizardPage::refreshVLNV()
{
    QSettings settings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    const QString organization = settings
                                     .value(QStringLiteral("Designs/Environment/organization_name"),
                                         QStringLiteral("private"))
                                     .toString();
    const DesignIdParameters& p = d->parameters;
    d->ui.nameEdit->setText(orDefault(p.name, QStringLiteral("New_Design")));
    d->ui.vendorEdit->setText(orDefault(p.vendor, organization));
    d->ui.libraryEdit->setText(orDefault(p.library, QStringLiteral("global")));
    d->ui.versionEdit->setText(orDefault(p.version, QStringLiteral("0")));
    d->ui.designStructureEdit->setText(
        orDefault(p.designStructureID, QStringLiteral("INVALID DATABASE")));
}

void NewDesignWizardPage::updateDesignIdParameters(DesignIdParameters parameters)
{
    d->parameters = parameters;
    d->ui.resolutionCombo->setCurrentIndex(
        d->ui.resolutionCombo->findText(QStringLiteral("Automatic Merge")));
    d->ui.designTypeEdit->setText(parameters.designTypeName);
    refreshVLNV();
    if (!d->pathFixed) {
        d->ui.workingFolderPathEdit->clear();
        updateWorkingFolderPath();
    }
}

void NewDesignWizardPage::setExistingFolderHandlingFromParserOptionFlags(ParserOptions options)
{
    int index = 0;
    for (int i = 0; i < int(std::size(kPolicies)); ++i) {
        if (options & kPolicies[i].option) {
            index = i;
            break;
        }
    }
    d->ui.resolutionCombo->setCurrentIndex(index);
}

NewDesignWizardPage::ParserOptions NewDesignWizardPage::existingFolderHandlingOption() const
{
    if (d->ui.existingFolderRow->isHidden())
        return ParserOptions(kUseAsItIs);
    const QString current = d->ui.resolutionCombo->currentText();
    for (const Policy& policy : kPolicies) {
        if (current == QLatin1String(policy.text))
            return ParserOptions(policy.option);
    }
    return ParserOptions(kUseAsItIs);
}

NewDesignWizardPage::ParserOptions
NewDesignWizardPage::updateParserOptionsWithExistingFolderHandlingPolicy(
    ParserOptions options) const
{
    return (options & ~ParserOptions(kPolicyMask)) | existingFolderHandlingOption();
}

QString NewDesignWizardPage::existingFolderHandlingText() const
{
    return d->ui.resolutionCombo->currentText();
}

// The proposed working folder is a folder of the design's name in the
// designs folder, until the user or the wizard fixes it.
void NewDesignWizardPage::updateWorkingFolderPath(const QString& design_name)
{
    if (!d->pathFixed && d->tracksNameChanges && d->fields.testFlag(FieldWorkingFolderPath)) {
        const QString name = design_name.isEmpty() ? d->ui.nameEdit->text() : design_name;
        const QString designs = DesignManager::instance()->standardPath(
            Interfaces::IDesignManager::StandardPathDesigns);
        if (!name.isEmpty() && !designs.isEmpty())
            d->ui.workingFolderPathEdit->setText(
                QDir::toNativeSeparators(QDir(designs).filePath(name)));
    }
    checkWorkingFolder();
}

void NewDesignWizardPage::checkWorkingFolder()
{
    const QString path = d->ui.workingFolderPathEdit->text();
    const QDir folder(path);
    const bool occupied = !path.isEmpty() && folder.exists()
        && !folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty();
    d->ui.existingFolderRow->setVisible(
        occupied && (d->fields & (FieldCreateWorkingFolder | FieldWorkingFolderPath)));
    setIsComplete(!d->fields.testFlag(FieldWorkingFolderPath) || !path.isEmpty());
}

void NewDesignWizardPage::handleBrowseWorkingFolder()
{
    const QString folder = Core::Questions::getExistingDirectory(
        nullptr, tr("Select Working Folder:"), d->ui.workingFolderPathEdit->text());
    if (!folder.isEmpty())
        d->ui.workingFolderPathEdit->setText(QDir::toNativeSeparators(folder));
}

void NewDesignWizardPage::handleRefreshWorkingFolder()
{
    checkWorkingFolder();
}

void NewDesignWizardPage::showEvent(QShowEvent* event)
{
    if (!d->refreshOnShow)
        return;
    updateWorkingFolderPath();
    QWizardPage::showEvent(event);
}

} // namespace TervalonCore
