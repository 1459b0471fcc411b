/*
 * Builds designs in three ways (empty, from an existing folder, or filled with example test files)
 * and can register the result with the design manager. The folder and example routes take a bare
 * design from createEmptyDesign, add files to it inside a processing cycle, and before ending the
 * cycle call assignPhysicalWorkingFolderToDesign to set up the folder and save. Once its
 * parameters are accepted, a create method works between startConstructionTask and
 * finishConstruction; the latter completes the task and may emit designConstructed, so errors are
 * logged before it. A null design means failure, which validateConstructedDesign and
 * validateAndAddConstructedDesign turn into a message and a log entry.
 */
#include "designconstructor.h"

#include <corvexacore/waitcursor.h>
#include <emptying/folderemptying.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>
#include <interfaces/idesignrepositories.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>
#include <structures/fileassociation.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <corvexacore/task.h>
#include <logging/logger.h>
#include <mimetypes/mimetype.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QPointer>

using Core::Interfaces::ITask;

namespace TervalonCore {

namespace {

const char kInvalidParameters[] = "Invalid design ID parameters received. Cannot continue.";
// Shared by the recursive search and the single-level listing, so hidden and system entries count
// in both. Without NoDotAndDotDot, addFolderEntries would get "." and ".." as entries and try to
// add the folder itself and its parent.
const QDir::Filters kEntryFilters
    = QDir::Files | QDir::Hidden | QDir::System | QDir::AllDirs | QDir::NoDotAndDotDot;

void logTo(
    ITask* task, const QString& message, Logging::Logger::MessageType type = Logging::Logger::Info)
{
    ITask::logMessageToTask(message, task, type);
}

// Returns true when the parameters are refused, not when they are valid. Just the type name and
// the structure ID are required; name, vendor, library, version and folder may be empty here. The
// create methods call it before they start a task, so a refusal leaves only errorMsg behind: no
// task runs and designConstructed is not emitted.
bool refuseParameters(const DesignIdParameters& parameters, QString* errorMsg, const char* function)
{
    if (!parameters.designTypeName.isEmpty() && !parameters.designStructureID.isEmpty())
        return false;
    if (errorMsg)
        *errorMsg = QLatin1String(function) + QLatin1String(kInvalidParameters);
    return true;
}

// Silence suppresses the message boxes of the validate methods, not their logging. A command-line
// run is silent whatever the options say.
bool isSilent(DesignConstructor::ParserOptions options)
{
    return Core::Questions::isCommandLine()
        || options.testFlag(Interfaces::IDesignParser::SilentParsing);
}

// Turns the option flags into one policy; the order of the tests settles combinations. Without
// CreateWorkingFolder the other flags are not looked at and the folder is used as it is.
// CreateWorkingFolder with EmptyDirectoryFirst gives EmptyFolderFirst, but adding
// UseDirectoryAsItIs to those two gives UseFolderAsIs, because it is tested earlier.
// createExampleDesign depends on that order to keep the files it has just written.
Interfaces::IDesign::ExistingFolderHandling folderHandling(DesignConstructor::ParserOptions options)
{
    using IDesign = Interfaces::IDesign;
    if (!options.testFlag(Interfaces::IDesignParser::CreateWorkingFolder))
        return IDesign::UseFolderAsIs;
    if (options.testFlag(Interfaces::IDesignParser::ManualMerge))
        return IDesign::ManualMerge;
    if (options.testFlag(Interfaces::IDesignParser::AutomaticMerge))
        return IDesign::AutomaticMerge;
    if (options.testFlag(Interfaces::IDesignParser::UseDirectoryAsItIs))
        return IDesign::UseFolderAsIs;
    if (options.testFlag(Interfaces::IDesignParser::EmptyDirectoryFirst))
        return IDesign::EmptyFolderFirst;
    // Reached when a working folder is wanted but no policy flag was given.
    return IDesign::PromptForFolderHandling;
}

// The add-design dialog names the structure by its name; designs keep its identifier.
QString structureIdentifier(const QString& id_or_name)
{
    // The identifier is tried first, so a text that is one structure's ID and another's name means
    // the ID. A text that matches neither is returned unchanged, not emptied.
    DesignStructureManager* registry = DesignStructureManager::instance();
    if (registry->designStructureWithID(id_or_name))
        return id_or_name;
    const DesignStructure* named = registry->designStructureWithName(id_or_name);
    return named ? named->structureIdentifier() : id_or_name;
}

// Accepts "major.minor" or a single number: "2.1" gives 2 and 1, "3" gives 3 and 0. Any other
// number of parts goes through toInt as a whole, which yields 0 for text that is not an integer,
// so an empty version becomes 0 and 0.
void setVersionFromText(Interfaces::IDesign* design, const QString& version)
{
    const QStringList parts = version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() == 2)
        design->setVersion(parts.first().toInt(), parts.last().toInt());
    else
        design->setVersion(version.toInt(), 0);
}

void showCritical(const QString& title, const QString& text, const QString& informative)
{
    Core::Question question;
    question.icon = QMessageBox::Critical;
    question.title = title;
    question.text = text;
    question.informativeText = informative;
    Core::Questions::ask(question);
}

using Core::WaitCursor;

// The first error logged while it lives, to the task (when it is the
// framework's) or to the session log, where a working folder's set-up says
// why it failed.
class FirstLoggedError
{
public:
    explicit FirstLoggedError(ITask* task)
    {
        // Both connections feed this lambda. An error that arrives through the task and the
        // session log alike does no harm, since m_text is already filled by the first arrival.
        // Warnings and plain messages are passed over.
        const auto take = [this](const QString& message, Logging::Logger::MessageType type) {
            if (m_text.isEmpty() && (type == Logging::Logger::Error || type == Logging::Logger::Fatal))
                m_text = message;
        };
        // Only a Core::Task offers the newMessageLogged signal. For a null task or another ITask
        // implementation the cast gives null, m_task stays an empty connection, and the session
        // log is the only source.
        if (auto* own = task ? qobject_cast<Core::Task*>(task->objectBase()) : nullptr)
            m_task = QObject::connect(own, &Core::Task::newMessageLogged, take);
        m_log = QObject::connect(Logging::Logger::instance(), &Logging::Logger::messageLogged,
            [take](const QString&, Logging::Logger::MessageType type, const QString& message, bool) {
                take(message, type);
            });
    }
    ~FirstLoggedError()
    {
        // The lambdas capture this and were connected without a receiver object, so Qt would not
        // drop them when this object goes; a later log message would then write into a dead
        // m_text. Disconnecting an empty m_task does nothing.
        QObject::disconnect(m_task);
        QObject::disconnect(m_log);
    }
    // A copy would share the connections, whose lambdas still point at the first object, and its
    // destructor would cut them off early.
    FirstLoggedError(const FirstLoggedError&) = delete;
    FirstLoggedError& operator=(const FirstLoggedError&) = delete;

    QString text() const { return m_text; }

private:
    QString m_text;
    QMetaObject::Connection m_task;
    QMetaObject::Connection m_log;
};

} // namespace

DesignConstructor::DesignConstructor(QObject* parent)
    : QObject(parent)
{
    // startConstructionTask looks the tasks up by these exact names. A name changed here but not
    // in the create method that uses it leaves that method without its task.
    for (const char* name : {"Create Example Design", "Create Design From Folder", "Create Empty Design"})
        registerTask(new Core::Task(QLatin1String(name), true, this), QLatin1String(name));
}

DesignConstructor::~DesignConstructor() = default;

// Returns null when no active task has this name. The construction then carries on without one, so
// code that uses the result has to allow for null, as finishConstruction and addFilesBelowFolder
// do.
ITask* DesignConstructor::startConstructionTask(
    const QString& name, ITask* parent, ParserOptions options)
{
    ITask* task = isTaskActive(findTaskID(name)) ? findTask(name) : nullptr;
    if (!task)
        return nullptr;
    task->startTask(-1, QString(), Logging::Logger::Info);
    if (parent)
        task->setParentTask(parent);
    // A construction run as a step of another one is marked local. createExampleDesign always sets
    // NestedOperation, so its own task is local too, not just that of the createEmptyDesign call
    // inside it.
    task->setTaskType(options.testFlag(Interfaces::IDesignParser::NestedOperation)
            ? ITask::TaskLocal
            : ITask::TaskGlobal);
    return task;
}

// Completes the task before emitting, so receivers of designConstructed find it already completed.
// The design may be null, in which case the error text is what receivers have to go by; a null
// errorMsg is sent as an empty string.
void DesignConstructor::finishConstruction(
    ITask* task, Interfaces::IDesign* design, QString* errorMsg, bool emit_on_completion)
{
    if (task)
        task->completeTask(ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);
    if (emit_on_completion)
        emit designConstructed(design, errorMsg ? *errorMsg : QString());
}

// The returned design is not yet added to the design manager. With assign_physical_working_folder
// false the path is only handed to the design; createDesignFromFolder and createExampleDesign use
// this so that they can add files first and set up the folder afterwards. They also turn
// emit_on_completion off, so the signal comes once, from the outer construction.
Interfaces::IDesign* DesignConstructor::createEmptyDesign(DesignIdParameters design_id_parameters,
    QString* errorMsg, ParserOptions parserOptions, ITask* task, bool emit_on_completion,
    bool assign_physical_working_folder)
{
    if (refuseParameters(design_id_parameters, errorMsg, Q_FUNC_INFO))
        return nullptr;
    ITask* own = startConstructionTask(QStringLiteral("Create Empty Design"), task, parserOptions);

    Interfaces::IDesign* design = nullptr;
    const Core::InstanceFactoryInfo info
        = Interfaces::IDesignManager::instance()->designFactoryInfo(design_id_parameters.designTypeName);
    // An unknown design type gives an invalid factory info; the object and the design then stay
    // null and the method falls through to finishConstruction.
    QObject* object = info.isValid()
        ? Core::CorvexaCoreApplication::objectManager()->createInstance(info)
        : nullptr;
    if (object) {
        object->setObjectName(design_id_parameters.name);
        // qt_metacast returns a void pointer already adjusted to the interface part of the object,
        // or null if the object does not implement it, so the static_cast is right only for this
        // interface. The string has to equal the identifier under which IDesign is declared.
        design = static_cast<Interfaces::IDesign*>(
            object->qt_metacast("com.TervalonCore.Interfaces.IDesign/1.0"));
        // Nothing else here holds the object once the cast has failed, so it would leak.
        if (!design)
            delete object;
    }
    if (design) {
        design->setDesignName(design_id_parameters.name);
        // Without a vendor a design is never listed in the repositories.
        design->setDesignVendor(design_id_parameters.vendor.trimmed().isEmpty()
                                    ? Interfaces::IDesignManager::instance()->defaultVendor()
                                    : design_id_parameters.vendor);
        design->setDesignLibrary(design_id_parameters.library);
        setVersionFromText(design, design_id_parameters.version);
        // Resolved to an identifier first, as the parameter may hold the structure's name.
        design->setDesignStructureID(structureIdentifier(design_id_parameters.designStructureID));
        QString why;
        // The first branch is the deferred set-up: no folder policy from the options is applied
        // and nothing is saved.
        if (!assign_physical_working_folder) {
            design->setWorkingFolderPath(design_id_parameters.workingFolderPath, false,
                Interfaces::IDesign::UseFolderAsIs, false, false, own);
        } else if (!assignPhysicalWorkingFolderToDesign(
                       design, design_id_parameters.workingFolderPath, parserOptions, own, true, &why)) {
            // A design without its folder could never be saved: it is not
            // made, and the first error of the folder's set-up says why.
            const QString reason = QStringLiteral("The working folder %1 of the new design \"%2\" could not be "
                                                  "set up, so the design was not created.%3")
                                       .arg(design_id_parameters.workingFolderPath, design->designName(),
                                            why.isEmpty() ? QString() : QLatin1Char(' ') + why);
            logTo(own, reason, Logging::Logger::Error);
            if (errorMsg)
                *errorMsg = reason;
            // Deleted through its QObject base after the reason has been built, because the reason
            // still reads the design's name. The null pointer then goes to finishConstruction, and
            // so to the signal.
            delete design->objectBase();
            design = nullptr;
        }
        if (design)
            design->setModificationState(false, 2, false);
    }
    finishConstruction(own, design, errorMsg, emit_on_completion);
    return design;
}

// Lets createExampleDesign learn beforehand that the options ask for emptying, so that it can
// empty the folder before writing into it. EmptyDirectoryFirst alone is not enough:
// CreateWorkingFolder must be set and no flag with precedence in folderHandling may be present.
bool DesignConstructor::emptiesExistingFolderFirst(ParserOptions options)
{
    return folderHandling(options) == Interfaces::IDesign::EmptyFolderFirst;
}

// True means that the working folder was assigned, not that the design was saved: a failed save is
// logged and still gives true. An empty working_folder_path falls back to the path the design
// already has. The reason is filled only when setWorkingFolderPath fails; a null design or an
// empty path leaves it untouched.
bool DesignConstructor::assignPhysicalWorkingFolderToDesign(Interfaces::IDesign* design_iface,
    const QString& working_folder_path, ParserOptions parserOptions, ITask* task, bool save_design,
    QString* reason)
{
    if (!design_iface)
        return false;
    const QString path
        = working_folder_path.isEmpty() ? design_iface->workingFolderPath() : working_folder_path;
    if (path.isEmpty()) {
        const QString message
            = QStringLiteral("Cannot assign an empty working folder to design \"%1\"")
                  .arg(design_iface->designName());
        qDebug("%s", qPrintable(message));
        logTo(task, message, Logging::Logger::Error);
        return false;
    }
    Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance();
    // Automatic widget creation is off while the folder is set up and the design saved. The
    // earlier value is kept and put back on both ways out below, and a new return added after this
    // point has to restore it as well, or the setting stays off for the whole manager.
    const bool auto_widgets = manager->autoDesignWidgetCreation();
    manager->toggleAutoDesignWidgetCreation(false, true);

    // A folder that was not set up (its emptying refused, say) is left as it
    // is: nothing is made in it and the design is not saved there.
    const FirstLoggedError first_error(task);
    // The listener above has to exist before this call, since it only catches messages logged
    // during its lifetime.
    if (!design_iface->setWorkingFolderPath(path, true, folderHandling(parserOptions), true, false, task)) {
        manager->toggleAutoDesignWidgetCreation(auto_widgets, true);
        if (reason)
            *reason = first_error.text();
        return false;
    }
    // Comes after the folder has been accepted, and is skipped for a design without a structure.
    if (parserOptions.testFlag(Interfaces::IDesignParser::PopulateWorkingFolder)
        && design_iface->designStructure())
        design_iface->designStructure()->populateFolder(path, Interfaces::IDesign::UseFolderAsIs);
    if (!parserOptions.testFlag(Interfaces::IDesignParser::SaveAfterWorkingFolderAssigned))
        design_iface->setDesignPropertyValue(QStringLiteral("Manage Structure Overview File"),
            false, false, false, Core::CorvexaCategory());
    if (save_design) {
        QString error;
        if (!design_iface->saveDesign(&error))
            logTo(task, error, Logging::Logger::Error);
    }
    manager->toggleAutoDesignWidgetCreation(auto_widgets, true);
    return true;
}

// Expects the result and the error text of a create method. The text is logged even when the
// message box is suppressed.
bool DesignConstructor::validateConstructedDesign(Interfaces::IDesign* design, ITask* task,
    const QString& creation_error_message, ParserOptions parserOptions)
{
    if (design)
        return true;
    if (!isSilent(parserOptions))
        showCritical(
            tr("Design Creation Failed"), tr("Design creation failed."), creation_error_message);
    logTo(task, creation_error_message, Logging::Logger::Error);
    return false;
}

// On false the design no longer exists, whether the manager deleted it or this method did, so the
// caller must not touch its pointer again. On true the design stays alive, even if saving it for
// the repository entry failed, which is only logged.
bool DesignConstructor::validateAndAddConstructedDesign(Interfaces::IDesign* design, ITask* task,
    const QString& creation_error_message, ParserOptions parserOptions)
{
    const bool silent = isSilent(parserOptions);
    if (!validateConstructedDesign(design, task, creation_error_message, parserOptions))
        return false;
    // addDesign may delete the design when it fails. The QPointer turns null in that case, whereas
    // the raw design pointer would dangle; hence it is taken before the call and tested after it.
    QPointer<QObject> object = design->objectBase();
    QString error;
    if (Interfaces::IDesignManager::instance()->addDesign(design, silent, &error)) {
        // The repository entry is made from the design file, so a design that has none yet is
        // saved first. An existing file is not rewritten.
        if (parserOptions.testFlag(Interfaces::IDesignParser::AddRepositoryItem)
            && !design->designFileExists()) {
            QString save_error;
            if (!design->saveDesign(&save_error))
                logTo(task, save_error, Logging::Logger::Error);
        }
        if (parserOptions.testFlag(Interfaces::IDesignParser::AddRepositoryItem))
            Interfaces::IDesignRepositories::instance()->addRepositoryItemFromFile(design->designFilePath());
        return true;
    }
    if (!object) {
        logTo(task,
            QStringLiteral(
                "Design instance was deleted downstream during adding. Downstream message: ")
                + error);
        return false;
    }
    if (!silent)
        showCritical(tr("Could Not Add Design"),
            tr("Your new design could not be added to your list of open designs."), error);
    logTo(task, error, Logging::Logger::Error);
    // Reading the QPointer again covers an object that vanished while the message was shown:
    // deleting null does nothing.
    delete object.data();
    return false;
}

// Without a design passed in, one is made here; otherwise the folder's files go into the caller's
// design. The parameters are a copy, so the name and path filled in below do not reach the caller.
Interfaces::IDesign* DesignConstructor::createDesignFromFolder(const QString& source_folder,
    DesignIdParameters design_id_parameters, bool search_sub_folders, const QString& filter_list,
    const QString& additional_ignore_list, QString* errorMsg, ParserOptions parserOptions,
    ITask* task, Interfaces::IDesign* design, bool emit_on_completion)
{
    if (refuseParameters(design_id_parameters, errorMsg, Q_FUNC_INFO))
        return nullptr;
    ITask* own
        = startConstructionTask(QStringLiteral("Create Design From Folder"), task, parserOptions);
    const QDir source(source_folder);
    // The empty string is tested separately because QDir takes an empty path as the current
    // directory, which does exist.
    if (source_folder.isEmpty() || !source.exists()) {
        logTo(own,
            QStringLiteral("Cannot create design from a non existing folder: ") + source_folder,
            Logging::Logger::Error);
        finishConstruction(own, nullptr, errorMsg, false);
        return nullptr;
    }
    // An unnamed design is called after the last part of the path: "/work/uart" gives "uart".
    if (design_id_parameters.name.isEmpty())
        design_id_parameters.name = source.dirName();
    design_id_parameters.workingFolderPath = source.path();

    // Remembered before design is filled in, as afterwards a design made here can't be told from
    // one that was passed in. It decides who owns the design if the search is given up.
    const bool made_here = !design;
    if (!design) {
        ParserOptions empty_options = parserOptions | Interfaces::IDesignParser::NestedOperation;
        empty_options &= ~ParserOptions(Interfaces::IDesignParser::CreateWorkingFolder
            | Interfaces::IDesignParser::AddRepositoryItem
            | Interfaces::IDesignParser::SaveAfterWorkingFolderAssigned);
        design
            = createEmptyDesign(design_id_parameters, errorMsg, empty_options, own, false, false);
    }
    if (design) {
        // From here on, both ways out have to end the cycle, including the early return for a
        // stopped search.
        design->startProcessingCycle();
        // A design passed in may have another working folder, so the source folder is set before
        // any file is added.
        design->setWorkingFolderPath(
            source.path(), false, Interfaces::IDesign::UseFolderAsIs, false, false, nullptr);
        bool searched = true;
        {
            const WaitCursor wait;
            if (search_sub_folders)
                searched = addFilesBelowFolder(
                    design, source.path(), filter_list, additional_ignore_list, own);
            else
                addFolderEntries(design, source.path(), additional_ignore_list, own);
        }
        // The program's end stopped the search: a design of part of the
        // folder is not what the user asked for, so nothing is saved or
        // registered, and a design made here goes.
        if (!searched) {
            design->endProcessingCycle(false);
            const QString given_up = Core::ProgramEnd::givenUpText(
                QStringLiteral("The creation of design \"%1\" from the folder %2")
                    .arg(design_id_parameters.name, source_folder));
            logTo(own, given_up, Logging::Logger::Error);
            if (errorMsg)
                *errorMsg = given_up;
            if (made_here)
                delete design->objectBase();
            // Null is passed instead of design, which may just have been deleted.
            finishConstruction(own, nullptr, errorMsg, emit_on_completion);
            return nullptr;
        }
        // The source folder holds the user's files: it is used as it is,
        // whatever existing-folder policy the options carry.
        ParserOptions keep_source = parserOptions
            & ~ParserOptions(Interfaces::IDesignParser::CreateWorkingFolder
                | Interfaces::IDesignParser::ExistingFolderMask);
        keep_source |= Interfaces::IDesignParser::UseDirectoryAsItIs;
        assignPhysicalWorkingFolderToDesign(
            design, design_id_parameters.workingFolderPath, keep_source, own, true);
        design->endProcessingCycle(true);
    }
    finishConstruction(own, design, errorMsg, emit_on_completion);
    return design;
}

// Adds the files one by one from all levels, unlike addFolderEntries, which hands over whole
// subfolders. False means only that the program is ending; a search stopped for another reason
// still adds what it found and returns true, as do files that could not be added.
bool DesignConstructor::addFilesBelowFolder(Interfaces::IDesign* design,
    const QString& source_folder, const QString& filter_list, const QString& additional_ignore_list,
    ITask* task)
{
    // The finder is created on first use and kept as a child, so later searches reuse it. The
    // lookup is limited to direct children so that a finder belonging to some nested object is not
    // picked up.
    auto* finder = findChild<Core::FileUtils*>(QString(), Qt::FindDirectChildrenOnly);
    if (!finder)
        finder = new Core::FileUtils(true, this);
    const bool parented = task && finder->searchTask() && finder->searchTask()->setParentTask(task);
    QFileInfoList found;
    bool stopped = false;
    {
        // The user may stop a search below a large folder: the design then
        // holds the files found until then.
        Core::LongOperation searching(
            QStringLiteral("Searching for files under %1").arg(source_folder), Core::LongOperation::CanStop);
        found = finder->findFilesUnderDir(
            source_folder, filter_list, QString(), kEntryFilters, QDir::NoSort, true);
        stopped = searching.stopped();
    }
    // The finder outlives this construction, so its search task must not stay attached to the
    // construction's task. The link is undone only if it was made here.
    if (parented)
        finder->searchTask()->removeParentTask();
    // Stopped for the program's end: the caller gives the design up.
    if (stopped && Core::ProgramEnd::isRequested())
        return false;
    logTo(task,
        QStringLiteral("Found %1 file(s) under search path and all folders underneath it")
            .arg(found.size()));
    if (stopped)
        logTo(task,
            QStringLiteral("The search under %1 was stopped%2: only the %3 file(s) found until then are added.")
                .arg(source_folder, Core::ProgramEnd::stopCause())
                .arg(found.size()),
            Logging::Logger::Warning);

    const DesignStructure* structure = design->designStructure();
    QStringList paths;
    for (const QFileInfo& info : found) {
        // The filters let directories through as well; their files appear in the list as entries
        // of their own.
        if (!info.isFile())
            continue;
        // A design without a structure has no ignore rules here, so every file found is added. The
        // test sees the bare file name, not the path.
        if (structure
            && structure->isFileOrFolderIgnored(
                info.fileName(), additional_ignore_list, true, true))
            logTo(task, QStringLiteral("Ignoring file: %1").arg(info.filePath()),
                Logging::Logger::Warning);
        else
            paths.append(info.filePath());
    }
    QString error;
    const QList<QPointer<DesignFile>> added
        = design->addDesignFiles(paths, &error, false, true, false);
    // Compared with the filtered list, not with everything found: with 10 files found and 2
    // ignored, 8 added is complete and 7 is an error. The files that were added stay in the
    // design.
    if (added.size() != paths.size()) {
        const QString message
            = QStringLiteral("Could not add all files found under the search path: ") + error;
        logTo(task, message, Logging::Logger::Error);
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, message);
    }
    return true;
}

// Looks at one level only. Subfolders are added as folders of the design, and an entry that fails
// is logged without stopping the rest.
void DesignConstructor::addFolderEntries(Interfaces::IDesign* design, const QString& source_folder,
    const QString& additional_ignore_list, ITask* task)
{
    const QFileInfoList entries
        = QDir(source_folder).entryInfoList(QStringList(), kEntryFilters, QDir::NoSort);
    logTo(
        task, QStringLiteral("Found %1 files and folders under search path.").arg(entries.size()));
    const DesignStructure* structure = design->designStructure();
    QString error;
    Core::LongOperation adding(QStringLiteral("Adding the entries of %1").arg(source_folder));
    qsizetype done = 0;
    for (const QFileInfo& entry : entries) {
        // Counts finished entries, so three entries report 0, 1 and 2 of 3.
        adding.step(done++, entries.size());
        const bool ignored = structure
            && structure->isFileOrFolderIgnored(
                entry.fileName(), additional_ignore_list, true, true);
        const QString path = entry.filePath();
        if (entry.isDir()) {
            if (ignored)
                logTo(task, QStringLiteral("Ignoring folder: %1").arg(path),
                    Logging::Logger::Warning);
            else if (design->addDesignFolder(
                         path, QString(), &error, false, QString(), true, true, true))
                logTo(task, QStringLiteral("Adding folder: %1").arg(path));
            else
                logTo(task, QStringLiteral("Could not add folder \"%1\": %2").arg(path, error),
                    Logging::Logger::Error);
        } else if (ignored) {
            logTo(task, QStringLiteral("Ignoring file: %1").arg(path), Logging::Logger::Warning);
        } else if (design->addDesignFile(path, QString(), &error, false, QString(), true)) {
            logTo(task, QStringLiteral("Adding file: %1").arg(path));
        } else {
            logTo(task, QStringLiteral("Cound not add file \"%1\": %2").arg(path, error),
                Logging::Logger::Error);
        }
    }
}

// The order matters: empty the folder if asked, create it, write the test files, then assign it to
// the design and save. Emptying any later would delete the new files.
Interfaces::IDesign* DesignConstructor::createExampleDesign(DesignIdParameters design_id_parameters,
    QString* errorMsg, ParserOptions parserOptions, ITask* task, bool emit_on_completion)
{
    if (refuseParameters(design_id_parameters, errorMsg, Q_FUNC_INFO))
        return nullptr;
    const ParserOptions options = parserOptions | Interfaces::IDesignParser::NestedOperation;
    ITask* own = startConstructionTask(QStringLiteral("Create Example Design"), task, options);
    Interfaces::IDesign* design
        = createEmptyDesign(design_id_parameters, errorMsg, options, own, false, false);
    // The example's files are written into the folder as it is: "Empty
    // Directory First" empties it before them, or no design is made.
    if (design && emptiesExistingFolderFirst(options)
        && !emptyExampleFolder(design, design_id_parameters.workingFolderPath, errorMsg, own)) {
        delete design->objectBase();
        design = nullptr;
    }
    if (design) {
        const QString folder = design_id_parameters.workingFolderPath;
        // Opening a QFile for writing does not create missing directories, so the folder has to
        // exist before writeExampleFiles runs. mkpath also succeeds when the folder is already
        // there.
        if (!QDir().mkpath(folder))
            logTo(own,
                QStringLiteral("Could not create working folder for new example design: ") + folder,
                Logging::Logger::Error);
        design->startProcessingCycle();
        if (design->designStructure()) {
            const WaitCursor wait;
            // Only paths actually created are in the list, so files that were already in the
            // folder are not added with them.
            design->quickAddMove(writeExampleFiles(design, own));
        }
        // The added flag outranks EmptyDirectoryFirst in folderHandling, so a folder emptied above
        // is not emptied again with the test files inside.
        if (!assignPhysicalWorkingFolderToDesign(
                design, folder, options | Interfaces::IDesignParser::UseDirectoryAsItIs, own, true))
            logTo(own,
                QStringLiteral(
                    "Failed to assign physical working folder path to new example design: ")
                    + folder,
                Logging::Logger::Error);
        design->setModificationState(false, 2, false);
        design->endProcessingCycle(true);
    }
    finishConstruction(own, design, errorMsg, emit_on_completion);
    return design;
}

// On false the reason is logged and stored in errorMsg, and the caller deletes the design; it is
// not deleted here because the reason and the request still refer to it.
bool DesignConstructor::emptyExampleFolder(
    Interfaces::IDesign* design, const QString& folder, QString* errorMsg, ITask* task)
{
    FolderEmptying::Request request;
    request.folder = folder;
    request.mayAsk = !Core::Questions::isCommandLine();
    request.requester = design;
    request.task = task;
    request.failure = QStringLiteral("Failed to empty the working folder of the new example design at: %1.").arg(folder);
    QString why;
    if (FolderEmptying::emptyFirst(request, &why))
        return true;
    const QString reason = QStringLiteral("The working folder %1 of the new example design \"%2\" was not emptied, "
                                          "so the design was not created. %3")
                               .arg(folder, design->designName(), why);
    logTo(task, reason, Logging::Logger::Error);
    if (errorMsg)
        *errorMsg = reason;
    return false;
}

// One test file per glob pattern of every file association, so the user sees
// where the structure files each kind.
QStringList DesignConstructor::writeExampleFiles(Interfaces::IDesign* design, ITask* task) const
{
    // The design must have a structure, which the caller checks. If two associations share a
    // pattern, the second finds the first one's file, logs a warning and skips it, so the path is
    // listed once.
    QStringList written;
    for (const FileAssociation* association : design->designStructure()->fileAssociations(true)) {
        const MimeTypes::MimeType mime = association->mimeType();
        for (const QString& pattern : mime.globPatterns()) {
            QString suffix = pattern;
            // The two tests run one after the other, so a pattern can lose both prefixes: "*.txt"
            // becomes "txt" and the file Test.txt, while "*.*,v" becomes "*,v" and then "v". A
            // pattern with neither prefix is used whole: "makefile" gives Test.makefile.
            if (suffix.startsWith(QLatin1String("*.")))
                suffix = suffix.mid(2);
            if (suffix.startsWith(QLatin1String("*,")))
                suffix = suffix.mid(2);
            const QString path = design->workingFolderPath() + QDir::separator()
                + QStringLiteral("Test.") + suffix;
            const QString content = QStringLiteral("Example test file for mime type: ")
                + mime.name() + QStringLiteral(", with suffix: ") + suffix;
            // A file of that name in the folder is the user's, never replaced.
            if (QFileInfo::exists(path)) {
                logTo(task,
                    QStringLiteral("Skipping test file for file association suffix ") + suffix
                        + QStringLiteral(": a file already exists at path: ") + path,
                    Logging::Logger::Warning);
                continue;
            }
            QFile file(path);
            // NewOnly fails if the file exists, so one that appears after the check above is not
            // overwritten either.
            if (!file.open(QIODevice::NewOnly)) {
                logTo(task,
                    QStringLiteral("Could not create test file for file association suffix ")
                        + suffix + QStringLiteral(" at path: ") + path,
                    Logging::Logger::Error);
                continue;
            }
            // The name is compared as well, so that plain text itself counts as text whatever
            // inherits says of a type and itself.
            if (mime.inherits(QStringLiteral("text/plain"))
                || mime.name() == QLatin1String("text/plain")) {
                file.write(content.toUtf8());
            } else {
                QDataStream stream(&file);
                // Fixes the serialization format, so the bytes written do not depend on the Qt
                // release in use. The string is stored with a length in front, not as readable
                // plain text.
                stream.setVersion(QDataStream::Qt_4_8);
                stream << content;
            }
            file.close();
            written.append(path);
        }
    }
    return written;
}

} // namespace TervalonCore
