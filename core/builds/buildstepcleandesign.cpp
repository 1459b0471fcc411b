#include "buildstepcleandesign.h"

#include "buildstepproperty.h"
#include "builtinstep.h"

#include <interfaces/idesign.h>
#include <operations/cleaner.h>
#include <operations/designcleanparameters.h>

#include <corvexacore/longoperation.h>
#include <corvexacore/programend.h>

#include <QDir>

namespace TervalonCore {

using Core::Interfaces::ITask;

Core::FactoryItem<QObject, BuildStepCleanDesign> BuildStepCleanDesign::factory;

BuildStepCleanDesign::BuildStepCleanDesign(QObject* parent)
    : BuildStep(parent)
    , m_cleaner(std::make_unique<Cleaner>())
{
    setObjectName(staticStepName());
    m_task = BuiltInStep::createTask(this, false);
    connect(m_task, &Core::Task::startTaskRequest, this, &BuildStepCleanDesign::handleStartTaskRequest);
}

BuildStepCleanDesign::~BuildStepCleanDesign() = default;

QString BuildStepCleanDesign::staticStepName() { return tr("Clean Design"); }
QIcon BuildStepCleanDesign::staticStepIcon() { return QIcon(QStringLiteral(":/icons/clean_16x16.png")); }
Core::CorvexaCategory BuildStepCleanDesign::staticStepCategory() { return Core::CorvexaCategory(QString()); }

Core::InstanceFactoryInfo BuildStepCleanDesign::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
                                     QStringLiteral("trv.def.FactoryTag.BuildStep.CleanDesign"));
}

Core::InstanceFactoryInfo BuildStepCleanDesign::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

QString BuildStepCleanDesign::stepDescription() const { return tr("A build step which allows cleaning a design."); }
ITask* BuildStepCleanDesign::stepTask() const { return m_task; }

void BuildStepCleanDesign::initialize(ITask* task)
{
    BuildStep::initialize(task);
    if (!BuiltInStep::loadDefinitions(this, QStringLiteral("BuildStepCleanDesign"), task,
                                      QStringLiteral(". It does not have a valid parent build configuration set.")))
        return;
    BuildStepProperty* ignored = propertyManager()->addProperty(QStringLiteral("cleanupIgnoreFiles"));
    ignored->setType(BuildStepProperty::TypeFileList);
    ignored->setCategory(Core::CorvexaCategory(QStringLiteral("Internal")));
    refresh();
}

QMap<QString, int> BuildStepCleanDesign::refresh()
{
    QMap<QString, int> messages = BuildStep::refresh();
    const BuildStepProperty* folder = propertyManager()->containsProperty(QStringLiteral("Working Directory"));
    if (folder && !folder->matchesDefault() && parentBuildConfiguration()) {
        const QString path = BuiltInStep::expandedValue(this, QStringLiteral("Working Directory"));
        if (!QDir(path).exists())
            messages.insert(QStringLiteral("Step \"%1\" contains a non-existing working directory.").arg(stepName()),
                            Logging::Logger::Warning);
    }
    return messages;
}

void BuildStepCleanDesign::handleStartTaskRequest()
{
    m_task->startTask();
    Interfaces::IDesign* bound = design();
    if (!bound) {
        BuiltInStep::fail(m_task, QStringLiteral("No valid design set on step, this step cannot continue."));
        return;
    }
    const BuildStepPropertyManager* properties = propertyManager();
    const bool current = properties->getPropertyValue(QStringLiteral("Clean Current Version")).toBool();
    const bool previous = properties->getPropertyValue(QStringLiteral("Clean Previous Versions")).toBool();
    const QString include = properties->getPropertyValueString(QStringLiteral("Files To Clean"));
    const QString exclude = properties->getPropertyValueString(QStringLiteral("Files To Exclude"));
    const QString folder = BuiltInStep::expandedValue(this, QStringLiteral("Working Directory"));
    QStringList exclusions;
    if (const BuildStepProperty* ignored = properties->containsProperty(QStringLiteral("cleanupIgnoreFiles")))
        exclusions = ignored->fileList();
    exclusions += exclude.split(QLatin1Char(' '), Qt::SkipEmptyParts);

    DesignCleanParameters parameters;
    parameters.cleanMode = DesignCleanParameters::ModeItemGrouping;
    parameters.itemGrouping.setGeneratedItemsOnly(true);
    parameters.itemGrouping.setMatchesCurrentVersion(current);
    parameters.itemGrouping.setMatchesPreviousVersions(previous);
    parameters.itemGrouping.setExcludeList(exclusions.join(QLatin1Char(' ')));
    parameters.itemGrouping.setIncludeList(include);
    parameters.itemGrouping.setIncludeListEnabled(true);
    parameters.itemGrouping.setExcludeListEnabled(true);
    parameters.silent = true;
    parameters.deletePhysicalItems = true;
    parameters.includeGeneratedFolders = false;
    parameters.designExcludeList = bound->cleanExclusions();
    parameters.cleanupPath = folder;
    // The run's own log was begun before this step; a log of an earlier run
    // at the same path is the generated file this grouping would take.
    if (const BuildConfiguration* configuration = parentBuildConfiguration())
        parameters.keptPaths << configuration->buildLogFilePath();

    ITask* cleanTask = m_cleaner->task(m_cleaner->findTaskID(QStringLiteral("Clean Design")));
    ITask::TaskType type = ITask::TaskType(0);
    if (cleanTask) {
        cleanTask->setParentTask(m_task);
        type = cleanTask->taskType();
        cleanTask->setTaskType(ITask::TaskType(0));
    }
    QString summary;
    {
        // The build's Stop reaches the clean through this step's task, which
        // may stop while the clean runs, as the window's Stop does.
        Core::LongOperation cleaning(tr("Cleaning design \"%1\"").arg(bound->designName()),
                                     Core::LongOperation::CanStop, m_task);
        m_cleaner->cleanDesign(bound, parameters, &summary);
    }
    if (cleanTask) {
        cleanTask->removeParentTask();
        cleanTask->setTaskType(type);
    }
    m_task->logMessage(summary);
    if (m_cleaner->wasStopped()) {
        // What was cleaned stays cleaned; the build goes no further.
        setBuildTerminated(true);
        m_task->stopTask(QStringLiteral("Cleaning the design was stopped%1.").arg(Core::ProgramEnd::stopCause()));
        return;
    }
    m_task->completeTask(ITask::TaskResultDependantOnLog);
}

} // namespace TervalonCore
