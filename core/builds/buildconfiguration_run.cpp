// Running a build: the target folder, the log file, the step lists in order
// with their continue-on-fail rules, notifications and the design's save.

#include "buildconfiguration.h"

#include "buildconfiguration_p.h"
#include "buildstep.h"
#include "buildsteplist.h"
#include "buildtargetoverwrite.h"

#include <interfaces/extensionwidgetparameters.h>
#include <interfaces/iworkbench.h>
#include <interfaces/idesign.h>
#include <items/designfolder.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/programend.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/taskmanagergui.h>
#include <corvexagui/widgetloggerengine.h>
#include <logging/abstractloggerengine.h>
#include <logging/fileloggerengine.h>
#include <logging/logger.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFileInfo>

#include <optional>

namespace TervalonCore {

using Core::Interfaces::ITask;
using Interfaces::BuildStep;
using Logging::Logger;

namespace {

const QString kLine = QStringLiteral("-------------------------");
const QString kTimeFormat = QStringLiteral("hh:mm:ss.zzz");

// A configuration name as one file name: no separators and no "..".
QString fileNameOf(QString name)
{
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    name.replace(QStringLiteral(".."), QStringLiteral("__"));
    if (name.isEmpty() || name == QLatin1String("."))
        name = QStringLiteral("_");
    return name;
}

// The first entry answers: a target holds tens of thousands.
bool folderIsEmpty(const QString& path)
{
    return !QDirIterator(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).hasNext();
}

// Folders a build never deletes: "/", the home folder and above, the
// design's working folder and every folder above it.
bool isProtectedTarget(const QString& target, const QString& working_folder)
{
    const QString physical = Core::GuardedRemoval::physicalPath(target);
    if (Core::GuardedRemoval::isProtectedFolder(physical))
        return true;
    if (working_folder.isEmpty())
        return false;
    const QString working = Core::GuardedRemoval::physicalPath(working_folder);
    return working == physical || working.startsWith(physical.endsWith(QLatin1Char('/')) ? physical
                                                                                         : physical + QLatin1Char('/'));
}

// Sleeps on the event loop until the task is no longer busy.
void waitWhileBusy(Core::Task* task)
{
    if (task->state() != ITask::TaskBusy)
        return;
    QEventLoop loop;
    QObject::connect(task, &Core::Task::stateChanged, &loop, &QEventLoop::quit);
    QObject::connect(task, &QObject::destroyed, &loop, &QEventLoop::quit);
    const QPointer<Core::Task> guard(task);
    while (guard && guard->state() == ITask::TaskBusy)
        loop.exec();
}

} // namespace

struct BuildConfiguration::BuildRun
{
    RunType runType = RunOutdated;
    bool silent = false;
    int stepCount = 0;
    int stepNumber = 0;
    int skipped = 0;
    QMap<int, bool> continueList{{1, true}, {2, true}, {4, true}};
    bool notifications = false;
    QString title;
    QString errorIcon;
    QString successIcon;
    QString target;
    QPointer<Logging::AbstractLoggerEngine> logEngine;
    bool stepFailed = false;
    // A user stopped a step: the build ends stopped, never successful.
    bool stopped = false;
    // What Overwrite did to the target, for the log file once it is open.
    QList<QPair<Logger::MessageType, QString>> targetLines;
    // Whether the run lists what it wrote into its target, and the files the
    // target held that no build wrote.
    bool recordsTarget = false;
    QStringList usersInTarget;
};

QString BuildConfiguration::buildLogFilePath() const
{
    const QString target = getTargetPath();
    if (target.isEmpty())
        return QString();
    return target + QDir::separator() + fileNameOf(configurationName()) + QStringLiteral(".log");
}

void BuildConfiguration::dockLogWindow()
{
    if (d->logWidgetDocked || Interfaces::IWorkbench::instance()->commandLineExecutionActive())
        return;
    auto* engine = qobject_cast<CoreGui::WidgetLoggerEngine*>(loggerEngine());
    Interfaces::IDesign* bound = design();
    if (!engine || !engine->getWidget() || !bound)
        return;
    engine->setWindowTitle(tr("Task Log: %1").arg(configurationName()));
    Interfaces::IWorkbench* manager = Interfaces::IWorkbench::instance();
    ExtensionWidgetParameters parameters(bound->designId(QStringLiteral(".")), engine->getWidget(),
                                         ExtensionWidgetParameters::Bottom, manager->designBasedExtensionModes());
    parameters.headerWidget = d->extensionControlWidget;
    // The widget belongs to the logger engine.
    parameters.deleteWidget = false;
    manager->addExtensionWidget(parameters);
    d->logWidgetDocked = true;
}

void BuildConfiguration::notify(const BuildRun& run, const QString& message, const QString& icon)
{
    if (!run.notifications)
        return;
    emit buildNotification(message, run.title, icon);
    Interfaces::IWorkbench::instance()->sendNotification(message, run.title, icon);
}

ITask::TaskResult BuildConfiguration::startBuild(RunType run_type, bool silent)
{
    Interfaces::IDesign* bound = design();
    if (!bound || state() == TaskBusy || state() == TaskPaused)
        return TaskFailed;
    if (refreshDue())
        refresh(RefreshMessages(), true, true);
    BuildRun run;
    run.runType = run_type;
    run.silent = silent || Core::Questions::isCommandLine();
    const int previousElapsed = elapsedTime();
    const QString previousElapsedText = elapsedTimeString(-1, kTimeFormat);
    const TaskResult previousResult = result();
    d->keptInTarget.clear();
    setCanStop(true);
    setCanStop(false);
    run.stepCount = stepCount();
    const RunState startState = runState();

    // The task's log window (only where there is a graphical application).
    if (!loggerEngine() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        if (CoreGui::TaskManagerGui* tasks = CoreGui::TaskManagerGui::instance())
            tasks->assignLoggerEngineToTask(this, 0);
    logMessage(kLine);
    startTask(run.stepCount,
              QStringLiteral("Starting build on design \"%1\" using build configuration \"%2\".")
                  .arg(bound->designName(), objectName()));
    logMessage(kLine);
    bound->setActiveTask(this);

    // What the last refresh found.
    if (!d->lastRefreshErrors.isEmpty() || !d->lastRefreshWarnings.isEmpty()) {
        const QString sentence = QStringLiteral("During the last refresh of this configuration, %1 error(s) and %2 "
                                                "warning(s) were detected.")
                                     .arg(d->lastRefreshErrors.size())
                                     .arg(d->lastRefreshWarnings.size());
        if (!run.silent) {
            Core::Question question;
            question.icon = QMessageBox::Question;
            question.title = tr("Error(s) and/or Warning(s) Detected");
            question.text = sentence;
            question.informativeText = tr("Do you still want to continue with the build?");
            question.buttons = QMessageBox::Yes | QMessageBox::No;
            question.defaultButton = QMessageBox::Yes;
            const Core::Answer answer = Core::Questions::ask(question);
            if (answer.button == QMessageBox::No) {
                completeTask(TaskFailed);
                return TaskFailed;
            }
            if (answer.button == QMessageBox::Yes)
                logWarning(sentence);
        } else {
            logWarning(sentence);
        }
        logWarning(QStringLiteral("A summary of these messages will now be printed:"));
        logWarning(kLine);
        for (int i = 0; i < d->lastRefreshErrors.size(); ++i)
            logWarning(QStringLiteral("Refresh Error   %1: %2").arg(i + 1).arg(d->lastRefreshErrors.at(i)));
        for (int i = 0; i < d->lastRefreshWarnings.size(); ++i)
            logWarning(QStringLiteral("Refresh Warning %1: %2").arg(i + 1).arg(d->lastRefreshWarnings.at(i)));
        logMessage(kLine);
    }

    dockLogWindow();

    if (!aboutToRun()) {
        completeTask(TaskFailed);
        return TaskFailed;
    }
    run.target = getTargetPath();
    if (run.target.isEmpty() || run.target == QLatin1String("buildTargetPath")) {
        logError(QStringLiteral("Target build path not specified, cannot continue."));
        completeTask(TaskResultDependantOnLog);
        return TaskFailed;
    }

    // A flow or configuration gone outdated.
    if (startState == StateOutdatedFlow && run.runType == RunOutdated && !run.silent) {
        Core::Question question;
        question.icon = QMessageBox::Question;
        question.title = tr("Configuration's Flow Is Outdated");
        question.text = tr("Configuration's flow is outdated");
        question.informativeText =
            tr("Your configuration's flow is outdated, do you want to rerun all steps or just outdated steps?");
        question.detailedText = d->lastOutdatedStateChangeEventDescription.isEmpty()
            ? tr("Details of the last event causing this configuration's flow to go outdated have not been logged.")
            : d->lastOutdatedStateChangeEventDescription;
        question.customButtons = {tr("Rerun All Steps"), tr("Rerun Outdated Steps Only")};
        question.buttons = QMessageBox::Abort;
        question.defaultCustomButton = 1;
        const Core::Answer answer = Core::Questions::ask(question);
        if (answer.customButton == 0) {
            logMessage(QStringLiteral("This configuration's flow is outdated. You selected that the full flow must be "
                                      "executed."));
            run.runType = RunAll;
        } else if (answer.button == QMessageBox::Abort) {
            completeTask(TaskFailed, QStringLiteral("Build cancelled by user."), Logger::Error);
            return TaskFailed;
        }
    } else if (startState == StateOutdated && run.runType == RunOutdated) {
        logMessage(QStringLiteral("This configuration is outdated. The full flow will be executed."));
        run.runType = RunAll;
    }

    if (!prepareTargetFolder(run))
        return TaskFailed;
    rememberFilesFoundInTarget(run.target);
    // A folder a build never removes keeps no list of what builds wrote.
    run.recordsTarget =
        QFileInfo(run.target).isDir() && !isProtectedTarget(run.target, design()->workingFolderPath());
    if (run.recordsTarget) {
        const BuildTargetOverwrite users(design(), run.target, buildLogFilePath(), this);
        if (users.stopped()) {
            stopAtTarget(run.target, QString());
            return TaskFailed;
        }
        run.usersInTarget = users.usersFiles();
    }

    // From here on everything logged to the task also goes to the log file.
    const QString logPath = buildLogFilePath();
    Logger* logger = Logger::instance();
    Logging::AbstractLoggerEngine* engine = logger->loggerEngineReference(objectName());
    if (!engine) {
        engine = logger->newFileEngine(objectName(), logPath);
        if (engine)
            engine->setMessageContexts(Logger::EngineSpecificMessages);
        // A step logs several lines in one go; they reach the file together
        // when the build next waits, which it does for every step.
        if (auto* file = qobject_cast<Logging::FileLoggerEngine*>(engine))
            file->setHoldLinesUntilTurnEnds(true);
        run.logEngine = engine;
    }
    QMetaObject::Connection logConnection;
    if (engine)
        logConnection = connect(this, &Core::Task::newMessageLogged, engine,
                                [engine](const QString& message, Logger::MessageType type) {
                                    engine->logMessage(message, type);
                                });
    for (const auto& line : std::as_const(run.targetLines))
        logMessage(line.second, line.first);

    // The target folder as a generated folder of the design.
    if (bound->hasFolderAtPath(run.target)) {
        logMessage(QStringLiteral("Target build folder is already part of the design, not adding it again."));
    } else {
        QString error;
        const BuildStepProperty* name = containsProperty(QStringLiteral("buildTargetName"));
        DesignFolder* folder = bound->addDesignFolder(run.target, QString(), &error, false,
                                                      name ? name->valueString() : QString(), true, false, true);
        if (folder) {
            folder->setIsGenerated(true);
            folder->setVersionAssociation(bound->versionString(QStringLiteral(".")));
            logMessage(QStringLiteral("Successfully added target build folder to design: ") + run.target);
        } else {
            logWarning(QStringLiteral("Failed to add target build folder to design: ") + error);
        }
    }
    Interfaces::IWorkbench::instance()->showPathInDesignWidget(bound->designId(QStringLiteral(".")), run.target);
    bound->setBusy(true, QString(), true);

    // Which steps run: all of them, or the outdated ones and everything after
    // the first outdated step.
    for (BuildStep* step : steps(-1)) {
        if (!step->enabled())
            continue;
        if (run.runType == RunAll) {
            step->buildAboutToStart();
            step->setRunState(StateNeverRun, false);
        } else {
            if (step->runState() == StateOutdated || step->runState() == StateAborted) {
                setRunStateAfterStep(step, StateNeverRun);
                step->setRunState(StateNeverRun, false);
            }
            step->buildAboutToStart();
        }
    }
    logMessage(QStringLiteral("This build will consist of %1 step(s).").arg(run.stepCount));

    run.notifications = getPropertyValue(QStringLiteral("Deliver Notifications")).toBool();
    run.title = QStringLiteral("Build ") + configurationName() + QStringLiteral(" in ") + bound->designName();
    const QString icons = QCoreApplication::applicationDirPath() + QStringLiteral("/config/icons/");
    run.errorIcon = icons + QStringLiteral("tervalon_icon_32_error.png");
    run.successIcon = icons + QStringLiteral("tervalon_icon_32_success.png");
    if (previousElapsed < 1)
        notify(run, QStringLiteral("Build started"), QString());
    else if (previousResult == TaskSuccessful)
        notify(run,
               QStringLiteral("Build started\n\nThe previous time you ran this build, it finished successfully after ")
                   + previousElapsedText,
               QString());
    else if (!d->failedStepName.isEmpty())
        notify(run,
               QStringLiteral("Build started\n\nThe previous time you ran this build, it failed in \"%1\" after %2")
                   .arg(d->failedStepName, previousElapsedText),
               QString());
    else
        notify(run,
               QStringLiteral("Build started\n\nThe previous time you ran this build, it failed after %2")
                   .arg(previousElapsedText),
               QString());

    runStepLists(run);
    QString recordError;
    if (run.recordsTarget && !BuildTargetOverwrite::recordRun(run.target, run.usersInTarget, &recordError))
        logWarning(QStringLiteral("Failed to list what this build wrote into its target path, so that Overwrite "
                                  "can delete it: ")
                   + recordError);

    logMessage(QString());
    logMessage(QStringLiteral("Executed %1/%2 steps (%3 skipped/disabled).")
                   .arg(run.stepCount - run.skipped)
                   .arg(run.stepCount)
                   .arg(run.skipped));
    bound->setBusy(false, QString(), true);
    for (BuildStep* step : steps(-1))
        step->buildCompleted(result());
    if (bound->clearTemporaryFolder())
        logMessage(QStringLiteral("Successfully deleted design %1's temporary directory after build completed at: %2")
                       .arg(bound->designName(), bound->temporaryFolderPath()));
    else
        logWarning(QStringLiteral("Failed to delete design %1's temporary directory after build completed at: %2")
                       .arg(bound->designName(), bound->temporaryFolderPath()));

    // A failed step fails the build, whatever else was logged; a stopped one
    // ends it as stopped.
    if (run.stopped)
        stopTask(QStringLiteral("Build stopped%1.").arg(Core::ProgramEnd::stopCause()), Logger::Error);
    else
        completeTask(run.stepFailed ? TaskFailed : TaskResultDependantOnLog);
    const QString elapsed = elapsedTimeString(-1, kTimeFormat);
    if (run.stopped) {
        notify(run, QStringLiteral("Stopped after %1\n%2 step(s) skipped/disabled").arg(elapsed).arg(run.skipped),
               run.errorIcon);
    } else if (result() == TaskFailed) {
        notify(run, QStringLiteral("Failed after %1\n%2 step(s) skipped/disabled").arg(elapsed).arg(run.skipped),
               run.errorIcon);
    } else {
        d->failedStepName.clear();
        QString text = QStringLiteral("Completed successfully after ") + elapsed;
        if (run.skipped > 0)
            text += QStringLiteral("\n%1 step(s) skipped/disabled").arg(run.skipped);
        notify(run, text, run.successIcon);
    }

    // Messages after completion still reach the file, then it is closed.
    QString error;
    if (bound->saveDesign(&error))
        logMessage(QStringLiteral("Successfully saved design."));
    else
        logWarning(error);
    if (logConnection)
        disconnect(logConnection);
    if (run.logEngine)
        logger->detachLoggerEngine(run.logEngine, true);
    return result();
}

void BuildConfiguration::rememberFilesFoundInTarget(const QString& target)
{
    d->filesFoundInTarget.clear();
    const QString record = Core::GuardedRemoval::physicalPath(BuildTargetOverwrite::recordPath(target), false);
    for (const QString& path : Core::GuardedRemoval::entriesBelow(target)) {
        const QFileInfo file(path);
        if (path != record && !design()->hasFileAtPath(path))
            d->filesFoundInTarget.insert(path, {file.size(), file.lastModified()});
    }
}

QString BuildConfiguration::keptInTarget() const
{
    return d->keptInTarget;
}

bool BuildConfiguration::foundInTargetBeforeBuild(const QString& path) const
{
    const QFileInfo file(Core::GuardedRemoval::physicalPath(path, false));
    const auto found = d->filesFoundInTarget.constFind(file.filePath());
    return found != d->filesFoundInTarget.cend() && file.isFile() && found->first == file.size()
           && found->second == file.lastModified();
}

bool BuildConfiguration::prepareTargetFolder(BuildRun& run)
{
    const QString& target = run.target;
    auto create = [this, &target]() {
        if (QDir().mkpath(target))
            logMessage(QStringLiteral("Successfully created build path at: ") + target);
        else
            logError(QStringLiteral("Failed to create build path at: ") + target + QStringLiteral(". Will attempt to "
                                                                                                   "continue."));
    };
    const QFileInfo info(target);
    if (run.runType == RunOutdated) {
        if (!info.exists())
            create();
        return true;
    }
    if (getPropertyValue(QStringLiteral("Use Existing Target Path As Is")).toBool()) {
        if (info.exists())
            logMessage(QStringLiteral("\"%1\" property was set to true, thus using existing target folder as is.")
                           .arg(QStringLiteral("Use Existing Target Path As Is")));
        else
            create();
        return true;
    }
    if (!info.exists()) {
        create();
        return true;
    }
    if (folderIsEmpty(target))
        return true;

    // A folder with entries: what builds made there is replaced, as Design >
    // Clean Design cleans it, and every other file stays; a folder a build
    // must never touch is used as it is.
    const bool guarded = !info.isDir() || isProtectedTarget(target, design()->workingFolderPath());
    const QString guardedText = QStringLiteral("The target path is the design's working folder, a folder above it, "
                                               "the home folder or the root folder; it is never removed by a build: ")
        + target;
    if (run.silent) {
        if (guarded) {
            logWarning(guardedText + QStringLiteral(". Will continue to use it as is."));
            return true;
        }
        BuildTargetOverwrite overwrite(design(), target, buildLogFilePath(), this);
        QString error;
        const bool overwritten = !overwrite.stopped() && overwrite.run(&error);
        if (overwrite.stopped()) {
            stopAtTarget(target, error);
            return false;
        }
        if (!overwritten)
            run.targetLines.emplaceBack(Logger::Warning, QStringLiteral("Failed to remove target path. Will continue "
                                                                        "to use it as is: ")
                                                             + target + QLatin1Char(' ') + error);
        keepOverwriteLines(run, overwrite);
        return true;
    }

    // What Overwrite would delete is looked for only where it may delete.
    std::optional<BuildTargetOverwrite> overwrite;
    if (!guarded) {
        overwrite.emplace(design(), target, buildLogFilePath(), this);
        if (overwrite->stopped()) {
            stopAtTarget(target, QString());
            return false;
        }
    }
    Core::Question question;
    question.icon = QMessageBox::Question;
    question.title = tr("Target Path Exists");
    question.text = tr("Do you want to overwrite it?");
    question.informativeText =
        tr("Target Path: <br>") + target.toHtmlEscaped() + QStringLiteral("<br><br>")
        + (overwrite ? overwrite->explanation()
                     : tr("It is the design's working folder, a folder above it, the home folder or the root "
                          "folder, which a build never removes: Overwrite stops the build. Use As Is builds in the "
                          "folder as it is and deletes nothing."));
    if (overwrite)
        question.detailedText = overwrite->details();
    question.customButtons = {tr("Overwrite"), tr("Use As Is")};
    question.buttons = QMessageBox::Abort;
    question.defaultCustomButton = 1;
    const Core::Answer answer = Core::Questions::ask(question);
    if (answer.button == QMessageBox::Abort) {
        completeTask(TaskFailed, QStringLiteral("Build cancelled by user."), Logger::Error);
        return false;
    }
    if (answer.customButton != 0)
        return true;
    if (guarded) {
        completeTask(TaskFailed, guardedText, Logger::Error);
        return false;
    }
    QString error;
    while (!overwrite->run(&error)) {
        if (overwrite->stopped()) {
            stopAtTarget(target, error);
            return false;
        }
        Core::Question retry;
        retry.icon = QMessageBox::Question;
        retry.title = tr("Failed To Remove Target Path");
        retry.text = tr("Failed to remove the build's target path. Make sure its not read only, or that you don't "
                        "have any files open in there.");
        retry.informativeText = tr("Target Path: <br>") + target.toHtmlEscaped();
        retry.detailedText = error;
        retry.customButtons = {tr("Cancel Build"), tr("Use As Is"), tr("Retry")};
        retry.defaultCustomButton = 0;
        const Core::Answer again = Core::Questions::ask(retry);
        if (again.customButton == 1)
            return true;
        if (again.customButton == 0 || again.customButton < 0) {
            completeTask(TaskFailed,
                         QStringLiteral("Failed to remove target path resulting in build cancelled by user. Make sure "
                                        "its not in use or read-only: ")
                             + target,
                         Logger::Error);
            return false;
        }
    }
    keepOverwriteLines(run, *overwrite);
    return true;
}

// A stop while the target was looked at or overwritten ends the build
// before its first step, as stopped; why names what stayed.
void BuildConfiguration::stopAtTarget(const QString& target, const QString& why)
{
    stopTask(QStringLiteral("Build stopped%1 while its target path was prepared: %2%3")
                 .arg(Core::ProgramEnd::stopCause(), target, why.isEmpty() ? QString() : QStringLiteral(". ") + why),
             Logger::Error);
}

void BuildConfiguration::keepOverwriteLines(BuildRun& run, const BuildTargetOverwrite& overwrite)
{
    if (!overwrite.removedLine().isEmpty())
        run.targetLines.emplaceBack(Logger::Info, overwrite.removedLine());
    if (!overwrite.keptLine().isEmpty())
        run.targetLines.emplaceBack(Logger::Info, overwrite.keptLine());
    d->keptInTarget = overwrite.keptLine();
}

void BuildConfiguration::runStepLists(BuildRun& run)
{
    static const QMap<int, QString> kSkipText{
        {1, QStringLiteral(" preparation step(s). They were flagged as not to be done by a previous task.")},
        {2, QStringLiteral(" build step(s). They were flagged as not to be done by a previous task.")},
        {4, QStringLiteral(" finalization step(s). They were flagged as not to be done by a previous task.")}};
    for (BuildStepList* list : stepLists()) {
        const QPointer<BuildStepList> guard(list);
        for (int i = 0; guard && i < list->count(); ++i) {
            if (!run.continueList.value(list->listID(), true)) {
                const int remaining = list->count() - i;
                addCompletedSubTasks(remaining);
                run.stepNumber += remaining;
                run.skipped += remaining;
                for (int j = i; j < list->count(); ++j)
                    list->at(j)->setRunState(StateSkipped, false);
                logWarning(QStringLiteral("Skipping %1").arg(remaining) + kSkipText.value(list->listID()));
                break;
            }
            BuildStep* step = list->at(i);
            if (!step)
                continue;
            ++run.stepNumber;
            runOneStep(run, list, step);
        }
    }
}

void BuildConfiguration::runOneStep(BuildRun& run, BuildStepList* list, BuildStep* step)
{
    const int n = run.stepNumber;
    ITask* task = step->stepTask();
    auto* stepTask = task ? qobject_cast<Core::Task*>(task->objectBase()) : nullptr;
    if (!stepTask) {
        addCompletedSubTasks();
        ++run.skipped;
        logError(QStringLiteral("Skipping step %1 (%2). It did not provide a valid task to start.")
                     .arg(n)
                     .arg(step->stepName()));
        step->setRunState(StateSkipped, false);
        return;
    }
    task->setParentTask(this);
    logMessage(kLine);
    logMessage(QStringLiteral("Step %1: %2").arg(n).arg(step->stepName()));
    logMessage(kLine);
    if (step->disabled()) {
        addCompletedSubTasks();
        logMessage(QStringLiteral("Skipping step %1 (%2). It was disabled in this configuration.")
                       .arg(n)
                       .arg(step->stepName()));
        step->setRunState(StateSkipped, false);
        ++run.skipped;
        task->removeParentTask();
        return;
    }
    if (run.runType == RunOutdated
        && (step->runState() == StateUpToDateClean || step->runState() == StateUpToDateWarnings)) {
        addCompletedSubTasks();
        ++run.skipped;
        logMessage(QStringLiteral("Skipping step %1 (%2). Its already up to date, no need to run it again.")
                       .arg(n)
                       .arg(step->stepName()));
        task->removeParentTask();
        return;
    }

    step->setBuildTerminated(false);
    setCanStop(task->canStop());
    const QMetaObject::Connection stopConnection =
        connect(this, &Core::Task::stopTaskRequest, stepTask, &Core::Task::stop);
    const QMetaObject::Connection canStopConnection =
        connect(stepTask, &Core::Task::canStopChanged, this, &Core::Task::setCanStop);
    const QPointer<BuildStep> stepGuard(step);
    stepTask->start();
    waitWhileBusy(stepTask);
    disconnect(stopConnection);
    disconnect(canStopConnection);
    setCanStop(false);
    if (!stepGuard)
        return;
    step->refresh();
    addCompletedSubTasks();
    // The notices' texts are made only for a build that sends notices.
    const auto shownName = [step]() -> QString {
        return QLatin1Char('"') + step->displayName(30, false) + QLatin1Char('"');
    };
    // A step the user stopped never counts as done, whatever its program
    // answered on its way out.
    const bool stopped = step->buildTerminated();
    if (stopped) {
        run.stopped = true;
        if (step->runState() != StateAborted)
            step->setRunState(StateAborted, false);
    }
    if (task->result() == TaskFailed || stopped) {
        run.stepFailed = true;
        for (int id : {1, 2, 4}) {
            if (!run.continueList.value(id))
                continue;
            run.continueList[id] = id == 1 ? step->continuePreperationStepsOnFail()
                : id == 2                  ? step->continueBuildStepsOnFail()
                                           : step->continueFinalizationOnFail();
        }
        if (stopped)
            logError(QStringLiteral("Step %1 (%2) was stopped%3. The rest of the build is skipped.")
                         .arg(n)
                         .arg(step->stepName(), Core::ProgramEnd::stopCause()));
        else
            logError(QStringLiteral("Step %1 (%2) failed. Continuing with the rest of the build according to fail "
                                    "parameters of this step.")
                         .arg(n)
                         .arg(step->stepName()));
        task->removeParentTask();
        if (run.notifications)
            notify(run, shownName() + QStringLiteral(" failed after ") + elapsedTimeString(-1, kTimeFormat),
                   run.errorIcon);
        d->failedStepName = step->stepName();
    } else {
        if (run.notifications && list->listID() == BuildStep::StepBuild)
            notify(run, shownName() + QStringLiteral(" completed after ") + elapsedTimeString(-1, kTimeFormat),
                   run.successIcon);
        task->removeParentTask();
    }
}

} // namespace TervalonCore
