// The batch addition of design files: the whole list is validated first with
// hashed duplicate checks, the file tree is built at most once, the target
// nodes are found in one walk and the files attached node by node inside one
// processing cycle, so the cost grows with the number of files only.
#include "design.h"

#include "designdata.h"
#include "designreadingstop.h"

#include <items/designfile.h>
#include <items/itemnames.h>
#include <structures/designstructure.h>
#include <structures/fileassociation.h>
#include <structures/structuremimedatabase.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/wildcardmatcher.h>
#include <corvexagui/namingpolicyfilter.h>
#include <logging/logger.h>
#include <mimetypes/mimedatabase.h>

#include <QDebug>
#include <QDir>
#include <QHash>
#include <QSet>

namespace TervalonCore {

namespace {

using Core::Interfaces::ITask;

const char kRootNode[] = "Root";

QString batchPathKey(const QString& path)
{
    const QString cleaned = QDir::cleanPath(QDir::fromNativeSeparators(path));
    return Core::FileUtils::platformCaseSensitivity() == Qt::CaseInsensitive ? cleaned.toCaseFolded() : cleaned;
}

QString notAddedPrefix(const QString& design_name, const QString& path)
{
    return QStringLiteral("The following file will not be added to design \"") + design_name + QStringLiteral("\": ")
           + path;
}

// What a node's attachments switch off while a batch fills it, restored after.
class NodeBatchState
{
public:
    NodeBatchState(CoreGui::TreeNode* node, bool validate)
        : m_node(node)
        , m_propertyEvents(node->corvexaPropertyChangeEventsEnabled())
        , m_broadcast(node->broadcastModificationStateChanges())
    {
        node->toggleCorvexaPropertyChangeEvents(false);
        node->toggleBroadcastModificationStateChanges(false);
        if (CoreGui::NamingPolicyFilter* naming = node->namingPolicyFilter()) {
            m_checks = naming->validationChecks();
            m_cycleChecks = naming->processingCycleValidationChecks();
            const int checks = validate ? CoreGui::NamingPolicyFilter::AllChecks
                                        : CoreGui::NamingPolicyFilter::NoChecks;
            naming->setValidationChecks(checks);
            naming->setProcessingCycleValidationChecks(checks);
        }
        if (Core::ActivityPolicyFilter* activity = node->activityPolicyFilter())
            activity->toggleActivityPolicyEnforcement(false);
    }
    ~NodeBatchState()
    {
        if (!m_node)
            return;
        if (CoreGui::NamingPolicyFilter* naming = m_node->namingPolicyFilter()) {
            naming->setValidationChecks(m_checks);
            naming->setProcessingCycleValidationChecks(m_cycleChecks);
        }
        if (Core::ActivityPolicyFilter* activity = m_node->activityPolicyFilter())
            activity->toggleActivityPolicyEnforcement(true);
        m_node->toggleBroadcastModificationStateChanges(m_broadcast);
        m_node->toggleCorvexaPropertyChangeEvents(m_propertyEvents);
    }

private:
    QPointer<CoreGui::TreeNode> m_node;
    bool m_propertyEvents;
    bool m_broadcast;
    int m_checks = 0;
    int m_cycleChecks = 0;
};

// The structure's classification rules as tables, built once for a batch:
// what runs between the classifications of its files only keeps the window
// painted (Core::LongOperation), so the structure's associations, extensions
// and nodes stay as they were when it started. The structure answers each
// file by walking its association list (and its extensions' lists); a batch
// asks once per file, so the walk is done once.
// The answers are those of DesignStructure::mapFilePathToAssociation().
class BatchClassifier
{
public:
    explicit BatchClassifier(const DesignStructure* structure)
    {
        // An enabled extension answers before the structure itself, the
        // first one in registry order first; within one list the first
        // association of a mime type wins.
        if (structure->extensibility() == DesignStructure::Extendible && structure->useExtensionsInMappingEnabled()) {
            for (DesignStructure* extension : structure->extensionStructures(true))
                addAssociations(extension);
        }
        addAssociations(structure);
    }

    // listing, when there is one, has just told what the path is on disk.
    FileAssociation* associationForPath(const QString& path, Core::FileKindListing* listing) const
    {
        MimeTypes::MimeType type;
        if (listing) {
            const Core::FileKindListing::Kind kind = listing->kindOf(path);
            type = structureMimeDatabase()->mimeTypeForFile(
                path, kind == Core::FileKindListing::RegularFile
                          ? MimeTypes::MimeDatabase::KnownRegularFile
                          : (kind == Core::FileKindListing::Missing ? MimeTypes::MimeDatabase::KnownMissing
                                                                    : MimeTypes::MimeDatabase::KnownOther));
        } else {
            type = structureMimeDatabase()->mimeTypeForFile(path);
        }
        if (!type.isValid()) {
            qDebug() << "WARNING: Can't find mime type for file path" << path;
            return nullptr;
        }
        return m_byMimeType.value(type.name());
    }

    // The association's category as the files of a batch take it: one value
    // for all of them, whose text they share.
    struct Category
    {
        QString text;
        Core::CorvexaCategory category;
    };
    const Category& categoryOf(FileAssociation* association)
    {
        auto known = m_categories.find(association);
        if (known == m_categories.end()) {
            const QString text = association->getCategoryString(QStringLiteral("::"), -1);
            known = m_categories.insert(association, {text, Core::CorvexaCategory(text, QStringLiteral("::"))});
        }
        return *known;
    }

private:
    void addAssociations(const DesignStructure* structure)
    {
        for (FileAssociation* association : structure->fileAssociations(false)) {
            if (!m_byMimeType.contains(association->mimeTypeName()))
                m_byMimeType.insert(association->mimeTypeName(), association);
        }
    }

    QHash<QString, FileAssociation*> m_byMimeType;
    QHash<FileAssociation*, Category> m_categories;
};

// Category rules of a file a batch attaches (no category asked for): its own
// category stays, else it takes its association's, shared by all its files.
void applyBatchFileCategory(DesignFile* file, int context, FileAssociation* association,
                            BatchClassifier* classifier, ITask* task)
{
    const auto warn = [&](const QString& message) {
        ITask::logMessageToTask(message + file->absoluteToRelativeFilePath(), task, Logging::Logger::Warning);
    };
    if (file->hasCustomCategory()) {
        const Core::CorvexaCategory current = file->getCategory(-1);
        if (current.levelCount() > 0 && !file->setCategory(current, context))
            warn(QStringLiteral("Failed to set category \"") + file->getCategoryString(QStringLiteral("::"), -1)
                 + QStringLiteral("\" on new file: "));
        return;
    }
    if (!association)
        return;
    const BatchClassifier::Category& category = classifier->categoryOf(association);
    if (!category.text.isEmpty() && !file->setCategory(category.category, context))
        warn(QStringLiteral("Failed to set category \"") + category.text + QStringLiteral("\" on new file: "));
}

} // namespace

QList<QPointer<DesignFile>> Design::addDesignFiles(QList<QPointer<DesignFile>> files, QString* error_msg,
                                                   bool validate, bool silent, bool duplicate_checks,
                                                   bool generated_flags)
{
    QList<QPointer<DesignFile>> added;
    ITask* task = nullptr;
    const QString task_name = taskNameToString(TaskAddDesignFiles);
    if (isTaskActive(task_name))
        task = findTask(task_name);
    if (task) {
        task->startTask(4, task_name + QStringLiteral(": ") + designName(), Logging::Logger::Info);
        task->setDisplayName(designName() + QStringLiteral(": Validating Files"));
    }

    DesignStructure* structure = designStructure();
    if (!structure) {
        const QString message = QStringLiteral("Design (") + designName()
                                + QStringLiteral(") does not have a valid design structure assigned to it. Files "
                                                 "can't be added to it.");
        if (error_msg)
            *error_msg = message;
        ITask::logMessageToTask(message, task, Logging::Logger::Error);
        if (task)
            task->completeTask(ITask::TaskSuccessful, QString(), Logging::Logger::Info);
        for (const QPointer<DesignFile>& file : std::as_const(files))
            delete file.data();
        return added;
    }

    // A batch of many files keeps the window painted; nothing the user does
    // runs meanwhile, so the design, its nodes and the structure stay.
    const qsizetype total = files.size();
    Core::LongOperation adding(QStringLiteral("Adding %1 file(s) to design \"%2\"").arg(total).arg(designName()));
    qsizetype steps = 0;

    // Validation, with one hashed set of the design's paths and one of the
    // paths accepted so far.
    QSet<QString> existing;
    const bool check_existing = duplicate_checks && !structure->allowDuplicatedFiles();
    if (check_existing) {
        for (DesignFile* file : designFiles(QString(), false, true))
            existing.insert(batchPathKey(file->actualFilePath()));
    }
    QSet<QString> accepted_paths;
    if (duplicate_checks)
        accepted_paths.reserve(files.size());
    QStringList target_names;
    QHash<QString, QList<QPointer<DesignFile>>> files_by_node;
    const bool flat = hasFlatDesignFileStructure();
    // The structure's ignore list is compiled once for all the checks.
    const Core::WildcardPatternList ignored(validate ? structure->ignoreList(true, true) : QString(),
                                            Core::WildcardMatcher::CrossSeparators, Qt::CaseSensitive);
    BatchClassifier classifier(structure);
    const QString unassigned_node = structure->unassignedFileAssociationsNode();
    // A design being read from its file, or made by an import and not open
    // yet, is given up as a whole when the program is to end (its reader
    // deletes it): its files need not be looked at, nor attached.
    const bool reader_gives_up = d->readingDesignFile || d->beingImported;
    const auto givenUp = [reader_gives_up]() { return reader_gives_up && DesignReadingStop::isRequested(); };
    bool stopped = false;
    for (const QPointer<DesignFile>& file : std::as_const(files)) {
        adding.step(steps++, 2 * total);
        if ((stopped = givenUp()))
            break;
        if (!file)
            continue;
        const QString actual = file->actualFilePath();
        // Whatever the flags: the design file could never be written again
        // with this name in it.
        const QString unholdable = ItemNames::unholdableReason(actual);
        if (!unholdable.isEmpty()) {
            ITask::logMessageToTask(notAddedPrefix(designName(), ItemNames::shown(actual)) + QStringLiteral(". It ")
                                        + unholdable + QLatin1Char('.'),
                                    task, Logging::Logger::Warning);
            continue;
        }
        if (validate && ignored.matches(actual)) {
            ITask::logMessageToTask(notAddedPrefix(designName(), actual)
                                        + QStringLiteral(". The file is part of your ignore list."),
                                    task, Logging::Logger::Info);
            continue;
        }
        if (duplicate_checks) {
            const QString key = batchPathKey(actual);
            if (check_existing && existing.contains(key)) {
                ITask::logMessageToTask(notAddedPrefix(designName(), actual)
                                            + QStringLiteral(". The file is already part of your design."),
                                        task, Logging::Logger::Warning);
                continue;
            }
            // One look-up: the set grows unless the path was accepted before.
            const qsizetype accepted_count = accepted_paths.size();
            accepted_paths.insert(key);
            if (accepted_paths.size() == accepted_count) {
                ITask::logMessageToTask(notAddedPrefix(designName(), actual)
                                            + QStringLiteral(". The file appears multiple times in list of files "
                                                             "you are adding to your design."),
                                        task, Logging::Logger::Warning);
                continue;
            }
        }
        QString path = actual;
        const QString base = identifyRelativeToPath(&path);
        // A file read from the design file mostly holds that pair already,
        // as stored (not as filePath() shows it), and setting it again would
        // change nothing.
        if (!base.isEmpty()
            && (base != file->CoreGui::TreeFileItem::relativeToPath()
                || path != file->CoreGui::TreeFileItem::filePath())) {
            file->setRelativeToPath(base);
            file->setFilePath(path);
        }
        QString name;
        if (file->hasCustomNode()) {
            name = file->customNode();
        } else {
            FileAssociation* association = classifier.associationForPath(file->actualFilePath(), d->importListing);
            file->setCachedFileAssociation(association);
            name = association ? association->designNode() : unassigned_node;
        }
        if (name.isEmpty() || flat)
            name = QLatin1String(kRootNode);
        auto node_files = files_by_node.find(name);
        if (node_files == files_by_node.end()) {
            target_names.append(name);
            node_files = files_by_node.insert(name, {});
        }
        node_files->append(file);
    }

    if (stopped) {
        for (const QPointer<DesignFile>& file : std::as_const(files))
            delete file.data();
        if (task)
            task->completeTask(ITask::TaskFailed, QString(), Logging::Logger::Info);
        return added;
    }
    if (task) {
        task->addCompletedSubTasks(1, QString(), Logging::Logger::Info);
        task->setDisplayName(designName() + QStringLiteral(": Constructing File Tree"));
    }
    if (!d->fileTreeBuilt)
        rebuildDesignFileTree();

    if (task) {
        task->addCompletedSubTasks(1, QString(), Logging::Logger::Info);
        task->setDisplayName(designName() + QStringLiteral(": Locating Target Nodes"));
    }
    d->filesObserver->startTreeProcessingCycle();
    const QSet<QString> wanted_names(target_names.cbegin(), target_names.cend());
    QHash<QString, CoreGui::TreeNode*> nodes;
    for (QObject* object : d->filesObserver->treeChildren(QStringLiteral("QObject"))) {
        auto* node = qobject_cast<CoreGui::TreeNode*>(object);
        if (node && wanted_names.contains(node->objectName()))
            nodes.insert(node->objectName(), node);
    }
    if (wanted_names.contains(QLatin1String(kRootNode)))
        nodes.insert(QLatin1String(kRootNode), d->filesObserver);

    if (task) {
        task->addCompletedSubTasks(1, QString(), Logging::Logger::Info);
        task->setDisplayName(designName() + QStringLiteral(": Adding Files"));
    }
    for (const QString& name : std::as_const(target_names)) {
        if (stopped)
            break;
        CoreGui::TreeNode* node = nodes.value(name, d->filesObserver);
        if (!node) {
            ITask::logMessageToTask(QStringLiteral("Could not find design node to add files to during addition of "
                                                   "multiple files. Node name: ")
                                        + name,
                                    task, Logging::Logger::Error);
            continue;
        }
        NodeBatchState node_state(node, validate);
        for (const QPointer<DesignFile>& file : std::as_const(files_by_node[name])) {
            adding.step(steps++, 2 * total);
            if ((stopped = givenUp()))
                break;
            if (!file)
                continue;
            const bool had_temp_activity = file->hasTempActivity();
            const bool temp_activity = had_temp_activity && file->tempActivity();
            QString error;
            const quint64 tree_generation = filesTreeGeneration();
            if (!node->attachSubject(file.data(), Core::Observer::SpecificObserverOwnership, &error, false)) {
                ITask::logMessageToTask(QStringLiteral("The following file was not added to design \"")
                                            + designName() + QStringLiteral("\": ") + file->actualFilePath()
                                            + QStringLiteral(". Error: ") + error,
                                        task, Logging::Logger::Warning);
                continue;
            }
            recordFileInPathIndex(file.data(), tree_generation);
            file->setDesign(this);
            FileAssociation* association = file->fileAssociation(false);
            if (had_temp_activity)
                applyTempFileActivity(file.data(), temp_activity);
            applyBatchFileCategory(file.data(), node->observerID(), association, &classifier, task);
            applyAssociationFlags(file.data(), association, generated_flags);
            emit designFileAdded(file.data(), silent);
            added.append(file);
        }
    }

    if (task)
        task->addCompletedSubTasks(1, QString(), Logging::Logger::Info);
    QSet<DesignFile*> attached;
    attached.reserve(added.size());
    for (const QPointer<DesignFile>& file : std::as_const(added))
        attached.insert(file.data());
    for (const QPointer<DesignFile>& file : std::as_const(files)) {
        if (file && !attached.contains(file.data()))
            delete file.data();
    }
    if (task) {
        task->addCompletedSubTasks(1, QString(), Logging::Logger::Info);
        task->completeTask(ITask::TaskSuccessful, QString(), Logging::Logger::Info);
    }
    d->filesObserver->endTreeProcessingCycle(!silent);
    return added;
}

} // namespace TervalonCore
