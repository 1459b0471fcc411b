#include "xilinxparser.h"

#include "xilinxparser_p.h"
#include "xilinxparser_tasks.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/tclwords.h>

#include "xilinxinputparseroptionsdialog.h"

#include <creation/newdesignwizardpage.h>
#include <interfaces/idesign.h>
#include <items/designproperty.h>

#include <corvexacore/objectmanager.h>

#include <corvexacore/regularfilereader.h>

#include <QFile>
#include <QFileInfo>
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

using FirmwareBase::TclWord;
using FirmwareBase::computedNote;
using FirmwareBase::tclWords;

// The tokens of a line (XilinxParser::tokenizeTclLine) and, for each, whether
// Tcl would substitute a part of it: the script computes what it holds. The
// settings are read by these tokens, whose positions the "project set" forms
// rest on; the files by Tcl's words (tclWords). Both tell a computed word by
// startsTclSubstitution.
QStringList splitAtQuotes(QStringView line, QList<bool>* computed)
{
    QStringList pieces;
    QList<bool> substituted;
    QString piece;
    bool piece_substituted = false;
    // What is computed follows Tcl's own reading of the line: a quote in
    // braces opens or closes no quoted word (the line is cut there all the
    // same), a brace in quotes is a character, and nothing in braces is
    // substituted.
    int braces = 0;
    bool quoted = false;
    const qsizetype size = line.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\n'))
            continue;
        if (c == QLatin1Char('\\')) {
            piece += FirmwareBase::tclBackslashed(line, &i);
            continue;
        }
        if (c == QLatin1Char('"')) {
            if (braces == 0)
                quoted = !quoted;
            pieces.append(piece);
            substituted.append(piece_substituted);
            piece.clear();
            piece_substituted = false;
            continue;
        }
        if (!quoted && c == QLatin1Char('{'))
            ++braces;
        else if (!quoted && c == QLatin1Char('}') && braces > 0)
            --braces;
        else if (braces == 0 && FirmwareBase::startsTclSubstitution(line, i))
            piece_substituted = true;
        piece += c;
    }
    pieces.append(piece);
    substituted.append(piece_substituted);
    QStringList tokens;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString trimmed = pieces.at(i).trimmed();
        if (trimmed.isEmpty())
            continue;
        tokens.append(trimmed);
        if (computed)
            computed->append(substituted.at(i));
    }
    return tokens;
}

bool holdsSubstitution(const QString& word)
{
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (FirmwareBase::startsTclSubstitution(word, i))
            return true;
    }
    return false;
}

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

// The setting that starts at token i, or false when token i starts none.
// computed tells, for each token, whether the script computes it.
bool settingAt(const QStringList& tokens, const QList<bool>& computed, int i, Setting* setting)
{
    const QStringList words = tokens.at(i).trimmed().split(QLatin1Char(' '));
    if (words.size() < 2 || !words.at(0).contains(QLatin1String("project"))
        || !words.at(1).contains(QLatin1String("set")))
        return false;
    const int count = int(tokens.size());
    const auto take = [&](int index, const QString& part, QString* into) {
        if (index >= count)
            return false;
        *into = tokens.at(index);
        if (computed.value(index))
            setting->markComputed(part, tokens.at(index));
        return true;
    };
    if (words.size() == 2) {
        take(i + 1, QStringLiteral("name"), &setting->name);
        take(i + 2, QStringLiteral("value"), &setting->value);
        if (i + 4 < count) {
            take(i + 4, QStringLiteral("process"), &setting->process);
        } else if (i + 3 < count && tokens.at(i + 2).contains(QLatin1String("-process"))) {
            // The value, when there is one, was written without quotes
            // before -process (a variable, as a rule).
            setting->value = tokens.at(i + 2).section(QLatin1String("-process"), 0, 0).trimmed();
            if (setting->computedPart == QLatin1String("value"))
                setting->computedWord = setting->value;
            take(i + 3, QStringLiteral("process"), &setting->process);
        }
        return true;
    }
    setting->name = words.at(2);
    setting->process = kProjectDeviceSettings;
    // The unquoted name and, without a quoted value, the value are words of
    // this one token: a substitution in it is the name's when the name
    // shows one, else the value's.
    if (computed.value(i) && holdsSubstitution(setting->name))
        setting->markComputed(QStringLiteral("name"), setting->name);
    if (i + 1 < count) {
        take(i + 1, QStringLiteral("value"), &setting->value);
    } else if (words.size() > 3) {
        // project set top NAME: the value written without quotes.
        setting->value = words.mid(3).join(QLatin1Char(' ')).trimmed();
        if (computed.value(i))
            setting->markComputed(QStringLiteral("value"), setting->value);
    }
    if (take(i + 2, QStringLiteral("value"), &setting->secondary))
        setting->hasSecondary = true;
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

// How deep the file reader looks into script bodies in braces.
constexpr int kMaximumBodyDepth = 4;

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

// Hands each line of a script that lies within the bounds of a received file
// to take, with its number and its Tcl words. A line past them is not read;
// it is named once (the readers of one import read the same script).
template<typename Take>
void forEachScriptLine(const XilinxParser* parser, const QString& text, const QString& path, ITask* task, Take take)
{
    const QString ignored = QStringLiteral(" The line is ignored.");
    RegularFileReader::forEachLine(
        text,
        [&](qsizetype number, QStringView line) {
            qsizetype longest = 0;
            const QList<TclWord> words = tclWords(line, &longest);
            if (longest > RegularFileReader::MaximumWordLength) {
                parser->addParseNote(RegularFileReader::longWordText(number, longest, path) + ignored, task);
                return;
            }
            take(number, line, words);
        },
        [&](qsizetype number, qsizetype length) {
            parser->addParseNote(RegularFileReader::longLineText(number, length, path) + ignored, task);
        });
}

// The script reads as it stands: a file it sources is not read, and what
// that file names is not in the design. Each "source" command is named, also
// in a script body in braces.
void noteSourcedScripts(const XilinxParser* parser, const QString& text, const QString& path, ITask* task)
{
    const QString left_out = QStringLiteral(" The files and settings that it names are not in the design.");
    const std::function<void(qsizetype, const QList<TclWord>&, int)> look =
        [&](qsizetype line_number, const QList<TclWord>& words, int depth) {
        // source ?-encoding NAME? FILE
        if (words.size() >= 2 && !words.first().braced && words.first().text == QLatin1String("source")) {
            const TclWord& file = words.last();
            if (file.computed)
                parser->addParseNote(computedNote(line_number, path, QStringLiteral("sourced file"), file.text)
                                         + left_out,
                                     task);
            else
                parser->addParseNote(QStringLiteral("Line %1 of %2 sources %3, which the import does not read: the "
                                                    "files and settings that it names are not in the design.")
                                         .arg(line_number)
                                         .arg(path, TervalonCore::ItemNames::shown(file.text)),
                                     task);
        }
        if (depth >= kMaximumBodyDepth)
            return;
        for (const TclWord& word : words) {
            if (word.braced && word.text.contains(QLatin1String("source"))) {
                qsizetype longest = 0;
                look(line_number, tclWords(word.text, &longest), depth + 1);
            }
        }
    };
    forEachScriptLine(parser, text, path, task, [&](qsizetype line_number, QStringView, const QList<TclWord>& words) {
        look(line_number, words, 0);
    });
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

QStringList XilinxParser::tokenizeTclLine(const QString& line)
{
    return splitAtQuotes(line, nullptr);
}

QMap<QString, QString> XilinxParser::getFilesFromIseTclScript(const QString& file_path, bool* success,
                                                              DesignParserOption options, Core::Interfaces::ITask* task,
                                                              QSet<QString>* simulation_only) const
{
    return readFilesFromTclScript(file_path, success, options, task, false, simulation_only);
}

QMap<QString, QString> XilinxParser::readFilesFromTclScript(const QString& file_path, bool* success,
                                                            DesignParserOption options, Core::Interfaces::ITask* task,
                                                            bool keep_libraries, QSet<QString>* simulation_only) const
{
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
            addParseNote(computedNote(line_number, file_path, QStringLiteral("library"), library)
                             + QStringLiteral(" The file keeps the library named before."),
                         own);
            return;
        }
        files.insert(path, firmware->isDesignFile(path) ? library : QString());
        log(own, QStringLiteral("Parsing: Found HDL file (%1) belonging to library (%2).").arg(path, library));
    };
    // "xfile add FILE ?-lib_vhdl LIBRARY? ?-view VIEW?" and "lib_vhdl
    // add_file LIBRARY WORD FILE" (which moves a file named before into a
    // library), read as Tcl reads its words, quoted or not; also in a script
    // body in braces on the line (a loop's, a condition's).
    const std::function<void(qsizetype, const QList<TclWord>&, int)> readCommands =
        [&](qsizetype line_number, const QList<TclWord>& words, int depth) {
        for (qsizetype k = 0; k + 2 < words.size(); ++k) {
            if (words.at(k).text.endsWith(QLatin1String("lib_vhdl")) && words.at(k + 1).text == QLatin1String("add_file")) {
                moveToLibrary(line_number, words.mid(k + 2));
                continue;
            }
            if (!words.at(k).text.endsWith(QLatin1String("xfile")) || words.at(k + 1).text != QLatin1String("add"))
                continue;
            const TclWord& path_word = words.at(k + 2);
            const QString& path = path_word.text;
            // The reader does not run the script: a name it computes is none
            // the design could take.
            if (path_word.computed) {
                addParseNote(computedNote(line_number, file_path, QStringLiteral("file"), path), own);
                continue;
            }
            QString library;
            QString view;
            for (qsizetype option = k + 3; option + 1 < words.size(); ++option) {
                if (words.at(option).text == QLatin1String("-lib_vhdl")) {
                    library = words.at(option + 1).text;
                    if (words.at(option + 1).computed) {
                        addParseNote(computedNote(line_number, file_path, QStringLiteral("library"), library)
                                         + QStringLiteral(" The file is added without a library."),
                                     own);
                        library.clear();
                    }
                } else if (words.at(option).text == QLatin1String("-view")) {
                    view = words.at(option + 1).text;
                }
            }
            // The design keeps the file's path and its library (as its
            // category) in its design file, which could not be written again.
            const QString unholdable = ImportSteps::unholdableNote(line_number, file_path, path, library);
            if (!unholdable.isEmpty()) {
                addParseNote(unholdable, own);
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
        // A body nested deeper than any script writes its loops is not
        // looked into: each level is read once more.
        if (depth >= kMaximumBodyDepth)
            return;
        for (const TclWord& word : words) {
            if (word.braced
                && (word.text.contains(QLatin1String("xfile")) || word.text.contains(QLatin1String("lib_vhdl")))) {
                qsizetype longest = 0;
                readCommands(line_number, tclWords(word.text, &longest), depth + 1);
            }
        }
    };
    forEachScriptLine(this, text, file_path, own,
                      [&](qsizetype line_number, QStringView, const QList<TclWord>& words) {
        readCommands(line_number, words, 0);
    });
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
                                                                    XilinxSkippedSettings* skipped) const
{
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
    forEachScriptLine(this, text, file_path, own, [&](qsizetype line_number, QStringView line, const QList<TclWord>&) {
        QList<bool> computed;
        const QStringList tokens = splitAtQuotes(line, &computed);
        for (int i = 0; i < tokens.size(); ++i) {
            Setting setting;
            if (!settingAt(tokens, computed, i, &setting))
                continue;
            if (setting.name.isEmpty() || setting.value.isEmpty())
                continue;
            // A name the script computes belongs to no group the reader knows.
            if (setting.computedPart == QLatin1String("name")) {
                addParseNote(computedNote(line_number, file_path, QStringLiteral("setting name"), setting.computedWord),
                             own);
                continue;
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
                    continue;
                if (as_written.process.isEmpty() || as_written.process == kProjectDeviceSettings)
                    skipped->addProject(as_written.name);
                else
                    skipped->add(as_written.name, as_written.process);
                continue;
            }
            // Taken as written, a word the script computes would become the
            // design's part, top level or setting.
            if (!setting.computedPart.isEmpty()) {
                addParseNote(computedNote(line_number, file_path,
                                          quote + as_written.name + quote + QLatin1Char(' ') + setting.computedPart,
                                          setting.computedWord),
                             own);
                continue;
            }
            auto* property = new DesignProperty(setting.name, setting.value, nullptr);
            property->propertyData().setIsReadOnly(true);
            property->setVendor(QStringLiteral("Xilinx"));
            property->setVendorVersion(QStringLiteral("Unknown"));
            if (setting.hasSecondary)
                Core::ObjectManager::setSharedProperty(property, QStringLiteral("Secondary Value"), setting.secondary);
            properties.insert(QPointer<DesignProperty>(property), manager->categoryForIseImplementationPropertyType(group));
            log(own, QStringLiteral("Successfully parsed property ") + quote + setting.name + quote
                         + QStringLiteral(" with value ") + quote + setting.value + quote
                         + QStringLiteral(". It is specified under process: ") + setting.process);
        }
    });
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
        if (d->iseTclWizard->exec() != QDialog::Accepted)
            return nullptr;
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
    IDesign* design = d->designConstructor.createImportedDesign(parameters, &error, options, nullptr, &decided);
    if (!design && (decided || !d->designConstructor.validateConstructedDesign(design, own, error, options))) {
        addParseError(error);
        finish(own, ITask::TaskResultDependantOnLog, QString());
        return nullptr;
    }

    // One processing cycle: the design takes the items in without weighing
    // each against all the others.
    design->startProcessingCycle();
    noteSourcedScripts(this, Core::RegularFileReader::text(text), script, own);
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
        if (ok)
            subTask(own, QStringLiteral("Successfully parsed implementation properties from input file."));
        else
            subTask(own, QStringLiteral("Failed to parse implementation properties from input file."), Logger::Error);
    }
    if (items.testFlag(TervalonCore::ItemFiles)) {
        bool ok = false;
        QSet<QString> testbenches;
        const QMap<QString, QString> files = getFilesFromIseTclScript(script, &ok, nested, own, &testbenches);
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
        const QString working_directory = ImportSteps::resolveWorkingDirectory(
            getPropertyValue(project.keys(), QStringLiteral("Working Directory")).toString(), info.absolutePath(),
            own, wording);
        // A design without a top level is one the exports refuse: the
        // answer says so, not the log alone.
        const QString top = ImportSteps::topName(this, project, own, wording, true);
        if (own_read)
            ImportSteps::deleteProperties(project);
        skipped.takeFilePlacement();
        ImportSteps::addFiles(this, design, files, working_directory, top, own, testbenches);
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
