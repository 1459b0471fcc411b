/*
 * Holds the common part of a build step: its properties, its run state, its menu actions and its
 * part of the build-configuration file. A step follows its task: task signals become run states,
 * and a successful finish stores a reference, made of a copy of the properties and a hash of the
 * dependent files. Later property edits, file changes and refreshes go through
 * refreshDependencies, which compares the present against that reference and moves the step
 * between up to date and outdated. The State property mirrors the run state in both directions, so
 * the order of assignments in setRunState matters. Reactions to property edits stay off until
 * setInitialized(true), which importXml also uses to load values quietly.
 */
#include "buildstep.h"

#include "simplebuildstepconfigwidget.h"

#include "buildsteplist.h"

#include <builds/buildsupport.h>
#include <corvexacore/domhelpers.h>
#include <corvexacore/pathhelpers.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>

#include <corvexacore/corvexafileinfo.h>
#include <corvexacore/filesetinfo.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/questions.h>
#include <corvexagui/actionprovider.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/helpmanager.h>

#include <QAction>
#include <QGuiApplication>
#include <QDebug>
#include <QDir>
#include <QLoggingCategory>
#include <QMenu>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>

namespace {
// With QtInfoMsg as the threshold, debug messages of this category are dropped unless a logging
// rule turns them on.
Q_LOGGING_CATEGORY(dependencyLog, "trv.builds.dependencies", QtInfoMsg)
} // namespace

namespace TervalonCore {
namespace Interfaces {

using RS = BuildConfiguration::RunState;

// Private state behind the d pointer. Const methods of the step can still hand out changeable
// pointers into it, as propertyManager() and the action providers do, because constness of the
// step does not reach through d.
struct BuildStep::Data
{
    // Guards the raw interface pointer below: QPointer turns null when the design's QObject is
    // destroyed, and design() then returns null instead of a dangling pointer. The two must be set
    // together.
    QPointer<QObject> designObject;
    IDesign* design = nullptr;
    bool enabled = true;
    // While false, handleOwnPropertyChanged only passes the notification on and neither changes
    // the run state nor checks dependencies.
    bool initialised = false;
    QString displayName;
    BuildStepPropertyManager properties;
    // Copy of the properties taken when the step last finished successfully, or loaded from the
    // file. Comparing it with the current properties decides whether the step is outdated.
    BuildStepPropertyManager referenceProperties;
    CoreGui::ActionProvider moreSettings;
    CoreGui::ActionProvider subProcesses;
    QAction* lastEventAction = nullptr;
    QList<QAction*> enableActions;
    QAction* advancedAction = nullptr;
    QAction* switchNamesAction = nullptr;
    QAction* helpAction = nullptr;
    // The files the reference was taken from, together with their stored hash. It describes the
    // last run, not the present list, which getDependentFiles() gives.
    Core::FileSetInfo dependentFiles;
    RS runState = BuildConfiguration::StateNeverRun;
    // Explains why the step last became outdated. It is kept while the step is outdated and is
    // written to the configuration file.
    QString lastOutdatedEvent;
    BuildConfiguration::ConfigurationExportItemFlags exportItemFlags = BuildConfiguration::ExportItemsDefault;
    QString exportTargetPath;
    // Overrides the three "Continue With ..." properties: once set, no continuation is allowed,
    // whatever they say.
    bool buildTerminated = false;
    // Both menus are created by fillMenu on first use and have no parent, so the destructor has to
    // delete them.
    QMenu* moreSettingsMenu = nullptr;
    QMenu* subProcessesMenu = nullptr;
};

namespace {

// Actions change their state only where there is a graphical application;
// the command-line shell has none.
bool withGui()
{
    // Also false while no application object exists, since qobject_cast of a null pointer gives
    // null.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

BuildStep::BuildStep(QObject* parent)
    : QObject(parent)
    , d(new Data)
{
    // The manager's own modification signal is passed straight on as the step's signal.
    // setModificationState relies on this link and avoids emitting twice.
    connect(&d->properties, &BuildStepPropertyManager::modificationStateChanged, this,
            &BuildStep::modificationStateChanged);
    connect(&d->properties, &BuildStepPropertyManager::propertyValueChanged, this,
            &BuildStep::handleOwnPropertyChanged);
    createActions();
    connect(&d->dependentFiles, &Core::FileSetInfo::fileChanged, this, &BuildStep::handleDependentFileSetChanged);
    // Runs after the connections are made, so a value change in here would already reach
    // handleOwnPropertyChanged. That is harmless for the run state because initialised is still
    // false.
    createStepControlProperties();
}

BuildStep::~BuildStep()
{
    // The actions shown in these menus are children of the step, not of the menus, so they outlive
    // this and go with the QObject base.
    delete d->moreSettingsMenu;
    delete d->subProcessesMenu;
    delete d;
}

void BuildStep::createActions()
{
    d->lastEventAction = new QAction(QIcon(QStringLiteral(":/icons/file_versions_selected_16x16.png")),
                                     tr("Last Outdated State Change Event Details"), this);
    // Nothing has made the step outdated yet. markOutdated shows the action, and returning to an
    // up-to-date state hides it again.
    if (withGui())
        d->lastEventAction->setVisible(false);
    connect(d->lastEventAction, &QAction::triggered, this, &BuildStep::showLastOutdatedStateChangeEvent);
    d->moreSettings.addAction(d->lastEventAction);

    // One row for each range action. The four target methods share one signature, so a single
    // member pointer and a flag describe a row and one lambda serves them all.
    struct Range
    {
        const char* text;
        const char* category;
        void (BuildStep::*slot)(BuildStep*, bool);
        bool enable;
    };
    static const Range ranges[] = {
        {"Enable All Before (Only For This Type)", "Enable Steps", &BuildStep::setEnabledBeforeStepCurrentList, true},
        {"Enable All Before", "Enable Steps", &BuildStep::setEnabledBeforeStep, true},
        {"Enable All After (Only For This Type)", "Enable Steps", &BuildStep::setEnabledAfterStepCurrentList, true},
        {"Enable All After", "Enable Steps", &BuildStep::setEnabledAfterStep, true},
        {"Disable All Before (Only For This Type)", "Disable Steps", &BuildStep::setEnabledBeforeStepCurrentList,
         false},
        {"Disable All Before", "Disable Steps", &BuildStep::setEnabledBeforeStep, false},
        {"Disable All After (Only For This Type)", "Disable Steps", &BuildStep::setEnabledAfterStepCurrentList,
         false},
        {"Disable All After", "Disable Steps", &BuildStep::setEnabledAfterStep, false},
    };
    for (const Range& range : ranges) {
        auto* action = new QAction(tr(range.text), this);
        const auto slot = range.slot;
        const bool enable = range.enable;
        // The step passes itself as the reference point, so "before" and "after" are relative to
        // the step whose menu was used. The method and flag are captured by value because the
        // loop's locals are gone when the action fires.
        connect(action, &QAction::triggered, this, [this, slot, enable] { (this->*slot)(this, enable); });
        d->moreSettings.addAction(action, Core::CorvexaCategory(QString::fromLatin1(range.category)));
        // Remembered so that buildAboutToStart and buildCompleted can switch the whole group off
        // and on.
        d->enableActions.append(action);
    }

    d->advancedAction = new QAction(tr("Advanced Settings"), this);
    d->advancedAction->setCheckable(true);
    connect(d->advancedAction, &QAction::toggled, this, &BuildStep::toggleAdvancedSettingsDisplay);
    d->moreSettings.addAction(d->advancedAction);
    d->switchNamesAction = new QAction(tr("Display Switch Names"), this);
    d->switchNamesAction->setCheckable(true);
    connect(d->switchNamesAction, &QAction::toggled, this, &BuildStep::toggleSwitchNameDisplay);
    d->moreSettings.addAction(d->switchNamesAction);
    // Help is offered once a step names its help page (see initialize).
    d->helpAction = new QAction(QIcon(QStringLiteral(":/icons/help_16x16.png")), tr("Help For This Step"), this);
    if (withGui())
        d->helpAction->setEnabled(false);
    connect(d->helpAction, &QAction::triggered, this, &BuildStep::showStepHelp);
    d->moreSettings.addAction(d->helpAction);
}

void BuildStep::createStepControlProperties()
{
    const Core::CorvexaCategory control(QStringLiteral("Step Control"));
    // Lets the user see and override the run state. setRunState writes it, and
    // handleOwnPropertyChanged reads it back.
    BuildStepProperty* state = d->properties.addProperty(QStringLiteral("State"));
    state->setType(BuildStepProperty::TypeEnum);
    // A chosen word is turned into a state by BuildConfiguration::stringToRunState, so the
    // spelling here has to agree with that function and with runStateToString.
    const QStringList words{QStringLiteral("NeverRun"),         QStringLiteral("Skipped"),
                            QStringLiteral("UpToDateClean"),    QStringLiteral("UpToDateWarnings"),
                            QStringLiteral("Aborted"),          QStringLiteral("Outdated")};
    state->setEnumPossibleValuesCommandLine(words);
    state->setEnumPossibleValuesDisplayed(words);
    state->setDefaultValueString(QStringLiteral("NeverRun"));
    state->setCategory(control);
    // The run state has its own element in the file, written by exportXml and read by importXml.
    state->setIsExportable(false);
    // The value changes whenever the step becomes outdated. If it counted in the comparison with
    // the reference, an outdated step could never match its reference again.
    state->setStateDependent(false);
    // These names are the keys that continueOnFail looks up, spelling included. A name changed in
    // only one place makes the lookup miss, and the answer becomes false instead of the default
    // TRUE.
    for (const char* name : {"Continue With Preperation Steps On Fail", "Continue With Build Steps On Fail",
                             "Continue With Finalization Steps On Fail"}) {
        BuildStepProperty* property = d->properties.addProperty(QString::fromLatin1(name));
        property->setType(BuildStepProperty::TypeBool);
        property->setDefaultValueString(QStringLiteral("TRUE"));
        property->setCategory(control);
        property->setLevel(BuildStepProperty::LevelAdvanced);
        property->setIsExportable(false);
        property->setStateDependent(false);
    }
    // Adding the built-in properties is not a user change, so a new step starts unmodified and
    // nobody is notified.
    d->properties.setModificationState(false, NotifyNone);
}

// Prepares what depends on the concrete step: its name, help page and task. It leaves the
// initialised flag alone; that is switched separately through setInitialized.
void BuildStep::initialize(Core::Interfaces::ITask*)
{
    // A name loaded by importXml or set earlier wins; the step name is only the fallback.
    d->properties.setObjectName(objectName().isEmpty() ? stepName() : objectName());
    d->displayName = stepName();
    if (withGui())
        d->helpAction->setEnabled(!stepHelpID().isEmpty());
    // The signals belong to Core::Task, while stepTask() gives an interface, hence the detour
    // through objectBase(). A step without a task ends up with a null pointer and connects
    // nothing.
    if (auto* task = qobject_cast<Core::Task*>(stepTask() ? stepTask()->objectBase() : nullptr)) {
        // The unique connection keeps a second initialize() from handling each state change twice.
        connect(task, &Core::Task::stateChanged, this, &BuildStep::handleTaskStateChanged, Qt::UniqueConnection);
        connect(task, &Core::Task::taskElapsedTimeChanged, this, &BuildStep::handleElapsedTimeChanged,
                Qt::UniqueConnection);
    }
}

// Compares with the stored reference but does not renew it, so a refresh can make a step outdated
// or bring it back, and never hides a change. The returned map is empty here.
QMap<QString, int> BuildStep::refresh()
{
    refreshDependencies(true, false);
    emit displayNameChanged();
    return {};
}

// A null design is ignored and the previous one stays. Both pointers are set before the refresh,
// because refreshDependencies gives up when design() is null.
void BuildStep::setDesign(IDesign* design)
{
    if (!design)
        return;
    d->designObject = design->objectBase();
    d->design = design;
    refreshDependencies(true, false);
}

IDesign* BuildStep::design() const
{
    return d->designObject ? d->design : nullptr;
}

// Keeps this step's menu from switching steps on or off while a build runs; buildCompleted lifts
// the block whatever the result was.
void BuildStep::buildAboutToStart()
{
    if (!withGui())
        return;
    for (QAction* action : std::as_const(d->enableActions))
        action->setEnabled(false);
}

void BuildStep::buildCompleted(Core::Interfaces::ITask::TaskResult)
{
    if (!withGui())
        return;
    for (QAction* action : std::as_const(d->enableActions))
        action->setEnabled(true);
}

bool BuildStep::isModified() const { return d->properties.isModified(); }
bool BuildStep::isInitialized() const { return d->initialised; }
void BuildStep::setInitialized(bool initialized) { d->initialised = initialized; }
bool BuildStep::enabled() const { return d->enabled; }

// Counts as a modification of the step. Setting the current value again does nothing, so it
// neither marks the step modified nor emits.
void BuildStep::setEnabled(bool enabled)
{
    if (enabled == d->enabled)
        return;
    d->enabled = enabled;
    setModificationState(true, NotifyListeners, false);
    emit enabledChanged();
}

void BuildStep::setDisplayName(const QString& name)
{
    if (name == d->displayName)
        return;
    d->displayName = name;
    emit displayNameChanged();
}

QString BuildStep::displayName(int max_length, bool rich_text) const
{
    QString name = d->displayName;
    // The dots count towards the limit: with max_length 10, a 14-character name keeps 7 characters
    // plus "...". The lower bound of 0 matters for limits under 3, because QString::left with a
    // negative count returns the whole string.
    if (max_length > 0 && name.size() > max_length)
        name = name.left(std::max(0, max_length - 3)) + QStringLiteral("...");
    // Plain text carries the name only; colour, state and time appear only in the rich form.
    if (!rich_text)
        return name;
    const QString open = QStringLiteral("<font color='") + BuildConfiguration::runStateDisplayColor(d->runState)
        + QStringLiteral("'>") + name;
    // A step without a task shows zero time in the same format, so the texts below need no special
    // case.
    const QString elapsed = stepTask() ? stepTask()->elapsedTimeString(-1, QStringLiteral("hh:mm:ss.zzz"))
                                       : QStringLiteral("00:00:00.000");
    // An aborted step that took 65.25 seconds reads "name  (00:01:05.250)". States not listed,
    // such as never run or skipped, show the coloured name without a suffix.
    switch (d->runState) {
    case BuildConfiguration::StateBusy:
        return open + QStringLiteral("  (In progress...  ") + elapsed + QStringLiteral(")</font>");
    case BuildConfiguration::StateUpToDateClean:
    case BuildConfiguration::StateUpToDateWarnings:
    case BuildConfiguration::StateAborted:
        return open + QStringLiteral("  (") + elapsed + QStringLiteral(")</font>");
    case BuildConfiguration::StateOutdated:
        return open + QStringLiteral("  (Outdated)</font>");
    default:
        return open + QStringLiteral("</font>");
    }
}

BuildConfiguration::RunState BuildStep::runState() const { return d->runState; }

void BuildStep::setEventActionVisible(bool visible)
{
    if (withGui())
        d->lastEventAction->setVisible(visible);
}

// Central switch for the run state; the stored reference is renewed, kept or dropped according to
// the new state. Pass refresh_dependencies as true only when the step has really just finished,
// since it replaces the reference with the present files and properties.
void BuildStep::setRunState(BuildConfiguration::RunState state, bool refresh_dependencies)
{
    // Besides saving work, this stops repeated signals when a state is reported twice.
    if (state == d->runState)
        return;
    const RS previous = d->runState;
    // Must come before the State property is written. That write can come back through
    // handleOwnPropertyChanged, which compares with this field; with the old value still here it
    // would treat the change as a manual override and wipe the reference.
    d->runState = state;
    if (BuildStepProperty* property = d->properties.containsProperty(QStringLiteral("State")))
        property->setValueString(BuildConfiguration::runStateToString(state));
    if (isUpToDate(state)) {
        if (refresh_dependencies)
            refreshDependencies(true, true);
        // Watching starts after the refresh, when the file set already holds the new list.
        d->dependentFiles.setFileWatchingEnabled(true);
    } else if (state == BuildConfiguration::StateOutdated) {
        // Files and reference are kept on purpose: refreshDependencies needs them to notice that a
        // change was undone and the step is up to date again.
        d->dependentFiles.setFileWatchingEnabled(true);
    } else {
        // Busy, aborted, skipped and never-run steps have no valid result to compare with, so
        // files, reference and event text all go.
        d->dependentFiles.clear();
        d->dependentFiles.setFileWatchingEnabled(false);
        d->referenceProperties.deleteAll();
        if (!d->lastOutdatedEvent.isNull())
            d->lastOutdatedEvent.clear();
        setEventActionVisible(false);
    }
    // The rich display name contains the state's colour and text, so views have to be told about
    // the name as well as the state.
    emit displayNameChanged();
    emit runStateChanged(state, previous);
    setModificationState(true, NotifyListeners, false);
}

// Translates the task's progress into run states. Only a successful result asks for a new
// reference; for example, finishing with warnings leads to setRunState(StateUpToDateWarnings,
// true), which records the current files and properties.
void BuildStep::handleTaskStateChanged(Core::Interfaces::ITask::TaskState new_state)
{
    Core::Interfaces::ITask* task = stepTask();
    if (!task)
        return;
    using T = Core::Interfaces::ITask;
    // The result is not looked at yet, since it is only meaningful once the task has stopped or
    // completed.
    if (new_state == T::TaskBusy) {
        setRunState(BuildConfiguration::StateBusy, false);
        return;
    }
    if (new_state != T::TaskStopped && new_state != T::TaskCompleted)
        return;
    switch (task->result()) {
    // A task that ended without a result leaves the step as if it had never run.
    case T::TaskNoResult: setRunState(BuildConfiguration::StateNeverRun, false); break;
    case T::TaskSuccessful: setRunState(BuildConfiguration::StateUpToDateClean, true); break;
    case T::TaskSuccessfulWithWarnings:
    // Results with errors that still count as successful, and those that depend on the log, are
    // treated as up to date with warnings, so their reference is stored as well.
    case T::TaskSuccessfulWithErrors:
    case T::TaskResultDependantOnLog:
    case T::TaskSuccessfulWithWarningsAndErrors: setRunState(BuildConfiguration::StateUpToDateWarnings, true); break;
    case T::TaskFailed: setRunState(BuildConfiguration::StateAborted, false); break;
    }
}

// The time is part of the rich display name, so a tick is reported as a name change and the views
// redraw the running clock.
void BuildStep::handleElapsedTimeChanged(int)
{
    if (stepTask())
        emit displayNameChanged();
}

bool BuildStep::buildTerminated() const { return d->buildTerminated; }

namespace {
// Shared by the three queries below. Termination is tested first and beats the property; a missing
// property means do not continue.
bool continueOnFail(const BuildStepPropertyManager& properties, bool terminated, const char* name)
{
    if (terminated)
        return false;
    const BuildStepProperty* property = properties.containsProperty(QString::fromLatin1(name));
    return property && property->value().toBool();
}
} // namespace

bool BuildStep::continuePreperationStepsOnFail() const
{
    return continueOnFail(d->properties, d->buildTerminated, "Continue With Preperation Steps On Fail");
}

bool BuildStep::continueBuildStepsOnFail() const
{
    return continueOnFail(d->properties, d->buildTerminated, "Continue With Build Steps On Fail");
}

bool BuildStep::continueFinalizationOnFail() const
{
    return continueOnFail(d->properties, d->buildTerminated, "Continue With Finalization Steps On Fail");
}
void BuildStep::setBuildTerminated(bool terminated) { d->buildTerminated = terminated; }
BuildStepPropertyManager* BuildStep::propertyManager() const { return &d->properties; }
BuildStepPropertyManager* BuildStep::referencePropertyManager() const { return &d->referenceProperties; }
QString BuildStep::propertiesFileName() const { return d->properties.propertiesFileName(); }
BuildConfiguration::ConfigurationExportItemFlags BuildStep::exportItemFlags() const { return d->exportItemFlags; }

void BuildStep::setExportItemFlags(BuildConfiguration::ConfigurationExportItemFlags flags)
{
    d->exportItemFlags = flags;
}

QString BuildStep::exportTargetPath() const { return d->exportTargetPath; }
void BuildStep::setExportTargetPath(const QString& path) { d->exportTargetPath = path; }

// A step belongs to a configuration through its QObject parent. The result is null while the step
// has no parent or a parent of another type, so callers check it.
BuildConfiguration* BuildStep::parentBuildConfiguration() const
{
    return qobject_cast<BuildConfiguration*>(parent());
}

CoreGui::ActionProvider* BuildStep::actionProviderMoreSettings() const { return &d->moreSettings; }
CoreGui::ActionProvider* BuildStep::actionProviderSubProcesses() const { return &d->subProcesses; }
QAction* BuildStep::lastOutdatedEventAction() const { return d->lastEventAction; }

// Null entries are skipped, so the result can be shorter than the input and positions need not
// match.
QStringList BuildStep::fileListToStringList(const QList<DesignFile*>& files) const
{
    QStringList paths;
    for (const DesignFile* file : files)
        if (file)
            paths.append(file->actualFilePath());
    return paths;
}

// Offers the file to every property named "inputFiles" that the parent configuration finds, so
// other steps can pick up what this one produced. Without a parent configuration nothing happens.
void BuildStep::addInputFile(const QString& path)
{
    if (BuildConfiguration* configuration = parentBuildConfiguration()) {
        const auto found = configuration->findConfigurationStepProperty(QStringLiteral("inputFiles"));
        for (BuildStepProperty* property : found.keys())
            property->addFile(path);
    }
}

void BuildStep::addCleanupIgnoreFile(const QString& path)
{
    if (BuildConfiguration* configuration = parentBuildConfiguration()) {
        const auto found = configuration->findConfigurationStepProperty(QStringLiteral("cleanupIgnoreFiles"));
        for (BuildStepProperty* property : found.keys()) {
            // The list is read, extended and written back as a whole; removing duplicates means
            // that adding the same path again leaves a single entry.
            QStringList files = property->fileList();
            files.append(path);
            files.removeDuplicates();
            property->setFileList(files);
        }
    }
}

void BuildStep::addCustomNodeMapping(const QString& file_pattern, const QString& node_name)
{
    if (BuildConfiguration* configuration = parentBuildConfiguration()) {
        const auto found = configuration->findConfigurationStepProperty(QStringLiteral("customNodes"));
        for (BuildStepProperty* property : found.keys()) {
            QVariantMap map = property->value().toMap();
            // The pattern is the key: mapping the same pattern again replaces the node name
            // instead of adding a second entry. Entries for other patterns survive because the
            // whole map is read and written back.
            map.insert(Core::FileUtils::toNativeSeparators(file_pattern), node_name);
            property->setValue(map);
        }
    }
}

// The note is replaced along with the editable flag, so the explanation of an earlier
// disableProperty does not linger. A null property is logged and ignored.
void BuildStep::enableProperty(BuildStepProperty* property, const QString& note)
{
    if (!property) {
        qDebug() << Q_FUNC_INFO << "Attempting to enable a null property";
        return;
    }
    property->setEditable(true);
    property->setNote(note);
}

void BuildStep::disableProperty(BuildStepProperty* property, const QString& note)
{
    if (!property) {
        qDebug() << Q_FUNC_INFO << "Attempting to disable a null property";
        return;
    }
    property->setEditable(false);
    property->setNote(note);
}

// This and the next three methods only forward to the parent configuration, which knows the order
// of the steps. The CurrentList forms serve the "Only For This Type" actions. Without a parent
// they log a message and change nothing.
void BuildStep::setEnabledBeforeStepCurrentList(BuildStep* step, bool enabled)
{
    if (BuildConfiguration* configuration = parentBuildConfiguration())
        configuration->setEnabledBeforeStepCurrentList(step, enabled);
    else
        qDebug() << Q_FUNC_INFO << "Invalid parent build configuration detected. Probably not set yet.";
}

void BuildStep::setEnabledAfterStepCurrentList(BuildStep* step, bool enabled)
{
    if (BuildConfiguration* configuration = parentBuildConfiguration())
        configuration->setEnabledAfterStepCurrentList(step, enabled);
    else
        qDebug() << Q_FUNC_INFO << "Invalid parent build configuration detected. Probably not set yet.";
}

void BuildStep::setEnabledBeforeStep(BuildStep* step, bool enabled)
{
    if (BuildConfiguration* configuration = parentBuildConfiguration())
        configuration->setEnabledBeforeStep(step, enabled);
    else
        qDebug() << Q_FUNC_INFO << "Invalid parent build configuration detected. Probably not set yet.";
}

void BuildStep::setEnabledAfterStep(BuildStep* step, bool enabled)
{
    if (BuildConfiguration* configuration = parentBuildConfiguration())
        configuration->setEnabledAfterStep(step, enabled);
    else
        qDebug() << Q_FUNC_INFO << "Invalid parent build configuration detected. Probably not set yet.";
}

// Sets the flag on the property manager and tells the step's own listeners. With NotifyListeners
// the signal is emitted on every call, even if the state did not change.
void BuildStep::setModificationState(bool new_state, NotificationTargets notification_targets,
                                     bool force_notifications)
{
    // NotifyListeners is taken out because the manager's signal is connected to the step's signal;
    // leaving it in could tell listeners twice about one change.
    d->properties.setModificationState(new_state, notification_targets & ~NotifyListeners, force_notifications);
    if (notification_targets & NotifyListeners)
        emit modificationStateChanged(new_state);
}

void BuildStep::handleStepPropertyChanged(BuildStep*, BuildStepProperty*) {}
void BuildStep::handleConfigurationPropertyChanged(BuildStepProperty*) {}

void BuildStep::toggleAdvancedSettingsDisplay(bool show)
{
    d->properties.setShowAdvancedSettings(show);
}

void BuildStep::toggleSwitchNameDisplay(bool show)
{
    d->properties.setShowSwitchNames(show);
}

void BuildStep::showStepHelp()
{
    // The help ID is used directly as the URL. Without a help manager the request is dropped.
    if (CoreGui::HelpManager* help = CoreGui::CorvexaApplication::helpManager())
        help->requestUrlDisplay(QUrl(stepHelpID()), true);
}

BuildStepConfigWidget* BuildStep::stepConfigWidget()
{
    // Each call creates a new widget, and the step keeps no pointer to it. Its summary follows
    // displayNameChanged, which also fires on state and elapsed-time changes.
    auto* widget = new SimpleBuildStepConfigWidget(this);
    connect(this, &BuildStep::displayNameChanged, widget, &BuildStepConfigWidget::updateSummary);
    if (!d->properties.allProperties(false, false).isEmpty())
        widget->createPropertyBrowser();
    return widget;
}

bool BuildStep::showMoreSettings() const { return !d->moreSettings.actions().isEmpty(); }
bool BuildStep::showSubProcesses() const { return !d->subProcesses.actions().isEmpty(); }
QMenu* BuildStep::menuMoreSettings() const { return fillMenu(&d->moreSettings, &d->moreSettingsMenu, true); }
QMenu* BuildStep::menuSubProcesses() const { return fillMenu(&d->subProcesses, &d->subProcessesMenu, false); }

// Rebuilds the menu on each call so that it shows the provider's current actions, but reuses one
// QMenu, stored through the second argument. The step keeps ownership, so callers must not delete
// the result; it is null when there are no actions.
QMenu* BuildStep::fillMenu(CoreGui::ActionProvider* provider, QMenu** menu, bool more_settings) const
{
    if (provider->actions().isEmpty())
        return nullptr;
    if (!*menu)
        *menu = new QMenu;
    else
        (*menu)->clear(); // also drops the submenus of the last build
    // Submenus made by addMenu are child widgets of the menu, so they are deleted here to keep
    // repeated calls from piling them up. Taking direct children only avoids meeting a nested menu
    // whose parent was just deleted.
    for (QMenu* submenu : (*menu)->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        delete submenu;
    // Checked on every rebuild, so a step without a help page does not show the entry at all.
    if (more_settings)
        d->helpAction->setVisible(!stepHelpID().isEmpty());
    QHash<QString, QMenu*> submenus;
    const QList<QAction*> all = provider->actions();
    for (const Core::CorvexaCategory& category : provider->actionCategories()) {
        QMenu* target = *menu;
        if (!category.levels().isEmpty()) {
            // Levels are joined into one title, not nested: a category with levels A and B gives a
            // single submenu "A::B". An action without category levels lands in the main menu.
            const QString title = category.levels().join(QStringLiteral("::"));
            target = submenus.value(title);
            if (!target) {
                target = (*menu)->addMenu(QIcon(QStringLiteral(":/corvexa/coregui/icons/folder_icon_16x16.png")), title);
                submenus.insert(title, target);
            }
        }
        // Going through the full list for each category keeps the provider's order of actions
        // inside every submenu.
        for (QAction* action : all)
            if (provider->categoryOf(action) == category)
                target->addAction(action);
    }
    return *menu;
}

// Reacts to each value change of the step's own properties. Listeners are told first, even before
// initialisation; the run state and dependency checks follow only on an initialised step.
void BuildStep::handleOwnPropertyChanged(BuildStepProperty* property)
{
    if (!property)
        return;
    emit notifyStepPropertyChanged(this, property);
    if (!d->initialised)
        return;
    if (property->propertyName() == QLatin1String("State")) {
        const RS state = BuildConfiguration::stringToRunState(property->valueString());
        // This is the normal case after setRunState, which has already stored the new state. Only
        // a differing value is a manual override.
        if (state == d->runState)
            return;
        if (BuildConfiguration* configuration = parentBuildConfiguration()) {
            // An up-to-date configuration can no longer vouch for its flow once one of its steps
            // was overridden by hand, so it is marked outdated with the reason.
            if (isUpToDate(configuration->runState())) {
                configuration->setRunState(BuildConfiguration::StateOutdatedFlow, false);
                configuration->setLastOutdatedStateChangeEventDescription(
                    QStringLiteral("Performed manual state override on build step \"") + stepName()
                    + QLatin1Char('"'));
            }
        }
        setRunState(state, false);
        // The old reference describes a real run and says nothing about a state chosen by hand.
        // setRunState keeps it for up-to-date and outdated states, so it has to be dropped here
        // explicitly.
        d->referenceProperties.deleteAll();
        d->dependentFiles.clear();
        return;
    }
    // Changes in the internal category do not affect whether the step is up to date. Any other
    // edit is compared with the reference at once.
    if (property->category().toString(QStringLiteral("::"))
        != QLatin1String(Constants::BUILD_INTERNAL_CATEGORY))
        refreshDependencies(true, false);
}

// Dependent files and outdated detection.

void BuildStep::addDependentFile(const QString& file_path)
{
    // The parent configuration is needed for its target path, so a step must be placed in a
    // configuration before files can be recorded.
    BuildConfiguration* configuration = parentBuildConfiguration();
    if (!configuration) {
        qDebug() << "void TervalonCore::Interfaces::BuildStep::addDependentFile(const QString&)"
                 << "Invalid parent build configuration detected. Probably not set yet.";
        return;
    }
    const QString target = configuration->getTargetPath();
    const QString path = Core::cleanNativePath(file_path);
    Core::CorvexaFileInfo info(path);
    // Held relative to the target folder only when the file lies inside it,
    // on a folder boundary and with the file system's own case rules.
    if (!target.isEmpty() && path != Core::cleanNativePath(target)
        && Core::FileUtils::pathStartsWith(path, target)) {
        const QString root = Core::cleanNativePath(target);
        // With target "/work/out" and file "/work/out/net/top.edf" the remainder is
        // "/net/top.edf". The loop strips leading separators, and "net/top.edf" is stored relative
        // to "/work/out". The target folder itself was excluded above, since nothing would remain
        // of it.
        QString rest = path.mid(root.size());
        while (rest.startsWith(QDir::separator()))
            rest.remove(0, 1);
        info = Core::CorvexaFileInfo(rest, root);
    } else if (IDesign* owner = design()) {
        // For files outside the target folder the design may name a base folder. Only the returned
        // root is used; when it is empty the file keeps its plain path.
        QString actual = info.actualFilePath();
        const QString root = owner->identifyRelativeToPath(&actual);
        if (!root.isEmpty())
            info.setRelativeToPath(root);
    }
    d->dependentFiles.addFile(info);
}

void BuildStep::removeDependentFile(const QString& file_path) { d->dependentFiles.removeFile(file_path); }
void BuildStep::removeAllDependentFiles() { d->dependentFiles.clear(); }
QStringList BuildStep::dependentFiles() const { return d->dependentFiles.filePaths(); }
bool BuildStep::dependentFilesExist() const { return d->dependentFiles.allFilesExists(); }
void BuildStep::setDependentFileMonitoringEnabled(bool enabled) { d->dependentFiles.setFileWatchingEnabled(enabled); }
bool BuildStep::dependentFileMonitoringEnabled() const { return d->dependentFiles.fileWatchingEnabled(); }
int BuildStep::dependentFilesHashCode(bool keep) const { return d->dependentFiles.fileSetHash(keep); }
int BuildStep::dependentFilesHashCodePrevious() const { return d->dependentFiles.fileSetHashPrevious(); }

void BuildStep::updatePathStarts(const QString& old_start, const QString& new_start, Core::Interfaces::ITask* task)
{
    d->dependentFiles.updateRelativeToPaths(old_start, new_start, task);
}

QString BuildStep::lastOutdatedStateChangeEvent() const { return d->lastOutdatedEvent; }

// The text is stored before the state changes, so whoever reacts to runStateChanged can already
// read the reason.
void BuildStep::markOutdated(const QString& event_text)
{
    d->lastOutdatedEvent = event_text;
    setEventActionVisible(true);
    setRunState(BuildConfiguration::StateOutdated, false);
}

// Compares the step with its stored reference and changes the run state if needed. With
// retake_reference the present files and properties become the new reference first; with
// check_for_changes false the work ends there. A plain check passes true and false and leaves the
// reference untouched.
void BuildStep::refreshDependencies(bool check_for_changes, bool retake_reference)
{
    const RS state = d->runState;
    // Only up-to-date and outdated steps have a reference to compare with. The design must be set
    // and still alive.
    if (!design() || !(isUpToDate(state) || state == BuildConfiguration::StateOutdated))
        return;
    QStringList current;
    // Paths are cleaned, then freed of duplicates and sorted, so neither the order of
    // getDependentFiles() nor the way a path is written looks like a change.
    for (const QString& path : getDependentFiles())
        current.append(Core::cleanNativePath(path));
    if (current.size() > 1) {
        current.removeDuplicates();
        std::sort(current.begin(), current.end());
    }

    int current_hash = 0;
    if (retake_reference) {
        // Said only where asked for (QT_LOGGING_RULES="trv.builds.dependencies.debug=true"):
        // this runs at the end of every step of every build.
        qCDebug(dependencyLog) << "Updating file set hash file list in build step" << stepName();
        // The reference holds every dependent file, also one that does not
        // exist yet: the check below hashes the same list, so a step that
        // just finished is up to date, and a file that appears later
        // outdates it.
        d->dependentFiles.clear();
        for (const QString& path : std::as_const(current))
            addDependentFile(path);
        // Properties and files are recorded at the same moment; a later check judges both against
        // the same run.
        d->referenceProperties.clone(&d->properties, true);
        // Passing true stores the hash as the previous one, which is read again below, so a
        // reference just taken matches itself.
        current_hash = d->dependentFiles.fileSetHash(true);
    }
    if (!check_for_changes)
        return;
    if (!retake_reference) {
        // A temporary set hashes the present files without storing anything. Using
        // d->dependentFiles here would overwrite the reference that the comparison needs.
        Core::FileSetInfo probe;
        for (const QString& path : std::as_const(current))
            probe.addFile(path);
        current_hash = probe.fileSetHash(false);
    }

    Core::PropertyDiffInfo diff;
    // A step that depended on no files has no stored hash (files keep none
    // for an empty set): it stays as it was while it still depends on none.
    const int previous_hash = d->dependentFiles.fileSetHashPrevious();
    const bool no_files_before = d->dependentFiles.isEmpty() && previous_hash == -1;
    // A step that had no files and still has none counts as the same. If it now depends on one
    // file, current is no longer empty and the step becomes outdated, without any hash being
    // compared.
    const bool files_same = no_files_before ? current.isEmpty() : current_hash == previous_hash;
    if (isUpToDate(d->runState)) {
        if (files_same) {
            // Properties are looked at only when the files match. compare() returns true for equal
            // sets, and diff collects the differences for the event text.
            if (!d->properties.compare(&d->referenceProperties, &diff, false, true))
                markOutdated(QStringLiteral("Detected reference property changes in step \"") + stepName()
                             + QStringLiteral("\":\n\n") + BuildStepPropertyManager::describeDifferences(diff));
            return;
        }
        QString text = QStringLiteral("Detected file dependencies change on step \"") + stepName()
            + QStringLiteral("\":\n\n");
        QStringList previous = d->dependentFiles.filePaths();
        std::sort(previous.begin(), previous.end());
        // Equal sorted lists with different hashes mean that file contents changed, so both hashes
        // are reported. Otherwise the list itself changed, and both lists are written out.
        if (current == previous) {
            text += QStringLiteral("The contents of the files in the dependent file set of this step changed:\n\n")
                + QStringLiteral("Old hash: ") + QString::number(d->dependentFiles.fileSetHashPrevious())
                + QStringLiteral("\nNew hash: ") + QString::number(current_hash) + QStringLiteral("\n\n");
        } else {
            text += QStringLiteral("The list of files in the dependent file set changed:\n\n");
            // Numbers the paths from 1, one per line, as in "1: path"; an empty list is reported
            // in words so the reader does not see a bare title.
            const auto list = [](const QString& title, const QStringList& paths) {
                if (paths.isEmpty())
                    return title + QStringLiteral(": Empty\n");
                QString lines = title + QStringLiteral(":\n");
                for (int i = 0; i < paths.size(); ++i)
                    lines += QStringLiteral("%1: %2\n").arg(i + 1).arg(paths.at(i));
                return lines;
            };
            text += list(QStringLiteral("New file set"), current);
            text += list(QStringLiteral("Previous file set"), d->dependentFiles.filePaths());
        }
        markOutdated(text);
        return;
    }
    // The way back from outdated. If a property goes from 1 to 2 the step is marked outdated; set
    // back to 1, files and properties match the reference again and the step is up to date without
    // a rebuild. A file set with no stored hash cannot prove that, so it stays outdated.
    if (d->runState == BuildConfiguration::StateOutdated && (previous_hash != -1 || no_files_before)
        && files_same && d->properties.compare(&d->referenceProperties, nullptr, false, true)) {
        setRunState(BuildConfiguration::StateUpToDateClean, false);
        // setRunState does not clear the event text for up-to-date states, so it is cleared here.
        d->lastOutdatedEvent.clear();
        setEventActionVisible(false);
        emit displayNameChanged();
    }
}

void BuildStep::handleDependentFileSetChanged()
{
    // A watched file changed. Only a comparison is made; renewing the reference here would accept
    // the change and hide it.
    refreshDependencies(true, false);
}

void BuildStep::showLastOutdatedStateChangeEvent()
{
    Core::Question question;
    question.icon = QMessageBox::Information;
    question.title = QStringLiteral("Outdated State Change Event Details: ") + stepName();
    if (d->lastOutdatedEvent.isEmpty()) {
        question.text = QStringLiteral("No outdated state change event details are available for this step.");
    } else {
        question.text = QStringLiteral(
            "To see the details of the last outdated event state change, click on the Details button.");
        // The event text can list many files, so it goes into the details part of the dialog
        // instead of the main text.
        question.detailedText = d->lastOutdatedEvent;
    }
    Core::Questions::ask(question);
}

// The step's part of the build-configuration file.

Core::Interfaces::IExportable::ExportResultFlags BuildStep::exportXml(QDomDocument* doc,
                                                                      QDomElement* object_node) const
{
    if (!doc || !object_node || object_node->isNull())
        return Failed;
    // Run state, reference, files and run time are written only on request; without them the file
    // describes just the step's configuration.
    const bool state_info = d->exportItemFlags.testFlag(BuildConfiguration::ExportStateInformation);
    ExportResultFlags reference_result = Complete;
    // Both managers get the task for the duration of the export and must be released again before
    // returning, as is done at the end.
    d->properties.setExportTask(exportTask());
    d->referenceProperties.setExportTask(exportTask());
    if (state_info) {
        // The other run states have dropped their reference, so there is nothing to write.
        if (isUpToDate(d->runState) || d->runState == BuildConfiguration::StateOutdated) {
            QDomElement reference = doc->createElement(QStringLiteral("tervalon:referenceProperties"));
            object_node->appendChild(reference);
            reference_result = d->referenceProperties.exportManagerProperties(doc, &reference, true, true);
        }
        if (!d->dependentFiles.isEmpty()) {
            QDomElement set = doc->createElement(QStringLiteral("tervalon:fileDependencySet"));
            object_node->appendChild(set);
            // Writes the hash of the last run, not a fresh one, so a file edited since then is
            // still noticed after loading.
            Core::appendTextElement(doc, &set, QStringLiteral("tervalon:hash"),
                       QString::number(d->dependentFiles.fileSetHashPrevious()));
            Core::appendTextElement(
                doc, &set, QStringLiteral("tervalon:lastRelativeToPath"), d->exportTargetPath);
            const QString root = Core::cleanNativePath(d->exportTargetPath);
            for (const QString& path : d->dependentFiles.filePaths()) {
                QString stored = Core::FileUtils::toNativeSeparators(path);
                // Files under the export folder are stored relative to it: with "/work/out" as the
                // folder, "/work/out/log/a.rpt" becomes "log/a.rpt". This lets the project be
                // moved. Files elsewhere keep their full path.
                if (!d->exportTargetPath.isEmpty() && stored != root
                    && Core::FileUtils::pathStartsWith(stored, root)) {
                    stored = stored.mid(root.size());
                    while (stored.startsWith(QDir::separator()))
                        stored.remove(0, 1);
                }
                QDomElement dependency = doc->createElement(QStringLiteral("tervalon:fileDependency"));
                set.appendChild(dependency);
                Core::appendTextElement(doc, &dependency, QStringLiteral("tervalon:name"), stored);
            }
        }
    }
    Core::appendTextElement(doc, object_node, QStringLiteral("tervalon:enabled"),
               d->enabled ? QStringLiteral("true") : QStringLiteral("false"));
    Core::appendTextElement(doc, object_node, QStringLiteral("tervalon:name"), stepName());
    Core::appendTextElement(
        doc, object_node, QStringLiteral("tervalon:stepType"), instanceFactoryInfo().factoryTag());
    // Identifies the concrete step class by its factory tag, separately from the name above.
    if (state_info) {
        Core::appendTextElement(doc, object_node, QStringLiteral("tervalon:runState"),
                   BuildConfiguration::runStateToString(d->runState));
        Core::appendTextElement(doc, object_node, QStringLiteral("tervalon:runTime"),
                   QString::number(stepTask() ? stepTask()->elapsedTime() : 0));
        Core::appendTextElement(doc, object_node, QStringLiteral("tervalon:outdatedEventDetails"),
            d->lastOutdatedEvent);
    }
    QDomElement properties = doc->createElement(QStringLiteral("tervalon:properties"));
    object_node->appendChild(properties);
    const ExportResultFlags properties_result = d->properties.exportManagerProperties(
        doc, &properties, d->exportItemFlags.testFlag(BuildConfiguration::ExportNonDefaultProperties),
        d->exportItemFlags.testFlag(BuildConfiguration::ExportDefaultProperties));
    d->properties.clearExportTask();
    d->referenceProperties.clearExportTask();
    // A problem with the reference is reported first; otherwise the result of the step's own
    // properties decides.
    return reference_result != Complete ? reference_result : properties_result;
}

// Reads what exportXml writes. Elements are looked up by name and missing ones leave the current
// value alone. The run state comes after files, reference and event text, because setRunState
// keeps or drops them depending on the state.
Core::Interfaces::IExportable::ExportResultFlags BuildStep::importXml(QDomDocument* doc, QDomElement* object_node,
                                                                      QList<QPointer<QObject>>&)
{
    if (!object_node || object_node->isNull())
        return Failed;
    const auto child = [&](const char* name) {
        return object_node->firstChildElement(QStringLiteral("tervalon:") + QLatin1String(name));
    };
    if (const QDomElement name = child("name"); !name.isNull())
        setObjectName(name.text());
    // Written directly to the field, so loading neither marks the step modified nor emits
    // enabledChanged. Any text other than "true", in any letter case, disables the step.
    if (const QDomElement enabled = child("enabled"); !enabled.isNull())
        d->enabled = enabled.text().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (const QDomElement details = child("outdatedEventDetails"); !details.isNull())
        d->lastOutdatedEvent = details.text();
    if (const QDomElement set = child("fileDependencySet"); !set.isNull()) {
        d->dependentFiles.clear();
        QString relative_to;
        // Entries are handled in document order: lastRelativeToPath has to precede the relative
        // file entries that use it, which is the order exportXml writes.
        for (QDomElement e = set.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (e.tagName() == QLatin1String("tervalon:hash")) {
                d->dependentFiles.setFileSetHash(e.text().toInt());
            } else if (e.tagName() == QLatin1String("tervalon:lastRelativeToPath")) {
                relative_to = e.text();
            } else if (e.tagName() == QLatin1String("tervalon:fileDependency")) {
                const QString path = e.firstChildElement(QStringLiteral("tervalon:name")).text();
                if (path.isEmpty())
                    continue;
                // A relative entry is resolved against the current export target path if one is
                // set, and against the folder stored in the file otherwise. Thus "log/a.rpt" saved
                // under "/old" is found under "/new" when that is the target now.
                if (QDir::isAbsolutePath(QDir::fromNativeSeparators(path)))
                    d->dependentFiles.addFile(path);
                else
                    d->dependentFiles.addFile(path, d->exportTargetPath.isEmpty() ? relative_to
                                                                                   : d->exportTargetPath);
            }
        }
    }
    // Loading the properties must not look like edits by the user; otherwise the State handling
    // and dependency checks would run on half-loaded data.
    setInitialized(false);
    d->properties.setExportTask(exportTask());
    d->referenceProperties.setExportTask(exportTask());
    // Remains Incomplete when the element is absent; the same holds for the properties below.
    ExportResultFlags reference_result = Incomplete;
    if (QDomElement reference = child("referenceProperties"); !reference.isNull())
        reference_result = d->referenceProperties.importManagerProperties(doc, &reference);
    ExportResultFlags properties_result = Incomplete;
    if (QDomElement properties = child("properties"); !properties.isNull())
        properties_result = d->properties.importManagerProperties(doc, &properties);
    d->properties.clearExportTask();
    d->referenceProperties.clearExportTask();
    // Passes false so that the loaded hash and reference stay in force. Retaking them here would
    // accept every change made since the file was saved.
    if (const QDomElement state = child("runState"); !state.isNull())
        setRunState(BuildConfiguration::stringToRunState(state.text()), false);
    if (const QDomElement time = child("runTime"); !time.isNull()) {
        // Restores the time of the last run in the task, from which the display name takes its
        // elapsed time.
        if (auto* task = qobject_cast<Core::Task*>(stepTask() ? stepTask()->objectBase() : nullptr))
            task->setLastRunTime(time.text().toInt());
    }
    // From here on property edits again affect the run state and trigger dependency checks.
    setInitialized(true);
    return properties_result != Complete ? properties_result : reference_result;
}

} // namespace Interfaces
} // namespace TervalonCore
