/*
 * Builds a design, ties it to the design manager and takes it down again, with its state held in
 * one private data object that the constructor makes and the destructor deletes last. Construction
 * creates five tree nodes first and then configures, connects and fills them, so the order of
 * those calls matters. A design ends in one of two ways: it is deleted, with its items released in
 * slices beforehand if the deletion was deferred, or it is left undeleted as the program ends.
 * Both ways give up the working folder and the lock through the same run-once step. The remaining
 * methods build identifiers and versions, create further instances through the object manager, and
 * hand export settings on to the tree nodes.
 */
#include "design.h"

#include "designdata.h"

#include <interfaces/designpropertynames.h>
#include <interfaces/iworkbench.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/designproperty.h>
#include <builds/buildconfiguration.h>
#include <interfaces/designmanagersignals.h>
#include <interfaces/idesignmanager.h>
#include <operations/locker.h>
#include <structures/designstructuremanager.h>
#include <versioning/designversionstepinfo.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observerhints.h>
#include <corvexacore/questions.h>
#include <corvexacore/removalcycle.h>
#include <corvexacore/subjecttypefilter.h>
#include <corvexacore/task.h>
#include <corvexagui/lazyicon.h>
#include <logging/logger.h>

#include <QDir>
#include <QFileInfo>

namespace TervalonCore {

Core::FactoryItem<QObject, Design> Design::factory;

Design::Design(const QString& design_name, const QString& design_structure_id, QObject* parent)
    : QObject(parent)
    , d(new DesignData)
{
    qRegisterMetaType<DesignDiff*>();
    d->workingFolderItem = new DesignFolder(QString(), QString(), nullptr);
    setDesignName(design_name);
    // Renames made in the open-designs views arrive as name property events.
    installEventFilter(this);
    // Connected after the first setDesignName(), so naming a new design is not passed on as a
    // change of id.
    connect(this, &Design::designIdChanged, this, &Design::forwardDesignIdChangeNotification);
    Core::ObjectManager::setSharedProperty(this, QStringLiteral("cvx.core.ObserverLimit"), 1);
    Core::ObjectManager::setSharedProperty(this, QStringLiteral("cvx.role.Decoration"), designTypeIcon());

    // Vendor and library are part of the design's id, so they are filled in before the nodes and
    // fixed properties are made.
    d->designVendor = Interfaces::IDesignManager::instance()->defaultVendor();
    d->designLibrary = QStringLiteral("global");

    createObservers();
    // Stays open until endProcessingCycle() below, after the structure is applied. An early return
    // added between the two would leave the cycle open.
    startProcessingCycle();
    setUpBuildConfigurationsObserver();
    createFixedDesignProperties();
    setUpVersionHistoryObserver();
    d->versionMajor = 0;
    d->versionMinor = 0;

    // Passes on both directions, so a node that turns unmodified also reports that to the design.
    // While clearingSubjects is set, changes in the nodes leave the design's own state alone.
    const auto follow_modification = [this](bool state) {
        if (!d->clearingSubjects)
            setModificationState(state);
    };
    for (Core::Observer* container : modificationContainers())
        connect(container, &Core::Observer::modificationStateChanged, this, follow_modification);
    // The working folder item is not among the nodes modificationContainers() returns, so it needs
    // a connection of its own.
    connect(d->workingFolderItem, &DesignFolder::modificationStateChanged, this, follow_modification);

    connect(d->foldersObserver.data(), &Core::Observer::numberOfSubjectsChanged, this,
            &Design::handleDesignFolderFileCountChanged);
    // An unknown structure id is not an error: the design is simply built without a structure.
    if (DesignStructureManager::instance()->hasDesignStructureWithID(design_structure_id))
        setDesignStructureID(design_structure_id);
    endProcessingCycle(false);
    forwardAdditionsToDesignManager();

    createContainedTasks();
    // Connected after createFixedDesignProperties(), so the values set there do not run the
    // handler.
    connect(this, &Design::designPropertyValueChanged, this, &Design::handleDesignPropertyValueChanged);
    connect(&d->designFileWatcher, &QFileSystemWatcher::fileChanged, this, &Design::handleDesignFilePathChanged);
    d->locker = new Locker(this);
    connect(d->locker, &Locker::vcsLockStateChanged, this, &Design::handleVcsLockStateChanged);
}

Design::~Design()
{
    // Set before anything else, so that code called during the steps below can tell that the
    // design is going away.
    d->beingDestroyed = true;
    setBusy(true, QString(), true);
    // Needs the locker, the paths and the data object, so it has to run before the deletes below.
    releaseDiskHoldings();
    Interfaces::IWorkbench::instance()->unregisterExtensionWidgetsForDesign(designId(QStringLiteral(".")), true);
    startProcessingCycle();
    setBusy(false, QString(), true);
    delete d->locker;
    delete d->workingFolderItem;
    // The previous version is held through an interface, so it is deleted through its QObject
    // base. This must happen while d still exists, since d holds the pointer.
    if (d->previousVersion)
        delete d->previousVersion->objectBase();
    delete d;
    // Code that tests d, as event() does, then sees that the data are gone.
    d = nullptr;
}

void Design::releaseDiskHoldings()
{
    // Both the destructor and leaveToTheEndingProgram() come here. The flag makes a second call do
    // nothing, so a folder is not removed twice and a lock not released twice.
    if (d->diskHoldingsReleased)
        return;
    d->diskHoldingsReleased = true;
    // A previous-version copy points at the live design's working folder and
    // file: their folders, temporary folder and lock belong to that design.
    if (!d->previousVersionDesign && !workingFolderPath().isEmpty() && QFileInfo(workingFolderPath()).isDir()) {
        // A design marked for deletion takes its whole working folder with it; any other loses
        // only the temporary folder.
        if (d->markedForDeletion)
            removeWorkingFolderOnDestruction();
        else
            clearTemporaryFolder();
    }
    // Without a design file on disk there is no lock to give back.
    if (!d->previousVersionDesign && designFileExists())
        d->locker->designOpenLocker().releaseOwnLock(designFilePath());
}

void Design::leaveToTheEndingProgram()
{
    releaseDiskHoldings();
    Interfaces::IWorkbench::instance()->unregisterExtensionWidgetsForDesign(designId(QStringLiteral(".")), true);
    // Gone for everyone who follows it, as at its deletion (an import
    // releases its lock and the folders it made for it then); nothing that
    // ends with the program deletes it either.
    emit destroyed(this);
    // Must follow the emit, because it cuts the very connections that carry the signal. Clearing
    // the parent afterwards keeps a parent's destructor from deleting the design.
    disconnect();
    setParent(nullptr);
}

// deleteLater() arrives here as a DeferredDelete event, the last moment at which the design is
// still whole. QObject::event() then deletes the object, so nothing after that call may touch a
// member. A plain delete does not pass through here, and the items then go together with the
// design.
bool Design::event(QEvent* event)
{
    if (event->type() == QEvent::DeferredDelete && d)
        releaseItems();
    return QObject::event(event);
}

// The items a closed design owns go before the design does, a slice at a
// time in the long-operation window, as one removal that every observer
// holding them hears of once, at its end. Deleted with the design, each
// would leave its node and every other observer on its own, all in one turn
// of the event loop: for tens of thousands of files that turn lasts for
// moments the window does not paint. A working folder that goes with the
// design is judged by the items it holds, so they stay for it.
void Design::releaseItems()
{
    if (d->itemsReleased || (d->markedForDeletion && QFileInfo(workingFolderPath()).isDir()))
        return;
    d->itemsReleased = true;
    Core::LongOperation closing(tr("Closing design \"%1\"").arg(designName()));
    // Weak pointers, because removing one item may delete another in the list; its entry then
    // turns null instead of dangling.
    QList<QPointer<QObject>> items;
    for (CoreGui::TreeNode* tree : {d->filesObserver.data(), d->foldersObserver.data()}) {
        if (!tree)
            continue;
        for (QObject* item : tree->treeChildren(QStringLiteral("TervalonCore::AbstractDesignLinkedItem"))) {
            // Only what the design's own trees own: an item that another
            // object owns stays the other's.
            for (QObject* above = item->parent(); above; above = above->parent()) {
                // The parent chain is followed up to the tree being walked, not just to any tree.
                // A file owned by the files node but also listed under the folders node is
                // therefore collected once, on the files pass.
                if (above == tree) {
                    items.append(item);
                    break;
                }
            }
            // Counts every item looked at, collected or not, so the window keeps moving through
            // items that others own.
            closing.step();
        }
    }
    Core::RemovalCycle::deleteSubjects(items, &closing);
    // What the design kept of its items goes the same way.
    Core::LongOperation::releaseInSlices(items);
    Core::LongOperation::releaseInSlices(d->textEntries);
    // Replaced by an empty index, so that no path still leads to an item that was just deleted.
    d->filePathIndex = DesignData::FilePathIndex();
}

// Tries once, then offers retries only if the folder was allowed to go and someone is there to
// answer. A refusal, a command-line run and a user who gives up all end at the error entry on the
// last line. The message is filled in on success as well as on failure, and is what gets logged.
void Design::removeWorkingFolderOnDestruction()
{
    QString message;
    if (removeWorkingFolder(&message)) {
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Info, message);
        return;
    }
    // A folder that may not go is kept without asking; one that could not be
    // removed completely is offered again, since an editor may still hold it.
    if (workingFolderRemovalRefusal().isEmpty()
        && !Core::Questions::isCommandLine()) {
        Core::Question question;
        question.icon = QMessageBox::Warning;
        question.title = tr("Working Folder");
        question.text = QStringLiteral("Could not remove working folder path of design \"") + designName()
                        + QStringLiteral("\". Do you have it open somewhere?");
        question.informativeText = QStringLiteral("What would you like to do?");
        question.detailedText = message;
        question.customButtons = QStringList{tr("Try Again"), tr("Continue")};
        // Buttons are counted from 0 in the order of customButtons, so the default is Continue and
        // a stray Enter does not start another attempt.
        question.defaultCustomButton = 1;
        // Only button 0, Try Again, repeats the removal; any other result leaves the loop.
        while (Core::Questions::ask(question).customButton == 0) {
            if (removeWorkingFolder(&message)) {
                Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Info, message);
                return;
            }
            // Shows the outcome of the latest attempt, as what blocks the folder may differ from
            // one try to the next.
            question.detailedText = message;
        }
    }
    Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, message);
}

// Creates all five nodes, and must run before anything that reaches them through d. The files,
// folders and properties nodes are also configured here; build configurations and version history
// get their hints and filters from their own set-up methods.
void Design::createObservers()
{
    d->filesObserver = new CoreGui::TreeNode(QStringLiteral("Files"), this);
    d->filesObserver->setProperty("cvx.role.Decoration", QIcon(QStringLiteral(":/icons/design_files_16x16.png")));
    d->filesObserver->toggleCorvexaPropertyChangeEvents(true);
    // Its views show where they stand (the table of a large design opens
    // node by node) and offer deleting the selection and a node's items.
    d->filesObserver->displayHints()->setDisplayFlagsHint(Core::ObserverHints::ItemView
                                                          | Core::ObserverHints::NavigationBar
                                                          | Core::ObserverHints::ActionToolBar);
    d->filesObserver->displayHints()->setActionHints(0x8AEC);
    d->filesObserver->displayHints()->setIsExportable(false);
    // Tree nodes are accepted beside files, so that files can be grouped under nodes below this
    // one.
    Core::SubjectTypeFilter* file_types = d->filesObserver->setChildType(QStringLiteral("Files"));
    file_types->addSubjectType(Core::SubjectTypeInfo(QStringLiteral("TervalonCore::DesignFile"),
                                                     QStringLiteral("DesignFiles")));
    file_types->addSubjectType(Core::SubjectTypeInfo(QStringLiteral("Corvexa::CoreGui::TreeNode"),
                                                     QStringLiteral("TreeNodes")));

    d->foldersObserver = new CoreGui::TreeNode(QStringLiteral("Directories"), this);
    d->foldersObserver->setProperty("cvx.role.Decoration", CoreGui::folderIcon());
    // Starts from the hints set on the files node above. It has to come after those and before the
    // folder-only hints below, which a later copy could overwrite.
    d->foldersObserver->copyHints(d->filesObserver->displayHints());
    d->foldersObserver->toggleCorvexaPropertyChangeEvents(true);
    d->folderNamingFilter = d->foldersObserver->enableNamingControl(
        Core::ObserverHints::ReadOnlyNames, CoreGui::NamingPolicyFilter::ProhibitDuplicateNames,
        CoreGui::NamingPolicyFilter::Reject, CoreGui::NamingPolicyFilter::Reject);
    d->folderNamingFilter->setIsExportable(false);
    // Several folders may be active at once, or none, and a new one starts inactive. Build
    // configurations follow the opposite rule of exactly one.
    d->folderActivityFilter = d->foldersObserver->enableActivityControl(
        Core::ObserverHints::CheckboxActivityDisplay, Core::ObserverHints::CheckboxTriggeredFollowSelection,
        Core::ActivityPolicyFilter::MultipleActivity, Core::ActivityPolicyFilter::ParentFollowActivity,
        Core::ActivityPolicyFilter::AllowNoneActive, Core::ActivityPolicyFilter::SetNewInactive, true);
    d->folderActivityFilter->setIsExportable(false);
    d->foldersObserver->displayHints()->setDragDropHint(Core::ObserverHints::AcceptDrops);
    d->foldersObserver->displayHints()->setIsExportable(false);
    d->foldersObserver->enableCategorizedDisplay(0x0C);
    d->foldersObserver->setChildType(QStringLiteral("Directories"))
        ->addSubjectType(Core::SubjectTypeInfo(QStringLiteral("TervalonCore::DesignFolder"),
                                               QStringLiteral("DesignFolder")));

    d->propertiesObserver = new CoreGui::TreeNode(QStringLiteral("Properties"), this);
    Core::ObserverHints* hints = d->propertiesObserver->displayHints();
    hints->setActionHints(0x8064);
    hints->setDisplayFlagsHint(0x09);
    d->propertiesObserver->enableCategorizedDisplay(0x0C);
    hints->setDragDropHint(Core::ObserverHints::AcceptDrops);
    hints->setModificationStateDisplayHint(Core::ObserverHints::CharacterModificationStateDisplay);
    hints->setIsExportable(false);
    // Unlike the folders node, this one allows several properties of the same name, so a name
    // alone need not identify a property.
    d->propertiesObserver
        ->enableNamingControl(Core::ObserverHints::ReadOnlyNames, CoreGui::NamingPolicyFilter::AllowDuplicateNames,
                              CoreGui::NamingPolicyFilter::Reject, CoreGui::NamingPolicyFilter::PromptUser)
        ->setIsExportable(false);

    // An empty category for now; fileUnderVendorAndLibrary() later replaces it with one made from
    // vendor and library.
    Interfaces::IDesignManager::instance()->setDesignCategory(this, Core::CorvexaCategory());

    d->versionHistoryObserver = new CoreGui::TreeNode(QStringLiteral("Version History"), this);
    d->buildConfigurationsObserver = new CoreGui::TreeNode(QStringLiteral("Build Configurations"), this);
}

void Design::setUpBuildConfigurationsObserver()
{
    CoreGui::TreeNode* observer = d->buildConfigurationsObserver;
    Core::ObserverHints* hints = observer->displayHints();
    hints->setActionHints(0x804C);
    hints->setDisplayFlagsHint(0x09);
    observer->enableCategorizedDisplay(0);
    hints->setModificationStateDisplayHint(Core::ObserverHints::CharacterModificationStateDisplay);
    hints->setIsExportable(false);
    // Names can be edited here, and a duplicate is renamed automatically, where the folders node
    // would reject it.
    d->buildConfigurationNamingFilter = observer->enableNamingControl(
        Core::ObserverHints::EditableNames, CoreGui::NamingPolicyFilter::ProhibitDuplicateNames,
        CoreGui::NamingPolicyFilter::AutoRename, CoreGui::NamingPolicyFilter::PromptUser);
    d->buildConfigurationNamingFilter->setIsExportable(false);
    // Accepts 1 to 255 letters, digits, underscores and whitespace characters, with letters of any
    // script thanks to the Unicode option. "Debug 2" passes; "Debug-2" fails on the hyphen, and so
    // does an empty name.
    d->buildConfigurationNameValidator = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[\\w ]{1,255}$"), QRegularExpression::UseUnicodePropertiesOption), this);
    d->buildConfigurationNamingFilter->setValidator(d->buildConfigurationNameValidator);
    connect(d->buildConfigurationNamingFilter.data(), &CoreGui::NamingPolicyFilter::subjectNameChanged, this,
            &Design::handleConfigurationNameChangedNotification);
    // Unique activity together with the ban on none active means one configuration is active at a
    // time. New ones start inactive, so adding a configuration does not switch away from the
    // current one.
    d->buildConfigurationActivityFilter = observer->enableActivityControl(
        Core::ObserverHints::CheckboxActivityDisplay, Core::ObserverHints::CheckboxTriggered,
        Core::ActivityPolicyFilter::UniqueActivity, Core::ActivityPolicyFilter::ParentIgnoreActivity,
        Core::ActivityPolicyFilter::ProhibitNoneActive, Core::ActivityPolicyFilter::SetNewInactive, true);
    d->buildConfigurationActivityFilter->setIsExportable(false);
    // The signal also carries a second list, which is ignored: with unique activity the active
    // list is enough.
    connect(d->buildConfigurationActivityFilter.data(), &Core::ActivityPolicyFilter::activeSubjectsChanged, this,
            [this](const QList<QObject*>& active, const QList<QObject*>&) {
                handleActiveBuildConfigurationChangedNotification(active);
            });
}

void Design::setUpVersionHistoryObserver()
{
    CoreGui::TreeNode* observer = d->versionHistoryObserver;
    observer->displayHints()->setIsExportable(false);
    observer->displayHints()->setActionHints(0x806C);
    observer->displayHints()->setDisplayFlagsHint(0x09);
    observer
        ->enableNamingControl(Core::ObserverHints::ReadOnlyNames, CoreGui::NamingPolicyFilter::ProhibitDuplicateNames,
                              CoreGui::NamingPolicyFilter::Reject, CoreGui::NamingPolicyFilter::PromptUser)
        ->setIsExportable(false);
    // At most one version is active, and none is a valid state too. No activity marker is
    // displayed for it.
    observer
        ->enableActivityControl(Core::ObserverHints::NoActivityDisplay, Core::ObserverHints::CheckboxTriggered,
                                Core::ActivityPolicyFilter::UniqueActivity,
                                Core::ActivityPolicyFilter::ParentIgnoreActivity,
                                Core::ActivityPolicyFilter::AllowNoneActive,
                                Core::ActivityPolicyFilter::SetNewInactive, false)
        ->setIsExportable(false);
}

void Design::createContainedTasks()
{
    // Registers each task under its own name, the key by which disableTask() finds it below.
    const auto add_task = [this](ContainedTasks which, bool logging) {
        auto* task = new Core::Task(taskNameToString(which), logging, this);
        registerTask(task, task->taskName());
        return task;
    };
    add_task(TaskLocalizeDesign, true);
    Core::Task* rebuild = add_task(TaskRebuildFileTree, false);
    // Registered so that it can be looked up, but not available until something enables it.
    disableTask(rebuild->taskName());
    add_task(TaskCloneDesign, true);
    add_task(TaskStepVersion, true);
    add_task(TaskAddDesignFiles, true);
}

// Lists the nodes whose modification counts as a modification of the design. The pointers are
// guarded, so a node that has already been deleted is left out, and callers need not test for
// null.
QList<Core::Observer*> Design::modificationContainers() const
{
    QList<Core::Observer*> containers;
    for (Core::Observer* observer : {static_cast<Core::Observer*>(d->filesObserver.data()),
                                     static_cast<Core::Observer*>(d->versionHistoryObserver.data()),
                                     static_cast<Core::Observer*>(d->foldersObserver.data()),
                                     static_cast<Core::Observer*>(d->propertiesObserver.data()),
                                     static_cast<Core::Observer*>(d->buildConfigurationsObserver.data())}) {
        if (observer)
            containers.append(observer);
    }
    return containers;
}

Core::InstanceFactoryInfo Design::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QLatin1String(Constants::DESIGN_FACTORY),
        QLatin1String(Constants::CUSTOM_DESIGN_TYPE), QString(),
        QStringLiteral("A custom design which can be used to manage any arbitrary "
                       "grouping of files."));
}

// Adds this design's name to the shared type description; createDesignTypeInstance() then gives
// that name to the object it makes.
Core::InstanceFactoryInfo Design::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(designName());
    return info;
}

QString Design::versionToString(int major, int minor, const QString& separator)
{
    return DesignVersionStepInfo::versionToString(major, minor, separator);
}

// Meant for comparing versions, not for display. Version 1.2 gives 4294967296 + 2 + 2147483648 =
// 6442450946, and 2.0 gives 10737418240. The shift keeps a negative minor inside its own major's
// range, so 1.-1 sorts just below 1.0.
double Design::versionToDouble(int major, int minor)
{
    // Major in the high 32 bits, minor (shifted to unsigned) in the low ones:
    // exact in a double for every major below 2^21, and minor 1000 stays
    // above minor 999 where "1.1000" would read as 1.1.
    return static_cast<double>(major) * 4294967296.0 + (static_cast<double>(minor) + 2147483648.0);
}

// Only the four parts are joined with the given separator; the version keeps its own dots. Vendor
// Lab, library global, name Uart and version 1.0 with ":" give lab:global:uart:1.0. As everything
// is lowered, designs whose names differ only in case share an id.
QString Design::designId(const QString& separator) const
{
    return QStringList{designVendor(), designLibrary(), designName(), versionString(QStringLiteral("."))}
        .join(separator)
        .toLower();
}

DesignIdParameters Design::designIdParameters() const
{
    DesignIdParameters parameters(designTypeName(), designStructureID(), designStructureOriginID());
    parameters.designFilePath = getDesignPropertyValue(QStringLiteral("Design Component File Path")).toString();
    parameters.workingFolderPath = workingFolderPath();
    parameters.vendor = designVendor();
    parameters.library = designLibrary();
    parameters.name = designName();
    parameters.version = versionString(QStringLiteral("."));
    return parameters;
}

QString Design::designTypeName() const
{
    return d->designTypeName;
}

QIcon Design::designTypeIcon() const
{
    return QIcon(QStringLiteral(":/icons/mode_designs_64x64.png"));
}

// True when the other design's class is this object's own class or one of its bases, since
// qt_metacast() finds a class name anywhere up the inheritance chain. Asked of a derived design
// about a plain Design it is true, the other way round false. The const_cast is needed because
// qt_metacast() is not const.
bool Design::isSuperClass(Interfaces::IDesign* design) const
{
    if (!design || !design->objectBase() || !design->objectBase()->metaObject())
        return false;
    return const_cast<Design*>(this)->qt_metacast(design->objectBase()->metaObject()->className()) != nullptr;
}

// Returns null when the description is invalid, when there is no manager or no factory of that
// name, or when creation fails, so callers have to test the result.
Interfaces::IDesign* Design::createDesignTypeInstance() const
{
    const Core::InstanceFactoryInfo info = instanceFactoryInfo();
    if (!info.isValid())
        return nullptr;
    Core::ObjectManager* manager = Core::CorvexaCoreApplication::objectManager();
    if (!manager || !manager->factoryReference(info.factoryName()))
        return nullptr;
    QObject* object = manager->createInstance(info);
    if (!object)
        return nullptr;
    object->setObjectName(info.instanceName());
    auto* design = qobject_cast<Design*>(object);
    // The factory is found by name, so it may produce some other type. Such an object would reach
    // no one, and is deleted here.
    if (!design) {
        delete object;
        return nullptr;
    }
    return design;
}

void Design::forwardDesignIdChangeNotification(const QString& new_design_id, const QString& old_design_id)
{
    // New id first, old id second. Both are strings, so the compiler would not notice a swap.
    Interfaces::IDesignManager::instance()->notifyDesignIdChange(new_design_id, old_design_id);
}

// Views that follow additions in every design listen to the design manager.
void Design::forwardAdditionsToDesignManager()
{
    // Signals are chained straight to the manager's signals. UniqueConnection lets this run again
    // on the same design without an addition being announced twice.
    Interfaces::DesignManagerSignals* manager = Interfaces::DesignManagerSignals::instance();
    connect(this, &Design::designFileAdded, manager, &Interfaces::DesignManagerSignals::designFileAdded,
            Qt::UniqueConnection);
    connect(this, &Design::designFolderAdded, manager, &Interfaces::DesignManagerSignals::designFolderAdded,
            Qt::UniqueConnection);
    connect(this, &Design::designPropertyAdded, manager, &Interfaces::DesignManagerSignals::designPropertyAdded,
            Qt::UniqueConnection);
}

// Views of the open designs group designs by vendor and library.
void Design::fileUnderVendorAndLibrary()
{
    // The dot is both the joint and the level separator, so Lab and global become "Lab.global",
    // filed as global below Lab.
    Interfaces::IDesignManager::instance()->setDesignCategory(
        this, Core::CorvexaCategory(designVendor() + QLatin1Char('.') + designLibrary(), QStringLiteral(".")));
}

// The exportable settings reach the observers that export themselves.
void Design::setExportVersion(ExportVersion version)
{
    IExportable::setExportVersion(version);
    // The properties node is not among these four. The next three methods repeat the same list, so
    // a node added here belongs in each of them.
    for (CoreGui::TreeNode* observer :
         {filesObserver(), foldersObserver(), versionHistoryObserver(), buildConfigurationObserver()})
        if (observer)
            observer->setExportVersion(version);
}

void Design::setApplicationExportVersion(quint32 version)
{
    IExportable::setApplicationExportVersion(version);
    for (CoreGui::TreeNode* observer :
         {filesObserver(), foldersObserver(), versionHistoryObserver(), buildConfigurationObserver()})
        if (observer)
            observer->setApplicationExportVersion(version);
}

void Design::setExportTask(Core::Interfaces::ITask* task)
{
    IExportable::setExportTask(task);
    for (CoreGui::TreeNode* observer :
         {filesObserver(), foldersObserver(), versionHistoryObserver(), buildConfigurationObserver()})
        if (observer)
            observer->setExportTask(task);
}

// Counterpart of setExportTask(), walking the same nodes so that none is left with a task that the
// design itself has dropped.
void Design::clearExportTask()
{
    IExportable::clearExportTask();
    for (CoreGui::TreeNode* observer :
         {filesObserver(), foldersObserver(), versionHistoryObserver(), buildConfigurationObserver()})
        if (observer)
            observer->clearExportTask();
}

// Export settings are plain stored values.
void Design::setExportItemFlags(DesignItems items)
{
    d->exportItemFlags = items;
}

DesignItems Design::exportItemFlags() const
{
    return d->exportItemFlags;
}

void Design::setExportTargetPath(const QString& path)
{
    // The stored path is cleaned and uses native separators, so out//x/../y is kept as out/y, or
    // with a backslash on Windows. The build configurations below receive the path exactly as it
    // was passed in.
    d->exportTargetPath = path.isEmpty() ? QString() : QDir::toNativeSeparators(QDir::cleanPath(path));
    for (BuildConfiguration* configuration : buildConfigurations())
        configuration->setExportTargetPath(path);
}

QString Design::exportTargetPath() const
{
    return d->exportTargetPath;
}

void Design::setExportParserOptions(Interfaces::IDesignParser::DesignParserOption options)
{
    d->exportParserOptions = options;
}

Interfaces::IDesignParser::DesignParserOption Design::exportParserOptions() const
{
    return d->exportParserOptions;
}

void Design::addModifiedOnLoadDetailsItem(const QString& item)
{
    const QString name = QStringLiteral("Changed On Load Details");
    const Core::SharedProperty existing = Core::ObjectManager::getSharedProperty(this, name);
    // Items gather in one string: adding a and then b gives a::b. Repeats are kept, and an item
    // that itself contains "::" cannot be told from two.
    const QString text = existing.isValid() ? existing.value().toString() + QStringLiteral("::") + item : item;
    Core::ObjectManager::setSharedProperty(this, name, text);
}

void Design::setImportedFileContentsCache(const QString& contents)
{
    // Text and byte accessors share this one field, which holds UTF-8. Whatever one setter stores
    // replaces what the other stored.
    d->importedFileContents = contents.toUtf8();
}

QString Design::importedFileContentsCache() const
{
    return QString::fromUtf8(d->importedFileContents);
}

void Design::setImportedFileContents(const QByteArray& utf8)
{
    // Stored without conversion or checking, so the bytes must already be UTF-8 for
    // importedFileContentsCache() to decode them correctly.
    d->importedFileContents = utf8;
}

QByteArray Design::importedFileContents() const
{
    return d->importedFileContents;
}

} // namespace TervalonCore
