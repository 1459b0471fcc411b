/*
 * Runs the three create-design wizards and turns what the user entered into a design. Each handler
 * copies designIdParameters into a local record, builds its wizard on the first run or restarts
 * the kept one, shows it modally, reads the fields back into the record and hands that to the
 * design constructor. Wizards, pages and search widgets are kept in the private data, which is how
 * the two search-folder slots reach the folder wizard's second page. Designs mode is entered only
 * when validateAndAddConstructedDesign() returns true.
 */
#include "commonparsers.h"

#include "commonparsersdata.h"
#include "ui_createfromfoldersearchpage.h"

#include <creation/newdesignwizardpage.h>
#include <designs/designconstructor.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QDir>
#include <QSettings>
#include <QWizard>

using TervalonCore::DesignIdParameters;
using TervalonCore::DesignManager;
using TervalonCore::NewDesignWizardPage;

namespace Plugins {

namespace {

// Written when the folder wizard is accepted and read back by rememberedSourceFolder(), both in
// the local INI settings.
const char kLastFolderKey[] = "Designs/Environment/last_create_design_from_folder_path";

QString nameWithoutBlanks(const QString& folder)
{
    // Only the space character is replaced: "/work/my uart core" gives "my_uart_core".
    return QDir(folder).dirName().replace(QLatin1Char(' '), QLatin1Char('_'));
}

// addPage() hands the page to the wizard and makes its registered fields reachable through
// wizard->field(). The wizard itself gets no parent, so the caller has to keep the pointer.
QWizard* newWizard(const QString& title, NewDesignWizardPage* page)
{
    auto* wizard = new QWizard;
    wizard->setWindowTitle(title);
    wizard->addPage(page);
    return wizard;
}

// The wizards are the user's dialogs; a run without a user (the command-line
// style) creates nothing.
bool wizardsAllowed(const QString& title)
{
    if (!Core::Questions::isCommandLine())
        return true;
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning,
        QObject::tr("%1 needs the graphical workbench; nothing was created.").arg(title));
    return false;
}

// Overwrites only the four identity fields and, if asked, the working folder; everything else in
// the record, such as the design structure, stays as the caller copied it. Call it after the
// wizard was accepted.
void readIdentity(const QWizard* wizard, DesignIdParameters* record, bool with_working_folder)
{
    auto text = [wizard](NewDesignWizardPage::Field field) {
        return wizard->field(NewDesignWizardPage::fieldString(field)).toString();
    };
    record->vendor = text(NewDesignWizardPage::FieldDesignVendor);
    record->library = text(NewDesignWizardPage::FieldDesignLibrary);
    record->name = text(NewDesignWizardPage::FieldDesignName);
    record->version = text(NewDesignWizardPage::FieldDesignVersion);
    if (with_working_folder)
        record->workingFolderPath = text(NewDesignWizardPage::FieldWorkingFolderPath);
}

// Until a folder wizard has been accepted there is no stored value, and the standard designs
// folder is returned instead.
QString rememberedSourceFolder()
{
    DesignManager* manager = DesignManager::instance();
    return QSettings(manager->localSettingsPath(), QSettings::IniFormat)
        .value(QLatin1String(kLastFolderKey),
            manager->standardPath(TervalonCore::Interfaces::IDesignManager::StandardPathDesigns))
        .toString();
}

} // namespace

void CommonParsers::handle_actionCreateEmptyDesign()
{
    const QString title = tr("Create Empty Design");
    if (!wizardsAllowed(title))
        return;
    // Work on a copy, so that neither a cancelled nor an accepted wizard changes
    // designIdParameters.
    DesignIdParameters record = designIdParameters;
    if (!d->emptyDesignWizard) {
        d->emptyDesignPage = new NewDesignWizardPage(NewDesignWizardPage::FieldsAllExceptInputFile,
            tr("Design Information"), tr("This wizard allows you to create a new, empty design."),
            record, QString());
        d->emptyDesignWizard = newWizard(title, d->emptyDesignPage);
    } else {
        // A restart puts the fields back to their first values, so the new
        // record is taken over after it.
        d->emptyDesignWizard->restart();
        d->emptyDesignPage->updateDesignIdParameters(record);
        d->emptyDesignPage->setExistingFolderHandlingFromParserOptionFlags(DefaultOpenOptions);
    }
    QWizard* wizard = d->emptyDesignWizard;
    // A cancelled wizard is not deleted; the next run restarts the same object.
    if (wizard->exec() != QDialog::Accepted)
        return;

    readIdentity(wizard, &record, true);
    // The two check boxes work in opposite directions: the first can only clear
    // CreateWorkingFolder from the defaults, the second can only add PopulateWorkingFolder. The
    // page's policy for existing folders is applied last, on top of the result.
    DesignParserOption options = wizard
                                     ->field(NewDesignWizardPage::fieldString(
                                         NewDesignWizardPage::FieldCreateWorkingFolder))
                                     .toBool()
        ? DefaultOpenOptions
        : DesignParserOption(DefaultOpenOptions) & ~DesignParserOption(CreateWorkingFolder);
    if (wizard
            ->field(
                NewDesignWizardPage::fieldString(NewDesignWizardPage::FieldPopulateWorkingFolder))
            .toBool())
        options |= PopulateWorkingFolder;
    options = d->emptyDesignPage->updateParserOptionsWithExistingFolderHandlingPolicy(options);
    QString error;
    // The error text is filled during construction and passed on together with the design, so the
    // validation step gets both.
    TervalonCore::Interfaces::IDesign* design
        = d->designConstructor.createEmptyDesign(record, &error, options, nullptr, true, true);
    if (d->designConstructor.validateAndAddConstructedDesign(design, nullptr, error, options))
        DesignManager::instance()->designsModeSwitchTo();
}

void CommonParsers::handle_actionCreateExampleDesign()
{
    const QString title = tr("Generate Example Design");
    if (!wizardsAllowed(title))
        return;
    DesignIdParameters record = designIdParameters;
    // The proposed name comes from the structure, not from designIdParameters: "My Structure"
    // gives "My_Structure_Example". replace() changes the string it is called on, so it runs on a
    // copy and designStructureID keeps its blanks.
    record.name = QString(record.designStructureID).replace(QLatin1Char(' '), QLatin1Char('_'))
        + QStringLiteral("_Example");
    if (!d->exampleDesignWizard) {
        d->exampleDesignPage = new NewDesignWizardPage(NewDesignWizardPage::FieldFlags(0x32F),
            tr("Design Information"),
            tr("This wizard allows you to generate an example design containing dummy files for "
               "all file types "
               "specified by the design structure you selected."),
            record, QString());
        d->exampleDesignWizard = newWizard(title, d->exampleDesignPage);
    } else {
        d->exampleDesignWizard->restart();
        d->exampleDesignPage->updateDesignIdParameters(record);
        d->exampleDesignPage->setExistingFolderHandlingFromParserOptionFlags(DefaultOpenOptions);
    }
    QWizard* wizard = d->exampleDesignWizard;
    if (wizard->exec() != QDialog::Accepted)
        return;

    readIdentity(wizard, &record, true);
    // The wizard is the only dialogue wanted here, so SilentParsing joins the default options
    // before the page adds its policy for existing folders.
    const DesignParserOption options
        = d->exampleDesignPage->updateParserOptionsWithExistingFolderHandlingPolicy(
            DefaultOpenOptions | SilentParsing);
    QString error;
    TervalonCore::Interfaces::IDesign* design
        = d->designConstructor.createExampleDesign(record, &error, options);
    if (d->designConstructor.validateAndAddConstructedDesign(
            design, nullptr, error, DefaultOpenOptions))
        DesignManager::instance()->designsModeSwitchTo();
}

void CommonParsers::handle_actionCreateDesignFromFolder()
{
    const QString title = tr("Create Design From Folder");
    if (!wizardsAllowed(title))
        return;
    DesignIdParameters record = designIdParameters;
    const QString remembered = rememberedSourceFolder();
    // May be null; the search page then shows no ignore list of the structure.
    TervalonCore::DesignStructure* structure
        = TervalonCore::DesignStructureManager::instance()->designStructureWithName(
            record.designStructureID);

    if (!d->folderDesignWizard) {
        auto* search = new QWizardPage;
        // The Ui object lives only in this block, but the widgets belong to the search page. Those
        // needed after the dialog closes, or by the slots, are therefore copied into the private
        // data.
        Ui::CreateFromFolderSearchPage ui;
        ui.setupUi(search);
        ui.sourceFolderEdit->setText(remembered);
        d->searchFolderEdit = ui.sourceFolderEdit;
        d->searchSubFoldersCheck = ui.searchSubFoldersCheck;
        d->onlyAddFilesEdit = ui.onlyAddEdit;
        d->ignoreFilesEdit = ui.ignoreEdit;
        if (structure) {
            d->structureIgnoreText = ui.structureIgnoreText;
            d->structureIgnoreText->setPlainText(structure->ignoreList(true, true));
        } else {
            // removeRow() deletes the widget, so structureIgnoreText in the private data must stay
            // null; later runs test it before refilling the text.
            ui.filterFormLayout->removeRow(ui.structureIgnoreText);
        }
        // Connected only while the wizard is built, because a second connect on a restart would
        // run each slot twice. It also comes after the first setText(), which therefore triggers
        // nothing.
        connect(ui.browseSourceFolderButton, &QToolButton::clicked, this,
            &CommonParsers::handleBrowseSearchFolder);
        connect(ui.sourceFolderEdit, &QLineEdit::textChanged, this,
            &CommonParsers::handleSearchFolderChanged);

        d->folderDesignPage = new NewDesignWizardPage(NewDesignWizardPage::FieldFlags(0x32F),
            tr("Design Information"), QString(), record, QString());
        // The working folder here is the searched folder. It follows the search page through
        // handleSearchFolderChanged() and not the design name.
        d->folderDesignPage->setWorkingFolderPathFixed(true);
        d->folderDesignPage->setWorkingFolderPathTracksNameChanges(false);
        d->folderDesignPage->setWorkingFolderPath(remembered);
        // newWizard() takes a single page, so this wizard is put together by hand; the search page
        // is added first and so shown first.
        d->folderDesignWizard = new QWizard;
        d->folderDesignWizard->setWindowTitle(title);
        d->folderDesignWizard->addPage(search);
        d->folderDesignWizard->addPage(d->folderDesignPage);
    } else {
        d->folderDesignWizard->restart();
        d->folderDesignPage->updateDesignIdParameters(record);
        d->folderDesignPage->setExistingFolderHandlingFromParserOptionFlags(DefaultOpenOptions);
        // Has to follow restart(), which puts the registered fields back to their initial values.
        d->folderDesignPage->setWorkingFolderPath(remembered);
        if (structure && d->structureIgnoreText)
            d->structureIgnoreText->setPlainText(structure->ignoreList(true, true));
    }
    QWizard* wizard = d->folderDesignWizard;
    // Done for a new and a restarted wizard alike, and only once the pages are added, since
    // setField() needs the field to be registered. A remembered "/data/my core" proposes the name
    // "my_core".
    if (!remembered.isEmpty())
        wizard->setField(NewDesignWizardPage::fieldString(NewDesignWizardPage::FieldDesignName),
            nameWithoutBlanks(remembered));
    if (wizard->exec() != QDialog::Accepted)
        return;

    // Stored before the design is constructed, so the folder is remembered even if the
    // construction fails.
    const QString source = d->searchFolderEdit->text();
    QSettings(DesignManager::instance()->localSettingsPath(), QSettings::IniFormat)
        .setValue(QLatin1String(kLastFolderKey), source);
    // The working folder field is not read back: the record keeps the path it came with, and the
    // source folder goes to the constructor as an argument of its own.
    readIdentity(wizard, &record, false);
    const DesignParserOption options
        = d->folderDesignPage->updateParserOptionsWithExistingFolderHandlingPolicy(
            DefaultOpenOptions | SilentParsing);
    QString error;
    TervalonCore::Interfaces::IDesign* design = d->designConstructor.createDesignFromFolder(source,
        record, d->searchSubFoldersCheck->isChecked(), d->onlyAddFilesEdit->text(),
        d->ignoreFilesEdit->text(), &error, options, nullptr, nullptr, true);
    // Given up for the program's end, which the construction has said.
    if (!design && Core::ProgramEnd::isRequested())
        return;
    if (d->designConstructor.validateAndAddConstructedDesign(design, nullptr, error, options))
        DesignManager::instance()->designsModeSwitchTo();
}

void CommonParsers::handleBrowseSearchFolder()
{
    if (!d->searchFolderEdit)
        return;
    const QString folder = Core::Questions::getExistingDirectory(
        nullptr, tr("Select Folder:"), d->searchFolderEdit->text());
    // An empty answer means that no folder was chosen; path and name stay as they are.
    if (folder.isEmpty())
        return;
    // A changed text runs handleSearchFolderChanged() at once, which sets the name from the bare
    // folder name. The name without blanks has to be set afterwards or it would be overwritten:
    // for "/data/my core" the slot passes "my core", then the field becomes "my_core".
    d->searchFolderEdit->setText(folder);
    if (d->folderDesignWizard)
        d->folderDesignWizard->setField(
            NewDesignWizardPage::fieldString(NewDesignWizardPage::FieldDesignName),
            nameWithoutBlanks(folder));
}

// Runs on every change of the text, so also for each half-typed path. With "/data/uart/rtl" the
// name becomes "rtl" and the working folder the whole path.
void CommonParsers::handleSearchFolderChanged(const QString& folder)
{
    // The page is null until the folder wizard has been built for the first time.
    if (!d->folderDesignPage)
        return;
    d->folderDesignPage->setDesignName(QDir(folder).dirName());
    d->folderDesignPage->setWorkingFolderPath(folder);
}

} // namespace Plugins
