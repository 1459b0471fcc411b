#include "buildstepopenfile.h"

#include "buildstepproperty.h"
#include "builtinstep.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace TervalonCore {

using Core::Interfaces::ITask;

Core::FactoryItem<QObject, BuildStepOpenFile> BuildStepOpenFile::factory;

BuildStepOpenFile::BuildStepOpenFile(QObject* parent)
    : BuildStep(parent)
{
    setObjectName(staticStepName());
    m_task = BuiltInStep::createTask(this, true);
    connect(m_task, &Core::Task::startTaskRequest, this, &BuildStepOpenFile::handleStartTaskRequest);
    connect(propertyManager(), &BuildStepPropertyManager::propertyValueChanged, this,
            &BuildStepOpenFile::handlePropertyValueChanged);
    BuiltInStep::setContinueOnFailDefaults(this);
}

BuildStepOpenFile::~BuildStepOpenFile() = default;

QString BuildStepOpenFile::staticStepName() { return tr("Open File"); }
QIcon BuildStepOpenFile::staticStepIcon() { return QIcon(QStringLiteral(":/corvexa/coregui/icons/file_open_16x16.png")); }
Core::CorvexaCategory BuildStepOpenFile::staticStepCategory() { return Core::CorvexaCategory(QString()); }

Core::InstanceFactoryInfo BuildStepOpenFile::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
                                     QStringLiteral("trv.def.FactoryTag.BuildStep.OpenFile"));
}

Core::InstanceFactoryInfo BuildStepOpenFile::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

QString BuildStepOpenFile::stepDescription() const { return tr("A build step which opens an external file."); }
ITask* BuildStepOpenFile::stepTask() const { return m_task; }
QMap<QString, int> BuildStepOpenFile::refresh() { return BuildStep::refresh(); }

void BuildStepOpenFile::initialize(ITask* task)
{
    BuildStep::initialize(task);
    BuiltInStep::loadDefinitions(this, QStringLiteral("BuildStepOpenFile"), task);
}

void BuildStepOpenFile::handlePropertyValueChanged(BuildStepProperty* property)
{
    if (!property || property->propertyName() != QLatin1String("File To Open"))
        return;
    QString name = tr("Open File: %1").arg(property->valueString());
    if (name.size() > 40)
        name = name.left(37) + QStringLiteral("...");
    setDisplayName(name);
}

void BuildStepOpenFile::handleStartTaskRequest()
{
    m_task->startTask();
    if (!BuiltInStep::checkDesignAndConfiguration(this, m_task))
        return;
    const QString path = BuiltInStep::expandedValue(this, QStringLiteral("File To Open"));
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        BuiltInStep::fail(m_task, tr("Failed to open specified file (it does not exist...): ") + path);
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        BuiltInStep::fail(m_task, QStringLiteral("Failed to open file: ") + path);
        return;
    }
    m_task->logMessage(tr("Successfully opened file path at: %1").arg(path));
    m_task->completeTask(ITask::TaskResultDependantOnLog);
}

} // namespace TervalonCore
