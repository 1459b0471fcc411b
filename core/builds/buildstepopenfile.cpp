#include "buildstepopenfile.h"

#include "buildstepproperty.h"
#include "builtinstep.h"

#include <corvexacore/processtree.h>

#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace TervalonCore {

using Core::Interfaces::ITask;

namespace {

// How long the desktop's opener has to say that it cannot open a file. An
// opener still running then has handed the file to an application (some
// openers wait for that application to end) and is left to run.
constexpr int kOpenFileAnswerMsec = 3000;

// Qt's desktop services report success as soon as the opener has started,
// also when it then finds nothing to open the file with ("no method
// available"): the opener is run here and its answer read.
bool openFileOnDesktop(const QString& path, QString* error)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            return true;
        *error = QStringLiteral("the desktop has no opener (xdg-open was not found)");
        return false;
    }
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // The program it opens is the user's and outlives this one.
    Core::ProcessTree::release(process);
    Core::ProcessTree::start(process, opener, {QFileInfo(path).absoluteFilePath()});
    timer.start(kOpenFileAnswerMsec);
    if (process->state() != QProcess::NotRunning)
        loop.exec();
    if (process->state() != QProcess::NotRunning) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool opened = process->error() == QProcess::UnknownError && process->exitStatus() == QProcess::NormalExit
                        && process->exitCode() == 0;
    if (!opened) {
        const QString said = QString::fromLocal8Bit(process->readAll()).trimmed();
        if (!said.isEmpty())
            *error = said;
        else if (process->error() == QProcess::FailedToStart)
            *error = QStringLiteral("%1 could not be started").arg(opener);
        else
            *error = QStringLiteral("%1 ended with exit code %2").arg(opener).arg(process->exitCode());
    }
    delete process;
    return opened;
}

} // namespace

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
    QString error;
    if (!openFileOnDesktop(path, &error)) {
        BuiltInStep::fail(m_task, QStringLiteral("Failed to open file: ") + path + QStringLiteral(" (") + error
                                      + QLatin1Char(')'));
        return;
    }
    m_task->logMessage(tr("Successfully opened file path at: %1").arg(path));
    m_task->completeTask(ITask::TaskResultDependantOnLog);
}

} // namespace TervalonCore
