#include "xilinxparser.h"

#include "xilinxparser_p.h"
#include "xilinxparser_tasks.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/importreport.h>
#include <FirmwareBase/firmwarescriptpreprocessor.h>

#include <creation/newdesignwizardpage.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>

#include <corvexacore/longoperation.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/regularfilereader.h>
#include <corvexagui/codeeditorwidget.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

#include <algorithm>

// Importing a PRJ file list (the project file of XST): groups of three
// tokens, file type, library and file, each naming one HDL file.

using Logging::Logger;
using TervalonCore::DesignFile;
using TervalonCore::NewDesignWizardPage;

namespace Plugins {

namespace {

const char kHdsCategory[] = "HDL Author Schematic & Symbol Folders";

// Served between the files of a list, so that the import's Stop is heard.
// What runs meanwhile cannot take what the reading holds: the design it
// makes is its own until the end, its files are guarded, and the parser and
// its task live as long as the program.
void serveEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

using Core::RegularFileReader;

// Past this many groups of unknown file types, a list is no list of XST's:
// the rest are counted, not each named, so that the messages stay few
// whatever the list holds.
constexpr int kNamedUnknownGroups = 100;

// One line of a list, cut into words: runs of characters between white space
// (blanks, tabs, a carriage return); a double-quoted run keeps its blanks
// and its quotes; a word that starts with "#" outside quotes starts a
// comment, which runs to the end of the line, as XST reads it. A word longer
// than any path is not built, only measured, so that reading stays linear
// in the size of the list.
struct PrjLine
{
    QStringList words;
    qsizetype longest = 0;
    bool unclosedQuote = false;
};

PrjLine prjLineOf(QStringView line)
{
    PrjLine result;
    QString word;
    qsizetype length = 0;
    bool quoted = false;
    const auto endWord = [&]() {
        if (length > 0 && length <= RegularFileReader::MaximumWordLength)
            result.words.append(word);
        result.longest = std::max(result.longest, length);
        word.clear();
        length = 0;
    };
    for (const QChar c : line) {
        if (!quoted && c.isSpace()) {
            endWord();
            continue;
        }
        if (!quoted && length == 0 && c == QLatin1Char('#'))
            break;
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (++length <= RegularFileReader::MaximumWordLength)
            word.append(c);
    }
    endWord();
    result.unclosedQuote = quoted;
    return result;
}

// A library or a file as the list names it: the quotes only group.
QString unquoted(QString word)
{
    return word.remove(QLatin1Char('"'));
}

bool isLanguage(const QString& word)
{
    return word == QLatin1String("vhdl") || word == QLatin1String("verilog");
}

// Names, for each file the list names, the variants found beside it that
// the design took: the list does not name them.
void reportVariants(const XilinxParser* parser, const XilinxParser::IDesign* design,
                    const QList<QPair<QString, QPointer<TervalonCore::DesignFile>>>& variants_beside,
                    Core::Interfaces::ITask* task)
{
    QStringList named;
    QHash<QString, QStringList> taken;
    for (const auto& [file, variant] : variants_beside) {
        if (!variant || variant->design() != design)
            continue;
        if (!taken.contains(file))
            named << file;
        taken[file] << variant->actualFilePath();
    }
    for (const QString& file : std::as_const(named))
        parser->addParseNote(FirmwareBase::architectureVariantsNote(file, taken.value(file)), task);
}

} // namespace

XilinxParser::IDesign* XilinxParser::parseDesignFromPrjScript(DesignIdParameters parameters,
                                                              DesignParserOption options,
                                                              Core::Interfaces::ITask* task) const
{
    using namespace ParserTasks;
    const QString prj = parameters.designFilePath;
    const QFileInfo info(prj);
    bool add_architectures = true;
    bool add_hds_folders = true;
    DesignParserOption last;
    d->prjStopRequested = false;

    // Ended while the parsers looked at the list: it is not read again.
    if (importGivenUp(prj, nullptr))
        return nullptr;
    // Verify on the preprocessing page reads a copy of the list in the
    // session folder: its relative entries name files beside the list the
    // page shows, as the import will read them, and the windows name the
    // list the user sees.
    QString prj_folder = info.absolutePath();
    QString shown_name = info.fileName();
    const QString shown = d->preprocessor ? d->preprocessor->inputFilePath() : QString();
    if (!shown.isEmpty() && info.absoluteFilePath() == FirmwareBase::FirmwareScriptPreprocessor::previewFilePath(shown)) {
        prj_folder = QFileInfo(shown).absolutePath();
        shown_name = QFileInfo(shown).fileName();
    }
    // Stopped from the long-operation window before the wizard showed.
    const auto stoppedBeforeTheWizard = [&]() -> IDesign* {
        if (FirmwareBase::importToBeGivenUp()) {
            importGivenUp(prj, nullptr, nullptr);
            return nullptr;
        }
        addParseError(QStringLiteral("The import of %1 was stopped; nothing was imported.")
                          .arg(FirmwareBase::FirmwareScriptPreprocessor::shownFilePath(prj)));
        return nullptr;
    };
    // Read before anything is shown or made: a list that cannot be read (a
    // pipe, a device, a folder, too large) or that is no text is refused.
    QString content;
    {
        // A list of a million lines takes a while to read before the wizard
        // shows: the window stays painted and names the work, and its Stop
        // ends the import with nothing shown or made.
        Core::LongOperation reading(QStringLiteral("Reading %1").arg(shown_name), Core::LongOperation::CanStop);
        QByteArray bytes;
        QString read_error;
        if (!Core::RegularFileReader::read(prj, &bytes, &read_error)) {
            addParseError(QStringLiteral("Cannot read the project script: %1").arg(read_error));
            return nullptr;
        }
        if (reading.stopped())
            return stoppedBeforeTheWizard();
        const qsizetype nul = bytes.indexOf('\0');
        if (nul >= 0) {
            addParseError(QStringLiteral("The project script %1 holds a NUL byte (at byte %2): it is no text file "
                                         "list. Nothing was imported.")
                              .arg(prj)
                              .arg(nul));
            return nullptr;
        }
        content = Core::RegularFileReader::text(bytes);
        if (reading.stopped())
            return stoppedBeforeTheWizard();
    }

    if (!options.testFlag(SilentParsing)) {
        if (!d->prjWizard) {
            d->prjWizard = new QWizard;
            d->prjWizard->setWindowTitle(QStringLiteral("Import Xilinx Project Script"));
            d->prjDesignPage = new NewDesignWizardPage(
                NewDesignWizardPage::FieldsAllExceptInputFile, tr("Design Details"),
                tr("This wizard allows you to parse a design from a Xilinx Project Script (.prj)"), parameters,
                QString());
            d->prjDesignPage->setExistingFolderHandlingFromParserOptionFlags(options);
            d->prjPreprocessPage = new QWizardPage;
            d->prjPreprocessPage->setTitle(QStringLiteral("Preprocess Input Script"));
            auto* layout = new QVBoxLayout(d->prjPreprocessPage);
            d->preprocessor = new FirmwareBase::FirmwareScriptPreprocessor(QString());
            layout->addWidget(d->preprocessor);
            if (d->preprocessor->layout())
                d->preprocessor->layout()->setContentsMargins(0, 0, 0, 0);
            d->prjWizard->addPage(d->prjDesignPage);
            d->prjWizard->addPage(d->prjPreprocessPage);
            d->prjWizard->setMinimumSize(870, 770);
            d->preprocessor->setFileDescription(QStringLiteral("Xilinx Project Script"));
        } else {
            ImportSteps::restartWizard(d->prjWizard, d->prjDesignPage, parameters, options);
        }
        {
            // The page's editor takes seconds to load a list of a million
            // lines: the Stop of its window ends the import, and no wizard
            // shows a part of the list.
            Core::LongOperation loading(QStringLiteral("Loading %1").arg(info.fileName()),
                                        Core::LongOperation::CanStop);
            if (!d->preprocessor->refreshForFile(prj) || loading.stopped()) {
                d->preprocessor->closeFile();
                return stoppedBeforeTheWizard();
            }
        }
        if (d->prjWizard->exec() != QDialog::Accepted) {
            d->preprocessor->closeFile();
            d->parseCancelled = true;
            return nullptr;
        }
        d->preprocessor->writeSettings();
        // The preprocessed text is imported; the user's file stays as it is.
        content = d->preprocessor->codeEditor()->toPlainText();
        d->preprocessor->closeFile();
        options = ImportSteps::readDesignPage(d->prjWizard, d->prjDesignPage, options, &parameters, &last);
        add_architectures = d->preprocessor->addAllAvailableArchitectures();
        add_hds_folders = d->preprocessor->addAllHdlAuthorHdsFolders();
    } else {
        // Without a wizard, identity and working folder are what the design
        // page proposes; a page of its own, so that a wizard on screen (the
        // preprocessor verifies through this import) stays untouched.
        QWizard wizard;
        auto* page = new NewDesignWizardPage(NewDesignWizardPage::FieldsAllExceptInputFile, QString(), QString(),
                                             parameters, QString());
        page->setExistingFolderHandlingFromParserOptionFlags(options);
        wizard.addPage(page);
        options = ImportSteps::readDesignPage(&wizard, page, options, &parameters, &last);
    }
    d->lastImportOptions = last;

    // From the wizard's Finish (or at once, without one) to the design made:
    // a list of a million lines takes seconds, the window names the work and
    // paints throughout, and its Stop ends the import with nothing imported.
    Core::LongOperation importing(QStringLiteral("Importing %1").arg(shown_name), Core::LongOperation::CanStop);
    const auto stoppedBeforeTheDesign = [&]() -> IDesign* {
        addParseError(QStringLiteral("The import of %1 was stopped; nothing was imported.").arg(prj));
        return nullptr;
    };

    QList<QPair<QString, Logger::MessageType>> pending;
    const auto note = [&pending](const QString& message, Logger::MessageType type = Logger::Info) {
        pending.append(qMakePair(message, type));
    };
    // Counted as the list's blanks split it, to show surplus white space; a
    // list of a million lines takes a while to count, and the end is heard
    // between its slices.
    qsizetype raw_count = 1;
    constexpr qsizetype kCountSlice = 1 << 20;
    for (qsizetype at = 0; at < content.size(); at += kCountSlice) {
        if (FirmwareBase::importToBeGivenUp()) {
            importGivenUp(prj, nullptr, nullptr);
            return nullptr;
        }
        if (!importing.step())
            return stoppedBeforeTheDesign();
        const auto from = content.cbegin() + at;
        const auto to = content.cbegin() + qMin(content.size(), at + kCountSlice);
        raw_count += std::count_if(from, to, [](QChar c) {
            return c == QLatin1Char(' ') || c == QLatin1Char('\n') || c == QLatin1Char('\t');
        });
    }

    // Each line holds whole file groups: a line that leaves a group short
    // (a file type and a library, no file) is reported and skipped rather
    // than taking the next line's first token as its file. A line of two
    // words without a file type is the older form, "library file", of a
    // VHDL source.
    QMap<QString, QString> files;
    qsizetype token_count = 0;
    qsizetype unknown_groups = 0;
    bool given_up = false;
    bool stopped = false;
    RegularFileReader::forEachLine(
        content,
        [&](qsizetype line_number, QStringView line) {
            // A list of a million lines takes seconds to read: the end and
            // the window's Stop are heard between its lines.
            if (given_up || stopped || ((line_number & 0xfff) == 0 && (given_up = FirmwareBase::importToBeGivenUp())))
                return;
            if ((line_number & 0x3f) == 0 && !importing.step()) {
                stopped = true;
                return;
            }
            const PrjLine words = prjLineOf(line);
            token_count += words.words.size();
            if (words.longest > RegularFileReader::MaximumWordLength) {
                note(QStringLiteral("Parsing: ") + RegularFileReader::longWordText(line_number, words.longest)
                         + QStringLiteral(" The line is ignored."),
                     Logger::Warning);
                return;
            }
            if (words.unclosedQuote) {
                note(QStringLiteral("Parsing: Line %1 has a double quote that is not closed (%2). The line is ignored.")
                         .arg(line_number)
                         .arg(RegularFileReader::excerpt(words.words.join(QLatin1Char(' ')))),
                     Logger::Warning);
                return;
            }
            QStringList groups = words.words;
            if (groups.size() == 2 && !isLanguage(groups.first()))
                groups.prepend(QStringLiteral("vhdl"));
            if (groups.size() % 3 != 0) {
                note(QStringLiteral("Parsing: Line %1 holds an incomplete file group (%2). The line is ignored.")
                         .arg(line_number)
                         .arg(RegularFileReader::excerpt(groups.join(QLatin1Char(' ')))),
                     Logger::Warning);
                return;
            }
            for (qsizetype at = 0; at + 2 < groups.size(); at += 3) {
                const QString& type = groups.at(at);
                if (!isLanguage(type)) {
                    if (++unknown_groups <= kNamedUnknownGroups)
                        note(QStringLiteral("Parsing: Found unrecognized file type (%1). Parsing will continue with "
                                            "this file and library group ignored.")
                                 .arg(type),
                             Logger::Warning);
                    continue;
                }
                const QString library = unquoted(groups.at(at + 1));
                const QString file = unquoted(groups.at(at + 2));
                const QString unholdable = ImportSteps::unusableFileNote(line_number, prj, file, library);
                if (!unholdable.isEmpty()) {
                    note(QStringLiteral("Parsing: ") + unholdable, Logger::Warning);
                    continue;
                }
                files.insert(file, library);
                note(QStringLiteral("Parsing: Found HDL file (%1) belonging to library (%2).").arg(file, library));
            }
        },
        [&](qsizetype line_number, qsizetype length) {
            note(QStringLiteral("Parsing: ") + RegularFileReader::longLineText(line_number, length)
                     + QStringLiteral(" The line is ignored."),
                 Logger::Warning);
        });
    if (given_up || FirmwareBase::importToBeGivenUp()) {
        // What the reading found of a large list is left to the ending
        // program, as the design would be.
        FirmwareBase::leaveListsOfGivenUpImport(files, pending);
        importGivenUp(prj, nullptr, nullptr);
        return nullptr;
    }
    if (stopped || importing.stopped())
        return stoppedBeforeTheDesign();
    if (unknown_groups > kNamedUnknownGroups)
        note(QStringLiteral("Parsing: %1 further groups of unrecognized file types were ignored.")
                 .arg(unknown_groups - kNamedUnknownGroups),
             Logger::Warning);
    pending.prepend(qMakePair(QStringLiteral("Parsing: Found %1 tokens in input file...").arg(raw_count), Logger::Info));
    if (token_count != raw_count)
        pending.insert(1, qMakePair(QStringLiteral("Parsing: Number of tokens reduced to %1 after removing "
                                                   "meaningless tokens...")
                                        .arg(token_count),
                                    Logger::Info));

    // A list that names no file gives no design: an empty one is no success.
    if (files.isEmpty()) {
        addParseError(token_count == 0
                          ? QStringLiteral("The project script %1 is empty: it names no file. Nothing was imported.")
                                .arg(prj)
                          : QStringLiteral("The project script %1 names no file in a \"vhdl\" or \"verilog\" group "
                                           "(\"vhdl library file\" per line). Nothing was imported.")
                                .arg(prj));
        return nullptr;
    }

    QString error;
    bool decided = false;
    // With the page's folder policy: a folder to be emptied first is emptied
    // before anything of the design is made in it, and never when it holds
    // one of the files the list names.
    const auto named_files = [&files, &prj_folder]() {
        FirmwareBase::ImportEndCheck ending;
        QStringList paths;
        paths.reserve(files.size());
        const QDir folder(prj_folder);
        for (auto it = files.constBegin(); it != files.constEnd() && !ending(); ++it) {
            const QString path = FirmwareBase::inputPathBelowRoot(it.key(), prj_folder);
            paths << (FirmwareBase::isRelativeInputPath(path) ? folder.absoluteFilePath(path) : path);
        }
        return paths;
    };
    IDesign* design =
        d->designConstructor.createImportedDesign(parameters, &error, last, nullptr, &decided, named_files);
    if (!design && (decided || !d->designConstructor.validateConstructedDesign(design, nullptr, error, options))) {
        addParseError(error);
        return nullptr;
    }
    // The design that verifies the page's list goes with the verifying: it
    // is named, in the windows of its work, after the list the page shows.
    if (design && shown_name != info.fileName())
        design->setDesignName(shown_name.section(QLatin1Char('.'), 0, 0));

    ITask* own = activeTask(ParsingDesignFromPrjFile);
    const QString name = info.fileName();
    if (own) {
        own->setDisplayName(tr("Parsing File: ") + name);
        if (task && task != own)
            own->setParentTask(task);
        own->setTaskType(options.testFlag(NestedOperation) ? ITask::TaskLocal : ITask::TaskGlobal);
    }
    if (own)
        own->startTask(int(files.size()) * (add_architectures ? 2 : 1) + (add_hds_folders ? 1 : 0),
                       tr("Parsing File: ") + name);
    // Each pass over a list of a million files takes seconds: every one hears
    // the end and the window's Stop between its files, as the reading does
    // between its lines.
    FirmwareBase::ImportEndCheck ending(Core::LongOperation::StopsWithOuter);
    QList<QPointer<DesignFile>> items;
    // A path that climbs above the root is kept as the system reads it.
    QMap<QString, QString> cleaned;
    // Each variant, beside the file it was found for.
    QList<QPair<QString, QPointer<DesignFile>>> variants_beside;
    // Every folder is listed once for all its files: a lookup per file would
    // list a folder of n files n times.
    QHash<QString, QStringList> variants_of;
    // Given up for the program's end (the design was never in a processing
    // cycle), or stopped by the user: nothing of the design is kept.
    const auto givenUp = [&]() -> IDesign* {
        // Those the design took go with it, at once; those it did not take
        // hold nothing on disk and are left to the system, as the design may
        // be, which takes them back as the program ends: freeing a million
        // of them one by one would hold the ending for seconds. So are the
        // lists of the reading, as long as the design.
        FirmwareBase::leaveListsOfGivenUpImport(files, cleaned, variants_of, variants_beside, items, pending);
        importGivenUp(prj, own, design, OutsideCycle);
        return nullptr;
    };
    const auto abandon = [&]() -> IDesign* {
        // The ending stops running work as a user's Stop does: it is told
        // as the ending.
        if (FirmwareBase::importToBeGivenUp())
            return givenUp();
        // Those the design took go with it.
        for (const QPointer<DesignFile>& item : std::as_const(items)) {
            if (item && item->design() != design && !item->parent())
                delete item.data();
        }
        FirmwareBase::letGoOfGivenUpDesign(design);
        const QString message = QStringLiteral("The import of %1 was stopped; nothing was imported.").arg(prj);
        addParseError(message);
        if (own) {
            own->stopTask(message, Logger::Warning);
            own->removeParentTask();
        }
        return nullptr;
    };

    // What reading found is logged once the task runs, so that its log keeps
    // it; what it could not take is part of the answer too.
    for (const auto& message : std::as_const(pending)) {
        if (ending())
            return givenUp();
        if (ending.stopped())
            return abandon();
        log(own, message.first, message.second);
        if (message.second == Logger::Warning)
            d->parseNotes.append(message.first);
    }
    // A message a line of a large list: freed in one turn they would hold it.
    Core::LongOperation::releaseInSlices(pending);
    FirmwareBase::FirmwareDesignManager* firmware = FirmwareBase::FirmwareDesignManager::instance();
    const QString repository = firmware->pathFirmwareRepository();
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        if (ending())
            return givenUp();
        if (ending.stopped())
            return abandon();
        cleaned.insert(FirmwareBase::inputPathBelowRoot(it.key(), prj_folder), it.value());
    }
    files.swap(cleaned);
    QStringList hds_folders;
    QHash<QString, bool> library_checked;
    const QDir prj_dir(prj_folder);
    if (add_architectures) {
        QStringList absolutes;
        absolutes.reserve(files.size());
        for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
            if (ending()) {
                FirmwareBase::leaveListsOfGivenUpImport(absolutes);
                return givenUp();
            }
            if (ending.stopped())
                return abandon();
            absolutes.append(prj_dir.absoluteFilePath(it.key()));
        }
        variants_of = firmware->findArchitecturesForFiles(
            absolutes, [&ending] { return FirmwareBase::importToBeGivenUp() || ending.stopped(); });
        if (ending.stopped())
            return abandon();
    }
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        serveEvents();
        if (FirmwareBase::importToBeGivenUp())
            return givenUp();
        if (d->prjStopRequested || ending.stopped())
            return abandon();
        const QString path = it.key();
        const QString library = it.value();
        // Relative paths are relative to the list's own folder; a path
        // absolute on Windows stays as written.
        const QString relative_to = FirmwareBase::isRelativeInputPath(path) ? prj_folder : QString();
        auto* item = new DesignFile(path, relative_to, nullptr);
        item->setCategoryString(library.toUpper(), QStringLiteral("::"));
        // Files are added active; asking for it anyway would make the design
        // weigh every file's activity against all others (quadratic).
        items.append(item);
        if (add_hds_folders && !library_checked.contains(library)) {
            library_checked.insert(library, true);
            QString unsafe;
            if (!Core::PathSafety::isSafeFileName(library, &unsafe)) {
                log(own, QStringLiteral("Parsing: The library name (%1) cannot name a folder of the firmware "
                                        "repository: %2 No HDL Author folders are searched for it.")
                             .arg(library, unsafe),
                    Logger::Warning);
            } else if (!repository.isEmpty()) {
                const QString hds = repository + QLatin1Char('/') + library + QStringLiteral("/hds");
                if (QFileInfo(hds).isDir())
                    hds_folders.append(hds);
            }
        }
        subTask(own, QStringLiteral("Parsed file: ") + item->fileName());
        if (add_architectures) {
            const QStringList variants = variants_of.value(prj_dir.absoluteFilePath(path));
            for (const QString& variant : variants) {
                auto* variant_item = new DesignFile(variant, QString(), nullptr);
                variant_item->setCategory(Core::CorvexaCategory(QStringList{library.toUpper()}), -1);
                variant_item->setActive(false);
                items.append(variant_item);
                variants_beside.append({prj_dir.absoluteFilePath(path), variant_item});
            }
            subTask(own, QStringLiteral("Searched for multiple architectures for file: ") + path);
        }
    }
    log(own, QStringLiteral("Xilinx Project File Parser found %1 files which will be added to the new design.")
                 .arg(items.size()));

    if (!items.isEmpty()) {
        log(own, QStringLiteral("Adding files to design..."));
        error.clear();
        const QList<QPointer<DesignFile>> added = design->addDesignFiles(items, &error, false, true, true, true);
        // The batch stops at once for a design being imported.
        if (FirmwareBase::importToBeGivenUp())
            return givenUp();
        if (ending.stopped())
            return abandon();
        if (added.isEmpty()) {
            Logger::instance()->logMessage(QString(), Logger::Error,
                                           QStringLiteral("Cannot add files to design during prj parsing. Error: ")
                                               + error);
        } else {
            if (!ImportSteps::reportMissing(this, added, own)) {
                FirmwareBase::leaveListsOfGivenUpImport(added);
                return givenUp();
            }
            reportVariants(this, design, variants_beside, own);
            const QString base = info.fileName().section(QLatin1Char('.'), 0, 0);
            for (const QPointer<DesignFile>& item : std::as_const(items)) {
                if (ending()) {
                    FirmwareBase::leaveListsOfGivenUpImport(added);
                    return givenUp();
                }
                if (ending.stopped())
                    return abandon();
                if (!item || item->design() != design)
                    continue;
                const QString file_name = item->fileName();
                if (!file_name.contains(QLatin1String("_entity"), Qt::CaseInsensitive)
                    || !file_name.contains(base, Qt::CaseInsensitive))
                    continue;
                QString reason;
                if (!design->setIsTopLevelFile(item, true, &reason))
                    log(own, reason, Logger::Warning);
                break;
            }
        }
        // Items the design did not take belong to nobody.
        for (const QPointer<DesignFile>& item : std::as_const(items)) {
            if (item && item->design() != design && !item->parent())
                delete item.data();
        }
    }

    hds_folders.removeDuplicates();
    for (const QString& folder : std::as_const(hds_folders)) {
        error.clear();
        if (!design->addDesignFolder(folder, QString(), &error, false, QLatin1String(kHdsCategory), true, false, true))
            Logger::instance()->logMessage(QString(), Logger::Error, error);
    }
    if (add_hds_folders)
        subTask(own, QStringLiteral("Added ") + QLatin1String(kHdsCategory));
    // What the reading kept of a large list goes a slice at a time too.
    Core::LongOperation::releaseMapInSlices(files);
    Core::LongOperation::releaseMapInSlices(cleaned);
    Core::LongOperation::releaseMapInSlices(variants_of);
    Core::LongOperation::releaseInSlices(variants_beside);
    Core::LongOperation::releaseInSlices(items);
    // The window's Stop, offered until here, is heard to the last.
    if (FirmwareBase::importToBeGivenUp())
        return givenUp();
    if (ending.stopped() || importing.stopped())
        return abandon();
    finish(own, ITask::TaskResultDependantOnLog, QString());
    return design;
}

} // namespace Plugins
