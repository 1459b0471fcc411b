/*
 * Merges two designs into a newly made third one and lets the user steer this from a dialog. Three
 * flag lists decide for each kind of item whether it is merged, replaced or left as it is, and a
 * change there drops the earlier result and checks the choices again. The merge clones design 1
 * into the new design, then clones design 2 over it with the chosen configuration; Preview and Ok
 * share that result while it is current. Nothing is checked until setInitialized has been called.
 * At load time a function is registered through which DesignMerger runs the same dialog, shown or
 * unshown.
 */
#include "designmergewidget.h"
#include "ui_designmergewidget.h"

#include <corvexacore/waitcursor.h>
#include <corvexagui/holderlayout.h>
#include <designs/designmerger.h>
#include <interfaces/idesign.h>
#include <structureeditor/designnodeselectionwidget.h>
#include <views/designcomparisonwidget.h>
#include <widgets/designitemflagswidget.h>
#include <views/designwidget.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <corvexacore/questions.h>
#include <corvexagui/singletaskwidget.h>
#include <corvexagui/taskmanagergui.h>
#include <corvexagui/widgetloggerengine.h>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace TervalonCore {

namespace {

using IDesign = Interfaces::IDesign;
using Logging::Logger;

// The kinds that may be checked in the merge list. The details, the version history and the design
// structure are missing here, so those can only be replaced or left unmodified.
const DesignItems kMergeable(ItemFiles | ItemProperties | ItemFolders | ItemBuildConfigurations);
const DesignItems kShownItems(ItemFiles | ItemProperties | ItemDetails | ItemVersionHistory
    | ItemFolders | ItemDesignStructure | ItemBuildConfigurations);
// The base for working out the unmodified items: whatever is neither merged nor replaced is taken
// from this set.
const DesignItems kAll(AllDesignItems);

using CoreGui::placeInHolder;

using Core::WaitCursor;

// Merges the four mergeable kinds and replaces nothing, so details and version history stay as
// they are in design 1. The constructor applies it, which gives the dialog a usable configuration
// before a caller sets one.
DesignCloneConfiguration defaultMergeConfiguration()
{
    DesignCloneConfiguration configuration;
    configuration.providerName = QStringLiteral("Default Merge Configuration");
    configuration.mergeFlags = kMergeable;
    configuration.replaceFlags = DesignItems();
    return configuration;
}

} // namespace

// The dialog's state. Each design is held twice: as the interface pointer used for calls, and as a
// QPointer to its QObject, which turns null when the design is destroyed elsewhere. The interface
// pointer may be used only while its QPointer is set.
struct DesignMergeWidgetData
{
    // The three flag lists are members by value, yet they are placed in layouts of the dialog and
    // so get a parent there. They must be destroyed before that parent, which would otherwise
    // delete them as its children.
    DesignItemFlagsWidget mergeItemsWidget;
    DesignItemFlagsWidget replaceItemsWidget;
    DesignItemFlagsWidget unmodifiedItemsWidget;
    DesignWidget* mergedDesignWidget = nullptr;
    DesignWidget* design1Widget = nullptr;
    DesignWidget* design2Widget = nullptr;
    IDesign* design1 = nullptr;
    QPointer<QObject> design1Object;
    // True while this dialog has marked design 1 as busy for showing it. It pairs one
    // setBusy(true) with one setBusy(false), however often the design is shown.
    bool design1ShownBusy = false;
    QString design1Alias;
    IDesign* design2 = nullptr;
    QPointer<QObject> design2Object;
    bool design2ShownBusy = false;
    QString design2Alias;
    IDesign* mergedDesign = nullptr;
    QPointer<QObject> mergedDesignObject;
    bool mergedDesignShownBusy = false;
    // The configuration as last set by the caller. Restore Defaults returns to its flags, and its
    // node lists go into the merge unchanged.
    DesignCloneConfiguration cloneConfiguration;
    // Set by the Ok button. It tells the registered merge function that accept has already run and
    // need not be called again.
    bool mergeCompleted = false;
    // Decides whether the destructor deletes the merged design. accept clears it, as the result
    // then belongs to whoever asked for it, and reject sets it again.
    bool deleteMergedDesign = true;
    // True only after both clones succeeded, and until a flag changes or a check fails. A merged
    // design may exist while this is false, but mergedDesign() does not hand it out then.
    bool mergedDesignCurrent = false;
    QPointer<DesignNodeSelectionWidget> nodesReplaceWidget;
    QPointer<DesignNodeSelectionWidget> nodesClearWidget;
    QPointer<DesignNodeSelectionWidget> nodesMergeWidget;
    QPointer<QWidget> taskWidget;
    // Made at the first merge and started anew for later ones, so that repeated merges write to
    // the same log.
    Core::Task* mergeTask = nullptr;
    QPointer<QWidget> logWidget;
    int logTabIndex = -1;
    bool initialized = false;
};

DesignMergeWidget::DesignMergeWidget(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DesignMergeWidget)
    , d(new DesignMergeWidgetData)
{
    ui->setupUi(this);
    ui->lblConfigurationWarning->hide();
    const QPixmap warning = QPixmap(QStringLiteral(":/corvexa/coregui/icons/warning_12x12.png")).scaled(12, 12);
    for (QLabel* label : {ui->lblDifferentDesignTypesIcon, ui->lblWarningIcon, ui->lblDifferentDatabasesFilesWarningIcon})
        label->setPixmap(warning);
    ui->lblRecommenderIcon->setPixmap(QPixmap(QStringLiteral(":/corvexa/coregui/icons/info_12x12.png")).scaled(12, 12));
    for (auto [view, holder] : {std::pair{&d->mergedDesignWidget, ui->widgetMergedHolder},
                                std::pair{&d->design1Widget, ui->widgetOldDesignHolder},
                                std::pair{&d->design2Widget, ui->widgetNewDesignHolder}}) {
        *view = new DesignWidget(true, this);
        (*view)->setLoadExtensions(false);
        (*view)->initialize();
        placeInHolder(holder, *view);
        (*view)->hide();
    }
    // This must come after the views are made: it ends in handleFlagsChanged, which calls
    // setDesign on the merged view and would find a null pointer there.
    setCloneConfiguration(defaultMergeConfiguration());
    if (QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Centres the dialog in the usable part of the screen. With an area of 1920 by 1040 at 0,0
        // and a dialog of 800 by 600, the centre is 959,519 and the corner goes to 559,219.
        move(area.center().x() - width() / 2, area.center().y() - height() / 2);
    }
    // Qt quits the application when the last window with this attribute closes. A merge may run
    // with no other window open, and closing this dialog must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
}

DesignMergeWidget::~DesignMergeWidget()
{
    // The views let go of the merged design before it goes.
    d->mergedDesignWidget->setDesign(nullptr);
    // The QPointer is null when the design was destroyed elsewhere or handed over by
    // clearMergedDesignReferences, and then there is nothing left to delete.
    if (d->mergedDesignObject) {
        if (d->deleteMergedDesign)
            delete d->mergedDesignObject.data();
    }
    // Deleting the data here, before the base class destructor deletes the child widgets, lets the
    // flag lists remove themselves from their parents in time.
    delete d;
    delete ui;
}

// A design counts as set only while its object is alive, so the answer can change from true to
// false between two calls when other code runs in between.
bool DesignMergeWidget::design1Set() const { return d->design1 && d->design1Object; }
bool DesignMergeWidget::design2Set() const { return d->design2 && d->design2Object; }
bool DesignMergeWidget::mergedSet() const { return d->mergedDesign && d->mergedDesignObject; }

// A null argument leaves the design set earlier in place, so one design can be exchanged without
// naming the other. The designs stay owned by the caller.
void DesignMergeWidget::setDesigns(IDesign* design1, IDesign* design2)
{
    if (design1) {
        d->design1 = design1;
        d->design1Object = design1->objectBase();
    }
    if (design2) {
        d->design2 = design2;
        d->design2Object = design2->objectBase();
    }
    checkContents();
}

void DesignMergeWidget::setDesign1Alias(const QString& alias) { d->design1Alias = alias; }
void DesignMergeWidget::setDesign2Alias(const QString& alias) { d->design2Alias = alias; }

// To be called once designs, aliases and configuration are set. Until then checkContents returns
// at once, so the setters can be called in any order without checking a half-filled dialog.
void DesignMergeWidget::setInitialized()
{
    d->initialized = true;
    checkContents();
}

// Null unless the last merge succeeded and still fits the current choices. Ownership does not
// change here; a caller who keeps the design also calls clearMergedDesignReferences.
IDesign* DesignMergeWidget::mergedDesign() const
{
    return mergedSet() && d->mergedDesignCurrent ? d->mergedDesign : nullptr;
}

bool DesignMergeWidget::mergeCompleted() const { return d->mergeCompleted; }

// Can be called again at any time: the constructor does so with the default, and a caller's
// configuration then takes its place. A merged design made under the earlier configuration is
// deleted on the way, through handleFlagsChanged.
void DesignMergeWidget::setCloneConfiguration(DesignCloneConfiguration configuration)
{
    // With the box off, the getters for merge, replace and unmodified items answer from the stored
    // configuration and not from the flag lists.
    ui->chkAllowFlagsChanges->setChecked(false);
    d->cloneConfiguration = configuration;
    if (configuration.providerName.isEmpty()) {
        ui->lblRecommenderIcon->hide();
        ui->lblRecommenderText->hide();
        ui->lblRecommenderText->clear();
    } else {
        ui->lblRecommenderIcon->show();
        ui->lblRecommenderText->show();
        ui->lblRecommenderText->setText(QStringLiteral("This configuration was recommended by: <b>")
                                        + configuration.providerName + QStringLiteral("</b>"));
    }
    // With the default configuration, files, properties, folders and build configurations are
    // taken out of the full set, and the details and the version history are among what remains as
    // unmodified.
    const DesignItems unmodified = kAll & ~(configuration.replaceFlags | configuration.mergeFlags);
    const struct
    {
        DesignItemFlagsWidget* selection;
        QWidget* holder;
        DesignItems visible;
        DesignItems checked;
    } selections[] = { { &d->replaceItemsWidget, ui->widgetReplaceHolder, kShownItems,
                           configuration.replaceFlags },
        { &d->mergeItemsWidget, ui->widgetMergeHolder, kMergeable, configuration.mergeFlags },
        { &d->unmodifiedItemsWidget, ui->widgetUnmodifiedHolder, kShownItems, unmodified } };
    for (const auto& entry : selections) {
        // A widget can have one layout only, so the one from an earlier call has to go before the
        // new one is made. Deleting a layout does not delete the widgets it arranged.
        delete entry.holder->layout();
        auto* layout = new QGridLayout(entry.holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(entry.selection);
        entry.selection->setVisibleItems(entry.visible);
        entry.selection->setCheckedItems(entry.checked);
        entry.holder->setEnabled(false);
        if (entry.selection->layout())
            entry.selection->layout()->setContentsMargins(0, 0, 0, 0);
        entry.selection->show();
        // The unique connection keeps a second call of this method from connecting again, which
        // would run the handler twice for each change.
        connect(entry.selection, &DesignItemFlagsWidget::checkedItemsChanged, this,
                &DesignMergeWidget::handleFlagsChanged, Qt::UniqueConnection);
    }
    ui->groupBoxNodeDetails->hide();
    ui->widgetNodeDetailsReplacement->show();
    // Called explicitly because on the first pass the flags were checked before the signals were
    // connected, so no signal has brought the rest of the dialog up to date.
    handleFlagsChanged();
}

// Deletes the result whatever the deleteMergedDesign flag says, since that flag concerns the
// destructor alone. Does no harm when there is no merged design.
void DesignMergeWidget::deleteMergedDesign()
{
    // The preview lets go of the design before it is deleted.
    d->mergedDesignWidget->setDesign(nullptr);
    if (d->mergedDesignObject) {
        if (d->mergedDesignShownBusy)
            d->mergedDesign->setBusy(false, QString(), true);
        delete d->mergedDesignObject.data();
    }
    d->mergedDesign = nullptr;
    d->mergedDesignShownBusy = false;
}

// Takes the log out of the tabs without deleting it, as QTabWidget::removeTab leaves the page
// alive. The next merge adds the same widget again.
void DesignMergeWidget::removeLogTab()
{
    if (d->logTabIndex != -1 && d->logWidget) {
        // The position is looked up anew because a stored index goes stale when tabs are added or
        // removed.
        const int index = ui->tabWidget->indexOf(d->logWidget);
        if (index >= 0)
            ui->tabWidget->removeTab(index);
    }
}

// Runs after each change of the flag lists. The result is dropped first because it was made with
// the earlier flags.
void DesignMergeWidget::handleFlagsChanged()
{
    deleteMergedDesign();
    d->mergedDesignCurrent = false;
    removeLogTab();
    ui->buttonBox->button(QDialogButtonBox::RestoreDefaults)->setEnabled(true);
    // Merging wins over the other two choices: a kind checked here is unchecked and disabled in
    // both other lists. If files are merged, files can be neither replaced nor unmodified until
    // the merge check is taken away.
    const DesignItems merged = d->mergeItemsWidget.getCheckedItems(false) & kMergeable;
    for (DesignItemFlagsWidget* other : {&d->unmodifiedItemsWidget, &d->replaceItemsWidget}) {
        other->setDisabledItems(merged);
        other->uncheckItems(merged);
    }
    const bool files_taken = (d->replaceItemsWidget.getCheckedItems(false) | d->mergeItemsWidget.getCheckedItems(false))
                                 .testFlag(ItemFiles);
    // The node lists matter only when files are taken from design 2. In the default configuration
    // files are merged and not unmodified, so the details are shown.
    const bool node_details = files_taken && !d->unmodifiedItemsWidget.getCheckedItems(false).testFlag(ItemFiles);
    ui->groupBoxNodeDetails->setVisible(node_details);
    ui->widgetNodeDetailsReplacement->setVisible(!node_details);
    clearViews(false, false);
    // Has to follow clearViews, which enables the Preview button unconditionally; the check then
    // disables it again if the configuration is invalid.
    checkContents();
}

// Brings buttons, texts and warnings in line with the designs and flags, and gathers in valid
// whether Ok may be pressed. It also puts the preview away, so the user has to ask for it again
// after a change.
void DesignMergeWidget::checkContents()
{
    if (!d->initialized)
        return;
    const WaitCursor wait;
    bool valid = true;
    const bool first = design1Set();
    const bool second = design2Set();
    ui->btnCompareDesigns->setEnabled(first && second);
    if (!first || !second)
        valid = false;
    ui->tabWidget->setTabText(1, first ? QStringLiteral("Design 1") : QStringLiteral("Design 1: Invalid"));
    ui->btnShowDesign1->setEnabled(first);
    ui->txtDesignDetails1->setText(!first ? QStringLiteral("Invalid design specified")
                                   : d->design1Alias.isEmpty() ? d->design1->designName()
                                                               : d->design1Alias);
    ui->tabWidget->setTabText(2, second ? QStringLiteral("Design 2") : QStringLiteral("Design 2: Invalid"));
    ui->btnShowDesign2->setEnabled(second);
    ui->txtDesignDetails2->setText(!second ? QStringLiteral("Invalid design specified")
                                   : d->design2Alias.isEmpty() ? d->design2->designName()
                                                               : d->design2Alias);

    const DesignItems u = d->unmodifiedItemsWidget.getCheckedItems(true);
    const DesignItems r = d->replaceItemsWidget.getCheckedItems(true);
    const DesignItems m = d->mergeItemsWidget.getCheckedItems(true);
    bool configuration_valid = true;
    // Each of these kinds must be either unmodified or taken from design 2, not both and not
    // neither. Files checked as unmodified and as replaced are invalid, and so are files checked
    // nowhere.
    for (DesignItem kind : {ItemFiles, ItemFolders, ItemProperties, ItemBuildConfigurations}) {
        if ((u.testFlag(kind) && (r.testFlag(kind) || m.testFlag(kind)))
            || (!u.testFlag(kind) && !r.testFlag(kind) && !m.testFlag(kind)))
            configuration_valid = false;
    }
    // These two cannot be merged, so exactly one of unmodified and replaced must be checked; equal
    // flags mean both or none. With the defaults they are unmodified and not replaced, which
    // passes.
    for (DesignItem kind : {ItemDetails, ItemVersionHistory}) {
        if (u.testFlag(kind) == r.testFlag(kind))
            configuration_valid = false;
    }
    ui->widgetMergedButtonHolder->show();
    d->mergedDesignWidget->hide();
    if (configuration_valid) {
        ui->btnPreview->setEnabled(valid);
        ui->lblConfigurationWarning->hide();
    } else {
        ui->btnPreview->setEnabled(false);
        ui->lblConfigurationWarning->setText(
            QStringLiteral("<font color='red'><b>Current Configuration Invalid:</b><br>1. Items that stay the same "
                           "cannot be replaced or merged as well.<br>2. All design types need to have at least one "
                           "selection.</font>"));
        ui->lblConfigurationWarning->show();
        valid = false;
    }
    // The node lists read design 2, so they are touched only while it is alive.
    if (second)
        updateNodeLists();
    updateDifferentDesignTypesMessage();
    updateDifferentDatabaseTypesMessage();

    ui->lblWarning->clear();
    ui->lblWarning->hide();
    ui->lblWarningIcon->hide();
    // The objects are compared, not the interface pointers, and a design that has been destroyed
    // counts as null.
    const QObject* one = first ? d->design1Object.data() : nullptr;
    const QObject* two = second ? d->design2Object.data() : nullptr;
    if (one == two) {
        ui->lblWarning->setText(QStringLiteral("<font color='red'>Design 1 and Design 2 cannot be the same design.</font>"));
        ui->lblWarning->show();
        ui->lblWarningIcon->show();
        valid = false;
    }
    // An invalid state also withdraws a finished result. The design itself stays until the next
    // merge, the next flag change or the destructor deletes it.
    if (!valid) {
        d->mergedDesignCurrent = false;
        removeLogTab();
    }
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(valid);
}

// Needs a live design 2. The lists are made on first use and then kept; they are read-only, since
// the nodes come from the configuration and are not edited here.
void DesignMergeWidget::updateNodeLists()
{
    const struct
    {
        QPointer<DesignNodeSelectionWidget>* list;
        const char* title;
        QWidget* holder;
    } lists[] = {{&d->nodesClearWidget, "Nodes to be cleaned", ui->widgetNodesClear},
                 {&d->nodesMergeWidget, "Nodes to be merged", ui->widgetNodesMerge},
                 {&d->nodesReplaceWidget, "Nodes to stay as in Design 2", ui->widgetNodesReplace}};
    for (const auto& entry : lists) {
        if (!*entry.list) {
            *entry.list = new DesignNodeSelectionWidget(QLatin1String(entry.title), false, false, nullptr);
            (*entry.list)->setReadOnly(true);
        }
        placeInHolder(entry.holder, *entry.list);
        (*entry.list)->show();
        (*entry.list)->setDesign(d->design2, true);
    }
    d->nodesClearWidget->setSelectedNodes(d->cloneConfiguration.clearNodes);
    // The merge list is given what the other two lists hold as its unselected nodes, so no node is
    // named for merging that is also cleared or kept.
    d->nodesMergeWidget->setUnselectedNodes(d->cloneConfiguration.clearNodes + d->cloneConfiguration.replaceNodes);
    d->nodesReplaceWidget->setSelectedNodes(d->cloneConfiguration.replaceNodes);
}

// Speaks up only if the type names differ, isSuperClass confirms the relation, and the details are
// checked in exactly one of the unmodified and replace lists. Otherwise the text stays empty,
// which hides label and icon.
void DesignMergeWidget::updateDifferentDesignTypesMessage()
{
    QString text;
    if (design1Set() && design2Set() && d->design1->designTypeName() != d->design2->designTypeName()) {
        const DesignItems r = d->replaceItemsWidget.getCheckedItems(false);
        const DesignItems u = d->unmodifiedItemsWidget.getCheckedItems(false);
        const bool derived = d->design2->isSuperClass(d->design1);
        if (u.testFlag(ItemDetails) && !r.testFlag(ItemDetails) && derived)
            text = QStringLiteral("Current merge configuration will result in items from your conflicting design to "
                                  "be upgraded to a design type with more information.");
        else if (r.testFlag(ItemDetails) && !u.testFlag(ItemDetails) && derived)
            text = QStringLiteral("<font color='red'>Current merge configuration will result in your design being "
                                  "downgraded to a design type with less information.<font>");
    }
    ui->lblDifferentDesignTypesText->setText(text);
    ui->lblDifferentDesignTypesText->setVisible(!text.isEmpty());
    ui->lblDifferentDesignTypesIcon->setVisible(!text.isEmpty());
}

void DesignMergeWidget::updateDifferentDatabaseTypesMessage()
{
    const bool differ = design1Set() && design2Set()
        && d->design1->designStructureID() != d->design2->designStructureID();
    if (differ)
        ui->lblDifferentDatabasesFilesWarningText->setText(
            QStringLiteral("<font color='red'>Design 1 and Design 2 have different design structures, advanced file "
                           "node selections are not supported. Design 2 file flags will be ignored.<font>"));
    ui->lblDifferentDatabasesFilesWarningText->setVisible(differ);
    ui->lblDifferentDatabasesFilesWarningIcon->setVisible(differ);
}

// What the second clone works with: the flags as checked in the lists now, and the node lists and
// provider name from the stored configuration.
DesignCloneConfiguration DesignMergeWidget::currentCloneConfiguration() const
{
    DesignCloneConfiguration configuration;
    configuration.replaceFlags = d->replaceItemsWidget.getCheckedItems(false);
    configuration.mergeFlags = d->mergeItemsWidget.getCheckedItems(false);
    configuration.providerName = d->cloneConfiguration.providerName;
    configuration.replaceNodes = d->cloneConfiguration.replaceNodes;
    configuration.clearNodes = d->cloneConfiguration.clearNodes;
    return configuration;
}

DesignItems DesignMergeWidget::getMergeItems() const
{
    return ui->chkAllowFlagsChanges->isChecked() ? d->mergeItemsWidget.getCheckedItems(false)
                                                 : d->cloneConfiguration.mergeFlags;
}

DesignItems DesignMergeWidget::getReplaceItems() const
{
    return ui->chkAllowFlagsChanges->isChecked() ? d->replaceItemsWidget.getCheckedItems(false)
                                                 : d->cloneConfiguration.replaceFlags;
}

// With the box off this is the complement of the two stored sets, so an item named in neither of
// them counts as unmodified.
DesignItems DesignMergeWidget::getUnmodifiedItems() const
{
    return ui->chkAllowFlagsChanges->isChecked()
        ? d->unmodifiedItemsWidget.getCheckedItems(false)
        : kAll & ~(d->cloneConfiguration.mergeFlags | d->cloneConfiguration.replaceFlags);
}

// The merged view is always emptied, while the views of designs 1 and 2 are emptied only on
// request. The merged design itself is not deleted here.
void DesignMergeWidget::clearViews(bool clear_design1, bool clear_design2)
{
    d->mergedDesignWidget->setDesign(nullptr);
    d->mergedDesignWidget->hide();
    ui->widgetMergedButtonHolder->show();
    ui->btnPreview->setEnabled(true);
    const struct
    {
        bool clear;
        DesignWidget* view;
        bool* busy;
        QWidget* buttons;
    } views[] = {{clear_design1, d->design1Widget, &d->design1ShownBusy, ui->widgetOldButtonHolder},
                 {clear_design2, d->design2Widget, &d->design2ShownBusy, ui->widgetNewButtonHolder}};
    for (const auto& entry : views) {
        if (!entry.clear)
            continue;
        // The busy mark is taken back before the view lets go of the design, because afterwards
        // the view can no longer tell which design it showed.
        if (IDesign* shown = entry.view->design())
            shown->setBusy(false, QString(), true);
        *entry.busy = false;
        entry.view->setDesign(nullptr);
        entry.view->hide();
        entry.buttons->show();
    }
}

// The busy mark stays until clearViews or releaseShownDesigns takes it back. If the design is
// gone, nothing happens and the button stays visible.
void DesignMergeWidget::showDesign(bool first)
{
    if (first ? !design1Set() : !design2Set())
        return;
    IDesign* design = first ? d->design1 : d->design2;
    (first ? ui->widgetOldButtonHolder : ui->widgetNewButtonHolder)->hide();
    const WaitCursor wait;
    DesignWidget* view = first ? d->design1Widget : d->design2Widget;
    view->setDesign(design);
    bool& busy = first ? d->design1ShownBusy : d->design2ShownBusy;
    if (!busy)
        design->setBusy(true, QString(), true);
    busy = true;
    view->show();
}

void DesignMergeWidget::on_btnShowDesign1_clicked() { showDesign(true); }
void DesignMergeWidget::on_btnShowDesign2_clicked() { showDesign(false); }

void DesignMergeWidget::on_btnCompareDesigns_clicked()
{
    if (!design1Set() || !design2Set())
        return;
    auto* comparison = new DesignComparisonWidget(d->design1, d->design2, this);
    comparison->setDesign1Alias(d->design1Alias);
    comparison->setDesign2Alias(d->design2Alias);
    // The comparison is shown without waiting for it, so it has to delete itself when the user
    // closes it.
    comparison->setAttribute(Qt::WA_DeleteOnClose, true);
    if (!comparison->isIdentical())
        comparison->show();
}

// Needs the merge task, which produceMergedDesign makes before its first message.
void DesignMergeWidget::mergeLog(const QString& text)
{
    d->mergeTask->logMessage(text, Logger::Info);
}

// Returns true when a current merged design is available, newly made or from before. On failure
// the half-made design is deleted and the reason is in the merge log. Designs 1 and 2 serve only
// as sources of the clones.
bool DesignMergeWidget::produceMergedDesign()
{
    if (!design1Set() || !design2Set()) {
        d->mergedDesignCurrent = false;
        removeLogTab();
        return false;
    }
    const WaitCursor wait;
    // Ok after Preview finds the result already there and does not clone a second time.
    if (d->mergedDesignCurrent && mergedSet())
        return true;
    deleteMergedDesign();
    clearViews(false, false);
    if (!d->mergeTask) {
        d->mergeTask = new Core::Task(QStringLiteral("Merging Designs"), true, nullptr);
        d->mergeTask->setTaskType(Core::Interfaces::ITask::TaskLocal);
        Core::CorvexaCoreApplication::objectManager()->registerObject(d->mergeTask, Core::CorvexaCategory(QString()));
        if (CoreGui::WidgetLoggerEngine* engine
            = CoreGui::TaskManagerGui::instance()->assignLoggerEngineToTask(d->mergeTask, 0))
            d->logWidget = engine->getWidget();
        if (d->logWidget) {
            d->logTabIndex = ui->tabWidget->addTab(d->logWidget, QIcon(QStringLiteral(":/corvexa/coregui/icons/task_busy_22x22.png")),
                                                   tr("Merge Log"));
            ui->tabWidget->setCurrentIndex(d->logTabIndex);
            d->logWidget->show();
            d->logWidget->activateWindow();
            // Shown before the merge holds the program: painted now, with
            // no other event run while this widget's state is half made.
            ui->tabWidget->repaint();
        }
    } else if (d->logWidget) {
        d->logTabIndex = ui->tabWidget->addTab(d->logWidget, QIcon(QStringLiteral(":/corvexa/coregui/icons/task_busy_22x22.png")),
                                               tr("Merge Log"));
        ui->tabWidget->setCurrentIndex(d->logTabIndex);
    }
    // The two steps are the two clone operations: the task stands at 1 of 2 after design 1 and at
    // 2 of 2 after design 2.
    d->mergeTask->startTask(2, QString());
    for (const char* line : {"", "> Starting First Clone Operation <", ""})
        mergeLog(QLatin1String(line));
    if (!d->taskWidget) {
        d->taskWidget = CoreGui::TaskManagerGui::instance()->singleTaskWidget(d->mergeTask->taskID());
        if (d->taskWidget)
            placeInHolder(ui->widgetTaskHolder, d->taskWidget);
    }
    if (d->taskWidget)
        d->taskWidget->show();

    // The result gets the type of design 1, whatever type design 2 has.
    IDesign* merged = d->design1->createDesignTypeInstance();
    if (!merged) {
        // Nothing was made: neither design changed, and there is no result.
        mergeLog(QStringLiteral("Cannot merge: no new design of the type of design ") + d->design1->designName()
                 + QStringLiteral(" can be made."));
        d->mergeTask->completeTask(Core::Interfaces::ITask::TaskFailed, QString());
        return false;
    }
    d->mergedDesign = merged;
    d->mergedDesignObject = merged->objectBase();
    const int clone_id = merged->findTaskID(merged->taskNameToString(IDesign::TaskCloneDesign));
    if (Core::Interfaces::ITask* cloning = clone_id >= 0 ? merged->task(clone_id) : nullptr) {
        cloning->setTaskType(Core::Interfaces::ITask::TaskLocal);
        cloning->setParentTask(d->mergeTask);
        if (QWidget* sub = CoreGui::TaskManagerGui::instance()->singleTaskWidget(clone_id)) {
            placeInHolder(ui->widgetSubTaskHolder, sub);
            sub->show();
            ui->widgetSubTaskHolder->show();
        }
    }
    // The first clone uses a default-constructed configuration, not the user's choices; those
    // apply only when design 2 is brought in on top.
    const bool first = merged->clone(d->design1, DesignCloneConfiguration(), false);
    d->mergeTask->addCompletedSubTasks(1, QString());
    bool second = false;
    // Design 2 is checked again because it may have been destroyed while the first clone ran.
    if (first && design2Set()) {
        for (const char* line : {"", "> Starting Second Clone Operation <", ""})
            mergeLog(QLatin1String(line));
        second = merged->clone(d->design2, currentCloneConfiguration(), false);
        d->mergeTask->addCompletedSubTasks(1, QString());
    }
    ui->widgetSubTaskHolder->hide();
    if (!first || !second || !mergedSet()) {
        mergeLog(QStringLiteral("Cannot merge: the merged design could not take over ")
                 + (first ? QStringLiteral("design 2.") : QStringLiteral("design 1.")));
        deleteMergedDesign();
        d->mergeTask->completeTask(Core::Interfaces::ITask::TaskFailed, QString());
        return false;
    }
    for (const char* line : {"", "> Merging Completed <", ""})
        mergeLog(QLatin1String(line));
    d->mergeTask->completeTask(Core::Interfaces::ITask::TaskSuccessful, QString());
    // The finished merge starts out as unmodified, although cloning has just filled it.
    merged->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifySubjects, true);
    // Set last, so that mergedDesign() does not hand out a design on which the steps above are
    // still to be done.
    d->mergedDesignCurrent = true;
    return true;
}

// Makes the result if needed and shows it marked as busy. On failure the button holder comes back
// so the user can try again.
void DesignMergeWidget::on_btnPreview_clicked()
{
    if (!design1Set() || !design2Set())
        return;
    ui->widgetMergedButtonHolder->hide();
    if (!produceMergedDesign()) {
        ui->widgetMergedButtonHolder->show();
        return;
    }
    d->mergedDesignWidget->setDesign(d->mergedDesign);
    if (!d->mergedDesignShownBusy)
        d->mergedDesign->setBusy(true, QString(), false);
    d->mergedDesignShownBusy = true;
    d->mergedDesignWidget->show();
}

void DesignMergeWidget::on_buttonBox_clicked(QAbstractButton* button)
{
    switch (ui->buttonBox->standardButton(button)) {
    case QDialogButtonBox::Ok:
        d->mergeCompleted = true;
        accept(true);
        break;
    case QDialogButtonBox::RestoreDefaults: {
        // Restores the flags of the stored configuration, not a fixed default, so a caller's
        // recommendation comes back after the user's changes.
        const DesignCloneConfiguration& configuration = d->cloneConfiguration;
        {
            // The lists are set one after the other. With signals on, the handler could run while
            // the merge list still holds the old choice and uncheck kinds just restored in the
            // replace list. It is called once below, when all three are in place.
            const QSignalBlocker a(&d->replaceItemsWidget);
            const QSignalBlocker b(&d->mergeItemsWidget);
            const QSignalBlocker c(&d->unmodifiedItemsWidget);
            d->replaceItemsWidget.setCheckedItems(configuration.replaceFlags);
            d->mergeItemsWidget.setCheckedItems(configuration.mergeFlags);
            d->unmodifiedItemsWidget.setCheckedItems(kAll & ~(configuration.replaceFlags | configuration.mergeFlags));
        }
        d->mergeCompleted = false;
        handleFlagsChanged();
        break;
    }
    case QDialogButtonBox::Discard:
        d->mergeCompleted = false;
        reject();
        break;
    default:
        break;
    }
}

// Takes back the busy marks this dialog has set. The flags are cleared even for a design that no
// longer exists, so a later call does not release a mark twice.
void DesignMergeWidget::releaseShownDesigns()
{
    if (design1Set() && d->design1ShownBusy)
        d->design1->setBusy(false, QString(), true);
    d->design1ShownBusy = false;
    if (design2Set() && d->design2ShownBusy)
        d->design2->setBusy(false, QString(), true);
    d->design2ShownBusy = false;
}

// Makes the merge if there is no current one, and closes the dialog only if that worked and
// release is true. With release false the result is made but the dialog stays open. Either way the
// destructor no longer deletes the result, so the caller has to take it.
void DesignMergeWidget::accept(bool release)
{
    releaseShownDesigns();
    d->deleteMergedDesign = false;
    if (!d->mergedDesignCurrent || !mergedSet()) {
        produceMergedDesign();
        // After a failed merge the dialog stays open, and its log shows the reason.
        if (!d->mergedDesignCurrent || !mergedSet())
            return;
    }
    if (!release)
        return;
    if (d->mergedDesignShownBusy && mergedSet()) {
        d->mergedDesignWidget->setDesign(nullptr);
        d->mergedDesign->setBusy(false, QString(), true);
    }
    d->mergedDesignShownBusy = false;
    QDialog::accept();
}

// The merged design is kept until the destructor, which deletes it because the flag is set again
// here.
void DesignMergeWidget::reject()
{
    releaseShownDesigns();
    if (d->mergedDesignShownBusy && mergedSet())
        d->mergedDesign->setBusy(false, QString(), true);
    d->mergedDesignShownBusy = false;
    d->deleteMergedDesign = true;
    QDialog::reject();
}

// Hands over ownership: the dialog forgets the design without deleting it. Call mergedDesign()
// first, as it returns null from here on.
void DesignMergeWidget::clearMergedDesignReferences()
{
    d->mergedDesignWidget->setDesign(nullptr);
    d->mergedDesign = nullptr;
    d->mergedDesignObject = nullptr;
    removeLogTab();
}

// Gives DesignMerger the function that runs a merge. It returns a new design owned by the caller,
// or null if there is no widget application, the user declined or the merge failed.
void DesignMergeWidget::registerWorkingFolderMerge()
{
    DesignMerger::setMergeFunction([](const DesignMerger::Request& request) -> IDesign* {
        // Qt cannot create widgets without a QApplication, and even the unshown dialog is one.
        // This has to be tested before the dialog is constructed.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
            Logger::instance()->logMessage(QString(), Logger::Error,
                                           QStringLiteral("Designs cannot be merged without a widget application."));
            return nullptr;
        }
        DesignMergeWidget dialog;
        dialog.setDesigns(request.existing, request.incoming);
        dialog.setDesign1Alias(request.existingAlias);
        dialog.setDesign2Alias(request.incomingAlias);
        dialog.setCloneConfiguration(request.configuration);
        // Comes last so that the first check sees designs, aliases and configuration together.
        dialog.setInitialized();
        const bool graphical = !Core::Questions::isCommandLine();
        // The dialog is shown only if the request is manual and the program is not run from the
        // command line. In the other cases exec is skipped and the merge runs below without
        // asking.
        if (request.manual && graphical && dialog.exec() != QDialog::Accepted)
            return nullptr;
        // True here after the user pressed Ok, where accept has already made the merge. Without a
        // shown dialog nothing has been merged yet, so it happens now.
        if (!dialog.mergeCompleted())
            dialog.accept(true);
        // Has to be read before the references are cleared. It is null after a failed merge, and
        // the caller gets that null.
        IDesign* merged = dialog.mergedDesign();
        // The caller owns the result; the dialog only forgets it.
        dialog.clearMergedDesignReferences();
        return merged;
    });
}

// Every process that links the core library merges through this dialog.
static void registerMergeAtLoad()
{
    DesignMergeWidget::registerWorkingFolderMerge();
}
// Runs while the library is being loaded, usually before main, so there may be no application
// object yet. That is why only a function is stored here and the application is tested when a
// merge is requested.
Q_CONSTRUCTOR_FUNCTION(registerMergeAtLoad)

} // namespace TervalonCore
