#include "newdesignwizardpage.h"

#include "ui_newdesignwizardpage.h"

#include <corvexagui/lineeditstyles.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>
#include <widgets/designnameeditor.h>
#include <repositories/repositoryitem.h>
#include <repositories/repositorymanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/questions.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/searchboxwidget.h>
#include <corvexagui/wrappedlabelheight.h>
#include <logging/logger.h>

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QWizard>

namespace TervalonCore {

namespace {

struct OptionPolicy
{
    const char* text;
    Interfaces::IDesignParser::DesignParserOptionFlag option;
};

const char kAutomaticMerge[] = "Automatic Merge";
const char kManualMerge[] = "Manual Merge";
const char kUseAsIs[] = "Use Directory As Is";
const char kEmptyFirst[] = "Empty Directory First";

// In the order in which option bits choose a policy.
const OptionPolicy kPoliciesByOption[]
    = { { kAutomaticMerge, Interfaces::IDesignParser::AutomaticMerge },
          { kManualMerge, Interfaces::IDesignParser::ManualMerge },
          { kUseAsIs, Interfaces::IDesignParser::UseDirectoryAsItIs },
          { kEmptyFirst, Interfaces::IDesignParser::EmptyDirectoryFirst } };
const int kIdentityFields = 1 | 2 | 4 | 8 | 256 | 512;

const char kOrange[] = "QLineEdit{color: orange}";

QString orDefault(const QString& value, const QString& fallback)
{
    return value.isEmpty() ? fallback : value;
}

} // namespace

struct NewDesignWizardPageData
{
    Ui::NewDesignWizardPage ui;
    DesignNameEditor* nameEdit = nullptr;
    NewDesignWizardPage::FieldFlags fields;
    DesignIdParameters parameters;
    QString inputFilter;
    bool complete = true;
    bool refreshOnShow = true;
    bool pathFixed = false;
    bool tracksNameChanges = true;
    bool noDesignInformation = false;
    // The repository browser while it is open, and the name tracking that
    // was in force before it opened.
    QPointer<CoreGui::ObserverWidget> repositoryWidget;
    bool savedTracksNameChanges = true;
    // The folder the policy row was last filled for: a choice made for one
    // folder is never carried silently to the contents of another.
    QString policyPath;
    // The design file of the page's name in the chosen folder, when there is one.
    QString existingDesignFile;
    // A folder the user typed or browsed to: checked as a proposed one is,
    // and kept when the name changes or the path is refreshed.
    bool userPath = false;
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
    Ui::NewDesignWizardPage& ui = d->ui;
    ui.setupUi(this);
    d->nameEdit = new DesignNameEditor(false, ui.designInformationGroup);
    d->nameEdit->setObjectName(QStringLiteral("nameEdit"));
    d->nameEdit->setPlaceholderText(tr("Name can't be empty"));
    ui.designInformationLayout->setWidget(2, QFormLayout::FieldRole, d->nameEdit);
    setTitle(title);
    setMinimumHeight(400);

    // Description, with the repository browser's button beside it.
    ui.descriptionLabel->setText(description);
    ui.descriptionRow->setVisible(!description.isEmpty());
    ui.browseRepositoryButton->setVisible(fields.testFlag(FieldBrowseRepository));
    connect(ui.browseRepositoryButton, &QToolButton::clicked, this,
        &NewDesignWizardPage::handleRepository);
    ui.repositoryContainer->hide();

    ui.importGroup->setVisible(fields.testFlag(FieldInputDesignFile));
    connect(ui.browseInputFileButton, &QToolButton::clicked, this,
        &NewDesignWizardPage::handleBrowseInputFile);
    connect(ui.inputFileEdit, &QLineEdit::textChanged, this,
        [this](const QString& text) { updateDesignName(text); });
    if (fields.testFlag(FieldInputDesignFile)) {
        if (!parameters.designFilePath.isEmpty())
            ui.inputFileEdit->setText(parameters.designFilePath);
        else
            setIsComplete(false);
    }

    // Identity values are filled after the input file, so the record's name
    // wins over the file's base name.
    d->noDesignInformation = !(fields & kIdentityFields);
    ui.designInformationGroup->setVisible(!d->noDesignInformation);
    if (!d->noDesignInformation)
        refreshVLNV();
    ui.designStructureEdit->setText(parameters.designStructureID);
    ui.designTypeEdit->setText(parameters.designTypeName);
    QFormLayout* form = ui.designInformationLayout;
    form->setRowVisible(ui.vendorEdit, fields.testFlag(FieldDesignVendor));
    form->setRowVisible(ui.libraryEdit, fields.testFlag(FieldDesignLibrary));
    form->setRowVisible(d->nameEdit, fields.testFlag(FieldDesignName));
    form->setRowVisible(ui.versionEdit, fields.testFlag(FieldDesignVersion));
    form->setRowVisible(ui.designStructureEdit, fields.testFlag(FieldDatabaseName));
    form->setRowVisible(ui.designTypeEdit, fields.testFlag(FieldDesignTypeName));
    connect(ui.vendorEdit, &QLineEdit::textChanged, this, &NewDesignWizardPage::handleVendorChanged);
    handleVendorChanged();

    ui.workingFolderGroup->setVisible(hasFolderPolicy());
    connect(ui.resolutionCombo, &QComboBox::currentIndexChanged, this,
        &NewDesignWizardPage::handleResolutionSelectionChange);
    setExistingFolderHandlingFromParserOptionFlags(
        ParserOptions(Interfaces::IDesignParser::DefaultOpenOptions));
    ui.createWorkingFolderCheck->setVisible(fields.testFlag(FieldCreateWorkingFolder));
    ui.populateWorkingFolderCheck->setVisible(fields.testFlag(FieldPopulateWorkingFolder));
    ui.pathRow->setVisible(fields.testFlag(FieldWorkingFolderPath));
    if (fields.testFlag(FieldWorkingFolderPath)) {
        ui.workingFolderPathEdit->setText(Core::FileUtils::toNativeSeparators(
            proposedBasePath() + QDir::separator() + d->nameEdit->text()));
        connect(ui.browseWorkingFolderButton, &QToolButton::clicked, this,
            &NewDesignWizardPage::handleBrowseWorkingFolder);
        connect(ui.refreshWorkingFolderButton, &QToolButton::clicked, this,
            &NewDesignWizardPage::handleRefreshWorkingFolder);
        connect(ui.workingFolderPathEdit, &QLineEdit::textEdited, this,
            &NewDesignWizardPage::handleWorkingFolderPathEdited);
        connect(d->nameEdit, &QLineEdit::textChanged, this, &NewDesignWizardPage::handleNameChanged);
    }
    ui.existingFolderRow->hide();
    ui.mergeConfigurationLabel->hide();
    ui.existingDesignRow->hide();
    // The notice shows in a page laid out without it: all its lines count.
    CoreGui::WrappedLabelHeight::follow(ui.existingDesignLabel);
    connect(ui.openExistingDesignButton, &QPushButton::clicked, this,
        [this] { openExistingDesign(d->existingDesignFile); });
    connect(ui.chooseAnotherNameButton, &QPushButton::clicked, this, &NewDesignWizardPage::chooseAnotherName);

    for (QWidget* follower : { static_cast<QWidget*>(ui.populateWorkingFolderCheck),
             static_cast<QWidget*>(ui.browseWorkingFolderButton),
             static_cast<QWidget*>(ui.workingFolderPathEdit) })
        connect(ui.createWorkingFolderCheck, &QCheckBox::toggled, follower, &QWidget::setEnabled);
    registerFields();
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

void NewDesignWizardPage::registerFields()
{
    const Ui::NewDesignWizardPage& ui = d->ui;
    const QList<QPair<Field, QWidget*>> fields { { FieldInputDesignFile, ui.inputFileEdit },
        { FieldDesignVendor, ui.vendorEdit }, { FieldDesignLibrary, ui.libraryEdit },
        { FieldDesignName, d->nameEdit }, { FieldDesignVersion, ui.versionEdit },
        { FieldDatabaseName, ui.designStructureEdit }, { FieldDesignTypeName, ui.designTypeEdit },
        { FieldCreateWorkingFolder, ui.createWorkingFolderCheck },
        { FieldPopulateWorkingFolder, ui.populateWorkingFolderCheck },
        { FieldWorkingFolderPath, ui.workingFolderPathEdit } };
    for (const auto& field : fields) {
        if (d->fields.testFlag(field.first))
            registerField(fieldString(field.first), field.second);
    }
}

bool NewDesignWizardPage::hasFolderPolicy() const
{
    return d->fields & (FieldCreateWorkingFolder | FieldWorkingFolderPath);
}

bool NewDesignWizardPage::isComplete() const
{
    return d->complete && !vendorMissing();
}

bool NewDesignWizardPage::vendorMissing() const
{
    return d->fields.testFlag(FieldDesignVendor) && !d->noDesignInformation
           && d->ui.vendorEdit->text().trimmed().isEmpty();
}

void NewDesignWizardPage::handleVendorChanged()
{
    const bool missing = vendorMissing();
    d->ui.vendorMissingLabel->setVisible(missing);
    d->ui.vendorEdit->setStyleSheet(
        missing ? QLatin1String(CoreGui::Constants::RED_LINE_EDIT_STYLE) : QString());
    emit completeChanged();
}

bool NewDesignWizardPage::validatePage()
{
    const QString message = existingDesignMessage();
    if (message.isEmpty())
        return true;
    // The design that stands in the way: the file in the chosen folder, or
    // the open design of the same identity.
    QString existing_file = Core::FileUtils::toNativeSeparators(
        QDir(d->ui.workingFolderPathEdit->text()).filePath(d->nameEdit->text() + QStringLiteral(".tvd.xml")));
    if (!QFileInfo::exists(existing_file)) {
        existing_file.clear();
        for (Interfaces::IDesign* open : Interfaces::IDesignManager::instance()->openDesigns()) {
            if (message.contains(Core::FileUtils::toNativeSeparators(open->designFilePath())))
                existing_file = open->designFilePath();
        }
    }
    Core::Question question;
    question.icon = QMessageBox::Warning;
    question.parent = this;
    question.title = tr("Design Already Exists");
    question.text = message;
    question.informativeText =
        tr("Open the existing design, or choose another name or folder. The existing design was left as it is.");
    question.buttons = QMessageBox::NoButton;
    question.customButtons = QStringList{tr("Open Existing Design"), tr("Choose Another Name or Folder")};
    question.defaultCustomButton = 1;
    if (Core::Questions::ask(question).customButton == 0)
        openExistingDesign(existing_file);
    else
        chooseAnotherName();
    return false;
}

// The name is where another one is typed; the folder is chosen beside it.
void NewDesignWizardPage::chooseAnotherName()
{
    d->nameEdit->setFocus();
    d->nameEdit->selectAll();
}

// Opens the design that stands in the way instead of creating one: nothing
// is created and the wizard ends as if cancelled. A design that cannot be
// opened leaves the wizard where it is, for another name or folder.
void NewDesignWizardPage::openExistingDesign(const QString& design_file)
{
    if (design_file.isEmpty())
        return;
    if (!Interfaces::IDesignManager::instance()->addDesignFromFile(design_file, QString(), AllDesignItems,
            Interfaces::IDesignParser::DesignParserOption(Interfaces::IDesignParser::DefaultOpenOptions), nullptr,
            true))
        return;
    if (wizard())
        wizard()->reject();
}

// A design of the page's name in the chosen folder is never written over:
// the page says so where the folder policy would stand, and offers what the
// refusal at Next offers.
void NewDesignWizardPage::showExistingDesign(const QString& path)
{
    Ui::NewDesignWizardPage& ui = d->ui;
    const QString name = d->nameEdit->text();
    d->existingDesignFile.clear();
    if (d->noDesignInformation || name.isEmpty() || path.isEmpty())
        return;
    const QString file = QDir(path).filePath(name + QStringLiteral(".tvd.xml"));
    if (!QFileInfo(file).isFile())
        return;
    d->existingDesignFile = file;
    ui.existingFolderRow->hide();
    ui.mergeConfigurationLabel->hide();
    ui.existingDesignLabel->setText(
        tr("<font color='red'>A design named \"%1\" already exists in this folder:<br>%2<br>It will be left "
           "as it is: open it, or choose another name or folder.</font>")
            .arg(name.toHtmlEscaped(), Core::FileUtils::toNativeSeparators(file).toHtmlEscaped()));
    ui.existingDesignRow->show();
    makeRoomForNotice();
}

// A wizard takes its least size from a page when it shows the page: a notice
// that appears on the page later makes the window grow by what it lacks.
void NewDesignWizardPage::makeRoomForNotice()
{
    QWidget* top = window();
    if (top == this || !top->isVisible() || !layout())
        return;
    layout()->activate();
    CoreGui::WrappedLabelHeight::fit(d->ui.existingDesignLabel);
    layout()->activate();
    const int missing = layout()->minimumSize().height() - height();
    if (missing > 0)
        top->resize(top->width(), top->height() + missing);
}

// Why the design the page describes cannot be created, or empty.
QString NewDesignWizardPage::existingDesignMessage() const
{
    if (d->noDesignInformation)
        return QString();
    const QString name = d->nameEdit->text();
    const QString folder = d->ui.workingFolderPathEdit->text();
    if (!name.isEmpty() && !folder.isEmpty()) {
        const QString file = Core::FileUtils::toNativeSeparators(QDir(folder).filePath(name + QStringLiteral(".tvd.xml")));
        if (QFileInfo::exists(file))
            return tr("A design file already exists at:<br><br>%1").arg(file);
    }
    // The identity the new design would have, as a design spells it.
    const QStringList parts = d->ui.versionEdit->text().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const int major = parts.size() == 2 ? parts.first().toInt() : d->ui.versionEdit->text().toInt();
    const int minor = parts.size() == 2 ? parts.last().toInt() : 0;
    const QString id = QStringList{d->ui.vendorEdit->text(), d->ui.libraryEdit->text(), name,
                                   QStringLiteral("%1.%2").arg(major).arg(minor, 3, 10, QLatin1Char('0'))}
                           .join(QLatin1Char('.'))
                           .toLower();
    for (Interfaces::IDesign* open : Interfaces::IDesignManager::instance()->openDesigns()) {
        if (open->designId(QStringLiteral(".")) == id)
            return tr("The design \"%1\" is open with the same identity, from the design file:<br><br>%2")
                .arg(open->designName(), Core::FileUtils::toNativeSeparators(open->designFilePath()));
    }
    return QString();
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
    d->nameEdit->setText(name);
}

void NewDesignWizardPage::refreshVLNV()
{
    const QString organization = Interfaces::IDesignManager::instance()->defaultVendor();
    const DesignIdParameters& p = d->parameters;
    d->nameEdit->setText(orDefault(p.name, QStringLiteral("New_Design")));
    d->ui.vendorEdit->setText(orDefault(p.vendor, organization));
    d->ui.libraryEdit->setText(orDefault(p.library, QStringLiteral("global")));
    d->ui.versionEdit->setText(orDefault(p.version, QStringLiteral("0")));
    d->ui.designStructureEdit->setText(
        orDefault(p.designStructureID, QStringLiteral("INVALID DATABASE")));
}

bool NewDesignWizardPage::isInputFileValid() const
{
    return !d->fields.testFlag(FieldInputDesignFile)
        || QFileInfo::exists(d->ui.inputFileEdit->text());
}

void NewDesignWizardPage::updateDesignIdParameters(DesignIdParameters parameters)
{
    d->parameters = parameters;
    hideRepository();
    if (hasFolderPolicy())
        d->ui.resolutionCombo->setCurrentIndex(
            d->ui.resolutionCombo->findText(QLatin1String(kAutomaticMerge)));
    d->ui.designTypeEdit->setText(parameters.designTypeName);
    refreshVLNV();
    d->userPath = false;
    if (!d->pathFixed)
        d->ui.workingFolderPathEdit->clear();
    updateWorkingFolderPath();
}

void NewDesignWizardPage::setExistingFolderHandlingFromParserOptionFlags(ParserOptions options)
{
    if (!hasFolderPolicy())
        return;
    for (const OptionPolicy& policy : kPoliciesByOption) {
        if (options & policy.option) {
            d->ui.resolutionCombo->setCurrentIndex(
                d->ui.resolutionCombo->findText(QLatin1String(policy.text)));
            return;
        }
    }
    d->ui.resolutionCombo->setCurrentIndex(0);
}

NewDesignWizardPage::ParserOptions NewDesignWizardPage::existingFolderHandlingOption() const
{
    // The policy belongs to the folder it was offered for: a hidden row, or a
    // path typed or browsed since, means the folder is used as it is.
    if (!hasFolderPolicy() || d->ui.existingFolderRow->isHidden()
        || d->ui.workingFolderPathEdit->text() != d->policyPath)
        return ParserOptions(Interfaces::IDesignParser::UseDirectoryAsItIs);
    const QString current = d->ui.resolutionCombo->currentText();
    for (const OptionPolicy& policy : kPoliciesByOption) {
        if (current == QLatin1String(policy.text))
            return ParserOptions(policy.option);
    }
    return ParserOptions(Interfaces::IDesignParser::UseDirectoryAsItIs);
}

NewDesignWizardPage::ParserOptions
NewDesignWizardPage::updateParserOptionsWithExistingFolderHandlingPolicy(
    ParserOptions options) const
{
    return (options & ~ParserOptions(Interfaces::IDesignParser::ExistingFolderMask))
        | existingFolderHandlingOption();
}

QString NewDesignWizardPage::proposedBasePath() const
{
    DesignStructureManager* structures = DesignStructureManager::instance();
    QString base
        = structures->activeDesignRepositoryPathForStructure(d->parameters.designStructureID, true);
    if (base.isEmpty())
        base = structures->activeDesignRepositoryPathForStructure(QStringLiteral("Default"), true);
    // Without the default structure, the general repository of the designs folder.
    if (base.isEmpty())
        base = Interfaces::IDesignManager::instance()->standardPath(
                   Interfaces::IDesignManager::StandardPathDesigns)
            + QDir::separator() + QStringLiteral("General");
    return base;
}

void NewDesignWizardPage::setPathState(const QString& colour, const QString& tool_tip)
{
    d->ui.workingFolderPathEdit->setStyleSheet(colour);
    d->ui.workingFolderPathEdit->setToolTip(tool_tip);
}

void NewDesignWizardPage::setIdentityEditorsEnabled(bool enabled)
{
    d->ui.vendorEdit->setEnabled(enabled);
    d->ui.libraryEdit->setEnabled(enabled);
    d->ui.versionEdit->setEnabled(enabled);
}

void NewDesignWizardPage::handleNameChanged(const QString& name)
{
    if (d->tracksNameChanges)
        updateWorkingFolderPath(name);
}

void NewDesignWizardPage::updateWorkingFolderPath(const QString& design_name)
{
    Ui::NewDesignWizardPage& ui = d->ui;
    ui.existingFolderRow->hide();
    ui.mergeConfigurationLabel->hide();
    ui.existingDesignRow->hide();
    QString path;
    if (d->noDesignInformation) {
        path = d->userPath ? ui.workingFolderPathEdit->text() : d->parameters.workingFolderPath;
    } else if (d->pathFixed) {
        path = ui.workingFolderPathEdit->text();
    } else {
        const QString name = design_name.isEmpty() ? d->nameEdit->text() : design_name;
        if (!d->userPath)
            ui.workingFolderPathEdit->clear();
        setIdentityEditorsEnabled(true);
        d->nameEdit->setEnabled(true);
        if (name.isEmpty()) {
            setPathState(QLatin1String(CoreGui::Constants::RED_LINE_EDIT_STYLE),
                tr("Your design name can't be empty."));
            setIsComplete(false);
            return;
        }
        path = d->userPath ? ui.workingFolderPathEdit->text()
                           : proposedBasePath() + QDir::separator() + name;
    }
    path = Core::FileUtils::toNativeSeparators(path);
    // The text the user is typing stays as it is, cursor and all.
    if (ui.workingFolderPathEdit->text() != path)
        ui.workingFolderPathEdit->setText(path);

    if (!Core::CorvexaFileInfo::isValidFilePath(path)) {
        setPathState(QLatin1String(CoreGui::Constants::RED_LINE_EDIT_STYLE),
            tr("Your path contains invalid characters:") + QStringLiteral("\n\n")
                + Core::CorvexaFileInfo::invalidFilePathCharacters());
        setIsComplete(false);
        return;
    }
    setPathState(QLatin1String(CoreGui::Constants::BLACK_LINE_EDIT_STYLE), QString());
    setIsComplete(isInputFileValid());
    const QDir folder(path);
    if (!folder.exists()) {
        setPathState(QLatin1String(CoreGui::Constants::BLACK_LINE_EDIT_STYLE),
            tr("This path does not exist and will be created for you."));
        return;
    }
    // Under the default filter: hidden entries do not count, "." and ".." do.
    if (folder.entryList(QDir::NoFilter, QDir::NoSort).size() <= 2) {
        setPathState(QLatin1String(kOrange), tr("This path exists but it is empty."));
        return;
    }
    setPathState(
        QLatin1String(CoreGui::Constants::RED_LINE_EDIT_STYLE), tr("This path is not empty."));
    // The source folder of a design made from a folder is used as it is.
    if (hasFolderPolicy() && !d->pathFixed)
        offerPolicies(path);
    showExistingDesign(path);
}

void NewDesignWizardPage::offerPolicies(const QString& path)
{
    Ui::NewDesignWizardPage& ui = d->ui;
    QString remembered = ui.resolutionCombo->currentText();
    // Emptying is chosen for one folder only.
    if (remembered == QLatin1String(kEmptyFirst) && path != d->policyPath)
        remembered.clear();
    ui.resolutionCombo->clear();
    const QDir folder(path);
    const bool has_designs = !folder
                                  .entryList({ QStringLiteral("*.tvd.xml") },
                                      QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort)
                                  .isEmpty();
    const QStringList items = has_designs
        ? QStringList { QLatin1String(kManualMerge), QLatin1String(kAutomaticMerge),
              QLatin1String(kEmptyFirst) }
        : QStringList { QLatin1String(kUseAsIs), QLatin1String(kEmptyFirst) };
    const QString fallback = QLatin1String(has_designs ? kAutomaticMerge : kUseAsIs);
    ui.resolutionCombo->addItems(items);
    ui.resolutionCombo->setCurrentText(items.contains(remembered) ? remembered : fallback);
    if (has_designs) {
        ui.existingFolderLabel->setText(tr("Existing design(s) found in target path:"));
        setIdentityEditorsEnabled(false);
    } else {
        ui.existingFolderLabel->setText(tr("Existing target path is not empty:"));
    }
    d->policyPath = path;
    ui.existingFolderRow->show();
    handleResolutionSelectionChange();
}

void NewDesignWizardPage::handleResolutionSelectionChange()
{
    const QString current = d->ui.resolutionCombo->currentText();
    if (current == QLatin1String(kAutomaticMerge) || current == QLatin1String(kManualMerge)) {
        d->ui.mergeConfigurationLabel->setText(tr("Merge configuration provided by: <b>")
            + Interfaces::IDesignManager::instance()->cloneConfiguration().providerName
            + QStringLiteral("</b>"));
        d->ui.mergeConfigurationLabel->show();
    } else {
        d->ui.mergeConfigurationLabel->hide();
    }
}

void NewDesignWizardPage::handleBrowseWorkingFolder()
{
    const QString folder = Core::Questions::getExistingDirectory(
        nullptr, tr("Select Working Folder:"), d->ui.workingFolderPathEdit->text());
    if (folder.isEmpty())
        return;
    d->ui.workingFolderPathEdit->setText(Core::FileUtils::toNativeSeparators(folder));
    d->userPath = true;
    updateWorkingFolderPath();
}

// A folder typed is judged as the user types it, as one the page proposed.
// An emptied field is the user's too: the proposal comes back only with the
// next name change or refresh, never under the user's cursor.
void NewDesignWizardPage::handleWorkingFolderPathEdited(const QString& text)
{
    if (d->pathFixed)
        return;
    d->userPath = !text.isEmpty();
    if (d->userPath) {
        updateWorkingFolderPath();
        return;
    }
    Ui::NewDesignWizardPage& ui = d->ui;
    ui.existingFolderRow->hide();
    ui.mergeConfigurationLabel->hide();
    ui.existingDesignRow->hide();
    d->existingDesignFile.clear();
    setIdentityEditorsEnabled(true);
    setPathState(QLatin1String(CoreGui::Constants::RED_LINE_EDIT_STYLE),
        ui.workingFolderPathEdit->placeholderText());
    setIsComplete(false);
}

void NewDesignWizardPage::handleRefreshWorkingFolder()
{
    updateWorkingFolderPath();
}

void NewDesignWizardPage::handleBrowseInputFile()
{
    const QString file = Core::Questions::getOpenFileName(
        nullptr, tr("Select Import File:"), d->ui.inputFileEdit->text(), d->inputFilter);
    if (!file.isEmpty())
        d->ui.inputFileEdit->setText(file);
}

void NewDesignWizardPage::updateDesignName(const QString& input_file)
{
    d->nameEdit->setText(QFileInfo(input_file).baseName());
    if (QFileInfo::exists(input_file)) {
        d->ui.inputFileEdit->setStyleSheet(
            QLatin1String(CoreGui::Constants::BLACK_LINE_EDIT_STYLE));
        d->ui.inputFileEdit->setToolTip(QString());
    } else {
        d->ui.inputFileEdit->setStyleSheet(QLatin1String(CoreGui::Constants::RED_LINE_EDIT_STYLE));
        d->ui.inputFileEdit->setToolTip(tr("The input file specified does not exist."));
        setIsComplete(false);
    }
}

// Opens the browser of the design repositories beside the page, or closes
// it when it is open. While it is open the name no longer moves the path.
void NewDesignWizardPage::handleRepository()
{
    if (d->repositoryWidget) {
        hideRepository();
        return;
    }
    d->savedTracksNameChanges = d->tracksNameChanges;
    d->tracksNameChanges = false;

    auto* browser = new CoreGui::ObserverWidget(CoreGui::ObserverWidget::TreeView, this);
    browser->setObjectName(QStringLiteral("repositoryBrowser"));
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setAttribute(Qt::WA_QuitOnClose, false);
    d->repositoryWidget = browser;
    connect(browser, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
        &NewDesignWizardPage::handleSelectedRepoItemChanged);
    browser->setGlobalMetaType(QStringLiteral("Design Repository"));
    browser->setObserverContext(RepositoryManager::instance()->designRepositoriesObserver());
    // A browser to pick from: nothing is dropped on it or deleted through it.
    browser->setReadOnly(true);
    browser->setAcceptDrops(false);
    browser->initialize(false);
    browser->resize(295, browser->height());
    browser->viewCollapseAll();
    if (!browser->searchBoxWidget())
        browser->toggleSearchBox();
    if (CoreGui::SearchBoxWidget* search = browser->searchBoxWidget())
        search->setCaseSensitive(false);

    delete d->ui.repositoryContainer->layout();
    auto* layout = new QHBoxLayout(d->ui.repositoryContainer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    d->ui.repositoryContainer->show();
    browser->show();

    d->ui.browseRepositoryButton->setArrowType(Qt::RightArrow);
    d->ui.browseRepositoryButton->setText(tr("Hide Repository"));
    if (wizard())
        wizard()->adjustSize();
}

void NewDesignWizardPage::hideRepository()
{
    if (!d->repositoryWidget)
        return;
    Ui::NewDesignWizardPage& ui = d->ui;
    ui.browseRepositoryButton->setArrowType(Qt::LeftArrow);
    ui.browseRepositoryButton->setText(tr("Browse Repository"));
    for (QWidget* editor : { static_cast<QWidget*>(ui.vendorEdit),
             static_cast<QWidget*>(ui.libraryEdit), static_cast<QWidget*>(d->nameEdit),
             static_cast<QWidget*>(ui.versionEdit) })
        editor->setEnabled(true);
    ui.workingFolderPathEdit->setReadOnly(d->pathFixed);
    d->tracksNameChanges = d->savedTracksNameChanges;
    for (QWidget* widget : { static_cast<QWidget*>(ui.browseWorkingFolderButton),
             static_cast<QWidget*>(ui.createWorkingFolderCheck),
             static_cast<QWidget*>(ui.workingFolderPathEdit),
             static_cast<QWidget*>(ui.populateWorkingFolderCheck) })
        widget->setEnabled(true);
    ui.repositoryContainer->hide();
    delete d->repositoryWidget.data();
    updateWorkingFolderPath();
    if (wizard())
        wizard()->adjustSize();
}

// A design picked in the browser lends the new design its identity and its
// working folder; the fields stay locked until the browser closes.
void NewDesignWizardPage::handleSelectedRepoItemChanged(QList<QObject*> selected_objects)
{
    if (selected_objects.size() != 1)
        return;
    auto* item = qobject_cast<RepositoryItem*>(selected_objects.first());
    if (!item)
        return;
    Ui::NewDesignWizardPage& ui = d->ui;
    const DesignIdParameters parameters = item->designIdParameters();
    // The folder is the repository design's now; closing the browser proposes again.
    d->userPath = false;
    ui.workingFolderPathEdit->setReadOnly(true);
    ui.vendorEdit->setText(parameters.vendor);
    ui.libraryEdit->setText(parameters.library);
    d->nameEdit->setText(parameters.name);
    ui.versionEdit->setText(parameters.version);
    ui.workingFolderPathEdit->setText(parameters.workingFolderPath);
    for (QWidget* widget : { static_cast<QWidget*>(ui.browseWorkingFolderButton),
             static_cast<QWidget*>(ui.createWorkingFolderCheck),
             static_cast<QWidget*>(ui.workingFolderPathEdit),
             static_cast<QWidget*>(ui.populateWorkingFolderCheck) })
        widget->setEnabled(false);
    if (hasFolderPolicy())
        ui.mergeConfigurationLabel->show();
    for (QWidget* editor : { static_cast<QWidget*>(ui.vendorEdit),
             static_cast<QWidget*>(ui.libraryEdit), static_cast<QWidget*>(ui.versionEdit),
             static_cast<QWidget*>(d->nameEdit) })
        editor->setEnabled(false);
}

void NewDesignWizardPage::showEvent(QShowEvent* event)
{
    if (!d->refreshOnShow)
        return;
    updateWorkingFolderPath();
    QWizardPage::showEvent(event);
}

} // namespace TervalonCore
