#include "buildstepprocessgeneratedfiles.h"

#include "buildstepproperty.h"
#include "buildtargetoverwrite.h"
#include "builtinstep.h"

#include <corvexacore/pathhelpers.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/abstractdesignlinkeditem.h>
#include <items/itemstructurelookup.h>
#include <structures/designnode.h>
#include <structures/designstructure.h>
#include <structures/fileassociation.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/programend.h>
#include <corvexacore/wildcardmatcher.h>
#include <corvexagui/treenode.h>

#include <QDir>
#include <QSet>
#include <QDirIterator>

#include <algorithm>
#include <utility>

namespace TervalonCore {

using Core::Interfaces::ITask;

Core::FactoryItem<QObject, BuildStepProcessGeneratedFiles> BuildStepProcessGeneratedFiles::factory;

namespace {

const QString kAddMode = QStringLiteral("Add Generated Files To Design");
const QString kChooseMode = QStringLiteral("Let Me Choose When Done");

BuildStepProcessGeneratedFiles::ChooseItemsHandler& chooseHandler()
{
    static BuildStepProcessGeneratedFiles::ChooseItemsHandler handler;
    return handler;
}

// The names of the files in folder that match the name filters (every file
// without filters), hidden ones too and no links, by name without regard to
// case as QDir sorts them. A large folder takes a while: the operation's
// window is kept painted meanwhile.
QStringList generatedFileNames(const QString& folder, const QStringList& name_filters,
                               Core::LongOperation* operation)
{
    // Each name beside its case-folded form, folded once: the sort then
    // compares plain text.
    QList<std::pair<QString, QString>> entries;
    QDirIterator it(folder, name_filters, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        entries.append({name.toCaseFolded(), name});
        // A large folder takes a while to list: a stop is heard here too.
        if (!operation->step())
            break;
    }
    std::sort(entries.begin(), entries.end());
    QStringList names;
    names.reserve(entries.size());
    for (const auto& entry : std::as_const(entries))
        names.append(entry.second);
    return names;
}

bool wildcardMatches(const QString& pattern, const QString& text)
{
    return Core::WildcardMatcher(pattern, Core::WildcardMatcher::CrossSeparators, Qt::CaseInsensitive).matches(text);
}

} // namespace

BuildStepProcessGeneratedFiles::BuildStepProcessGeneratedFiles(QObject* parent)
    : BuildStep(parent)
{
    setObjectName(staticStepName());
    m_task = BuiltInStep::createTask(this, false);
    connect(m_task, &Core::Task::startTaskRequest, this, &BuildStepProcessGeneratedFiles::handleStartTaskRequest);
}

BuildStepProcessGeneratedFiles::~BuildStepProcessGeneratedFiles() = default;

void BuildStepProcessGeneratedFiles::setChooseItemsHandler(ChooseItemsHandler handler)
{
    chooseHandler() = std::move(handler);
}

QString BuildStepProcessGeneratedFiles::staticStepName() { return tr("Process Generated Files"); }
QIcon BuildStepProcessGeneratedFiles::staticStepIcon() { return QIcon(); }
Core::CorvexaCategory BuildStepProcessGeneratedFiles::staticStepCategory() { return Core::CorvexaCategory(QString()); }

Core::InstanceFactoryInfo BuildStepProcessGeneratedFiles::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
                                     QStringLiteral("trv.def.FactoryTag.BuildStep.ProcessGeneratedFiles"));
}

Core::InstanceFactoryInfo BuildStepProcessGeneratedFiles::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

QString BuildStepProcessGeneratedFiles::stepDescription() const
{
    return tr("A build step which processes generated files in the target path.");
}

ITask* BuildStepProcessGeneratedFiles::stepTask() const { return m_task; }

void BuildStepProcessGeneratedFiles::initialize(ITask* task)
{
    BuildStep::initialize(task);
    if (!BuiltInStep::loadDefinitions(this, QStringLiteral("BuildStepProcessGeneratedFiles"), task))
        return;
    const Core::CorvexaCategory internal(QStringLiteral("Internal"));
    BuildStepProperty* inputs = propertyManager()->addProperty(QStringLiteral("inputFiles"));
    inputs->setType(BuildStepProperty::TypeFileList);
    inputs->setCategory(internal);
    BuildStepProperty* unassigned = propertyManager()->addProperty(QStringLiteral("customUnassignedNode"));
    unassigned->setType(BuildStepProperty::TypeString);
    unassigned->setCategory(internal);
    BuildStepProperty* nodes = propertyManager()->addProperty(QStringLiteral("customNodes"));
    nodes->setType(BuildStepProperty::TypeVariant);
    handleStepPropertyChanged(this, propertyManager()->containsProperty(QStringLiteral("Output Folder Processing Mode")));
}

QMap<QString, int> BuildStepProcessGeneratedFiles::refresh()
{
    QMap<QString, int> messages = BuildStep::refresh();
    const BuildStepProperty* folder = propertyManager()->containsProperty(QStringLiteral("Working Directory"));
    if (folder && folder->valueString() != QLatin1String("%{buildTargetPath}") && parentBuildConfiguration()) {
        if (!QDir(BuiltInStep::expandedValue(this, QStringLiteral("Working Directory"))).exists())
            messages.insert(QStringLiteral("Step \"%1\" contains a non-existing working directory.").arg(stepName()),
                            Logging::Logger::Warning);
    }
    return messages;
}

void BuildStepProcessGeneratedFiles::buildAboutToStart()
{
    BuildStep::buildAboutToStart();
    if (BuildConfiguration* configuration = parentBuildConfiguration()) {
        configuration->setPropertyValueString(QStringLiteral("inputFiles"), QString());
        configuration->setPropertyValue(QStringLiteral("customNodes"), QVariant());
    }
}

void BuildStepProcessGeneratedFiles::handleStepPropertyChanged(BuildStep* step, BuildStepProperty*)
{
    if (step != this)
        return;
    const BuildStepProperty* mode = propertyManager()->containsProperty(QStringLiteral("Output Folder Processing Mode"));
    if (!mode)
        return;
    bool editable;
    if (mode->valueString() == kAddMode)
        editable = true;
    else if (mode->valueString() == kChooseMode)
        editable = false;
    else
        return;
    for (const char* name : {"Files To Process", "Make Copies Of Files", "Append Version Number To Files",
                             "Remove Build Folder When Done"}) {
        if (BuildStepProperty* property = propertyManager()->containsProperty(QString::fromLatin1(name)))
            property->setEditable(editable);
    }
}

void BuildStepProcessGeneratedFiles::handleStartTaskRequest()
{
    m_task->startTask();
    if (!BuiltInStep::checkDesignAndConfiguration(this, m_task))
        return;
    const QString mode = propertyManager()->getPropertyValueString(QStringLiteral("Output Folder Processing Mode"));
    const QString folder = BuiltInStep::expandedValue(this, QStringLiteral("Working Directory"));
    if (!QDir(folder).exists() || folder.isEmpty()) {
        m_task->logError(tr("A working directory which does not exist (%1) was specified for generated file "
                            "processing. No processing will be done.")
                             .arg(folder));
        m_task->completeTask(ITask::TaskResultDependantOnLog);
        return;
    }
    const BuildStepProperty* remove = propertyManager()->containsProperty(QStringLiteral("Remove Build Folder When Done"));
    bool removeFolder = remove && remove->editable() && remove->value().toBool();
    bool referencedInPlace = false;

    if (mode == kAddMode) {
        referencedInPlace = !propertyManager()->getPropertyValue(QStringLiteral("Make Copies Of Files")).toBool();
        if (!addGeneratedFiles(folder)) {
            // What was added stays; the build folder is left as it is.
            setBuildTerminated(true);
            m_task->stopTask(
                QStringLiteral("Generated file processing was stopped%1.").arg(Core::ProgramEnd::stopCause()));
            return;
        }
    } else if (mode == kChooseMode) {
        if (!chooseHandler()) {
            BuiltInStep::fail(m_task, QStringLiteral("Cannot let you choose the generated files: the window that adds "
                                                     "items to a design is not available in this build."));
            return;
        }
        chooseHandler()(design(), folder);
    }
    m_task->logMessage(QStringLiteral("Successfully added the generated items you specified to your design."));

    if (removeFolder && referencedInPlace) {
        // The design now references files inside the folder.
        m_task->logWarning(QStringLiteral("Not removing the target build path: generated files were added to the "
                                          "design where they lie in it."));
        removeFolder = false;
    }
    if (removeFolder) {
        const QString target = parentBuildConfiguration()->getTargetPath();
        // A target of tens of thousands of files takes a while: the window
        // paints and names it, and a stop (the window's, the build's, the
        // program's end) ends the removal between two files.
        Core::LongOperation removing(tr("Removing the build's target path %1").arg(target),
                                     Core::LongOperation::CanStop, m_task);
        const QString working = design()->workingFolderPath();
        const QString physical = Core::GuardedRemoval::physicalPath(target);
        const QString physicalWorking = Core::GuardedRemoval::physicalPath(working);
        QString error;
        const bool guarded = target.isEmpty() || Core::GuardedRemoval::isProtectedFolder(physical)
            || (!working.isEmpty()
                && (physicalWorking == physical || physicalWorking.startsWith(physical + QLatin1Char('/'))));
        const QStringList users = guarded ? QStringList() : filesFoundBeforeBuild(target);
        if (!users.isEmpty()) {
            removeAllBut(target, users, removing);
            return;
        }
        Core::GuardedRemoval::Result removal;
        if (!guarded) {
            removal = Core::GuardedRemoval::remove(target, target, Core::GuardedRemoval::StopsWithOperation);
            error = removal.reason;
        }
        if (removal.stopped) {
            stopRemoval(target, removal.removed.size());
            return;
        }
        if (!guarded && removal.success)
            m_task->logMessage(QStringLiteral("Successfully removed target build path."));
        else
            m_task->logWarning(QStringLiteral("Failed to remove target build path at: ") + target
                               + (error.isEmpty() ? QString() : QStringLiteral(" (") + error + QLatin1Char(')')));
        if (!guarded)
            design()->removeDesignFolder(target);
    } else {
        m_task->logMessage(QStringLiteral("Skipping remove target path sub task, it was not requested to be done."));
    }
    m_task->completeTask(ITask::TaskResultDependantOnLog);
}

QStringList BuildStepProcessGeneratedFiles::filesFoundBeforeBuild(const QString& target) const
{
    QStringList found;
    for (const QString& file : Core::GuardedRemoval::entriesBelow(target)) {
        if (parentBuildConfiguration()->foundInTargetBeforeBuild(file))
            found << file;
    }
    return found;
}

// The target holds files that lay there before the build: the user's. What
// the build made goes, file by file; they and the folder stay.
void BuildStepProcessGeneratedFiles::removeAllBut(const QString& target, const QStringList& kept,
                                                  Core::LongOperation& removing)
{
    QStringList failed;
    const QStringList files = Core::GuardedRemoval::entriesBelow(target);
    const QSet<QString> users(kept.cbegin(), kept.cend());
    qsizetype removed = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!removing.step(i, files.size())) {
            stopRemoval(target, removed);
            return;
        }
        const QString& file = files.at(i);
        if (users.contains(file))
            continue;
        QString error;
        if (Core::GuardedRemoval::removeFile(file, target, &error))
            ++removed;
        else
            failed << error;
    }
    m_task->logWarning(QStringLiteral("Not removing the target build path %1 as a whole: it holds %2 file(s) that "
                                      "were there before this build began, which stay: %3. The files this build "
                                      "made there were removed.")
                           .arg(target)
                           .arg(kept.size())
                           .arg(kept.join(QStringLiteral(", "))));
    for (const QString& error : std::as_const(failed))
        m_task->logWarning(error);
    m_task->completeTask(ITask::TaskResultDependantOnLog);
}

// What was removed stays removed, the rest of the target stays, and the
// build goes no further.
void BuildStepProcessGeneratedFiles::stopRemoval(const QString& target, qsizetype removed)
{
    setBuildTerminated(true);
    m_task->stopTask(QStringLiteral("Removing the target build path %1 was stopped%2 after %3 entries; what it did "
                                    "not reach stays there.")
                         .arg(target, Core::ProgramEnd::stopCause())
                         .arg(removed));
}

bool BuildStepProcessGeneratedFiles::addGeneratedFiles(const QString& folder)
{
    Interfaces::IDesign* bound = design();
    BuildConfiguration* configuration = parentBuildConfiguration();
    const BuildStepPropertyManager* properties = propertyManager();
    const bool copies = properties->getPropertyValue(QStringLiteral("Make Copies Of Files")).toBool();
    const bool appendVersion = properties->getPropertyValue(QStringLiteral("Append Version Number To Files")).toBool();
    // A large target takes a while: the window is kept painted and the step
    // may be stopped between two files. Nothing else the user does runs
    // meanwhile, so the design and this build stay.
    Core::LongOperation processing(tr("Processing the generated files in %1").arg(folder),
                                   Core::LongOperation::CanStop, m_task);

    m_task->logMessage(tr("Generated file processing will be done in path: ") + folder);
    const BuildStepProperty* filter = properties->containsProperty(QStringLiteral("Files To Process"));
    const bool filtered = filter && !filter->matchesDefault() && !filter->valueString().isEmpty();
    QStringList files = generatedFileNames(
        folder, filtered ? filter->valueString().split(QLatin1Char(' ')) : QStringList(), &processing);
    if (processing.stopped()) {
        m_task->logWarning(QStringLiteral("Generated file processing was stopped%1 while the files in %2 were "
                                          "listed; no file was added to the design.")
                               .arg(Core::ProgramEnd::stopCause(), folder));
        return false;
    }
    if (!filter) {
        m_task->logWarning(QStringLiteral("Filtering property not found. Continuing with %1 files.").arg(files.size()));
    } else if (!filtered) {
        m_task->logMessage(QStringLiteral("No filtering applied. Continuing with %1 files.").arg(files.size()));
    } else {
        m_task->logMessage(QStringLiteral("Adding generated files to design according to the following match string: ")
                           + filter->valueString());
        m_task->logMessage(QStringLiteral("Match string found %1 matche(s) in target directory.").arg(files.size()));
    }
    QStringList inputs;
    if (const BuildStepProperty* input = configuration->containsProperty(QStringLiteral("inputFiles")))
        inputs = input->fileList();
    for (const QString& entry : std::as_const(inputs)) {
        if (!processing.step())
            break;
        for (const QString& file : QStringList(files)) {
            if (wildcardMatches(entry, file)) {
                m_task->logMessage(
                    QStringLiteral("The following file was marked as an input file and will not be processed: ")
                    + entry);
                files.removeAll(file);
            }
        }
    }

    bound->filesObserver()->startProcessingCycle();
    // The views of an open design hear of the files once, at the end, not
    // for each file that a node of the design takes: the nodes hold their
    // news from the first file on, with which a new design makes them.
    bool nodes_hold = false;
    DesignStructure* structure = bound->designStructure();
    const QVariantMap customNodes = properties->getPropertyValue(QStringLiteral("customNodes")).toMap();
    const QString unassignedNode = properties->getPropertyValueString(QStringLiteral("customUnassignedNode"));
    // Moving the files asks nothing for the length of the run; the user's
    // setting stays as it is.
    const AbstractDesignLinkedItem::FirmwareRepositoryWarningOff warning_off;

    QList<QPointer<DesignFile>> added;
    const QString record = Core::GuardedRemoval::physicalPath(
        BuildTargetOverwrite::recordPath(configuration->getTargetPath()), false);
    qsizetype done = 0;
    bool stopped = false;
    for (const QString& name : std::as_const(files)) {
        if (!processing.step(done++, files.size())) {
            m_task->logWarning(QStringLiteral("Generated file processing was stopped%1 after %2 of %3 files; the "
                                              "files processed so far stay in the design.")
                                   .arg(Core::ProgramEnd::stopCause())
                                   .arg(done - 1)
                                   .arg(files.size()));
            stopped = true;
            break;
        }
        const QString path = Core::FileUtils::toNativeSeparators(folder + QDir::separator() + name);
        // The list of what builds wrote there is the build's own.
        if (Core::GuardedRemoval::physicalPath(path, false) == record)
            continue;
        // A file that lay in the target before this build and that the build
        // left alone is the user's: marked generated, a clean would delete it.
        if (!bound->hasFileAtPath(path) && configuration->foundInTargetBeforeBuild(path)) {
            m_task->logMessage(QStringLiteral("Not adding a file that was in the target path before this build "
                                              "began and that the build left as it was: ")
                               + path);
            continue;
        }
        DesignFile temporary(path);
        QString node;
        QString customNode;
        if (structure) {
            for (auto it = customNodes.cbegin(); it != customNodes.cend(); ++it) {
                if (wildcardMatches(it.key(), path)) {
                    node = customNode = it.value().toString();
                    m_task->logMessage(QStringLiteral("Mapped a file to a custom design node: \"%1\" under node \"%2\"")
                                           .arg(path, node));
                    break;
                }
            }
            if (node.isEmpty())
                if (FileAssociation* association = ItemStructureLookup::associationForFile(structure, &temporary))
                    node = association->designNode();
            if (node.isEmpty() || node == structure->unassignedFileAssociationsNode())
                node = customNode = unassignedNode;
        }
        QString destination = path;
        if (copies) {
            QString parent;
            if (structure) {
                DesignNode* target = structure->designNodeWithName(node);
                if (!target)
                    target = structure->designNodeWithName(structure->unassignedFileAssociationsNode());
                if (target)
                    parent = bound->workingFolderPath() + QDir::separator() + target->workingFolderPath(QString());
            }
            if (parent.isEmpty()) {
                m_task->logWarning(QStringLiteral("Cannot find target parent node \"%1\" in design, generated file "
                                                  "will be copied to design's working folder path. File: %2")
                                       .arg(node, path));
                parent = bound->workingFolderPath();
            }
            destination = Core::FileUtils::toNativeSeparators(QDir::cleanPath(parent + QDir::separator() + name));
            if (!Core::samePathIgnoringCase(destination, path)) {
                if (QFileInfo::exists(destination)) {
                    // Only a file the design marks generated is replaced; a
                    // source of the user's never is.
                    DesignFile* existing = bound->hasFileAtPath(destination, Qt::CaseSensitive);
                    if (!existing || !existing->isGenerated()) {
                        m_task->logError(QStringLiteral("Not replacing a file that the design does not mark as "
                                                        "generated: ")
                                         + destination);
                        continue;
                    }
                    QString error;
                    if (!Core::GuardedRemoval::removeFile(destination, QFileInfo(destination).absolutePath(), &error))
                        m_task->logError(QStringLiteral("Failed to remove existing file in working folder path. "
                                                        "Copying of the new file will fail because of this error. "
                                                        "File: ")
                                         + destination);
                }
                temporary.copy(destination, false, m_task);
            }
            if (appendVersion) {
                const QString versioned = Core::FileUtils::toNativeSeparators(Core::FileUtils::appendToFileName(
                    destination, QStringLiteral("_v") + bound->versionString(QStringLiteral("_"))));
                if (QFileInfo::exists(versioned)) {
                    if (Core::GuardedRemoval::removeFile(versioned, QFileInfo(versioned).absolutePath()))
                        m_task->logMessage(QStringLiteral("Successfully removed conflicting file while appending "
                                                          "version number to file: ")
                                           + versioned);
                    else
                        m_task->logWarning(QStringLiteral("Failed to remove conflicting file while appending version "
                                                          "number to file (version number will not be appended): ")
                                           + destination);
                }
                if (QFile::rename(destination, versioned)) {
                    destination = versioned;
                    m_task->logMessage(QStringLiteral("Successfully appended version number to file: ") + destination);
                } else {
                    m_task->logWarning(QStringLiteral("Failed to append version number to file: ") + destination);
                }
            }
        }
        DesignFile* file = bound->hasFileAtPath(destination, Qt::CaseInsensitive);
        if (!file) {
            QString error;
            file = bound->addDesignFile(destination, QString(), &error, false, QString(), false);
            if (!file) {
                m_task->logWarning(error);
                if (copies && !Core::samePathIgnoringCase(destination, path)) {
                    if (Core::GuardedRemoval::removeFile(destination, QFileInfo(destination).absolutePath()))
                        m_task->logMessage(QStringLiteral("Successfully removed file which was rejected by the design "
                                                          "from the design's working folder path. File: ")
                                           + destination);
                    else
                        m_task->logWarning(QStringLiteral("Failed to remove file which was rejected by the design from "
                                                          "the design's working folder path. File: ")
                                           + destination);
                }
                continue;
            }
        }
        if (!nodes_hold) {
            bound->filesObserver()->startTreeProcessingCycle();
            nodes_hold = true;
        }
        m_task->logMessage(QStringLiteral("Successfully added generated file to design: ") + destination);
        file->setIsGenerated(true);
        DesignFile* placed = file;
        if (!customNode.isEmpty()) {
            if (DesignFile* moved = file->setCustomNode(customNode))
                placed = moved;
        }
        added.append(placed);
    }
    // Letting go of the names of tens of thousands of files takes a while:
    // the window turns before the views show the new tree.
    files.clear();
    processing.step();
    if (nodes_hold)
        bound->filesObserver()->endTreeProcessingCycle(true);
    bound->filesObserver()->endProcessingCycle(true);
    // The views have shown the new tree; the window turns before they
    // select what was added.
    processing.step();
    bound->selectFiles(added);
    return !stopped;
}

} // namespace TervalonCore
