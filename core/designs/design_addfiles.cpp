// Adding design files: one at a time (by object, path or copy) and in
// batches that validate the whole list first and attach the files node by
// node inside one processing cycle.
#include "design.h"

#include "designdata.h"

#include <items/designfile.h>
#include <items/itemnames.h>
#include <structures/designstructure.h>
#include <structures/fileassociation.h>

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/objectmanager.h>
#include <corvexagui/namingpolicyfilter.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>
#include <corvexacore/errormessage.h>

namespace TervalonCore {

namespace {

using Core::setError;

QString noStructureMessage(const QString& design_name)
{
    return QStringLiteral("Design (") + design_name
           + QStringLiteral(") does not have a valid design structure assigned to it. Files can't be added to it.");
}

// Stores the file inside the working folder relative to it.
void rebaseOnWorkingFolder(DesignFile* file, const Interfaces::IDesign* design)
{
    QString path = Core::CorvexaFileInfo(file->filePath(), file->relativeToPath()).actualFilePath();
    const QString base = design->identifyRelativeToPath(&path);
    if (!base.isEmpty()) {
        file->setRelativeToPath(base);
        file->setFilePath(path);
    } else {
        file->setFilePath(file->filePath());
    }
}

// Naming checks of a node, switched for one attachment and restored after.
class NamingChecksGuard
{
public:
    NamingChecksGuard(CoreGui::TreeNode* node, bool validate)
        : m_filter(node ? node->namingPolicyFilter() : nullptr)
    {
        if (!m_filter)
            return;
        m_checks = m_filter->validationChecks();
        m_cycleChecks = m_filter->processingCycleValidationChecks();
        const int checks = validate ? CoreGui::NamingPolicyFilter::AllChecks : CoreGui::NamingPolicyFilter::NoChecks;
        m_filter->setValidationChecks(checks);
        m_filter->setProcessingCycleValidationChecks(checks);
    }
    ~NamingChecksGuard()
    {
        if (!m_filter)
            return;
        m_filter->setValidationChecks(m_checks);
        m_filter->setProcessingCycleValidationChecks(m_cycleChecks);
    }

private:
    QPointer<CoreGui::NamingPolicyFilter> m_filter;
    int m_checks = 0;
    int m_cycleChecks = 0;
};

} // namespace

// The node a new file belongs in: its custom node, else its association's
// node, else the node for unassigned files. The association found is cached.
QString Design::targetNodeName(DesignFile* file, DesignStructure* structure) const
{
    if (file->hasCustomNode())
        return file->customNode();
    FileAssociation* association = structure->mapFilePathToAssociation(file->actualFilePath());
    file->setCachedFileAssociation(association);
    return association ? association->designNode() : structure->unassignedFileAssociationsNode();
}

void Design::applyNewFileCategory(DesignFile* file, int context, const QString& category,
                                  FileAssociation* association, Core::Interfaces::ITask* task, bool batch) const
{
    // The file's relative path is only worked out for a warning: batches
    // come here once per file.
    const auto warn = [&](const QString& message) {
        const QString text = message + file->absoluteToRelativeFilePath();
        if (batch)
            Core::Interfaces::ITask::logMessageToTask(text, task, Logging::Logger::Warning);
        else
            Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, text);
    };
    const QString separator = QStringLiteral("::");
    if (!category.isEmpty()) {
        if (!file->setCategory(Core::CorvexaCategory(category, separator), context))
            warn(QStringLiteral("Failed to set custom category \"") + category + QStringLiteral("\" on new file: "));
        return;
    }
    // A copy of a file made outside any design (the add dialog's lists) is
    // marked custom with no category at all: it takes the structure's like
    // any file added by its path.
    if (file->hasCustomCategory() && file->getCategory(-1).levelCount() == 0)
        file->setHasCustomCategory(false);
    if (file->hasCustomCategory()) {
        const Core::CorvexaCategory current = file->getCategory(-1);
        if (!file->setCategory(current, context))
            warn(QStringLiteral("Failed to set category \"") + file->getCategoryString(separator, -1)
                 + QStringLiteral("\" on new file: "));
        return;
    }
    if (!association)
        return;
    const QString association_category = association->getCategoryString(separator, -1);
    if (!association_category.isEmpty()
        && !file->setCategory(Core::CorvexaCategory(association_category, separator), context))
        warn(QStringLiteral("Failed to set category \"") + association_category + QStringLiteral("\" on new file: "));
}

DesignFile* Design::addDesignFile(DesignFile* file, QString* error_msg, bool validate, const QString& category,
                                  bool silent)
{
    if (!file)
        return nullptr;
    DesignStructure* structure = designStructure();
    if (!structure) {
        setError(error_msg, noStructureMessage(designName()));
        return nullptr;
    }
    const QString actual = file->actualFilePath();
    // The design file could never be written again with this name in it.
    const QString unholdable = ItemNames::additionRefusal(actual);
    if (!unholdable.isEmpty()) {
        setError(error_msg, unholdable);
        return nullptr;
    }
    if (structure->isFileOrFolderIgnored(actual, QString(), true, true)) {
        setError(error_msg, QStringLiteral("File (") + actual
                                + QStringLiteral(") is part of your ignore list. The file will not be added."));
        return nullptr;
    }
    if (validate && !structure->allowDuplicatedFiles() && hasFileAtPath(actual, Qt::CaseInsensitive)) {
        setError(error_msg, QStringLiteral("File (") + actual
                                + QStringLiteral(") already exists in your design. It will not be added again."));
        return nullptr;
    }
    rebaseOnWorkingFolder(file, this);
    if (!d->fileTreeBuilt)
        rebuildDesignFileTree();

    CoreGui::TreeNode* node = d->filesObserver;
    const QString node_name = targetNodeName(file, structure);
    if (!node_name.isEmpty()) {
        if (CoreGui::TreeNode* named = designFilesNode(node_name))
            node = named;
    }
    if (!node) {
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Error,
            QStringLiteral("Failed to find target node to which file must be attached in design \"") + designName()
                + QStringLiteral("\". File path: ") + file->actualFilePath());
        return nullptr;
    }

    NamingChecksGuard naming(node, validate);
    // Within the design's processing cycle (a batch) the node tells its views
    // of its files when the batch ends: telling them of each file rebuilds
    // their whole list each time.
    if (d->processingCycleActive && node != d->filesObserver && !d->nodesHeldForCycle.contains(node)) {
        node->startProcessingCycle();
        d->nodesHeldForCycle.append(node);
    }
    // The node announces the file once it has its category and flags: a view
    // that hears of it earlier shows it outside its group until it rebuilds.
    const QPointer<CoreGui::TreeNode> announcing(node);
    node->startProcessingCycle();
    auto announce = qScopeGuard([announcing] {
        if (announcing)
            announcing->endProcessingCycle(true);
    });
    const bool had_temp_activity = file->hasTempActivity();
    const bool temp_activity = file->tempActivity();
    const quint64 tree_generation = filesTreeGeneration();
    if (!node->attachSubject(file, Core::Observer::SpecificObserverOwnership, error_msg, false)) {
        delete file;
        return nullptr;
    }
    recordFileInPathIndex(file, tree_generation);
    file->setDesign(this);
    FileAssociation* association = file->hasCustomNode()
                                       ? structure->mapFilePathToAssociation(file->actualFilePath())
                                       : file->fileAssociation(true);
    if (had_temp_activity)
        applyTempFileActivity(file, temp_activity);
    applyNewFileCategory(file, node->observerID(), category, association, nullptr, false);
    applyAssociationFlags(file, association, true);
    announce.dismiss();
    if (announcing)
        announcing->endProcessingCycle(true);
    emit designFileAdded(file, silent);
    return file;
}

// Activity of an attached file lives in its node's activity filter; where the
// node has none, the file keeps it as its own.
void Design::applyTempFileActivity(DesignFile* file, bool active)
{
    bool defined = false;
    setFileActivity(file, active, &defined);
    if (defined)
        file->setProperty("Activity", QVariant());
}

void Design::applyAssociationFlags(DesignFile* file, FileAssociation* association, bool generated_flags)
{
    if (!association)
        return;
    if (association->versionSpecific() && !file->hasVersionAssociation())
        file->setVersionAssociation(versionString(QStringLiteral(".")));
    if (generated_flags)
        file->setIsGenerated(association->generatedFile());
}

DesignFile* Design::addDesignFile(const QString& file_path, const QString& relative_to_path, QString* error_msg,
                                  bool validate, const QString& category, bool silent)
{
    QPointer<DesignFile> file = new DesignFile(file_path, relative_to_path);
    DesignFile* added = addDesignFile(file.data(), error_msg, validate, category, silent);
    if (!added)
        delete file.data();
    return added;
}

DesignFile* Design::addCopyOfDesignFile(DesignFile* source, QString* error_msg, bool validate,
                                        const QString& category, bool silent)
{
    if (!source)
        return nullptr;
    QPointer<DesignFile> copy = new DesignFile(*source);
    DesignFile* added = addDesignFile(copy.data(), error_msg, validate, category, silent);
    if (!added)
        delete copy.data();
    return added;
}

QList<QPointer<DesignFile>> Design::addDesignFiles(QStringList file_paths, QString* error_msg, bool validate,
                                                   bool silent, bool duplicate_checks)
{
    QList<QPointer<DesignFile>> files;
    files.reserve(file_paths.count());
    for (const QString& path : std::as_const(file_paths))
        files.append(new DesignFile(path, QString()));
    return addDesignFiles(files, error_msg, validate, silent, duplicate_checks, true);
}

QList<QPointer<DesignFile>> Design::addCopiesOfDesignFiles(QList<DesignFile*> sources, QString* error_msg,
                                                           bool validate, bool silent, bool duplicate_checks,
                                                           bool generated_flags)
{
    QList<QPointer<DesignFile>> copies;
    copies.reserve(sources.count());
    for (DesignFile* source : std::as_const(sources)) {
        if (source)
            copies.append(new DesignFile(*source));
    }
    return addDesignFiles(copies, error_msg, validate, silent, duplicate_checks, generated_flags);
}

bool Design::addDesignItems(QList<QUrl> urls, QString* error_msg, bool validate, bool silent,
                            bool duplicate_checks)
{
    if (urls.isEmpty()) {
        setError(error_msg, QStringLiteral("Empty url list received, nothing to add."));
        return false;
    }
    QStringList folder_paths;
    QList<QPointer<DesignFile>> files;
    QString error;
    bool result = true;
    for (const QUrl& url : std::as_const(urls)) {
        const QFileInfo info(url.toLocalFile());
        if (!info.exists())
            continue;
        // Said in the answer, which a quick addition shows: the batch would
        // only log it.
        const QString unholdable = ItemNames::additionRefusal(info.filePath(), info.isDir());
        if (!unholdable.isEmpty()) {
            error += (error.isEmpty() ? QString() : QStringLiteral("\r\n")) + unholdable;
            result = false;
            continue;
        }
        if (info.isDir())
            folder_paths.append(info.filePath());
        else
            files.append(new DesignFile(info.filePath(), QString()));
    }
    if (!files.isEmpty()) {
        const int wanted = int(files.count());
        QString batch_error;
        d->filesObserver->startProcessingCycle();
        if (addDesignFiles(files, &batch_error, validate, silent, duplicate_checks, true).count() != wanted)
            result = false;
        d->filesObserver->endProcessingCycle(false);
        if (!batch_error.isEmpty())
            error = batch_error + (error.isEmpty() ? QString() : QStringLiteral("\r\n") + error);
    }
    d->foldersObserver->startProcessingCycle();
    for (const QString& path : std::as_const(folder_paths)) {
        QString folder_error;
        if (!addDesignFolder(path, QString(), &folder_error, validate, QString(), true, silent, false))
            result = false;
        if (!folder_error.isEmpty())
            error += QStringLiteral("\r\n") + folder_error;
    }
    d->foldersObserver->endProcessingCycle(true);
    setError(error_msg, error);
    return result;
}

} // namespace TervalonCore
