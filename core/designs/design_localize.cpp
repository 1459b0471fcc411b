// Localization of a design: its files and folders gathered into one
// destination laid out by a design structure. The localized design file is
// in design_localizefile.cpp.
#include "design.h"

#include "design_localizerun.h"

#include <corvexacore/pathhelpers.h>
#include <corvexacore/sharedvalue.h>
#include <corvexacore/texthelpers.h>
#include <emptying/folderemptying.h>
#include <interfaces/designpropertynames.h>
#include <items/designfile.h>
#include <items/designfolder.h>
#include <items/itemstructurelookup.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/filebackup.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/questions.h>
#include <corvexacore/task.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace TervalonCore {

namespace {

using Core::FileUtils;
using Logging::Logger;

using Core::quoted;

QString localizeTr(const char* text)
{
    return QCoreApplication::translate("TervalonCore::Design", text);
}

using Core::sharedValue;

// Reads a working property and removes it, so that no visited item keeps it.
QVariant takeProperty(QObject* item, const char* name)
{
    const QVariant value = sharedValue(item, name);
    if (item->property(name).isValid())
        item->setProperty(name, QVariant());
    return value;
}

void removeChoiceProperties(QObject* item)
{
    for (const char* name : { Constants::LOCALIZE_MODE, Constants::LOCALIZE_CONFLICT_HANDLING,
             Constants::LOCALIZE_REFERENCE, Constants::LOCALIZE_TARGET_PATH })
        item->setProperty(name, QVariant());
}

using Core::withoutLeadingSeparators;

} // namespace

bool Design::localizeDesign(QString destination, ExistingFolderHandling existing_folder_handling,
    const QString& design_structure_id, LocalizeDesignFileOptions design_file_options,
    DesignItems items, LocalizeActions default_action,
    LocalizeConflictHandling default_conflict_handling, LocalizeDesignReference default_reference,
    LocalizeTargetPaths default_target_path)
{
    if (destination.isEmpty())
        return false;
    DesignLocalizeRun::Defaults defaults;
    defaults.action = default_action;
    defaults.conflictHandling = default_conflict_handling;
    defaults.reference = default_reference;
    defaults.targetPath = default_target_path;
    DesignLocalizeRun run(this, destination, existing_folder_handling, design_structure_id,
        design_file_options, items, defaults);
    return run.run();
}

DesignLocalizeRun::DesignLocalizeRun(Design* design, const QString& destination,
    IDesign::ExistingFolderHandling handling, const QString& design_structure_id,
    IDesign::LocalizeDesignFileOptions file_options, DesignItems items, const Defaults& defaults)
    : m_design(design)
    , m_destination(FileUtils::toNativeSeparators(destination))
    , m_handling(handling)
    , m_structureId(design_structure_id)
    , m_fileOptions(file_options)
    , m_items(items)
    , m_defaults(defaults)
{
}

DesignLocalizeRun::~DesignLocalizeRun()
{
    dropLocalizedDesign();
}

bool DesignLocalizeRun::run()
{
    const QString name = m_design->designName();
    if (Core::Interfaces::ITask* task
        = m_design->findTask(m_design->taskNameToString(IDesign::TaskLocalizeDesign)))
        m_task = qobject_cast<Core::Task*>(task->objectBase());
    m_commandLine
        = Core::Questions::isCommandLine();
    const int steps
        = m_design->designFiles(QString(), false, true).size() + m_design->designFolderCount();
    if (m_task) {
        m_task->setDisplayName(localizeTr("Localizing Design: ") + name);
        m_task->startTask(steps,
            localizeTr("Localizing design ") + quoted(name) + localizeTr(" to path ") + quoted(m_destination)
                + QLatin1Char('.'),
            Logger::Info);
    }
    if (!destinationIsAcceptable())
        return fail();

    m_structure = m_structureId.isEmpty()
        ? m_design->designStructure()
        : DesignStructureManager::instance()->designStructureWithID(m_structureId);
    if (!m_structure)
        return fail(localizeTr("Cannot find a valid design structure to use during localization of design. "
                       "Localization "
                       "will fail on design: ")
            + name);
    if (!prepareDestination())
        return fail();

    m_design->setBusy(true, QString(), true);
    if (!QFileInfo(m_destination).isDir()) {
        if (!QDir().mkpath(m_destination)) {
            log(localizeTr("Failed to create localization destination path at: ") + m_destination,
                Logger::Error);
            fail();
            m_design->setBusy(false, QString(), true);
            return false;
        }
        log(localizeTr("Successfully created localization destination path at: ") + m_destination);
    }

    if (m_fileOptions != 0)
        prepareLocalizedDesign();
    // Each item is copied, or asked about: the window lives on between them.
    Core::LongOperation localizing(localizeTr("Localizing design ") + quoted(name));
    qint64 done = 0;
    if (m_items.testFlag(ItemFolders)) {
        const QList<DesignFolder*> folders = m_design->designFolders();
        for (const QPointer<DesignFolder>& folder :
            QList<QPointer<DesignFolder>>(folders.cbegin(), folders.cend())) {
            localizing.step(done++, steps);
            if (folder)
                localizeFolder(folder);
        }
    }
    if (m_items.testFlag(ItemFiles)) {
        const QList<DesignFile*> files = m_design->designFiles(QString(), false, true);
        for (const QPointer<DesignFile>& file :
            QList<QPointer<DesignFile>>(files.cbegin(), files.cend())) {
            localizing.step(done++, steps);
            if (file)
                localizeFile(file);
        }
    }
    if (m_localized)
        completeLocalizedDesign(m_items.testFlag(ItemFiles));

    logSummary();
    if (m_task)
        m_task->completeTask(
            Core::Interfaces::ITask::TaskResultDependantOnLog, QString(), Logger::Info);
    m_design->setBusy(false, QString(), true);
    return true;
}

bool DesignLocalizeRun::fail(const QString& error)
{
    if (!error.isEmpty())
        log(error, Logger::Error);
    if (m_task)
        m_task->completeTask(Core::Interfaces::ITask::TaskFailed, QString(), Logger::Info);
    return false;
}

// A destination is used as given only when it is an absolute path that does
// not climb with "..": anything else would depend on the current folder.
bool DesignLocalizeRun::destinationIsAcceptable()
{
    const QStringList parts = QDir::fromNativeSeparators(m_destination).split(QLatin1Char('/'));
    if (QDir::isAbsolutePath(m_destination) && !parts.contains(QStringLiteral("..")))
        return true;
    log(localizeTr("Refusing localization destination path ") + quoted(m_destination)
            + localizeTr(": it must be an absolute path without \"..\" components."),
        Logger::Error);
    return false;
}

// Applies the existing-folder policy to a destination that exists and is not
// empty. False ends the run.
bool DesignLocalizeRun::prepareDestination()
{
    const QString name = m_design->designName();
    IDesign::ExistingFolderHandling handling = m_handling;
    while (true) {
        if (Core::FileUtils::comparePaths(m_destination, m_design->workingFolderPath())
            || !QFileInfo::exists(m_destination))
            return true;
        if (QDir(m_destination).entryList().size() <= 2) {
            log(localizeTr("Localization destination path exists but contains nothing, it will be used as "
                   "is at: ")
                + m_destination);
            return true;
        }
        if (handling == IDesign::ExistingFolderPromptUser && m_commandLine) {
            log(localizeTr("The target localization directory for design ") + quoted(name)
                + localizeTr(" is not empty at path ") + quoted(m_destination)
                + localizeTr(". Silent execution requested, will use target directory as it is."));
            handling = IDesign::ExistingFolderUseAsIs;
        }
        if (handling == IDesign::ExistingFolderPromptUser) {
            Core::Question question;
            question.icon = QMessageBox::Warning;
            question.title = localizeTr("Target Directory Not Empty");
            question.text = localizeTr("The target localization directory for design ") + quoted(name)
                + localizeTr(" is not empty.<br><br>") + m_destination
                + localizeTr("<br><br>Please select how you want to handle this.");
            question.customButtons = QStringList { localizeTr(" Use As Is "),
                localizeTr(" Empty Target Directory First "), localizeTr(" Select Different Directory ") };
            question.buttons = QMessageBox::Cancel;
            question.defaultButton = QMessageBox::Cancel;
            const Core::Answer answer = Core::Questions::ask(question);
            if (answer.customButton == 0) {
                handling = IDesign::ExistingFolderUseAsIs;
            } else if (answer.customButton == 1) {
                handling = IDesign::ExistingFolderEmptyFirst;
            } else if (answer.customButton == 2) {
                const QString chosen = Core::Questions::getExistingDirectory(nullptr,
                    localizeTr("Please select a new localizaion folder path for your design:"),
                    m_destination);
                if (chosen.isEmpty())
                    return false;
                m_destination = FileUtils::toNativeSeparators(chosen);
                if (!destinationIsAcceptable())
                    return false;
                continue;
            } else if (answer.button == QMessageBox::Cancel) {
                return false;
            } else {
                continue;
            }
        }
        switch (handling) {
        case IDesign::ExistingFolderAbort:
            return false;
        case IDesign::ExistingFolderEmptyFirst:
            return emptyDestination();
        case IDesign::ExistingFolderUseAsIs:
            log(localizeTr("Localization destination path exists and is not empty. Localization being run "
                   "using UseAsIs "
                   "policy."),
                Logger::Warning);
            return true;
        default:
            return true;
        }
    }
}

// Emptying never reaches the design's own files: a destination that holds
// the working folder, the design file or any item of the design is refused.
bool DesignLocalizeRun::emptyDestination()
{
    if (holdsDesignItems(m_destination)) {
        log(localizeTr("Refusing to empty localization destination folder at: ") + m_destination
                + localizeTr(". It holds the working folder or items of design ")
                + quoted(m_design->designName()) + QLatin1Char('.'),
            Logger::Error);
        return false;
    }
    FolderEmptying::Request request;
    request.folder = m_destination;
    request.mayAsk = !m_commandLine;
    request.title = localizeTr("Empty Destination Folder?");
    request.requester = m_design;
    request.task = m_task;
    request.failure = localizeTr("Failed to remove existing localization destination folder path at: ")
                      + m_destination + QLatin1Char('.');
    return FolderEmptying::emptyFirst(request);
}

bool DesignLocalizeRun::holdsDesignItems(const QString& path) const
{
    const auto inside = [&path](const QString& item) {
        return !item.isEmpty() && FileUtils::pathStartsWith(item, path, Qt::CaseInsensitive);
    };
    if (inside(m_design->workingFolderPath()) || inside(m_design->designFilePath()))
        return true;
    for (DesignFolder* folder : m_design->designFolders()) {
        if (inside(folder->actualFilePath())
            || FileUtils::pathStartsWith(path, folder->actualFilePath(), Qt::CaseInsensitive))
            return true;
    }
    for (DesignFile* file : m_design->designFiles(QString(), false, true)) {
        if (inside(file->actualFilePath()))
            return true;
    }
    return false;
}

// A target in the way may be removed only when it holds nothing of the
// design and nothing this run put in the destination.
bool DesignLocalizeRun::mayNotRemove(const QString& target) const
{
    for (const QString& made : m_madeHere) {
        if (FileUtils::pathStartsWith(target, made, Qt::CaseInsensitive)
            || FileUtils::pathStartsWith(made, target, Qt::CaseInsensitive))
            return true;
    }
    return holdsDesignItems(target);
}

DesignLocalizeRun::ItemChoices DesignLocalizeRun::readChoices(QObject* item)
{
    ItemChoices choices;
    const QVariant mode = takeProperty(item, Constants::LOCALIZE_MODE);
    choices.action = !mode.isValid()               ? m_defaults.action
        : mode.toString() == QLatin1String("Move") ? IDesign::LocalizeMove
                                                   : IDesign::LocalizeCopy;
    const QVariant conflict = takeProperty(item, Constants::LOCALIZE_CONFLICT_HANDLING);
    if (!conflict.isValid())
        choices.conflictHandling = m_defaults.conflictHandling;
    else if (conflict.toString() == QLatin1String("Overwrite"))
        choices.conflictHandling = IDesign::ConflictOverwrite;
    else if (conflict.toString() == QLatin1String("Skip") || m_commandLine)
        choices.conflictHandling = IDesign::ConflictSkip;
    else
        choices.conflictHandling = IDesign::ConflictPromptUser;
    const QVariant reference = takeProperty(item, Constants::LOCALIZE_REFERENCE);
    choices.reference = !reference.isValid()                 ? m_defaults.reference
        : reference.toString() == QLatin1String("Old Paths") ? IDesign::UseOldPaths
                                                             : IDesign::UseNewPaths;
    const QVariant target = takeProperty(item, Constants::LOCALIZE_TARGET_PATH);
    choices.targetPath = !target.isValid() ? m_defaults.targetPath
        : target.toString() == QLatin1String("Place In Root")
        ? IDesign::PlaceInRoot
        : IDesign::DesignStructureSpecification;
    return choices;
}

QString DesignLocalizeRun::folderTarget(
    DesignFolder* folder, const ItemChoices& choices, QString* error) const
{
    QString relative;
    if (choices.targetPath == IDesign::PlaceInRoot)
        relative = folder->isRelative() ? folder->filePath() : folder->fileName();
    else
        relative = ItemStructureLookup::workingFolderPathForFolder(m_structure, folder);
    const QString target
        = Core::PathSafety::resolveInside(m_destination, withoutLeadingSeparators(relative), error);
    if (!target.isEmpty() && Core::FileUtils::comparePaths(target, m_destination)) {
        *error = localizeTr("it is the destination folder itself");
        return QString();
    }
    return target.isEmpty() ? QString() : Core::cleanNativePath(target);
}

// The folder in the destination where the structure places the file: its
// node's working path, or the root for a file that maps to no node.
QString DesignLocalizeRun::fileTargetFolder(
    DesignFile* file, const ItemChoices& choices, QString* error) const
{
    if (choices.targetPath == IDesign::PlaceInRoot)
        return m_destination;
    const bool ignore_custom_node = m_structure != m_design->designStructure();
    QString relative = file->workingFolderPathInDatabase(ignore_custom_node, false);
    const QString working_folder = m_design->workingFolderPath();
    if (relative.startsWith(QLatin1String("INVALID_")))
        relative.clear();
    else if (!working_folder.isEmpty() && FileUtils::pathStartsWith(relative, working_folder))
        relative = QDir(working_folder).relativeFilePath(relative);
    relative = withoutLeadingSeparators(relative);
    if (relative.isEmpty() || relative == QLatin1String("."))
        return m_destination;
    const QString folder = Core::PathSafety::resolveInside(m_destination, relative, error);
    return folder.isEmpty() ? QString() : Core::cleanNativePath(folder);
}

void DesignLocalizeRun::localizeFolder(DesignFolder* folder)
{
    const QString path = folder->actualFilePath();
    bool selected = true;
    const QVariant localize_me = takeProperty(folder, Constants::LOCALIZE_ME);
    if (localize_me.isValid())
        selected = localize_me.toBool();
    if (m_fileOptions.testFlag(IDesign::HonourArchiveExclusions)) {
        const QVariant excluded = sharedValue(folder, Constants::ITEM_EXCLUDE_FROM_ARCHIVES);
        if (excluded.isValid()) {
            selected = !excluded.toBool();
            if (excluded.toBool())
                log(localizeTr("Skipping folder which indicated that it should not be part of design "
                       "archives: ")
                    + path);
        }
    }
    if (!selected) {
        count(false, Skipped, path);
        step(QString());
        removeChoiceProperties(folder);
        return;
    }
    const ItemChoices choices = readChoices(folder);
    if (FileUtils::pathStartsWith(m_destination, path, Qt::CaseInsensitive)) {
        count(false, Skipped, path);
        step(localizeTr("Skipped folder which is a parent directory of the target path where the archive "
                "will be "
                "placed: ")
            + path);
        return;
    }
    QString error;
    const QString target = folderTarget(folder, choices, &error);
    if (target.isEmpty()) {
        count(false, Failed, path);
        step(localizeTr("Refusing localization target path for folder ") + quoted(path)
                + QStringLiteral(": ") + error,
            Logger::Error);
        return;
    }
    if (!QFileInfo(path).isDir()) {
        if (m_localized && m_fileOptions.testFlag(IDesign::FoldersNonExisting)) {
            count(false, addNonExistingFolder(folder, target), path);
            step(QString());
        } else {
            count(false, NonExisting, path);
            log(localizeTr("Successful non-existing folder: ") + path);
        }
        return;
    }
    if (Core::FileUtils::comparePaths(path, target)) {
        count(false, Skipped, path);
        step(localizeTr("Skipped folder which is already in the correct place: ") + target);
        return;
    }
    bool overwrite = false;
    if (QFileInfo::exists(target)
        && !Core::FileUtils::comparePaths(target, m_design->workingFolderPath())) {
        IDesign::LocalizeConflictHandling handling = choices.conflictHandling;
        if (handling == IDesign::ConflictPromptUser) {
            const int choice = askConflict(false, target);
            handling = choice == 0 ? IDesign::ConflictOverwrite : IDesign::ConflictSkip;
        }
        if (handling != IDesign::ConflictOverwrite) {
            count(false, Skipped, path);
            step(localizeTr("Skipping folder which already exists: ") + path);
            return;
        }
        // The folder in the way must hold nothing of the design and nothing
        // this run put there, and be a folder to merge into: a file or a link
        // there is not written over or through.
        const QFileInfo in_the_way(target);
        const bool mergeable = in_the_way.isDir() && !in_the_way.isSymLink();
        if (!mergeable || mayNotRemove(target)) {
            count(false, Failed, path);
            step(localizeTr("Failed to remove folder in destination folder at path while getting ready "
                    "to overwrite it: ")
                    + target
                    + (mergeable ? QString() : localizeTr(" (it is not a folder; it is left as it is)")),
                Logger::Error);
            return;
        }
        overwrite = true;
    }
    const QString original = folder->actualFilePath();
    // Items of the design inside a moved folder follow it into the copy.
    const QList<QPointer<AbstractDesignLinkedItem>> inside
        = choices.action == IDesign::LocalizeMove ? itemsInside(folder) : QList<QPointer<AbstractDesignLinkedItem>>();
    // A folder in the way is merged into, never removed: what only it holds
    // stays, and the archiver keeps a copy of each file it writes over.
    Logging::AbstractLoggerEngine* engine = m_task ? m_task->loggerEngine() : nullptr;
    bool copied = false;
    bool moved_fully = false;
    if (choices.action == IDesign::LocalizeCopy)
        copied = folder->copy(target, false, engine);
    else
        moved_fully = folder->move(target, false, &copied, engine, false);
    if (overwrite && copied)
        log(localizeTr("Successfully merged folder into the folder in destination folder at path: ") + target
            + localizeTr(". What only that folder held stays in it."));
    if (choices.action == IDesign::LocalizeCopy) {
        count(false, copied ? Successful : Failed, path);
        if (copied)
            step(localizeTr("Successfully copied folder ") + quoted(path) + localizeTr(" to destination path: ")
                + target);
        else
            step(localizeTr("Failed to copy folder ") + quoted(path) + localizeTr(" during localization to path: ")
                    + target,
                Logger::Error);
    } else if (!copied) {
        count(false, Failed, path);
        step(localizeTr("Failed to copy folder ") + quoted(path) + localizeTr(" during localization to path: ")
                + target,
            Logger::Error);
    } else if (!moved_fully) {
        count(false, PartiallySuccessful, path);
        step(localizeTr("Successfully copied folder ") + quoted(path) + localizeTr(" during localization to path ")
                + quoted(target)
                + localizeTr(", but the original folder could not be removed. Thus the move operation was "
                     "unsuccessful."),
            Logger::Error);
    } else {
        count(false, Successful, path);
        step(localizeTr("Successfully moved folder ") + quoted(path) + localizeTr(" during localization to path ")
            + quoted(target));
    }
    if (copied)
        m_madeHere.append(target);
    if (copied && m_localized)
        addLocalizedFolder(folder, target, choices.action == IDesign::LocalizeMove);
    if (copied
        && (choices.action == IDesign::LocalizeMove || choices.reference == IDesign::UseNewPaths))
        repoint(folder, target, false);
    else
        checkOldPath(folder, original, false);
    if (copied)
        followIntoCopy(inside, original, target);
}

void DesignLocalizeRun::localizeFile(DesignFile* file)
{
    const QString path = file->actualFilePath();
    bool selected = true;
    if (m_fileOptions.testFlag(IDesign::HonourArchiveExclusions)
        && sharedValue(file, Constants::ITEM_EXCLUDE_FROM_ARCHIVES).toBool()) {
        selected = false;
        log(localizeTr("Skipping file which indicated that it should not be part of design archives: ")
            + path);
    }
    const QVariant localize_me = takeProperty(file, Constants::LOCALIZE_ME);
    if (selected && localize_me.isValid())
        selected = localize_me.toBool();
    if (file->completeSuffix() == QLatin1String(Constants::DESIGN_FILE_SUFFIX)) {
        log(localizeTr("Skipping ") + QCoreApplication::applicationName() + localizeTr(" component file."));
        selected = false;
    }
    if (!selected) {
        count(true, Skipped, path);
        step(localizeTr("Skipping file: ") + path);
        removeChoiceProperties(file);
        return;
    }
    const ItemChoices choices = readChoices(file);
    QString error;
    const QString target_folder = fileTargetFolder(file, choices, &error);
    if (target_folder.isEmpty()) {
        count(true, Failed, path);
        step(localizeTr("Refusing localization target path for file ") + quoted(path) + QStringLiteral(": ")
                + error,
            Logger::Error);
        return;
    }
    if (!QFileInfo(target_folder).isDir()) {
        if (!QDir().mkpath(target_folder)) {
            count(true, Failed, path);
            step(localizeTr("Failed to create localization destination path for file ") + quoted(path)
                    + localizeTr(" at: ") + target_folder,
                Logger::Error);
            return;
        }
        log(localizeTr("Successfully created localization destination path for file ") + quoted(path)
            + localizeTr(" at: ") + target_folder);
    }
    const QString target
        = Core::cleanNativePath(target_folder + QLatin1Char('/') + file->fileName());
    if (!QFileInfo(path).isFile()) {
        if (m_localized && m_fileOptions.testFlag(IDesign::FilesNonExisting)) {
            addNonExistingFile(file, target);
        } else {
            count(true, NonExisting, path);
            log(localizeTr("Skipped non-existing file ") + quoted(path) + QLatin1Char('.'));
        }
        return;
    }
    if (Core::FileUtils::comparePaths(path, target)) {
        count(true, Skipped, path);
        step(localizeTr("Skipped file already in the localization path: ") + quoted(path)
            + QLatin1Char('.'));
        if (m_localized)
            recordFile(file, target, false);
        return;
    }
    bool overwrite = false;
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        IDesign::LocalizeConflictHandling handling = choices.conflictHandling;
        if (handling == IDesign::ConflictPromptUser)
            handling = askConflict(true, target) == 0 ? IDesign::ConflictOverwrite
                                                      : IDesign::ConflictSkip;
        if (handling != IDesign::ConflictOverwrite) {
            count(true, Skipped, path);
            step(
                localizeTr("Skipped file which already exists in the destination folder at path: ") + path);
            return;
        }
        // A file the design itself refers to, or one this run put there, is
        // never replaced to make room.
        if (mayNotRemove(target)) {
            count(true, Failed, path);
            step(localizeTr("Failed to overwrite file in destination folder at path: ") + path);
            return;
        }
        overwrite = true;
    }
    const QString original = file->actualFilePath();
    const QString made_at = overwrite ? stagingPath(target) : target;
    bool copied = false;
    bool moved_fully = false;
    if (choices.action == IDesign::LocalizeCopy)
        copied = file->copy(made_at, false, nullptr);
    else
        moved_fully = file->move(made_at, false, &copied, false, m_task);
    if (overwrite && !finishOverwrite(file, made_at, target, copied, choices.action))
        return;
    if (choices.action == IDesign::LocalizeCopy) {
        count(true, copied ? Successful : Failed, path);
        step(QString());
    } else if (!copied) {
        count(true, Failed, path);
        step(localizeTr("Failed to copy file ") + quoted(path) + localizeTr(" during localization to path: ")
                + target,
            Logger::Error);
    } else if (!moved_fully) {
        count(true, PartiallySuccessful, path);
        step(localizeTr("Failed to remove original file ") + quoted(path)
                + localizeTr(" during localization to path ") + quoted(target)
                + localizeTr(". The copy will not be removed, but the existing file will remain where it is."),
            Logger::Error);
    } else {
        count(true, Successful, path);
        step(QString());
    }
    if (copied)
        m_madeHere.append(target);
    if (m_localized)
        recordFile(file, target, true);
    if (copied
        && (choices.action == IDesign::LocalizeMove || choices.reference == IDesign::UseNewPaths))
        repoint(file, target, true);
    else
        checkOldPath(file, original, true);
}

// A free name beside the target where a replacement is made before it takes
// the target's place.
QString DesignLocalizeRun::stagingPath(const QString& target)
{
    const QString base = target + QStringLiteral(".localizing");
    QString candidate = base;
    for (int i = 1; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++i)
        candidate = base + QString::number(i);
    return candidate;
}

// Puts the complete copy of a file made at staged in the place of the file
// at the target, once a copy of what the target held is kept beside it. A
// copy that was not made, or a target that cannot be removed, leaves the
// target as it was: the file then counts failed and false ends it.
bool DesignLocalizeRun::finishOverwrite(AbstractDesignLinkedItem* item, const QString& staged,
    const QString& target, bool copied, IDesign::LocalizeActions action)
{
    const QString path = item->actualFilePath();
    const QString failure = localizeTr("Failed to overwrite file in destination folder at path: ") + path;
    if (!copied) {
        Core::GuardedRemoval::remove(staged, m_destination, nullptr);
        return true;
    }
    // Nothing is kept when the copy holds the same.
    QString kept;
    QString keep_error;
    const bool keeping = Core::FileBackup::keepCopy(target, &kept, &keep_error, staged);
    if (!kept.isEmpty())
        log(Core::FileBackup::keptCopyNote(target, kept) + QLatin1Char('.'));
    if (keeping && Core::GuardedRemoval::removeFile(target, m_destination, nullptr)
        && QDir().rename(staged, target)) {
        log(localizeTr("Successfully overwritten file in destination folder at path: ") + target);
        return true;
    }
    if (action == IDesign::LocalizeMove && !QFileInfo::exists(path)) {
        // The source is gone: the item keeps its content at the staged copy.
        repoint(item, staged, true);
        m_madeHere.append(staged);
    } else {
        Core::GuardedRemoval::remove(staged, m_destination, nullptr);
    }
    count(true, Failed, path);
    step(keep_error.isEmpty() ? failure : failure + QStringLiteral(" (") + keep_error + QLatin1Char(')'));
    return false;
}

// The design's files and folders that lie inside a folder.
QList<QPointer<AbstractDesignLinkedItem>> DesignLocalizeRun::itemsInside(DesignFolder* folder) const
{
    QList<QPointer<AbstractDesignLinkedItem>> items;
    const QString path = folder->actualFilePath();
    const auto inside = [&path](const QString& item) {
        return !Core::FileUtils::comparePaths(item, path)
            && FileUtils::pathStartsWith(item, path, Qt::CaseInsensitive);
    };
    for (DesignFolder* other : m_design->designFolders()) {
        if (other != folder && inside(other->actualFilePath()))
            items.append(other);
    }
    for (DesignFile* file : m_design->designFiles(QString(), false, true)) {
        if (inside(file->actualFilePath()))
            items.append(file);
    }
    return items;
}

// Re-points items that lay inside a moved folder at their place in its copy,
// once they are gone from the old place and present in the new one.
void DesignLocalizeRun::followIntoCopy(const QList<QPointer<AbstractDesignLinkedItem>>& items,
    const QString& original, const QString& target)
{
    for (const QPointer<AbstractDesignLinkedItem>& item : items) {
        if (!item)
            continue;
        const QString old_path = item->actualFilePath();
        const QString new_path = Core::cleanNativePath(
            target + QLatin1Char('/') + QDir(original).relativeFilePath(old_path));
        if (QFileInfo::exists(old_path) || !QFileInfo::exists(new_path))
            continue;
        repoint(item, new_path, qobject_cast<DesignFile*>(item.data()) != nullptr);
    }
}

// 0 overwrite, 1 skip. The answer that changes nothing is Skip.
int DesignLocalizeRun::askConflict(bool is_file, const QString& target) const
{
    Core::Question question;
    question.icon = QMessageBox::Warning;
    question.title = is_file ? localizeTr("Target File Exists") : localizeTr("Target Folder Exists");
    question.text = (is_file ? localizeTr("File already exists in destination path at:<br><br>")
                             : localizeTr("Folder already exists in destination path at:<br><br>"))
        + target + localizeTr("<br><br>Please select how you want to handle this.");
    question.customButtons = QStringList { localizeTr(" Overwrite "), localizeTr(" Skip ") };
    question.buttons = QMessageBox::NoButton;
    question.defaultCustomButton = 1;
    const Core::Answer answer = Core::Questions::ask(question);
    return answer.customButton == 0 ? 0 : 1;
}

void DesignLocalizeRun::repoint(AbstractDesignLinkedItem* item, const QString& target, bool is_file)
{
    QString new_path = Core::cleanNativePath(QFileInfo(target).absoluteFilePath());
    const QString relative_to = m_design->identifyRelativeToPath(&new_path);
    const QString original = item->actualFilePath();
    item->setCopiedFromPath(original);
    if (!relative_to.isEmpty())
        item->setRelativeToPath(relative_to);
    item->setFilePath(new_path);
    if (Core::FileUtils::comparePaths(item->actualFilePath(), original)) {
        log((is_file ? localizeTr("Failed to update file reference from ")
                     : localizeTr("Failed to update folder reference from "))
                + quoted(original) + localizeTr(" to use new path: ") + target,
            Logger::Error);
        return;
    }
    // The design file names the old place until the design is saved: the
    // design is changed, as by any other re-pointing of an item.
    m_design->handleItemRepointed();
}

void DesignLocalizeRun::checkOldPath(
    AbstractDesignLinkedItem* item, const QString& original, bool is_file)
{
    if (Core::FileUtils::comparePaths(item->actualFilePath(), original))
        return;
    log((is_file ? localizeTr("File path was changed while UseOldPaths was specified. Original path: ")
                 : localizeTr("Folder path was changed while UseOldPaths was specified. Original path: "))
            + quoted(original) + localizeTr(" was changed to: ") + item->actualFilePath(),
        Logger::Error);
}

void DesignLocalizeRun::count(bool is_file, Outcome outcome, const QString& path)
{
    (is_file ? m_files : m_folders)[outcome].append(path);
}

void DesignLocalizeRun::step(const QString& text, Logger::MessageType type)
{
    if (m_task)
        m_task->addCompletedSubTasks(1, text, type);
}

void DesignLocalizeRun::log(const QString& text, Logger::MessageType type) const
{
    if (m_task)
        m_task->logMessage(text, type);
    else
        Logger::instance()->logMessage(QString(), type, text);
}

void DesignLocalizeRun::logSummary()
{
    const QString summary = localizeTr("Design localization was completed for design %1 with the following "
                               "results: <br>Failed Files: "
                               "%2<br>Skipped Files: %3<br>Non-existing Files: %4<br>Successful "
                               "Files: %5<br>Partial Successful Files: "
                               "%6<br>Failed Folders: %7<br>Skipped Folders: %8<br>Non-existing "
                               "Folders: %9<br>Successful Folders: "
                               "%10<br>Partial Successful Folders: %11")
                                .arg(quoted(m_design->designName()))
                                .arg(m_files[Failed].size())
                                .arg(m_files[Skipped].size())
                                .arg(m_files[NonExisting].size())
                                .arg(m_files[Successful].size())
                                .arg(m_files[PartiallySuccessful].size())
                                .arg(m_folders[Failed].size())
                                .arg(m_folders[Skipped].size())
                                .arg(m_folders[NonExisting].size())
                                .arg(m_folders[Successful].size())
                                .arg(m_folders[PartiallySuccessful].size());
    for (const QString& part : summary.split(QStringLiteral("<br>"), Qt::SkipEmptyParts))
        log(part);
}

} // namespace TervalonCore
