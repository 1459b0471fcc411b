#include "xilinxparser.h"

#include "xilinxinputparseroptionsdialog.h"
#include "xilinxparser_p.h"
#include "xilinxparser_tasks.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/importreport.h>
#include <FirmwareBase/tclscript.h>

#include <creation/newdesignwizardpage.h>
#include <designs/designreadingstop.h>
#include <interfaces/designcloneconfiguration.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <items/designproperty.h>
#include <items/itemnames.h>
#include <manager/designmanager.h>
#include <repositories/repositorymanager.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/questions.h>
#include <corvexacore/regularfilereader.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

// The import dispatcher: it chooses the import of the file's kind and
// completes the new design (links to the input, working folder, saving).

using Logging::Logger;
using TervalonCore::DesignFile;
using TervalonCore::DesignProperty;
using TervalonCore::Interfaces::IDesign;
using TervalonCore::NewDesignWizardPage;

namespace Plugins {

XilinxParser::ContentMatch XilinxParser::matchFileContent(const QString& file_path, const QString& format) const
{
    if (format == QLatin1String("Xilinx PlanAhead Tcl Script") || format == QLatin1String("Xilinx Vivado Tcl Script")
        || format == QLatin1String("Xilinx ISE Diff Script"))
        return ContentRefused;
    if (format != QLatin1String("Xilinx ISE Tcl Script"))
        return ContentUnknown;
    // Once the program is ending the script is not read to be judged: the
    // import that follows is given up at once.
    if (FirmwareBase::importToBeGivenUp())
        return ContentUnknown;
    QByteArray bytes;
    if (!Core::RegularFileReader::read(file_path, &bytes))
        return ContentUnknown;
    // An ISE command wherever it stands: in a procedure, a condition, after
    // another command on its line.
    const bool ise = FirmwareBase::tclScriptHolds(
        Core::RegularFileReader::text(bytes),
        [](const FirmwareBase::TclCommand& command) { return command.is("project") || command.is("xfile"); });
    // Not judged to its end for the program's end: the import that follows
    // is given up at once.
    if (!ise && FirmwareBase::importToBeGivenUp())
        return ContentUnknown;
    return ise ? ContentRecognized : ContentRefused;
}

IDesign* XilinxParser::parseDesignFromFile(const QString& file_path, const QString& format, DesignItems items,
                                           DesignParserOption options, Core::Interfaces::ITask* task)
{
    d->parseErrors.clear();
    d->parseNotes.clear();
    d->parseCancelled = false;
    d->importPutBack.clear();
    if (file_path.isEmpty())
        return nullptr;
    const QFileInfo info(file_path);
    const QString suffix = info.completeSuffix();

    DesignIdParameters parameters = designIdParameters;
    parameters.designFilePath = file_path;
    parameters.name = info.fileName().section(QLatin1Char('.'), 0, 0);
    if (parameters.designTypeName.isEmpty())
        parameters.designTypeName = QStringLiteral("Firmware Design");
    if (parameters.designStructureID.isEmpty()) {
        parameters.designStructureID =
            TervalonCore::DesignStructureManager::instance()->defaultStructureNameForDesignType(
                parameters.designTypeName);
        if (parameters.designStructureID.isEmpty())
            parameters.designStructureID = QStringLiteral("HDL Design");
    }

    TervalonCore::DesignCloneConfiguration clone;
    clone.providerName = QStringLiteral("Xilinx Input Parser");
    clone.mergeFlags = DesignItems(TervalonCore::ItemProperties | TervalonCore::ItemFolders);
    clone.replaceFlags = TervalonCore::ItemFiles;
    clone.replaceNodes = QStringList{QStringLiteral("RTL")};
    TervalonCore::DesignManager::instance()->makeCloneConfigurationAvailable(clone);

    // Nobody to show a wizard to: the answers the pages propose.
    if (TervalonCore::DesignManager::instance()->executionStyle() != 0 || !ImportSteps::canShowWizards())
        options |= SilentParsing;

    IDesign* design = nullptr;
    if (suffix == QLatin1String("prj") && format == QLatin1String("Xilinx Project Script"))
        design = parseDesignFromPrjScript(parameters, options, task);
    else if (suffix == QLatin1String("tcl") && format == QLatin1String("Xilinx ISE Tcl Script"))
        // The part is proposed as an ISE project's build configuration takes
        // it: a design without it builds for the default part.
        design = getDesignFromIseTclScript(parameters, items, options, task,
                                           PropertyTypes(XilinxManager::PropertiesDevice));
    else if (suffix == QLatin1String("xise") && format == QLatin1String("Xilinx ISE Project")) {
        // A project whose export was killed is the user's former one again
        // before it is read: said in the log as what was done. A failed
        // import's answer says it too (where the project waits while another
        // export runs); a cancelled one fails in nothing.
        const QStringList put_back = putBackEndedProjectExport(file_path, task);
        d->importPutBack = put_back;
        design = getDesignFromIseProject(parameters, items, options, task, PropertyTypes());
        if (!design && !d->parseErrors.isEmpty())
            d->parseErrors = put_back + d->parseErrors;
    }
    else if (suffix != info.suffix())
        // The design's name is the file name up to its first dot, its kind
        // what follows: "..prj" or "top.rev1.prj" give neither.
        addParseError(QStringLiteral("The name of %1 ends in \"%2\" after its first dot: the Xilinx parser reads a "
                                     "file named NAME.prj, NAME.tcl or NAME.xise, whose design is named NAME. Rename "
                                     "the file.")
                          .arg(file_path, suffix));
    else
        addParseError(QStringLiteral("The file \"%1\" is not a \"%2\": the Xilinx parser reads ISE Tcl scripts "
                                     "(.tcl), ISE projects (.xise) and project scripts (.prj).")
                          .arg(file_path, format));
    if (!design)
        return nullptr;
    // Ended while the design was made: nothing of it is kept or saved. Its
    // reader has ended its processing cycle.
    if (importGivenUp(file_path, nullptr, design, OutsideCycle))
        return nullptr;

    using ParserTasks::log;
    design->startProcessingCycle();
    QString error;
    if (options.testFlag(AddInputFileToDesign)) {
        if (design->addDesignFile(file_path, QString(), &error, true, QString(), false))
            log(task, QStringLiteral("Successfully added input parsing file to design."));
        else
            log(task, QStringLiteral("Warning: Failed to add input parsing file to design. Error: ") + error);
    }
    if (options.testFlag(AddInputFileFolderToDesign)) {
        error.clear();
        if (design->addDesignFolder(info.absolutePath(), QString(), &error, true, QString(), true, false, true))
            log(task, QStringLiteral("Successfully added input parsing file's folder to design."));
        else
            log(task, QStringLiteral("Warning: Failed to add input parsing file's folder to design. Error: ") + error);
    }
    const DesignParserOption last = d->lastImportOptions;
    const DesignParserOption folder_options =
        (last != DesignParserOption() && last.testFlag(CreateWorkingFolder)) ? last : options;
    // A design whose folder could not be set up could never be saved: no
    // design came of the import, and the answer says why.
    QString why;
    if (!TervalonCore::DesignConstructor::assignPhysicalWorkingFolderToDesign(design, QString(), folder_options, task,
                                                                              false, &why)) {
        const QString message =
            FirmwareBase::workingFolderNotSetUpText(design->workingFolderPath(), design->designName(), why);
        addParseError(message);
        log(task, message, Logger::Error);
        design->endProcessingCycle(false);
        delete design->objectBase();
        return nullptr;
    }
    if (options.testFlag(AddRepositoryItem)) {
        // The save of a large design takes seconds: the end that came while
        // the design's folder was set up, or that comes while it is written,
        // gives the import up with nothing written. A save that is done
        // leaves the design whole on disk: the import is done, and only its
        // listing in the repository waits for the next scan.
        if (importGivenUp(file_path, nullptr, design, InReadersCycle))
            return nullptr;
        error.clear();
        bool saved = false;
        {
            const TervalonCore::DesignReadingStop::ImportSave import_save(design->objectBase());
            saved = design->saveDesign(&error);
        }
        if (!saved && importGivenUp(file_path, nullptr, design, InReadersCycle))
            return nullptr;
        if (saved) {
            TervalonCore::RepositoryManager::instance()->addRepositoryItemFromFile(design->designFilePath());
        } else {
            const QString message = error.isEmpty()
                                        ? QStringLiteral("The imported design \"%1\" could not be saved.")
                                              .arg(design->designName())
                                        : error;
            addParseError(message);
            log(task, message, Logger::Error);
        }
    }
    design->endProcessingCycle(false);
    return design;
}

namespace ImportSteps {

bool canShowWizards()
{
    return !Core::Questions::isCommandLine() && (!Core::Questions::isHeadless() || Core::Questions::script());
}

void createWizard(QWizard** wizard, NewDesignWizardPage** design_page, QWizardPage** options_page,
                  InputParserOptionsDialog** options_widget, const QString& window_title, const QString& description,
                  const TervalonCore::DesignIdParameters& parameters, Options options)
{
    *wizard = new QWizard;
    (*wizard)->setWindowTitle(window_title);
    *design_page = new NewDesignWizardPage(NewDesignWizardPage::FieldsAllExceptInputFile,
                                           XilinxParser::tr("Design Details"), description, parameters, QString());
    (*design_page)->setExistingFolderHandlingFromParserOptionFlags(options);
    *options_page = new QWizardPage;
    (*options_page)->setTitle(QStringLiteral("Import Options"));
    *options_widget = new InputParserOptionsDialog;
    auto* layout = new QVBoxLayout(*options_page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(*options_widget);
    (*wizard)->addPage(*design_page);
    (*wizard)->addPage(*options_page);
}

void restartWizard(QWizard* wizard, NewDesignWizardPage* design_page,
                   const TervalonCore::DesignIdParameters& parameters, Options options)
{
    wizard->restart();
    design_page->updateDesignIdParameters(parameters);
    design_page->setExistingFolderHandlingFromParserOptionFlags(options);
}

Options readDesignPage(QWizard* wizard, NewDesignWizardPage* page, Options options,
                       TervalonCore::DesignIdParameters* parameters, Options* last)
{
    if (!wizard->field(QStringLiteral("FieldCreateWorkingFolder")).toBool())
        options &= ~Options(TervalonCore::Interfaces::IDesignParser::CreateWorkingFolder);
    if (wizard->field(NewDesignWizardPage::fieldString(NewDesignWizardPage::FieldPopulateWorkingFolder)).toBool())
        options |= TervalonCore::Interfaces::IDesignParser::PopulateWorkingFolder;
    *last = page->updateParserOptionsWithExistingFolderHandlingPolicy(options);
    parameters->vendor = wizard->field(QStringLiteral("FieldDesignVendor")).toString();
    parameters->library = wizard->field(QStringLiteral("FieldDesignLibrary")).toString();
    parameters->name = wizard->field(QStringLiteral("FieldDesignName")).toString();
    parameters->version = wizard->field(QStringLiteral("FieldDesignVersion")).toString();
    parameters->workingFolderPath = wizard->field(QStringLiteral("FieldWorkingFolderPath")).toString();
    return options;
}

QString resolveWorkingDirectory(const QString& working_directory, const QString& input_folder,
                                Core::Interfaces::ITask* task, const Wording& wording)
{
    using ParserTasks::log;
    if (working_directory.isEmpty()) {
        log(task,
            QStringLiteral("Failed to find the \"Working Directory\" property in the %1. Relative files will be "
                           "marked as relative to the %2 at: %3")
                .arg(wording.input, wording.inputFolder, input_folder),
            Logger::Warning);
        return input_folder;
    }
    if (working_directory == QLatin1String(".")) {
        log(task, QStringLiteral("Found the \"Working Directory\" property in the %1, but it indicated that the "
                                 "working folder is the same as the %2. Relative files will be marked as relative to "
                                 "this path at: %3")
                      .arg(wording.input, wording.sameFolder, input_folder));
        return input_folder;
    }
    // Relative to the input's folder, as ISE resolves it; ".." included.
    const QString resolved = QDir::cleanPath(QDir(input_folder).absoluteFilePath(working_directory));
    log(task, QStringLiteral("Successfully found the \"Working Directory\" property in the %1. Relative files will "
                             "be marked as relative to this path at: %2")
                  .arg(wording.input, resolved));
    return resolved;
}

void deleteProperties(const XilinxParser::PropertyMap& properties)
{
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it)
        delete it.key().data();
}

void addProperties(IDesign* design, const XilinxParser::PropertyMap& properties)
{
    QString architecture, device, package, speed;
    // In the input's order: the design, its file and its exports keep it.
    for (const auto& [property, reader_category] : DesignProperty::inCreationOrder(properties)) {
        if (!property)
            continue;
        const QString name = property->objectName();
        const QString value = property->value().toString();
        QString* part = nullptr;
        if (name.compare(QLatin1String("targetXilinxArchitecture"), Qt::CaseInsensitive) == 0)
            part = &architecture;
        else if (name.compare(QLatin1String("targetXilinxDevice"), Qt::CaseInsensitive) == 0)
            part = &device;
        else if (name.compare(QLatin1String("targetXilinxPackage"), Qt::CaseInsensitive) == 0)
            part = &package;
        else if (name.compare(QLatin1String("targetXilinxSpeed"), Qt::CaseInsensitive) == 0)
            part = &speed;
        if (part) {
            *part = value;
            delete property.data();
            continue;
        }
        const QString category = reader_category.isEmpty()
                                     ? QStringLiteral("Xilinx ISE,Implementation Options")
                                     : QStringLiteral("Xilinx ISE,Implementation Options,") + reader_category;
        QString error;
        if (!design->addDesignProperty(property, &error, true, Core::CorvexaCategory(category, QStringLiteral(",")))) {
            Logger::instance()->logMessage(QString(), Logger::Error, error);
            delete property.data();
        }
    }
    XilinxManager::instance()->addTargetDeviceToDesign(design, architecture, device, package, speed, QString());
}

QString topName(const XilinxParser* parser, const XilinxParser::PropertyMap& properties)
{
    const QList<QPointer<DesignProperty>> list = DesignProperty::inCreationOrder(properties.keys());
    const QVariant secondary = parser->getPropertySecondaryValue(list, QStringLiteral("Top"));
    QString name = secondary.isValid() && !secondary.toString().isEmpty()
                       ? secondary.toString()
                       : parser->getPropertyValue(list, QStringLiteral("Top")).toString();
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')))
        name.remove(0, 1);
    return name;
}

void reportTopName(const XilinxParser* parser, const QString& name, Core::Interfaces::ITask* task,
                   const Wording& wording)
{
    if (name.isEmpty())
        parser->addParseNote(QStringLiteral("Failed to find the \"Top\" property in the %1. The top level of your "
                                            "design will not be set.")
                                 .arg(wording.input),
                             task);
    else
        ParserTasks::log(task, QStringLiteral("Successfully found the \"Top\" property in the %1. The top level of "
                                              "your design will be set to this file at: %2")
                                   .arg(wording.input, name));
}

QString unusableFileNote(qsizetype line_number, const QString& input, const QString& file, const QString& library)
{
    return unusableFileNote(FirmwareBase::inputLine(line_number, input), file, library);
}

QString unusableFileNote(const QString& where, const QString& file, const QString& library)
{
    const QString unusable = FirmwareBase::unusableInputFileNote(where, file);
    if (!unusable.isEmpty())
        return unusable;
    const QString reason = TervalonCore::ItemNames::unholdableReason(library);
    if (reason.isEmpty())
        return QString();
    return QStringLiteral("%1 is ignored: its library %2 %3.")
        .arg(where, TervalonCore::ItemNames::shown(library), reason);
}

bool reportMissing(const XilinxParser* parser, const QList<QPointer<DesignFile>>& files, Core::Interfaces::ITask* task)
{
    FirmwareBase::ImportEndCheck ending;
    FirmwareBase::MissingInputFileNotes notes;
    QStringList named;
    for (const QPointer<DesignFile>& file : files) {
        if (ending())
            return false;
        if (!file)
            continue;
        const QString note = notes.noteFor(file->filePath(), file->actualFilePath());
        if (!note.isEmpty())
            named << note;
    }
    const QString closing = notes.closingNote();
    if (!closing.isEmpty())
        named << closing;
    for (const QString& note : std::as_const(named))
        parser->addParseNote(note, task);
    return true;
}

namespace {

// "*" and "?", which no file name on the vendor's own systems holds; a
// bracket is taken as part of a name.
bool isPattern(const QString& text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

} // namespace

namespace {

// The names of the files in folder that the name part of pattern matches, as
// the import expands it; folder is where the pattern looks (relative to base
// as the pattern is). None where the folder part is a pattern too.
QStringList patternMatches(const QString& pattern, const QString& base, QString* folder, QString* folder_part)
{
    const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
    *folder_part = slash < 0 ? QString() : pattern.left(slash);
    const QString name_part = pattern.mid(slash + 1);
    *folder = folder_part->isEmpty() ? base
        : QDir::isRelativePath(*folder_part) ? QDir(base).filePath(*folder_part)
                                             : *folder_part;
    if (isPattern(*folder_part))
        return {};
    QString filter = name_part;
    filter.replace(QLatin1Char('['), QLatin1String("[[]"));
    return QDir(*folder).entryList(QStringList{filter}, QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

QStringList filesRead(const QStringList& named, const QString& working_directory)
{
    FirmwareBase::ImportEndCheck ending;
    QStringList files;
    files.reserve(named.size());
    const QDir base(working_directory);
    for (const QString& each : named) {
        if (ending())
            return files;
        if (each.isEmpty())
            continue;
        const QString path = FirmwareBase::inputPathBelowRoot(each, working_directory);
        const bool relative = FirmwareBase::isRelativeInputPath(path);
        const QString file = relative ? base.absoluteFilePath(path) : path;
        if (!isPattern(path) || QFileInfo::exists(file)) {
            files << file;
            continue;
        }
        QString folder;
        QString folder_part;
        for (const QString& name : patternMatches(path, working_directory, &folder, &folder_part))
            files << QDir(folder).absoluteFilePath(name);
    }
    return files;
}

QStringList expandPattern(const XilinxParser* parser, const QString& pattern, const QString& base,
                          Core::Interfaces::ITask* task)
{
    QString folder;
    QString folder_part;
    const QStringList names = patternMatches(pattern, base, &folder, &folder_part);
    if (isPattern(folder_part)) {
        parser->addParseNote(QStringLiteral("The input names files by the pattern %1, whose folder is a pattern too: "
                                            "only a pattern in the file name is expanded. Nothing is added for it.")
                                 .arg(pattern),
                             task);
        return QStringList();
    }
    if (names.isEmpty()) {
        parser->addParseNote(QStringLiteral("The pattern %1 of the input matches no file in %2. Nothing is added for it.")
                                 .arg(pattern, QDir::toNativeSeparators(folder)),
                             task);
        return QStringList();
    }
    ParserTasks::log(task, QStringLiteral("Parsing: The pattern %1 matches %2 files in %3.")
                               .arg(pattern)
                               .arg(names.size())
                               .arg(QDir::toNativeSeparators(folder)));
    QStringList paths;
    for (const QString& name : names)
        paths << (folder_part.isEmpty() ? name : folder_part + QLatin1Char('/') + name);
    return paths;
}

bool addFiles(const XilinxParser* parser, IDesign* design, const QMap<QString, QString>& files,
              const QString& working_directory, const QString& top_name, Core::Interfaces::ITask* task,
              const QSet<QString>& testbenches)
{
    FirmwareBase::FirmwareDesignManager* firmware = FirmwareBase::FirmwareDesignManager::instance();
    FirmwareBase::ImportEndCheck ending;
    // All at once: the design weighs its files' activities once, not once
    // per file.
    QList<QPointer<DesignFile>> items;
    // Those the design did not take belong to nobody; those it took go with
    // it. Once the program is ending they hold nothing on disk and are left
    // to the system with the list, as the design is: freeing a million of
    // them one by one would hold the ending for seconds.
    const auto dropUntaken = [&items]() {
        if (FirmwareBase::importToBeGivenUp()) {
            FirmwareBase::leaveListsOfGivenUpImport(items);
            return;
        }
        for (const QPointer<DesignFile>& item : std::as_const(items)) {
            if (item && !item->design() && !item->parent())
                delete item.data();
        }
    };
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        if (ending()) {
            dropUntaken();
            return false;
        }
        if (it.key().isEmpty())
            continue;
        // A path that climbs above the root is kept as the system reads it.
        const QString path = FirmwareBase::inputPathBelowRoot(it.key(), working_directory);
        // A pattern, as the vendor's shell expands it, unless a file has
        // that very name.
        const bool relative = FirmwareBase::isRelativeInputPath(path);
        QStringList paths{path};
        if (isPattern(path) && !QFileInfo::exists(relative ? QDir(working_directory).filePath(path) : path))
            paths = expandPattern(parser, path, working_directory, task);
        for (const QString& each : std::as_const(paths)) {
            auto* item = new DesignFile(each, relative ? working_directory : QString(), nullptr);
            if (!it.value().isEmpty() && (each == path || firmware->isDesignFile(each)))
                item->setCategoryString(it.value().toUpper(), QStringLiteral("::"));
            if (testbenches.contains(it.key()))
                item->setCustomNode(FirmwareBase::FirmwareDesignManager::testbenchNodeName());
            items.append(item);
        }
    }
    QString error;
    const QList<QPointer<DesignFile>> added =
        items.isEmpty() ? items : design->addDesignFiles(items, &error, true, false, true, true);
    // The batch stops at once for a design being imported.
    if (FirmwareBase::importToBeGivenUp()) {
        dropUntaken();
        return false;
    }
    QSet<DesignFile*> taken;
    for (const QPointer<DesignFile>& item : added)
        taken.insert(item.data());
    for (const QPointer<DesignFile>& item : std::as_const(items)) {
        if (ending()) {
            dropUntaken();
            return false;
        }
        if (!item || taken.contains(item.data()))
            continue;
        ParserTasks::log(task, QStringLiteral("File (%1) was not added to the design. %2").arg(item->filePath(), error),
                         Logger::Error);
        if (!item->design() && !item->parent())
            delete item.data();
    }
    if (!reportMissing(parser, added, task)) {
        FirmwareBase::leaveListsOfGivenUpImport(items, added, taken);
        return false;
    }
    bool top_found = false;
    const QString top_entity = top_name + QStringLiteral("_entity");
    for (const QPointer<DesignFile>& file : added) {
        if (ending()) {
            FirmwareBase::leaveListsOfGivenUpImport(items, added, taken);
            return false;
        }
        if (!file || top_name.isEmpty() || !firmware->isDesignFile(file->fileName()))
            continue;
        const QString base = file->baseName();
        if (base.compare(top_name, Qt::CaseInsensitive) != 0
            && (base + QStringLiteral("_entity")).compare(top_name, Qt::CaseInsensitive) != 0
            && base.compare(top_entity, Qt::CaseInsensitive) != 0)
            continue;
        QString reason;
        IDesign* owner = file->design();
        if (owner && owner->setIsTopLevelFile(file, true, &reason))
            top_found = true;
        else
            ParserTasks::log(task, reason, Logger::Warning);
    }
    if (top_name.isEmpty())
        return true;
    // A top level that no file is named after (an entity in a file of
    // another name) is kept by its name.
    firmware->setExplicitTopLevelInstanceName(design, top_name);
    if (!top_found)
        parser->addParseNote(QStringLiteral("No file of the design is named after the top level \"%1\" that the input "
                                            "names. It is kept as the design's top-level instance name; mark the file "
                                            "that holds it as the top-level file.")
                                 .arg(top_name),
                             task);
    return true;
}

} // namespace ImportSteps

} // namespace Plugins
