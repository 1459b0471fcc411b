#include "designlocalizationwidget.h"
#include "ui_designlocalizationwidget.h"

#include "designlocalizationtablemodel.h"

#include <corelog.h>
#include <corvexagui/holderlayout.h>
#include <emptying/folderemptying.h>
#include <interfaces/designpropertynames.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <widgets/designitemflagswidget.h>
#include <widgets/designiteminfowidget.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observerhints.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/helpmanager.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/singletaskwidget.h>
#include <corvexagui/taskmanagergui.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>

#include <optional>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QUrl>

namespace TervalonCore {

namespace {

using Core::FileUtils;
using IDesign = Interfaces::IDesign;

void removeLocalizeProperties(QObject* item)
{
    for (const char* name :
        { Constants::LOCALIZE_MODE, Constants::LOCALIZE_ME, Constants::LOCALIZE_REFERENCE,
            Constants::LOCALIZE_CONFLICT_HANDLING, Constants::LOCALIZE_TARGET_PATH })
        item->setProperty(name, QVariant());
}

using CoreGui::placeInHolder;

} // namespace

// The existing-folder handling a text of the existing-destination choice names.
static IDesign::ExistingFolderHandling existingFolderHandling(const QString& text)
{
    if (text == QLatin1String("Abort"))
        return IDesign::ExistingFolderAbort;
    if (text == QLatin1String("Overwrite"))
        return IDesign::ExistingFolderEmptyFirst;
    if (text == QLatin1String("Use As Is"))
        return IDesign::ExistingFolderUseAsIs;
    return IDesign::ExistingFolderPromptUser;
}

struct DesignLocalizationWidgetData
{
    struct Side
    {
        explicit Side(const QString& name)
            : list(name)
        {}
        CoreGui::TreeNode list;
        CoreGui::ObserverWidget* view = nullptr;
        DesignLocalizationTableModel model;
        DesignItemInfoWidget* info = nullptr;
        Core::ActivityPolicyFilter* activity = nullptr;
    };
    Side files {QStringLiteral("Files Which Are Not Local To Localization Path")};
    Side folders {QStringLiteral("Folders Which Are Not Local To Localization Path")};
    IDesign* design = nullptr;
    QPointer<QObject> designObject;
    QList<QAction*> actions;
    DesignStructure* structure = nullptr;
    DesignItemFlagsWidget* itemFlagsWidget = nullptr;

    Side& side(bool of_files) { return of_files ? files : folders; }
};

DesignLocalizationWidget::DesignLocalizationWidget(IDesign* design, const QString& destination, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DesignLocalizationWidget)
    , d(new DesignLocalizationWidgetData)
{
    ui->setupUi(this);
    ui->btnBrowseDestination->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")));
    ui->btnRefresh->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/refresh_16x16.png")));
    connect(ui->txtDestinationPath, &QLineEdit::textChanged, this, &DesignLocalizationWidget::validate);
    // Emptying a destination is never the default: the choice starts at
    // using the folder as it is, and emptying asks first.
    ui->cmbLocalizationDestinationExists->addItems({QStringLiteral("Overwrite"), QStringLiteral("Use As Is")});
    ui->cmbLocalizationDestinationExists->setCurrentText(QStringLiteral("Use As Is"));
    connect(ui->cmbLocalizationDestinationExists, &QComboBox::currentTextChanged, this,
            &DesignLocalizationWidget::handleConflictHandlingChanged);
    d->design = design;
    d->designObject = design ? design->objectBase() : nullptr;
    buildSide(true);
    buildSide(false);
    for (bool files : {true, false})
        d->side(files).model.setExistingFolderHandlingPolicy(IDesign::ExistingFolderUseAsIs);
    d->itemFlagsWidget = new DesignItemFlagsWidget;
    if (!designAlive()) {
        delete d->itemFlagsWidget;
        d->itemFlagsWidget = nullptr;
        setEnabled(false);
        return;
    }
    connect(d->designObject, &QObject::destroyed, this, &DesignLocalizationWidget::handleDesignDestroyed);
    createActions(true);
    createActions(false);

    const QString path = destination.isEmpty() ? design->workingFolderPath() : destination;
    for (bool files : {true, false})
        d->side(files).model.setLocalizeToPath(path);
    {
        const QSignalBlocker blocker(ui->txtDestinationPath);
        ui->txtDestinationPath->setText(path);
    }
    setAttribute(Qt::WA_QuitOnClose, false);

    DesignStructureManager* structures = DesignStructureManager::instance();
    ui->cmbDatabase->addItems(structures->designStructureNames());
    ui->cmbDatabase->setCurrentIndex(ui->cmbDatabase->findText(design->designStructureName(), Qt::MatchExactly));
    d->structure = design->designStructure();
    for (bool files : {true, false}) {
        d->side(files).model.setStructure(d->structure);
        d->side(files).model.setDesignWorkingFolderPath(design->workingFolderPath());
    }
    connect(ui->cmbDatabase, &QComboBox::currentTextChanged, this, &DesignLocalizationWidget::handleDatabaseChanged);
    ui->cmbDatabase->setEnabled(false);
    ui->groupBoxAdvancedOptions->hide();

    placeInHolder(ui->widgetDesignItemsHolder, d->itemFlagsWidget);
    d->itemFlagsWidget->setVisibleItems(
        DesignItems(ItemProperties | ItemVersionHistory | ItemBuildConfigurations));
    d->itemFlagsWidget->setCheckedItems(DesignItems());
    d->itemFlagsWidget->show();

    const int task_id = design->findTaskID(design->taskNameToString(IDesign::TaskLocalizeDesign));
    ui->widgetProgressInfo->hide();
    if (task_id >= 0) {
        design->setTaskLocal(task_id);
        if (CoreGui::SingleTaskWidget* task_widget = CoreGui::TaskManagerGui::instance()->singleTaskWidget(task_id)) {
            task_widget->setMinimumWidth(700);
            if (QProgressBar* bar = task_widget->progressBar())
                bar->setMinimumWidth(300);
            placeInHolder(ui->widgetProgressInfoHolder, task_widget);
            task_widget->show();
        }
    }

    for (bool files : {true, false}) {
        d->side(files).activity->setNoneActive();
        d->side(files).view->setEnabled(false);
    }
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    ui->buttonBox->button(QDialogButtonBox::Apply)->setEnabled(false);
    setMode(FileUtils::comparePaths(QDir(ui->txtDestinationPath->text()).path(), design->workingFolderPath(),
                                    Qt::CaseInsensitive),
            path);
}

DesignLocalizationWidget::~DesignLocalizationWidget()
{
    // The views go before the lists they show; the lists only refer to the
    // design's items.
    for (bool files : {true, false}) {
        DesignLocalizationWidgetData::Side& side = d->side(files);
        side.view->setObserverContext(nullptr);
        delete side.view;
        delete side.info;
        side.list.detachAll();
    }
    delete ui;
    delete d;
}

CoreGui::TreeNode* DesignLocalizationWidget::filesList() const { return &d->files.list; }
CoreGui::TreeNode* DesignLocalizationWidget::foldersList() const { return &d->folders.list; }
Core::ActivityPolicyFilter* DesignLocalizationWidget::filesActivity() const { return d->files.activity; }
Core::ActivityPolicyFilter* DesignLocalizationWidget::foldersActivity() const { return d->folders.activity; }
DesignLocalizationTableModel* DesignLocalizationWidget::filesModel() const { return &d->files.model; }
DesignLocalizationTableModel* DesignLocalizationWidget::foldersModel() const { return &d->folders.model; }

bool DesignLocalizationWidget::isWorkingFolderMode() const
{
    return !ui->groupBoxAdvancedOptions->isVisibleTo(this);
}

bool DesignLocalizationWidget::designAlive() const
{
    return d->design && d->designObject;
}

void DesignLocalizationWidget::buildSide(bool files)
{
    DesignLocalizationWidgetData::Side& side = d->side(files);
    // Listed items start active: what the user leaves checked is localized.
    side.activity = side.list.enableActivityControl(2, 3, 1, 0, 0, Core::ActivityPolicyFilter::SetNewActive, true);
    side.list.displayHints()->setActionHints(0x8000);
    side.list.displayHints()->setDisplayFlagsHint(0x9);
    side.view = new CoreGui::ObserverWidget(CoreGui::ObserverWidget::TableView);
    side.view->setObjectName(files ? QStringLiteral("filesView") : QStringLiteral("foldersView"));
    placeInHolder(files ? ui->widgetFileViewHolder : ui->widgetFolderViewHolder, side.view);
    side.view->setCustomTableModel(&side.model);
    side.view->setObserverContext(&side.list);
    side.view->initialize(false);
    if (QTableView* table = side.view->tableView()) {
        table->setItemDelegate(new DesignLocalizationDelegate(&side.model));
        table->setSelectionMode(QAbstractItemView::ExtendedSelection);
        table->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    side.view->show();
    side.info = new DesignItemInfoWidget;
    placeInHolder(
        files ? ui->widgetFileInfoWidgetHolder : ui->widgetFolderInfoWidgetHolder, side.info);
    side.info->setPropertiesSectionVisible(false);
    side.info->setCategorySectionVisible(false);
    side.info->setAssociationButtonVisible(false);
    side.info->setButtonsSectionVisible(false);
    side.info->setReadOnly(true);
    connect(side.view, &CoreGui::ObserverWidget::selectedObjectsChanged, side.info,
            &DesignItemInfoWidget::handle_SelectionChanged);
}

void DesignLocalizationWidget::createActions(bool files)
{
    DesignLocalizationWidgetData::Side& side = d->side(files);
    const bool working_folder_exists = d->design->workingFolder() && d->design->workingFolder()->exists();
    const QString prefix = files ? QStringLiteral("Files.") : QStringLiteral("Folders.");
    auto add = [&](const QString& text, const QString& category, auto receiver, auto slot) {
        auto* action = new QAction(text, this);
        action->setObjectName(prefix + text);
        action->setData(category);
        connect(action, &QAction::triggered, receiver, slot);
        d->actions.append(action);
        if (QTableView* table = side.view->tableView())
            table->addAction(action);
    };
    const QString activity = QStringLiteral("Activity");
    add(tr("Invert"), activity, side.activity, &Core::ActivityPolicyFilter::invertActivity);
    add(tr("All Active"), activity, side.activity, &Core::ActivityPolicyFilter::setAllActive);
    add(tr("None Active"), activity, side.activity, &Core::ActivityPolicyFilter::setNoneActive);
    const QString action = QStringLiteral("Action");
    const QString conflicts = QStringLiteral("Conflict Handling");
    const QString reference = QStringLiteral("Design Reference");
    auto bulk = [this](void (DesignLocalizationWidget::*setter)(bool)) {
        return [this, setter]() { (this->*setter)(true); };
    };
    if (working_folder_exists) {
        add(tr("Move All"), action, this, bulk(files ? &DesignLocalizationWidget::setMoveAllFiles
                                                     : &DesignLocalizationWidget::setMoveAllFolders));
        add(tr("Copy All"), action, this, bulk(files ? &DesignLocalizationWidget::setCopyAllFiles
                                                     : &DesignLocalizationWidget::setCopyAllFolders));
    }
    add(tr("Overwrite"), conflicts, this, bulk(files ? &DesignLocalizationWidget::setOverwriteAllFile
                                                     : &DesignLocalizationWidget::setOverwriteAllFolder));
    add(tr("Skip"), conflicts, this, bulk(files ? &DesignLocalizationWidget::setSkipAllFiles
                                                : &DesignLocalizationWidget::setSkipAllFolders));
    add(tr("Old Paths"), reference, this, bulk(files ? &DesignLocalizationWidget::setUseOldAllFiles
                                                     : &DesignLocalizationWidget::setUseOldAllFolders));
    add(tr("New Paths"), reference, this, bulk(files ? &DesignLocalizationWidget::setUseNewAllFiles
                                                     : &DesignLocalizationWidget::setUseNewAllFolders));
    if (files) {
        const QString target = QStringLiteral("Target Path");
        add(tr("Design Structure Specification"), target, this, bulk(&DesignLocalizationWidget::setUseDbSpecAllFiles));
        add(tr("Place In Root"), target, this, bulk(&DesignLocalizationWidget::setPlaceInRootAllFiles));
    }
}

void DesignLocalizationWidget::setMode(bool working_folder_mode, const QString& destination)
{
    if (working_folder_mode) {
        ui->groupBoxAdvancedOptions->hide();
        ui->cmbLocalizationDestinationExists->hide();
        ui->cmbDatabase->setCurrentText(d->design->designStructureName());
        ui->cmbDatabase->setEnabled(false);
    } else {
        ui->cmbLocalizationDestinationExists->setVisible(QFileInfo(destination).isDir());
        ui->cmbDatabase->setEnabled(true);
        ui->groupBoxAdvancedOptions->show();
    }
}

void DesignLocalizationWidget::handleDesignDestroyed()
{
    // The design's items are gone with it: nothing is listed or localized.
    for (bool files : {true, false})
        d->side(files).list.detachAll();
    d->design = nullptr;
    setEnabled(false);
}

void DesignLocalizationWidget::validate()
{
    if (!designAlive())
        return;
    for (bool files : {true, false}) {
        d->side(files).list.startProcessingCycle();
        d->side(files).list.detachAll();
    }
    const QList<DesignFile*> design_files = d->design->designFiles(QString(), false, true);
    const QList<DesignFolder*> design_folders = d->design->designFolders();
    for (DesignFile* file : design_files)
        removeLocalizeProperties(file);
    for (DesignFolder* folder : design_folders)
        removeLocalizeProperties(folder);

    const QString text = ui->txtDestinationPath->text();
    QString problem;
    if (text.isEmpty())
        problem = QStringLiteral("<font color='red'>You need to specify a valid destination path.</font>");
    else if (!Core::CorvexaFileInfo::isValidFilePath(text))
        problem = QStringLiteral("<font color='red'>Your path contains invalid characters: : * ? \" < > |.</font>");
    QPushButton* ok = ui->buttonBox->button(QDialogButtonBox::Ok);
    QPushButton* apply = ui->buttonBox->button(QDialogButtonBox::Apply);
    if (!problem.isEmpty()) {
        ui->txtDestinationPath->setStyleSheet(QStringLiteral("QLineEdit{color: red}"));
        ui->lblInfoMessage->setText(problem);
        ok->setEnabled(false);
        apply->setEnabled(false);
        for (bool files : {true, false}) {
            d->side(files).list.endProcessingCycle(true);
            d->side(files).view->setEnabled(false);
        }
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ok->setEnabled(true);
    apply->setEnabled(true);
    ui->txtDestinationPath->setStyleSheet(QStringLiteral("QLineEdit{color: black}"));
    for (bool files : {true, false})
        d->side(files).view->setEnabled(true);

    const QString destination = FileUtils::toNativeSeparators(QDir::cleanPath(text));
    const bool working_folder_mode
        = FileUtils::comparePaths(QDir(destination).path(), d->design->workingFolderPath(), Qt::CaseInsensitive);
    setMode(working_folder_mode, destination);
    int under_destination = 0;
    listItems(true, destination, working_folder_mode, &under_destination);
    if (working_folder_mode)
        setUseNewAllFiles(true);
    else
        setUseOldAllFiles(true);
    listItems(false, destination, working_folder_mode, &under_destination);
    if (working_folder_mode)
        setUseNewAllFolders(true);
    else
        setUseOldAllFolders(true);

    QString warning;
    if (under_destination > 0 && ui->cmbLocalizationDestinationExists->currentText() == QLatin1String("Overwrite"))
        warning = QStringLiteral("<br><font color='magenta'> Warning: ") + QString::number(under_destination)
            + QStringLiteral(" file(s) in your design are located underneath the path you are going to overwrite. "
                             "These files will be lost!</font>");
    const int file_count = d->files.list.subjectCount();
    const int folder_count = d->folders.list.subjectCount();
    if (file_count == 0 && folder_count == 0)
        ui->lblInfoMessage->setText(QStringLiteral("<font color='red'>No files or folders will be localized to the "
                                                   "above path. Check your filtered item list, or there is actually "
                                                   "nothing to be localized.</font>")
                                    + warning);
    else
        ui->lblInfoMessage->setText(QStringLiteral("<font color='green'>") + QString::number(file_count)
                                    + QStringLiteral(" file(s) and ") + QString::number(folder_count)
                                    + QStringLiteral(" folder(s) found which can be localized to the above path.</font>")
                                    + warning);
    QApplication::restoreOverrideCursor();
}

void DesignLocalizationWidget::listItems(bool files, const QString& destination, bool working_folder_mode,
                                         int* under_destination)
{
    DesignLocalizationWidgetData::Side& side = d->side(files);
    QStringList patterns;
    if (files)
        patterns = ui->txtFilesFilter->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const bool filtered = files && ui->chkSpecifyFilesToAdd->isChecked();
    QCheckBox* existing_box = files ? ui->chkFilesExisting : ui->chkFoldersExisting;
    QCheckBox* missing_box = files ? ui->chkFilesNonExisting : ui->chkFoldersNonExisting;
    QCheckBox* in_output_box = files ? ui->chkFilesInOutputPath : ui->chkFoldersInOutputPath;
    // Under an emptied destination nothing stays in place to be listed.
    const bool in_output = in_output_box->isChecked() && in_output_box->isEnabled();
    QList<CoreGui::TreeFileItem*> items;
    if (files) {
        for (DesignFile* file : d->design->designFiles(QString(), false, true))
            items.append(file);
    } else {
        for (DesignFolder* folder : d->design->designFolders())
            items.append(folder);
    }
    const auto passes_filter = [&patterns](const CoreGui::TreeFileItem* item) {
        const QString wanted = QStringLiteral("*.") + item->completeSuffix();
        return std::any_of(patterns.cbegin(), patterns.cend(), [&wanted](const QString& pattern) {
            return pattern.compare(wanted, Qt::CaseInsensitive) == 0;
        });
    };
    for (CoreGui::TreeFileItem* item : std::as_const(items)) {
        const QString path = item->actualFilePath();
        const bool exists = item->exists();
        const bool design_file
            = QFileInfo(path).completeSuffix() == QLatin1String(Constants::DESIGN_FILE_SUFFIX);
        bool listed = false;
        if (working_folder_mode) {
            listed = (!filtered || passes_filter(item)) && exists
                && !FileUtils::pathStartsWith(path, destination, Qt::CaseInsensitive) && !design_file;
        } else {
            bool candidate = (missing_box->isChecked() && !exists) || (existing_box->isChecked() && exists);
            if (filtered && !passes_filter(item))
                candidate = false;
            if (FileUtils::pathStartsWith(path, destination + QDir::separator(), Qt::CaseInsensitive)) {
                ++*under_destination;
                if (!in_output)
                    candidate = false;
            }
            listed = candidate && !(files && design_file);
        }
        if (listed)
            side.list.attachSubject(item, Core::Observer::ManualOwnership);
    }
    side.list.endProcessingCycle(true);
    side.model.setLocalizeToPath(destination);
    if (QTableView* table = side.view->tableView()) {
        table->resizeColumnsToContents();
        table->horizontalHeader()->setStretchLastSection(true);
    }
}

void DesignLocalizationWidget::accept()
{
    if (!designAlive())
        return;
    ui->widgetProgressInfo->show();
    const QString destination = ui->txtDestinationPath->text();
    if (!QFileInfo(destination).isDir())
        log(Logging::Logger::Info, QStringLiteral("The localization destination path at \"") + destination
                                       + QStringLiteral("\" does not exist. It will be created."));
    // Only what the lists show and leave active is localized.
    QSet<QObject*> listed;
    for (bool files : {true, false}) {
        DesignLocalizationWidgetData::Side& side = d->side(files);
        for (QObject* item : side.activity->activeSubjects()) {
            Core::ObjectManager::setSharedProperty(
                item, QLatin1String(Constants::LOCALIZE_ME), true);
            listed.insert(item);
        }
        for (QObject* item : side.activity->inactiveSubjects()) {
            Core::ObjectManager::setSharedProperty(
                item, QLatin1String(Constants::LOCALIZE_ME), false);
            listed.insert(item);
        }
    }
    for (DesignFile* file : d->design->designFiles(QString(), false, true)) {
        if (!listed.contains(file))
            Core::ObjectManager::setSharedProperty(
                file, QLatin1String(Constants::LOCALIZE_ME), false);
    }
    for (DesignFolder* folder : d->design->designFolders()) {
        if (!listed.contains(folder))
            Core::ObjectManager::setSharedProperty(
                folder, QLatin1String(Constants::LOCALIZE_ME), false);
    }
    setCopyAllFiles(false);
    setOverwriteAllFile(false);
    setUseNewAllFiles(false);
    setUseDbSpecAllFiles(false);
    setCopyAllFolders(false);
    setOverwriteAllFolder(false);
    setUseNewAllFolders(false);

    const IDesign::ExistingFolderHandling handling
        = existingFolderHandling(ui->cmbLocalizationDestinationExists->currentText());
    const bool working_folder_mode = isWorkingFolderMode();
    // The user's yes to emptying holds while the localization runs: it does
    // not ask again for what the question named.
    std::optional<FolderEmptying::Agreement> emptying;
    if (!working_folder_mode && handling == IDesign::ExistingFolderEmptyFirst) {
        if (!mayBeEmptied(destination)) {
            validate();
            return;
        }
        FolderEmptying::Request request;
        request.folder = destination;
        request.title = tr("Empty Destination Folder?");
        request.requester = d->design;
        emptying.emplace(request);
        if (!emptying->given()) {
            validate();
            return;
        }
    }
    const int options = working_folder_mode || !ui->groupBoxOutputDesignOptions->isChecked() ? 0 : designFileOptions();
    const bool localized = d->design->localizeDesign(
        destination, handling, DesignStructureManager::instance()->designStructureID(ui->cmbDatabase->currentText()),
        IDesign::LocalizeDesignFileOptions(options), ItemFiles | ItemFolders, IDesign::LocalizeCopy,
        IDesign::ConflictPromptUser, IDesign::UseNewPaths, IDesign::DesignStructureSpecification);
    if (!designAlive())
        return;
    if (localized && ui->chkOpenDestinationPath->isChecked()) {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(destination)))
            log(Logging::Logger::Info, QStringLiteral("Successfully opened destination localization path: %1").arg(destination));
        else
            log(Logging::Logger::Error, QStringLiteral("Failed to open destination localization path: %1").arg(destination));
    }
    validate();
}

// "/" and the home folder (with what lies above it) are never emptied, and
// the user is told so before anything is asked.
bool DesignLocalizationWidget::mayBeEmptied(const QString& destination)
{
    const QDir folder(destination);
    if (!folder.exists() || folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
        return true;
    if (Core::GuardedRemoval::isProtectedFolder(Core::GuardedRemoval::physicalPath(destination))) {
        Core::Questions::warning(this, tr("Destination Not Emptied"),
                                 tr("The localization destination %1 is the root or the home folder, or lies above "
                                    "it, and is never emptied. Choose \"Use As Is\" or another folder.")
                                     .arg(destination));
        return false;
    }
    return true;
}

int DesignLocalizationWidget::designFileOptions() const
{
    const auto on = [](const QCheckBox* box) { return box->isChecked(); };
    const auto usable = [](const QCheckBox* box) { return box->isChecked() && box->isEnabled(); };
    int options = IDesign::CreateDesignFile;
    if (on(ui->chkFilesNonExisting))
        options |= IDesign::FilesNonExisting;
    if (usable(ui->chkFilesNonExistingUseOldPaths))
        options |= IDesign::FilesNonExistingUseOldPaths;
    if (on(ui->chkFilesExisting))
        options |= IDesign::FilesExisting;
    if (usable(ui->chkFilesInOutputPath))
        options |= IDesign::FilesInOutputPath;
    if (on(ui->chkFoldersNonExisting))
        options |= IDesign::FoldersNonExisting;
    if (usable(ui->chkFoldersNonExistingUseOldPaths))
        options |= IDesign::FoldersNonExistingUseOldPaths;
    if (on(ui->chkFoldersExisting))
        options |= IDesign::FoldersExisting;
    if (usable(ui->chkFoldersInOutputPath))
        options |= IDesign::FoldersInOutputPath;
    const DesignItems items = d->itemFlagsWidget->getCheckedItems(false);
    if (items.testFlag(ItemVersionHistory))
        options |= IDesign::IncludeVersionHistory;
    if (items.testFlag(ItemProperties))
        options |= IDesign::IncludeProperties;
    if (on(ui->chkOpenNewDesign))
        options |= IDesign::OpenNewDesign;
    if (items.testFlag(ItemBuildConfigurations))
        options |= IDesign::IncludeBuildConfigurations;
    return options;
}

void DesignLocalizationWidget::reject()
{
    for (bool files : {true, false}) {
        for (QObject* item : d->side(files).list.subjectReferences())
            removeLocalizeProperties(item);
    }
    QDialog::reject();
}

void DesignLocalizationWidget::on_btnBrowseDestination_clicked()
{
    const QString chosen = Core::Questions::getExistingDirectory(this, tr("Open Directory"),
                                                                 ui->txtDestinationPath->text());
    if (!chosen.isEmpty())
        ui->txtDestinationPath->setText(chosen);
}

void DesignLocalizationWidget::on_btnRefresh_clicked() { validate(); }
void DesignLocalizationWidget::on_chkFilesExisting_toggled(bool) { validate(); }
void DesignLocalizationWidget::on_chkFilesNonExisting_toggled(bool) { validate(); }
void DesignLocalizationWidget::on_chkFilesInOutputPath_toggled(bool) { validate(); }
void DesignLocalizationWidget::on_groupBoxOutputDesignOptions_toggled(bool) { validate(); }

void DesignLocalizationWidget::handleConflictHandlingChanged(const QString& conflict_handling)
{
    const IDesign::ExistingFolderHandling handling = existingFolderHandling(conflict_handling);
    for (bool files : {true, false})
        d->side(files).model.setExistingFolderHandlingPolicy(handling);
    const bool overwrite = conflict_handling == QLatin1String("Overwrite");
    ui->chkFilesInOutputPath->setEnabled(!overwrite);
    ui->chkFoldersInOutputPath->setEnabled(!overwrite);
    validate();
}

void DesignLocalizationWidget::handleDatabaseChanged(const QString& db_name)
{
    if (DesignStructure* structure = DesignStructureManager::instance()->designStructureWithName(db_name)) {
        for (bool files : {true, false})
            d->side(files).model.setStructure(structure);
    }
}

void DesignLocalizationWidget::on_buttonBox_clicked(QAbstractButton* button)
{
    switch (ui->buttonBox->standardButton(button)) {
    case QDialogButtonBox::Apply:
        accept();
        break;
    case QDialogButtonBox::Ok:
        accept();
        reject();
        break;
    case QDialogButtonBox::Close:
        reject();
        break;
    case QDialogButtonBox::Help:
        if (CoreGui::HelpManager* help = CoreGui::CorvexaApplication::helpManager())
            help->requestUrlDisplay(
                QUrl(QStringLiteral("qthelp://tervalonworkspace/Tervalon Workspace/page_designs_localization.html")),
                true);
        break;
    default:
        break;
    }
}

void DesignLocalizationWidget::setAll(bool files, const char* property, const QString& value,
                                      bool overwrite_properties)
{
    DesignLocalizationWidgetData::Side& side = d->side(files);
    for (QObject* item : side.list.subjectReferences()) {
        if (overwrite_properties || !item->property(property).isValid())
            Core::ObjectManager::setSharedProperty(item, QLatin1String(property), value);
    }
    side.view->refresh();
}

void DesignLocalizationWidget::setMoveAllFiles(bool o)
{
    setAll(true, Constants::LOCALIZE_MODE, QStringLiteral("Move"), o);
}
void DesignLocalizationWidget::setCopyAllFiles(bool o)
{
    setAll(true, Constants::LOCALIZE_MODE, QStringLiteral("Copy"), o);
}
void DesignLocalizationWidget::setUseOldAllFiles(bool o)
{
    setAll(true, Constants::LOCALIZE_REFERENCE, QStringLiteral("Old Paths"), o);
}
void DesignLocalizationWidget::setUseNewAllFiles(bool o)
{
    setAll(true, Constants::LOCALIZE_REFERENCE, QStringLiteral("New Paths"), o);
}
void DesignLocalizationWidget::setOverwriteAllFile(bool o)
{
    setAll(true, Constants::LOCALIZE_CONFLICT_HANDLING, QStringLiteral("Overwrite"), o);
}
void DesignLocalizationWidget::setSkipAllFiles(bool o)
{
    setAll(true, Constants::LOCALIZE_CONFLICT_HANDLING, QStringLiteral("Skip"), o);
}
void DesignLocalizationWidget::setUseDbSpecAllFiles(bool o)
{
    setAll(
        true, Constants::LOCALIZE_TARGET_PATH, QStringLiteral("Design Structure Specification"), o);
}
void DesignLocalizationWidget::setPlaceInRootAllFiles(bool o)
{
    setAll(true, Constants::LOCALIZE_TARGET_PATH, QStringLiteral("Place In Root"), o);
}
void DesignLocalizationWidget::setMoveAllFolders(bool o)
{
    setAll(false, Constants::LOCALIZE_MODE, QStringLiteral("Move"), o);
}
void DesignLocalizationWidget::setCopyAllFolders(bool o)
{
    setAll(false, Constants::LOCALIZE_MODE, QStringLiteral("Copy"), o);
}
void DesignLocalizationWidget::setUseOldAllFolders(bool o)
{
    setAll(false, Constants::LOCALIZE_REFERENCE, QStringLiteral("Old Paths"), o);
}
void DesignLocalizationWidget::setUseNewAllFolders(bool o)
{
    setAll(false, Constants::LOCALIZE_REFERENCE, QStringLiteral("New Paths"), o);
}
void DesignLocalizationWidget::setOverwriteAllFolder(bool o)
{
    setAll(false, Constants::LOCALIZE_CONFLICT_HANDLING, QStringLiteral("Overwrite"), o);
}
void DesignLocalizationWidget::setSkipAllFolders(bool o)
{
    setAll(false, Constants::LOCALIZE_CONFLICT_HANDLING, QStringLiteral("Skip"), o);
}

} // namespace TervalonCore
