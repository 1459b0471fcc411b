// The design structure editor window: its pages, the list of structures, the
// current structure with the menu states that follow it, saving and closing.
// The operations that add, rename, remove and lock structures are in
// designstructuremanagementactions.cpp.
#include "designstructuremanagementwidget.h"
#include "ui_designstructuremanagementwidget.h"

#include "designstructuremanagementwidgetdata.h"
#include "designstructurewidget.h"

#include <corvexacore/waitcursor.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/structurelog.h>

#include <corvexacore/observerhints.h>
#include <corvexacore/questions.h>
#include <corvexagui/treeitem.h>

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>

namespace TervalonCore {

// Builds the window's private state. The pages, the tree view and the tree's root are held by
// value here, so they live exactly as long as this object, even while they are shown inside the
// window's holder widgets.
DesignStructureManagementWidgetData::DesignStructureManagementWidgetData()
    : comparisonPage(nullptr, nullptr, nullptr)
    , filesPage(true, false, true)
    , treeView(CoreGui::ObserverWidget::TreeView)
    , root(QStringLiteral("Structure Management"))
{
}

namespace {

// Embeds a page so that it fills its holder edge to edge. addWidget also makes the holder the
// widget's Qt parent.
void placeWithoutMargins(QWidget* holder, QWidget* widget)
{
    // A widget that already has a layout does not accept a second one, so the old one goes first.
    // Deleting a null layout does nothing.
    delete holder->layout();
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    // The page's own margins are cleared only if it already has a layout at this moment; one
    // installed later keeps its margins.
    if (widget->layout())
        widget->layout()->setContentsMargins(0, 0, 0, 0);
}

// Keeps an observer from taking over the modification state of one subject.
void stopFollowing(QObject* observer, QObject* subject)
{
    // Only this signal and slot pair is cut, so other connections between the two objects stay in
    // place.
    QObject::disconnect(subject, SIGNAL(modificationStateChanged(bool)), observer, SLOT(handleSubjectModified(bool)));
}

using Core::WaitCursor;

} // namespace

// Only builds the form. The pages, the tree and the actions come from initialize(), which has to
// run once before the window is used: setCurrentStructure() dereferences the structure page and
// the actions without a check.
DesignStructureManagementWidget::DesignStructureManagementWidget(QWidget* parent)
    : QDialog(parent)
    , m_ui(new Ui::DesignStructureManagementWidget)
    , d(new DesignStructureManagementWidgetData)
{
    m_ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/icons/database_32x32.png")));
    setWindowTitle(tr("Design Structure Editor"));
}

DesignStructureManagementWidget::~DesignStructureManagementWidget()
{
    // The registry and the tree are silenced before anything is torn down. Otherwise a signal sent
    // during the teardown could enter a slot that uses members already deleted.
    disconnect(DesignStructureManager::instance(), nullptr, this, nullptr);
    disconnect(&d->treeView, nullptr, this, nullptr);
    // The page is created in initialize(), so a window destroyed without that call has none. An
    // existing page is a child of its holder and outlives this destructor body, so it lets go of
    // its structure first.
    if (d->structurePage)
        d->structurePage->setDesignStructure(nullptr);
    // The view and the root it displays are both members of d, so the view is detached before the
    // two are destroyed together.
    d->treeView.setObserverContext(nullptr);
    delete m_ui;
    // The actions were created without a parent and the menus with new and no parent, so neither
    // would be deleted by Qt's parent and child ownership.
    qDeleteAll(d->actions);
    delete d->menuAll;
    delete d->menuCurrent;
    // This has to happen here, before the QDialog destructor deletes the child widgets. The pages
    // held by value are children of the holders by now; destroyed first, they leave their parents,
    // while a parent reaching them first would call delete on members of d.
    delete d;
}

DesignStructure* DesignStructureManagementWidget::currentStructure() const
{
    return d->current;
}

DesignStructureWidget* DesignStructureManagementWidget::structurePage() const
{
    return d->structurePage;
}

// Switches the right-hand side by comparing pointers: the widget equal to holder is shown and the
// other four are hidden. A pointer outside this list would hide all five.
void DesignStructureManagementWidget::showOnly(QWidget* holder)
{
    // The braced list needs one common element type, hence the casts on the first entries.
    for (QWidget* widget : {static_cast<QWidget*>(m_ui->widgetStructureHolder),
                            static_cast<QWidget*>(m_ui->lblNoSelection),
                            m_ui->widgetMimeTypesViewerHolder, m_ui->widgetSettingsPageHolder,
                            m_ui->widgetComparisonPageHolder})
        widget->setVisible(widget == holder);
}

// The order matters: the tree nodes and the actions have to exist before the list is filled and an
// entry is selected, because the selection handler goes through setCurrentStructure(), which uses
// both.
void DesignStructureManagementWidget::initialize()
{
    showOnly(m_ui->lblNoSelection);

    d->structurePage = new DesignStructureWidget(nullptr, nullptr);
    placeWithoutMargins(m_ui->widgetDesignStructureWidgetHolder, d->structurePage);
    d->structurePage->show();
    placeWithoutMargins(m_ui->widgetSettingsPageHolder, &d->pathsPage);
    d->pathsPage.configPageInitialize();
    d->pathsPage.show();
    placeWithoutMargins(m_ui->widgetComparisonPageHolder, &d->comparisonPage);
    placeWithoutMargins(m_ui->widgetTreeHolder, &d->treeView);
    placeWithoutMargins(m_ui->widgetMimeTypesViewerHolder, &d->filesPage);

    buildList();
    constructActions();

    // qOverload<>() picks the slot without arguments; the name alone would be ambiguous between
    // the two overloads.
    connect(DesignStructureManager::instance(), &DesignStructureManager::designStructuresChanged, this,
            qOverload<>(&DesignStructureManagementWidget::updateDesignStructures));
    updateDesignStructures(QString());
    // Starts on the first saved structure. With none registered, the "Saved Structures" node
    // itself is selected, which the handler answers with the "no selection" label because no
    // structure has that name.
    QList<QObject*> first = d->savedStructures->subjectReferences();
    selectEntry(first.isEmpty() ? static_cast<QObject*>(d->savedStructures) : first.first());
    connect(&d->treeView, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
            &DesignStructureManagementWidget::handleSelectedObjectsChanged);
    // Runs the handler directly on the selection as it stands, so the visible page matches the
    // tree when this method returns.
    handleSelectedObjectsChanged(d->treeView.selectedObjects());
}

// Creates the fixed part of the tree: three page entries and an empty node for the structures.
// updateDesignStructures() later replaces only the children of the second node, so the page
// entries stay valid while the window lives.
void DesignStructureManagementWidget::buildList()
{
    d->root.displayHints()->setModificationStateDisplayHint(Core::ObserverHints::NoModificationStateDisplayHint);
    CoreGui::TreeNode* overviews = d->root.addNode(QStringLiteral("Overviews & Settings"));
    auto addPage = [overviews](const QString& name, const char* icon) {
        CoreGui::TreeItem* item = overviews->addItem(name);
        item->setIcon(QIcon(QLatin1String(icon)));
        return item;
    };
    d->pathsEntry = addPage(QStringLiteral("Default Paths"), ":/icons/file_paths_full_16x16.png");
    d->comparisonEntry = addPage(QStringLiteral("Compare Structures"), ":/icons/file_versions_all_16x16.png");
    d->filesEntry = addPage(QStringLiteral("Registered File Types"), ":/icons/text_file_16x16.png");
    d->savedStructures = d->root.addNode(QStringLiteral("Saved Structures"));
    stopFollowing(&d->root, d->savedStructures);
    // Change marks are shown from this node downwards, while the root has its own display switched
    // off above.
    d->savedStructures->displayHints()->setModificationStateDisplayHint(
        Core::ObserverHints::CharacterModificationStateDisplay);
    d->treeView.setObserverContext(&d->root);
    d->treeView.initialize();
}

void DesignStructureManagementWidget::constructActions()
{
    // The menu doubles as the flag that the actions exist, so a repeated call adds no second set.
    if (d->menuAll)
        return;
    d->menuAll = new QMenu;
    d->menuCurrent = new QMenu;
    m_ui->btnStructureActions->setMenu(d->menuAll);
    m_ui->btnStructureActionsCurrent->setMenu(d->menuCurrent);
    // Takes the member pointer by reference so that it can fill it in, and records the action in
    // d->actions, the list the destructor deletes from. An action created without this helper
    // would need its own cleanup.
    auto make = [this](QAction*& action, const QString& text, QMenu* menu,
                       void (DesignStructureManagementWidget::*slot)()) {
        action = new QAction(text, nullptr);
        d->actions << action;
        connect(action, &QAction::triggered, this, slot);
        menu->addAction(action);
    };
    make(d->actionNew, tr("Add New Empty Structure"), d->menuAll, &DesignStructureManagementWidget::handleActionNew);
    make(d->actionAddFromFile, tr("Add Structure From File"), d->menuAll,
         &DesignStructureManagementWidget::handleActionAddFromFile);
    make(d->actionRename, tr("Rename"), d->menuCurrent, &DesignStructureManagementWidget::handleActionRename);
    make(d->actionRemove, tr("Remove"), d->menuCurrent, &DesignStructureManagementWidget::handleActionRemove);
    make(d->actionClone, tr("Clone"), d->menuCurrent, &DesignStructureManagementWidget::handleActionCloneCurrent);
    make(d->actionExtend, tr("Add Extension"), d->menuCurrent, &DesignStructureManagementWidget::handleActionExtend);
    make(d->actionUnlock, tr("Unlock"), d->menuCurrent, &DesignStructureManagementWidget::handleActionUnlock);
    make(d->actionLock, tr("Lock"), d->menuCurrent, &DesignStructureManagementWidget::handleActionLock);
    make(d->actionExport, tr("Export MimeTypes"), d->menuCurrent, &DesignStructureManagementWidget::handleActionExport);
    make(d->actionSaveCurrent, tr("Save Changes"), d->menuCurrent,
         &DesignStructureManagementWidget::handleActionSaveCurrent);
    make(d->actionSaveAll, tr("Save All Changes"), d->menuAll, &DesignStructureManagementWidget::handleActionSaveAll);
    // Nothing is current yet, so the actions that need a structure start disabled or hidden.
    // setCurrentStructure() changes this on each switch.
    for (QAction* action : {d->actionRemove, d->actionRename, d->actionClone, d->actionExtend})
        action->setEnabled(false);
    for (QAction* action : {d->actionUnlock, d->actionLock, d->actionExport})
        action->setVisible(false);
}

// A null entry clears the selection, since it is passed on as an empty list.
void DesignStructureManagementWidget::selectEntry(QObject* entry)
{
    d->treeView.selectObjects(entry ? QList<QObject*>{entry} : QList<QObject*>());
}

// Reached when the registry reports a change. No id is requested here, so the rebuild does not
// pick an entry by itself.
void DesignStructureManagementWidget::updateDesignStructures()
{
    updateDesignStructures(QString());
}

// Rebuilds the structure entries from the registry. Entries are deleted and created anew on each
// call, so pointers to them must not be kept across it; the structure id in the tool tip is what
// links an entry to its structure.
void DesignStructureManagementWidget::updateDesignStructures(const QString& new_selection_id)
{
    // Deleting entries can change the selection, and the handler would then react to a half-built
    // list. It is connected again further down.
    disconnect(&d->treeView, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
               &DesignStructureManagementWidget::handleSelectedObjectsChanged);
    DesignStructureManager* registry = DesignStructureManager::instance();
    const QStringList ids = registry->designStructureIDs();
    // Pairs with endTreeProcessingCycle() below, so a return added in between would leave the
    // cycle open.
    d->savedStructures->startTreeProcessingCycle();

    // The children are copied first because deleting an entry changes the list being walked. The
    // guarded pointers turn null if an entry disappears along with another one, and deleting null
    // does nothing.
    QList<QPointer<QObject>> old_entries;
    for (QObject* entry : d->savedStructures->treeChildren())
        old_entries << entry;
    for (const QPointer<QObject>& entry : std::as_const(old_entries))
        delete entry.data();

    // Two passes are needed because an extension may be listed before its base. With the ids E, B,
    // where E extends B, the first pass sets E aside and creates the node for B, and the second
    // finds that node and puts E beneath it.
    QHash<QString, CoreGui::TreeNode*> base_nodes;
    QStringList extension_ids;
    QObject* to_select = nullptr;
    for (const QString& id : ids) {
        DesignStructure* structure = registry->designStructureWithID(id);
        if (!structure)
            continue;
        if (structure->extensibility() == DesignStructure::Extension) {
            extension_ids << id;
            continue;
        }
        // Structures that are neither extensions nor extendible get no entry in the list.
        if (structure->extensibility() != DesignStructure::Extendible)
            continue;
        CoreGui::TreeNode* node = d->savedStructures->addNode(structure->structureName());
        if (!node)
            continue;
        // More than a hint for the user: handleSelectedObjectsChanged(), setCurrentStructure() and
        // saveAllChanges() read the id back from the tool tip. Showing other text here would break
        // selection and the change marks.
        node->setToolTip(id);
        base_nodes.insert(id, node);
        node->setIcon(QIcon(QStringLiteral(":/icons/database_32x32.png")));
        // The node is also the connection's context object, so Qt drops the connection when a
        // rebuild deletes the node and the lambda never runs with a dangling pointer.
        connect(structure, &DesignStructure::modificationStateChanged, node,
                [node](bool state) { node->setModificationState(state); });
        if (id == new_selection_id)
            to_select = node;
    }
    // Every id here was resolved to a structure in the first pass.
    for (const QString& id : std::as_const(extension_ids)) {
        DesignStructure* structure = registry->designStructureWithID(id);
        CoreGui::TreeItem* item = nullptr;
        if (CoreGui::TreeNode* base = base_nodes.value(structure->extensionOfID())) {
            item = base->addItem(structure->structureName());
            if (!item)
                continue;
            item->setToolTip(id);
            // A changed extension marks its own entry without marking its base as modified too.
            stopFollowing(base, item);
            base->displayHints()->setModificationStateDisplayHint(
                Core::ObserverHints::CharacterModificationStateDisplay);
            if (id == new_selection_id)
                to_select = base;
        } else {
            item = d->savedStructures->addItem(structure->structureName());
            if (!item)
                continue;
        }
        item->setIcon(QIcon(QStringLiteral(":/icons/export_16x16.png")));
        connect(structure, &DesignStructure::modificationStateChanged, item,
                [item](bool state) { item->setModificationState(state); });
    }

    d->savedStructures->endTreeProcessingCycle(true);
    d->root.setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners
                                            | Core::Interfaces::IModificationNotifier::NotifySubjects);
    // Reconnected before the selection below, so selecting the requested entry does run the
    // handler. The unique flag keeps this call from adding a duplicate connection.
    connect(&d->treeView, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
            &DesignStructureManagementWidget::handleSelectedObjectsChanged, Qt::UniqueConnection);
    if (to_select)
        selectEntry(to_select);
}

// Turns a tree selection into a visible page. Base structures are tree nodes; the page entries and
// the extensions are plain items, so the cast below separates the two groups.
void DesignStructureManagementWidget::handleSelectedObjectsChanged(const QList<QObject*>& objects)
{
    auto noSelection = [this] { showOnly(m_ui->lblNoSelection); };
    if (objects.size() != 1) {
        noSelection();
        return;
    }
    QObject* object = objects.first();
    if (!qobject_cast<CoreGui::TreeNode*>(object)) {
        const QString name = object->objectName();
        const struct
        {
            QObject* entry;
            QWidget* holder;
        } pages[] = {{d->pathsEntry, m_ui->widgetSettingsPageHolder},
                     {d->comparisonEntry, m_ui->widgetComparisonPageHolder},
                     {d->filesEntry, m_ui->widgetMimeTypesViewerHolder}};
        for (const auto& page : pages) {
            if (page.entry && name == page.entry->objectName()) {
                // This has to come before showOnly(): without a structure, setCurrentStructure()
                // ends by showing the "no selection" label, which would replace the page.
                setCurrentStructure(QString());
                showOnly(page.holder);
                return;
            }
        }
        setCurrentStructure(name == d->savedStructures->objectName()
                                ? QString()
                                : dynamic_cast<CoreGui::AbstractTreeItem*>(object)->getToolTip());
        for (QWidget* holder : {m_ui->widgetSettingsPageHolder, m_ui->widgetComparisonPageHolder,
                                m_ui->widgetMimeTypesViewerHolder})
            holder->hide();
        return;
    }
    auto* node = static_cast<CoreGui::TreeNode*>(object);
    // The two heading nodes are tree nodes as well; their names are not in the registry's list, so
    // they end at the label.
    if (!DesignStructureManager::instance()->designStructureNames().contains(node->objectName())) {
        noSelection();
        return;
    }
    showOnly(m_ui->widgetStructureHolder);
    setCurrentStructure(node->getToolTip());
}

// The one place where the current structure changes. It moves the signal connection, the structure
// page, the title label, the tree selection and the menu states together, so code that sets
// d->current elsewhere would leave these out of step.
void DesignStructureManagementWidget::setCurrentStructure(const QString& new_selection_id)
{
    WaitCursor wait;
    // The previous structure must no longer drive the label and the save actions. This also covers
    // choosing the same structure twice: without it, the connect below would add a second
    // connection and the slot would run twice per change.
    if (d->current)
        disconnect(d->current.data(), &DesignStructure::modificationStateChanged, this,
                   &DesignStructureManagementWidget::handleCurrentDbModificationStateChanged);
    DesignStructure* structure = DesignStructureManager::instance()->designStructureWithID(new_selection_id);
    d->current = structure;
    if (!structure) {
        d->structurePage->setDesignStructure(nullptr);
        for (QAction* action : {d->actionRemove, d->actionRename, d->actionClone, d->actionExtend})
            action->setEnabled(false);
        for (QAction* action :
             {d->actionUnlock, d->actionLock, d->actionExport, d->actionSaveCurrent, d->actionSaveAll})
            action->setVisible(false);
        showOnly(m_ui->lblNoSelection);
        return;
    }
    connect(structure, &DesignStructure::modificationStateChanged, this,
            &DesignStructureManagementWidget::handleCurrentDbModificationStateChanged);
    d->structurePage->setDesignStructure(structure);
    m_ui->lblCurrentStructure->setText(structure->structureName()
                                       + (structure->isModified() ? QStringLiteral("*") : QString()));

    // Selecting the entry would otherwise call the handler, which calls this method again.
    disconnect(&d->treeView, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
               &DesignStructureManagementWidget::handleSelectedObjectsChanged);
    QObject* entry = nullptr;
    for (QObject* candidate : d->savedStructures->treeChildren()) {
        auto* item = dynamic_cast<CoreGui::AbstractTreeItem*>(candidate);
        if (item && item->getToolTip() == new_selection_id) {
            entry = candidate;
            break;
        }
    }
    selectEntry(entry);
    connect(&d->treeView, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
            &DesignStructureManagementWidget::handleSelectedObjectsChanged, Qt::UniqueConnection);

    // Core structures are recognised by name, not by id, and can be neither renamed nor removed.
    const bool core = DesignStructureManager::instance()->coreDesignStructureNames().contains(
        structure->structureName());
    d->actionRename->setEnabled(!core);
    d->actionRemove->setEnabled(!core);
    m_ui->widgetStructureHolder->setEnabled(true);
    // Exactly one of Unlock and Lock is visible for a structure.
    d->actionUnlock->setVisible(structure->isLocked());
    d->actionLock->setVisible(!structure->isLocked());
    d->actionSaveCurrent->setEnabled(structure->isModified());
    // Only an extendible structure can be cloned or given an extension.
    const bool base = structure->extensibility() == DesignStructure::Extendible;
    d->actionClone->setEnabled(base);
    d->actionExtend->setEnabled(base);
    d->actionSaveCurrent->setVisible(true);
    d->actionSaveAll->setVisible(true);
    // Looks at all structures, not just the current one. If A is modified and unlocked while an
    // unmodified B is current, "Save Changes" is disabled and "Save All Changes" is enabled.
    d->actionSaveAll->setEnabled(!getChangedStructures().isEmpty());
    showOnly(m_ui->widgetStructureHolder);
}

// Keeps the title's asterisk and both save actions in step while the same structure stays current.
// The signal's own state serves the current structure, while the state for saving all is worked
// out again from the registry.
void DesignStructureManagementWidget::handleCurrentDbModificationStateChanged(bool new_state)
{
    if (!d->current)
        return;
    d->actionSaveCurrent->setEnabled(new_state);
    d->actionSaveAll->setEnabled(!getChangedStructures().isEmpty());
    m_ui->lblCurrentStructure->setText(d->current->structureName() + (new_state ? QStringLiteral("*") : QString()));
}

// The shared definition of a pending change: the save-all action, the prompt on closing, saving
// and discarding all use this list. A modified structure that is locked therefore does not cause
// the prompt.
QList<DesignStructure*> DesignStructureManagementWidget::getChangedStructures() const
{
    QList<DesignStructure*> changed;
    for (DesignStructure* structure : DesignStructureManager::instance()->designStructures()) {
        if (structure->isModified() && !structure->isLocked())
            changed << structure;
    }
    return changed;
}

QStringList DesignStructureManagementWidget::getChangedStructureIDs() const
{
    QStringList ids;
    for (DesignStructure* structure : getChangedStructures())
        ids << structure->structureIdentifier();
    return ids;
}

QStringList DesignStructureManagementWidget::getChangedStructureNames() const
{
    QStringList names;
    for (DesignStructure* structure : getChangedStructures())
        names << structure->structureName();
    return names;
}

// The answer settles two things: Cancel stops the save, while Yes and No both save and differ only
// in the flag passed to saveToFile(). At version 4 the question announces 5 as the stepped
// version.
void DesignStructureManagementWidget::handleActionSaveCurrent()
{
    DesignStructure* structure = d->current;
    if (!structure)
        return;
    const auto answer = Core::Questions::question(
        this, tr("Step Structure Version?"),
        tr("Do you want to step the version of design structure \"%1\" before saving it?").arg(structure->structureName()),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No,
        tr("Current version is %1, it will change to %2 if stepped.")
            .arg(structure->versionNumber())
            .arg(structure->versionNumber() + 1));
    if (answer == QMessageBox::Cancel)
        return;
    QString error;
    if (!structure->saveToFile(QString(), &error, answer == QMessageBox::Yes))
        Core::Questions::critical(this, tr("Saving Design Structure Failed"),
                                  tr("Design structure \"%1\" could not be saved.").arg(structure->structureName()),
                                  error);
}

bool DesignStructureManagementWidget::saveAllChanges()
{
    const QList<DesignStructure*> changed = getChangedStructures();
    // With no changed structure the method succeeds at once, and the open designs are not saved
    // either.
    if (changed.isEmpty())
        return true;
    QStringList failures;
    {
        // The enclosing block ends the wait cursor's lifetime before the failure message is shown.
        WaitCursor wait;
        // Collects failures instead of stopping at the first, so one bad file does not keep the
        // others from being saved. A failure without an error text gets a fallback reason. The
        // version is never stepped here.
        auto save = [&failures](DesignStructure* structure) {
            QString error;
            if (!structure->saveToFile(QString(), &error, false))
                failures << structure->structureName() + QStringLiteral(": ")
                                + (error.isEmpty() ? tr("it has no file to save to.") : error);
        };
        // Saving can have side effects on other structures, so each one is looked at again when
        // its turn comes: a deleted one reads as null, and one no longer modified is skipped. An
        // extension already saved with its base is such a case.
        QList<QPointer<DesignStructure>> guarded(changed.cbegin(), changed.cend());
        for (const QPointer<DesignStructure>& structure : std::as_const(guarded)) {
            if (!structure || !structure->isModified())
                continue;
            if (structure->extensibility() == DesignStructure::Extendible) {
                // Extensions are written before their base, whether or not they are modified
                // themselves.
                for (DesignStructure* extension : structure->extensionStructures(false))
                    save(extension);
            }
            save(structure);
        }
        for (Interfaces::IDesign* design : Interfaces::IDesignManager::instance()->openDesigns()) {
            QString error;
            if (!design->saveDesign(&error)) {
                StructureLog::error(error);
                failures << design->designName() + QStringLiteral(": ") + error;
            }
        }
    }
    // The whole branch is cleared first and the remaining marks are set afterwards; the other way
    // round, this call would wipe them.
    d->savedStructures->setModificationState(false, Core::Interfaces::IModificationNotifier::NotifyListeners
                                                        | Core::Interfaces::IModificationNotifier::NotifySubjects);
    // Entries of structures that still hold unsaved changes keep their mark.
    for (QObject* entry : d->savedStructures->treeChildren()) {
        auto* item = dynamic_cast<CoreGui::AbstractTreeItem*>(entry);
        DesignStructure* structure = item ? DesignStructureManager::instance()->designStructureWithID(
                                                item->getToolTip())
                                          : nullptr;
        if (structure && structure->isModified()) {
            if (auto* notifier = qobject_cast<CoreGui::TreeItemBase*>(entry))
                notifier->setModificationState(true);
            else if (auto* node = qobject_cast<CoreGui::TreeNode*>(entry))
                node->setModificationState(true);
        }
    }
    if (failures.isEmpty())
        return true;
    Core::Questions::critical(this, tr("Saving Design Structures Failed"),
                              tr("The following changes could not be saved:<br><br>%1")
                                  .arg(failures.join(QStringLiteral("<br>"))),
                              tr("See the session log for details."));
    return false;
}

// The result can be ignored because saveAllChanges() has already told the user about failures.
void DesignStructureManagementWidget::handleActionSaveAll()
{
    saveAllChanges();
}

// Reloads each changed structure from its file. The list is a copy, so a structure losing its
// modified state during the loop does not disturb the iteration. A failed reload is only logged
// and does not stop the rest.
void DesignStructureManagementWidget::discardChanges()
{
    for (DesignStructure* structure : getChangedStructures()) {
        const QString path = structure->absoluteFilePath();
        // Without a file on disk there is nothing to go back to, so such a structure keeps its
        // content in memory.
        if (path.isEmpty() || !QFileInfo::exists(path))
            continue;
        QString error;
        // The dependencies are set up again only after a successful load, as the content they
        // belong to has just been replaced.
        if (structure->loadFromFile(path, &error))
            structure->initializeDependencies();
        else
            StructureLog::error(tr("Failed to discard the changes of design structure \"%1\": ")
                                    .arg(structure->structureName())
                                + error);
    }
}

// Does not pass the event to QDialog::closeEvent(), which calls reject() on a visible dialog and
// would ask the question a second time.
void DesignStructureManagementWidget::closeEvent(QCloseEvent* event)
{
    event->setAccepted(settlePendingChanges());
}

void DesignStructureManagementWidget::reject()
{
    if (settlePendingChanges())
        QDialog::reject();
}

// Asks what happens to unsaved structure changes before the window goes;
// false keeps the window open.
bool DesignStructureManagementWidget::settlePendingChanges()
{
    const QStringList ids = getChangedStructureIDs();
    if (ids.isEmpty())
        return true;
    const auto answer = Core::Questions::question(
        this, tr("Design Structure Changes Pending"),
        tr("There are changes pending to the following design structures:<br><br>%1")
            .arg(ids.join(QStringLiteral("<br>"))),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save,
        tr("Do you want to save these changes now?"));
    if (answer == QMessageBox::Save) {
        // The structure page and the signal connection are released before the structures are
        // saved. If a save fails, the window stays open with no structure current.
        setCurrentStructure(QString());
        return saveAllChanges();
    }
    if (answer == QMessageBox::Discard) {
        // The page must not keep showing a structure while its content is being reloaded
        // underneath.
        setCurrentStructure(QString());
        discardChanges();
        return true;
    }
    return false;
}

} // namespace TervalonCore
