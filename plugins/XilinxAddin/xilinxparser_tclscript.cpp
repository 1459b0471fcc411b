#include "xilinxparser.h"

#include "xilinxparser_p.h"
#include "xilinxparser_tasks.h"

#include <FirmwareBase/firmwaredesignmanager.h>

#include "xilinxinputparseroptionsdialog.h"

#include <creation/newdesignwizardpage.h>
#include <interfaces/idesign.h>
#include <items/designproperty.h>

#include <corvexacore/objectmanager.h>

#include <corvexacore/regularfilereader.h>

#include <QFile>
#include <QFileInfo>
#include <QWizard>

#include <algorithm>

// Reading ISE Tcl scripts: the files of "xfile add" and "lib_vhdl add_file"
// lines and the settings of "project set" lines.

using Core::Interfaces::ITask;
using Core::RegularFileReader;
using Logging::Logger;
using TervalonCore::DesignProperty;

namespace Plugins {

namespace {

const QString kProjectDeviceSettings = QStringLiteral("Project & Device Settings");

// The characters a Tcl word writer escapes with a backslash.
bool isEscapedCharacter(QChar c)
{
    switch (c.unicode()) {
    case '"': case '\\': case '$': case '[': case ']': case '{': case '}': case ';': case ' ': case '#':
        return true;
    default:
        return false;
    }
}

struct Setting
{
    QString name;
    QString value;
    QString secondary;
    bool hasSecondary = false;
    QString process;
};

// The setting that starts at token i, or false when token i starts none.
bool settingAt(const QStringList& tokens, int i, Setting* setting)
{
    const QStringList words = tokens.at(i).trimmed().split(QLatin1Char(' '));
    if (words.size() < 2 || !words.at(0).contains(QLatin1String("project"))
        || !words.at(1).contains(QLatin1String("set")))
        return false;
    const int count = int(tokens.size());
    if (words.size() == 2) {
        setting->name = i + 1 < count ? tokens.at(i + 1) : QString();
        setting->value = i + 2 < count ? tokens.at(i + 2) : QString();
        if (i + 4 < count) {
            setting->process = tokens.at(i + 4);
        } else if (i + 3 < count && tokens.at(i + 2).contains(QLatin1String("-process"))) {
            setting->value.clear();
            setting->process = tokens.at(i + 3);
        }
        return true;
    }
    setting->name = words.at(2);
    setting->process = kProjectDeviceSettings;
    if (i + 1 < count) {
        setting->value = tokens.at(i + 1);
    } else if (words.size() > 3) {
        // project set top NAME: the value written without quotes.
        setting->value = words.mid(3).join(QLatin1Char(' ')).trimmed();
    }
    if (i + 2 < count) {
        setting->secondary = tokens.at(i + 2);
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

QString partPropertyName(const QString& name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("device"))
        return QStringLiteral("targetXilinxDevice");
    if (lower == QLatin1String("family"))
        return QStringLiteral("targetXilinxArchitecture");
    if (lower == QLatin1String("package"))
        return QStringLiteral("targetXilinxPackage");
    if (lower == QLatin1String("speed"))
        return QStringLiteral("targetXilinxSpeed");
    return QString();
}

// The group a setting belongs to among the requested ones (PropertiesNone
// for none); renames the part settings.
XilinxManager::XilinxPropertyType classify(Setting* setting, XilinxManager::XilinxPropertyTypes types)
{
    XilinxManager::XilinxPropertyType taken = XilinxManager::PropertiesNone;
    const QString lower = setting->name.toLower();
    if (types.testFlag(XilinxManager::PropertiesProject)
        && (lower == QLatin1String("top") || lower == QLatin1String("working directory"))) {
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

// A backslash sequence of a Tcl word at text[*i] (the backslash): the
// character it stands for, *i moved to its last character. Sequences that
// Tcl gives no meaning beyond the character itself, other than those of the
// characters a script writer escapes, keep their backslash, so that a Windows
// path such as c:\src\a.vhd reads as written.
QString backslashed(QStringView text, qsizetype* i)
{
    if (*i + 1 >= text.size())
        return QStringLiteral("\\");
    const QChar next = text.at(*i + 1);
    switch (next.unicode()) {
    case 'n': ++*i; return QStringLiteral("\n");
    case 'r': ++*i; return QStringLiteral("\r");
    case 't': ++*i; return QStringLiteral("\t");
    default:
        break;
    }
    if (isEscapedCharacter(next)) {
        ++*i;
        return QString(next);
    }
    return QStringLiteral("\\");
}

// The words of one command line as Tcl cuts it: separated by white space
// (and ";"), a word in double quotes with its backslash sequences undone, a
// word in braces as written, a bare word with its backslash sequences undone.
// *longest gets the length of the longest word; a word longer than any path
// is measured but not built, so that a line costs time in proportion to its
// length, whatever it holds (braces nested a hundred thousand deep too).
QStringList tclWords(QStringView line, qsizetype* longest)
{
    QStringList words;
    *longest = 0;
    const qsizetype size = line.size();
    qsizetype i = 0;
    const auto isSeparator = [](QChar c) { return c.isSpace() || c == QLatin1Char(';'); };
    while (i < size) {
        while (i < size && isSeparator(line.at(i)))
            ++i;
        if (i >= size)
            break;
        QString word;
        qsizetype length = 0;
        const auto add = [&](QStringView text) {
            length += text.size();
            if (length <= RegularFileReader::MaximumWordLength)
                word += text;
        };
        const QChar first = line.at(i);
        if (first == QLatin1Char('"')) {
            for (++i; i < size && line.at(i) != QLatin1Char('"'); ++i) {
                if (line.at(i) == QLatin1Char('\\'))
                    add(backslashed(line, &i));
                else
                    add(line.mid(i, 1));
            }
            ++i;
        } else if (first == QLatin1Char('{')) {
            int depth = 1;
            for (++i; i < size; ++i) {
                const QChar c = line.at(i);
                if (c == QLatin1Char('\\') && i + 1 < size) {
                    add(line.mid(i, 2));
                    ++i;
                    continue;
                }
                if (c == QLatin1Char('{'))
                    ++depth;
                else if (c == QLatin1Char('}') && --depth == 0)
                    break;
                add(line.mid(i, 1));
            }
            ++i;
        } else {
            for (; i < size && !isSeparator(line.at(i)); ++i) {
                if (line.at(i) == QLatin1Char('\\'))
                    add(backslashed(line, &i));
                else
                    add(line.mid(i, 1));
            }
        }
        *longest = std::max(*longest, length);
        if (length <= RegularFileReader::MaximumWordLength)
            words.append(word);
    }
    return words;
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
            const QStringList words = tclWords(line, &longest);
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

} // namespace

QStringList XilinxParser::tokenizeTclLine(const QString& line)
{
    QStringList pieces;
    QString piece;
    const qsizetype size = line.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\n'))
            continue;
        if (c == QLatin1Char('\\') && i + 1 < size && isEscapedCharacter(line.at(i + 1))) {
            piece += line.at(++i);
            continue;
        }
        if (c == QLatin1Char('"')) {
            pieces.append(piece);
            piece.clear();
            continue;
        }
        piece += c;
    }
    pieces.append(piece);
    QStringList tokens;
    for (const QString& p : std::as_const(pieces)) {
        const QString trimmed = p.trimmed();
        if (!trimmed.isEmpty())
            tokens.append(trimmed);
    }
    return tokens;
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
    forEachScriptLine(this, text, file_path, own,
                      [&](qsizetype line_number, QStringView line, const QStringList& words) {
        // "xfile add FILE ?-lib_vhdl LIBRARY? ?-view VIEW?", read as Tcl
        // reads its words, quoted or not.
        for (qsizetype k = 0; k + 2 < words.size(); ++k) {
            if (!words.at(k).endsWith(QLatin1String("xfile")) || words.at(k + 1) != QLatin1String("add"))
                continue;
            const QString& path = words.at(k + 2);
            QString library;
            QString view;
            for (qsizetype option = k + 3; option + 1 < words.size(); ++option) {
                if (words.at(option) == QLatin1String("-lib_vhdl"))
                    library = words.at(option + 1);
                else if (words.at(option) == QLatin1String("-view"))
                    view = words.at(option + 1);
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
        const QStringList tokens = tokenizeTclLine(line.toString());
        const int count = int(tokens.size());
        for (int i = 0; i < count; ++i) {
            const QString& token = tokens.at(i);
            if (token.contains(QLatin1String("lib_vhdl")) && token.contains(QLatin1String("add_file"))
                && i + 3 < count) {
                const QString library = tokens.at(i + 1);
                const QString path = tokens.at(i + 3);
                if (!files.contains(path))
                    continue;
                files.insert(path, firmware->isDesignFile(path) ? library : QString());
                log(own, QStringLiteral("Parsing: Found HDL file (%1) belonging to library (%2).").arg(path, library));
            }
        }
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
    forEachScriptLine(this, text, file_path, own, [&](qsizetype, QStringView line, const QStringList&) {
        const QStringList tokens = tokenizeTclLine(line.toString());
        for (int i = 0; i < tokens.size(); ++i) {
            Setting setting;
            if (!settingAt(tokens, i, &setting))
                continue;
            if (setting.name.isEmpty() || setting.value.isEmpty()
                || setting.process.compare(QLatin1String("Implement"), Qt::CaseInsensitive) == 0)
                continue;
            const XilinxManager::XilinxPropertyType group = classify(&setting, types);
            if (group == XilinxManager::PropertiesNone) {
                log(own, QStringLiteral("Skipping property ") + quote + setting.name + quote + QStringLiteral(" with value ")
                             + quote + setting.value + quote
                             + QStringLiteral(". It was not part of the processes for which properties were "
                                              "requested. It is specified under process: ")
                             + setting.process);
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
    const DesignParserOption nested = options | NestedOperation;
    const ImportSteps::Wording wording{QStringLiteral("input script"), QStringLiteral(".tcl file path"),
                                       QStringLiteral("Tcl script file location")};
    PropertyMap properties;
    bool read_properties = items.testFlag(TervalonCore::ItemProperties) || types != PropertyTypes();
    if (read_properties) {
        bool ok = false;
        properties = getPropertiesFromIseTclScript(script, types, &ok, nested, own);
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
            ? getPropertiesFromIseTclScript(
                script, XilinxManager::PropertiesProject, nullptr, DefaultOpenOptions, nullptr)
            : properties;
        const QString working_directory = ImportSteps::resolveWorkingDirectory(
            getPropertyValue(project.keys(), QStringLiteral("Working Directory")).toString(), info.absolutePath(),
            own, wording);
        const QString top = ImportSteps::topName(this, project, own, wording);
        if (own_read)
            ImportSteps::deleteProperties(project);
        ImportSteps::addFiles(this, design, files, working_directory, top, own, testbenches);
        subTask(own, QStringLiteral("Added all found files to design."));
    }
    if (read_properties) {
        ImportSteps::addProperties(design, properties);
        subTask(own, QStringLiteral("Added all found implementation properties to design."));
    }
    design->endProcessingCycle(true);
    if (own)
        own->setDisplayName(QStringLiteral("Parsed File: ") + name);
    finish(own, ITask::TaskResultDependantOnLog, QString());
    return design;
}

} // namespace Plugins
