// Designs imported from received files: the name and place checks and the
// lock that keep an import from writing over an existing design.

#include "designconstructor.h"
#include "design.h"
#include "designreadingstop.h"

#include <emptying/folderemptying.h>
#include <interfaces/designpropertynames.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignmanager.h>

#include <corvexacore/filelocker.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/itask.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <functional>

namespace TervalonCore {

namespace {

const char kImportLockSuffix[] = "tvd.xml.lck";

// The rules "designs new" holds a typed name to, with the reason when the
// name breaks one.
bool importedNameIsValid(const QString& name, QString* reason)
{
    if (!Interfaces::IDesignManager::instance()->validateDesignName(name, reason))
        return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
        || name == QLatin1String("..")) {
        *reason = QStringLiteral("Design name \"%1\" cannot be used as a working folder name: it must not contain "
                                 "path separators or be \".\" or \"..\"")
                      .arg(name);
        return false;
    }
    return true;
}

QString importedDesignFile(const DesignIdParameters& parameters)
{
    if (parameters.workingFolderPath.isEmpty())
        return QString();
    return QDir::cleanPath(parameters.workingFolderPath) + QLatin1Char('/') + parameters.name + QLatin1Char('.')
           + QLatin1String(Constants::DESIGN_FILE_SUFFIX);
}

// The design the import would take the place of, described; empty when none.
QString importConflict(const DesignIdParameters& parameters, const QString& design_file, QString* existing_file)
{
    if (!design_file.isEmpty() && QFileInfo::exists(design_file)) {
        *existing_file = design_file;
        return QStringLiteral("A design file already exists at %1.").arg(design_file);
    }
    // The identity the new design would have, as a design spells it.
    const QStringList parts = parameters.version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const int major = parts.size() == 2 ? parts.first().toInt() : parameters.version.toInt();
    const int minor = parts.size() == 2 ? parts.last().toInt() : 0;
    const QString vendor = parameters.vendor.trimmed().isEmpty()
                               ? Interfaces::IDesignManager::instance()->defaultVendor()
                               : parameters.vendor;
    const QString id = QStringList{vendor, parameters.library, parameters.name,
                                   QStringLiteral("%1.%2").arg(major).arg(minor, 3, 10, QLatin1Char('0'))}
                           .join(QLatin1Char('.'))
                           .toLower();
    for (Interfaces::IDesign* open : Interfaces::IDesignManager::instance()->openDesigns()) {
        const bool same_file =
            !design_file.isEmpty() && Core::FileUtils::comparePaths(open->designFilePath(), design_file);
        if (same_file || open->designId(QStringLiteral(".")) == id) {
            *existing_file = open->designFilePath();
            return QStringLiteral("The design \"%1\" is open, from the design file %2.")
                .arg(open->designId(QStringLiteral(".")), open->designFilePath());
        }
    }
    return QString();
}

enum class ImportConflictChoice { Cancel, OpenExisting, OtherName };

ImportConflictChoice askAboutImportConflict(const QString& what, const QString& existing_file)
{
    Core::Question question;
    question.icon = QMessageBox::Warning;
    question.title = QStringLiteral("Design Already Exists");
    question.text = what;
    question.informativeText = QStringLiteral("An import never writes over an existing design. Open the existing "
                                              "design, or import under another name?");
    question.buttons = QMessageBox::NoButton;
    question.customButtons = QStringList{QStringLiteral("Open Existing Design"),
                                         QStringLiteral("Import Under Another Name"), QStringLiteral("Cancel")};
    question.defaultCustomButton = 2;
    const Core::Answer answer = Core::Questions::ask(question);
    if (answer.customButton == 0 && !existing_file.isEmpty())
        return ImportConflictChoice::OpenExisting;
    return answer.customButton == 1 ? ImportConflictChoice::OtherName : ImportConflictChoice::Cancel;
}

QString askForImportName(const QString& current)
{
    Core::Question question;
    question.kind = Core::Question::TextInput;
    question.title = QStringLiteral("Import Under Another Name");
    question.text = QStringLiteral("Name of the imported design:");
    question.defaultText = current + QStringLiteral("_2");
    const Core::Answer answer = Core::Questions::ask(question);
    return answer.accepted ? answer.text.trimmed() : QString();
}

// The working folder follows a new name when it was named after the old one.
void renameImport(DesignIdParameters* parameters, const QString& name)
{
    const QString folder = QDir::cleanPath(parameters->workingFolderPath);
    if (!folder.isEmpty() && QFileInfo(folder).fileName() == parameters->name)
        parameters->workingFolderPath = QFileInfo(folder).path() + QLatin1Char('/') + name;
    parameters->name = name;
}

// At most this many of the input's files are named in a refusal.
constexpr int kNamedInputFiles = 10;

// The files of the list that lie in folder, whose physical path is root:
// named through it or through a link to it, or a link that lies in it; those
// that do not exist are nobody's loss.
QStringList filesInside(const QString& folder, const QString& root, const QStringList& files, bool* ended)
{
    QStringList inside;
    const QString typed = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    for (qsizetype i = 0; i < files.size(); ++i) {
        // A list of a million files takes a while to look at.
        if ((i & 0xfff) == 0 && (Core::ProgramEnd::isRequested() || DesignReadingStop::isRequested())) {
            *ended = true;
            return inside;
        }
        const QString file = QDir::cleanPath(files.at(i));
        const QFileInfo info(file);
        if (!info.exists() && !info.isSymLink())
            continue;
        const QString canonical = info.canonicalFilePath();
        if (Core::PathSafety::isInside(root, file) || Core::PathSafety::isInside(typed, file)
            || (!canonical.isEmpty() && Core::PathSafety::isInside(root, canonical)))
            inside << QDir::toNativeSeparators(file);
    }
    // A file the input reaches twice (named, and found by a pattern) is one.
    inside.removeDuplicates();
    return inside;
}

// "Empty Directory First" for the folder an import will make its design in,
// before the import takes anything there: the lock it takes on the design's
// name would otherwise be the only thing left in a folder it could not empty,
// and the design it makes could never be saved. Neither the file being
// imported nor a file that its import reads (one it names, one a pattern or
// a glob of it finds, one of a file it includes), which the design is about
// to take, is ever deleted by its own import.
bool emptyImportFolder(const QString& folder, const QString& source,
                       const std::function<QStringList()>& named_files, QString* reason)
{
    if (!QFileInfo(folder).isDir())
        return true;
    const QString root = Core::GuardedRemoval::physicalPath(folder);
    if (!source.isEmpty() && Core::PathSafety::isInside(root, Core::GuardedRemoval::physicalPath(source))) {
        *reason = QStringLiteral("The folder %1 was not emptied, and nothing in it was deleted: it holds %2, the file "
                                 "being imported. Choose another working folder.")
                      .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(source));
        return false;
    }
    const QDir::Filters everything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    if (named_files && !QDir(root).isEmpty(everything)) {
        bool ended = false;
        const QStringList inside = filesInside(folder, root, named_files(), &ended);
        if (ended || Core::ProgramEnd::isRequested() || DesignReadingStop::isRequested()) {
            *reason = Core::ProgramEnd::givenUpText(QStringLiteral("The import of %1").arg(source));
            return false;
        }
        if (!inside.isEmpty()) {
            QString named = inside.mid(0, kNamedInputFiles).join(QStringLiteral(", "));
            if (inside.size() > kNamedInputFiles)
                named += QStringLiteral(" and %1 more").arg(inside.size() - kNamedInputFiles);
            *reason = QStringLiteral("The folder %1 was not emptied, and nothing in it was deleted: it holds %2 %3 "
                                     "that the import of %4 reads, which the design would take: %5. Choose another "
                                     "working folder.")
                          .arg(QDir::toNativeSeparators(folder), QString::number(inside.size()),
                               inside.size() == 1 ? QStringLiteral("file") : QStringLiteral("files"),
                               QDir::toNativeSeparators(source), named);
            return false;
        }
    }
    FolderEmptying::Request request;
    request.folder = folder;
    request.mayAsk = !Core::Questions::isCommandLine();
    request.failure = QStringLiteral("Failed to empty the working folder of the imported design at: %1.").arg(folder);
    return FolderEmptying::emptyFirst(request, reason);
}

// The topmost of the folders that making folder would create; empty when it
// is there.
QString firstMissingFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return QString();
    QString top = QDir::cleanPath(folder);
    for (QString parent = QFileInfo(top).path(); parent != top && !QFileInfo::exists(parent);
         parent = QFileInfo(top).path())
        top = parent;
    return top;
}

// Removes the folders an import made for its design, from folder up to
// made (the topmost of them), each only while it holds nothing: whatever
// came into them meanwhile (another import's design of another name) stays,
// and so do the folders that hold it.
void removeMadeFolders(const QString& folder, const QString& made)
{
    if (made.isEmpty())
        return;
    const QDir::Filters everything = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    for (QString at = QDir::cleanPath(folder);; at = QFileInfo(at).path()) {
        if (!QDir(at).isEmpty(everything) || !Core::GuardedRemoval::remove(at, made, nullptr))
            return;
        if (at == made || QFileInfo(at).path() == at)
            return;
    }
}

// Releases the lock of a design that goes before it was ever saved, and the
// folders made only to hold that lock.
void releaseAbandonedImport(Interfaces::IDesign* design, const QString& design_file, const QString& made_folder)
{
    QObject::connect(design->objectBase(), &QObject::destroyed, [design_file, made_folder]() {
        if (QFileInfo::exists(design_file))
            return;
        Core::FileLocker(QLatin1String(kImportLockSuffix)).releaseOwnLock(design_file);
        removeMadeFolders(QFileInfo(design_file).path(), made_folder);
    });
}

} // namespace

Interfaces::IDesign* DesignConstructor::createImportedDesign(DesignIdParameters parameters, QString* errorMsg,
                                                             ParserOptions options, Core::Interfaces::ITask* task,
                                                             bool* decided,
                                                             const std::function<QStringList()>& named_files)
{
    QString ignored;
    if (!errorMsg)
        errorMsg = &ignored;
    bool ignored_decision = false;
    if (!decided)
        decided = &ignored_decision;
    *decided = false;
    const bool can_ask = !Core::Questions::isCommandLine() && !options.testFlag(Interfaces::IDesignParser::SilentParsing);
    const QString source = parameters.designFilePath;
    const bool empties_first = emptiesExistingFolderFirst(options);
    const Core::FileLocker locker{QLatin1String(kImportLockSuffix)};
    for (;;) {
        QString reason;
        if (!importedNameIsValid(parameters.name, &reason)) {
            // The shell takes the name from the file alone.
            const QString remedy = can_ask
                ? QStringLiteral("rename the file or import it under another name")
                : QStringLiteral("import a copy of the file whose name the design can take");
            *errorMsg = QStringLiteral("The design name \"%1\" taken from %2 cannot be used. %3 Nothing was "
                                       "imported; %4.")
                            .arg(parameters.name, source, reason, remedy);
            return nullptr;
        }
        const QString design_file = importedDesignFile(parameters);
        // A design of the same identity open elsewhere is asked about first
        // (below): the folder is emptied only for an import that can go on.
        QString open_elsewhere;
        if (empties_first && !design_file.isEmpty()
            && importConflict(parameters, QString(), &open_elsewhere).isEmpty()
            && !emptyImportFolder(QFileInfo(design_file).path(), source, named_files, errorMsg)) {
            *decided = true;
            return nullptr;
        }
        QString made_folder;
        bool locked_here = false;
        QString lock_error;
        if (!design_file.isEmpty() && !locker.isLockedByThisProcess(design_file)) {
            const QString folder = QFileInfo(design_file).path();
            // All the folders it makes are the import's: one given up
            // leaves none of them (<session>/designs/Firmware/top, say).
            const QString first_missing = firstMissingFolder(folder);
            if (!first_missing.isEmpty()) {
                if (!QDir().mkpath(folder)) {
                    *errorMsg = QStringLiteral("Cannot create the working folder %1 of the imported design \"%2\".")
                                    .arg(folder, parameters.name);
                    removeMadeFolders(QFileInfo(folder).path(), first_missing);
                    return nullptr;
                }
                made_folder = first_missing;
            }
            locked_here = locker.lockFile(design_file, &lock_error);
            if (!locked_here) {
                removeMadeFolders(folder, made_folder);
                *errorMsg = QStringLiteral("The design file %1 is being created or is open elsewhere (%2). Nothing "
                                           "was imported: an import never writes over an existing design.")
                                .arg(design_file, lock_error);
                return nullptr;
            }
        }
        QString existing_file;
        const QString existing = importConflict(parameters, design_file, &existing_file);
        if (existing.isEmpty()) {
            Interfaces::IDesign* design = createEmptyDesign(parameters, errorMsg, options, task, true, false);
            if (auto* made = design ? qobject_cast<Design*>(design->objectBase()) : nullptr)
                made->setBeingImported(true);
            if (design && !design_file.isEmpty())
                releaseAbandonedImport(design, design_file, made_folder);
            else if (locked_here)
                locker.unlockFile(design_file);
            return design;
        }
        if (locked_here)
            locker.unlockFile(design_file);
        if (!design_file.isEmpty())
            removeMadeFolders(QFileInfo(design_file).path(), made_folder);
        const ImportConflictChoice choice = can_ask ? askAboutImportConflict(existing, existing_file) : ImportConflictChoice::Cancel;
        *decided = can_ask;
        if (choice == ImportConflictChoice::OpenExisting) {
            Interfaces::IDesignManager::instance()->addDesignFromFile(
                existing_file, QString(), AllDesignItems, Interfaces::IDesignParser::DesignParserOption(Interfaces::IDesignParser::DefaultOpenOptions), task,
                true);
            *errorMsg = QStringLiteral("%1 The existing design was opened; nothing was imported from %2.")
                            .arg(existing, source);
            return nullptr;
        }
        const QString other = choice == ImportConflictChoice::OtherName ? askForImportName(parameters.name) : QString();
        if (other.isEmpty()) {
            // Cancelled in the question or in the name prompt.
            *errorMsg = QStringLiteral("%1 Nothing was imported from %2: an import never writes over an existing "
                                       "design. Import it under another name or into another folder.")
                            .arg(existing, source);
            return nullptr;
        }
        *decided = false;
        renameImport(&parameters, other);
    }
}

} // namespace TervalonCore
