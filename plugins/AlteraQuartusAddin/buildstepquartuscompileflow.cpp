#include "buildstepquartuscompileflow.h"

#include "altera_quartus_manager.h"
#include "altera_quartus_parser.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <FirmwareBase/toolrunreport.h>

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

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace Plugins {

using Core::Interfaces::ITask;
using FirmwareBase::FirmwareDesignManager;
using TervalonCore::BuildConfiguration;
using TervalonCore::BuildStepProperty;
using TervalonCore::DesignFile;
using TervalonCore::StepToolEnd;
using TervalonCore::TervalonProcess;
using TervalonCore::createStepProcess;
using TervalonCore::runStepTool;
using TervalonCore::Interfaces::IDesign;

Core::FactoryItem<QObject, BuildStepQuartusCompileFlow> BuildStepQuartusCompileFlow::factory;

struct BuildStepQuartusCompileFlow::Data
{
    Core::Task* task = nullptr;
    QPointer<TervalonProcess> process;
    bool propertyReaction = true;
};

BuildStepQuartusCompileFlow::BuildStepQuartusCompileFlow(QObject* parent)
    : BuildStep(parent)
    , d(new Data)
{
    setObjectName(staticStepName());
    d->task = new Core::Task(stepName(), true, this);
    d->task->setCanStart(true);
    d->task->setCanStop(false);
    connect(d->task, &Core::Task::startTaskRequest, this, &BuildStepQuartusCompileFlow::handleStartTaskRequest);
    const struct {
        const char* name;
        const char* value;
        bool hide;
    } controls[] = {{"Continue With Preperation Steps On Fail", "FALSE", true},
                    {"Continue With Build Steps On Fail", "FALSE", false},
                    {"Continue With Finalization Steps On Fail", "TRUE", false}};
    for (const auto& control : controls) {
        BuildStepProperty* property =
            propertyManager()->containsProperty(QString::fromLatin1(control.name), false, QString());
        if (!property)
            continue;
        property->setValueString(QString::fromLatin1(control.value));
        property->setDefaultValueString(property->valueString());
        if (control.hide)
            property->setVisible(false);
    }
}

BuildStepQuartusCompileFlow::~BuildStepQuartusCompileFlow()
{
    delete d->process;
    delete d;
}

QString BuildStepQuartusCompileFlow::staticStepName() { return tr("Quartus Compile"); }

Core::CorvexaCategory BuildStepQuartusCompileFlow::staticStepCategory()
{
    return Core::CorvexaCategory(QStringList{QStringLiteral("Altera Quartus")});
}

QIcon BuildStepQuartusCompileFlow::staticStepIcon() { return QIcon(QStringLiteral(":/icons/quartus_icon_16x16.png")); }

Core::InstanceFactoryInfo BuildStepQuartusCompileFlow::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
                                     QStringLiteral("trv.def.FactoryTag.BuildStep.Altera.CompileFlow"));
}

Core::InstanceFactoryInfo BuildStepQuartusCompileFlow::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

QString BuildStepQuartusCompileFlow::stepDescription() const
{
    return tr("A build step which allows compilation of the design using the Quartus -execute_flow -compile "
              "command.");
}

ITask* BuildStepQuartusCompileFlow::stepTask() const { return d->task; }

void BuildStepQuartusCompileFlow::initialize(ITask* task) { BuildStep::initialize(task); }
void BuildStepQuartusCompileFlow::initializeDependencies() { BuildStep::initializeDependencies(); }
void BuildStepQuartusCompileFlow::setDesign(IDesign* design) { BuildStep::setDesign(design); }
TervalonCore::BuildStepConfigWidget* BuildStepQuartusCompileFlow::stepConfigWidget()
{
    return BuildStep::stepConfigWidget();
}

QStringList BuildStepQuartusCompileFlow::getDependentFiles() const
{
    IDesign* bound = design();
    if (!bound)
        return QStringList();
    return fileListToStringList(FirmwareDesignManager::instance()->sourceFilesInDesign(
        bound, IDesign::ItemFilterParameters(0x09), FirmwareDesignManager::SourceTypeHDL, QString(), QString(),
        Qt::MatchWildcard, CoreGui::TreeFileItem::PathDisplay(2)));
}

QMap<QString, int> BuildStepQuartusCompileFlow::refresh()
{
    QMap<QString, int> messages = BuildStep::refresh();
    IDesign* bound = design();
    if (!bound)
        return messages;
    if (!bound->findDesignTopLevel()) {
        messages.insert(QStringLiteral("Failed to find the top level design file in design. A valid top level is "
                                       "needed."),
                        Logging::Logger::Error);
        handleDependentFileSetChanged();
    }
    const QList<DesignFile*> missing = FirmwareDesignManager::instance()->sourceFilesInDesign(
        bound, IDesign::ItemFilterParameters(0x29), FirmwareDesignManager::SourceTypeHDL, QString(), QString(),
        Qt::MatchWildcard, CoreGui::TreeFileItem::PathDisplay(2));
    for (const QString& path : fileListToStringList(missing)) {
        if (!QFileInfo::exists(path))
            messages.insert(QStringLiteral("Design file does not exist: ") + path, Logging::Logger::Warning);
    }
    return messages;
}

void BuildStepQuartusCompileFlow::handleStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
                                                            BuildStepProperty*)
{
    if (step == this && d->propertyReaction)
        initializeDependencies();
}

void BuildStepQuartusCompileFlow::handleConfigurationPropertyChanged(BuildStepProperty* property)
{
    if (property && property->propertyName() == QLatin1String("targetAlteraArchitecture"))
        initializeDependencies();
}

// Writes the project with the configuration's environment active and its
// part on the design; both are put back whatever the outcome.
bool BuildStepQuartusCompileFlow::writeProject(const QString& project_path, const QString& environment,
                                               const QString& family, const QString& device)
{
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    IDesign* bound = design();
    const QString previous_family = manager->getAlteraArchitecture(bound, QString());
    const QString previous_device = manager->getAlteraDevice(bound, QString());
    manager->addTargetDeviceToDesign(bound, family, device, QString());
    // The stored choice, not the one it resolves to: an empty or stale one
    // is put back as it was.
    const QString previous_environment = manager->storedActiveEnvironmentName();
    manager->setActiveEnvironmentName(environment);
    d->task->logMessage(QStringLiteral("Creating .qpf file at: ") + project_path, Logging::Logger::Info);
    const QuartusBuildProject build_project(project_path);
    const bool written = TervalonCore::DesignManager::instance()->parseDesignToFile(bound,
        project_path, QString(), TervalonCore::AllDesignItems,
        TervalonCore::Interfaces::IDesignParser::SilentParsing
            | TervalonCore::Interfaces::IDesignParser::UseDirectoryAsItIs,
        d->task);
    if (written)
        d->task->logMessage(QStringLiteral("Successfully created Quartus project file at: ") + project_path,
                            Logging::Logger::Info);
    manager->restoreStoredActiveEnvironmentName(previous_environment);
    manager->addTargetDeviceToDesign(bound, previous_family, previous_device, QString());
    return written;
}

void BuildStepQuartusCompileFlow::handleStartTaskRequest()
{
    d->task->startTask(-1, QString(), Logging::Logger::Info);
    IDesign* bound = design();
    if (!bound) {
        d->task->completeTask(ITask::TaskFailed, QStringLiteral("No valid design set on step, this step cannot "
                                                                "continue."),
                              Logging::Logger::Error);
        return;
    }
    BuildConfiguration* configuration = parentBuildConfiguration();
    if (!configuration) {
        d->task->completeTask(ITask::TaskFailed, QStringLiteral("No valid build configuration parent on step, this "
                                                                "step cannot continue."),
                              Logging::Logger::Error);
        return;
    }
    const QString target = configuration->getTargetPath();
    const QString environment = configuration->getPropertyValueString(QStringLiteral("targetAlteraEnvironmentName"));
    const QString environment_path =
        configuration->getPropertyValueString(QStringLiteral("targetAlteraEnvironmentPath"));
    const QString family = configuration->getPropertyValueString(QStringLiteral("targetAlteraArchitecture"));
    const QString device = configuration->getPropertyValueString(QStringLiteral("targetAlteraDevice"));
    DesignFile* top_level = bound->findDesignTopLevel();
    if (!top_level) {
        d->task->completeTask(ITask::TaskFailed, QStringLiteral("Failed to find the top level design file in "
                                                                "design. Specify the top level and try again."),
                              Logging::Logger::Error);
        return;
    }
    FirmwareDesignManager* firmware = FirmwareDesignManager::instance();
    const QString base_name = top_level->baseName();
    const QString instance = firmware->topLevelInstanceName(bound);
    const QString library = top_level->getCategoryString(QStringLiteral("::"), -1);
    for (const QString& line :
         {QStringLiteral("Output design name: ") + bound->designName(), QStringLiteral("Top level file name: ") + base_name,
          QStringLiteral("Top level instance name: ") + instance, QStringLiteral("Working library: ") + library,
          QStringLiteral("Quartus environment: \"%1\" at \"%2\"").arg(environment, environment_path),
          QStringLiteral("-------------------------")})
        d->task->logMessage(line, Logging::Logger::Info);

    const QString project_path =
        Core::FileUtils::toNativeSeparators(target + QDir::separator() + instance + QStringLiteral(".qpf"));
    const QString node = QStringLiteral("Altera");
    for (const QString& name : {instance, base_name, bound->designName()})
        addCustomNodeMapping(QStringLiteral("*") + name + QStringLiteral("*.ngc"), node);
    const QString explicit_name = firmware->getExplicitTopLevelInstanceName(bound);
    if (!explicit_name.isEmpty())
        addCustomNodeMapping(QStringLiteral("*") + explicit_name + QStringLiteral("*.ngc"), node);
    addCustomNodeMapping(QStringLiteral("*.pin"), node);
    for (const char* pattern : {"*.qpf", "*.qsf", "*create_project*.tcl"})
        addInputFile(QString::fromLatin1(pattern));

    if (!writeProject(project_path, environment, family, device)) {
        d->task->completeTask(ITask::TaskFailed, QStringLiteral("Failed to parse design to .qpf file at: ")
                                                     + project_path,
                              Logging::Logger::Error);
        return;
    }
    const QString program =
        Altera_Quartus_Manager::instance()->findExePathForEnvironment(environment, 0) + QStringLiteral("quartus_sh");
    runQuartus(program, {QStringLiteral("--flow"), QStringLiteral("compile"), project_path},
               target + QDir::separator());
}

void BuildStepQuartusCompileFlow::runQuartus(const QString& program, const QStringList& arguments,
                                             const QString& folder)
{
    if (!d->process)
        d->process = createStepProcess(QStringLiteral("Running Quartus Compilation"), d->task, this);
    const StepToolEnd end = runStepTool(d->process, d->task, this, program, arguments, folder);
    switch (end.kind) {
    case StepToolEnd::NotStarted:
        d->task->completeTask(ITask::TaskFailed,
                              end.notStartedText(
                                  QStringLiteral("Failed to launch quartus_sh in the specified Quartus environment, "
                                                 "expected at: %1. %2")
                                      .arg(program, FirmwareBase::ToolRunReport::whyNotStarted(
                                                        program, d->process->process()->errorString()))),
                              Logging::Logger::Error);
        break;
    case StepToolEnd::Stopped:
        d->task->completeTask(ITask::TaskFailed,
                              QStringLiteral("Quartus compilation stopped%1: %2").arg(Core::ProgramEnd::stopCause(), program),
                              Logging::Logger::Error);
        break;
    case StepToolEnd::Crashed:
        d->task->completeTask(ITask::TaskFailed, QStringLiteral("quartus_sh crashed: ") + program,
                              Logging::Logger::Error);
        break;
    case StepToolEnd::Exited:
        if (end.processFailed || end.exitCode != 0)
            d->task->completeTask(ITask::TaskFailed,
                                  QStringLiteral("quartus_sh exited with code %1: %2").arg(end.exitCode).arg(program),
                                  Logging::Logger::Error);
        else
            d->task->completeTask(ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);
        break;
    }
}

} // namespace Plugins
