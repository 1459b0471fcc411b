// The structure editor page: construction, binding to a structure, the
// refresh of its information, the read-only switch and the structure-wide
// fields. The tree, nodes, items and lists have their own files.
#include "designstructurewidget.h"
#include "ui_designstructurewidget.h"

#include "designstructurewidgetdata.h"

#include <corvexagui/lineeditstyles.h>
#include <structures/designnode.h>
#include <structures/itemgrouping.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/designtarget.h>
#include <structures/fileassociation.h>
#include <structures/structurelog.h>

#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexagui/treenode.h>

#include <QAbstractItemView>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QPointer>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>

namespace TervalonCore {

// Members are built in the order in which the struct declares them, whatever the order here, so an
// initialiser must not rely on one written above it.
DesignStructureWidgetData::DesignStructureWidgetData()
    : mimeTypeViewer(true, false, false)
    , targetsList(CoreGui::ObserverWidget::TreeView)
    , structureTree(CoreGui::ObserverWidget::TreeView)
    , groupingsList(CoreGui::ObserverWidget::TreeView)
    , associationDetails(nullptr, nullptr)
    , groupingDetails(nullptr, nullptr)
    , structureProperties(0, true, Qt::TopToolBarArea)
    , nodePropertiesBrowser(0, true, Qt::TopToolBarArea)
    , overviewView(0xfffd, 14)
    , ignoreListView(0xfffd, 14)
{
}

namespace {

// Puts one widget into a holder through a fresh margin-less layout.
void placeAndShow(QWidget* holder, QWidget* widget)
{
    // A widget takes a new layout only when it has none, so the old one goes first; deleting null
    // does nothing. The widgets the old layout arranged stay children of the holder.
    delete holder->layout();
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // This makes the holder the parent of the widget, although the embedded widgets are members of
    // d; the destructor of the page depends on this double tie being undone in the right order.
    layout->addWidget(widget);
    if (widget->layout())
        widget->layout()->setContentsMargins(0, 0, 0, 0);
    // Moving a widget to another parent can leave it hidden. Showing it inside a hidden holder is
    // harmless: it appears when the holder does.
    widget->show();
}

// The words bring their own leading space, and only 1 takes the singular: 0 gives "0 design
// targets", 1 gives "1 design target".
QString countText(int count, const QString& one, const QString& many)
{
    return QString::number(count) + (count == 1 ? one : many);
}

} // namespace

// The order of the steps matters. setupUi() creates the holders and connects the on_ slots by
// name, and many of those slots read d. So d has to exist before placeEmbeddedWidgets() fills the
// target type box, whose first entry moves the current index from -1 to 0 and calls such a slot.
// The structure comes last, because showing it needs the lists, the panels and removeAction in
// place.
DesignStructureWidget::DesignStructureWidget(DesignStructure* structure, QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::DesignStructureWidget)
    , d(nullptr)
{
    m_ui->setupUi(this);
    // setUpSections() puts a panel into this holder later and shows the panel, which does not make
    // the hidden holder itself visible.
    m_ui->detailsHolderProperties->hide();
    d = new DesignStructureWidgetData;
    constructPage();
    placeEmbeddedWidgets();
    setUpSections();
    setDesignStructure(structure);
}

DesignStructureWidget::~DesignStructureWidget()
{
    if (d->selectedNode)
        d->selectedNode->removeEventFilter(d->selectedNode);
    // The structure is not owned by the page and may be gone by now, in which case the pointer
    // reads null. If it lives on, the associations hung up for the tree view are taken down.
    if (d->structure)
        d->structure->cleanupFileAssociationsInStructureView();
    // The tree view must not outlive the extension tree it shows.
    d->structureTree.setObserverContext(nullptr);
    // The extension tree belongs to the page; the tracked pointer makes this a plain delete of
    // null if the tree has already gone.
    delete d->extensionTree.data();
    // Frees just the table of pointers. The widgets it names are children of the page and stay
    // until the QWidget base is destroyed, so the holders still exist while d goes.
    delete m_ui;
    m_ui = nullptr;
    // The structure tree goes with d: the last events of its views' viewports
    // (each view it has made, also one made while the above let its context
    // go) must not come here, where they would ask the tree being destroyed.
    for (QWidget* widget : d->structureTree.findChildren<QWidget*>())
        widget->removeEventFilter(this);
    // Must happen here and not later: the embedded widgets are members of d and at the same time
    // children of the holders. Their destructors take them off the holders, so the QWidget base
    // does not delete them a second time.
    delete d;
}

void DesignStructureWidget::constructPage()
{
    // The path field is for display, yet on_btnOpenDesignStructure_clicked() reads its text back
    // as the file to open.
    m_ui->txtDatabaseFilePath->setReadOnly(true);
    m_ui->widgetAssociationSelectionDetailsHolder->setEnabled(false);
    m_ui->widgetSelectedNodeDetails->setEnabled(false);
    m_ui->widgetItemGroupingDetails->setEnabled(false);
    m_ui->btnUnassignedAssociationsNode->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/up_16x16.png")));
    m_ui->btnDesignTargetAssignReferenceNode->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/up_16x16.png")));
    m_ui->btnOpenDesignStructure->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")));
    m_ui->btnAssignDesignNodeIcon->setIcon(QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")));
    // Stays hidden until applyReadOnlyRules() has a message to show.
    m_ui->widgetMessageHolder->hide();
    m_ui->lblDatabaseMessageIcon->setPixmap(
        QIcon(QStringLiteral(":/corvexa/coregui/icons/warning_16x16.png")).pixmap(16, 16));
    m_ui->lblDatabaseMessageText->clear();
}

// Meant to run once: the connections below are made without Qt::UniqueConnection, so a second run
// would call the handlers twice for one signal.
void DesignStructureWidget::placeEmbeddedWidgets()
{
    placeAndShow(m_ui->widgetMimeTypesHolder, &d->mimeTypeViewer);
    // The viewer is the drag source of new file associations.
    d->mimeTypeViewer.tableView()->setDragEnabled(true);
    // Files can be dragged out of the viewer but not dropped into it.
    d->mimeTypeViewer.tableView()->setDragDropMode(QAbstractItemView::DragOnly);
    placeAndShow(m_ui->widgetDesignTargetsListHolder, &d->targetsList);
    // The entries carry text and no data, so a type can be told by its text or by its place in
    // this list; changing the order here changes the index that
    // on_cmbTargetType_currentIndexChanged() receives.
    for (int type : {DesignTarget::TargetUnspecified, DesignTarget::TargetBuild, DesignTarget::TargetExport,
                     DesignTarget::TargetFolderLocalizationLookup})
        m_ui->cmbTargetType->addItem(DesignTarget::targetTypeToString(DesignTarget::TargetType(type)));

    // Associations hang under their nodes grouped by the category they have
    // among the structure's file associations.
    d->structureTree.setCategorizedHierarchyDefault(true);
    placeAndShow(m_ui->widgetDesignNodesHolder, &d->structureTree);
    // Owned by the page as its QObject child, and needed before the first structure is shown,
    // because setReadOnly() switches it without a null check.
    d->removeAction = new QAction(QIcon(QStringLiteral(":/corvexa/coregui/icons/delete_black_16x16.png")),
                                  tr("Remove Selected Items"), this);
    d->removeAction->setObjectName(QStringLiteral("actionRemoveSelectedItems"));
    connect(d->removeAction, &QAction::triggered, this, &DesignStructureWidget::handleStructureDeleteRequest);
    d->structureTree.actionToolBar()->addAction(d->removeAction);

    placeAndShow(m_ui->widgetItemGroupingsListHolder, &d->groupingsList);
    // The display browser shows only what the tree node class itself declares.
    d->nodeDisplayBrowser.setClassFilter({QStringLiteral("TreeNode")}, true);
    placeAndShow(m_ui->widgetDesignNodeDisplayPropertiesHolder, &d->nodeDisplayBrowser);
    d->nodePropertiesBrowser.setNewPropertyType(2);
    placeAndShow(m_ui->widgetDesignNodePropertiesHolder, &d->nodePropertiesBrowser);
    placeAndShow(m_ui->widgetWorkingFolderOverviewHolder, &d->overviewView);
    // With the buttons switched off, edits in the detail widgets reach the page through
    // detailsChanged, connected below.
    d->associationDetails.toggleButtonBox(false);
    placeAndShow(m_ui->widgetAssociationSelectionDetailsHolder, &d->associationDetails);
    d->groupingDetails.toggleButtonBox(false);
    placeAndShow(m_ui->widgetItemGroupingDetails, &d->groupingDetails);
    placeAndShow(m_ui->widgetVersionControlIgnoreListHolder, &d->ignoreListView);
    d->structureProperties.setNewPropertyType(2);
    // In Qt a widget disabled by itself stays so when its parent is enabled. setReadOnly(false)
    // enables widgetHolderProperties, but that alone does not enable this browser.
    d->structureProperties.setEnabled(false);
    // Added to the layout the form already gave this holder, not through placeAndShow(), which
    // would delete that layout. The holder must therefore have a layout in the form.
    m_ui->widgetHolderProperties->layout()->addWidget(&d->structureProperties);

    connect(&d->targetsList, &CoreGui::ObserverWidget::addActionNewItem_triggered, this,
            &DesignStructureWidget::handle_addDesignTargetRequest);
    connect(&d->targetsList, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
            &DesignStructureWidget::handle_SelectedDesignTargetChanged);
    connect(&d->structureTree, &CoreGui::ObserverWidget::addActionNewItem_triggered, this,
            &DesignStructureWidget::handle_addNodeRequest);
    // The tree's selection signal has two receivers, and Qt calls them in the order of connection:
    // this handler first, then the lambda that feeds the property browsers.
    connect(&d->structureTree, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
            &DesignStructureWidget::handle_SelectedNodeChanged);
    connect(&d->structureTree, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
            [this](const QList<QObject*>& objects) {
                // The browsers show one object at a time. With nothing selected, or with two or
                // more objects, both are given null.
                QObject* single = objects.size() == 1 ? objects.first() : nullptr;
                d->nodeDisplayBrowser.setObject(single);
                d->nodePropertiesBrowser.setObject(single);
            });
    connect(&d->groupingsList, &CoreGui::ObserverWidget::addActionNewItem_triggered, this,
            &DesignStructureWidget::handle_addItemGroupingRequest);
    connect(&d->groupingsList, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
            &DesignStructureWidget::handle_SelectedItemGroupingChanged);
    connect(&d->associationDetails, &FileAssociationDetailWidget::detailsChanged, this,
            &DesignStructureWidget::handle_SelectedAssociationDetailsChanged);
    connect(&d->groupingDetails, &ItemGroupingDetailWidget::detailsChanged, this,
            &DesignStructureWidget::handle_SelectedItemGroupingDetailsChanged);
    // textChanged also fires when the program sets the text, which is why fillFields() blocks this
    // box while loading the list.
    connect(m_ui->txtIgnoreList, &QPlainTextEdit::textChanged, this, &DesignStructureWidget::handle_IgnoreListChanged);
}

// Moves the contents of the form into titled panels: the panel goes into the holder, and the
// content widget goes into the panel. A new section needs one more row in the table and nothing
// else here.
void DesignStructureWidget::setUpSections()
{
    struct Section
    {
        Marrowkit::DetailsWidget* panel;
        QWidget* holder;
        QWidget* content;
        // Converted with fromLatin1() and not passed through tr(), so the text must stay within
        // Latin-1.
        const char* summary;
        // Null means that the row sets no additional text. Among those panels are the ones whose
        // text refreshExtendedSummaryTexts() works out from the structure.
        const char* additional;
        bool expanded;
    };
    // The rows hold addresses of members of d and widgets of the form, so both must exist before
    // this runs.
    const Section sections[] = {
        {&d->detailsDesignTargets, m_ui->detailsHolderDesignTargets, m_ui->widgetHolderDesignTargets,
         "Design Targets", nullptr, true},
        {&d->detailsDefaults, m_ui->detailsHolderFileFolderDefaults, m_ui->widgetHolderFileFolderDefaults, "Defaults",
         "Defaults for file and folders", false},
        {&d->detailsNodes, m_ui->detailsHolderNodes, m_ui->widgetHolderNodes, "Nodes & File Associations", nullptr,
         true},
        {&d->detailsWorkingFolderStructure, m_ui->detailsHolderWorkingFolderStructure,
         m_ui->widgetHolderWorkingFolderStructure, "Design Working Folder Structure",
         "Preview of the working folder structure defined by this design structure", false},
        {&d->detailsVersionControlIgnoreList, m_ui->detailsHolderVersionControlIgnoreList,
         m_ui->widgetHolderVersionControlIgnoreList, "Version Control Ignore List",
         "Allows you to generate an ignore list match string to use with your version control system", false},
        {&d->detailsIgnoreList, m_ui->detailsHolderIgnoreLists, m_ui->widgetHolderIgnoreList,
         "Design Structure Ignore List", "Items matching the ignore list will be ignored by this design structure",
         false},
        {&d->detailsItemGroupings, m_ui->detailsHolderItemGroupings, m_ui->widgetHolderItemGroupings,
         "Item Groupings", nullptr, false},
        {&d->detailsGeneralInformation, m_ui->detailsHolderGeneralInformation, m_ui->widgetHolderGeneralInfo,
         "General Information", nullptr, true},
        {&d->detailsProperties, m_ui->detailsHolderProperties, m_ui->widgetHolderProperties, "Additional Parameters",
         nullptr, false},
        {&d->detailsPublisher, m_ui->detailsHolderPublisherInformation, m_ui->widgetHolderPublisherInfo,
         "Publisher's Information", nullptr, false},
    };
    for (const Section& section : sections) {
        placeAndShow(section.holder, section.panel);
        section.panel->setWidget(section.content);
        section.panel->setSummaryText(QString::fromLatin1(section.summary));
        section.panel->setSummaryFontBold(true);
        if (section.additional)
            section.panel->setAdditionalSummaryText(QString::fromLatin1(section.additional));
        if (section.expanded)
            section.panel->setState(Marrowkit::DetailsWidget::Expanded);
    }
    // No structure is set at this point, so this empties the five panels with worked-out texts.
    // The four panels with a fixed additional text are not among them and keep theirs.
    refreshExtendedSummaryTexts();
}

DesignStructure* DesignStructureWidget::designStructure() const
{
    // Null when no structure is shown, and also after the shown one has been destroyed.
    return d->structure;
}

QWidget* DesignStructureWidget::associationDetailsWidget() const
{
    return &d->associationDetails;
}

QWidget* DesignStructureWidget::itemGroupingDetailsWidget() const
{
    return &d->groupingDetails;
}

// Lets a change of the structure refresh the page. The stored handle keeps this to one connection,
// so repeated calls do no harm. The first argument of the signal arrives as the changed flag, so a
// false value ends the refresh at once.
void DesignStructureWidget::connectRefresh()
{
    if (!d->structure || d->refreshConnection)
        return;
    d->refreshConnection = connect(d->structure.data(), &DesignStructure::modificationStateChanged, this,
                                   &DesignStructureWidget::updateStructureInformation);
}

// Used with connectRefresh() as a bracket around edits that the page makes itself, so that the
// page does not reload in the middle of its own change.
void DesignStructureWidget::disconnectRefresh()
{
    if (d->refreshConnection)
        disconnect(d->refreshConnection);
    // An empty handle tests as false, which is what allows connectRefresh() to connect again.
    d->refreshConnection = QMetaObject::Connection();
}

namespace {

// Puts a structure back into the modification state it had when this was
// made: the nodes and associations the page hangs up and takes down for its
// views are no change of the structure itself.
class KeptModificationState
{
public:
    // Create it before the first step that could touch the structure, as the state is read here.
    // Null is accepted and makes the destructor do nothing.
    explicit KeptModificationState(DesignStructure* structure)
        : m_structure(structure)
        , m_modified(structure && structure->isModified())
    {}
    ~KeptModificationState()
    {
        // Acts in one case: unmodified before and modified now. A structure that was modified
        // before stays so, and unsaved edits are not hidden by clearing the flag.
        if (!m_structure || m_modified || !m_structure->isModified())
            return;
        m_structure->setModificationState(false,
                                          Core::Interfaces::IModificationNotifier::NotifyListeners
                                              | Core::Interfaces::IModificationNotifier::NotifySubjects,
                                          false);
    }

private:
    // Tracked, because the structure might be destroyed while this object is alive.
    QPointer<DesignStructure> m_structure;
    bool m_modified;
};

} // namespace

// Swaps the shown structure in a fixed order: remember both modification states, let go of the old
// structure while d still points to it, switch, forget the old selection, reload the page, and
// then bind the lists and signals to the new structure. Null is allowed and leaves a disabled
// page.
void DesignStructureWidget::setDesignStructure(DesignStructure* structure)
{
    if (structure == d->structure)
        return;
    // Showing a structure, and leaving it, is no edit of it: each reports
    // afterwards the modification state it had before.
    const KeptModificationState keepPrevious(d->structure);
    // Both objects live to the end of the function, so they also do their work on the early return
    // for a null structure. They have to stand before releaseSelectedNode() and the cleanup, which
    // may already alter the structure.
    const KeptModificationState keepShown(structure);
    releaseSelectedNode();
    if (DesignStructure* previous = d->structure) {
        // The casts give the observers and the structure one common type for the list. Naming
        // neither signal nor slot cuts all links from that source to this page, including the lock
        // signal connected in updateStructureInformation().
        for (QObject* source : {static_cast<QObject*>(previous->designNodesObserver()),
                                static_cast<QObject*>(previous->fileAssociationObserver()),
                                static_cast<QObject*>(previous->designTargetObserver()),
                                static_cast<QObject*>(previous->itemGroupingsObserver()),
                                static_cast<QObject*>(previous)})
            disconnect(source, nullptr, this, nullptr);
        // The loop has already cut this link with the others; here the stored handle is emptied
        // too.
        disconnectRefresh();
        previous->cleanupFileAssociationsInStructureView();
    }
    d->structure = structure;
    // These selections belong to the previous structure and must be gone before the reload below
    // could use them.
    d->selectedAssociation = nullptr;
    d->selectedTarget = nullptr;
    d->selectedGrouping = nullptr;
    updateStructureInformation(true);
    if (!structure) {
        // Without this the two lists would go on showing the observers of the structure that was
        // just left.
        d->targetsList.setObserverContext(nullptr);
        d->groupingsList.setObserverContext(nullptr);
        return;
    }
    d->targetsList.setObserverContext(structure->designTargetObserver());
    d->targetsList.initialize();
    d->groupingsList.setObserverContext(structure->itemGroupingsObserver());
    d->groupingsList.initialize();
    connect(structure, &DesignStructure::designNodeUpdateRequired, this, &DesignStructureWidget::updateDesignNodeList);
    // Usually does nothing, since the reload above has connected already. It matters when that
    // reload returned early because another one was running.
    connectRefresh();
    // Adding or removing a node, association, target or grouping changes the counts in the panel
    // titles, so the four observers share one slot.
    for (Core::Observer* observer :
         {static_cast<Core::Observer*>(structure->designNodesObserver()),
          static_cast<Core::Observer*>(structure->fileAssociationObserver()),
          static_cast<Core::Observer*>(structure->designTargetObserver()),
          static_cast<Core::Observer*>(structure->itemGroupingsObserver())})
        connect(observer, &Core::Observer::numberOfSubjectsChanged, this,
                &DesignStructureWidget::refreshExtendedSummaryTexts);
}

// Reloads the whole page from the structure. Nothing happens when changed is false or while a
// reload is running; without a structure the page is just disabled.
void DesignStructureWidget::updateStructureInformation(bool changed)
{
    // Filling the page can set off signals that lead back here, and this check stops such a call
    // from starting a nested reload.
    if (d->updating)
        return;
    d->updating = true;
    // Clears the flag on whichever return is taken. A plain assignment at the end would be skipped
    // by the early returns and block later reloads.
    struct Reset
    {
        bool* flag;
        ~Reset() { *flag = false; }
    } reset{&d->updating};
    if (!changed)
        return;
    if (!d->structure) {
        setEnabled(false);
        return;
    }
    {
        // Disabling the page can take the focus from an editor, which then may report a finished
        // edit. Blocking the detail widget keeps its detailsChanged from reaching the page as if
        // the user had made a change.
        const QSignalBlocker blocker(&d->associationDetails);
        setEnabled(false);
    }
    // The steps below may change the modification state, for example when associations are hung
    // into the tree, and must not call for another reload.
    disconnectRefresh();
    fillFields();
    m_ui->tabWidget->setEnabled(true);
    applyReadOnlyRules();
    refreshStructureTree();
    d->structureProperties.setObject(d->structure, true);
    m_ui->txtIgnoreList->setEnabled(true);
    refreshExtendedSummaryTexts();
    // This runs on each reload, so the connection is unique; otherwise one click on a check box
    // would be handled as many times as the page had been reloaded.
    connect(m_ui->listExtensibility, &QListWidget::itemChanged, this,
            &DesignStructureWidget::handleExtensionActivityChanged, Qt::UniqueConnection);
    fillExtensibility();
    connectRefresh();
    connect(d->structure.data(), &DesignStructure::lockedStateChanged, this,
            &DesignStructureWidget::handleLockedStateChanged, Qt::UniqueConnection);
    // Enabling is guarded like disabling above. It does not undo setReadOnly(): widgets that were
    // disabled by themselves stay disabled inside an enabled page.
    const QSignalBlocker blocker(&d->associationDetails);
    setEnabled(true);
}

// The structure's own list only: the lists of its extensions are theirs, and
// an edit here must never copy them into this structure.
static QString ownIgnoreList(DesignStructure* structure)
{
    // The switch belongs to the structure and is turned off just for the one query. Its old value
    // is saved instead of assuming true, so a structure that had it off keeps it off.
    const bool mapping = structure->useExtensionsInMappingEnabled();
    structure->setUseExtensionsInMappingEnabled(false);
    const QString list = structure->ignoreList(false, false);
    structure->setUseExtensionsInMappingEnabled(mapping);
    return list;
}

// Needs a structure; the caller has checked for one. Signals are blocked where a change slot would
// write the loaded value straight back into the structure as if it had been typed.
void DesignStructureWidget::fillFields()
{
    DesignStructure* s = d->structure;
    {
        const QSignalBlocker blocker(m_ui->txtDescription);
        m_ui->txtDescription->setPlainText(s->description());
    }
    {
        // The slot behind this field trims its text. Without the blocker, loading a stored " repo
        // " would write "repo" back and so change the structure merely by showing it.
        const QSignalBlocker blocker(m_ui->txtDefaultDesignRepositoryPath);
        m_ui->txtDefaultDesignRepositoryPath->setText(s->defaultDesignRepository());
    }
    {
        const QSignalBlocker blocker(m_ui->txtIgnoreList);
        m_ui->txtIgnoreList->setPlainText(ownIgnoreList(s));
    }
    m_ui->txtHostName->setText(s->hostName());
    m_ui->spinBoxVersion->setValue(s->versionNumber());
    {
        const QSignalBlocker blocker(m_ui->chkAllowDuplicatedFiles);
        m_ui->chkAllowDuplicatedFiles->setChecked(s->allowDuplicatedFiles());
    }
    // Needs no blocker: its slot listens to clicked, which setChecked() does not emit. The box
    // above uses toggled, which it does emit.
    m_ui->chkTopLevelSourceFileSupport->setChecked(s->supportsTopLevelSourceFile());
    m_ui->txtIdentifier->setText(s->structureIdentifier());
    m_ui->txtOrigin->setText(s->structureOrigin());
    m_ui->txtUnassignedAssociationsNode->setText(s->unassignedFileAssociationsNode());
    // Left unblocked on purpose of the two slots: textEdited, which stores the path, does not fire
    // for setText(), while textChanged does and colours the loaded path.
    m_ui->txtDesignFoldersWorkingFolderPath->setText(s->designFolderWorkingFolderPath());
    // A generated overview may no longer match the structure, so a reload empties it.
    d->overviewView.setPlainText(QString());
    m_ui->txtPublisherName->setText(s->publisherName());
    m_ui->txtPublisherCompany->setText(s->publisherCompany());
    m_ui->txtPublisherCopyright->setText(s->publisherCopyright());
    m_ui->txtPublisherLicense->setText(s->publisherLicense());
    m_ui->txtPublisherWebsite->setText(s->publisherWebsite());
    m_ui->txtPublisherContact->setText(s->publisherContact());
    m_ui->txtPublisherMoreInformation->setText(s->publisherMoreInfo());

    const QString path = s->absoluteFilePath();
    if (!path.isEmpty()) {
        m_ui->txtDatabaseFilePath->setText(path);
        // Black for a file that exists, red for a path with no file behind it. The branch below
        // covers a structure without a path.
        m_ui->txtDatabaseFilePath->setStyleSheet(
            QLatin1String(QFileInfo::exists(path) ? CoreGui::Constants::BLACK_LINE_EDIT_STYLE
                                                  : CoreGui::Constants::RED_LINE_EDIT_STYLE));
    } else {
        m_ui->txtDatabaseFilePath->setText(
            tr("This design structure has not been saved to a file yet. Click Apply to save it."));
        m_ui->txtDatabaseFilePath->setStyleSheet(
            QLatin1String(CoreGui::Constants::RED_LINE_EDIT_STYLE));
    }
}

// The message decides everything here: if there is one, it is shown and the page becomes
// read-only; if there is none, both are undone. Read-only is tested before locked, so a structure
// that is both gets the advice to clone or extend it, not to unlock it.
void DesignStructureWidget::applyReadOnlyRules()
{
    QString message;
    if (d->structure->isReadOnly())
        message = tr("<font color='red'>This design structure is read-only, thus you won't be able to save changes "
                     "you make to it.<br>If you want to use a modified version of it, Clone or Extend it.</font>");
    else if (d->structure->isLocked())
        message = tr("<font color='red'>This design structure is locked, to change it you have to unlock it "
                     "first.</font>");
    m_ui->widgetMessageHolder->setVisible(!message.isEmpty());
    m_ui->lblDatabaseMessageText->setText(message);
    setReadOnly(!message.isEmpty());
}

// Fills the list in one of two directions. An extendible structure lists its extensions, while an
// extension lists the structure it extends. handleExtensionActivityChanged() reads the list by the
// same distinction, so change both together.
void DesignStructureWidget::fillExtensibility()
{
    DesignStructure* s = d->structure;
    // Setting flags and check states on an item already in the list emits itemChanged, which would
    // switch extensions while the list is being built.
    const QSignalBlocker blocker(m_ui->listExtensibility);
    m_ui->listExtensibility->clear();
    m_ui->listAssociatedDesignTypes->clear();
    const bool base = s->extensibility() == DesignStructure::Extendible;
    m_ui->labelAssociatedWith->setVisible(base);
    m_ui->listAssociatedDesignTypes->setVisible(base);
    m_ui->detailsHolderWorkingFolderStructure->setVisible(base);
    m_ui->detailsHolderFileFolderDefaults->setVisible(base);
    auto addChecked = [this](const QString& text, bool on) {
        // Passing the list to the constructor appends the item and makes the list its owner, so
        // clear() deletes it.
        auto* item = new QListWidgetItem(text, m_ui->listExtensibility);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };
    if (base) {
        m_ui->listAssociatedDesignTypes->addItems(
            DesignStructureManager::instance()->designsForDesignStructureWithID(s->structureIdentifier()));
        m_ui->labelExtensibility->setText(tr("Extended by:"));
        // The item text is the identifier by which the handler finds the extension again, so it
        // must not be decorated or translated.
        for (DesignStructure* extension : s->extensionStructures(false))
            addChecked(extension->structureIdentifier(), extension->extensionEnabled());
        return;
    }
    m_ui->labelExtensibility->setText(tr("Extending:"));
    // The row names the extended structure, but its check mark shows whether this extension itself
    // is enabled.
    if (DesignStructure* extended = s->extensionOf())
        addChecked(extended->structureIdentifier(), s->extensionEnabled());
    else
        m_ui->listExtensibility->addItem(tr("Could not determine extension of design structure."));
}

void DesignStructureWidget::handleLockedStateChanged()
{
    // Passes true whatever the signal carries. Connected directly, a false argument would count as
    // "nothing changed", and the reload would be skipped.
    updateStructureInformation(true);
}

// Text fields are made read-only, so their text can still be selected and copied, while the
// holders are disabled as a whole. Each full reload calls this through applyReadOnlyRules(), so a
// value set from outside lasts until the next one.
void DesignStructureWidget::setReadOnly(bool ro)
{
    m_ui->txtDescription->setReadOnly(ro);
    m_ui->widgetHolderProperties->setEnabled(!ro);
    m_ui->txtDefaultDesignRepositoryPath->setReadOnly(ro);
    d->structureTree.setReadOnly(ro);
    m_ui->widgetSelectedNodeDetails->setEnabled(!ro);
    d->associationDetails.setReadOnly(ro);
    d->targetsList.setReadOnly(ro);
    m_ui->widgetSelectedDesignTargetDetails->setEnabled(!ro);
    m_ui->widgetHolderFileFolderDefaults->setEnabled(!ro);
    d->groupingsList.setReadOnly(ro);
    d->groupingDetails.setReadOnly(ro);
    m_ui->txtIgnoreList->setReadOnly(ro);
    d->removeAction->setEnabled(!ro);
    d->readOnly = ro;
}

bool DesignStructureWidget::readOnly() const
{
    return d->readOnly;
}

// Writes the counts shown beside the panel titles. It runs on reloads and whenever one of the four
// observers changes its number of subjects.
void DesignStructureWidget::refreshExtendedSummaryTexts()
{
    DesignStructure* s = d->structure;
    if (!s) {
        for (Marrowkit::DetailsWidget* panel : {&d->detailsDesignTargets, &d->detailsNodes, &d->detailsItemGroupings,
                                                &d->detailsProperties, &d->detailsPublisher})
            panel->setAdditionalSummaryText(QString());
        return;
    }
    d->detailsDesignTargets.setAdditionalSummaryText(
        countText(s->designTargetObserver()->subjectCount(), tr(" design target"), tr(" design targets")));
    // Counts the whole tree of the node observer. For an extension the base is counted too: 1 own
    // and 12 in the base give "1 design node (12 in design structure being extended)".
    if (s->extensibility() == DesignStructure::Extendible) {
        d->detailsNodes.setAdditionalSummaryText(countText(s->designNodesObserver()->treeChildren().count(),
                                                           tr(" design node"),
                                                           tr(" design nodes and file associations")));
    } else if (DesignStructure* extended = s->extensionOf()) {
        const int own = s->designNodesObserver()->treeChildren().count();
        const int base = extended->designNodesObserver()->treeChildren().count();
        d->detailsNodes.setAdditionalSummaryText(QString::number(own)
                                                 + (own == 1 ? tr(" design node (") : tr(" design nodes ("))
                                                 + QString::number(base)
                                                 + tr(" in design structure being extended)"));
    }
    d->detailsItemGroupings.setAdditionalSummaryText(
        countText(s->itemGroupings(false).count(), tr(" file grouping"), tr(" file groupings")));
    // Names starting with "cvx." are left out of the count: with the properties "cvx.a" and
    // "colour" the panel says "1 additional property".
    int additional = 0;
    for (const QByteArray& name : s->dynamicPropertyNames()) {
        if (!name.startsWith("cvx."))
            ++additional;
    }
    d->detailsProperties.setAdditionalSummaryText(
        countText(additional, tr(" additional property"), tr(" additional properties")));
    // Name and company are joined as "Name, Company"; a company without a name is not shown.
    if (!s->publisherName().isEmpty()) {
        QString text = s->publisherName();
        if (!s->publisherCompany().isEmpty())
            text += QStringLiteral(", ") + s->publisherCompany();
        d->detailsPublisher.setAdditionalSummaryText(text);
    }
}

// --- structure-wide fields --------------------------------------------------

void DesignStructureWidget::on_txtDescription_textChanged()
{
    if (!d->structure)
        return;
    // The setter can mark the structure modified, and that signal would reload the page and reset
    // this box, cursor included, while the user is typing. The slots below use the same bracket
    // for their fields.
    disconnectRefresh();
    d->structure->setDescription(m_ui->txtDescription->toPlainText());
    connectRefresh();
}

void DesignStructureWidget::on_txtDefaultDesignRepositoryPath_textChanged(const QString& text)
{
    if (!d->structure)
        return;
    disconnectRefresh();
    // The structure gets the trimmed text while the field keeps what was typed, so a space typed
    // in the middle of an entry is not taken away under the cursor.
    d->structure->setDefaultDesignRepository(text.trimmed());
    connectRefresh();
}

void DesignStructureWidget::on_chkAllowDuplicatedFiles_toggled(bool checked)
{
    if (!d->structure)
        return;
    disconnectRefresh();
    // toggled also fires for setChecked(), so code that loads this box has to block its signals,
    // as fillFields() does.
    d->structure->setAllowDuplicatedFiles(checked);
    connectRefresh();
}

void DesignStructureWidget::on_chkTopLevelSourceFileSupport_clicked()
{
    if (!d->structure)
        return;
    disconnectRefresh();
    d->structure->setSupportsTopLevelSourceFile(m_ui->chkTopLevelSourceFileSupport->isChecked());
    connectRefresh();
}

void DesignStructureWidget::on_txtDesignFoldersWorkingFolderPath_textEdited(const QString& text)
{
    if (!d->structure)
        return;
    // The path is stored as typed, even if the check in the textChanged slot paints it red; that
    // check warns and does not refuse.
    disconnectRefresh();
    d->structure->setDesignFolderWorkingFolderPath(text);
    connectRefresh();
}

void DesignStructureWidget::on_txtDesignFoldersWorkingFolderPath_textChanged(const QString& text)
{
    // Runs for loaded text as well as typed text, so a path from the structure is judged as soon
    // as it is shown. The tooltip is emptied again once the path is valid.
    if (Core::CorvexaFileInfo::isValidFilePath(text)) {
        m_ui->txtDesignFoldersWorkingFolderPath->setStyleSheet(
            QLatin1String(CoreGui::Constants::BLACK_LINE_EDIT_STYLE));
        m_ui->txtDesignFoldersWorkingFolderPath->setToolTip(QString());
    } else {
        m_ui->txtDesignFoldersWorkingFolderPath->setStyleSheet(
            QLatin1String(CoreGui::Constants::RED_LINE_EDIT_STYLE));
        m_ui->txtDesignFoldersWorkingFolderPath->setToolTip(
            QStringLiteral("Contains invalid characters:\n\n: * ? \" < > |"));
    }
}

// Returns an empty string both when there are no nodes and when the user cancels; callers take it
// as "change nothing". The structure is used without a check, so the caller must test it first.
QString DesignStructureWidget::chooseDesignNode(const QString& title)
{
    const QStringList names = d->structure->designNodeNamesSelectionList();
    if (names.isEmpty()) {
        Core::Questions::information(nullptr, QStringLiteral("No Design Nodes Defined"),
                                     QStringLiteral("No design nodes are defined in the design structure of at "
                                                    "present."));
        return QString();
    }
    bool ok = false;
    const QString chosen = Core::Questions::getItem(nullptr, title, QStringLiteral("Available nodes:"), names, 0,
                                                    false, &ok);
    return ok ? chosen : QString();
}

void DesignStructureWidget::on_btnUnassignedAssociationsNode_clicked()
{
    if (!d->structure)
        return;
    const QString name = chooseDesignNode(QStringLiteral("Choose a design node:"));
    if (name.isEmpty())
        return;
    // The refresh stays connected here, so a change reported by the setter may reload the page;
    // the field then shows the same name, read from the structure.
    m_ui->txtUnassignedAssociationsNode->setText(name);
    d->structure->setUnassignedFileAssociationsNode(name);
}

void DesignStructureWidget::handleExtensionActivityChanged(QListWidgetItem* item)
{
    if (!item || !d->structure)
        return;
    // Unchecked has the value 0, so checked and partially checked both count as on.
    const bool on = item->data(Qt::CheckStateRole).toInt() != 0;
    if (d->structure->extensibility() == DesignStructure::Extendible) {
        // An identifier that no longer matches an extension gives null and the click is ignored.
        if (DesignStructure* extension = d->structure->extensionWithID(item->text()))
            extension->setExtensionEnabled(on);
    } else {
        // The row shows the extended structure, yet the switch belongs to this extension.
        d->structure->setExtensionEnabled(on);
    }
}

void DesignStructureWidget::on_btnChangeVersion_clicked()
{
    if (!d->structure)
        return;
    bool ok = false;
    const QString text = Core::Questions::getText(this, tr("Change Database Version"), tr("New Version:"),
                                                  QString::number(d->structure->versionNumber()), &ok);
    if (!ok)
        return;
    bool number = false;
    // Surrounding spaces are accepted: " 3 " gives 3. Text such as "2.5", an empty entry or
    // 2147483648, which does not fit an int, clears the number flag; "0" converts but fails the
    // lower limit.
    const int version = text.trimmed().toInt(&number);
    if (!number || version < 1) {
        Core::Questions::critical(this, tr("Change Database Version"),
                                  tr("The version must be a whole number from 1 to 2147483647."));
        return;
    }
    d->structure->setVersionNumber(version, true);
    // Shows the accepted version without relying on the setter to cause a reload.
    m_ui->spinBoxVersion->setValue(version);
}

void DesignStructureWidget::on_btnOpenDesignStructure_clicked()
{
    const QString path = m_ui->txtDatabaseFilePath->text();
    // True means that the system took the request, not that a program has managed to load the
    // file.
    const bool opened = QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    if (opened)
        StructureLog::info(tr("Successfully opened file: %1").arg(path));
    else
        StructureLog::error(tr("Failed to open file: %1").arg(path));
}

} // namespace TervalonCore
