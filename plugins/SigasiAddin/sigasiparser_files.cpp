// The Sigasi project files: ".project" (the project name) and
// ".library_mapping.xml" (the VHDL library of each file and folder).
#include "sigasiparser.h"
#include "sigasiparser_p.h"

#include <FirmwareBase/firmwaredesignmanager.h>

#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <structures/designnode.h>

#include <corvexacore/cachekeys.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/safefilewriter.h>
#include <corvexacore/task.h>
#include <corvexacore/xmltext.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

using Core::Interfaces::ITask;
using FirmwareBase::FirmwareDesignManager;
using Logging::Logger;
using TervalonCore::DesignFile;
using TervalonCore::Interfaces::IDesign;

namespace Plugins {

namespace {

// The mapping file is a flat list of Mappings elements below the root. One with Location
// "src/a.vhd" and Library "work" puts that file into work; a Location can name a folder as well.
const char kMappings[] = "Mappings";
const char kLocation[] = "Location";
const char kLibrary[] = "Library";

// Sets the text off with an empty line before and after it, so each operation starts its own
// section in the log.
void heading(const QString& text, Core::Task* task)
{
    log(QString(), task);
    log(text, task);
    log(QString(), task);
}

// A failure that ends an operation: the error, and the task completed;
// failures, when given, collects it for the command's end.
void fail(const QString& message, Core::Task* task, QStringList* failures)
{
    // areProjectsInSync() passes nullptr here: it is const and cannot add to the command's list.
    if (failures)
        failures->append(message);
    // The error has to be logged first, since the result of the completed task depends on its log.
    if (task) {
        task->logError(message);
        task->completeTask(ITask::TaskResultDependantOnLog);
    } else {
        log(message, nullptr, Logger::Error);
    }
}

// The two openings of a message about a file that cannot be opened, one for a file that is not
// there and one for a file that is there but refuses. readDocument() appends the path directly, so
// each text ends with its own blank.
struct Missing
{
    QString missing;
    QString unreadable;
};

// Opens and parses an XML file. On false the error has been reported and a given task completed,
// so the callers just return; doc is to be used only after true.
bool readDocument(const QString& path, const Missing& texts, QDomDocument* doc, Core::Task* task,
                  QStringList* failures)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The system's reason where the name alone does not tell it, and
        // where a link at the path leads.
        const QFileInfo info(path);
        // exists() follows a link, so a link to a missing target takes the "missing" text. The
        // link's target and the system's reason are then added, as the path alone would mislead. A
        // file that is simply absent gets no further reason.
        QString message = (info.exists() ? texts.unreadable : texts.missing) + path;
        if (info.isSymLink())
            message += QStringLiteral(" (")
                + SigasiParser::tr("it is a symbolic link to %1: %2").arg(info.symLinkTarget(), file.errorString())
                + QLatin1Char(')');
        else if (info.exists())
            message += QStringLiteral(" (") + file.errorString() + QLatin1Char(')');
        fail(message, task, failures);
        return false;
    }
    QString error;
    int line = 0;
    int column = 0;
    // The document's declaration names its encoding.
    if (!Core::XmlText::parse(doc, &file, &error, &line, &column)) {
        fail(SigasiParser::tr("The input file \"") + path
                 + SigasiParser::tr("\" could not be parsed by QDomDocument. Error on line %1 column %2: %3")
                       .arg(line)
                       .arg(column)
                       .arg(error),
             task, failures);
        return false;
    }
    return true;
}

// The whole file is replaced only by complete new content: a failed write
// keeps the old file and says why. A link replaced at the path is named.
bool writeDocument(const QString& path, const QDomDocument& doc, const QString& failed, const QString& done,
                   Core::Task* task, QStringList* notes, QStringList* failures)
{
    QString error;
    QString text;
    QString linkNote;
    // The document is turned into text first, and the writer runs only if that succeeded, so a
    // document that cannot be serialized never touches the file on disk.
    if (!Core::XmlText::serialize(doc, 2, &text, &error)
        || !Core::SafeFileWriter::writeFile(path, text.toUtf8(), &error, Core::SafeFileWriter::ReplaceLink,
                                            &linkNote)) {
        log(failed + QLatin1Char(' ') + error, task, Logger::Error);
        // Unlike in fail(), the lists must not be null here, and the task is not completed: the
        // calling command goes on with its other steps and ends the task itself.
        failures->append(failed + QLatin1Char(' ') + error);
        return false;
    }
    if (!linkNote.isEmpty()) {
        log(linkNote + QLatin1Char('.'), task);
        notes->append(linkNote + QLatin1Char('.'));
    }
    log(done, task);
    return true;
}

// The source type is a set of flags, so the HDL bit is masked out instead of comparing the whole
// value. The callers check for a null file beforehand.
bool isHdlFile(const DesignFile* file)
{
    return (FirmwareDesignManager::instance()->fileFirmwareSourceType(file) & FirmwareDesignManager::SourceTypeHDL)
           != 0;
}

// Judges by the name alone, for files found on disk that have no DesignFile to ask.
bool isHdlFileName(const QString& name)
{
    return (FirmwareDesignManager::instance()->fileNameFirmwareSourceType(name) & FirmwareDesignManager::SourceTypeHDL)
           != 0;
}

// Brings a path into the one spelling used for the keys of the export and for matching files in
// the import: "src/./a.vhd" and "src//a.vhd" both become "src/a.vhd". Comparing a path that did
// not pass through here could miss its entry.
QString nativeClean(const QString& path)
{
    return Core::FileUtils::toNativeSeparators(QDir::cleanPath(path));
}

// A name that can be a design's name: not empty, no folder parts.
bool acceptableDesignName(const QString& name)
{
    // "top" passes. Blanks only, "a/b" and "a\b" are refused, and so is "a..b", because two dots
    // are refused anywhere in the name.
    return !name.trimmed().isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && !name.contains(QLatin1String(".."));
}

Missing projectTexts()
{
    return {SigasiParser::tr("Project file does not exist. Cannot open it: "),
            SigasiParser::tr("Cannot open project file: ")};
}

// Shared by the import and by areProjectsInSync(), which both read the mapping file; the export
// has texts of its own.
Missing importTexts()
{
    return {SigasiParser::tr("Template library mapping file does not exist. Cannot open it: "),
            SigasiParser::tr("Cannot open template library mapping file: ")};
}

} // namespace

// A null design gives false. One of the two files is enough, so the other may still be missing
// when the sync begins; readDocument() then reports it.
bool SigasiParser::sigasiProjectExists(const IDesign* design) const
{
    return design && (QFile::exists(mappingFilePath(design)) || QFile::exists(projectFilePath(design)));
}

// Changes only the name and writes the rest of the document back as it was parsed, so other
// settings in the project file survive.
bool SigasiParser::syncToSigasiProjectFile(IDesign* design, Core::Task* task)
{
    heading(tr("Updating Sigasi project file."), task);
    const QString path = projectFilePath(design);
    QDomDocument doc;
    if (!readDocument(path, projectTexts(), &doc, task, &m_failures))
        return false;
    QDomElement root = doc.documentElement();
    // Looks at direct children of the root only; a name element nested deeper, inside another
    // element, is not mistaken for the project's name.
    const QDomElement old_name = root.firstChildElement(QStringLiteral("name"));
    QDomElement name = doc.createElement(QStringLiteral("name"));
    // As a text node the name needs no escaping here: the serializer takes care of characters such
    // as "&".
    name.appendChild(doc.createTextNode(design->designName()));
    // Replacing keeps the element's place among its siblings; only a file without a name gets it
    // appended at the end.
    if (old_name.isNull())
        root.appendChild(name);
    else
        root.replaceChild(name, old_name);
    return writeDocument(path, doc, tr("Failed to write out updated project file."),
                         tr("Successfully wrote out updated project file."), task, &m_notes, &m_failures);
}

bool SigasiParser::syncFromSigasiProjectFile(IDesign* design, Core::Task* task)
{
    heading(tr("Importing settings from Sigasi project file."), task);
    QDomDocument doc;
    if (!readDocument(projectFilePath(design), projectTexts(), &doc, task, &m_failures))
        return false;
    const QDomElement name = doc.documentElement().firstChildElement(QStringLiteral("name"));
    // A project file without a name has nothing to say about the design's name. That counts as
    // success and the design keeps its name.
    if (name.isNull())
        return true;
    // The name comes from a file the user or another program can edit, so it is checked before it
    // reaches the design. A refusal returns false without completing the task.
    if (!acceptableDesignName(name.text())) {
        const QString refusal =
            tr("The Sigasi project's name \"%1\" cannot be the design's name: a design name is not empty and names "
               "no folder. The design keeps its name \"%2\".")
                .arg(name.text(), design->designName());
        log(refusal, task, Logger::Error);
        m_failures.append(refusal);
        return false;
    }
    design->setDesignName(name.text());
    return true;
}

// Collects path and library pairs from the design and the folder, then merges them into the
// document, which is written in one go at the end. With "src/a.vhd" in library lib1 and a stray
// "tb/x.vhd" on disk, the first is written with lib1 and the second as "not mapped".
bool SigasiParser::exportLibraryMappingsToSigasi(IDesign* design, bool update_existing, Core::Task* task)
{
    heading(tr("Exporting library mappings to Sigasi library mapping file."), task);
    const QString path = mappingFilePath(design);
    QDomDocument doc;
    if (!readDocument(path,
                      {tr("Library mapping file does not exist. Cannot open it: "),
                       tr("Cannot open library mapping file: ")},
                      &doc, task, &m_failures))
        return false;
    const QString working = design->workingFolderPath();
    // A design of many thousand files takes seconds: the window lives on at
    // each file and entry.
    Core::LongOperation exporting(tr("Exporting the library mappings to %1").arg(QDir::toNativeSeparators(path)));

    // The design's HDL files inside the working folder, and the node folder
    // of each: the first file met in a folder gives the folder its library.
    QMap<QString, QString> entries;
    // Remembers which folders already have their library, so that a later file of the same folder
    // does not overwrite it.
    QSet<QString> folders;
    for (DesignFile* file : design->designFiles(QString(), false, true)) {
        exporting.step();
        if (!file || !Core::FileUtils::pathStartsWith(file->actualFilePath(), working, Qt::CaseInsensitive)
            || !isHdlFile(file))
            continue;
        const QString location = nativeClean(file->relativeFilePathToDir(working));
        // The import sets categories with the same "::" separator, so a library name written here
        // is taken apart there in the same way.
        QString library = file->getCategoryString(QStringLiteral("::"), -1);
        // A design file without a category belongs to work, the library the import falls back to
        // as well.
        if (library.isEmpty())
            library = QStringLiteral("work");
        const TervalonCore::DesignNode* node = file->designNode();
        if (!node)
            continue;
        const QString folder = nativeClean(node->workingFolderPath(library));
        // Example: a.vhd in lib1 comes first and b.vhd in lib2 second, both of one folder. The
        // folder's entry stays lib1, and b.vhd gets lib2 through its own entry below.
        if (!folders.contains(folder)) {
            entries.insert(folder, library);
            folders.insert(folder);
        }
        entries.insert(location, library);
    }
    // HDL files in the working folder that are not the design's stay out of
    // every library; the design's own keep theirs.
    Core::FileUtils finder(false);
    for (const QFileInfo& found : finder.findFilesUnderDir(working, QStringLiteral("*.*"))) {
        exporting.step();
        const QString location = nativeClean(QDir(working).relativeFilePath(found.absoluteFilePath()));
        // Runs after the loop over the design because it relies on the finished entries: a path
        // already listed keeps its library, and the rest are judged by their file name.
        if (!entries.contains(location) && isHdlFileName(found.fileName()))
            entries.insert(location, notMapped());
    }

    QDomElement root = doc.documentElement();
    // A project made from the template skips this part and gets all entries appended. For an
    // existing one, elements are updated first and only what is left over is appended.
    if (update_existing) {
        // The entries by the path they name, as comparePaths takes paths as
        // the same: an element updates the first of them, in the entries'
        // order, that no element updated before.
        QHash<QString, QStringList> by_path;
        // One key can stand for several entries, as two paths may differ only in case. "src/A.vhd"
        // and "src/a.vhd" share a key and keep the map's order: the first matching element takes
        // the former, the second the latter.
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            by_path[Core::comparablePath(it.key(), Qt::CaseInsensitive)].append(it.key());
        for (QDomElement element = root.firstChildElement(QLatin1String(kMappings)); !element.isNull();
             element = element.nextSiblingElement(QLatin1String(kMappings))) {
            exporting.step();
            const QString location = element.attribute(QLatin1String(kLocation));
            if (location.isEmpty())
                continue;
            const auto same = by_path.find(Core::comparablePath(location, Qt::CaseInsensitive));
            // An element that matches no entry, or comes after all entries of its path have been
            // used, stays in the document unchanged.
            if (same == by_path.end() || same->isEmpty())
                continue;
            const QString key = same->takeFirst();
            // take() also removes the entry, so the loop below appends only paths that had no
            // element. With 3 entries and 2 matching elements, 1 is appended.
            const QString library = entries.take(key);
            log(tr("> Updating library mapping for item: ") + location + tr(" from ")
                    + element.attribute(QLatin1String(kLibrary)) + tr(" to ") + library,
                task);
            element.setAttribute(QLatin1String(kLibrary), library);
        }
    }
    // The map is sorted by path, so new elements are appended in path order whatever order the
    // files were met in.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        exporting.step();
        QDomElement element = doc.createElement(QLatin1String(kMappings));
        root.appendChild(element);
        element.setAttribute(QLatin1String(kLocation), it.key());
        log(tr("> Adding library mapping for new item: ") + it.key() + tr(" to ") + it.value(), task);
        element.setAttribute(QLatin1String(kLibrary), it.value());
    }
    // The mapping file is written only when the program goes on.
    if (givenUpForEnd(tr("The export of the library mappings to %1").arg(path), task, &m_failures))
        return false;
    return writeDocument(path, doc, tr("Failed to write updated library mappings to output file."),
                         tr("Successfully wrote updated library mappings to output file."), task, &m_notes,
                         &m_failures);
}

// Works in two phases: first it reads the mapping and gathers the changes, then it applies them.
// Up to the check between the two, no category is touched, so an end of the program leaves the
// design whole. Afterwards the changes run through without a return.
bool SigasiParser::importLibraryMappingsFromSigasi(IDesign* design, Core::Task* task)
{
    heading(tr("Importing library mappings from Sigasi library mapping file."), task);
    const QString mapping = mappingFilePath(design);
    QDomDocument doc;
    if (!readDocument(mapping, importTexts(), &doc, task, &m_failures))
        return false;
    const QString working = design->workingFolderPath();
    // A design of many thousand files takes seconds: the window lives on at
    // each file and entry.
    Core::LongOperation importing(tr("Importing the library mappings of %1").arg(QDir::toNativeSeparators(mapping)));
    // The design's HDL files, each with the path the mapping names it by.
    QList<QPair<QPointer<DesignFile>, QString>> pending;
    for (DesignFile* file : design->designFiles(QString(), false, true)) {
        importing.step();
        // Links are left out of this list, so they take no library from a folder or from the
        // "work" fallback.
        if (file && !file->isLink() && isHdlFile(file))
            pending.append({file, nativeClean(file->relativeFilePathToDir(working))});
    }
    // What the mapping gives: the library of each file it names, and of each
    // folder, by the path as FileUtils::pathStartsWith compares it; a folder
    // named again keeps its last library.
    struct Change
    {
        QPointer<DesignFile> file;
        QString library;
        // Named by a mapping of its own, not through its folder's.
        bool own = false;
    };
    // Filled in two passes: the files named by the mapping come first, then the remaining ones
    // with their folder's library.
    QList<Change> changes;
    QSet<QString> mapped;
    QHash<QString, QString> folders;
    const QDomElement root = doc.documentElement();
    for (QDomElement element = root.firstChildElement(QLatin1String(kMappings)); !element.isNull();
         element = element.nextSiblingElement(QLatin1String(kMappings))) {
        importing.step();
        // Both attributes have to be there, but either may be empty: an empty Library is a value
        // of its own and is not skipped.
        if (!element.hasAttribute(QLatin1String(kLocation)) || !element.hasAttribute(QLatin1String(kLibrary)))
            continue;
        const QString location = element.attribute(QLatin1String(kLocation));
        const QString library = element.attribute(QLatin1String(kLibrary));
        const QString absolute = working + QDir::separator() + location;
        // Whatever is not a file on disk is stored as a folder, paths that do not exist included.
        // The search below starts at the file's own path, so a design file missing on disk can
        // still find its mapping here.
        if (!QFileInfo(absolute).isFile()) {
            folders.insert(Core::comparablePath(absolute, Qt::CaseInsensitive), library);
            continue;
        }
        DesignFile* file = design->hasFileAtPath(absolute, Qt::CaseInsensitive);
        // The mapping may name files that the design does not hold or that are no HDL files; they
        // are passed over, and nothing is added to the design here.
        if (!file || !isHdlFile(file))
            continue;
        changes.append({file, library, true});
        // The path is taken from the design file and not from Location. It is then the same string
        // as in pending, even where the mapping spells the path in a different case.
        mapped.insert(nativeClean(file->relativeFilePathToDir(working)));
    }
    // Files without a mapping of their own take the deepest mapped folder
    // that holds them (whole path components only), else "work".
    for (const auto& [file, relative] : std::as_const(pending)) {
        importing.step();
        if (!file || mapped.contains(relative))
            continue;
        QString library = QStringLiteral("work");
        const QString path = QDir::cleanPath(QDir::fromNativeSeparators(file->actualFilePath()));
        // Climbs from the file to the root and stops at the first hit, which is the deepest one.
        // For "/w/src/rtl/a.vhd" it tries that path, then "/w/src/rtl", "/w/src", "/w" and "/".
        // With "/w/src" in lib1 and "/w/src/rtl" in lib2 the file gets lib2. "/w/src2/b.vhd" never
        // meets "/w/src", because whole components are cut off.
        for (QString folder = path; !folder.isEmpty();) {
            const auto found = folders.constFind(Core::comparablePath(folder, Qt::CaseInsensitive));
            if (found != folders.cend()) {
                library = *found;
                break;
            }
            const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
            // Ends the climb in each case: "/w" becomes "/", while "/" itself and a name without a
            // slash become empty, which stops the loop. Without the size check "/" would lead to
            // "/" forever.
            folder = slash > 0                        ? folder.left(slash)
                     : slash == 0 && folder.size() > 1 ? QStringLiteral("/")
                                                       : QString();
        }
        changes.append({file, library, false});
    }
    // Nothing changes once the program is to end: the design is saved as
    // it was.
    if (givenUpForEnd(tr("The import of the library mappings from %1").arg(mapping), task, &m_failures))
        return false;
    // Started only after the last early return, so the cycle is always ended below.
    CoreGui::TreeNode* tree = design->filesObserver();
    if (tree)
        tree->startTreeProcessingCycle();
    for (const Change& change : std::as_const(changes)) {
        importing.step();
        // The file may have been deleted since the change was gathered.
        if (!change.file)
            continue;
        // Libraries that come through a folder or the fallback are set without a comparison and
        // without a log line; only a file's own mapping is compared and logged below.
        if (!change.own) {
            change.file->setCategoryString(change.library, QStringLiteral("::"));
            continue;
        }
        const QString old = change.file->getCategoryString(QStringLiteral("::"), -1);
        // An equal library leaves the file untouched and the log free of lines that report no
        // change.
        if (old == change.library)
            continue;
        log(tr("Updating library mapping on file \"%1\". Old: \"%2\", New: \"%3\".")
                .arg(change.file->actualFilePath(), old, change.library),
            task);
        // "not mapped" is a marker and no library name, so a file marked with it loses its
        // category.
        change.file->setCategoryString(change.library == notMapped() ? QString() : change.library,
                                       QStringLiteral("::"));
    }
    if (tree)
        tree->endTreeProcessingCycle(true);
    return true;
}

// Only reads, and changes neither side. It compares the files that the mapping names: folder
// entries and files outside the design are passed over. False is also returned when the mapping
// file cannot be read, in which case the error has been reported instead of a verdict.
bool SigasiParser::areProjectsInSync(IDesign* design, Core::Task* task) const
{
    heading(tr("Checking if projects are out of sync."), task);
    QDomDocument doc;
    if (!readDocument(mappingFilePath(design), importTexts(), &doc, task, nullptr))
        return false;
    const QString working = design->workingFolderPath();
    bool in_sync = true;
    Core::LongOperation comparing(tr("Comparing the library mappings with the design"));
    const QDomElement root = doc.documentElement();
    for (QDomElement element = root.firstChildElement(QLatin1String(kMappings)); !element.isNull();
         element = element.nextSiblingElement(QLatin1String(kMappings))) {
        comparing.step();
        if (!element.hasAttribute(QLatin1String(kLocation)) || !element.hasAttribute(QLatin1String(kLibrary)))
            continue;
        const QString absolute = working + QDir::separator() + element.attribute(QLatin1String(kLocation));
        if (!QFileInfo(absolute).isFile())
            continue;
        const DesignFile* file = design->hasFileAtPath(absolute, Qt::CaseInsensitive);
        if (!file || !isHdlFile(file))
            continue;
        const QString library = element.attribute(QLatin1String(kLibrary));
        const QString category = file->getCategoryString(QStringLiteral("::"), -1);
        // The names are compared exactly, case included: "Work" and "work" count as a difference.
        if (category != library) {
            log(tr("Found project difference: Library mapping on file \"%1\" changed from \"%2\" to \"%3\".")
                    .arg(file->actualFilePath(), category, library),
                task);
            // The loop goes on after the first difference, so that the log lists each one.
            in_sync = false;
        }
    }
    const QString verdict = in_sync ? tr("Projects are in sync, nothing to do here.") : tr("Projects are out of sync.");
    // With a task the verdict is the text of a completed step; without one it goes through log()
    // so that it is not lost.
    if (task)
        task->addCompletedSubTasks(1, verdict);
    else
        log(verdict, nullptr);
    return in_sync;
}

} // namespace Plugins
