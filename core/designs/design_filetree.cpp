// The design's file tree: one node per design-structure node below the files
// observer, the files placed in them, the queries over it and the automatic
// save when the number of files or folders changes.
#include "design.h"
#include <interfaces/settingslocation.h>

#include "designdata.h"

#include <items/designfile.h>
#include <structures/designnode.h>
#include <interfaces/idesignmanager.h>
#include <structures/designstructure.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/itask.h>
#include <corvexacore/subjecttypefilter.h>
#include <corvexagui/namingpolicyfilter.h>
#include <logging/logger.h>

#include <QCursor>
#include <QDebug>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRegularExpressionValidator>
#include <QSettings>

namespace TervalonCore {

namespace {

const char kRebuildDebugPrefix[] = "virtual void TervalonCore::Design::rebuildDesignFileTree()";

void logDesignMessage(Logging::Logger::MessageType type, const QString& message)
{
    Logging::Logger::instance()->logMessage(QString(), type, message);
}

// Override cursors stack in Qt, so a call with true needs a later call with false, or the wait
// cursor stays on screen.
void setWaitCursor(bool wait)
{
    // The instance may be a plain QCoreApplication or absent. The cast then gives null and the
    // cursor calls, which need a GUI application, are skipped.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (wait)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

// Turns the structure node's policy strings into a naming filter on the tree node. The uniqueness
// and resolution policies apply even without a naming pattern; the pattern is an addition to them.
void applyNamingPolicies(CoreGui::TreeNode* node, const DesignNode* design_node)
{
    CoreGui::NamingPolicyFilter* filter = node->enableNamingControl(
        1, CoreGui::NamingPolicyFilter::stringToUniquenessPolicy(design_node->namingUniquenessPolicyString()),
        CoreGui::NamingPolicyFilter::stringToResolutionPolicy(design_node->namingUniquenessResolutionPolicyString()),
        CoreGui::NamingPolicyFilter::stringToResolutionPolicy(design_node->namingValidityResolutionPolicyString()));
    auto* validator = filter ? qobject_cast<QRegularExpressionValidator*>(filter->getValidator()) : nullptr;
    // With an empty pattern the filter's validator keeps the expression it already has.
    if (!validator || design_node->namingRegExp().isEmpty())
        return;
    QRegularExpression expression(design_node->namingRegExp());
    if (!design_node->namingRegExpCaseSensitive())
        expression.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    // The validator takes a copy of the expression, so the case option has to be set before this
    // call.
    validator->setRegularExpression(expression);
}

void applyActivityPolicies(CoreGui::TreeNode* node, const DesignNode* design_node)
{
    using Filter = Core::ActivityPolicyFilter;
    node->enableActivityControl(2, 3, Filter::stringToActivityPolicy(design_node->activityPolicyString()), 0,
                                Filter::stringToMinimumActivityPolicy(design_node->minimumActivityPolicyString()),
                                Filter::stringToNewSubjectActivityPolicy(design_node->newSubjectActivityPolicyString()),
                                true);
}

// Formatting roles that the structure node has not set are left alone, so the tree node keeps its
// own defaults for them. Icon and tool tip differ: they are set in each case, with a fallback when
// the structure node has none.
void copyPresentation(CoreGui::TreeNode* node, const DesignNode* design_node)
{
    if (design_node->hasFormatting(CoreGui::AbstractTreeItem::ForegroundColorRole))
        node->setForegroundColor(design_node->getForegroundColor());
    if (design_node->hasFormatting(CoreGui::AbstractTreeItem::BackgroundColorRole))
        node->setBackgroundColor(design_node->getBackgroundColor());
    if (design_node->hasFormatting(CoreGui::AbstractTreeItem::ForegroundBrushRole))
        node->setForegroundRole(design_node->getForegroundRole());
    if (design_node->hasFormatting(CoreGui::AbstractTreeItem::BackgroundBrushRole))
        node->setBackgroundRole(design_node->getBackgroundRole());
    if (design_node->hasFormatting(CoreGui::AbstractTreeItem::FontRole))
        node->setFont(design_node->getFont());
    if (design_node->hasFormatting(CoreGui::AbstractTreeItem::AlignmentRole))
        node->setAlignment(design_node->getAlignment());
    if (design_node->hasFormatting(CoreGui::AbstractTreeItem::WhatsThisRole))
        node->setWhatsThis(design_node->getWhatsThis());
    if (design_node->hasFormatting(CoreGui::AbstractTreeItem::StatusTipRole))
        node->setStatusTip(design_node->getStatusTip());
    if (design_node->hasFormatting(CoreGui::AbstractTreeItem::SizeHintRole))
        node->setSizeHint(design_node->getSizeHint());
    node->setIcon(design_node->hasCustomIcon() ? design_node->customIcon()
                                               : QIcon(QStringLiteral(":/icons/design_files_16x16.png")));
    // An empty tool tip falls back to the node's readme description.
    node->setToolTip(design_node->getToolTip().isEmpty() ? design_node->readmeDescription()
                                                         : design_node->getToolTip());
}

} // namespace

// Expects the node to be in its parent already, because the alias is stored through the parent.
// The node's processing cycle is still open on return; rebuildDesignFileTree ends it once the
// files are back in place.
void Design::setUpFileTreeNode(CoreGui::TreeNode* node, CoreGui::TreeNode* parent, const DesignNode* design_node)
{
    // The alias belongs to the pairing of parent and node, not to the node alone, hence the call
    // on the parent.
    if (!design_node->customDisplayName().isEmpty())
        parent->setMultiContextPropertyValue(node, QStringLiteral("cvx.filters.DisplayedAliasMap"),
                                             design_node->customDisplayName());
    // A type restriction is passed down the tree: the node starts from its parent's list and then
    // adds design files and tree nodes, so that it can take both files and subfolders. Below a
    // parent without a restriction the node stays unrestricted too.
    if (parent->childType().size() > 0 || parent->subjectFilter<Core::SubjectTypeFilter>()) {
        Core::SubjectTypeFilter* types = node->setChildType(parent->childType());
        types->addSubjectType(Core::SubjectTypeInfo(QStringLiteral("TervalonCore::DesignFile"),
                                                    QStringLiteral("DesignFiles")));
        types->addSubjectType(Core::SubjectTypeInfo(QStringLiteral("Corvexa::CoreGui::TreeNode"),
                                                    QStringLiteral("TreeNodes")));
    }
    // The hints come from the root files observer, not from the direct parent, so nodes at
    // different depths start with the same ones.
    node->copyHints(d->filesObserver->displayHints());
    node->enableCategorizedDisplay(0);
    node->startProcessingCycle();
    node->toggleCorvexaPropertyChangeEvents(true);
    copyPresentation(node, design_node);
    // Files can be placed at any depth, so the nodes report their own count changes to the design.
    connect(node, &Core::Observer::numberOfSubjectsChanged, this, &Design::handleDesignFileCountChanged);
    if (design_node->enforceNamingPolicies())
        applyNamingPolicies(node, design_node);
    if (design_node->enforceActivityPolicies())
        applyActivityPolicies(node, design_node);
}

// Walks the structure's nodes depth first, each node's file-tree node below
// the node of its structure parent. A name met a second time is skipped; its
// children hang below the parent the walk holds at that point.
void Design::buildFileTreeNodes(DesignStructure* structure)
{
    CoreGui::TreeNode* structure_nodes = structure->designNodesObserverWithExtensions();
    QStringList processed;
    std::function<void(Core::Observer*, CoreGui::TreeNode*)> walk = [&](Core::Observer* source,
                                                                          CoreGui::TreeNode* parent) {
        // Subjects that are not design nodes are ignored, together with whatever lies below them.
        for (QObject* object : source->subjectReferences()) {
            auto* design_node = qobject_cast<DesignNode*>(object);
            if (!design_node)
                continue;
            const QString name = design_node->objectName();
            if (processed.contains(name)) {
                walk(design_node, parent);
                continue;
            }
            processed.append(name);
            CoreGui::TreeNode* node = qobject_cast<CoreGui::TreeNode*>(parent->subjectReference(name));
            // A node found here is reused without the set-up, so its signal is not connected twice
            // and no second cycle is started on it.
            if (node) {
                qDebug() << kRebuildDebugPrefix
                         << "FOUND AN EXISTING NODE DURING DESIGN FILE TREE CONSTRUCTION, this should never happen!";
            } else {
                node = parent->addNode(name, Core::CorvexaCategory());
                // When the parent refuses the node, its children move up to that parent instead of
                // being lost, as with a repeated name.
                if (!node) {
                    walk(design_node, parent);
                    continue;
                }
                setUpFileTreeNode(node, parent, design_node);
            }
            d->designFileNodes.insert(name, node);
            walk(design_node, node);
        }
    };
    walk(structure_nodes, d->filesObserver);
    // The observer was handed out for this walk and belongs to this method. The design nodes
    // themselves are not used after this point.
    delete structure_nodes;
}

// Rebuilds the tree in a fixed order: copy the files, delete the old objects, create the nodes,
// add the copies, then end the cycles. The copies must exist before the deletion, which destroys
// the originals. Between the start and the end of the design's cycle there is no early return, so
// cycle, busy state and wait cursor are undone in each run.
void Design::rebuildDesignFileTree()
{
    // A flat design has no folder nodes to create. It still counts as built, so the busy test
    // below treats it like a finished tree.
    if (hasFlatDesignFileStructure()) {
        d->fileTreeBuilt = true;
        logDesignMessage(Logging::Logger::Info, QStringLiteral("Aborting design file tree update on design ")
                                                    + designName()
                                                    + QStringLiteral(". This design uses a flat file structure."));
        return;
    }
    // A busy design skips a repeated rebuild, but the first build goes ahead even while busy.
    if (isBusy() && d->fileTreeBuilt)
        return;
    // Without a structure or an observer the built flag is not set, so a later call tries again.
    DesignStructure* structure = designStructure();
    if (!structure || !d->filesObserver)
        return;

    Core::Interfaces::ITask* task = nullptr;
    const QString task_name = taskNameToString(TaskRebuildFileTree);
    // Progress is reported only when the task is already active. Otherwise task stays null, and
    // its uses below are guarded.
    if (isTaskActive(task_name))
        task = findTask(task_name);
    if (task) {
        task->setDisplayName(tr("Rebuilding File Tree: ") + designName());
        task->startTask(-1, QString(), Logging::Logger::Info);
    }
    // Taking the files out and putting them back changes no count the user
    // made: what the cycle held before stays, the rebuild's own churn goes.
    const bool count_change_held = d->countChangedInCycle;
    startProcessingCycle();
    setBusy(true, QString(), true);
    setWaitCursor(true);

    // The files are re-created from copies; the placement comes from the
    // structure again, so a custom node does not survive.
    QList<QPointer<DesignFile>> kept;
    for (DesignFile* file : designFiles(QString(), false, true)) {
        auto* copy = new DesignFile(*file);
        // An invalid QVariant clears the property on the copy; the placement then follows the
        // category passed to addDesignFile.
        copy->setProperty("Custom Node", QVariant());
        kept.append(copy);
    }

    d->filesObserver->startTreeProcessingCycle();
    // Deleting a folder may delete objects below it that are also in this list. The QPointers turn
    // null in that case, and deleting null does nothing.
    QList<QPointer<QObject>> old_objects;
    for (QObject* object : d->filesObserver->treeChildren(QStringLiteral("QObject")))
        old_objects.append(object);
    for (const QPointer<QObject>& object : old_objects)
        delete object.data();
    d->filesObserver->endTreeProcessingCycle(false);
    // The old nodes are gone, so their entries must go before the walk fills the map again.
    d->designFileNodes.clear();

    // Set before the copies are added, so that they are placed under the naming rule of the
    // current structure.
    if (structure->allowDuplicatedFiles())
        d->filesObserver->disableNamingControl();
    else
        d->filesObserver->enableNamingControl(1, 1, 3, 3);
    d->filesObserver->enableCategorizedDisplay(0);

    buildFileTreeNodes(structure);
    d->fileTreeBuilt = true;

    for (const QPointer<DesignFile>& copy : kept) {
        if (!copy)
            continue;
        QString error;
        // The category path, joined with "::", tells where the file goes. A copy that is refused
        // has no owner in the tree, so it is logged and deleted here.
        if (!addDesignFile(copy.data(), &error, false, copy->getCategoryString(QStringLiteral("::")), true)) {
            logDesignMessage(Logging::Logger::Error, QStringLiteral("Failed to add floating design file: ")
                                                         + copy->actualFilePath() + QStringLiteral(". Error: ")
                                                         + error);
            delete copy.data();
        }
    }

    // Each node's own cycle (started in its set-up) ends with the design's.
    for (const QPointer<CoreGui::TreeNode>& node : std::as_const(d->designFileNodes)) {
        if (node && node->isProcessingCycleActive())
            node->endProcessingCycle(true);
    }
    // Has to come before the design's cycle ends, so that a notice delivered at that point sees
    // the earlier value. If the flag was false before the rebuild it is false again here, although
    // the deletions and additions may have set it.
    d->countChangedInCycle = count_change_held;
    endProcessingCycle(true);
    setBusy(false, QString(), true);
    if (task)
        task->completeTask(Core::Interfaces::ITask::TaskSuccessful, QString(), Logging::Logger::Info);
    setWaitCursor(false);
}

// Gives null for an unknown name and also for a node that has been deleted since, because the map
// holds QPointers.
CoreGui::TreeNode* Design::designFilesNode(const QString& node_name) const
{
    return d->designFileNodes.value(node_name);
}

QList<QPointer<CoreGui::TreeNode>> Design::designFileNodes() const
{
    return d->designFileNodes.values();
}

// An empty name asks the whole design, otherwise the named node; an unknown name gives an empty
// list. Without whole_subtree only the files directly below the starting point are returned. The
// result holds plain pointers, so callers that may delete files meanwhile wrap them in QPointer,
// as refreshFiles does.
QList<DesignFile*> Design::designFiles(const QString& node_name, bool active_only, bool whole_subtree) const
{
    QList<DesignFile*> files;
    if (!node_name.isEmpty()) {
        CoreGui::TreeNode* node = designFilesNode(node_name);
        if (!node)
            return files;
        const QString file_class = QStringLiteral("TervalonCore::DesignFile");
        const QList<QObject*> objects = whole_subtree ? node->treeChildren(file_class)
                                                      : node->subjectReferences(file_class);
        for (QObject* object : objects) {
            auto* file = qobject_cast<DesignFile*>(object);
            if (!file)
                continue;
            // Activity is judged in the context of the named node: the same file can be active in
            // one node and inactive in another. A missing value reads as false and leaves the file
            // out.
            if (active_only
                && !node->getMultiContextPropertyValue(file, QLatin1String(Core::ActivityPolicyFilter::ActivityMapProperty))
                        .toBool())
                continue;
            files.append(file);
        }
        return files;
    }
    if (!d->filesObserver)
        return files;
    const QList<QObject*> objects = whole_subtree ? d->filesObserver->treeChildren(QStringLiteral("QObject"))
                                                  : d->filesObserver->subjectReferences();
    for (QObject* object : objects) {
        auto* file = qobject_cast<DesignFile*>(object);
        if (!file)
            continue;
        if (active_only) {
            bool defined = false;
            const bool active = file->isActive(&defined);
            // Without a node context, a file whose activity is not defined counts as active; only
            // a defined inactive state excludes it.
            if (defined && !active)
                continue;
        }
        files.append(file);
    }
    return files;
}

// The list is taken before the first path update, since an update may change the tree or delete
// files; those that are gone are skipped. The design's cycle groups the notices of the whole run.
void Design::refreshFiles(const QString& node_name, bool whole_subtree)
{
    QList<QPointer<DesignFile>> files;
    for (DesignFile* file : designFiles(node_name, false, whole_subtree))
        files.append(file);
    startProcessingCycle();
    for (const QPointer<DesignFile>& file : std::as_const(files)) {
        if (file)
            file->handlePathChanged();
    }
    endProcessingCycle(true);
}

// Has three outcomes. During the design's cycle the change is remembered for
// deliverHeldCountChange. During the observer's own cycle it is ignored. Otherwise an automatic
// save is requested at once.
void Design::handleDesignFileCountChanged()
{
    if (d->processingCycleActive) {
        d->countChangedInCycle = true;
        return;
    }
    if (d->filesObserver && d->filesObserver->isProcessingCycleActive())
        return;
    autoSaveOnCountChange();
}

void Design::handleDesignFolderFileCountChanged()
{
    if (d->processingCycleActive) {
        d->countChangedInCycle = true;
        return;
    }
    if (d->foldersObserver && d->foldersObserver->isProcessingCycleActive())
        return;
    autoSaveOnCountChange();
}

// Files or folders came or went while the design's cycle held the notices
// back (a batch adds with its nodes' notices off, so nothing else tells):
// an open design is marked modified now, which its views follow, and saved
// when the settings ask. Designs that are being built (read, cloned, kept
// as a previous version) are not open yet and are left alone.
void Design::deliverHeldCountChange()
{
    if (!d->countChangedInCycle)
        return;
    // Reset before delivery, so one held change is delivered once, however many notices came in
    // during the cycle.
    d->countChangedInCycle = false;
    markOpenDesignChanged();
}

// The design file names the item's new path from now on: the design is
// marked modified, and saved when the settings save on added and removed
// items.
void Design::handleItemRepointed()
{
    markOpenDesignChanged();
}

// A design under destruction does not count as open, even if the manager still lists it. The
// const_cast serves only the lookup in a list of non-const pointers; nothing is modified.
bool Design::isOpenDesign() const
{
    const Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance();
    Interfaces::IDesign* self = const_cast<Design*>(this);
    return !d->beingDestroyed && manager && manager->openDesigns().contains(self);
}

// The modified mark does not depend on the settings; the save does. The save runs from a timer, so
// it comes after the mark is set.
void Design::markOpenDesignChanged()
{
    if (!isOpenDesign())
        return;
    setModificationState(true);
    autoSaveOnCountChange();
}

void Design::autoSaveOnCountChange()
{
    if (savesOnItemCountChange())
        scheduleAutoSave();
}

bool Design::savesOnItemCountChange() const
{
    // The manager's answer comes first: if it does not respect the project save settings, the
    // stored values are not read.
    if (!Interfaces::IDesignManager::instance()->respectProjectSaveSettings())
        return false;
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs"));
    settings.beginGroup(QStringLiteral("General"));
    // Both switches must be on, and a missing key counts as on. The file is read on each call, so
    // a changed setting applies from the next count change.
    return settings.value(QStringLiteral("enable_auto_project_saves"), true).toBool()
           && settings.value(QStringLiteral("auto_save_add_remove_files_folders"), true).toBool();
}

// Changes that arrive while the timer runs share one save, and they do not restart it, so a steady
// stream cannot postpone the save. Examples: after a save of 150 ms the wait is 600 ms; after 800
// ms the product 3200 is cut to 2000. With no time recorded the timer fires as soon as the event
// loop runs.
void Design::scheduleAutoSave()
{
    d->autoSavePending = true;
    if (!d->autoSaveTimer) {
        d->autoSaveTimer = new QTimer(this);
        d->autoSaveTimer->setSingleShot(true);
        connect(d->autoSaveTimer, &QTimer::timeout, this, [this] { flushPendingAutoSave(); });
    }
    // Waiting four times the last save keeps saving to a fifth of a long run
    // of additions however large the design grows; two seconds at most.
    if (!d->autoSaveTimer->isActive())
        d->autoSaveTimer->start(int(qBound(qint64(0), 4 * d->lastAutoSaveMs, qint64(2000))));
}

// True from the moment a save is scheduled until flushPendingAutoSave takes it up.
bool Design::hasPendingAutoSave() const
{
    return d->autoSavePending;
}

// Runs from the timer or by a direct call, which then replaces the scheduled save. With nothing
// pending it reports success without saving. The optional error_msg is written only when the save
// fails.
bool Design::flushPendingAutoSave(QString* error_msg)
{
    if (!d->autoSavePending)
        return true;
    // Cleared before saving, so that a change arriving during the save can schedule another one
    // instead of being wiped out afterwards.
    d->autoSavePending = false;
    if (d->autoSaveTimer)
        d->autoSaveTimer->stop();
    QElapsedTimer clock;
    clock.start();
    QString error;
    const bool saved = saveDesign(&error);
    // Failed saves are timed as well; the value sets the wait before the next automatic save.
    d->lastAutoSaveMs = clock.elapsed();
    if (!saved) {
        logDesignMessage(Logging::Logger::Error, error);
        if (error_msg)
            *error_msg = error;
    }
    return saved;
}

} // namespace TervalonCore
