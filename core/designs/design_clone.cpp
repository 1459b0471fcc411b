// Cloning: a design takes over, or merges in, the items of another design
// under a clone configuration.
#include "design.h"
#include "designdata.h"

#include <corvexacore/texthelpers.h>
#include <versioning/designversionstepinfo.h>

#include <builds/buildconfiguration.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/designproperty.h>
#include <interfaces/idesignmanager.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <logging/logger.h>


namespace TervalonCore {

namespace {

using ITask = Core::Interfaces::ITask;

using Core::quoted;

// Announces the stages of a clone on the design's task, when it is active,
// and in the window of the long operation under way (which is kept painted
// between the stages), and sends every message to that task (or to the log
// without one).
class CloneProgress
{
public:
    static constexpr int kStages = 7;

    explicit CloneProgress(ITask* task, Core::LongOperation* operation = nullptr)
        : m_task(task)
        , m_operation(operation)
    {}
    void log(const QString& message, Logging::Logger::MessageType type = Logging::Logger::Info) const
    {
        ITask::logMessageToTask(message, m_task, type);
    }
    void stage(const QString& name)
    {
        if (m_task)
            m_task->setDisplayName(QStringLiteral("Cloning: ") + name);
        if (m_operation) {
            m_operation->setText(QStringLiteral("Cloning: ") + name);
            m_operation->step(m_stage++, kStages);
        }
    }
    void done(const QString& message) const
    {
        if (m_task)
            m_task->addCompletedSubTasks(1, message, Logging::Logger::Info);
    }
    ITask* task() const { return m_task; }

private:
    ITask* m_task;
    Core::LongOperation* m_operation;
    int m_stage = 0;
};

QList<DesignFile*> filesOfNode(CoreGui::TreeNode* node)
{
    QList<DesignFile*> files;
    if (!node)
        return files;
    for (QObject* subject : node->subjectReferences())
        if (auto* file = qobject_cast<DesignFile*>(subject))
            files.append(file);
    return files;
}

void addFileCopies(Design* target, const QList<DesignFile*>& files, bool duplicate_checks,
                   const CloneProgress& progress)
{
    QString error;
    target->addCopiesOfDesignFiles(files, &error, false, true, duplicate_checks, false);
    if (!error.isEmpty())
        progress.log(error, Logging::Logger::Error);
}

void cloneFilesPlain(Design* target, Interfaces::IDesign* source, bool merge, const CloneProgress& progress)
{
    if (merge) {
        progress.log(QStringLiteral("> Starting design file merging (not using node lists):"));
    } else {
        progress.log(QStringLiteral("> Starting design file replacement (not using node lists):"));
        progress.log(QStringLiteral("> Clearing files."));
        target->clearFiles(QString());
    }
    const QList<DesignFile*> files = source->designFiles(QString(), false, true);
    progress.log(QStringLiteral("> Merging ") + QString::number(files.size())
                 + QStringLiteral(" files from source with target design."));
    addFileCopies(target, files, true, progress);
}

void cloneFilesByNodes(Design* target, Interfaces::IDesign* source, const DesignCloneConfiguration& configuration,
                       const CloneProgress& progress)
{
    progress.log(QStringLiteral("> Starting node clearing and replacing process (using provided node lists):"));
    QStringList nodes = configuration.replaceNodes + configuration.clearNodes;
    nodes.removeDuplicates();
    progress.log(QStringLiteral("> Provided node list: ") + nodes.join(QLatin1Char(',')));
    QStringList handled;
    for (const QString& name : std::as_const(nodes)) {
        CoreGui::TreeNode* node = target->designFilesNode(name);
        if (!node) {
            progress.log(QStringLiteral("Could not find node ") + quoted(name)
                             + QStringLiteral(" specified in your clone configuration's clean and replace lists in "
                                              "target design. This node will be ignored."),
                         Logging::Logger::Error);
            continue;
        }
        progress.log(QStringLiteral("Clearing node ") + quoted(name) + QLatin1Char('.'));
        node->deleteAll(QStringLiteral("TervalonCore::DesignFile"), false);
        if (configuration.replaceNodes.contains(name)) {
            progress.log(QStringLiteral("Getting all current nodes in source design."));
            CoreGui::TreeNode* source_node = source->designFilesNode(name);
            const QList<DesignFile*> files = filesOfNode(source_node);
            if (!source_node)
                progress.log(QStringLiteral("Could not find node ") + quoted(name)
                                 + QStringLiteral(" specified in your clone configuration's clean and replace lists "
                                                  "in source design. This node will be ignored."),
                             Logging::Logger::Error);
            else if (files.isEmpty())
                progress.log(QStringLiteral("No files found to replace from source design under node ")
                             + quoted(name) + QLatin1Char('.'));
            else {
                progress.log(QStringLiteral("Replacing ") + QString::number(files.size())
                             + QStringLiteral(" file(s) under node ") + quoted(name) + QLatin1Char('.'));
                addFileCopies(target, files, false, progress);
            }
        }
        handled.append(name);
    }
    progress.log(QStringLiteral("> Starting node merging process:"));
    for (const QPointer<CoreGui::TreeNode>& source_node : source->designFileNodes()) {
        if (!source_node || handled.contains(source_node->objectName()))
            continue;
        const QString name = source_node->objectName();
        if (!target->designFilesNode(name)) {
            progress.log(QStringLiteral("Could not find node ") + quoted(name)
                             + QStringLiteral(" in target design which must be merged during clone. This node will "
                                              "be ignored."),
                         Logging::Logger::Error);
            continue;
        }
        const QList<DesignFile*> files = filesOfNode(source_node);
        if (files.isEmpty()) {
            progress.log(QStringLiteral("No files found to merge from source design under node ") + quoted(name)
                         + QLatin1Char('.'));
            continue;
        }
        progress.log(QStringLiteral("Merging ") + QString::number(files.size())
                     + QStringLiteral(" file(s) from source design with node ") + quoted(name) + QLatin1Char('.'));
        addFileCopies(target, files, true, progress);
    }
}

void cloneFolders(Design* target, Interfaces::IDesign* source, bool replace, const CloneProgress& progress)
{
    if (replace)
        target->clearDesignFolders();
    for (DesignFolder* folder : source->designFolders()) {
        QString error;
        DesignFolder* copy = target->addCopyOfDesignFolder(folder, &error, true, folder->getCategoryString(
                                                               QStringLiteral("::")),
                                                           folder->isActive(), false, false);
        if (copy)
            target->setFolderActivity(copy, source->getFolderActivity(folder));
        else
            progress.log(error, Logging::Logger::Warning);
    }
}

void cloneBuildConfigurations(Design* target, Interfaces::IDesign* source, bool run, bool replace,
                              const CloneProgress& progress)
{
    if (run) {
        if (replace)
            target->clearBuildConfigurations();
        CoreGui::TreeNode* observer = source->buildConfigurationObserver();
        for (BuildConfiguration* configuration : source->buildConfigurations()) {
            Core::CorvexaCategory category;
            if (observer)
                category = Core::ObjectManager::getMultiContextPropertyValue(
                               configuration, QStringLiteral("cvx.core.CategoryMap"), observer->observerID())
                               .value<Core::CorvexaCategory>();
            QString error;
            if (!target->addCopyOfBuildConfiguration(configuration, &error, category))
                progress.log(error, Logging::Logger::Warning);
        }
    }
    for (BuildConfiguration* configuration : target->buildConfigurations())
        configuration->setDesign(target);
}

void cloneProperties(Design* target, Interfaces::IDesign* source, bool replace, const CloneProgress& progress)
{
    if (replace)
        target->clearDesignProperties();
    for (DesignProperty* property : source->designProperties()) {
        QString error;
        if (!target->addCopyOfDesignProperty(property, &error, true, Core::CorvexaCategory()))
            progress.log(error, Logging::Logger::Warning);
    }
}

} // namespace

bool Design::clone(Interfaces::IDesign* source, DesignCloneConfiguration configuration, bool physical_folder)
{
    if (!source)
        return false;
    const QString cloning = taskNameToString(TaskCloneDesign);
    ITask* task = isTaskActive(cloning) ? findTask(cloning) : nullptr;
    if (task) {
        task->setDisplayName(cloning + QStringLiteral(": ") + designName());
        task->startTask(7, cloning + QStringLiteral(": ") + designName(), Logging::Logger::Info);
    }
    // Both designs stay as they are while the window is kept painted: nothing
    // the user does runs until the clone is done.
    Core::LongOperation cloning_operation(QStringLiteral("Cloning: ") + designName());
    CloneProgress progress(task, &cloning_operation);
    startProcessingCycle();
    setBusy(true, QString(), true);
    source->setBusy(true, QString(), true);
    for (const QString& line : configuration.printSummary())
        progress.log(line);

    const DesignItems replace = configuration.replaceFlags;
    const DesignItems merge = configuration.mergeFlags;
    auto either = [&](DesignItem item) { return replace.testFlag(item) || merge.testFlag(item); };
    auto replacing = [&](DesignItem item) { return replace.testFlag(item) && !merge.testFlag(item); };

    progress.stage(QStringLiteral("Design Details"));
    if (replace.testFlag(ItemDetails))
        cloneDetails(source, physical_folder, progress.task());
    progress.done(QStringLiteral("Design Details Completed"));

    progress.stage(QStringLiteral("Design Files"));
    if (either(ItemFiles))
        cloneFiles(source, configuration, progress.task());
    progress.done(QStringLiteral("Design Files Completed"));

    progress.stage(QStringLiteral("Version History"));
    if (replace.testFlag(ItemVersionHistory))
        cloneVersionHistory(source);
    progress.done(QStringLiteral("Version History Completed"));

    progress.stage(QStringLiteral("Previous Version Design"));
    if (replace.testFlag(ItemPreviousVersionDesign))
        clonePreviousVersion(source);
    progress.done(QStringLiteral("Previous Version Completed"));

    progress.stage(QStringLiteral("Design Folders"));
    if (either(ItemFolders))
        cloneFolders(this, source, replacing(ItemFolders), progress);
    progress.done(QStringLiteral("Design Folders Completed"));

    progress.stage(QStringLiteral("Build Configurations"));
    cloneBuildConfigurations(this, source, either(ItemBuildConfigurations), replacing(ItemBuildConfigurations),
                             progress);
    progress.done(QStringLiteral("Build Configurations Completed"));

    progress.stage(QStringLiteral("Design Properties"));
    if (either(ItemProperties))
        cloneProperties(this, source, replacing(ItemProperties), progress);
    progress.done(QStringLiteral("Design Properties Completed"));

    if (task)
        task->setDisplayName(QStringLiteral("Cloning: Completed"));
    setBusy(false, QString(), true);
    source->setBusy(false, QString(), true);
    endProcessingCycle(true);
    if (task)
        task->completeTask(ITask::TaskSuccessful, QString(), Logging::Logger::Info);
    return true;
}

void Design::cloneDetails(Interfaces::IDesign* source, bool physical_folder, Core::Interfaces::ITask* task)
{
    const CloneProgress progress(task);
    setDesignName(source->designName());
    Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance();
    const bool respect = manager->respectProjectSaveSettings();
    manager->toggleRespectProjectSaveSettings(false);
    // A clone takes the source's folder as its path but never saves there:
    // saving would put a second design file beside the source's own.
    if (!source->workingFolderPath().isEmpty())
        setWorkingFolderPath(source->workingFolderPath(), physical_folder, UseFolderAsIs, true, false, nullptr);
    manager->toggleRespectProjectSaveSettings(respect);
    setDesignAuthor(source->designAuthor());
    setDesignDescription(source->designDescription());
    setDateModified(source->dateModified());
    d->designVendor = source->designVendor();
    d->designLibrary = source->designLibrary();
    setDateCreated(source->dateCreated());
    manager->setDesignCategory(this, manager->designCategory(source));
    setBackupDueCounter(source->backupDueCounter());
    setDesignStructureID(source->designStructureID());
    setVersion(source->versionMajor(), source->versionMinor());
    setImportedFileContents(source->importedFileContents());
    if (!Core::ObjectManager::removeDynamicProperties(this, 3))
        progress.log(QStringLiteral("Failed to remove dynamic properties from cloned design."),
                     Logging::Logger::Warning);
    if (!Core::ObjectManager::cloneObjectProperties(source->objectBase(), this, 3))
        progress.log(QStringLiteral("Failed to clone dynamic properties to cloned design."),
                     Logging::Logger::Warning);
}

void Design::cloneFiles(Interfaces::IDesign* source, const DesignCloneConfiguration& configuration,
                        Core::Interfaces::ITask* task)
{
    const CloneProgress progress(task);
    if (!d->fileTreeBuilt)
        rebuildDesignFileTree();
    filesObserver()->startTreeProcessingCycle();
    const bool with_nodes = !configuration.replaceNodes.isEmpty() || !configuration.clearNodes.isEmpty();
    const bool same_structure = designStructureID() == source->designStructureID();
    if (with_nodes && !same_structure)
        progress.log(QStringLiteral("Target and source designs does not use the same design structure. Advanced "
                                    "node lists configurations during cloning is only supported when designs use "
                                    "the same design structure. Will revert to merging operation."),
                     Logging::Logger::Warning);
    ITask* adding = findTask(taskNameToString(TaskAddDesignFiles));
    if (adding) {
        adding->setTaskType(ITask::TaskLocal);
        if (task)
            adding->setParentTask(task);
        else
            adding->removeParentTask();
    }
    if (with_nodes && same_structure)
        cloneFilesByNodes(this, source, configuration, progress);
    else
        cloneFilesPlain(this, source, configuration.mergeFlags.testFlag(ItemFiles), progress);
    if (adding)
        adding->removeParentTask();
    filesObserver()->endTreeProcessingCycle(false);
}

void Design::cloneVersionHistory(Interfaces::IDesign* source)
{
    clearVersionHistory();
    d->versionMajor = source->versionMajor();
    d->versionMinor = source->versionMinor();
    for (DesignVersionStepInfo* step : source->versionHistory()) {
        auto* copy = new DesignVersionStepInfo(*step);
        copy->setParent(nullptr);
        if (!addVersionHistoryItem(copy))
            delete copy;
    }
}

void Design::clonePreviousVersion(Interfaces::IDesign* source)
{
    if (d->previousVersion) {
        delete d->previousVersion->objectBase();
        d->previousVersion = nullptr;
    }
    Interfaces::IDesign* source_copy = source->previousVersion();
    if (!source_copy)
        return;
    Interfaces::IDesign* copy = createDesignTypeInstance();
    if (!copy)
        return;
    // Marked first: the copy shares the design's working folder and file.
    copy->setIsPreviousVersionDesign();
    d->previousVersion = copy;
    DesignCloneConfiguration previous;
    previous.providerName = QStringLiteral("Default Previous Version Design Configuration");
    previous.mergeFlags = DesignItems();
    previous.replaceFlags = DesignItems(ItemFiles | ItemProperties | ItemDetails | ItemFolders
        | ItemDesignStructure | ItemBuildConfigurations);
    copy->clone(source_copy, previous, false);
    copy->setModificationState(false, NotifySubjects, false);
    if (designStructure())
        copy->setDesignStructurePreviousVersion(source_copy->designStructurePreviousVersion());
}

} // namespace TervalonCore
