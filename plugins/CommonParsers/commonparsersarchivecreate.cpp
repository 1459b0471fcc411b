/*
 * Turns a design into an archive file. Both exportDesignArchive overloads end in
 * createDesignArchive: one takes a path or fills a request from the dialog, the other settles
 * replacement and adds the descriptor afterwards. createDesignArchive checks the output name
 * first, then stages, packs, renames and cleans up, with the helpers below doing one step each.
 * Steps are reported to the archiving task if one is active, and notes for the user gather in
 * d->lastNotes. The packer d->zipper is shared by all runs of this plug-in object.
 */
#include "commonparsers.h"

#include "commonparsersdata.h"

#include <archiving/archiveddesigndescriptor.h>
#include <creation/designarchiveoutputparserdialog.h>
#include <archiving/zipper.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>

#include <corvexacore/guardedremoval.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexacore/safefilewriter.h>
#include <corvexacore/task.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <memory>

// Design archive creation: the design is localized into a folder of its own
// beside the output file, the information file, the structure overview and
// optionally the installer are added, 7za packs the folder, and the archive
// becomes a file of the design that later archives leave out.

namespace Plugins {

namespace {

using Core::Interfaces::ITask;
using Logging::Logger;
using TervalonCore::Interfaces::IDesign;

const char kArchiveFormat[] = "Design Archive";
// Key of the shared property that addArchiveToDesign sets on an archive's own file entry, so that
// the next archive does not contain the previous one.
const char kExcludeFromArchives[] = "Exclude From Archives";
const char kCrLf[] = "\r\n";

// Reports one step of the archive run: a completed sub-task of the archiving
// task, or nothing when the archive is made without one.
void reportStep(Core::Task* task, const QString& text, Logger::MessageType type)
{
    if (task)
        task->addCompletedSubTasks(1, text, type);
}

// Goes to the archiving task when there is one, else to the application log.
void reportOrLog(Core::Task* task, const QString& text, Logger::MessageType type)
{
    // Meant for failures such as a failed copy or rename, which must leave a trace even when no
    // archiving task is active; reportStep alone would drop them.
    if (task)
        reportStep(task, text, type);
    else
        Logger::instance()->logMessage(QString(), type, text);
}

// The result and opened together tell three outcomes apart: written, not opened (false and false),
// and opened but not fully written (false with opened true). Callers choose their message or
// severity from that, so opened must point to a valid bool.
bool writeUtf8(const QString& path, const QString& text, bool* opened)
{
    QFile file(path);
    *opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!*opened)
        return false;
    const QByteArray bytes = text.toUtf8();
    // Compares byte counts, not characters: "é" is one QChar but two bytes in UTF-8, so
    // text.size() would be the wrong measure.
    const bool written = file.write(bytes) == bytes.size();
    // Closing comes before the error check because QFile buffers its output; a full disk may show
    // only when the rest is flushed here.
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

// The archiver's ignore list from the structure's: its own and its
// extensions' patterns and the lock-file pattern, without the design-file
// pattern (the archive must carry its design file) and without "*.exe" and
// "*.EXE", so that the installer is packed.
QString archiveIgnoreList(const TervalonCore::DesignStructure* structure)
{
    // The list is one string with spaces between the patterns. For example "*.tmp *.exe *.tmp" is
    // split into three entries, loses the duplicate and then "*.exe", and comes back as "*.tmp".
    // The structure must not be null; packArchive checks that.
    QStringList patterns = structure->ignoreList(false, true).split(QLatin1Char(' '));
    // Must come before the two removals, because removeOne takes out only the first match and a
    // second "*.exe" would still keep the installer out.
    patterns.removeDuplicates();
    patterns.removeOne(QStringLiteral("*.exe"));
    patterns.removeOne(QStringLiteral("*.EXE"));
    return patterns.join(QLatin1Char(' '));
}

} // namespace

IDesign::LocalizeDesignFileOptions CommonParsers::archiveLocalizeOptions(
    TervalonCore::DesignItems items)
{
    // These two options hold for any choice of items; each test below only adds to them. ItemFiles
    // with ItemProperties, for instance, gives these two, the three file options and
    // IncludeProperties, but neither version history nor build configurations.
    IDesign::LocalizeDesignFileOptions options
        = IDesign::CreateDesignFile | IDesign::HonourArchiveExclusions;
    if (items.testFlag(TervalonCore::ItemFiles))
        options |= IDesign::FilesNonExisting | IDesign::FilesExisting | IDesign::FilesInOutputPath;
    if (items.testFlag(TervalonCore::ItemVersionHistory))
        options |= IDesign::IncludeVersionHistory;
    if (items.testFlag(TervalonCore::ItemProperties))
        options |= IDesign::IncludeProperties;
    if (items.testFlag(TervalonCore::ItemBuildConfigurations))
        options |= IDesign::IncludeBuildConfigurations;
    return options;
}

// Joins nine entries with eight CR LF pairs; the two empty entries become blank lines around the
// design's own details. Empty design fields keep their label, so the line order stays the same.
// The design must not be null.
QString CommonParsers::archiveInformationText(const IDesign* design)
{
    const QStringList lines {
        tr("This archive was created using ") + QCoreApplication::applicationName()
            + QStringLiteral(" v") + QCoreApplication::applicationVersion() + tr(" at ")
            + QDateTime::currentDateTime().toString(Qt::TextDate) + QLatin1Char('.'),
        tr("Created By: ") + TervalonCore::DesignManager::instance()->defaultAuthor(),
        QString(),
        tr("Design Name: ") + design->designName(),
        tr("Design Type: ") + design->designTypeName(),
        tr("Design Author: ") + design->designAuthor(),
        tr("Design Description: ") + design->designDescription(),
        QString(),
        tr("See \"folder_structure_overview.txt\" for more information about this archive."),
    };
    return lines.join(QLatin1String(kCrLf));
}

// The archive export of parseDesignToFile: a given path is archived at once
// and replaced without a question; without one the archive dialog chooses.
bool CommonParsers::exportDesignArchive(
    IDesign* design, const QString& file_path, TervalonCore::DesignItems items, ITask* task)
{
    // The flags mean: no installer, overwrite without asking, add the archive to the design, and
    // no tie to the design's version.
    if (!file_path.isEmpty())
        return createDesignArchive(design, file_path, items, false, true, true, false);
    // Asked before the dialog object is built, so that a run which cannot show it ends with a
    // logged reason.
    if (!TervalonCore::DesignArchiveOutputParserDialog::canRun()) {
        ITask::logMessageToTask(
            tr("Design Archive Parser: No output path was given for the archive of design ")
                + design->designName() + tr(" and the design archive dialog cannot be shown here."),
            task, Logger::Error);
        return false;
    }
    TervalonCore::DesignArchiveOutputParserDialog dialog(design);
    // Nothing has been created or changed at this point, so the call can simply end.
    if (!dialog.run())
        return false;
    DesignArchiveRequest request;
    request.destinationFilePath = dialog.destinationFilePath();
    // The items checked in the dialog take the place of the items argument, which counts only when
    // a path was given.
    request.items = dialog.getCheckedItems();
    request.archiveType = dialog.archiveType();
    request.includeInstaller = dialog.chkAddInstaller();
    request.versionSpecific = dialog.chkVersionSpecific();
    request.openOutputPath = dialog.chkOpenOutputPath();
    // This and the parameter values below are used only by writeArchiveDescriptor, for an example
    // or a template.
    request.parameterName = dialog.archiveParameterName();
    request.parameterVersion = dialog.archiveParameterVersion();
    request.parameterCategory = dialog.archiveParameterCategoryText();
    request.parameterSummary = dialog.archiveParameterSummary();
    request.parameterDescription = dialog.archiveParameterDescription();
    request.parameterTags = dialog.archiveParameterTags();
    return exportDesignArchive(design, request, task);
}

bool CommonParsers::exportDesignArchive(
    IDesign* design, const DesignArchiveRequest& request, ITask* task)
{
    // A null design or an empty destination ends the call without a message.
    if (!design || request.destinationFilePath.isEmpty())
        return false;
    const QString destination = request.destinationFilePath;
    if (QFileInfo::exists(destination)) {
        // In command-line use nobody can answer, so an existing file is replaced without a
        // question.
        if (!Core::Questions::isCommandLine()) {
            Core::Question question;
            question.icon = QMessageBox::Question;
            question.title = tr("Design Archive Parser");
            question.text = tr("Output file already exists at:<br><br>") + destination
                + tr("<br><br>Do you want to overwrite it?");
            question.buttons = QMessageBox::Yes | QMessageBox::No;
            question.defaultButton = QMessageBox::No;
            if (Core::Questions::ask(question).button != QMessageBox::Yes)
                return false;
        }
    }
    // Asked above: the new archive replaces the old one once it is complete.
    const qsizetype notesBefore = d->lastNotes.size();
    // A failure returns before the descriptor is written, so this run describes no archive that it
    // did not make. add_to_design is fixed to true for exports through a request.
    if (!createDesignArchive(design, destination, request.items, request.includeInstaller, true,
            true, request.versionSpecific))
        return false;
    // The outcome is only logged; the export counts as successful once the archive itself exists.
    // It runs before the notes are shown because it can add one of its own.
    writeArchiveDescriptor(request, task);
    // What the user must know of the run (a link it replaced), beside the
    // log, as the other exports tell it.
    const QStringList notes = d->lastNotes.mid(notesBefore);
    // lastNotes may hold entries from before this run, and only the new ones are shown: with two
    // notes beforehand and one added, mid(2) yields just the third. This relies on the calls in
    // between only appending to the list.
    if (!notes.isEmpty() && !Core::Questions::isCommandLine())
        Core::Questions::information(nullptr, tr("Design Archive Parser"),
            tr("The design was archived to %1.").arg(destination), notes.join(QLatin1Char('\n')));
    if (request.openOutputPath) {
        const QString folder = QFileInfo(destination).absolutePath();
        // Opening the folder is a convenience; its failure is logged and does not change the
        // result.
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
            ITask::logMessageToTask(
                tr("Successfully opened folder: %1").arg(folder), task, Logger::Info);
        else
            ITask::logMessageToTask(
                tr("Failed to open folder: %1").arg(folder), task, Logger::Error);
    }
    return true;
}

void CommonParsers::writeArchiveDescriptor(const DesignArchiveRequest& request, ITask* task) const
{
    TervalonCore::ArchivedDesignDescriptor::ArchiveType type;
    // The comparison is exact and case-sensitive. Any other archive type leaves through the return
    // below, so type is never read unset.
    if (request.archiveType == QLatin1String("Design Example"))
        type = TervalonCore::ArchivedDesignDescriptor::ArchiveExample;
    else if (request.archiveType == QLatin1String("Design Template"))
        type = TervalonCore::ArchivedDesignDescriptor::ArchiveTemplate;
    else
        return;
    const QFileInfo archive(request.destinationFilePath);
    TervalonCore::ArchivedDesignDescriptor descriptor;
    descriptor.setArchiveName(request.parameterName);
    descriptor.setVersion(request.parameterVersion);
    descriptor.setCategory(Core::CorvexaCategory(request.parameterCategory));
    descriptor.setSummary(request.parameterSummary);
    descriptor.setDescription(request.parameterDescription);
    descriptor.setTags(request.parameterTags);
    // Only the file name is stored, since the descriptor is written to the archive's own folder.
    descriptor.setPath(archive.fileName());
    descriptor.setType(type);
    // baseName stops at the first dot, so "demo.tar.gz" gets the descriptor "demo.tva.xml".
    const QString file = QDir::toNativeSeparators(archive.absolutePath()) + QDir::separator()
        + archive.baseName() + QStringLiteral(".tva.xml");
    QString linkNote;
    if (descriptor.saveToFile(file, nullptr, &linkNote)) {
        // The note goes to the log and also into lastNotes, from where exportDesignArchive shows
        // it to the user.
        if (!linkNote.isEmpty()) {
            ITask::logMessageToTask(linkNote + QLatin1Char('.'), task, Logger::Info);
            d->lastNotes.append(linkNote + QLatin1Char('.'));
        }
        ITask::logMessageToTask(tr("Successfully created archive descriptor file at: %1").arg(file),
            task, Logger::Info);
    } else
        ITask::logMessageToTask(
            tr("Failed to create archive descriptor file at: %1").arg(file), task, Logger::Error);
}

// The checks up to replaceExistingArchive run before a task is started or a folder made, so their
// early returns leave nothing to undo. After that the steps share one exit, which removes the
// temporary files, finishes the task and ends the busy state.
bool CommonParsers::createDesignArchive(IDesign* design, const QString& output_file_path,
    TervalonCore::DesignItems items, bool include_installer, bool overwrite_without_asking,
    bool add_to_design, bool version_specific)
{
    if (!design)
        return false;
    const QFileInfo output(output_file_path);
    // completeSuffix is everything after the first dot: "demo.tar.gz" is tested as "tar.gz", and
    // "demo.v2.7z" as "v2.7z" rather than "7z".
    if (output_file_path.isEmpty()
        || !TervalonCore::Zipper::isValidExtension(output.completeSuffix())) {
        Logger::instance()->logMessage(QString(), Logger::Error,
            tr("Cannot parse design ") + QLatin1Char('"') + design->designName() + QLatin1Char('"')
                + tr(" to output path. Archive type not supported: ") + output_file_path);
        return false;
    }
    // A second check for suffixes that are known in principle: any reason text given for the
    // format refuses the run and is logged with the path.
    const QString unsupported = TervalonCore::DesignArchiveOutputParserDialog::unsupportedFormatReason(
        TervalonCore::Zipper::validExtensionTypeMap().value(output.completeSuffix()));
    if (!unsupported.isEmpty()) {
        Logger::instance()->logMessage(QString(), Logger::Error,
            tr("Cannot parse design ") + QLatin1Char('"') + design->designName() + QLatin1Char('"')
                + tr(" to output path ") + output_file_path + QStringLiteral(": ") + unsupported);
        return false;
    }
    if (!replaceExistingArchive(output_file_path, overwrite_without_asking))
        return false;

    // Stays null when the task is not active. The report helpers accept that, so the archive can
    // be made without a task.
    Core::Task* archiving = isTaskActive(QLatin1String("Archiving"))
        ? namedTask(QStringLiteral("Archiving"))
        : nullptr;
    if (archiving) {
        const QString text = tr("Archiving Design: ") + design->designName();
        archiving->setDisplayName(text);
        archiving->startTask(7, text, Logger::Info);
    }
    // The design is copied into a folder that this run creates and alone
    // removes: a folder that happens to lie beside the output is never touched.
    std::unique_ptr<QTemporaryDir> staging;
    // mkpath also succeeds when the folder already exists. For "demo.tar.gz" the staging folder is
    // ".demo-archiving-" plus six characters that QTemporaryDir picks to get an unused name.
    if (QDir().mkpath(output.absolutePath()))
        staging = std::make_unique<QTemporaryDir>(output.absolutePath() + QStringLiteral("/.")
            + output.baseName() + QStringLiteral("-archiving-XXXXXX"));
    // Covers both an output folder that could not be made, where staging is still null, and a
    // temporary folder that could not be created. The task may already be running, so
    // finishArchive has to end it here.
    if (!staging || !staging->isValid()) {
        const QString text
            = tr("Failed to create temporary design archive path beside: ") + output_file_path;
        finishArchive(archiving, false, output_file_path, text);
        return false;
    }
    const QString folder = staging->path();
    // From here the explicit removal below is in charge, because it can report its result. A
    // return added before it would leave the folder behind.
    staging->setAutoRemove(false);

    // Paired with setBusy(false) at the end. Everything in between must run through to that call,
    // or the design stays busy.
    design->setBusy(true, QString(), true);
    // The archive is packed under a name of its own and takes the final name
    // only when complete: a failed run leaves a former archive in place and
    // never leaves a partial one under the final name. A name taken by
    // anything, a link too, is passed over. The new archive replaces a link
    // at the final name, never what it points to.
    QString packing;
    // An empty name makes the first pass certain, giving ".demo-packing0.tar.gz" for
    // "demo.tar.gz"; if that is taken, the next pass tries packing1. The link test is needed
    // besides exists(), which follows links and reports false for one whose target is gone.
    for (int attempt = 0;
         packing.isEmpty() || QFileInfo::exists(packing) || QFileInfo(packing).isSymLink(); ++attempt)
        packing = output.absolutePath() + QStringLiteral("/.") + output.baseName()
            + QStringLiteral("-packing%1.").arg(attempt) + output.completeSuffix();
    // Must be read before the rename, which puts the new archive in the place of a link.
    const QString linkNote = Core::SafeFileWriter::linkNoteAt(output.absoluteFilePath());
    // Packing is skipped when the copy failed, yet control still goes on to the clean-up below.
    bool packed = localizeForArchive(design, folder, items, archiving)
        && packArchive(design, folder, packing, include_installer, archiving);
    // On POSIX systems std::rename replaces an existing target in one step, whereas QFile::rename
    // refuses one. The temporary name lies in the output's own folder, so no move between file
    // systems is needed.
    if (packed && std::rename(QFile::encodeName(packing).constData(),
                      QFile::encodeName(output.absoluteFilePath()).constData())
            != 0) {
        reportOrLog(archiving, tr("Failed to move the new archive to: ") + output_file_path,
            Logger::Error);
        packed = false;
    } else if (packed && !linkNote.isEmpty()) {
        // Said in the Session Log too: the archiving task's lines are not.
        reportStep(archiving, linkNote + QLatin1Char('.'), Logger::Info);
        Logger::instance()->logMessage(QString(), Logger::Info, linkNote + QLatin1Char('.'));
        d->lastNotes.append(linkNote + QLatin1Char('.'));
    }
    // After a successful rename the temporary name is gone, so this only clears up what a failed
    // run left.
    if (QFileInfo::exists(packing))
        Core::GuardedRemoval::removeFile(packing, output.absolutePath(), nullptr);
    // Leftover staging files earn a warning but do not turn a packed archive into a failure.
    if (Core::GuardedRemoval::remove(folder, output.absolutePath(), nullptr))
        reportStep(archiving, tr("Successfully removed temporary archive location: ") + folder,
            Logger::Info);
    else
        reportStep(archiving, tr("Failed to remove temporary archive location: ") + folder,
            Logger::Warning);
    // Comes after the rename, because the file must already exist under its final name when it is
    // added to the design.
    if (packed && add_to_design)
        addArchiveToDesign(design, output_file_path, version_specific, archiving);
    // No failure text is passed, since the step that failed has already reported its own reason.
    finishArchive(archiving, packed, output_file_path, QString());
    design->setBusy(false, QString(), true);
    return packed;
}

// Only decides whether the output may be replaced; nothing is deleted here. The old archive stays
// until the finished one is renamed over it.
bool CommonParsers::replaceExistingArchive(
    const QString& output_file_path, bool overwrite_without_asking) const
{
    if (!QFileInfo::exists(output_file_path))
        return true;
    if (!overwrite_without_asking) {
        Core::Question question;
        question.title = tr("Design Archiving Plugin");
        question.text = tr("Output file already exists at:<br><br>") + output_file_path
            + tr("<br><br>Do you want to overwrite it?");
        question.buttons = QMessageBox::Yes | QMessageBox::No;
        // From the command line the file stays: nobody was asked.
        question.defaultButton = QMessageBox::No;
        if (Core::Questions::ask(question).button != QMessageBox::Yes)
            return false;
    }
    const QFileInfo existing(output_file_path);
    // The folder's permission is what counts, because a rename changes the folder entry and not
    // the old file's content. isFile turns down a directory that bears the output's name.
    if (existing.isFile() && QFileInfo(existing.absolutePath()).isWritable())
        return true;
    // Packing into a file that could not be replaced would add to the old
    // archive rather than replace it.
    Logger::instance()->logPriorityMessage(QString(), Logger::Error,
        tr("Design Archive Parser: Failed to remove design archive at ") + output_file_path
            + tr(". The existing archive cannot be replaced, so no archive "
                 "is created."));
    return false;
}

bool CommonParsers::localizeForArchive(
    IDesign* design, const QString& folder, TervalonCore::DesignItems items, Core::Task* archiving)
{
    // The design's own task may be missing, and so may the archiving task; the two are linked only
    // when both exist.
    ITask* localizing = design->findTask(design->taskNameToString(IDesign::TaskLocalizeDesign));
    const bool nested = localizing && archiving;
    if (nested)
        localizing->setParentTask(archiving);
    design->setActiveTask(archiving);

    // The target folder may be emptied first because it is this run's own staging folder. For the
    // same reason, other files can be added to it only after this call.
    const bool localized = design->localizeDesign(folder, IDesign::ExistingFolderEmptyFirst,
        QString(), archiveLocalizeOptions(items), items, IDesign::LocalizeCopy,
        IDesign::ConflictOverwrite, IDesign::UseOldPaths, IDesign::TargetStructureSpecification);
    // Undoes the link to the archiving task before the result is looked at, so that a failed copy
    // leaves the design's task detached as well.
    if (nested) {
        localizing->setTaskType(ITask::TaskGlobal);
        if (auto* task = qobject_cast<Core::Task*>(localizing->objectBase()))
            task->removeCustomLoggerEngine();
    }
    if (!localized) {
        reportOrLog(archiving,
            tr("Failed to localize design to destination path. Archiving will fail."),
            Logger::Error);
        return false;
    }
    reportStep(archiving, tr("Successfully localized design to path: ") + folder, Logger::Info);
    return true;
}

bool CommonParsers::packArchive(IDesign* design, const QString& folder,
    const QString& output_file_path, bool include_installer, Core::Task* archiving)
{
    // The extra files go in after the copy and before zipFolder. None of them is essential to the
    // result: a failure here is reported and packing goes on, so only zipFolder decides what is
    // returned.
    addInstaller(folder, include_installer, archiving);
    addStructureOverview(design, folder, archiving);

    bool opened = false;
    const QString information = folder + QStringLiteral("/archive_info.txt");
    // The two failure branches differ by opened: the first could not create the file at all, the
    // second could not write it completely.
    if (writeUtf8(information, archiveInformationText(design), &opened))
        reportStep(archiving, tr("Successfully added information file to archive."), Logger::Info);
    else if (!opened)
        reportStep(archiving,
            tr("Could not write out archive information file. This file is needed in order for the "
               "archive "
               "to be imported directly at a later time. It will not be part of the output "
               "archive."),
            Logger::Error);
    else
        reportStep(archiving,
            tr("Failed to write output to archive information file. It will not be part of this "
               "archive."),
            Logger::Error);

    TervalonCore::Zipper& zipper = d->zipper;
    // The ignore list depends on the design's structure, so it is set again for each design that
    // has one, before zipFolder runs.
    if (const TervalonCore::DesignStructure* structure = design->designStructure())
        zipper.setIgnoreList(archiveIgnoreList(structure));
    // The zipper outlives the run, so its task is tied anew to the current archiving task each
    // time.
    if (ITask* zipping = zipper.task()) {
        zipping->setTaskType(ITask::TaskLocal);
        zipping->setParentTask(archiving);
    }
    // The wildcard names the contents of the staging folder, so that its temporary name does not
    // become the top folder inside the archive.
    const bool packed = zipper.zipFolder(
        folder + QStringLiteral("/*"), output_file_path, TervalonCore::Zipper::CompressMode);
    if (packed)
        reportStep(
            archiving, tr("Successfully packed everything into archive file."), Logger::Info);
    else
        reportStep(archiving,
            tr("Failed to added everything into archive file. Design archiving will fail."),
            Logger::Error);
    return packed;
}

void CommonParsers::addInstaller(
    const QString& folder, bool include_installer, Core::Task* archiving)
{
    if (!include_installer) {
        // The skipped installer is still reported, so the step counts in the task's progress.
        reportStep(
            archiving, tr("Skipped installer, its not part of this output archive."), Logger::Info);
        return;
    }
    const QString target = folder + QStringLiteral("/installer.exe");
    TervalonCore::DesignFile existing(target);
    // The copied design may bring a file of this name along; it is removed first so that the
    // program's own installer takes its place.
    if (existing.exists())
        existing.removeFromComputer(true, folder);
    TervalonCore::DesignFile installer(
        QCoreApplication::applicationDirPath() + QStringLiteral("/config/installer.exe"));
    // The copy is tried only when the installer exists in the program's config folder. Either
    // failure gives the same message, and the archive is made without it.
    if (!installer.exists() || !installer.copy(existing.actualFilePath(), false, archiving))
        reportStep(archiving, tr("Failed to add installer to archive."), Logger::Error);
}

void CommonParsers::addStructureOverview(
    IDesign* design, const QString& folder, Core::Task* archiving)
{
    const TervalonCore::DesignStructure* structure = design->designStructure();
    // The text comes from the design's structure, so without one, or without a working folder, the
    // overview is left out with a warning.
    if (!structure || !design->workingFolderPathExists()) {
        reportStep(archiving,
            tr("Failed to add structure overview readme to design's working folder."),
            Logger::Warning);
        return;
    }
    bool opened = false;
    const QString text = structure->workingFolderStructureReadme(true, QLatin1String(kCrLf));
    if (writeUtf8(folder + QStringLiteral("/folder_structure_overview.txt"), text, &opened))
        reportStep(archiving, tr("Successfully added structure overview readme to archive."),
            Logger::Info);
    else
        reportStep(archiving, tr("Failed to add structure overview readme to archive."),
            opened ? Logger::Error : Logger::Warning);
}

void CommonParsers::addArchiveToDesign(
    IDesign* design, const QString& output_file_path, bool version_specific, Core::Task* archiving)
{
    QString error;
    TervalonCore::DesignFile* file
        = design->addDesignFile(output_file_path, QString(), &error, true, QString(), false);
    // The archive on disk is already complete, so a refusal by the design is only a warning and
    // createDesignArchive still returns true.
    if (!file) {
        reportStep(archiving,
            tr("Failed to add new design archive to design at the end of archiving: ") + error,
            Logger::Warning);
        return;
    }
    // Set right after the file is added, so that a later archive of the same design leaves this
    // one out.
    Core::ObjectManager::setSharedProperty(file, QLatin1String(kExcludeFromArchives), true);
    if (version_specific)
        file->setVersionAssociation(design->versionString(QStringLiteral(".")));
    reportStep(archiving, tr("Successfully added archive to open design."), Logger::Info);
    design->selectFiles({ QPointer<TervalonCore::DesignFile>(file) });
}

// Ends the run for both outcomes. failure carries a reason not yet reported and is empty
// otherwise; it is reported before the task is completed, so it stands ahead of the closing line.
void CommonParsers::finishArchive(
    Core::Task* archiving, bool packed, const QString& output_file_path, const QString& failure)
{
    if (!failure.isEmpty())
        reportOrLog(archiving, failure, Logger::Error);
    const QString text = packed ? tr("Successfully created design archive at: ") + output_file_path
                                : tr("Failed to create design archive at: ") + output_file_path;
    // The closing line has the type Info either way; the task state and the wording tell success
    // from failure.
    if (archiving)
        archiving->completeTask(
            packed ? ITask::TaskSuccessful : ITask::TaskFailed, text, Logger::Info);
    // The Session Log names the archive the run made, after the packer's
    // line that names the temporary name it was packed under.
    Logger::instance()->logPriorityMessage(QString(), Logger::Info, text);
}

QString CommonParsers::archiveFormatName()
{
    return QLatin1String(kArchiveFormat);
}

} // namespace Plugins
