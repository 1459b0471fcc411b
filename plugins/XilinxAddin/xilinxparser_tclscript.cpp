#include "xilinxparser.h"

#include "xilinxparser_p.h"
#include "xilinxparser_tasks.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/importreport.h>
#include <FirmwareBase/tclscript.h>

#include "xilinxinputparseroptionsdialog.h"

#include <creation/newdesignwizardpage.h>
#include <interfaces/idesign.h>
#include <items/designproperty.h>
#include <items/itemnames.h>

#include <corvexacore/objectmanager.h>
#include <corvexacore/programend.h>

#include <corvexacore/regularfilereader.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QWizard>

#include <algorithm>
#include <functional>

// Reading ISE Tcl scripts: the files of "xfile add" and "lib_vhdl add_file"
// lines and the settings of "project set" lines.

using Core::Interfaces::ITask;
using Core::RegularFileReader;
using Logging::Logger;
using TervalonCore::DesignProperty;

namespace Plugins {

namespace {

const QString kProjectDeviceSettings = QStringLiteral("Project & Device Settings");

using FirmwareBase::TclCommand;
using FirmwareBase::TclWord;
using FirmwareBase::computedNote;

struct Setting
{
    QString name;
    QString value;
    QString secondary;
    bool hasSecondary = false;
    QString process;
    // The part of the setting the script computes ("name", "value",
    // "process") and the word that computes it; empty when none.
    QString computedPart;
    QString computedWord;

    void markComputed(const QString& part, const QString& word)
    {
        if (computedPart.isEmpty()) {
            computedPart = part;
            computedWord = word;
        }
    }
};

// "project set NAME VALUE ?SECONDARY? ?-process PROCESS?", or false when the
// command is none. A setting of the process named ("Optimization Goal" of
// "Synthesize - XST") or, without -process, a project setting (family, top),
// whose second value (top's entity after its architecture) is kept. Tcl
// hands the command its words alike however they are written: "{top}" and
// top in quotes are top, -process in quotes is -process. Tcl runs a command
// by its whole first word: "--project set" is no setting but a command the
// shell does not know.
bool settingOf(const TclCommand& command, Setting* setting)
{
    const QList<TclWord>& words = command.words;
    if (words.size() < 3 || !command.is("project", "set"))
        return false;
    const qsizetype k = 0;
    const TclWord& name = words.at(k + 2);
    setting->name = name.text;
    if (name.computed)
        setting->markComputed(QStringLiteral("name"), name.text);
    bool project_setting = true;
    setting->process = kProjectDeviceSettings;
    QList<const TclWord*> values;
    for (qsizetype i = k + 3; i < words.size(); ++i) {
        const TclWord& word = words.at(i);
        if (word.text == QLatin1String("-process") && !word.computed && i + 1 < words.size()) {
            const TclWord& process = words.at(++i);
            setting->process = process.text;
            project_setting = false;
            if (process.computed)
                setting->markComputed(QStringLiteral("process"), process.text);
            continue;
        }
        values << &word;
    }
    for (qsizetype i = 0; i < values.size() && i < (project_setting ? 2 : 1); ++i) {
        if (values.at(i)->computed)
            setting->markComputed(QStringLiteral("value"), values.at(i)->text);
    }
    if (!values.isEmpty())
        setting->value = values.first()->text;
    if (project_setting && values.size() > 1) {
        setting->secondary = values.at(1)->text;
        setting->hasSecondary = true;
    }
    return true;
}

struct ProcessGroup
{
    XilinxManager::XilinxPropertyType flag;
    const char* process;
};

const ProcessGroup kProcessGroups[] = {{XilinxManager::PropertiesSynthesis, "Synthesize - XST"},
                                       {XilinxManager::PropertiesTranslate, "Translate"},
                                       {XilinxManager::PropertiesMAP, "Map"},
                                       {XilinxManager::PropertiesPAR, "Place & Route"},
                                       {XilinxManager::PropertiesBitgen, "Generate Programming File"},
                                       {XilinxManager::PropertiesTrace, "Generate Post-Place & Route Static Timing"}};

bool isImportedProcess(const QString& process)
{
    return std::any_of(std::begin(kProcessGroups), std::end(kProcessGroups),
                       [&process](const ProcessGroup& group) { return process == QLatin1String(group.process); });
}

// The part settings by the names "project set" takes and by those an ISE
// project file gives them, which scripts written by hand take over.
QString partPropertyName(const QString& name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("device"))
        return QStringLiteral("targetXilinxDevice");
    if (lower == QLatin1String("family") || lower == QLatin1String("device family"))
        return QStringLiteral("targetXilinxArchitecture");
    if (lower == QLatin1String("package"))
        return QStringLiteral("targetXilinxPackage");
    if (lower == QLatin1String("speed") || lower == QLatin1String("speed grade"))
        return QStringLiteral("targetXilinxSpeed");
    return QString();
}

// A name or file as a note shows it: its start when it is long, a character
// no message can show written as \uXXXX.
QString shownWord(const QString& word)
{
    return TervalonCore::ItemNames::shown(RegularFileReader::excerpt(word));
}

// What a note calls the script it read: the script itself, or for the
// listing xtclsh wrote of an ISE project (a temporary file, gone once the
// import ends) the listing of that project.
QString inputNamed(const QString& file_path, const QString& listed_project)
{
    return listed_project.isEmpty() ? file_path
                                    : QStringLiteral("the listing xtclsh wrote of the ISE project %1").arg(listed_project);
}

bool isTopOrWorkingDirectory(const QString& name)
{
    return name.compare(QLatin1String("top"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("Working Directory"), Qt::CaseInsensitive) == 0;
}

// The group a setting belongs to among the requested ones (PropertiesNone
// for none); renames the part settings.
XilinxManager::XilinxPropertyType classify(Setting* setting, XilinxManager::XilinxPropertyTypes types)
{
    XilinxManager::XilinxPropertyType taken = XilinxManager::PropertiesNone;
    if (types.testFlag(XilinxManager::PropertiesProject) && isTopOrWorkingDirectory(setting->name)) {
        setting->process = kProjectDeviceSettings;
        taken = XilinxManager::PropertiesProject;
    }
    if (types.testFlag(XilinxManager::PropertiesDevice)) {
        const QString part = partPropertyName(setting->name);
        if (!part.isEmpty()) {
            setting->process = kProjectDeviceSettings;
            setting->name = part;
            taken = XilinxManager::PropertiesDevice;
        }
    }
    for (const ProcessGroup& group : kProcessGroups) {
        if (types.testFlag(group.flag) && setting->process == QLatin1String(group.process))
            return group.flag;
    }
    return taken;
}

// A part that the active ISE installation does not offer is named, as a run
// names it; a catalogue that cannot be read leaves the part unchecked.
void notePartNotOffered(const XilinxParser* parser, TervalonCore::Interfaces::IDesign* design, const QString& script,
                        ITask* task)
{
    XilinxManager* xilinx = XilinxManager::instance();
    const QString architecture = xilinx->getXilinxArchitecture(design);
    const QString device = xilinx->getXilinxDevice(design);
    const QString package = xilinx->getXilinxPackage(design);
    const QString speed = xilinx->getXilinxSpeed(design);
    const QString environment = xilinx->activeIseEnvironmentName();
    if (environment.isEmpty() || (architecture.isEmpty() && device.isEmpty() && package.isEmpty() && speed.isEmpty()))
        return;
    QString part = xilinx->getXilinxPart(design, XilinxManager::FormatAutomatic);
    if (part.isEmpty())
        part = QStringList{architecture, device, package, speed}.join(QLatin1Char(' ')).simplified();
    QStringList spelled;
    const XilinxManager::PartOffer offer =
        xilinx->partOffer(environment, architecture, device, package, speed, &spelled);
    // partgen stopped for the program's end read no part: the import is
    // given up, and the part is no reason of it.
    if (Core::ProgramEnd::isRequested())
        return;
    // A part the installation offers is kept as it spells it: "XC6VLX240T"
    // is its "xc6vlx240t", which the tools take either way.
    if ((offer == XilinxManager::PartOffered || offer == XilinxManager::PartOfferedInPart)
        && spelled != QStringList{architecture, device, package, speed})
        xilinx->addTargetDeviceToDesign(design, spelled.at(0), spelled.at(1), spelled.at(2), spelled.at(3), QString());
    const QString text = XilinxManager::partOfferText(offer, false, part, QStringLiteral("ISE"), environment,
                                                      QStringLiteral("that %1 names").arg(script),
                                                      QStringLiteral("for the design before building it"));
    if (offer == XilinxManager::PartUnknown)
        ParserTasks::log(task, text);
    else if (!text.isEmpty())
        parser->addParseNote(text, task);
}

// The commands of an ISE script that the readers take something from.
bool isIseCommand(const TclCommand& command)
{
    return command.is("xfile", "add") || command.is("lib_vhdl", "add_file") || command.is("project", "set");
}

// Whether a command sets a setting ("project set"), whose value is no path
// however long it is.
bool setsSetting(const TclCommand& command)
{
    return command.words.size() >= 3 && command.is("project", "set");
}

// The reading of an ISE script, by the import and by the check of the folder
// it empties first alike: the commands the readers take, and where ISE's
// shell stops. A command whose first word only ends in the name of an ISE
// command the readers take ("--xfile", "foo_xfile", "-project") is no command
// of ISE's shell, which ends the script there as an unknown command. The
// shell runs the script in the script's folder, where its "glob" looks.
FirmwareBase::TclScriptReading iseReading(const QString& script_file)
{
    FirmwareBase::TclScriptReading reading;
    reading.takes = isIseCommand;
    reading.setsValue = setsSetting;
    reading.unknown = [](const TclCommand& command) {
        static const QStringList names{QStringLiteral("xfile"), QStringLiteral("lib_vhdl"), QStringLiteral("project")};
        return FirmwareBase::tclLookalikeName(command, names);
    };
    reading.shell = QStringLiteral("ISE's Tcl shell");
    reading.globFolder = QFileInfo(script_file).absolutePath();
    return reading;
}

// Hands each command of a script that runs to take, as Tcl would run it
// (FirmwareBase::readTclScript); comments too, marked as such, so that a
// file the script's author commented out is named. What became of each
// body, and a line past the bounds of a received file, are named once (the
// readers of one import read the same script). False when the reading was
// given up for the program's end.
bool forEachScriptCommand(const XilinxParser* parser, const QString& text, const QString& path,
                          const QString& script_file, ITask* task,
                          const std::function<void(const TclCommand&)>& take)
{
    FirmwareBase::TclScriptReading reading = iseReading(script_file);
    reading.comments = true;
    return FirmwareBase::readTclScript(text, path, reading, take,
                                       [&](const QString& note) { parser->addParseNote(note, task); });
}

// Where "xfile add" stands among the words of a command: the index of
// "xfile", -1 when it stands nowhere.
qsizetype fileAdditionAt(const QList<TclWord>& words)
{
    for (qsizetype k = 0; k + 1 < words.size(); ++k) {
        if (words.at(k).text == QLatin1String("xfile") && words.at(k + 1).text == QLatin1String("add"))
            return k;
    }
    return -1;
}

// The script reads as it stands: a file it sources is not read, and what
// that file names is not in the design; a folder it changes to is not
// followed, and its relative files are read from folder. Each "source" and
// "cd" command that runs is named. False, and nothing named, when the walk
// was given up for the program's end.
bool noteSourcesAndFolders(const XilinxParser* parser, const QString& text, const QString& path,
                           const QString& folder, ITask* task)
{
    const QString left_out = QStringLiteral(" The files and settings that it names are not in the design.");
    QStringList notes;
    const bool whole = forEachScriptCommand(parser, text, path, path, task, [&](const TclCommand& command) {
        if (command.is("cd")) {
            notes << FirmwareBase::folderChangeNote(command, path, folder);
            return;
        }
        // source ?-encoding NAME? FILE
        if (!command.is("source") || command.words.size() < 2)
            return;
        const TclWord& file = command.words.last();
        if (file.computed)
            notes << computedNote(command.line, path, QStringLiteral("sourced file"), file.text) + left_out;
        else
            notes << QStringLiteral("Line %1 of %2 sources %3, which the import does not read: the files and "
                                    "settings that it names are not in the design.")
                         .arg(command.line)
                         .arg(path, TervalonCore::ItemNames::shown(file.text));
    });
    if (!whole)
        return false;
    for (const QString& note : std::as_const(notes))
        parser->addParseNote(note, task);
    return true;
}

// The files a script names in its "xfile add" commands that run, as absolute
// paths, resolved as the import resolves them: against its last "Working
// Directory", or its own folder, a pattern expanded; with the files its
// "glob" commands may find. Read without a word to the user, for the
// folder an import empties first; empty when the reading was given up for
// the program's end.
QStringList namedFilesOfScript(const QString& text, const QString& script)
{
    QStringList written;
    QString working_directory;
    const bool whole = FirmwareBase::readTclScript(
        text, script, iseReading(script),
        [&](const TclCommand& command) {
            Setting setting;
            if (settingOf(command, &setting)) {
                if (setting.name.compare(QLatin1String("Working Directory"), Qt::CaseInsensitive) == 0
                    && setting.computedPart.isEmpty())
                    working_directory = setting.value;
                return;
            }
            if (!command.is("xfile", "add"))
                return;
            for (qsizetype i = 2; i < command.words.size(); ++i) {
                const TclWord& word = command.words.at(i);
                if (!word.computed && word.text.startsWith(QLatin1Char('-'))) {
                    i += word.text == QLatin1String("-lib_vhdl") || word.text == QLatin1String("-view") ? 1 : 0;
                    continue;
                }
                if (!word.computed && !word.text.isEmpty())
                    written << word.text;
            }
        },
        [](const QString&) {});
    if (!whole)
        return {};
    const QString folder = QFileInfo(script).absolutePath();
    const QString resolved = working_directory.isEmpty() || working_directory == QLatin1String(".")
        ? folder
        : QDir::cleanPath(QDir(folder).absoluteFilePath(working_directory));
    // Each pattern as the import expands it; and the files the script's
    // "glob" commands may find as it runs (a loop over them adds what the
    // reader cannot know), from where the import reads and from the
    // script's own folder.
    QStringList files = ImportSteps::filesRead(written, resolved);
    const QStringList globbed = FirmwareBase::tclGlobPatterns(text);
    files += ImportSteps::filesRead(globbed, resolved);
    if (resolved != folder)
        files += ImportSteps::filesRead(globbed, folder);
    files.removeDuplicates();
    return files;
}

} // namespace

// The settings a script read left out, each once, in the script's order:
// process settings as their name and process, those of processes the import
// takes but the read was not asked for and those of processes it takes none
// of; project settings by their name, those the import takes (the part, the
// top level, the working directory) and those it takes none of. When the
// caller could ask for no process's settings at all (the import wizard and
// the shell offer project and device settings alone), the import takes none
// of them: nothing the user could have ticked was left out.
struct XilinxSkippedSettings
{
    QStringList notAskedFor;
    QStringList notTaken;
    QStringList projectNotAskedFor;
    QStringList projectNotTaken;
    QSet<QString> seen;
    bool processesAskable = false;

    void add(const QString& name, const QString& process)
    {
        const QString entry = QStringLiteral("%1 (%2)").arg(name, process);
        if (seen.contains(entry))
            return;
        seen.insert(entry);
        (processesAskable && isImportedProcess(process) ? notAskedFor : notTaken).append(entry);
    }

    void addProject(const QString& name)
    {
        if (seen.contains(name))
            return;
        seen.insert(name);
        const bool taken = !partPropertyName(name).isEmpty() || isTopOrWorkingDirectory(name);
        (taken ? projectNotAskedFor : projectNotTaken).append(name);
    }

    // The top level and the working directory place the files.
    void takeFilePlacement()
    {
        projectNotAskedFor.erase(std::remove_if(projectNotAskedFor.begin(), projectNotAskedFor.end(),
                                                isTopOrWorkingDirectory),
                                 projectNotAskedFor.end());
    }
};

QMap<QString, QString> XilinxParser::getFilesFromIseTclScript(const QString& file_path, bool* success,
                                                              DesignParserOption options, Core::Interfaces::ITask* task,
                                                              QSet<QString>* simulation_only) const
{
    return readFilesFromTclScript(file_path, success, options, task, QString(), simulation_only);
}

QMap<QString, QString> XilinxParser::readFilesFromTclScript(const QString& file_path, bool* success,
                                                            DesignParserOption options, Core::Interfaces::ITask* task,
                                                            const QString& listed_project,
                                                            QSet<QString>* simulation_only) const
{
    const bool keep_libraries = !listed_project.isEmpty();
    const QString input = inputNamed(file_path, listed_project);
    const auto where = [&](qsizetype line_number, const QString& path) {
        return listed_project.isEmpty() ? FirmwareBase::inputLine(line_number, file_path)
                                        : QStringLiteral("The file entry %1 of the ISE project %2")
                                              .arg(shownWord(path), listed_project);
    };
    using namespace ParserTasks;
    ITask* own = activeTask(GettingFilesFromIseTclScript);
    const QString name = QFileInfo(file_path).fileName();
    begin(own, task, options.testFlag(NestedOperation), -1,
        taskNameToString(GettingFilesFromIseTclScript) + QStringLiteral(": ") + name);
    QMap<QString, QString> files;
    QByteArray bytes;
    QString read_error;
    if (!Core::RegularFileReader::read(file_path, &bytes, &read_error)) {
        const QString error = QStringLiteral("Failed to open file in ReadOnly mode: ") + file_path
                              + QStringLiteral(". ") + read_error;
        addParseError(error);
        fail(own, error);
        if (success)
            *success = false;
        return files;
    }
    FirmwareBase::FirmwareDesignManager* firmware = FirmwareBase::FirmwareDesignManager::instance();
    // Each line decides alone whether it is UTF-8 or Latin-1.
    const QString text = Core::RegularFileReader::text(bytes);
    // "lib_vhdl add_file": its library, the first of the words that follow
    // with text, and its file, the third, when the file was named before. A
    // library the script computes is none: the file keeps what it had.
    const auto moveToLibrary = [&](qsizetype line_number, const QList<TclWord>& arguments) {
        QList<TclWord> given;
        for (const TclWord& word : arguments) {
            if (!word.text.isEmpty())
                given << word;
        }
        if (given.size() < 3 || given.at(2).computed || !files.contains(given.at(2).text))
            return;
        const QString& path = given.at(2).text;
        const QString& library = given.at(0).text;
        if (given.at(0).computed) {
            addParseNote(computedNote(line_number, input, QStringLiteral("library"), library)
                             + QStringLiteral(" The file keeps the library named before."),
                         own);
            return;
        }
        files.insert(path, firmware->isDesignFile(path) ? library : QString());
        log(own, QStringLiteral("Parsing: Found HDL file (%1) belonging to library (%2).").arg(path, library));
    };
    // "xfile add FILE... ?-lib_vhdl LIBRARY? ?-view VIEW?": each file in
    // the library and view of the command.
    const auto addFiles = [&](qsizetype line_number, const QList<TclWord>& arguments) {
        QList<TclWord> paths;
        QString library;
        QString view;
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const TclWord& word = arguments.at(i);
            // Tcl hands "{-lib_vhdl}" over as -lib_vhdl.
            const bool option = !word.computed && word.text.startsWith(QLatin1Char('-'));
            if (!option) {
                paths << word;
                continue;
            }
            const bool named = word.text == QLatin1String("-lib_vhdl") || word.text == QLatin1String("-view");
            if (!named || i + 1 >= arguments.size())
                continue;
            const TclWord& value = arguments.at(++i);
            if (word.text == QLatin1String("-view")) {
                view = value.text;
            } else if (value.computed) {
                addParseNote(computedNote(line_number, input, QStringLiteral("library"), value.text)
                                 + QStringLiteral(" The file is added without a library."),
                             own);
            } else {
                library = value.text;
            }
        }
        for (const TclWord& path_word : std::as_const(paths)) {
            const QString& path = path_word.text;
            // The reader does not run the script: a name it computes is none
            // the design could take.
            if (path_word.computed) {
                addParseNote(computedNote(line_number, input, QStringLiteral("file"), path), own);
                continue;
            }
            // The design keeps the file's path and its library (as its
            // category) in its design file, which could not be written again.
            const QString unusable = path_word.overLines
                ? FirmwareBase::fileOverLinesNote(where(line_number, path), path)
                : ImportSteps::unusableFileNote(where(line_number, path), path, library);
            if (!unusable.isEmpty()) {
                addParseNote(unusable, own);
                continue;
            }
            if (simulation_only && view.compare(QLatin1String("Simulation"), Qt::CaseInsensitive) == 0)
                simulation_only->insert(path);
            const QString recorded = firmware->isDesignFile(path) ? library : QString();
            // A project's listing names every file once more without its
            // library; that second line must not lose the library.
            if (!(keep_libraries && recorded.isEmpty() && !files.value(path).isEmpty()))
                files.insert(path, recorded);
            if (!library.isEmpty())
                log(own, QStringLiteral("Parsing: Found HDL file (%1) belonging to library (%2).").arg(path, library));
            else
                log(own, QStringLiteral("Parsing: Found HDL file (%1) without any library specification.").arg(path));
        }
    };
    // "xfile add" and "lib_vhdl add_file LIBRARY WORD FILE" (which moves a
    // file named before into a library), read as Tcl reads its words, quoted
    // or not, wherever they stand in a command that runs. Tcl runs no
    // comment: a file the script's author commented out is named, not taken.
    const bool whole = forEachScriptCommand(this, text, input, file_path, own, [&](const TclCommand& command) {
        const QList<TclWord>& words = command.words;
        if (command.comment) {
            if (fileAdditionAt(words) >= 0)
                addParseNote(QStringLiteral("Line %1 of %2 is a comment: not taken: %3.")
                                 .arg(command.line)
                                 .arg(input, TervalonCore::ItemNames::shown(
                                                     Core::RegularFileReader::excerpt(command.commentText))),
                             own);
            return;
        }
        // Tcl runs a command by its whole first word.
        if (command.is("lib_vhdl", "add_file"))
            moveToLibrary(command.line, words.mid(2));
        else if (command.is("xfile", "add"))
            addFiles(command.line, words.mid(2));
    });
    // Given up for the program's end: part of the script is no success, and
    // the import says so in its one line.
    if (!whole) {
        finish(own, ITask::TaskFailed, QString());
        if (success)
            *success = false;
        return {};
    }
    finish(own, ITask::TaskResultDependantOnLog,
           QStringLiteral("Successfully parsed %1 files from ISE Tcl Script: %2").arg(files.size()).arg(file_path));
    if (success)
        *success = true;
    return files;
}

XilinxParser::PropertyMap XilinxParser::getPropertiesFromIseTclScript(const QString& file_path, PropertyTypes types,
                                                                      bool* success, DesignParserOption options,
                                                                      Core::Interfaces::ITask* task) const
{
    return readPropertiesFromTclScript(file_path, types, success, options, task, nullptr);
}

XilinxParser::PropertyMap XilinxParser::readPropertiesFromTclScript(const QString& file_path, PropertyTypes types,
                                                                    bool* success, DesignParserOption options,
                                                                    Core::Interfaces::ITask* task,
                                                                    XilinxSkippedSettings* skipped,
                                                                    const QString& listed_project) const
{
    const QString input = inputNamed(file_path, listed_project);
    const auto where = [&](qsizetype line_number, const Setting& setting) {
        if (listed_project.isEmpty())
            return FirmwareBase::inputLine(line_number, file_path);
        const QString process = setting.process.isEmpty() || setting.process == kProjectDeviceSettings
            ? QString()
            : QStringLiteral(" (%1)").arg(shownWord(setting.process));
        return QStringLiteral("The setting \"%1\"%2 of the ISE project %3")
            .arg(shownWord(setting.name), process, listed_project);
    };
    using namespace ParserTasks;
    ITask* own = activeTask(GettingPropertiesFromIseTclScript);
    const QString name = QFileInfo(file_path).fileName();
    begin(own, task, options.testFlag(NestedOperation), -1,
        taskNameToString(GettingPropertiesFromIseTclScript) + QStringLiteral(": ") + name);
    PropertyMap properties;
    QByteArray bytes;
    QString read_error;
    if (!Core::RegularFileReader::read(file_path, &bytes, &read_error)) {
        const QString error = QStringLiteral("Failed to open file in ReadOnly mode: ") + file_path
                              + QStringLiteral(". ") + read_error;
        addParseError(error);
        fail(own, error);
        if (success)
            *success = false;
        return properties;
    }
    XilinxManager* manager = XilinxManager::instance();
    const QChar quote = QLatin1Char('"');
    const QString text = Core::RegularFileReader::text(bytes);
    // The property each setting of a process last gave.
    QHash<QString, QPointer<DesignProperty>> latest;
    const bool whole = forEachScriptCommand(this, text, input, file_path, own, [&](const TclCommand& command) {
        if (command.comment)
            return;
        const qsizetype line_number = command.line;
        Setting setting;
        if (!settingOf(command, &setting))
            return;
        if (setting.name.isEmpty() || setting.value.isEmpty())
            return;
        // The design could not be saved with such a character in it.
        const QString unholdable = FirmwareBase::unholdableInputWordNote(
            where(line_number, setting), {setting.name, setting.value, setting.secondary, setting.process});
        if (!unholdable.isEmpty()) {
            addParseNote(unholdable, own);
            return;
        }
        // A name the script computes belongs to no group the reader knows.
        if (setting.computedPart == QLatin1String("name")) {
            addParseNote(computedNote(line_number, input, QStringLiteral("setting name"), setting.computedWord),
                         own);
            return;
        }
        const Setting as_written = setting;
        const XilinxManager::XilinxPropertyType group =
            setting.process.compare(QLatin1String("Implement"), Qt::CaseInsensitive) == 0
                ? XilinxManager::PropertiesNone
                : classify(&setting, types);
        if (group == XilinxManager::PropertiesNone) {
            log(own, QStringLiteral("Skipping property ") + quote + setting.name + quote + QStringLiteral(" with value ")
                         + quote + setting.value + quote
                         + QStringLiteral(". It was not part of the processes for which properties were "
                                          "requested. It is specified under process: ")
                         + setting.process);
            if (!skipped)
                return;
            if (as_written.process.isEmpty() || as_written.process == kProjectDeviceSettings)
                skipped->addProject(as_written.name);
            else
                skipped->add(as_written.name, as_written.process);
            return;
        }
        // Taken as written, a word the script computes would become the
        // design's part, top level or setting.
        if (!setting.computedPart.isEmpty()) {
            addParseNote(computedNote(line_number, input,
                                      quote + as_written.name + quote + QLatin1Char(' ') + setting.computedPart,
                                      setting.computedWord),
                         own);
            return;
        }
        auto* property = new DesignProperty(setting.name, setting.value, nullptr);
        property->propertyData().setIsReadOnly(true);
        property->setVendor(QStringLiteral("Xilinx"));
        property->setVendorVersion(QStringLiteral("Unknown"));
        if (setting.hasSecondary)
            Core::ObjectManager::setSharedProperty(property, QStringLiteral("Secondary Value"), setting.secondary);
        // A script that runs ends with the last value it sets.
        QPointer<DesignProperty>& earlier = latest[setting.name.toLower() + QLatin1Char('\n') + setting.process];
        if (earlier) {
            properties.remove(earlier);
            delete earlier.data();
        }
        earlier = property;
        properties.insert(QPointer<DesignProperty>(property), manager->categoryForIseImplementationPropertyType(group));
        log(own, QStringLiteral("Successfully parsed property ") + quote + setting.name + quote
                     + QStringLiteral(" with value ") + quote + setting.value + quote
                     + QStringLiteral(". It is specified under process: ") + setting.process);
    });
    // Given up for the program's end: part of the script is no success, and
    // the import says so in its one line.
    if (!whole) {
        ImportSteps::deleteProperties(properties);
        finish(own, ITask::TaskFailed, QString());
        if (success)
            *success = false;
        return {};
    }
    finish(own, ITask::TaskResultDependantOnLog,
           QStringLiteral("Successfully parsed %1 properties from ISE Tcl Script: %2")
               .arg(properties.size())
               .arg(file_path));
    if (success)
        *success = true;
    return properties;
}

// Importing a script: the wizard's answers, an empty design, then the
// script's settings and files.
XilinxParser::IDesign* XilinxParser::getDesignFromIseTclScript(DesignIdParameters parameters, DesignItems items,
                                                               DesignParserOption options,
                                                               Core::Interfaces::ITask* task,
                                                               PropertyTypes types) const
{
    using namespace ParserTasks;
    const QString script_path = parameters.designFilePath;
    // Ended while the parsers looked at the script: it is not read again.
    if (importGivenUp(script_path, nullptr))
        return nullptr;
    QByteArray text;
    QString read_error;
    if (!Core::RegularFileReader::read(script_path, &text, &read_error)) {
        addParseError(QStringLiteral("Cannot read the ISE Tcl script: %1").arg(read_error));
        return nullptr;
    }
    if (!text.contains("xfile") && !text.contains("project")) {
        addParseError(QStringLiteral("The file %1 is no ISE Tcl script: it has no \"xfile add\" and no \"project "
                                     "set\" lines.")
                          .arg(script_path));
        return nullptr;
    }
    if (!d->iseTclWizard) {
        ImportSteps::createWizard(&d->iseTclWizard, &d->iseTclDesignPage, &d->iseTclOptionsPage, &d->iseTclOptions,
                                  QStringLiteral("Import Xilinx ISE Tcl Script"),
                                  tr("This wizard allows you to parse a design from a Xilinx ISE Tcl Script"),
                                  parameters, options);
        d->iseTclOptions->setEnvironmentOptionsVisible(false, QString(), QString());
        d->iseTclOptions->setBuildConfigurationCreationVisible(false);
        d->iseTclOptions->setPropertyTypeFlags(types);
        d->iseTclOptions->setDesignItemFlags(items);
    } else {
        ImportSteps::restartWizard(d->iseTclWizard, d->iseTclDesignPage, parameters, options);
        d->iseTclOptions->setEnvironmentOptionsVisible(false, QString(), QString());
        d->iseTclOptions->setPropertyTypeFlags(types);
        d->iseTclOptions->setDesignItemFlags(items);
    }
    if (!options.testFlag(SilentParsing)) {
        if (d->iseTclWizard->exec() != QDialog::Accepted) {
            d->parseCancelled = true;
            return nullptr;
        }
        d->iseTclOptions->writeSettings();
    }
    items = d->iseTclOptions->designItemFlags();
    types = d->iseTclOptions->propertyTypeFlags();
    DesignParserOption last;
    options = ImportSteps::readDesignPage(d->iseTclWizard, d->iseTclDesignPage, options, &parameters, &last);
    d->lastImportOptions = last;

    const QString script = parameters.designFilePath;
    const QFileInfo info(script);
    const QString name = info.fileName();
    ITask* own = activeTask(ParsingIseTclScript);
    begin(own, task, options.testFlag(NestedOperation), 4,
        taskNameToString(ParsingIseTclScript) + QStringLiteral(": ") + name,
        tr("Parsing File: ") + name);

    QString error;
    bool decided = false;
    // With the page's folder policy: a folder to be emptied first is emptied
    // before anything of the design is made in it.
    // The script's sources are never emptied away before it is read.
    const auto named_files = [&text, &script]() {
        return namedFilesOfScript(Core::RegularFileReader::text(text), script);
    };
    IDesign* design =
        d->designConstructor.createImportedDesign(parameters, &error, last, nullptr, &decided, named_files);
    if (!design && (decided || !d->designConstructor.validateConstructedDesign(design, own, error, options))) {
        addParseError(error);
        finish(own, ITask::TaskResultDependantOnLog, QString());
        return nullptr;
    }

    // One processing cycle: the design takes the items in without weighing
    // each against all the others.
    design->startProcessingCycle();
    const DesignParserOption nested = options | NestedOperation;
    const ImportSteps::Wording wording{QStringLiteral("input script"), QStringLiteral(".tcl file path"),
                                       QStringLiteral("Tcl script file location")};
    PropertyMap properties;
    XilinxSkippedSettings skipped;
    skipped.processesAskable =
        (types & ~PropertyTypes(XilinxManager::PropertiesDefaultExport)) != PropertyTypes();
    bool read_properties = items.testFlag(TervalonCore::ItemProperties) || types != PropertyTypes();
    if (read_properties) {
        bool ok = false;
        properties = readPropertiesFromTclScript(script, types, &ok, nested, own, &skipped);
        // A large script takes seconds to read: the program's end gives the
        // import up at once.
        if (importGivenUp(script, own, design)) {
            ImportSteps::deleteProperties(properties);
            return nullptr;
        }
        if (ok)
            subTask(own, QStringLiteral("Successfully parsed implementation properties from input file."));
        else
            subTask(own, QStringLiteral("Failed to parse implementation properties from input file."), Logger::Error);
    }
    // Where relative files are read from: the script's folder, unless its
    // working directory says otherwise.
    QString working_directory = info.absolutePath();
    if (items.testFlag(TervalonCore::ItemFiles)) {
        bool ok = false;
        QSet<QString> testbenches;
        const QMap<QString, QString> files = getFilesFromIseTclScript(script, &ok, nested, own, &testbenches);
        if (importGivenUp(script, own, design)) {
            ImportSteps::deleteProperties(properties);
            return nullptr;
        }
        if (ok)
            subTask(own, QStringLiteral("Successfully parsed files from input file."));
        else
            subTask(own, QStringLiteral("Failed to parse files from input file."), Logger::Error);
        // The working directory and the top level decide where the files
        // are: read them also when the project settings are not imported.
        const bool own_read = !read_properties || !types.testFlag(XilinxManager::PropertiesProject);
        PropertyMap project = own_read
            ? readPropertiesFromTclScript(script, XilinxManager::PropertiesProject, nullptr, DefaultOpenOptions,
                                          nullptr, read_properties ? nullptr : &skipped)
            : properties;
        if (importGivenUp(script, own, design)) {
            if (own_read)
                ImportSteps::deleteProperties(project);
            ImportSteps::deleteProperties(properties);
            return nullptr;
        }
        working_directory = ImportSteps::resolveWorkingDirectory(
            getPropertyValue(project.keys(), QStringLiteral("Working Directory")).toString(), info.absolutePath(),
            own, wording);
        const QString top = ImportSteps::topName(this, project);
        if (own_read)
            ImportSteps::deleteProperties(project);
        skipped.takeFilePlacement();
        if (!ImportSteps::addFiles(this, design, files, working_directory, top, own, testbenches)) {
            ImportSteps::deleteProperties(properties);
            importGivenUp(script, own, design);
            return nullptr;
        }
        // A design without a top level is one the exports refuse: the
        // answer says so, not the log alone.
        ImportSteps::reportTopName(this, top, own, wording);
        subTask(own, QStringLiteral("Added all found files to design."));
    }
    if (read_properties) {
        ImportSteps::addProperties(design, properties);
        notePartNotOffered(this, design, script, own);
        // The part check runs the installation's tools.
        if (importGivenUp(script, own, design))
            return nullptr;
        subTask(own, QStringLiteral("Added all found implementation properties to design."));
    }
    if (!noteSourcesAndFolders(this, Core::RegularFileReader::text(text), script, working_directory, own)) {
        importGivenUp(script, own, design);
        return nullptr;
    }
    const QPair<const QStringList*, const char*> left_out[] = {
        {&skipped.notAskedFor, "the settings of these processes were not asked for"},
        {&skipped.notTaken, "the import takes no settings of these processes"},
        {&skipped.projectNotAskedFor, "these project settings were not asked for"},
        {&skipped.projectNotTaken, "the import takes none of these project settings"}};
    for (const auto& [settings, why] : left_out) {
        if (!settings->isEmpty())
            addParseNote(QStringLiteral("Not imported from %1, as %2: %3.")
                             .arg(script, QLatin1String(why), settings->join(QStringLiteral(", "))),
                         own);
    }
    design->endProcessingCycle(true);
    if (own)
        own->setDisplayName(QStringLiteral("Parsed File: ") + name);
    finish(own, ITask::TaskResultDependantOnLog, QString());
    return design;
}

} // namespace Plugins
