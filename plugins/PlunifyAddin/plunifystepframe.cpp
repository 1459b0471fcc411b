/*
 * Runs the Plunify client for one build step and keeps the step's properties in line with the
 * chosen operation. run() works in a fixed order: readTarget() and resolvePrograms() fill a
 * Target, registerOutputs() passes file patterns to the step, writeProject() writes the vendor
 * project unless the operation is a Download, and runClient() starts the client and turns its end
 * into the task's result. A stage that returns false has already ended the task through fail().
 * During an upload captureJobId() stores the job id found in the client's output, and a later
 * Download can read it back through jobIdentity().
 */
#include "plunifystepframe.h"

#include "plunify_manager.h"

#include <AlteraQuartusAddin/altera_quartus_manager.h>
#include <FirmwareBase/firmwaredesignmanager.h>
#include <XilinxAddin/xilinxmanager.h>
#include <XilinxAddin/xilinxparser.h>

#include <builds/buildconfiguration.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>
#include <builds/steptoolrun.h>
#include <builds/tervalonprocess.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <manager/designmanager.h>

#include <corvexacore/programend.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/corvexamainwindow.h>
#include <corvexagui/modemanager.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Plugins {

using Core::Interfaces::ITask;
using FirmwareBase::FirmwareDesignManager;
using TervalonCore::BuildConfiguration;
using TervalonCore::BuildStepProperty;
using TervalonCore::DesignFile;
using TervalonCore::TervalonProcess;
using TervalonCore::Interfaces::BuildStep;
using TervalonCore::Interfaces::IDesign;

namespace {

// Values of the "Operation" property, compared as text. clientArguments() translates them into the
// words the client takes, such as "compile" for "Compile".
const QString kCompile = QStringLiteral("Compile");
const QString kClosure = QStringLiteral("Closure");
const QString kDownload = QStringLiteral("Download");
// Not an operation: it is the choice in "Job ID", "Revision To Work On" and "Number Of Servers To
// Use" that brings the matching custom property into play.
const QString kCustom = QStringLiteral("Custom");

} // namespace

// What one run works with, read from the step, its design and configuration.
struct PlunifyStepFrame::Target
{
    // Borrowed from the step, as is the configuration; both are non-null once readTarget() has
    // returned true.
    IDesign* design = nullptr;
    BuildConfiguration* configuration = nullptr;
    // The client's working folder and the place of the project file; readTarget() refuses a blank
    // path and a file-system root.
    QString targetPath;
    QString environment;
    QString environmentPath;
    QString architecture;
    QString device;
    // Package and speed matter for the Xilinx tools only; for Quartus, writeProject() passes just
    // architecture and device.
    QString package;
    QString speed;
    // Base name of the top-level file. The project file is named after the instance below, which
    // can differ from it.
    QString baseName;
    QString instance;
    QString projectPath;
    // Program and script are filled by resolvePrograms(), not by readTarget().
    QString program;
    QString script;
};

// The frame keeps the raw step pointer and reads the properties through it at each call, so the
// step must outlive the frame.
PlunifyStepFrame::PlunifyStepFrame(BuildStep* step, Tool tool)
    : m_step(step)
    , m_tool(tool)
    , m_task(new Core::Task(step->stepName(), true, step))
{
    m_task->setCanStart(true);
    m_task->setCanStop(false);
    // Presets for what happens after a failure: property name, value, and whether to hide it. The
    // first is set to false and hidden, so the user does not see it; the other two are not hidden
    // here.
    const struct {
        const char* name;
        bool value;
        bool hide;
    } controls[] = {{"Continue With Preperation Steps On Fail", false, true},
                    {"Continue With Build Steps On Fail", false, false},
                    {"Continue With Finalization Steps On Fail", true, false}};
    for (const auto& control : controls) {
        BuildStepProperty* found = step->propertyManager()->containsProperty(QLatin1String(control.name), false,
                                                                             QString());
        if (!found)
            continue;
        // The value is set first and then read back as text for the default, so both agree in the
        // property's own notation.
        found->setValue(control.value);
        found->setDefaultValueString(found->valueString());
        if (control.hide)
            found->setVisible(false);
    }
}

PlunifyStepFrame::~PlunifyStepFrame()
{
    // The process is created by the first run that gets as far as the client and is kept for later
    // runs. Without such a run the pointer is null and delete does nothing.
    delete m_process;
}

QString PlunifyStepFrame::vendorLabel() const
{
    // The label ends up in the display name, as in "Plunify Compile (Xilinx ISE)". There is no
    // default branch, so a compiler can warn when a new tool is left out.
    switch (m_tool) {
    case Quartus:
        return QStringLiteral("Altera");
    case Ise:
        return QStringLiteral("Xilinx ISE");
    case Vivado:
        return QStringLiteral("Xilinx Vivado");
    }
    return QString();
}

QString PlunifyStepFrame::propertyFilePath() const
{
    // The tool's value is the index, here and in the other tables of this class (folders,
    // suffixes, programs and messages). All of them must therefore list Quartus, ISE and Vivado in
    // the order of the Tool enumeration.
    static const char* const files[] = {"FPGAAccelAltera.csv", "FPGAAccelXilinxIse.csv", "FPGAAccelXilinxVivado.csv"};
    return CoreGui::CorvexaApplication::applicationSessionPath() + QStringLiteral("/session/plunify/properties/")
           + QLatin1String(files[m_tool]);
}

QString PlunifyStepFrame::clientFolderName() const
{
    static const char* const folders[] = {"Quartus", "ise", "vivado"};
    return QLatin1String(folders[m_tool]);
}

QString PlunifyStepFrame::projectSuffix() const
{
    static const char* const suffixes[] = {".qpf", ".xise", ".xpr"};
    return QLatin1String(suffixes[m_tool]);
}

BuildStepProperty* PlunifyStepFrame::property(const char* name) const
{
    // Null when the step has no such property. Each tool loads a property file of its own, so
    // callers must allow for that.
    return m_step->propertyManager()->containsProperty(QLatin1String(name), false, QString());
}

QString PlunifyStepFrame::propertyValue(const char* name) const
{
    const BuildStepProperty* found = property(name);
    // A missing property and an empty value look the same here; code that has to tell them apart
    // asks property() first.
    return found ? found->valueString() : QString();
}

void PlunifyStepFrame::initialize(ITask* task)
{
    if (!m_step->parentBuildConfiguration()) {
        ITask::logMessageToTask(QStringLiteral("Failed to initialize build step: ") + m_step->objectName(), task,
                                Logging::Logger::Error);
        return;
    }
    TervalonCore::BuildStepPropertyManager* properties = m_step->propertyManager();
    const QString file = propertyFilePath();
    // The defaults are loaded until that has worked once; afterwards loadNewPropertiesFile() is
    // used. Only result 0 marks the step as initialized, so after a failed first load the next
    // call tries the defaults again.
    const auto result = m_step->isInitialized() ? properties->loadNewPropertiesFile(file, task)
                                                : properties->loadDefaultProperties(file, task);
    if (result == 0)
        m_step->setInitialized(true);
}

void PlunifyStepFrame::stepPropertyChanged(BuildStep* step)
{
    // initializeDependencies() clears the flag while it works, so a property change that it causes
    // and that is reported back here does not start a nested pass.
    if (step == m_step && m_dependenciesReady)
        m_step->initializeDependencies();
}

void PlunifyStepFrame::initializeDependencies()
{
    // Stays false until the end of the pass; see stepPropertyChanged(). Without an "Operation"
    // property, or with "Closure" on Vivado, none of the three branches below applies, and the
    // display name and the operation's properties stay as they were.
    m_dependenciesReady = false;
    BuildStepProperty* operation = property("Operation");
    BuildStepProperty* switch_mode = property("Switch To Plunify Mode On Success");
    BuildStepProperty* goal = property("Optimization Goal");
    BuildStepProperty* job_id = property("Job ID");
    BuildStepProperty* custom_job_id = property("Custom Job ID");
    BuildStepProperty* compilation = property("Compilation Mode");
    BuildStepProperty* revision = property("Revision To Work On");
    BuildStepProperty* custom_revision = property("Custom Revision To Work On");
    // Null for the tools other than ISE. The enable helper skips null, so the branches can pass
    // this pointer without asking for the tool.
    BuildStepProperty* seeds = m_tool == Ise ? property("Seed(s)") : nullptr;
    const QString none;
    const auto enable = [&](BuildStepProperty* p, bool on) {
        if (!p)
            return;
        if (on)
            m_step->enableProperty(p, none);
        else
            m_step->disableProperty(p, none);
    };
    // True for a Download, which works in the existing project, and false for the operations that
    // upload. The setting belongs to the parent configuration, not to the step.
    const auto use_target_as_is = [this](bool as_is) {
        if (BuildConfiguration* configuration = m_step->parentBuildConfiguration())
            configuration->setPropertyValue(QStringLiteral("Use Existing Target Path As Is"), as_is);
    };
    const QString value = operation ? operation->valueString() : QString();
    const QString label = QStringLiteral(" (") + vendorLabel() + QLatin1Char(')');
    const bool quartus = m_tool == Quartus;
    if (operation && value == kCompile) {
        m_step->setDisplayName(QStringLiteral("Plunify Compile") + label);
        enable(job_id, false);
        enable(switch_mode, true);
        if (quartus)
            enable(goal, false);
        enable(compilation, true);
        enable(seeds, true);
        if (quartus) {
            enable(revision, true);
            if (revision)
                enable(custom_revision, revision->valueString() == kCustom);
        }
        use_target_as_is(false);
    } else if (operation && value == kClosure && m_tool != Vivado) {
        m_step->setDisplayName(QStringLiteral("Plunify Timing Closure") + label);
        enable(job_id, false);
        enable(switch_mode, true);
        if (quartus) {
            enable(goal, true);
            enable(revision, false);
            enable(custom_revision, false);
        }
        enable(compilation, false);
        enable(seeds, false);
        use_target_as_is(false);
    } else if (operation && value == kDownload) {
        m_step->setDisplayName(QStringLiteral("Plunify Download") + label);
        enable(switch_mode, false);
        enable(seeds, false);
        enable(job_id, true);
        // The custom field is open only while the choice beside it is "Custom"; with "Last
        // Submitted Job" chosen it is disabled.
        if (job_id)
            enable(custom_job_id, job_id->valueString() == kCustom);
        if (quartus)
            enable(goal, false);
        enable(compilation, false);
        if (quartus) {
            enable(revision, false);
            enable(custom_revision, false);
        }
        use_target_as_is(true);
    }
    // Vivado is left out here just as in clientArguments(), which sends no server count for it.
    if (m_tool != Vivado) {
        if (const BuildStepProperty* servers = property("Number Of Servers To Use"))
            enable(property("Custom Number Of Servers To Use"), servers->valueString() == kCustom);
    }
    m_dependenciesReady = true;
}

QMap<QString, int> PlunifyStepFrame::refresh(QMap<QString, int> messages) const
{
    // A step without a design gives the messages back unchanged. Otherwise findings are added with
    // their text as the key, so a path that is missing twice is reported once.
    IDesign* bound = m_step->design();
    if (!bound)
        return messages;
    // The same condition on which readTarget() refuses to run, reported here before a run is
    // started.
    if (!bound->findDesignTopLevel()) {
        messages.insert(QStringLiteral("Failed to find the top level design file in design. A valid top level is "
                                       "needed."),
                        Logging::Logger::Error);
        m_step->handleDependentFileSetChanged();
    }
    // Active, not generated and missing on disk.
    const QList<DesignFile*> missing = FirmwareDesignManager::instance()->sourceFilesInDesign(
        bound, IDesign::ItemFilterParameters(0x29), FirmwareDesignManager::SourceTypeHDL, QString(), QString(),
        Qt::MatchWildcard, CoreGui::TreeFileItem::PathDisplay(2));
    // A missing source file is only a warning, and run() does not test for it.
    for (const QString& path : m_step->fileListToStringList(missing)) {
        if (!QFileInfo::exists(path))
            messages.insert(QStringLiteral("Design file does not exist: ") + path, Logging::Logger::Warning);
    }
    return messages;
}

QStringList PlunifyStepFrame::dependentFiles() const
{
    IDesign* bound = m_step->design();
    if (!bound)
        return QStringList();
    // The same query as in refresh() but with item filter 0x09 instead of 0x29, so the two lists
    // can differ.
    return m_step->fileListToStringList(FirmwareDesignManager::instance()->sourceFilesInDesign(
        bound, IDesign::ItemFilterParameters(0x09), FirmwareDesignManager::SourceTypeHDL, QString(), QString(),
        Qt::MatchWildcard, CoreGui::TreeFileItem::PathDisplay(2)));
}

void PlunifyStepFrame::fail(const QString& message)
{
    // This ends the task but not the calling method, so a caller must not go on to the next stage
    // afterwards.
    m_task->completeTask(ITask::TaskFailed, message, Logging::Logger::Error);
}

bool PlunifyStepFrame::uploadOperation(const QString& operation, bool present) const
{
    // A step without an "Operation" property counts as an upload, because clientArguments() sends
    // "compile" for it. The answer decides whether the client's output is searched for a job id
    // and whether the mode may be switched.
    if (!present || operation == kCompile)
        return true;
    return operation == kClosure && m_tool != Vivado;
}

void PlunifyStepFrame::run()
{
    // The client runs inside this slot with the event loop turning: a second
    // start request arriving meanwhile must not start a second client.
    if (m_running) {
        m_task->logWarning(QStringLiteral("%1 is already running; a second start is refused.")
                               .arg(m_step->stepName()));
        return;
    }
    // The task is started before the first check, so that a fail() in any stage ends a task that
    // is already running.
    m_task->startTask(-1, QString(), Logging::Logger::Info);
    Target target;
    // The reason has been reported inside the stage, so a plain return is enough here and after
    // the other stages.
    if (!readTarget(&target))
        return;
    // readTarget() has just found a top level, so the pointer is not tested again.
    const QString library = target.design->findDesignTopLevel()->getCategoryString(QStringLiteral("::"), -1);
    const QString vendor = m_tool == Quartus ? QStringLiteral("Quartus") : QStringLiteral("Xilinx");
    for (const QString& line :
         {QStringLiteral("Output design name: ") + target.design->designName(),
          QStringLiteral("Top level file name: ") + target.baseName,
          QStringLiteral("Top level instance name: ") + target.instance, QStringLiteral("Working library: ") + library,
          QStringLiteral("%1 environment: \"%2\" at \"%3\"").arg(vendor, target.environment, target.environmentPath),
          QStringLiteral("-------------------------")})
        m_task->logMessage(line, Logging::Logger::Info);
    if (!resolvePrograms(&target))
        return;
    // Done before the operation is looked at, so the patterns are registered for a Download as
    // well.
    registerOutputs(target);
    const BuildStepProperty* operation = property("Operation");
    const bool download = operation && operation->valueString() == kDownload;
    // A Download fetches into the existing project: nothing is written, and
    // the user's environment and the design's part are not touched.
    if (!download && !writeProject(target))
        return;
    runClient(target);
}

bool PlunifyStepFrame::readTarget(Target* target)
{
    // The checks in this method come before writeProject() switches the environment or changes the
    // design's part, so a refusal here has nothing to put back.
    target->design = m_step->design();
    if (!target->design) {
        fail(QStringLiteral("No valid design set on step, this step cannot continue."));
        return false;
    }
    target->configuration = m_step->parentBuildConfiguration();
    if (!target->configuration) {
        fail(QStringLiteral("No valid build configuration parent on step, this step cannot continue."));
        return false;
    }
    BuildConfiguration* configuration = target->configuration;
    target->targetPath = configuration->getTargetPath();
    // Prefix and name together form the property key: "Device" is read from "targetAlteraDevice"
    // for Quartus and from "targetXilinxDevice" for ISE and Vivado.
    const QString prefix = m_tool == Quartus ? QStringLiteral("targetAltera") : QStringLiteral("targetXilinx");
    const auto value = [&](const char* name) {
        return configuration->getPropertyValueString(prefix + QLatin1String(name));
    };
    target->environment = value("EnvironmentName");
    target->environmentPath = value("EnvironmentPath");
    target->architecture = value("Architecture");
    target->device = value("Device");
    target->package = value("Package");
    target->speed = value("Speed");
    // The project file and the client's output go into the target folder; a
    // missing one would put them at the file-system root.
    if (target->targetPath.trimmed().isEmpty()) {
        fail(QStringLiteral("The build configuration has no target path, this step cannot continue."));
        return false;
    }
    if (QDir(target->targetPath).isRoot()) {
        fail(QStringLiteral("The build target path is the file-system root, this step cannot continue: ")
             + target->targetPath);
        return false;
    }
    const DesignFile* top_level = target->design->findDesignTopLevel();
    if (!top_level) {
        fail(QStringLiteral("Failed to find the top level design file in design. Specify the top level and try "
                            "again."));
        return false;
    }
    target->baseName = top_level->baseName();
    target->instance = FirmwareDesignManager::instance()->topLevelInstanceName(target->design);
    // With target path "/work/out" and instance "top", Quartus gets "/work/out/top.qpf" and Vivado
    // "/work/out/top.xpr", written with the platform's separators.
    target->projectPath = Core::FileUtils::toNativeSeparators(target->targetPath + QDir::separator() + target->instance
                                                              + projectSuffix());
    return true;
}

// The vendor tool of the configuration's environment and the client script
// of the active Plunify environment, checked before anything is started: a
// name no manager knows is reported, never used as a path.
bool PlunifyStepFrame::resolvePrograms(Target* target)
{
    QString folder;
    QString unknown;
    QString family;
    static const char* const programs[] = {"quartus_sh", "xtclsh", "vivado"};
    switch (m_tool) {
    case Quartus:
        folder = Altera_Quartus_Manager::instance()->findExePathForEnvironment(target->environment, 0);
        unknown = Altera_Quartus_Manager::unknownEnvironment();
        family = QStringLiteral("Quartus");
        break;
    case Ise:
        folder = XilinxManager::instance()->findIseExePathForEnvironment(target->environment, 0);
        unknown = XilinxManager::unknownEnvironment();
        family = QStringLiteral("ISE");
        break;
    case Vivado:
        folder = XilinxManager::instance()->findVivadoExePathForEnvironment(target->environment, 0);
        unknown = XilinxManager::unknownEnvironment();
        family = QStringLiteral("Vivado");
        break;
    }
    // An empty name is refused whatever folder came back for it. The comparison with unknown keeps
    // the manager's answer for a name it does not know from becoming part of a program path.
    if (target->environment.isEmpty() || folder.isEmpty() || folder == unknown) {
        fail(QStringLiteral("Unknown %1 environment \"%2\" in the build configuration, this step cannot continue.")
                 .arg(family, target->environment));
        return false;
    }
    // Folder and program name are joined without a separator, so the folder has to end with one
    // already.
    target->program = folder + QLatin1String(programs[m_tool]);

    QString error;
    // An empty path means failure, and its reason, returned in error, becomes the task's message.
    target->script = Plunify_Manager::instance()->activeClientScriptPath(clientFolderName(), &error);
    if (target->script.isEmpty()) {
        fail(error);
        return false;
    }
    return true;
}

void PlunifyStepFrame::registerOutputs(const Target& target)
{
    if (m_tool == Quartus) {
        const QString compilation = QStringLiteral("Compilation");
        // The patterns match a name anywhere in the file name: instance "top" gives "*top*.ngc".
        // If the three names are equal, the same pattern is passed three times with the same node.
        for (const QString& name : {target.instance, target.baseName, target.design->designName()})
            m_step->addCustomNodeMapping(QStringLiteral("*") + name + QStringLiteral("*.ngc"), compilation);
        const QString explicit_name =
            FirmwareDesignManager::instance()->getExplicitTopLevelInstanceName(target.design);
        if (!explicit_name.isEmpty())
            m_step->addCustomNodeMapping(QStringLiteral("*") + explicit_name + QStringLiteral("*.ngc"),
                                         QStringLiteral("XST"));
        m_step->addCustomNodeMapping(QStringLiteral("*.pin"), compilation);
    }
    // The pattern follows the tool: "*.qpf", "*.xise" or "*.xpr". The settings file "*.qsf" is
    // added for Quartus alone.
    m_step->addInputFile(QLatin1Char('*') + projectSuffix());
    if (m_tool == Quartus)
        m_step->addInputFile(QStringLiteral("*.qsf"));
    m_step->addInputFile(QStringLiteral("*create_project.tcl"));
}

// Writes the vendor project with the configuration's environment active and
// its part on the design; both are put back whatever the outcome.
bool PlunifyStepFrame::writeProject(const Target& target)
{
    IDesign* design = target.design;
    Altera_Quartus_Manager* quartus = Altera_Quartus_Manager::instance();
    XilinxManager* xilinx = XilinxManager::instance();
    QString previous_environment;
    // Two entries for Quartus (architecture, device) and four for Xilinx (architecture, device,
    // package, speed). The at() calls that put the part back rely on this order and number, so
    // both places must change together.
    QStringList previous_part;
    // Tells the end of the method whether there is an environment to put back; if the wanted one
    // was active already, it stays false and nothing is restored.
    bool switched = false;
    if (m_tool == Quartus) {
        // The stored choice as it is: an empty or stale one is put back too.
        previous_environment = quartus->storedActiveEnvironmentName();
        previous_part = {quartus->getAlteraArchitecture(design, QString()), quartus->getAlteraDevice(design, QString())};
        if (quartus->activeEnvironmentName() != target.environment) {
            quartus->setActiveEnvironmentName(target.environment);
            switched = true;
        }
        quartus->addTargetDeviceToDesign(design, target.architecture, target.device, QString());
    } else {
        const bool ise = m_tool == Ise;
        // The stored choice as it is: an empty or stale one is put back too.
        previous_environment = xilinx->storedActiveEnvironmentName(ise ? XilinxManager::ScopeIse
                                                                       : XilinxManager::ScopeVivado);
        const QString active = ise ? xilinx->activeIseEnvironmentName() : xilinx->activeVivadoEnvironmentName();
        // The part has to be read before addTargetDeviceToDesign() sets the configuration's part
        // on the design, or the old values could not be put back.
        previous_part = {xilinx->getXilinxArchitecture(design, QString()), xilinx->getXilinxDevice(design, QString()),
                         xilinx->getXilinxPackage(design, QString()), xilinx->getXilinxSpeed(design, QString())};
        if (active != target.environment) {
            // The setter's own result decides whether the environment is restored later.
            switched = ise ? xilinx->setActiveIseEnvironmentName(target.environment, false)
                           : xilinx->setActiveVivadoEnvironmentName(target.environment, false);
        }
        xilinx->addTargetDeviceToDesign(design, target.architecture, target.device, target.package, target.speed,
                                        QString());
    }

    static const char* const written_texts[] = {"Successfully created Quartus project file at: ",
                                                "Successfully created Xilinx project file at: ",
                                                "Successfully created Xilinx Vivado project file at: "};
    const QString suffix = projectSuffix();
    m_task->logMessage(QStringLiteral("Creating %1 file at: ").arg(suffix) + target.projectPath, Logging::Logger::Info);
    // The outcome is only stored at this point. Returning at once on failure would leave the user
    // with the configuration's environment and the design with its part.
    const bool written = TervalonCore::DesignManager::instance()->parseDesignToFile(design,
        target.projectPath, QString(), TervalonCore::AllDesignItems,
        TervalonCore::Interfaces::IDesignParser::SilentParsing
            | TervalonCore::Interfaces::IDesignParser::UseDirectoryAsItIs,
        m_task);

    if (m_tool == Quartus) {
        if (switched)
            quartus->restoreStoredActiveEnvironmentName(previous_environment);
        quartus->addTargetDeviceToDesign(design, previous_part.at(0), previous_part.at(1), QString());
    } else {
        if (switched)
            xilinx->restoreStoredActiveEnvironmentName(m_tool == Ise ? XilinxManager::ScopeIse
                                                                     : XilinxManager::ScopeVivado,
                                                       previous_environment);
        // The part is put back whether or not the environment was switched, because it was set in
        // either case.
        xilinx->addTargetDeviceToDesign(design, previous_part.at(0), previous_part.at(1), previous_part.at(2),
                                        previous_part.at(3), QString());
    }
    if (!written) {
        fail(QStringLiteral("Failed to parse design to %1 file at: ").arg(suffix) + target.projectPath);
        return false;
    }
    m_task->logMessage(QLatin1String(written_texts[m_tool]) + target.projectPath, Logging::Logger::Info);
    return true;
}

QString PlunifyStepFrame::jobIdentity()
{
    // "Last Submitted Job" gives the id that captureJobId() stored, "Custom" gives the user's own
    // entry, and another choice gives an empty string.
    const QString choice = propertyValue("Job ID");
    if (choice == QLatin1String("Last Submitted Job")) {
        // The name is a lookup key shared with captureJobId(), which writes the value, so the
        // spelling must be the same in both places. If the property is missing, the custom id is
        // used instead.
        if (const BuildStepProperty* last = property("Last Sumbitted Job ID"))
            return last->valueString();
        m_task->logMessage(QStringLiteral("Last job ID property not found. Will default to custom job id."),
                           Logging::Logger::Error);
        return propertyValue("Custom Job ID");
    }
    if (choice == kCustom)
        return propertyValue("Custom Job ID");
    return QString();
}

QStringList PlunifyStepFrame::clientArguments(const QString& script, const QString& project)
{
    const BuildStepProperty* operation = property("Operation");
    const QString value = operation ? operation->valueString() : QString();
    // The words for the client are collected first, and the switch at the end puts the tool's own
    // way of starting a script in front of them. A Quartus compile with remote synthesis and no
    // custom settings gives: -t, script, -project, project, -op, compile, -src.
    QStringList words{QStringLiteral("-project"), project, QStringLiteral("-op")};
    // No "Operation" property means a compile, the same reading as in uploadOperation().
    if (!operation) {
        words << QStringLiteral("compile");
    } else if (value == kCompile) {
        words << QStringLiteral("compile");
        if (propertyValue("Compilation Mode") == QLatin1String("Synthesize Remotely"))
            words << QStringLiteral("-src");
        if (m_tool == Ise && property("Seed(s)"))
            words << QStringLiteral("-seeds") << propertyValue("Seed(s)");
    } else if (value == kClosure && m_tool != Vivado) {
        words << QStringLiteral("closure");
        if (m_tool == Quartus && property("Optimization Goal")) {
            words << QStringLiteral("-goal");
            const QString goal = propertyValue("Optimization Goal");
            if (goal == QLatin1String("Speed") || goal == QLatin1String("Area") || goal == QLatin1String("Power"))
                words << goal.toLower();
        }
    } else if (value == kDownload) {
        words << QStringLiteral("download");
        if (property("Custom Job ID") && property("Job ID")) {
            words << QStringLiteral("-jobid");
            const QString choice = propertyValue("Job ID");
            if (choice == QLatin1String("Last Submitted Job") || choice == kCustom)
                words << jobIdentity();
        }
    }
    // Narrower than uploadOperation(): Vivado and a step without an "Operation" property are left
    // out, so neither is given a server count or a revision.
    const bool upload = operation && (value == kCompile || value == kClosure) && m_tool != Vivado;
    // The count is sent only for the choice "Custom": an entry of 4 adds the words -numservers and
    // 4, and otherwise the option is left out.
    if (upload && property("Number Of Servers To Use") && property("Custom Number Of Servers To Use")
        && propertyValue("Number Of Servers To Use") == kCustom)
        words << QStringLiteral("-numservers") << propertyValue("Custom Number Of Servers To Use");
    if (upload && m_tool == Quartus && property("Revision To Work On") && property("Custom Revision To Work On")
        && propertyValue("Revision To Work On") == kCustom)
        words << QStringLiteral("-revision") << propertyValue("Custom Revision To Work On");

    switch (m_tool) {
    case Quartus:
        // quartus_sh takes the script after -t and hands the remaining words to it.
        return QStringList{QStringLiteral("-t"), script} + words;
    case Ise:
        // xtclsh takes the script as its first argument, with the script's own arguments behind
        // it.
        return QStringList{script} + words;
    case Vivado:
        // Every Tcl argument is a word of its own after -tclargs, so a
        // project path with blanks reaches the client whole.
        return QStringList{QStringLiteral("-mode"), QStringLiteral("tcl"), QStringLiteral("-source"), script,
                           QStringLiteral("-tclargs")}
               + words;
    }
    return words;
}

void PlunifyStepFrame::createProcess(const QString& operation)
{
    // Called only while there is no process yet. The connection below is made once for the same
    // reason: connecting again at each run would deliver each output line several times.
    m_process = TervalonCore::createStepProcess(QStringLiteral("Plunify FPGAAccel Execution"), m_task, m_step);
    // Signal and slot are given as text, so the compiler does not check them; after a rename the
    // connection would fail at run time with just a warning.
    QObject::connect(m_process, SIGNAL(newStandardOutputMessage(QString)), m_step, SLOT(logProgressOutput(QString)));
    if (m_tool == Ise)
        XilinxParser::setXilinxIseProcessParameters(m_process);
    else if (m_tool == Vivado && property("Operation") && operation != kDownload)
        m_process->setLineBreakStrings({QStringLiteral("INFO:"), QStringLiteral("WARNING:"), QStringLiteral("ERROR:")});
}

void PlunifyStepFrame::runClient(const Target& target)
{
    // Needs a Target on which readTarget() and resolvePrograms() have succeeded, since paths,
    // program and script are used without further tests.
    const BuildStepProperty* operation_property = property("Operation");
    const QString operation = operation_property ? operation_property->valueString() : QString();
    if (!m_process)
        createProcess(operation);
    QDir().mkpath(target.targetPath); // a Download into a target that was never built
    const QStringList arguments = clientArguments(target.script, target.projectPath);
    // Both flags are set before the start, because output lines and further start requests arrive
    // while runStepTool() is still running. They are cleared as soon as it returns, before the
    // result is handled.
    m_uploadRunning = uploadOperation(operation, operation_property != nullptr);
    m_running = true;
    const TervalonCore::StepToolEnd end = TervalonCore::runStepTool(
        m_process, m_task, m_step, target.program, arguments, target.targetPath + QDir::separator());
    m_running = false;
    m_uploadRunning = false;
    // Each kind of end closes the task once. Only an exit with code 0 leaves the result to the log
    // and can lead to a mode switch.
    switch (end.kind) {
    case TervalonCore::StepToolEnd::NotStarted: {
        static const char* const launch[] = {
            "Failed to launch quartus_sh in the specified Quartus environment, expected at: ",
            "Failed to launch xtclsh in the specified Xilinx environment, expected at: ",
            "Failed to launch Vivado in the specified Xilinx environment, expected at: "};
        fail(end.notStartedText(QLatin1String(launch[m_tool]) + target.program));
        break;
    }
    case TervalonCore::StepToolEnd::Stopped:
        m_task->stopTask(QStringLiteral("The Plunify client was stopped%1.").arg(Core::ProgramEnd::stopCause()),
                         Logging::Logger::Error);
        break;
    case TervalonCore::StepToolEnd::Crashed:
        fail(QStringLiteral("The Plunify client crashed: ") + target.program);
        break;
    case TervalonCore::StepToolEnd::Exited:
        if (end.exitCode != 0) {
            // The path is filled in last, so a percent sign followed by a digit in it is not taken
            // for a placeholder.
            fail(QStringLiteral("The Plunify client exited with code %1: %2").arg(end.exitCode).arg(target.program));
        } else {
            // The task must be completed before the next call, which reads its result. An exit
            // code of 0 is therefore not enough for the switch; the task has to count as
            // successful too.
            m_task->completeTask(ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);
            switchModeOnSuccess(operation);
        }
        break;
    }
}

void PlunifyStepFrame::switchModeOnSuccess(const QString& operation)
{
    // Switches only after a successful Compile or Closure. A Download does not switch, and neither
    // does a step without an "Operation" property, although uploadOperation() alone would count
    // that as an upload.
    const BuildStepProperty* switch_mode = property("Switch To Plunify Mode On Success");
    if (!switch_mode || !property("Operation") || m_task->result() != ITask::TaskSuccessful
        || !switch_mode->boolValue() || !uploadOperation(operation, true))
        return;
    // The cast gives null if there is no main window of this type, and the mode then stays as it
    // is. The mode is chosen by the name that Plunify_Plugin::modeName() returns.
    auto* window = qobject_cast<CoreGui::CorvexaMainWindow*>(CoreGui::CorvexaApplication::mainWindow());
    if (window && window->modeManager())
        window->modeManager()->setActiveMode(QStringLiteral("Plunify"), false);
}

void PlunifyStepFrame::captureJobId(const QString& line)
{
    // Lines outside an upload are ignored, so the output of a Download cannot replace the id of
    // the last submitted job.
    if (!m_uploadRunning)
        return;
    // The search is case-sensitive and finds the first marker in the line.
    const qsizetype at = line.indexOf(QLatin1String("Job Id:"));
    if (at < 0)
        return;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // The marker is 7 characters long, so the id is looked for from at + 7. "Job Id:  1234 queued"
    // gives the words "1234" and "queued", and the first one is stored.
    const QStringList words = line.mid(at + 7).split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return; // nothing after the marker: keep the last identity
    // Each further line with a marker and an id overwrites the value, so the last one of the run
    // remains.
    if (BuildStepProperty* last = property("Last Sumbitted Job ID"))
        last->setValueString(words.first());
}

} // namespace Plugins
