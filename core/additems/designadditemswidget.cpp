// Construction, set-up, modes, the bulk setters and the summary of the
// add-items window.

#include "designadditemswidget.h"

#include "additemsdestination.h"
#include "designadditemsdelegate.h"
#include "designadditemswidget_p.h"
#include "ui_designadditemswidget.h"

#include <interfaces/idesign.h>
#include <items/designfolder.h>
#include <structures/designstructure.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/corvexacategory.h>
#include <corvexacore/filebackup.h>
#include <corvexacore/observerhints.h>
#include <corvexagui/loggergui.h>
#include <corvexagui/singletaskwidget.h>
#include <corvexagui/taskmanagergui.h>
#include <logging/abstractloggerengine.h>
#include <logging/logger.h>
#include <marrowkit/detailswidget.h>
#include <marrowkit/fadingpanel.h>

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace TervalonCore {

using Interfaces::IDesign;

namespace {

// The position of a text is the number of its WidgetMode, so order and enum must agree. The texts
// are not translated because stringToWidgetMode() finds the mode by comparing them exactly.
const char* const kModeTexts[] = {"Add Files And Folders", "Add Files And Folders In Path", "Add All Files Under Path"};

// Puts content alone into holder, without margins. A widget accepts no second layout, so the one
// from the form goes first; deleting a layout leaves its widgets alive. Adding content makes
// holder its parent.
void replaceLayout(QWidget* holder, QWidget* content, bool vertical)
{
    delete holder->layout();
    QBoxLayout* layout = vertical ? static_cast<QBoxLayout*>(new QVBoxLayout(holder))
                                  : static_cast<QBoxLayout*>(new QHBoxLayout(holder));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

} // namespace

DesignAddItemsWidget::DesignAddItemsWidget(IDesign* design, WidgetMode mode, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DesignAddItemsWidget)
    , d(new DesignAddItemsWidgetData)
{
    construct(design, design ? design->workingFolderPath() : QString(), mode);
}

DesignAddItemsWidget::DesignAddItemsWidget(IDesign* design, const QString& search_path, WidgetMode mode,
                                           QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DesignAddItemsWidget)
    , d(new DesignAddItemsWidgetData)
{
    construct(design, search_path, mode);
    if (design)
        validate();
}

DesignAddItemsWidget::DesignAddItemsWidget(IDesign* design, const QStringList& paths, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DesignAddItemsWidget)
    , d(new DesignAddItemsWidgetData)
{
    // The list is filled before construct(), which empties it again when there is no design.
    for (const QString& path : paths)
        d->appendedUrls.append(QUrl::fromLocalFile(path));
    construct(design, design ? design->workingFolderPath() : QString(), AddFilesAndFolders);
}

DesignAddItemsWidget::DesignAddItemsWidget(IDesign* design, QList<QUrl> urls, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::DesignAddItemsWidget)
    , d(new DesignAddItemsWidgetData)
{
    d->appendedUrls = urls;
    construct(design, design ? design->workingFolderPath() : QString(), AddFilesAndFolders);
}

DesignAddItemsWidget::~DesignAddItemsWidget()
{
    // The filter log's engine leaves the logger with the window.
    if (!d->logEngineName.isEmpty()) {
        // The engine is looked up by name and may be gone already, in which case there is nothing
        // to detach.
        Logging::Logger* logger = Logging::Logger::instance();
        if (Logging::AbstractLoggerEngine* engine = logger->loggerEngineReference(d->logEngineName))
            logger->detachLoggerEngine(engine, true);
    }
    // The views and info widgets live in d but have holders of this window as parents. They must
    // go here, before the QWidget destructor deletes the remaining children, since a child that is
    // destroyed first leaves its parent's list and is not deleted a second time.
    delete ui;
    delete d;
}

// A search keeps the event loop turning so that its Stop is heard: a close
// meanwhile stops it, and the window closes once the search has returned,
// never while the search's code still runs in it.
void DesignAddItemsWidget::closeEvent(QCloseEvent* event)
{
    Core::Task* search = d->fileUtils.searchTask();
    if (search && search->state() == Core::Interfaces::ITask::TaskBusy) {
        search->stop();
        // Ignoring the event keeps the window, which would otherwise be deleted on close. The
        // timer then calls close() again, and this check runs anew until the task is no longer
        // busy: a search that needs 120 ms to stop lets the window close at the third retry, after
        // about 150 ms. With the window as the timer's context, no call arrives after it is gone.
        event->ignore();
        QTimer::singleShot(50, this, &QWidget::close);
        return;
    }
    QWidget::closeEvent(event);
}

// Opens a window on the files and folders in one folder. The path is set before the mode, so that
// the mode change already works with it, and the files are made active last, once enableUpdating()
// has ended the processing cycles. With a design the window deletes itself on closing, so the
// caller must not delete it or keep the pointer beyond that.
DesignAddItemsWidget* DesignAddItemsWidget::openForFolder(IDesign* design, const QString& folder)
{
    auto* widget = new DesignAddItemsWidget(design, AddFilesAndFolders);
    widget->setSearchPath(folder);
    widget->setWidgetMode(AddFilesAndFoldersInPath);
    widget->show();
    widget->enableUpdating();
    widget->setAllFilesActive();
    return widget;
}

void DesignAddItemsWidget::construct(IDesign* design, const QString& search_path, WidgetMode mode)
{
    ui->setupUi(this);
    // Without a design the window stays visible but disabled. None of the signals are connected
    // and initialize() does not run, so the lists have no activity filters; that is why other
    // methods test those pointers.
    if (!design) {
        setEnabled(false);
        d->appendedUrls.clear();
        return;
    }
    d->design = design;
    d->designGuard = design->objectBase();
    // The text is set before initialize() connects the line edit, so the starting path does not
    // count as a change by the user.
    ui->txtSearchPath->setText(search_path);
    for (const char* text : kModeTexts)
        ui->comboMode->addItem(QString::fromLatin1(text));
    // The entries and the first mode are set before the signal is connected. initialize() applies
    // that first mode itself at its end.
    ui->comboMode->setCurrentIndex(ui->comboMode->findText(widgetModeToString(mode), Qt::MatchExactly | Qt::MatchCaseSensitive));
    // Qt 6 has no currentIndexChanged(QString): the text change carries the mode.
    connect(ui->comboMode, &QComboBox::currentTextChanged, this, &DesignAddItemsWidget::handleModeChanged);
    connect(ui->btnBrowseDestination, &QToolButton::clicked, this, &DesignAddItemsWidget::handleBrowseDestination);
    connect(ui->btnAppendFiles, &QToolButton::clicked, this, &DesignAddItemsWidget::handleAppendFiles);
    connect(ui->btnAppendFolders, &QToolButton::clicked, this, &DesignAddItemsWidget::handleAppendFolders);
    connect(ui->buttonBox, &QDialogButtonBox::clicked, this, &DesignAddItemsWidget::handleButtonBoxClicked);
    connect(ui->txtFilesFilter, &QLineEdit::textChanged, this, &DesignAddItemsWidget::handleFilesFilterChanged);
    connect(ui->chkSpecifyFilesToAdd, &QCheckBox::toggled, this, &DesignAddItemsWidget::handleSpecifyFilesToggled);
    connect(ui->chkRespectIgnoreList, &QCheckBox::toggled, this,
            &DesignAddItemsWidget::handleRespectIgnoreListToggled);
    initialize();
}

// Sets up the parts that need a design, once. Both lists are held in a processing cycle from here
// until enableUpdating() ends it, so whoever creates the window has to call that method.
void DesignAddItemsWidget::initialize()
{
    if (d->initialized || !d->liveDesign())
        return;
    setAttribute(Qt::WA_DeleteOnClose, true);
    // Closing this window does not count towards Qt's "last window closed", so it does not end the
    // application.
    setAttribute(Qt::WA_QuitOnClose, false);
    d->filesNode.startProcessingCycle();
    d->foldersNode.startProcessingCycle();

    d->filterOptionsWidget = new Marrowkit::DetailsWidget;
    d->filterOptionsWidget->setSummaryText(tr("File Table Filter Options"));
    d->filterOptionsWidget->setSummaryFontBold(true);
    d->filterOptionsWidget->setWidget(ui->widgetFilterSettings);
    d->filterOptionsWidget->setState(Marrowkit::DetailsWidget::Expanded);
    replaceLayout(ui->widgetFilterDetailsHolder, d->filterOptionsWidget, true);
    d->filterOptionsWidget->show();

    ui->btnBrowseDestination->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")));
    ui->btnAppendFiles->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/new_16x16.png")));
    ui->btnAppendFolders->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/new_16x16.png")));
    connect(ui->txtSearchPath, &QLineEdit::textChanged, this, &DesignAddItemsWidget::handleSearchPathChanged);

    // The window can be used in all three cases, but a missing path or folder gets a warning,
    // since there is nowhere to copy or move to. Links are still possible.
    const QString working = d->design->workingFolderPath();
    if (working.isEmpty()) {
        ui->lblWarningString->setText(tr("<font color='red'>Your design does not have a working path specified.<br>"
                                         "Copying and moving items will not be possible.</font>"));
    } else if (QDir(working).exists()) {
        ui->lblWarningString->hide();
    } else {
        ui->lblWarningString->setText(tr("<font color='red'>Your design's working path does not exist.<br>Copying "
                                         "and moving items will not be possible.</font>"));
    }
    setUpList(true);
    setUpList(false);
    setUpSearchTask();
    // handleModeChanged() returns at once while this flag is off, so it must be set before the
    // call that applies the first mode.
    d->initialized = true;
    handleModeChanged(ui->comboMode->currentText());
}

// Builds one of the two lists from node, activity filter, actions, view and info panel; files
// selects the side. It runs only from initialize(), which has checked the design, and the same
// code serves both sides so that they stay alike.
void DesignAddItemsWidget::setUpList(bool files)
{
    CoreGui::TreeNode& node = d->node(files);
    Core::ActivityPolicyFilter* filter = node.enableActivityControl(2, 3, 1, 0, 0, 1, true);
    (files ? d->filesActivityFilter : d->foldersActivityFilter) = filter;
    // The lists the filter announces are the counts of its own side: only
    // the other side is looked up again.
    connect(filter, &Core::ActivityPolicyFilter::activeSubjectsChanged, this,
            [this, files](const QList<QObject*>& active, const QList<QObject*>& inactive) {
                Core::ActivityPolicyFilter* other = d->activity(!files);
                QList<QObject*> other_active;
                QList<QObject*> other_inactive;
                if (other)
                    other->subjectsByActivity(&other_active, &other_inactive);
                // showInfoMessages() needs the active files as a list, to look up their
                // destinations, but only the number of folders. The arguments are therefore placed
                // by side: with 3 files and 2 folders active, a change among the folders still
                // passes the 3 files first.
                if (files)
                    showInfoMessages(active, inactive.size(), other_active.size(), other_inactive.size());
                else
                    showInfoMessages(other_active, other_inactive.size(), active.size(), inactive.size());
            });

    const bool working_folder_exists = d->design->workingFolder() && d->design->workingFolder()->exists();
    // The actions must exist before the loop further down sorts them into menus.
    createActions(files, working_folder_exists);

    CoreGui::ObserverWidget& view = d->view(files);
    replaceLayout(files ? ui->widgetFileViewHolder : ui->widgetFolderViewHolder, &view, false);
    Core::ObserverHints hints;
    hints.setActionHints(0x8040);
    hints.setActivityDisplayHint(2);
    hints.setActivityControlHint(3);
    hints.setDisplayFlagsHint(9);
    node.copyHints(&hints);
    // The view is given the add-items model in place of a table model of its own, so the extra
    // columns and their flags come from there.
    view.setCustomTableModel(&d->model(files));
    view.setObserverContext(&node);
    view.initialize(false);
    if (QTableView* table = view.tableView()) {
        // A view does not take ownership of its delegate, so the model is made its parent and
        // deletes it.
        table->setItemDelegate(new DesignAddItemsDelegate(&d->model(files)));
        table->setSelectionMode(QAbstractItemView::ExtendedSelection);
        table->setColumnHidden(d->model(files).logicalIndexSpare(), true);
    }
    // The list actions, one menu per category on the view's tool bar.
    QList<QAction*>& actions = files ? d->fileActions : d->folderActions;
    QMap<QString, QMenu*> menus;
    for (QAction* action : std::as_const(actions)) {
        const QString category = action->property("category").toString();
        // The reference points into the map, so the assignment below stores the new menu for the
        // next action of the same category. Tool buttons appear in the order in which
        // createActions() first uses each category, and a category without actions gets none.
        QMenu*& menu = menus[category];
        if (!menu) {
            menu = new QMenu(category, this);
            QAction* menu_action = view.actionToolBar()->addAction(category);
            menu_action->setMenu(menu);
            if (auto* button = qobject_cast<QToolButton*>(view.actionToolBar()->widgetForAction(menu_action)))
                button->setPopupMode(QToolButton::InstantPopup);
        }
        menu->addAction(action);
    }
    view.show();

    DesignItemInfoWidget& info = files ? d->filesInfoWidget : d->foldersInfoWidget;
    replaceLayout(files ? ui->widgetFileInfoWidgetHolder : ui->widgetFolderInfoWidgetHolder, &info, false);
    info.setPropertiesSectionVisible(false);
    info.setCategorySectionVisible(false);
    info.setAssociationButtonVisible(false);
    info.setButtonsSectionVisible(false);
    info.setReadOnly(true);
    connect(&view, &CoreGui::ObserverWidget::selectedObjectsChanged, &info,
            &DesignItemInfoWidget::handle_SelectionChanged);

    // Until this call the model behaves like its base class and shows no choices. An empty working
    // folder path also locks the Action column, which leaves candidates at the default, a link to
    // the current location.
    d->model(files).setDesign(d->design);
    d->model(files).setDesignWorkingFolderPath(d->design->workingFolderPath());
    // A file's action or version choice moves its destination, which may be
    // a file of the design: the summary counts those.
    if (files) {
        connect(&d->filesModel, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& changed) {
            // The model announces the destination cell as well as the edited one, so testing for
            // the edited column gives one refresh for each edit. The bulk setters do not pass
            // through here; setListProperty() refreshes the summary itself.
            if (changed.column() == d->filesModel.logicalIndexAction()
                || changed.column() == d->filesModel.logicalIndexAppendVersion())
                refreshInfoMessages();
        });
    }
}

// Fills the action list of one side. The category is kept as a property on each action, where
// setUpList() reads it to build the menus. Move, copy and link are offered only if the working
// folder exists, so without it that menu is absent and the other three remain.
void DesignAddItemsWidget::createActions(bool files, bool working_folder_exists)
{
    QList<QAction*>& actions = files ? d->fileActions : d->folderActions;
    auto add = [&](const QString& text, const QString& category, auto slot) {
        auto* action = new QAction(text, this);
        // Both sides use the same texts, so the object name carries the side: "files: Invert" and
        // "folders: Invert" can be told apart.
        action->setObjectName((files ? QStringLiteral("files: ") : QStringLiteral("folders: ")) + text);
        action->setProperty("category", category);
        connect(action, &QAction::triggered, this, slot);
        actions.append(action);
    };
    const QString activity = tr("Activity");
    const QString action_category = tr("Action");
    const QString conflict = tr("Destination Path Conflict Handling");
    const QString version = tr("Version Number Appending Options");
    add(tr("Invert"), activity, [this, files]() {
        if (Core::ActivityPolicyFilter* filter = d->activity(files))
            filter->invertActivity();
    });
    add(tr("All Active"), activity, [this, files]() { files ? setAllFilesActive() : setAllFoldersActive(); });
    add(tr("None Active"), activity, [this, files]() { files ? setAllFilesInactive() : setAllFoldersInactive(); });
    if (working_folder_exists) {
        if (files) {
            add(tr("Move Then Add"), action_category, [this]() { setMoveAllFiles(); });
            add(tr("Copy Then Add"), action_category, [this]() { setCopyAllFiles(); });
            add(tr("Link To Current Location"), action_category, [this]() { setAddFromCurrentAllFiles(); });
        } else {
            add(tr("Move All"), action_category, [this]() { setMoveAllFolders(); });
            add(tr("Copy All"), action_category, [this]() { setCopyAllFolders(); });
            add(tr("Link To Current Location"), action_category, [this]() { setAddFromCurrentAllFolders(); });
        }
    }
    add(tr("Overwrite"), conflict, [this, files]() { files ? setOverwriteAllFiles() : setOverwriteAllFolder(); });
    add(tr("Skip"), conflict, [this, files]() { files ? setSkipAllFiles() : setSkipAllFolders(); });
    add(tr("Append Version"), version,
        [this, files]() { files ? setAppendVersionAllFiles() : setAppendVersionAllFolders(); });
    add(tr("Don't Append Version"), version,
        [this, files]() { files ? setDoNotAppendVersionAllFiles() : setDoNotAppendVersionAllFolders(); });
}

// Connects the file search to the window and builds its progress row. The Search button starts the
// task directly, and the window learns of the start and the end through the task's signals, so a
// search started in another way reaches the same handlers.
void DesignAddItemsWidget::setUpSearchTask()
{
    const int id = d->fileUtils.findTaskID(Core::FileUtils::findFilesTaskName());
    d->fileUtils.setTaskLocal(id);
    d->searchTask = d->fileUtils.searchTask();
    connect(d->fileUtils.searchTask(), &Core::Task::taskCompleted, this,
            &DesignAddItemsWidget::handleFileListAvailable);
    connect(d->fileUtils.searchTask(), &Core::Task::taskStarted, this,
            &DesignAddItemsWidget::handleFileListProcessBusy);
    // The search's log (and the files it found that are not offered) is
    // what the task display's Log button shows: the filter log is no tab of
    // this mode.
    CoreGui::TaskManagerGui::instance()->assignLoggerEngineToTask(d->fileUtils.searchTask(), 0);
    d->taskWidget = CoreGui::TaskManagerGui::instance()->singleTaskWidget(d->fileUtils.searchTask()->taskID());
    d->taskWidget->setMinimumWidth(700);
    d->taskWidget->progressBar()->setMinimumWidth(300);
    // The task display shows progress only: the search starts from here.
    auto* holder = new QWidget;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    auto* start = new QPushButton(tr("Search"), holder);
    start->setObjectName(QStringLiteral("btnStartSearch"));
    connect(start, &QPushButton::clicked, d->fileUtils.searchTask(), &Core::Task::start);
    row->addWidget(start);
    row->addWidget(d->taskWidget);
    replaceLayout(ui->widgetProgressInfoHolder, holder, false);
    d->taskWidget->show();
}

// Modes

QString DesignAddItemsWidget::widgetModeToString(WidgetMode mode)
{
    // A number outside the table would read past its end, so it gives a null string.
    if (mode < AddFilesAndFolders || mode > AddFilesUnderPath)
        return QString();
    return QString::fromLatin1(kModeTexts[mode]);
}

DesignAddItemsWidget::WidgetMode DesignAddItemsWidget::stringToWidgetMode(const QString& text)
{
    for (int mode = AddFilesAndFolders; mode <= AddFilesUnderPath; ++mode) {
        if (text == QLatin1String(kModeTexts[mode]))
            return WidgetMode(mode);
    }
    // Unknown text, such as the empty text of a combo box with no selection, falls back to the
    // first mode.
    return AddFilesAndFolders;
}

DesignAddItemsWidget::WidgetMode DesignAddItemsWidget::widgetMode() const
{
    // The combo box is the only place where the mode is kept, so there is no second copy to bring
    // into line.
    return stringToWidgetMode(ui->comboMode->currentText());
}

// Selects the mode in the combo box, and the text change it sends runs handleModeChanged().
// Setting the mode that is already selected sends no change, so nothing is worked out again.
void DesignAddItemsWidget::setWidgetMode(WidgetMode mode)
{
    if (QPushButton* apply = ui->buttonBox->button(QDialogButtonBox::Apply))
        apply->setVisible(true);
    ui->comboMode->setCurrentIndex(
        ui->comboMode->findText(widgetModeToString(mode), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void DesignAddItemsWidget::setSearchPath(const QString& path)
{
    ui->txtSearchPath->setText(path);
}

// Shows the controls that belong to the mode and calls validate() once in either branch. The
// buttons for appending items belong to the first mode and the search path to the other two. The
// mode that adds all files under a path deals with files alone, so it turns off the second tab,
// removes the filter log and shows the file filter instead.
void DesignAddItemsWidget::handleModeChanged(const QString& text)
{
    if (!d->initialized)
        return;
    const WidgetMode mode = stringToWidgetMode(text);
    const bool under_path = mode == AddFilesUnderPath;
    ui->widgetAppendItemsHolder->setVisible(mode == AddFilesAndFolders);
    ui->widgetSearchPathHolder->setVisible(mode != AddFilesAndFolders);
    ui->lineAboveInfoString->setVisible(true);
    if (under_path) {
        validate();
        // The tab is addressed by position. The log tab is appended at the end, so adding or
        // removing it does not shift this one.
        ui->tabWidgetItemLists->setTabEnabled(1, false);
        showFilterLog(false);
        ui->chkSpecifyFilesToAdd->setVisible(true);
        ui->txtFilesFilter->setVisible(true);
        return;
    }
    ui->tabWidgetItemLists->setTabEnabled(1, true);
    ui->chkSpecifyFilesToAdd->setVisible(false);
    ui->txtFilesFilter->setVisible(false);
    showFilterLog(true);
    validate();
}

// Adds or removes the tab with the filter log. Removing a tab does not delete its page, so the log
// keeps its content and the same widget returns when the mode changes back. The widget and its
// logger engine are created when the log is first shown.
void DesignAddItemsWidget::showFilterLog(bool shown)
{
    if (!shown) {
        if (d->logWidget) {
            const int index = ui->tabWidgetItemLists->indexOf(d->logWidget);
            if (index >= 0)
                ui->tabWidgetItemLists->removeTab(index);
        }
        return;
    }
    if (!d->logWidget) {
        d->logEngineName = tr("Add Files Filter Log");
        // The name is passed by pointer, and the destructor later uses what d->logEngineName holds
        // to find the engine, so the member must not be changed elsewhere.
        d->logWidget = CoreGui::LoggerGui::createLogWidget(&d->logEngineName, 1, QString(), true, 0x7e);
    }
    if (d->logWidget && ui->tabWidgetItemLists->indexOf(d->logWidget) < 0)
        d->logTabIndex = ui->tabWidgetItemLists->addTab(d->logWidget, tr("Files Filter Log"));
}

// Lets the lists show their content after set-up or after disableUpdating(). The flag is set
// before validate() runs. A processing cycle is ended only if one is active, so a second call does
// not end a cycle that was never started, and the columns are sized last, when the rows are there
// to be measured.
void DesignAddItemsWidget::enableUpdating()
{
    d->updatingEnabled = true;
    validate();
    for (bool files : {true, false}) {
        if (d->node(files).isProcessingCycleActive())
            d->node(files).endProcessingCycle(true);
        resizeList(files);
    }
}

// Holds both lists in a processing cycle again, for example around a larger change. The matching
// enableUpdating() has to follow, since it ends the cycles and validates.
void DesignAddItemsWidget::disableUpdating()
{
    d->updatingEnabled = false;
    d->filesNode.startProcessingCycle();
    d->foldersNode.startProcessingCycle();
}

// Activity and bulk setters

void DesignAddItemsWidget::setAllFilesActive()
{
    if (d->filesActivityFilter)
        d->filesActivityFilter->setAllActive();
}

void DesignAddItemsWidget::setAllFilesInactive()
{
    if (d->filesActivityFilter)
        d->filesActivityFilter->setNoneActive();
}

void DesignAddItemsWidget::setAllFoldersActive()
{
    if (d->foldersActivityFilter)
        d->foldersActivityFilter->setAllActive();
}

void DesignAddItemsWidget::setAllFoldersInactive()
{
    if (d->foldersActivityFilter)
        d->foldersActivityFilter->setNoneActive();
}

void DesignAddItemsWidget::resizeList(bool files)
{
    if (QTableView* table = d->view(files).tableView()) {
        // The columns are fitted first, and then the last one is stretched over the space that is
        // left.
        table->resizeColumnsToContents();
        table->horizontalHeader()->setStretchLastSection(true);
    }
}

// Writes one choice to the whole list, inactive items included. With overwrite off, only items
// that lack the property get the value, so choices already made by hand stay. The text goes
// straight to the items and not through the model's setData(), so no cell is announced as changed;
// the view and the summary are therefore refreshed here. resize is wanted where the choice can
// change the length of the destination text.
void DesignAddItemsWidget::setListProperty(bool files, const char* property, const QString& value, bool overwrite,
                                           bool resize)
{
    for (QObject* item : d->node(files).subjectReferences()) {
        if (overwrite || !AddItems::hasProperty(item, property))
            AddItems::setPropertyText(item, property, value);
    }
    if (files)
        d->filesView.refresh();
    else
        d->foldersNode.refreshViewsLayout();
    if (resize)
        resizeList(files);
    // The summary looks at the destinations of files only, so a choice made for folders does not
    // change it.
    if (files)
        refreshInfoMessages();
}

// This does not ask whether the Action column can be edited. The menu offers it only when the
// working folder exists, and a direct caller has to check that for itself.
void DesignAddItemsWidget::setMoveAllFiles(bool overwrite_properties)
{
    setListProperty(true, AddItems::AddItemPathProperty, IDesign::addItemActionToString(IDesign::MoveThenAdd),
                    overwrite_properties, true);
}

void DesignAddItemsWidget::setCopyAllFiles(bool overwrite_properties)
{
    setListProperty(true, AddItems::AddItemPathProperty, IDesign::addItemActionToString(IDesign::CopyThenAdd),
                    overwrite_properties, true);
}

void DesignAddItemsWidget::setAddFromCurrentAllFiles(bool overwrite_properties)
{
    setListProperty(true, AddItems::AddItemPathProperty,
                    IDesign::addItemActionToString(IDesign::LinkToCurrentLocation), overwrite_properties, true);
}

// Linked files get this choice as well. It has no effect on them until their action becomes copy
// or move, because the suffix is used only for a destination in the working folder.
void DesignAddItemsWidget::setAppendVersionAllFiles(bool overwrite_properties)
{
    setListProperty(true, AddItems::AppendVersionNumberProperty,
                    IDesign::appendVersionNumberOptionsToString(IDesign::AppendVersionNumber), overwrite_properties,
                    true);
}

void DesignAddItemsWidget::setDoNotAppendVersionAllFiles(bool overwrite_properties)
{
    setListProperty(true, AddItems::AppendVersionNumberProperty,
                    IDesign::appendVersionNumberOptionsToString(IDesign::DontAppendVersionNumber),
                    overwrite_properties, true);
}

// The choice is stored even for files whose destination is free at the moment, although the table
// lets a single cell be edited only when it is taken. It is then already in place if a conflict
// appears later. The columns keep their width, since the destination text stays the same.
void DesignAddItemsWidget::setOverwriteAllFiles(bool overwrite_properties)
{
    setListProperty(true, AddItems::ConflictHandlingProperty,
                    IDesign::localizeConflictHandlingToString(IDesign::ConflictOverwrite), overwrite_properties, false);
}

void DesignAddItemsWidget::setSkipAllFiles(bool overwrite_properties)
{
    setListProperty(true, AddItems::ConflictHandlingProperty,
                    IDesign::localizeConflictHandlingToString(IDesign::ConflictSkip), overwrite_properties, false);
}

void DesignAddItemsWidget::setMoveAllFolders(bool overwrite_properties)
{
    setListProperty(false, AddItems::AddItemPathProperty, IDesign::addItemActionToString(IDesign::MoveThenAdd),
                    overwrite_properties, true);
}

void DesignAddItemsWidget::setCopyAllFolders(bool overwrite_properties)
{
    setListProperty(false, AddItems::AddItemPathProperty, IDesign::addItemActionToString(IDesign::CopyThenAdd),
                    overwrite_properties, true);
}

void DesignAddItemsWidget::setAddFromCurrentAllFolders(bool overwrite_properties)
{
    setListProperty(false, AddItems::AddItemPathProperty,
                    IDesign::addItemActionToString(IDesign::LinkToCurrentLocation), overwrite_properties, true);
}

void DesignAddItemsWidget::setAppendVersionAllFolders(bool overwrite_properties)
{
    setListProperty(false, AddItems::AppendVersionNumberProperty,
                    IDesign::appendVersionNumberOptionsToString(IDesign::AppendVersionNumber), overwrite_properties,
                    true);
}

void DesignAddItemsWidget::setDoNotAppendVersionAllFolders(bool overwrite_properties)
{
    setListProperty(false, AddItems::AppendVersionNumberProperty,
                    IDesign::appendVersionNumberOptionsToString(IDesign::DontAppendVersionNumber),
                    overwrite_properties, true);
}

void DesignAddItemsWidget::setOverwriteAllFolder(bool overwrite_properties)
{
    setListProperty(false, AddItems::ConflictHandlingProperty,
                    IDesign::localizeConflictHandlingToString(IDesign::ConflictOverwrite), overwrite_properties, false);
}

void DesignAddItemsWidget::setSkipAllFolders(bool overwrite_properties)
{
    setListProperty(false, AddItems::ConflictHandlingProperty,
                    IDesign::localizeConflictHandlingToString(IDesign::ConflictSkip), overwrite_properties, false);
}

// Active files whose copy or move would land on a file the design already
// holds: they already exist in the design, at their destination.
int DesignAddItemsWidget::designFilesWrittenOver(const QList<QObject*>& active_files) const
{
    IDesign* design = d->liveDesign();
    if (!design || !d->filesActivityFilter)
        return 0;
    const QString appending = IDesign::appendVersionNumberOptionsToString(IDesign::AppendVersionNumber);
    int count = 0;
    for (QObject* item : active_files) {
        // A file whose action was never set has no text here and is passed over like a link, which
        // is also the default the table would give it.
        if (!AddItems::isCopyOrMove(AddItems::propertyText(item, AddItems::AddItemPathProperty)))
            continue;
        const bool append = AddItems::propertyText(item, AddItems::AppendVersionNumberProperty) == appending;
        const AddItems::Destination target = AddItems::destinationFor(design, item, append);
        // A file that would be copied onto itself is not counted. Of three active files, one
        // linked, one already lying at its destination and one aimed at another file of the
        // design, only the last adds to the count.
        if (target.isValid() && !Core::FileUtils::comparePaths(target.absolute, item->objectName())
            && design->hasFileAtPath(target.absolute, Core::FileUtils::platformCaseSensitivity()))
            ++count;
    }
    return count;
}

// The summary under the mode row, with what the last apply kept of the
// files it wrote over and why it could not add others.
void DesignAddItemsWidget::refreshInfoMessages()
{
    QList<QObject*> files_active;
    QList<QObject*> files_inactive;
    QList<QObject*> folders_active;
    QList<QObject*> folders_inactive;
    if (d->filesActivityFilter)
        d->filesActivityFilter->subjectsByActivity(&files_active, &files_inactive);
    if (d->foldersActivityFilter)
        d->foldersActivityFilter->subjectsByActivity(&folders_active, &folders_inactive);
    showInfoMessages(files_active, files_inactive.size(), folders_active.size(), folders_inactive.size());
}

// Builds the whole summary anew from the counts, the kept copies and the failures. The text under
// the mode row is rich text with shortened paths, while the tool tip gathers the same notes in
// full, one to a line.
void DesignAddItemsWidget::showInfoMessages(const QList<QObject*>& active_files, int inactive, int active_folders,
                                            int inactive_folders)
{
    const int active = int(active_files.size());
    // Files left out before they reached the list are added to the inactive ones: 4 inactive and 6
    // ignored files show as 10.
    const QString files_ignored = QString::number(inactive + d->ignoredFileCount);
    // A file that will be written over appears in two numbers, as one to be added and as one that
    // already exists. With 3 existing files and 2 active ones landing on design files, the text
    // says 5.
    const QString files_existing = QString::number(d->existingFileCount + designFilesWrittenOver(active_files));
    const QString folders_ignored = QString::number(inactive_folders + d->ignoredFolderCount);
    const QString folders_existing = QString::number(d->existingFolderCount);
    QString text;
    // This mode handles files alone, so its text has no folder counts and does not look at
    // active_folders.
    if (widgetMode() == AddFilesUnderPath) {
        if (active > 0)
            text = tr("<font color='green'><b>Files that will be added to your design using your current "
                      "selection:</b><br>%1 file(s) to be added, %2 file(s) ignored or inactive, %3 file(s) already "
                      "exist in your design</font>")
                       .arg(QString::number(active), files_ignored, files_existing);
        else
            text = tr("<font color='black'><b>No files will be added to your design under your current "
                      "selection:</b><br>%1 file(s) ignored or inactive, %2 file(s) already exist in your "
                      "design</font>")
                       .arg(files_ignored, files_existing);
    } else if (active > 0 || active_folders > 0) {
        text = tr("<font color='green'><b>Items that will be added to your design using your current "
                  "selection:</b><br>%1 file(s) to be added, %2 file(s) ignored or inactive, %3 file(s) already "
                  "exist in your design<br>%4 folder(s) to be added, %5 folder(s) ignored or inactive, %6 folder(s) "
                  "already exist in your design</font>")
                   .arg(QString::number(active), files_ignored, files_existing, QString::number(active_folders),
                        folders_ignored, folders_existing);
    } else {
        text = tr("<font color='black'><b>No items will be added to your design under your current "
                  "selection:</b><br>%1 file(s) ignored or inactive, %2 file(s) already exist in your design<br>%3 "
                  "folder(s) ignored or inactive, %4 folder(s) already exist in your design</font>")
                   .arg(files_ignored, files_existing, folders_ignored, folders_existing);
    }
    // A long path would widen the window: the summary names the copies with
    // paths shortened in the middle, and its tool tip names them in full.
    const QFontMetrics metrics(ui->lblInfoMessage->font());
    // The limit is a width in pixels, about 60 average characters of the label's font, so it
    // follows the font in use.
    const int path_width = metrics.averageCharWidth() * 60;
    const auto shortened = [&metrics, path_width](const QString& path) {
        return metrics.elidedText(path, Qt::ElideMiddle, path_width);
    };
    QStringList notes;
    for (const auto& [path, copy] : std::as_const(d->keptCopies)) {
        notes.append(Core::FileBackup::keptCopyNote(path, copy) + QLatin1Char('.'));
        // The paths are shortened before the text is escaped. The other way round, the cut could
        // fall inside an entity such as &amp; and leave a broken piece in the label.
        text += QStringLiteral("<br><font color='magenta'>")
                + Core::FileBackup::keptCopyNote(shortened(path), shortened(copy)).toHtmlEscaped()
                + QStringLiteral(".</font>");
    }
    // What the last apply could not add, each in one line that ends with
    // its reason; the tool tip has the whole text.
    for (const QString& failure : std::as_const(d->applyFailures)) {
        notes.append(failure);
        // A failure holds a path and a reason, so it gets twice the width, about 120 characters.
        // Cutting in the middle keeps the reason at the end readable.
        text += QStringLiteral("<br><font color='red'>")
                + metrics.elidedText(failure, Qt::ElideMiddle, 2 * path_width).toHtmlEscaped()
                + QStringLiteral("</font>");
    }
    ui->lblInfoMessage->setText(text);
    // With no notes the joined text is empty, which also removes the tool tip of an earlier apply.
    ui->lblInfoMessage->setToolTip(notes.join(QLatin1Char('\n')));
}

// Accessors

IDesign* DesignAddItemsWidget::design() const
{
    // This can be null, both for a window made without a design and later on, so callers have to
    // test it.
    return d->liveDesign();
}

Core::Observer* DesignAddItemsWidget::filesList() const
{
    // The list belongs to the window and goes with it, so the pointer must not be kept after the
    // window closes. The same holds for the folder list and for fileUtils().
    return &d->filesNode;
}

Core::Observer* DesignAddItemsWidget::foldersList() const
{
    return &d->foldersNode;
}

Core::ActivityPolicyFilter* DesignAddItemsWidget::filesActivityFilter() const
{
    // This is null if the window was made without a design, since setUpList() never ran.
    return d->filesActivityFilter;
}

Core::ActivityPolicyFilter* DesignAddItemsWidget::foldersActivityFilter() const
{
    return d->foldersActivityFilter;
}

QList<QUrl> DesignAddItemsWidget::appendedUrls() const
{
    return d->appendedUrls;
}

Core::FileUtils* DesignAddItemsWidget::fileUtils() const
{
    return &d->fileUtils;
}

QString DesignAddItemsWidget::logEngineName() const
{
    // The name is empty until the filter log is first shown, and the destructor takes an empty
    // name to mean that there is no engine to detach.
    return d->logEngineName;
}

int DesignAddItemsWidget::ignoredFileCount() const
{
    // This leaves out the inactive files, which the summary adds to it.
    return d->ignoredFileCount;
}

int DesignAddItemsWidget::existingFileCount() const
{
    // This does not include active files that would be written over a design file; the summary
    // counts those separately and adds them.
    return d->existingFileCount;
}

int DesignAddItemsWidget::ignoredFolderCount() const
{
    return d->ignoredFolderCount;
}

int DesignAddItemsWidget::existingFolderCount() const
{
    return d->existingFolderCount;
}

} // namespace TervalonCore
