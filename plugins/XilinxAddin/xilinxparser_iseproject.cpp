#include "xilinxparser.h"

#include "xilinxinputparseroptionsdialog.h"
#include "xilinxparser_p.h"
#include "xilinxparser_tasks.h"

#include <builds/buildconfiguration.h>
#include <builds/buildmanager.h>
#include <builds/tervalonprocess.h>
#include <creation/newdesignwizardpage.h>
#include <interfaces/idesign.h>

#include <FirmwareBase/importreport.h>
#include <FirmwareBase/toolrunreport.h>

#include <corvexacore/programend.h>
#include <corvexacore/scratchfolder.h>

#include <QCoreApplication>
#include <QDir>
#include <corvexacore/regularfilereader.h>
#include <corvexacore/xmltext.h>

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QWizard>

#include <utility>

// Reading ISE projects: the version from the XML, files and settings through
// the ISE Tcl shell, which runs a small script of ours on the project and
// writes ISE Tcl script lines that the script readers then read. The script
// and its output live in a private temporary folder; nothing is written
// beside the user's project.

using Logging::Logger;
using TervalonCore::BuildConfiguration;

namespace Plugins {

namespace {

struct Extraction
{
    const char* resource;
    const char* scriptName;
    const char* outputName;
    const char* what; // "files", "options"
    const char* processName;
};

const Extraction kFiles{":/scripts/get_files.sh", "get_files.sh", "files.tcl", "files",
                        "Extracting Files From Ise Project"};
const Extraction kOptions{":/scripts/get_option_values.sh", "get_option_values.sh", "options.tcl", "options",
                          "Extracting Properties From Ise Project"};

// Why the text of an ISE project is not read (empty when it is): a line
// longer than any line of a received file, which ISE, writing one element a
// line, never writes. Checked before the XML parser or xtclsh gets the text,
// whose work on one line grows with it.
QString longLineRefusal(const QString& text, const QString& project)
{
    qsizetype length = 0;
    const qsizetype line = Core::RegularFileReader::firstLongLine(text, &length);
    if (line == 0)
        return QString();
    return QStringLiteral("The ISE project %1 is not read: %2")
        .arg(project, Core::RegularFileReader::longLineText(line, length));
}

// The project's text, up to its first zero byte.
QString projectText(QByteArray bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return Core::RegularFileReader::text(bytes);
}

// The project as a document, read as its version is; false when it cannot
// be read, holds a line too long or is not XML.
bool readProject(const QString& project, QDomDocument* document)
{
    QByteArray bytes;
    if (!Core::RegularFileReader::read(project, &bytes))
        return false;
    const QString text = projectText(std::move(bytes));
    return longLineRefusal(text, project).isEmpty() && Core::XmlText::parse(document, text);
}

// Calls each with every "file" element of the project's "files" elements,
// in their order.
template <typename Each>
void forEachListedFile(const QDomDocument& document, Each each)
{
    for (QDomElement list = document.documentElement().firstChildElement(QStringLiteral("files")); !list.isNull();
         list = list.nextSiblingElement(QStringLiteral("files"))) {
        for (QDomElement file = list.firstChildElement(QStringLiteral("file")); !file.isNull();
             file = file.nextSiblingElement(QStringLiteral("file")))
            each(file);
    }
}

// The files of an ISE project that are for simulation only (test benches):
// each file of its "files" element whose associations name a simulation
// and not "Implementation", by its name as the project lists it.
QSet<QString> simulationOnlyFiles(const QString& project)
{
    QSet<QString> files;
    QDomDocument document(QStringLiteral("project"));
    if (!readProject(project, &document))
        return files;
    forEachListedFile(document, [&files](const QDomElement& file) {
        bool simulation = false;
        bool implementation = false;
        for (QDomElement association = file.firstChildElement(QStringLiteral("association")); !association.isNull();
             association = association.nextSiblingElement(QStringLiteral("association"))) {
            const QString view = association.attribute(QStringLiteral("xil_pn:name"));
            implementation |= view == QLatin1String("Implementation");
            simulation |= view.contains(QLatin1String("Simulation"));
        }
        if (simulation && !implementation)
            files.insert(QDir::cleanPath(QDir::fromNativeSeparators(file.attribute(QStringLiteral("xil_pn:name")))));
    });
    return files;
}

// The files an ISE project lists in its "files" elements, as absolute
// paths: the project names them relative to its own folder. Read for the
// folder an import empties first, before xtclsh is asked for them.
QStringList listedFiles(const QString& project)
{
    QStringList files;
    QDomDocument document(QStringLiteral("project"));
    if (!readProject(project, &document))
        return files;
    const QDir folder = QFileInfo(project).absoluteDir();
    forEachListedFile(document, [&files, &folder](const QDomElement& file) {
        const QString name = QDir::fromNativeSeparators(file.attribute(QStringLiteral("xil_pn:name")));
        if (!name.isEmpty())
            files << (FirmwareBase::isRelativeInputPath(name) ? folder.absoluteFilePath(name) : name);
    });
    return files;
}

} // namespace

QString XilinxParser::getIseProjectFileVersion(const QString& file_path, bool* success,
                                               Core::Interfaces::ITask* task) const
{
    using namespace ParserTasks;
    ITask* own = activeTask(GettingVersionOfIseProject);
    const QString name = QFileInfo(file_path).fileName();
    begin(own, task, false, -1, tr("Analyzing File: ") + name, tr("Analyzing File: ") + name, false);
    QByteArray bytes;
    QString read_error;
    if (!Core::RegularFileReader::read(file_path, &bytes, &read_error)) {
        addParseError(QStringLiteral("Cannot open the input ISE project: %1").arg(read_error));
        fail(own, QStringLiteral("Cannot open the input ISE project to determine its version."));
        if (success)
            *success = false;
        return QString();
    }
    const QString text = projectText(std::move(bytes));
    const QString refusal = longLineRefusal(text, file_path);
    if (!refusal.isEmpty()) {
        addParseError(refusal);
        fail(own, refusal);
        if (success)
            *success = false;
        return QString();
    }
    QDomDocument document(QStringLiteral("project"));
    QString message;
    int line = 0;
    int column = 0;
    // Bounded in depth as design files are: deep nesting costs the DOM time
    // by its square.
    if (!Core::XmlText::parse(&document, text, &message, &line, &column)) {
        const QString error = QStringLiteral("The ISE project file could not be parsed by QDomDocument. Error on "
                                             "line %1 column %2: %3")
                                  .arg(line)
                                  .arg(column)
                                  .arg(message);
        addParseError(error + QStringLiteral(" (") + file_path + QLatin1Char(')'));
        log(own, error, Logger::Error);
        if (success)
            *success = false;
        finish(own, ITask::TaskResultDependantOnLog, QString());
        return QString();
    }
    QString version = QStringLiteral("Unknown Version");
    for (QDomNode node = document.documentElement().firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        if (!element.isNull() && element.tagName() == QLatin1String("version")
            && element.hasAttribute(QStringLiteral("xil_pn:ise_version"))) {
            version = element.attribute(QStringLiteral("xil_pn:ise_version"));
            break;
        }
    }
    if (own) {
        own->setDisplayName(QStringLiteral("Parsed File: ") + name);
        if (version.isEmpty())
            finish(own, ITask::TaskFailed,
                   QStringLiteral("Failed to find the version of the ISE Project file: ") + file_path);
        else
            finish(own, ITask::TaskResultDependantOnLog,
                   QStringLiteral("Successfully determined the version (v%1) of the ISE Project file: %2")
                       .arg(version, file_path));
    }
    if (success)
        *success = !version.isEmpty();
    return version;
}

// Prepares the script in folder and runs xtclsh on it; true when the tool
// ended well and wrote its output there.
bool XilinxParser::runIseExtraction(bool files, const QString& file_path, const QString& xtclsh_path,
                                    Core::Interfaces::ITask* own, const QString& folder) const
{
    using namespace ParserTasks;
    const Extraction& kind = files ? kFiles : kOptions;
    const QString script = QDir::toNativeSeparators(folder + QLatin1Char('/') + QLatin1String(kind.scriptName));
    const QString output = QDir::toNativeSeparators(folder + QLatin1Char('/') + QLatin1String(kind.outputName));
    const auto failed = [&](const QString& message) {
        addParseError(message);
        fail(own, message);
        return false;
    };
    QByteArray project;
    QString read_error;
    if (!Core::RegularFileReader::read(file_path, &project, &read_error))
        return failed(QStringLiteral("Cannot read the ISE project: %1").arg(read_error));
    const QString refusal = longLineRefusal(Core::RegularFileReader::text(project), file_path);
    if (!refusal.isEmpty())
        return failed(refusal);

    if (!QFile::copy(QLatin1String(kind.resource), script))
        return failed(QStringLiteral("Failed to create a copy of the \"%1\" template script, %2 will not be "
                                     "extracted correctly.")
                          .arg(QLatin1String(kind.scriptName), files ? QStringLiteral("files")
                                                                     : QStringLiteral("options")));
    subTask(own, QStringLiteral("Successfully created a copy of the \"%1\" template script at: %2")
                     .arg(QLatin1String(kind.scriptName), script));
    if (!QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return failed(QStringLiteral("Failed to set file permissions on copied script template file."));
    log(own, QStringLiteral("Successfully set file permissions on copied script template file."));

    QFile copy(script);
    if (!copy.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("Could not open template script at: ") + script);
    QString text = QString::fromLatin1(copy.readAll());
    copy.close();
    text.prepend(QStringLiteral("#\n# This is an auto-generated file which will be overwritten the next time your %1 "
                                "are imported.\n")
                     .arg(files ? QStringLiteral("files") : QStringLiteral("properties")));
    text.prepend(QStringLiteral("#\n# Created by %1 v%2\n")
                     .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()));
    // Both paths are single Tcl words, whatever characters they hold.
    text.replace(QStringLiteral("$PROJECT_FILE$"), BuildConfiguration::tclWord(QDir::toNativeSeparators(file_path)));
    text.replace(QStringLiteral("$OUTPUT_FILE$"), BuildConfiguration::tclWord(output));
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(text.toUtf8()) < 0 || !copy.flush())
        return failed(QStringLiteral("Could not open script file to write modified template script at: ") + script);
    copy.close();
    subTask(own, QStringLiteral("Successfully updated template script for this import task."));

    // Once the program is ending no tool starts, and a run it stopped is no
    // failure of the project: the import says once that it was given up.
    const auto givenUp = [own] {
        finish(own, ITask::TaskFailed, QString());
        return false;
    };
    if (Core::ProgramEnd::isRequested())
        return givenUp();
    TervalonCore::TervalonProcess process(tr(kind.processName), true, true, nullptr);
    setXilinxIseProcessParameters(&process);
    process.process()->setWorkingDirectory(folder);
    process.setEndsWithThisProgram(true);
    if (own) {
        process.setTaskType(ITask::TaskLocal);
        process.setParentTask(own);
    }
    // How the run ended and the last error line it wrote, for its failure.
    FirmwareBase::ToolRunReport report(folder);
    report.watch(&process);
    log(own, QStringLiteral("Launching xtclsh with %1 extraction script: xtclsh ")
                     .arg(files ? QStringLiteral("file") : QStringLiteral("options"))
                 + script);
    if (!process.startProcess(xtclsh_path, {script}, QIODevice::ReadWrite, 30000)) {
        process.removeParentTask();
        return failed(QStringLiteral("Failed to launch xtclsh in the specified ISE environment: %1. %2")
                          .arg(xtclsh_path, FirmwareBase::ToolRunReport::whyNotStarted(
                                                xtclsh_path, process.process()->errorString())));
    }
    // The event loop sleeps until the tool ends; a stop request still arrives.
    process.waitForDone(-1, QEventLoop::AllEvents);
    process.removeParentTask();
    if (Core::ProgramEnd::isRequested())
        return givenUp();
    report.takeEnd(&process);
    // How xtclsh ended and the last error line it wrote: its output goes to
    // no log the user is pointed to.
    const QString ending = report.ending(QStringLiteral("xtclsh"), xtclsh_path);
    const QProcess* child = process.process();
    if (process.state() == ITask::TaskStopped || child->exitStatus() != QProcess::NormalExit
        || child->exitCode() != 0)
        return failed(QStringLiteral("xtclsh failed to extract the %1 of the ISE project %2: %3")
                          .arg(QLatin1String(kind.what), file_path, ending));
    if (!QFileInfo::exists(output))
        return failed(QStringLiteral("Failed to produce the list of %1 through xtclsh at: %2. %3")
                          .arg(QLatin1String(kind.what), xtclsh_path, ending));
    subTask(own, QStringLiteral("Successfully produced the list of %1 through xtclsh at: %2")
                     .arg(QLatin1String(kind.what), output));
    if (!files)
        return true;

    QFile result(output);
    if (!result.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("Could not open files output script at: ") + output);
    QByteArray bytes = result.readAll();
    result.close();
    bytes.replace(":file", "").replace(":lib_vhdl", "");
    if (!result.open(QIODevice::WriteOnly | QIODevice::Truncate) || result.write(bytes) < 0 || !result.flush())
        return failed(QStringLiteral("Could not open files output file to write back modifications: ") + output);
    result.close();
    subTask(own, QStringLiteral("Successfully made the necessary modifications to the list of files."));
    return true;
}

QMap<QString, QString> XilinxParser::getFilesFromIseProject(const QString& file_path, const QString& xtclsh_path,
                                                            bool* success, DesignParserOption options,
                                                            Core::Interfaces::ITask* task) const
{
    using namespace ParserTasks;
    ITask* own = activeTask(GettingFilesFromIseProject);
    const QString name = QFileInfo(file_path).fileName();
    begin(own, task, options.testFlag(NestedOperation), 5,
          taskNameToString(GettingFilesFromIseProject) + QStringLiteral(": ") + name,
          tr("Extracting Files: ") + name);
    if (success)
        *success = false;
    Core::ScratchFolder folder(QStringLiteral("trv-xtclsh"));
    if (!folder.isValid()) {
        const QString error = QStringLiteral("Cannot create a temporary folder to read the ISE project in: ")
                              + folder.errorString();
        addParseError(error);
        fail(own, error);
        return {};
    }
    if (!runIseExtraction(true, file_path, xtclsh_path, own, folder.path()))
        return {};
    const QString output = QDir::toNativeSeparators(folder.filePath(QLatin1String(kFiles.outputName)));
    bool ok = false;
    // A file listed under its library and again among all files keeps the library.
    const QMap<QString, QString> files =
        readFilesFromTclScript(output, &ok, options | NestedOperation, own, file_path);
    if (!ok) {
        // Given up for the program's end: the import says so in its one line.
        if (FirmwareBase::importToBeGivenUp())
            finish(own, ITask::TaskFailed, QString());
        else
            fail(own, QStringLiteral("Failed to parse files from input file: ") + output);
        return files;
    }
    subTask(own, QStringLiteral("Successfully read all files from the list of files."));
    finish(own, ITask::TaskResultDependantOnLog, QString());
    if (success)
        *success = true;
    return files;
}

XilinxParser::PropertyMap XilinxParser::getPropertiesFromIseProject(const QString& file_path,
                                                                    const QString& xtclsh_path, PropertyTypes types,
                                                                    bool* success, DesignParserOption options,
                                                                    Core::Interfaces::ITask* task) const
{
    using namespace ParserTasks;
    ITask* own = activeTask(GettingPropertiesFromIseProject);
    const QString name = QFileInfo(file_path).fileName();
    begin(own, task, options.testFlag(NestedOperation), 4,
          taskNameToString(GettingPropertiesFromIseProject) + QStringLiteral(": ") + name,
          tr("Extracting Properties: ") + name);
    if (success)
        *success = false;
    Core::ScratchFolder folder(QStringLiteral("trv-xtclsh"));
    if (!folder.isValid()) {
        const QString error = QStringLiteral("Cannot create a temporary folder to read the ISE project in: ")
                              + folder.errorString();
        addParseError(error);
        fail(own, error);
        return {};
    }
    if (!runIseExtraction(false, file_path, xtclsh_path, own, folder.path()))
        return {};
    const QString output = QDir::toNativeSeparators(folder.filePath(QLatin1String(kOptions.outputName)));
    bool ok = false;
    const PropertyMap properties =
        readPropertiesFromTclScript(output, types, &ok, options | NestedOperation, own, nullptr, file_path);
    if (!ok) {
        if (FirmwareBase::importToBeGivenUp())
            finish(own, ITask::TaskFailed, QString());
        else
            fail(own, QStringLiteral("Failed to parse options from input file: ") + output);
        return properties;
    }
    subTask(own, QStringLiteral("Successfully parsed options from input file: ") + output);
    finish(own, ITask::TaskResultDependantOnLog, QString());
    if (success)
        *success = true;
    return properties;
}

XilinxParser::IDesign* XilinxParser::getDesignFromIseProject(DesignIdParameters parameters, DesignItems items,
                                                             DesignParserOption options,
                                                             Core::Interfaces::ITask* task,
                                                             PropertyTypes types) const
{
    using namespace ParserTasks;
    const QString project = parameters.designFilePath;
    XilinxManager* manager = XilinxManager::instance();
    const qsizetype errors_before = d->parseErrors.size();
    const QString version = getIseProjectFileVersion(project, nullptr, nullptr);
    // A file that is no readable XML is no ISE project: nothing to ask about.
    if (version.isEmpty() && d->parseErrors.size() > errors_before)
        return nullptr;
    const QString proposed = manager->findEnvironmentForIseProjectFileVersion(version, nullptr);
    const QString active_before = manager->activeIseEnvironmentName();

    if (!d->iseProjectWizard) {
        ImportSteps::createWizard(&d->iseProjectWizard, &d->iseProjectDesignPage, &d->iseProjectOptionsPage,
                                  &d->iseProjectOptions, QStringLiteral("Import Xilinx ISE Project"),
                                  tr("This wizard allows you to parse a design from a Xilinx ISE Project (.xise)"),
                                  parameters, options);
        d->iseProjectOptions->setBuildConfigurationCreationVisible(true);
    } else {
        ImportSteps::restartWizard(d->iseProjectWizard, d->iseProjectDesignPage, parameters, options);
    }
    d->iseProjectOptions->setEnvironmentOptionsVisible(true, version, proposed);
    d->iseProjectOptions->setPropertyTypeFlags(types);
    d->iseProjectOptions->setDesignItemFlags(items);
    if (!options.testFlag(SilentParsing)) {
        if (d->iseProjectWizard->exec() != QDialog::Accepted) {
            // A cancelled import changes nothing, the active environment neither.
            if (manager->activeIseEnvironmentName() != active_before && !active_before.isEmpty())
                manager->setActiveIseEnvironmentName(active_before, false);
            d->parseCancelled = true;
            return nullptr;
        }
        d->iseProjectOptions->writeSettings();
    }
    DesignParserOption last;
    options = ImportSteps::readDesignPage(d->iseProjectWizard, d->iseProjectDesignPage, options, &parameters, &last);
    d->lastImportOptions = last;
    items = d->iseProjectOptions->designItemFlags();
    types = d->iseProjectOptions->propertyTypeFlags();
    const QString environment = d->iseProjectOptions->getEnvironment();

    // Files, settings and build configurations come through xtclsh: without
    // it nothing can be read, which is said once, before anything is made.
    const QString tools = manager->findIseExePathForEnvironment(environment, 0);
    const bool through_xtclsh = items.testFlag(TervalonCore::ItemFiles) || items.testFlag(TervalonCore::ItemProperties)
                                || items.testFlag(TervalonCore::ItemBuildConfigurations) || types != PropertyTypes();
    const QString missing = through_xtclsh ? manager->iseTclShellMissingText(environment) : QString();
    if (!missing.isEmpty()) {
        addParseError(missing);
        return nullptr;
    }

    const QFileInfo info(project);
    const QString name = info.fileName();
    ITask* own = activeTask(ParsingIseProject);
    begin(own, task, options.testFlag(NestedOperation), 5,
          taskNameToString(ParsingIseProject) + QStringLiteral(": ") + name, tr("Parsing File: ") + name);
    QString error;
    bool decided = false;
    // With the page's folder policy: a folder to be emptied first is emptied
    // before anything of the design is made in it.
    // The project's sources are never emptied away before they are read.
    IDesign* design = d->designConstructor.createImportedDesign(parameters, &error, last, nullptr, &decided,
                                                                [&project]() { return listedFiles(project); });
    if (!design && (decided || !d->designConstructor.validateConstructedDesign(design, own, error, options))) {
        addParseError(error);
        finish(own, ITask::TaskResultDependantOnLog, QString());
        return nullptr;
    }
    design->startProcessingCycle();
    const QString xtclsh = tools + QStringLiteral("xtclsh");
    const DesignParserOption nested = options | NestedOperation;
    const ImportSteps::Wording wording{QStringLiteral("input project"), QStringLiteral("ISE project file path"),
                                       QStringLiteral("ISE project location")};
    // A project that xtclsh could not read is not read again for the rest of
    // it, where each run would fail alike, nor once the program is ending:
    // the import ends with its one reason, and no design.
    const qsizetype errors_before_reading = d->parseErrors.size();
    const auto unread = [&]() -> IDesign* {
        if (importGivenUp(project, own, design))
            return nullptr;
        if (d->parseErrors.size() == errors_before_reading)
            addParseError(QStringLiteral("The ISE project %1 could not be read through xtclsh.").arg(project));
        finish(own, ITask::TaskResultDependantOnLog, QString());
        design->endProcessingCycle(false);
        delete design->objectBase();
        return nullptr;
    };

    const bool read_properties = items.testFlag(TervalonCore::ItemProperties) || types != PropertyTypes();
    PropertyMap properties;
    if (read_properties) {
        bool ok = false;
        properties = getPropertiesFromIseProject(project, xtclsh, types, &ok, nested, own);
        if (!ok) {
            ImportSteps::deleteProperties(properties);
            if (!FirmwareBase::importToBeGivenUp())
                subTask(own, QStringLiteral("Failed to parse project and device settings from input file."),
                        Logger::Error);
            return unread();
        }
        subTask(own, QStringLiteral("Successfully parsed project and device settings from input file."));
    }
    // Where the files are and which one is the top level, also when the
    // project settings themselves are not imported.
    QString working_directory;
    QString top;
    if (items.testFlag(TervalonCore::ItemFiles)) {
        const bool own_read = !read_properties || !types.testFlag(XilinxManager::PropertiesProject);
        bool ok = true;
        const PropertyMap project_settings =
            own_read ? getPropertiesFromIseProject(project, xtclsh, XilinxManager::PropertiesProject, &ok, nested,
                                                   own)
                     : properties;
        if (!ok) {
            ImportSteps::deleteProperties(project_settings);
            ImportSteps::deleteProperties(properties);
            return unread();
        }
        // ISE names a project's files relative to the project's folder; its
        // "Working Directory" is where the tools write, not where they read.
        working_directory = info.absolutePath();
        const QString tools_folder =
            getPropertyValue(project_settings.keys(), QStringLiteral("Working Directory")).toString();
        QString message = QStringLiteral("Relative files will be marked as relative to the ISE project location at: ")
            + working_directory;
        if (!tools_folder.isEmpty() && tools_folder != QLatin1String("."))
            message += QStringLiteral(". The project's \"Working Directory\" (%1) is where the ISE tools write.")
                           .arg(tools_folder);
        log(own, message);
        top = ImportSteps::topName(this, project_settings);
        if (own_read)
            ImportSteps::deleteProperties(project_settings);
    }
    if (read_properties) {
        ImportSteps::addProperties(design, properties);
        subTask(own, QStringLiteral("Added all found project and device settings to design."));
    }

    if (items.testFlag(TervalonCore::ItemBuildConfigurations)) {
        using BuildOptions = TervalonCore::Interfaces::IBuildConfigurationParser::BuildConfigParserOptions;
        BuildOptions build_options;
        if (options.testFlag(SilentParsing))
            build_options |= BuildOptions(1);
        if (options.testFlag(NestedOperation))
            build_options |= BuildOptions(2);
        BuildConfiguration* configuration = TervalonCore::BuildManager::instance()->parseConfigurationFromFile(
            project, QStringLiteral("Xilinx ISE Project Configuration"), build_options, own);
        if (importGivenUp(project, own, design)) {
            delete configuration;
            return nullptr;
        }
        if (!configuration) {
            log(own, QStringLiteral("Failed to parse build configuration from input file."), Logger::Error);
        } else {
            log(own, QStringLiteral("Successfully parsed build configuration from input file."));
            error.clear();
            if (design->addBuildConfiguration(configuration, &error, Core::CorvexaCategory())) {
                subTask(own, QStringLiteral("Successfully added parsed build configuration to design."));
            } else {
                subTask(own, QStringLiteral("Failed to add parsed build configuration to design. Error: ") + error,
                        Logger::Error);
                delete configuration;
            }
        }
    }

    if (items.testFlag(TervalonCore::ItemFiles)) {
        bool ok = false;
        const QMap<QString, QString> files = getFilesFromIseProject(project, xtclsh, &ok, nested, own);
        if (!ok) {
            if (!FirmwareBase::importToBeGivenUp())
                subTask(own, QStringLiteral("Failed to parse files from input file."), Logger::Error);
            return unread();
        }
        // The project is read once more below, as a whole: not once the
        // program is ending.
        if (importGivenUp(project, own, design))
            return nullptr;
        subTask(own, QStringLiteral("Successfully parsed files from input file."));
        // A file the project associates with simulation only is a test bench.
        const QSet<QString> simulation = simulationOnlyFiles(project);
        QSet<QString> testbenches;
        for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
            if (simulation.contains(QDir::cleanPath(QDir::fromNativeSeparators(it.key()))))
                testbenches.insert(it.key());
        }
        if (importGivenUp(project, own, design))
            return nullptr;
        if (!ImportSteps::addFiles(this, design, files, working_directory, top, own, testbenches)) {
            importGivenUp(project, own, design);
            return nullptr;
        }
        // A design without a top level is one the exports refuse: the
        // answer says so, not the log alone.
        ImportSteps::reportTopName(this, top, own, wording);
        subTask(own, QStringLiteral("Added all found files to design."));
    }
    finish(own, ITask::TaskResultDependantOnLog, QString());
    design->endProcessingCycle(true);
    return design;
}

bool XilinxParser::importGivenUp(const QString& input, Core::Interfaces::ITask* task, IDesign* design,
                                 DesignCycle cycle) const
{
    if (!FirmwareBase::importToBeGivenUp())
        return false;
    // The one reason: what stopped on the way said nothing of its own.
    const QString text = Core::ProgramEnd::givenUpText(QStringLiteral("The import of %1").arg(input));
    if (d->parseErrors != QStringList{text}) {
        d->parseErrors = QStringList{text};
        ParserTasks::log(nullptr, text, Logger::Error);
    }
    ParserTasks::finish(task, Core::Interfaces::ITask::TaskFailed, QString());
    if (design) {
        if (cycle == InReadersCycle)
            design->endProcessingCycle(false);
        FirmwareBase::letGoOfGivenUpDesign(design);
    }
    return true;
}

} // namespace Plugins
