#include "commonparsers.h"

#include "commonparsersdata.h"

#include <archiving/archiveddesigndescriptor.h>
#include <creation/archiveopenwizard.h>
#include <archiving/zipper.h>
#include <emptying/folderemptying.h>
#include <interfaces/idesign.h>
#include <manager/designmanager.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>

// Opening a design archive: it is extracted into a folder of its own beside
// the destination, its contents are moved into the destination and the one
// design file at the destination's top level is opened through the design
// manager. A design template gets the identity the user gives it.

namespace Plugins {

namespace {

using Core::Interfaces::ITask;
using Logging::Logger;
using TervalonCore::ArchivedDesignDescriptor;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::Interfaces::IDesignParser;

void logError(const QString& text, bool priority = false)
{
    if (priority)
        Logger::instance()->logPriorityMessage(QString(), Logger::Error, text);
    else
        Logger::instance()->logMessage(QString(), Logger::Error, text);
}

// In the graphical style without SilentParsing a failure is shown, else logged.
void reportFailure(bool show, const QString& title, const QString& text, const QString& detail,
    const QString& logged, bool priority = false)
{
    if (show)
        Core::Questions::warning(nullptr, title, text, detail);
    else
        logError(logged, priority);
}

ArchivedDesignDescriptor::ArchiveType archiveKind(const QFileInfo& archive)
{
    const QString file = QDir::toNativeSeparators(archive.absolutePath()) + QDir::separator()
        + archive.baseName() + QStringLiteral(".tva.xml");
    if (!QFileInfo::exists(file))
        return ArchivedDesignDescriptor::ArchiveNormal;
    ArchivedDesignDescriptor descriptor;
    QString error;
    if (!descriptor.loadFromFile(file, &error))
        return ArchivedDesignDescriptor::ArchiveNormal;
    return descriptor.type();
}

bool holdsEntries(const QString& folder)
{
    return !QDir(folder)
                .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                .isEmpty();
}

// The folder whose contents become the destination's: an archive that packs
// its design inside one folder (and nothing beside it) is unpacked from that
// folder; any other top level lands as it is, so no folder of it is lost.
QString contentRoot(const QString& extracted)
{
    const QFileInfoList top = QDir(extracted).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (top.size() == 1 && top.first().isDir() && !top.first().isSymLink())
        return top.first().absoluteFilePath();
    return extracted;
}

// Whether anything, a dangling link included, has the path.
bool occupied(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A folder that can take an extraction without touching anything that is
// already there: the path itself when nothing has it or it is an empty real
// folder, otherwise the first free "<path>_2", "<path>_3"... An earlier
// extraction of an archive with the same name (or of the same archive) keeps
// its files, the user's edits among them, and a link someone left at the
// path is never written through.
QString freshDestination(const QString& path)
{
    const QFileInfo info(path);
    if (!occupied(path) || (info.isDir() && !info.isSymLink() && !holdsEntries(path)))
        return path;
    for (int number = 2;; ++number) {
        const QString candidate = path + QLatin1Char('_') + QString::number(number);
        if (!occupied(candidate))
            return candidate;
    }
}

// Moves what source holds into the folder destination without replacing
// anything: an entry that destination does not have is renamed into it (a
// link moves as the link), a folder that both hold as real folders is merged,
// and any other entry already there stays as it was and is named in kept. No
// link below destination is written through. Source and destination lie on
// one file system (the extraction folder is made beside the destination), so
// nothing is copied.
bool moveWithoutReplacing(const QString& source, const QString& destination, QStringList* kept, QString* error)
{
    if (!QFileInfo(destination).isDir() && !QDir().mkpath(destination)) {
        *error = CommonParsers::tr("Cannot create the folder %1.").arg(destination);
        return false;
    }
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        const QString into = destination + QLatin1Char('/') + entry.fileName();
        const QFileInfo existing(into);
        if (!occupied(into)) {
            if (!QDir().rename(entry.absoluteFilePath(), into)) {
                *error = CommonParsers::tr("Cannot move %1 to %2.").arg(entry.absoluteFilePath(), into);
                return false;
            }
        } else if (entry.isDir() && !entry.isSymLink() && existing.isDir() && !existing.isSymLink()) {
            if (!moveWithoutReplacing(entry.absoluteFilePath(), into, kept, error))
                return false;
        } else {
            kept->append(into);
        }
    }
    return true;
}

// The archive's design file as the extraction will find it: at the top
// level, or inside the one folder that the top level holds.
QString archivedDesignEntry(const QStringList& entries)
{
    QStringList top;
    QStringList candidates;
    for (const QString& entry : entries) {
        const QString first = entry.section(QLatin1Char('/'), 0, 0);
        if (!top.contains(first))
            top.append(first);
        if (!entry.contains(QLatin1Char('/')) && CommonParsers::isDesignFileName(entry))
            candidates.append(entry);
    }
    if (candidates.isEmpty() && top.size() == 1) {
        for (const QString& entry : entries) {
            if (entry.count(QLatin1Char('/')) == 1 && CommonParsers::isDesignFileName(entry.section(QLatin1Char('/'), 1)))
                candidates.append(entry);
        }
    }
    return candidates.size() == 1 ? candidates.first() : QString();
}

// The open design whose id the archive's design carries, found by
// extracting the design file alone into a folder of its own; null when none
// is open or the archive does not tell.
IDesign* openDesignOfArchive(const CommonParsers& parser, const QString& archive)
{
    TervalonCore::Zipper peek;
    const QString entry = archivedDesignEntry(peek.entryPaths(archive));
    if (entry.isEmpty())
        return nullptr;
    QTemporaryDir staging;
    if (!staging.isValid())
        return nullptr;
    staging.setAutoRemove(false);
    TervalonCore::DesignIdParameters found;
    if (peek.unzipEntries(archive, staging.path(), { entry }))
        found = parser.extractDesignParametersFromFile(staging.filePath(entry), nullptr);
    Core::GuardedRemoval::remove(staging.path(), staging.path(), nullptr);
    if (found.vendor.isEmpty() || found.library.isEmpty() || found.name.isEmpty() || found.version.isEmpty())
        return nullptr;
    const QString id
        = QStringList{ found.vendor, found.library, found.name, found.version }.join(QLatin1Char('.')).toLower();
    for (IDesign* design : TervalonCore::DesignManager::instance()->openDesigns()) {
        if (design->designId(QStringLiteral(".")) == id)
            return design;
    }
    return nullptr;
}

// Once the program is asked to end, the archiver stops and starts no more
// runs: the opening is given up, as the opening of a large design file is,
// rather than reported as a broken archive. Said once, where it is noticed.
bool givenUpForProgramEnd(const QString& archive)
{
    if (!Core::ProgramEnd::isRequested())
        return false;
    logError(Core::ProgramEnd::givenUpText(CommonParsers::tr("The opening of the archive %1").arg(archive))
             + CommonParsers::tr(" Nothing of it was extracted."));
    return true;
}

// A number part of a version text; one that is not a number counts as 0.
int versionPart(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

IDesign* CommonParsers::readDesignArchive(const QString& input_file,
    TervalonCore::DesignItems items, DesignParserOption options, ITask* task)
{
    const QFileInfo archive(input_file);
    const ArchivedDesignDescriptor::ArchiveType kind = archiveKind(archive);
    // An archive named only by its suffix (".zip") still gets a folder of its
    // own, never the whole extraction folder.
    const QString base
        = archive.baseName().isEmpty() ? QStringLiteral("archive") : archive.baseName();
    QString destination = TervalonCore::DesignManager::instance()->standardPath(
                              TervalonCore::Interfaces::IDesignManager::StandardPathDesigns)
        + QDir::separator() + QStringLiteral("ExtractedArchives") + QDir::separator() + base;

    const bool silent = options.testFlag(IDesignParser::SilentParsing);
    const bool graphical = !Core::Questions::isCommandLine();
    // The open designs refuse a second design of the same id: an archive of
    // an open design is refused before anything is extracted or asked.
    IDesign* open = openDesignOfArchive(*this, input_file);
    if (givenUpForProgramEnd(input_file))
        return nullptr;
    if (open) {
        const QString id = open->designId(QStringLiteral("."));
        const QString text
            = tr("The archive %1 holds the design %2, which is open. Close it and open the archive again; "
                 "nothing was extracted.")
                  .arg(input_file, id);
        reportFailure(!silent && graphical, tr("Design Id Conflict"), text, open->designFilePath(), text, true);
        return nullptr;
    }
    ArchiveIdentity identity;
    if (!silent && graphical
        && !runArchiveWizard(input_file, kind, &destination, &options, &identity))
        return nullptr;
    if (!prepareArchiveDestination(&destination, options))
        return nullptr;
    // Into the working folder of an open design (or a folder holding it) an
    // archive is never extracted, also as it is: its files would mix with
    // that design's. (Emptying such a folder first was refused above.)
    for (const IDesign* design : TervalonCore::DesignManager::instance()->openDesigns()) {
        const QString working_folder = Core::GuardedRemoval::physicalPath(design->workingFolderPath());
        if (design->workingFolderPath().isEmpty()
            || !Core::PathSafety::isInside(Core::GuardedRemoval::physicalPath(destination), working_folder))
            continue;
        const QString text = tr("The archive %1 was not opened: its destination %2 is or holds the working folder %3 "
                                "of the design %4, which is open. Choose another folder, or close that design "
                                "first; nothing was extracted.")
                                 .arg(input_file, destination, design->workingFolderPath(),
                                      design->designId(QStringLiteral(".")));
        reportFailure(!silent && graphical, tr("Destination In Use"), text, destination, text, true);
        return nullptr;
    }
    if (!extractArchive(input_file, destination, !silent && graphical))
        return nullptr;

    QStringList designFiles;
    const QStringList top = QDir(destination).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : top) {
        if (isDesignFileName(name))
            designFiles.append(QDir(destination).filePath(name));
    }
    const QString missing
        = tr("Extracted archive did not contain a design file. The extracted contents will be "
             "left in the output folder: ")
        + destination;
    if (designFiles.size() != 1) {
        reportFailure(!silent && graphical, tr("Archive Without Design File"),
            tr("The archive did not contain a design file in its root. The extracted contents will "
               "be "
               "left in the output folder."),
            destination, missing, true);
        return nullptr;
    }
    IDesign* design = TervalonCore::DesignManager::instance()->parseDesignFromFile(
        designFiles.first(), QString(), items, options, task);
    if (!design) {
        logError(missing, true);
        return nullptr;
    }
    if (identity.given)
        applyTemplateIdentity(design, identity);
    return design;
}

bool CommonParsers::runArchiveWizard(const QString& input_file, int kind, QString* destination,
    DesignParserOption* options, ArchiveIdentity* identity)
{
    const auto archiveKind = ArchivedDesignDescriptor::ArchiveType(kind);
    // A separate archiver lists the archive, so the plug-in's keeps its state.
    TervalonCore::Zipper lister;
    TervalonCore::ArchiveOpenWizard wizard(archiveKind, *destination, lister.zipInfo(input_file));
    const TervalonCore::DesignIdParameters& known = designIdParameters;
    wizard.setIdentity(known.vendor, known.library, known.name, known.version);
    const TervalonCore::ArchiveOpenWizard::Outcome outcome = wizard.run();
    if (outcome == TervalonCore::ArchiveOpenWizard::Cancelled) {
        d->lastCancelled = true;
        return false;
    }
    if (outcome == TervalonCore::ArchiveOpenWizard::NotShown)
        return true;
    *options = DesignParserOption((int(*options) & ~int(IDesignParser::ExistingFolderMask))
        | (wizard.existingFolderPolicy() & int(IDesignParser::ExistingFolderMask)));
    if (archiveKind == ArchivedDesignDescriptor::ArchiveTemplate) {
        identity->given = true;
        identity->vendor = wizard.vendor();
        identity->library = wizard.library();
        identity->name = wizard.name();
        identity->version = wizard.versionText();
    }
    if (!wizard.workingFolderPath().isEmpty())
        *destination = wizard.workingFolderPath();
    return true;
}

bool CommonParsers::prepareArchiveDestination(QString* destination, DesignParserOption options)
{
    if (options.testFlag(IDesignParser::UseDirectoryAsItIs))
        return true;
    const bool silent = options.testFlag(IDesignParser::SilentParsing) || Core::Questions::isCommandLine();
    if (options.testFlag(IDesignParser::EmptyDirectoryFirst))
        return emptyArchiveDestination(*destination, silent);
    if (!occupied(*destination) || !holdsEntries(*destination))
        return true;
    // Nobody can be asked: a folder of its own, as for the usual destination.
    if (silent) {
        const QString fresh = freshDestination(*destination);
        Logger::instance()->logMessage(QString(), Logger::Warning,
            tr("The target directory to which the design archive will be extracted is not empty. "
               "Path: ")
                + *destination + tr(". Its files are left as they are; the archive is extracted into ")
                + fresh + QLatin1Char('.'));
        *destination = fresh;
        return true;
    }
    // The answer that keeps every file there, a new folder beside it, is
    // offered first.
    const QString fresh = freshDestination(*destination);
    Core::Question question;
    question.icon = QMessageBox::Warning;
    question.title = tr("Archive Output Directory Not Empty");
    question.text = tr("The target directory to which the design archive will be extracted is not "
                       "empty.<br><br>"
                       "Path: ")
        + *destination + tr("<br><br>Please select how you want to handle this.")
        + tr("<br><br>New folder: ") + fresh;
    question.customButtons = { tr(" Use As Is "), tr(" Empty Target Directory First "),
        tr(" Select Different Directory "), tr(" Extract Into New Folder ") };
    question.defaultCustomButton = 3;
    question.buttons = QMessageBox::Cancel;
    question.defaultButton = QMessageBox::Cancel;
    const Core::Answer answer = Core::Questions::ask(question);
    switch (answer.customButton) {
    case 0:
        return true;
    case 1:
        if (!emptyArchiveDestination(*destination, false))
            return false;
        // Extraction reports a folder it cannot use.
        QDir().mkpath(*destination);
        return true;
    case 2: {
        const QString chosen = Core::Questions::getExistingDirectory(nullptr,
            tr("Please select a new destination folder for the extracted design:"), *destination);
        if (chosen.isEmpty())
            return false;
        *destination = chosen;
        return true;
    }
    case 3:
        *destination = fresh;
        return true;
    default:
        return false;
    }
}

// Emptied as the user chose, unless a design held there stops it.
bool CommonParsers::emptyArchiveDestination(const QString& destination, bool silent)
{
    TervalonCore::FolderEmptying::Request request;
    request.folder = destination;
    request.mayAsk = !silent;
    request.failure = tr("Failed to remove existing archive output directory at: ") + destination
        + tr(". Archive extraction will be aborted.");
    return TervalonCore::FolderEmptying::emptyFirst(request);
}

bool CommonParsers::extractArchive(const QString& input_file, const QString& destination, bool show)
{
    // 7za writes into a folder that this run makes and removes, so nothing
    // that lies beside the destination is replaced or deleted.
    const QFileInfo target(destination);
    std::unique_ptr<QTemporaryDir> staging;
    if (QDir().mkpath(target.absolutePath()))
        staging = std::make_unique<QTemporaryDir>(target.absolutePath() + QLatin1Char('/')
            + target.fileName() + QStringLiteral("_temp-XXXXXX"));
    const QString temporary = staging && staging->isValid()
        ? staging->path()
        : target.absoluteFilePath() + QStringLiteral("_temp");
    // The staging folder goes through the same guarded removal as every
    // other deletion, on every way out.
    if (staging)
        staging->setAutoRemove(false);
    const QString parent = target.absolutePath();
    const auto removeStaging = qScopeGuard([&staging, &temporary, &parent] {
        if (staging && staging->isValid())
            Core::GuardedRemoval::remove(temporary, parent, nullptr);
    });
    if (!staging || !staging->isValid()) {
        reportFailure(show, tr("Archive Extraction Failed"),
            tr("The archive could not be extracted to temporary directory:"), temporary,
            tr("The archive could not be extracted to temporary directory: ") + temporary);
        return false;
    }
    // Extracted files are moved as they are: no ignore list left by an
    // earlier archive may drop any of them.
    TervalonCore::Zipper& zipper = d->zipper;
    zipper.setIgnoreList(QString());
    if (!zipper.unzipFolder(input_file, temporary)) {
        if (givenUpForProgramEnd(input_file))
            return false;
        reportFailure(show, tr("Archive Extraction Failed"),
            tr("The archive could not be extracted to temporary directory:"), temporary,
            tr("The archive could not be extracted to temporary directory: ") + temporary);
        return false;
    }
    // Files already in the destination (a folder the user chose to use as it
    // is) are never replaced, and no link in it is followed.
    QStringList kept;
    QString move_error;
    if (!moveWithoutReplacing(contentRoot(temporary), destination, &kept, &move_error)) {
        reportFailure(show, tr("Failed To Move Extracted Folder"),
            tr("The extracted archive's contents could not be moved from the temporary working "
               "directory to the target output directory:"),
            destination + QLatin1Char(' ') + move_error,
            tr("The extracted archive's contents could not be moved from the temporary working "
               "directory to the target output directory: ")
                + destination + QLatin1Char(' ') + move_error);
        return false;
    }
    if (!kept.isEmpty())
        Logger::instance()->logMessage(QString(), Logger::Warning,
            tr("These entries of %1 were already there and were kept as they were; the archive's "
               "versions of them were not extracted: %2")
                .arg(destination, kept.join(QStringLiteral(", "))));
    if (QFileInfo::exists(temporary) && !Core::GuardedRemoval::remove(temporary, parent, nullptr))
        logError(tr("The target temporary directory could not be removed after the archive was "
                    "extracted and its "
                    "contents moved: ")
            + temporary);
    return true;
}

void CommonParsers::applyTemplateIdentity(IDesign* design, const ArchiveIdentity& identity)
{
    design->setDesignVendor(identity.vendor);
    design->setDesignLibrary(identity.library);
    const QStringList parts = identity.version.split(QLatin1Char('.'));
    if (parts.size() == 2)
        design->setVersion(versionPart(parts.at(0)), versionPart(parts.at(1)));
    design->setDesignName(identity.name);
    // The design file says what the workbench shows from now on: the vendor
    // and library were written when they were set, the name and version
    // only now.
    QString error;
    if (!design->saveDesign(&error))
        logError(tr("The design made from the template could not be saved: ") + error, true);
}

} // namespace Plugins
