#include "buildconfiguration.h"
#include <interfaces/settingslocation.h>

#include "buildstep.h"
#include "buildsteplist.h"
#include "buildconfiguration_p.h"
#include "buildsteppropertymanager.h"

#include <builds/buildsupport.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>
#include <interfaces/idesignmanager.h>
#include <structures/designstructure.h>
#include <structures/designtarget.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>
#include <corvexacore/questions.h>
#include <corvexagui/corvexaapplication.h>

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QSettings>
#include <QTime>

namespace TervalonCore {

using Interfaces::BuildStep;
using Core::Interfaces::ITask;

Core::FactoryItem<QObject, BuildConfiguration> BuildConfiguration::factory;

namespace {

const QString kDefaultTarget = QStringLiteral("Default Build Target");

// A configuration name as one folder name: no separators and no "..".
QString folderNameOf(QString name)
{
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QLatin1Char('\\'), QLatin1Char('_'));
    name.replace(QStringLiteral(".."), QStringLiteral("__"));
    if (name.isEmpty() || name == QLatin1String("."))
        name = QStringLiteral("_");
    return name;
}

} // namespace

BuildConfiguration::BuildConfiguration(const QString& name, QObject* parent)
    : Core::Task(name, true, parent)
    , d(new Data)
{
    d->defaultDescription = tr("A template build configuration which can be used as a basis from which custom "
                               "build configurations can be created.");
    setObjectName(name.isEmpty() ? QStringLiteral("Build Configuration Template") : name);
    for (int type : {int(BuildStep::StepPreperation), int(BuildStep::StepBuild), int(BuildStep::StepFinalization)}) {
        auto* list = new BuildStepList(type, this);
        d->stepLists.insert(type, list);
        connect(list, &BuildStepList::stepMoved, this, &BuildConfiguration::setModified);
        connect(list, &BuildStepList::stepRemoved, this, &BuildConfiguration::setModified);
        connect(list, &BuildStepList::stepInserted, this, &BuildConfiguration::setModified);
        connect(list, &BuildStepList::stepMoved, this, &BuildConfiguration::setRefreshDue);
        connect(list, &BuildStepList::stepRemoved, this, &BuildConfiguration::setRefreshDue);
        connect(list, &BuildStepList::stepInserted, this, &BuildConfiguration::setRefreshDue);
        connect(list, &BuildStepList::stepInserted, this, &BuildConfiguration::handleBuildStepInserted);
        connect(list, &BuildStepList::aboutToRemoveStep, this, &BuildConfiguration::handleBuildStepAboutToBeRemoved);
    }
    connect(&d->propertyManager, &BuildStepPropertyManager::propertyValueChanged, this,
            &BuildConfiguration::notifyConfigurationPropertyChanged);
    connect(&d->propertyManager, &BuildStepPropertyManager::modificationStateChanged, this,
            [this](bool state) { setModificationState(state); });
    createProperties();
    Core::ObjectManager::setSharedProperty(this, QStringLiteral("cvx.role.Tooltip"), d->defaultDescription);
    setTaskStopAction(TaskHideWhenStopped);
    connect(this, &Core::Task::stateChanged, this, &BuildConfiguration::handleTaskStateChanged);
    connect(this, &Core::Task::taskElapsedTimeChanged, this, &BuildConfiguration::handleElapsedTimeChanged);
    d->modified = false;
}

BuildConfiguration::~BuildConfiguration()
{
    clear();
    qDeleteAll(d->stepLists);
    d->stepLists.clear();
    delete d;
}

void BuildConfiguration::createProperties()
{
    BuildStepPropertyManager& m = d->propertyManager;
    for (const char* name : {"buildTargetPath", "designName", "topLevelPath", "topLevelFileName",
                             "topLevelBaseName", "designVersionMajor", "designVersionMinor",
                             "designWorkingFolderPath"}) {
        BuildStepProperty* property = m.addProperty(QString::fromLatin1(name));
        property->setIsMacro(true);
    }
    m.containsProperty(QStringLiteral("buildTargetPath"))->setType(BuildStepProperty::TypePath);
    m.addProperty(QStringLiteral("Help ID"));
    const Core::CorvexaCategory general(QStringLiteral("General"));
    for (const auto& [name, value] : {std::pair{"Use Existing Target Path As Is", "FALSE"},
                                      std::pair{"Deliver Notifications", "TRUE"}}) {
        BuildStepProperty* property = m.addProperty(QString::fromLatin1(name));
        property->setType(BuildStepProperty::TypeBool);
        property->setValueString(QString::fromLatin1(value));
        property->setDefaultValueString(QString::fromLatin1(value));
        property->setCategory(general);
        property->setEditable(true);
    }
    BuildStepProperty* target = m.addProperty(QStringLiteral("buildTargetName"));
    target->setType(BuildStepProperty::TypeString);
    target->setDefaultValueString(kDefaultTarget);
    target->setValueString(kDefaultTarget);
    target->setCategory(general);
    target->setEditable(false);
    m.setModificationState(false, NotifyNone);
}

Core::InstanceFactoryInfo BuildConfiguration::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
                                     QStringLiteral("trv.def.FactoryTag.BuildConfiguration"));
}

Core::InstanceFactoryInfo BuildConfiguration::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(configurationName());
    return info;
}

// Name, description, enabled state, design.

QString BuildConfiguration::configurationDescription() const
{
    return d->description.isEmpty() ? d->defaultDescription : d->description;
}

void BuildConfiguration::setConfigurationDescription(const QString& description)
{
    if (description == d->description)
        return;
    d->description = description;
    Core::ObjectManager::setSharedProperty(this, QStringLiteral("cvx.role.Tooltip"), description);
    setModificationState(true);
}

void BuildConfiguration::setDefaultDescription(const QString& description)
{
    d->defaultDescription = description;
    Core::ObjectManager::setSharedProperty(this, QStringLiteral("cvx.role.Tooltip"), description);
}

QString BuildConfiguration::helpId() const
{
    const BuildStepProperty* property = d->propertyManager.containsProperty(QStringLiteral("Help ID"));
    return property ? property->valueString() : QString();
}

QString BuildConfiguration::configurationID() const
{
    return QStringLiteral("Build Configuration Template");
}

bool BuildConfiguration::enabled() const { return d->enabled; }

void BuildConfiguration::setEnabled(bool enabled)
{
    if (enabled == d->enabled)
        return;
    d->enabled = enabled;
    setModificationState(true);
    emit enabledChanged();
}

void BuildConfiguration::setDesign(Interfaces::IDesign* design)
{
    if (!design)
        return;
    d->designObject = design->objectBase();
    d->design = design;
    refreshDesignInformation();
    const QList<BuildStep*> all = steps(-1);
    for (BuildStep* step : all)
        step->setDesign(design);
    for (BuildStep* step : all)
        step->initializeDependencies();
}

Interfaces::IDesign* BuildConfiguration::design() const
{
    return d->designObject ? d->design : nullptr;
}

// Steps and lists.

QList<BuildStepList*> BuildConfiguration::stepLists() const { return d->stepLists.values(); }

BuildStepList* BuildConfiguration::buildStepList(int step_type) const
{
    return d->stepLists.value(step_type, nullptr);
}

QList<BuildStep*> BuildConfiguration::steps(int step_type) const
{
    QList<BuildStep*> result;
    for (BuildStepList* list : std::as_const(d->stepLists)) {
        if (!list || (step_type != -1 && list->listID() != step_type))
            continue;
        for (BuildStep* step : list->steps())
            if (step)
                result.append(step);
    }
    return result;
}

int BuildConfiguration::stepCount() const
{
    int count = 0;
    for (const BuildStepList* list : std::as_const(d->stepLists))
        count += list->count();
    return count;
}

QMap<QString, bool> BuildConfiguration::stepNamesInOrder(int step_type) const
{
    QMap<QString, bool> names;
    for (const BuildStep* step : steps(step_type))
        names.insert(step->stepName(), step->enabled());
    return names;
}

void BuildConfiguration::initializeSteps(ITask* task)
{
    for (BuildStep* step : steps(-1))
        step->initialize(task);
}

void BuildConfiguration::initializeStepDependencies()
{
    for (BuildStep* step : steps(-1))
        step->initializeDependencies();
}

bool BuildConfiguration::canStopAllSteps() const
{
    // A step without a task has nothing to stop.
    for (const BuildStep* step : steps(-1))
        if (step->stepTask() && !step->stepTask()->canStop())
            return false;
    return true;
}

void BuildConfiguration::clear()
{
    for (BuildStepList* list : std::as_const(d->stepLists)) {
        const int count = list->count();
        for (int i = 0; i < count; ++i)
            if (!list->removeStep(0))
                break;
    }
    emit messagesChanged(RefreshMessages());
    setRunState(StateNeverRun, false);
}

void BuildConfiguration::restoreDefaultState() { clear(); }

BuildStepList* BuildConfiguration::listHolding(BuildStep* step) const
{
    for (BuildStepList* list : std::as_const(d->stepLists))
        if (list->contains(step))
            return list;
    return nullptr;
}

void BuildConfiguration::setEnabledAfterStep(BuildStep* step, bool enabled)
{
    BuildStepList* holder = listHolding(step);
    if (!holder)
        return;
    holder->setEnabledAfterStep(step, enabled);
    for (BuildStepList* list : std::as_const(d->stepLists))
        if (list->listID() > holder->listID())
            list->setEnabledAll(enabled);
}

void BuildConfiguration::setEnabledBeforeStep(BuildStep* step, bool enabled)
{
    BuildStepList* holder = listHolding(step);
    if (!holder)
        return;
    holder->setEnabledBeforeStep(step, enabled);
    for (BuildStepList* list : std::as_const(d->stepLists))
        if (list->listID() < holder->listID())
            list->setEnabledAll(enabled);
}

void BuildConfiguration::setEnabledAfterStepCurrentList(BuildStep* step, bool enabled)
{
    if (BuildStepList* holder = listHolding(step))
        holder->setEnabledAfterStep(step, enabled);
}

void BuildConfiguration::setEnabledBeforeStepCurrentList(BuildStep* step, bool enabled)
{
    if (BuildStepList* holder = listHolding(step))
        holder->setEnabledBeforeStep(step, enabled);
}

void BuildConfiguration::setRunStateAfterStep(BuildStep* step, RunState state)
{
    BuildStepList* holder = listHolding(step);
    if (!holder)
        return;
    holder->setRunStateAfterStep(step, state);
    for (BuildStepList* list : std::as_const(d->stepLists))
        if (list->listID() > holder->listID())
            list->setRunStateAll(state);
}

void BuildConfiguration::setRunStateBeforeStep(BuildStep* step, RunState state)
{
    BuildStepList* holder = listHolding(step);
    if (!holder)
        return;
    holder->setRunStateBeforeStep(step, state);
    for (BuildStepList* list : std::as_const(d->stepLists))
        if (list->listID() < holder->listID())
            list->setRunStateAll(state);
}

void BuildConfiguration::connectStep(BuildStep* step)
{
    connect(step, &BuildStep::modificationStateChanged, this, &BuildConfiguration::modificationStateChanged,
            Qt::UniqueConnection);
    connect(step, &BuildStep::notifyStepPropertyChanged, this, &BuildConfiguration::notifyStepPropertyChanged,
            Qt::UniqueConnection);
    connect(step, &BuildStep::enabledChanged, this, &BuildConfiguration::handleStepEnabledChanged,
            Qt::UniqueConnection);
}

void BuildConfiguration::markFlowOutdated(const QString& description)
{
    if (!isUpToDate(d->runState))
        return;
    d->lastOutdatedStateChangeEventDescription = description;
    setRunState(StateOutdatedFlow, false);
}

void BuildConfiguration::handleBuildStepInserted(int pos)
{
    auto* list = qobject_cast<BuildStepList*>(sender());
    BuildStep* step = list ? list->at(pos) : nullptr;
    if (!step)
        return;
    connectStep(step);
    step->setParent(this);
    if (!step->isInitialized())
        step->initialize(nullptr);
    if (Interfaces::IDesign* bound = design())
        step->setDesign(bound);
    initializeStepDependencies();
    step->refresh();
    markFlowOutdated(QStringLiteral("Inserted step \"") + step->stepName() + QLatin1Char('"'));
}

void BuildConfiguration::handleBuildStepAboutToBeRemoved(int pos)
{
    auto* list = qobject_cast<BuildStepList*>(sender());
    BuildStep* step = list ? list->at(pos) : nullptr;
    if (step)
        markFlowOutdated(QStringLiteral("Removed step \"") + step->stepName() + QLatin1Char('"'));
}

void BuildConfiguration::handleStepEnabledChanged()
{
    auto* step = qobject_cast<BuildStep*>(sender());
    if (!step)
        return;
    markFlowOutdated((step->enabled() ? QStringLiteral("Enabled step \"") : QStringLiteral("Disabled step \""))
                     + step->stepName() + QLatin1Char('"'));
}

void BuildConfiguration::notifyStepPropertyChanged(BuildStep* step, BuildStepProperty* property)
{
    // Every run-state change of every step passes here: the lists are walked
    // in place rather than copied into one list each time.
    for (BuildStepList* list : std::as_const(d->stepLists)) {
        if (!list)
            continue;
        for (BuildStep* each : list->steps())
            if (each)
                each->handleStepPropertyChanged(step, property);
    }
}

void BuildConfiguration::notifyConfigurationPropertyChanged(BuildStepProperty* property)
{
    if (property
        && property->category().toString(QStringLiteral("::"))
            != QLatin1String(Constants::BUILD_INTERNAL_CATEGORY))
        refreshDependentProperties();
    for (BuildStep* step : steps(-1))
        step->handleConfigurationPropertyChanged(property);
}

// Run states.

QString BuildConfiguration::runStateToString(RunState state)
{
    switch (state) {
    case StateNeverRun: return QStringLiteral("NeverRun");
    case StateSkipped: return QStringLiteral("Skipped");
    case StateUpToDateClean: return QStringLiteral("UpToDateClean");
    case StateUpToDateWarnings: return QStringLiteral("UpToDateWarnings");
    case StateAborted: return QStringLiteral("Aborted");
    case StateOutdated: return QStringLiteral("Outdated");
    case StateBusy: return QStringLiteral("Busy");
    case StateOutdatedFlow: return QStringLiteral("OutdatedFlow");
    }
    return QString();
}

BuildConfiguration::RunState BuildConfiguration::stringToRunState(const QString& text)
{
    for (RunState state : {StateNeverRun, StateSkipped, StateUpToDateClean, StateUpToDateWarnings, StateAborted,
                           StateOutdated, StateOutdatedFlow, StateBusy})
        if (text == runStateToString(state))
            return state;
    return StateNeverRun;
}

QString BuildConfiguration::runStateDisplayColor(RunState state)
{
    switch (state) {
    case StateNeverRun: return QStringLiteral("black");
    case StateSkipped: return QStringLiteral("grey");
    case StateUpToDateClean:
    case StateUpToDateWarnings: return QStringLiteral("green");
    case StateAborted: return QStringLiteral("red");
    case StateOutdated:
    case StateOutdatedFlow: return QStringLiteral("blue");
    case StateBusy: return QStringLiteral("purple");
    }
    return QString();
}

QIcon BuildConfiguration::runStateIcon(RunState state)
{
    const auto small = [](const QString& path) {
        QIcon icon;
        icon.addPixmap(QPixmap(path).scaled(12, 12, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return icon;
    };
    switch (state) {
    case StateUpToDateClean:
    case StateUpToDateWarnings: return QIcon(QStringLiteral(":/corvexa/coregui/icons/success_12x12.png"));
    case StateAborted: return QIcon(QStringLiteral(":/corvexa/coregui/icons/error_12x12.png"));
    case StateOutdated:
    case StateOutdatedFlow: return small(QStringLiteral(":/icons/file_versions_selected_16x16.png"));
    case StateBusy: return small(QStringLiteral(":/icons/version_control_48x48.png"));
    default: return QIcon();
    }
}

BuildConfiguration::RunState BuildConfiguration::runState() const { return d->runState; }

QString BuildConfiguration::elapsedText() const
{
    return elapsedTimeString(-1, QStringLiteral("hh:mm:ss.zzz"));
}

void BuildConfiguration::setRunState(RunState state, bool take_reference)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        Core::ObjectManager::setSharedProperty(this, QStringLiteral("cvx.role.Decoration"),
                                               QVariant::fromValue(runStateIcon(state)));
    Core::ObjectManager::setSharedProperty(this, QStringLiteral("cvx.role.Foreground"),
                                           QVariant::fromValue(QBrush(QColor(runStateDisplayColor(state)))));
    if (!design()) {
        d->runState = state;
        return;
    }
    if (state == d->runState)
        return;
    const RunState previous = d->runState;
    d->runState = state;
    const bool plain = state == StateNeverRun || state == StateSkipped || state == StateAborted;
    if (isUpToDate(state) && take_reference)
        d->referenceProperties.clone(&d->propertyManager, true);
    else if (plain)
        d->referenceProperties.deleteAll();
    // Object trees show the name, with the run time once it has run.
    const QList<Core::Observer*> parents = Core::Observer::parentReferences(this);
    if (!parents.isEmpty())
        Core::ObjectManager::setMultiContextPropertyValue(
            this, QStringLiteral("cvx.filters.DisplayedAliasMap"),
            plain ? configurationName() : configurationName() + QStringLiteral(" (") + elapsedText() + QLatin1Char(')'),
            parents.first()->observerID());
    emit displayedNameChanged(displayName());
    emit runStateChanged(state, previous);
    setModificationState(true);
}

QString BuildConfiguration::displayName() const
{
    return QStringLiteral("<font color='") + runStateDisplayColor(d->runState) + QStringLiteral("'>")
        + plainDisplayName() + QStringLiteral("</font>");
}

QString BuildConfiguration::plainDisplayName() const
{
    switch (d->runState) {
    case StateUpToDateClean:
    case StateUpToDateWarnings:
    case StateAborted:
    case StateBusy: return configurationName() + QStringLiteral(" (") + elapsedText() + QLatin1Char(')');
    case StateOutdated:
    case StateOutdatedFlow: return configurationName() + QStringLiteral(" (Outdated)");
    default: return configurationName();
    }
}

void BuildConfiguration::handleTaskStateChanged(ITask::TaskState new_state)
{
    if (new_state == TaskBusy) {
        setRunState(StateBusy, false);
        return;
    }
    if (new_state != TaskStopped && new_state != TaskCompleted)
        return;
    switch (result()) {
    case TaskNoResult: setRunState(StateNeverRun, false); break;
    case TaskSuccessful: setRunState(StateUpToDateClean, true); break;
    case TaskSuccessfulWithWarnings:
    case TaskSuccessfulWithErrors:
    case TaskResultDependantOnLog:
    case TaskSuccessfulWithWarningsAndErrors: setRunState(StateUpToDateWarnings, true); break;
    case TaskFailed: setRunState(StateAborted, false); break;
    }
}

void BuildConfiguration::handleElapsedTimeChanged(int)
{
    emit displayedNameChanged(displayName());
    Core::ObjectManager::setSharedProperty(this, QStringLiteral("cvx.filters.DisplayedAliasMap"),
                                           configurationName() + QStringLiteral(" (") + elapsedText()
                                               + QLatin1Char(')'));
}

// Design information, refresh and the target path.

void BuildConfiguration::refreshDesignInformation()
{
    Interfaces::IDesign* bound = design();
    if (!bound)
        return;
    BuildStepPropertyManager& m = d->propertyManager;
    // Macros worked out from the design are never stored: following the
    // design is no change of the configuration's.
    const auto set = [&m](const char* name, const QString& value) {
        if (BuildStepProperty* property = m.containsProperty(QString::fromLatin1(name)))
            property->setComputedValueString(value);
    };
    set("designName", bound->designName());
    set("designVersionMajor", QString::number(bound->versionMajor()));
    set("designVersionMinor", QString::number(bound->versionMinor()));
    set("designWorkingFolderPath", bound->workingFolderPath());
    if (bound->supportsTopLevelSourceFile()) {
        if (DesignFile* top = bound->findDesignTopLevel()) {
            const QFileInfo info(top->actualFilePath());
            set("topLevelPath", info.path());
            set("topLevelFileName", info.fileName());
            set("topLevelBaseName", info.baseName());
        }
    }
    if (!m.containsProperty(QStringLiteral("buildTargetPath")))
        return;

    QString pattern;
    const bool lower_case
        = QSettings(SettingsLocation::localSettingsPath(), QSettings::IniFormat)
              .value(QStringLiteral("Designs/General/create_lower_case_working_paths"), true)
              .toBool();
    const QString target_name = getPropertyCount(QStringLiteral("buildTargetName")) == 1
        ? getPropertyValueString(QStringLiteral("buildTargetName"))
        : kDefaultTarget;
    MacroExpander expander;
    const auto cased = [lower_case](const QString& text) { return lower_case ? text.toLower() : text; };
    expander.addMacro(QStringLiteral("BUILD_CONFIG_NAME"), cased(folderNameOf(configurationName())));
    DesignTarget* structure_target = nullptr;
    if (target_name != kDefaultTarget && bound->designStructure())
        structure_target = bound->designStructure()->containsDesignTarget(target_name);
    if (structure_target) {
        pattern = structure_target->targetPath(bound);
    } else {
        expander.addMacro(QStringLiteral("DESIGN_NAME"), cased(bound->designName()));
        expander.addMacro(QStringLiteral("DESIGN_ID"), cased(bound->designId(QStringLiteral("."))));
        expander.addMacro(QStringLiteral("DESIGN_VERSION"), cased(bound->versionString(QStringLiteral("_"))));
        expander.addMacro(QStringLiteral("DESIGN_PATH"), bound->workingFolderPath());
        pattern = Interfaces::IDesignManager::instance()
            ? Interfaces::IDesignManager::instance()->standardPath(Interfaces::IDesignManager::StandardPathDesignTarget)
            : QStringLiteral("%{DESIGN_PATH}/build/%{BUILD_CONFIG_NAME}");
    }
    QString path = QDir::cleanPath(expander.expandMacrosInExpression(pattern));
    // A relative pattern lies under the design's working folder, never at
    // the root of the file system.
    if (QDir::isRelativePath(path) && !bound->workingFolderPath().isEmpty())
        path = QDir::cleanPath(bound->workingFolderPath() + QLatin1Char('/') + path);
    path = Core::FileUtils::toNativeSeparators(path);
    const QString separator = QDir::separator();
    while (path.contains(separator + separator))
        path.replace(separator + separator, separator);
    set("buildTargetPath", path);
}

RefreshMessages BuildConfiguration::refresh(RefreshMessages messages, bool clear_macros, bool notify)
{
    const bool cursor = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    emit notifyRefreshStarted();
    d->lastRefreshErrors.clear();
    d->lastRefreshWarnings.clear();
    refreshDesignInformation();
    for (BuildStep* step : steps(-1)) {
        if (!step->enabled())
            continue;
        const QMap<QString, int> step_messages = step->refresh();
        for (auto it = step_messages.cbegin(); it != step_messages.cend(); ++it)
            messages.insert(it.key(), it.value());
    }
    for (auto it = messages.cbegin(); it != messages.cend(); ++it) {
        if (it.value() == Logging::Logger::Error)
            d->lastRefreshErrors.append(it.key());
        else if (it.value() == Logging::Logger::Warning)
            d->lastRefreshWarnings.append(it.key());
    }
    if (clear_macros)
        d->macroExpander.clear();
    QStringList names{QStringLiteral("buildTargetPath"), QStringLiteral("designName"),
                      QStringLiteral("designVersionMajor"), QStringLiteral("designVersionMinor"),
                      QStringLiteral("designWorkingFolderPath")};
    if (design() && design()->supportsTopLevelSourceFile())
        names << QStringLiteral("topLevelPath") << QStringLiteral("topLevelFileName")
              << QStringLiteral("topLevelBaseName");
    for (const QString& name : std::as_const(names)) {
        if (!getPropertyMatchesDefault(name)) {
            d->macroExpander.addMacro(name,
                                      name == QLatin1String("buildTargetPath") ? getTargetPath()
                                                                                : getPropertyValueString(name));
        } else {
            const QString text = QStringLiteral("Macro %{") + name + QStringLiteral("} does not have a value set yet.");
            messages.remove(text);
            messages.insert(text, Logging::Logger::Warning);
        }
    }
    // The user's own macros follow the design macros.
    for (const BuildStepProperty* macro : d->propertyManager.macroProperties(BuildStepProperty::MacroExpandedCustom))
        d->macroExpander.addMacro(macro->propertyName(), macro->valueString());
    if (Interfaces::IDesign* bound = design())
        bound->clearActiveTask();
    if (notify) {
        emit messagesChanged(messages);
        emit notifyRefreshCompleted();
    }
    emit displayedNameChanged(displayName());
    if (cursor)
        QApplication::restoreOverrideCursor();
    return messages;
}

void BuildConfiguration::recordRefreshMessages(const RefreshMessages& messages)
{
    d->lastRefreshErrors.clear();
    d->lastRefreshWarnings.clear();
    for (auto it = messages.cbegin(); it != messages.cend(); ++it) {
        if (it.value() == Logging::Logger::Error)
            d->lastRefreshErrors.append(it.key());
        else if (it.value() == Logging::Logger::Warning)
            d->lastRefreshWarnings.append(it.key());
    }
}

int BuildConfiguration::lastRefreshErrorCount() const { return int(d->lastRefreshErrors.size()); }
int BuildConfiguration::lastRefreshWarningCount() const { return int(d->lastRefreshWarnings.size()); }
QStringList BuildConfiguration::lastRefreshErrors() const { return d->lastRefreshErrors; }
QStringList BuildConfiguration::lastRefreshWarnings() const { return d->lastRefreshWarnings; }

void BuildConfiguration::updatePathStarts(QString search, QString replace, ITask* task)
{
    const QString target = getTargetPath();
    const bool applies = !target.isEmpty() && !search.isEmpty()
        && (replace.startsWith(search) ? target.startsWith(search) && !target.startsWith(replace)
                                       : target.startsWith(search));
    if (applies) {
        const QString updated = replace + target.mid(search.size());
        setTargetPath(updated);
        ITask::logMessageToTask(QStringLiteral("Updating target path of build configuration. Previous: \"") + target
                                    + QStringLiteral("\", Updated: ") + updated,
                                task, Logging::Logger::Info);
    } else {
        ITask::logMessageToTask(
            QStringLiteral("Not updating target path of build configuration since it does not start with the search "
                           "path. Searching for: \"")
                + search + QStringLiteral("\", Replacement with: ") + replace + QStringLiteral(", Target path: \"")
                + target + QLatin1Char('"'),
            task, Logging::Logger::Info);
    }
    for (BuildStep* step : steps(-1)) {
        ITask::logMessageToTask(QStringLiteral("Updating path starts in build step \"") + step->stepName()
                                    + QLatin1Char('"'),
                                task, Logging::Logger::Info);
        step->updatePathStarts(search, replace, task);
    }
}

QString BuildConfiguration::getTargetPath() const
{
    const QString value = getPropertyValueString(QStringLiteral("buildTargetPath"));
    if (value.isEmpty() || value.startsWith(QLatin1String("%{")))
        return QString();
    return Core::FileUtils::toNativeSeparators(QDir::cleanPath(value));
}

void BuildConfiguration::setTargetPath(const QString& path)
{
    setPropertyValueString(QStringLiteral("buildTargetPath"), path);
}

// Property access.

BuildStepPropertyManager* BuildConfiguration::propertyManager() const { return &d->propertyManager; }
BuildStepPropertyManager* BuildConfiguration::referencePropertyManager() const { return &d->referenceProperties; }

BuildStepProperty* BuildConfiguration::findConfigurationWideProperty(const QString& name, bool match_aliases,
                                                                     const QString& alias_context) const
{
    return d->propertyManager.containsProperty(name, match_aliases, alias_context);
}

BuildStepProperty* BuildConfiguration::findConfigurationStepPropertyInStep(BuildStep* step, const QString& name,
                                                                           bool match_aliases,
                                                                           const QString& alias_context) const
{
    return step ? step->propertyManager()->containsProperty(name, match_aliases, alias_context) : nullptr;
}

QMap<BuildStepProperty*, BuildStep*> BuildConfiguration::findConfigurationStepProperty(
    const QString& name, bool match_aliases, const QString& alias_context) const
{
    QMap<BuildStepProperty*, BuildStep*> found;
    for (BuildStep* step : steps(-1))
        if (BuildStepProperty* property = findConfigurationStepPropertyInStep(step, name, match_aliases, alias_context))
            found.insert(property, step);
    return found;
}

BuildStepProperty* BuildConfiguration::containsProperty(const QString& name, bool match_aliases,
                                                        const QString& alias_context) const
{
    if (BuildStepProperty* property = findConfigurationWideProperty(name, match_aliases, alias_context))
        return property;
    const auto found = findConfigurationStepProperty(name, match_aliases, alias_context);
    return found.isEmpty() ? nullptr : found.firstKey();
}

int BuildConfiguration::getPropertyCount(const QString& name) const
{
    if (findConfigurationWideProperty(name))
        return 1;
    return int(findConfigurationStepProperty(name).size());
}

QVariant BuildConfiguration::getPropertyValue(const QString& name) const
{
    const BuildStepProperty* property = containsProperty(name);
    return property ? property->value() : QVariant();
}

QString BuildConfiguration::getPropertyValueString(const QString& name) const
{
    const BuildStepProperty* property = containsProperty(name);
    return property ? property->valueString() : QString();
}

bool BuildConfiguration::getPropertyMatchesDefault(const QString& name) const
{
    const BuildStepProperty* property = containsProperty(name);
    return property ? property->matchesDefault() : true;
}

bool BuildConfiguration::setPropertyValue(const QString& name, const QVariant& value)
{
    if (BuildStepProperty* property = findConfigurationWideProperty(name)) {
        property->setValue(value);
        return true;
    }
    const auto found = findConfigurationStepProperty(name);
    for (BuildStepProperty* property : found.keys())
        property->setValue(value);
    return !found.isEmpty();
}

bool BuildConfiguration::setPropertyValueString(const QString& name, const QString& value)
{
    if (BuildStepProperty* property = findConfigurationWideProperty(name)) {
        property->setValueString(value);
        return true;
    }
    const auto found = findConfigurationStepProperty(name);
    for (BuildStepProperty* property : found.keys())
        property->setValueString(value);
    return !found.isEmpty();
}

MacroExpander* BuildConfiguration::macroExpanderObject() const { return &d->macroExpander; }
MacroExpander BuildConfiguration::macroExpander() const { return MacroExpander(d->macroExpander); }
void BuildConfiguration::setProcessEnvironment(const QProcessEnvironment& environment)
{
    d->processEnvironment = environment;
}
QProcessEnvironment BuildConfiguration::processEnvironment() const { return d->processEnvironment; }

// Outdated detection of the configuration-wide properties.

void BuildConfiguration::refreshDependentProperties()
{
    if (d->referenceProperties.propertyCount() == 0)
        return;
    Core::PropertyDiffInfo diff;
    const bool same = d->propertyManager.compare(&d->referenceProperties, &diff, false, true);
    if (isUpToDate(d->runState) && !same) {
        d->lastOutdatedStateChangeEventDescription = QStringLiteral("Detected reference property changes in "
                                                                    "configuration \"")
            + configurationName() + QStringLiteral("\":\n\n") + BuildStepPropertyManager::describeDifferences(diff);
        setRunState(StateOutdated, false);
    } else if (d->runState == StateOutdated && same) {
        d->lastOutdatedStateChangeEventDescription.clear();
        setRunState(StateUpToDateClean, false);
    }
}

QString BuildConfiguration::lastOutdatedStateChangeEventDescription() const
{
    return d->lastOutdatedStateChangeEventDescription;
}

void BuildConfiguration::setLastOutdatedStateChangeEventDescription(const QString& description)
{
    d->lastOutdatedStateChangeEventDescription = description;
}

void BuildConfiguration::showLastOutdatedStateChangeEvent()
{
    Core::Question question;
    question.icon = QMessageBox::Information;
    question.title = QStringLiteral("Outdated State Change Event Details: ") + configurationName();
    if (d->lastOutdatedStateChangeEventDescription.isEmpty()) {
        question.text = QStringLiteral("No outdated state change event details are available for this "
                                       "configuration.");
    } else {
        question.text = QStringLiteral("To see the details of the last outdated event state change, click on the "
                                       "Details button.");
        question.detailedText = d->lastOutdatedStateChangeEventDescription;
    }
    Core::Questions::ask(question);
}

// Settings and accessors.

void BuildConfiguration::setExportItemFlags(ConfigurationExportItemFlags flags) { d->exportItemFlags = flags; }
BuildConfiguration::ConfigurationExportItemFlags BuildConfiguration::exportItemFlags() const
{
    return d->exportItemFlags;
}

void BuildConfiguration::setExportTargetPath(const QString& path)
{
    d->exportTargetPath = path.isEmpty() ? QString() : Core::FileUtils::toNativeSeparators(QDir::cleanPath(path));
    for (BuildStep* step : steps(-1))
        step->setExportTargetPath(d->exportTargetPath);
}

QString BuildConfiguration::exportTargetPath() const { return d->exportTargetPath; }
void BuildConfiguration::setCheckVendorToolVersionOnImport(bool check) { d->checkVendorToolVersionOnImport = check; }
bool BuildConfiguration::checkVendorToolVersionOnImport() const { return d->checkVendorToolVersionOnImport; }
void BuildConfiguration::setConfigurationBatchScriptFileWindows(const QString& path)
{
    d->batchScriptFileWindows = path;
}
QString BuildConfiguration::configurationBatchScriptFileWindows() const { return d->batchScriptFileWindows; }
void BuildConfiguration::setConfigurationBatchScriptFileUnix(const QString& path) { d->batchScriptFileUnix = path; }
QString BuildConfiguration::configurationBatchScriptFileUnix() const { return d->batchScriptFileUnix; }

void BuildConfiguration::setExtensionControlWidget(QWidget* widget)
{
    if (widget != d->extensionControlWidget)
        d->extensionControlWidget = widget;
}

QWidget* BuildConfiguration::extensionControlWidget() const { return d->extensionControlWidget; }
QString BuildConfiguration::failedStepName() const { return d->failedStepName; }

QString BuildConfiguration::stepPropertyPath(const QString&) const
{
    return CoreGui::CorvexaApplication::applicationSessionPath() + QStringLiteral("/session/builds/properties/");
}

QString BuildConfiguration::stepPropertyFilePath(const QString& version, const QString& definition_name,
                                                 ITask*) const
{
    return stepPropertyPath(version) + definition_name + QStringLiteral(".csv");
}

bool BuildConfiguration::canShowResults(QString*, QIcon*) const { return false; }

QString BuildConfiguration::generateInfoBarEntryId()
{
    return QStringLiteral("%1_%2").arg(configurationName()).arg(d->infoBarEntryCounter++);
}

QList<Marrowkit::InfoBarEntry> BuildConfiguration::infoBarEntries() const { return d->infoBarEntries; }
void BuildConfiguration::addInfoBarEntry(const Marrowkit::InfoBarEntry& entry) { d->infoBarEntries.append(entry); }
void BuildConfiguration::clearInfoBarEntries() { d->infoBarEntries.clear(); }

void BuildConfiguration::addModifiedOnLoadDetailsItem(const QString& item)
{
    const QString name = QStringLiteral("Changed On Load Details");
    const Core::SharedProperty existing = Core::ObjectManager::getSharedProperty(this, name);
    const QString value = existing.isValid() ? existing.value().toString() + QStringLiteral("::") + item : item;
    Core::ObjectManager::setSharedProperty(this, name, value);
}

bool BuildConfiguration::refreshDue() const { return d->refreshDue; }

void BuildConfiguration::setRefreshDue()
{
    d->refreshDue = true;
    emit notifyRefreshDue();
}

void BuildConfiguration::configurationRenamed(const QString& old_name, const QString& new_name)
{
    setObjectName(new_name);
    emit notifyNameChanged(new_name, old_name);
    // The design holds the name: it has a change to save.
    setModified();
}

bool BuildConfiguration::isModified() const
{
    if (d->modified || d->propertyManager.isModified())
        return true;
    for (const BuildStep* step : steps(-1))
        if (step->isModified())
            return true;
    return false;
}

void BuildConfiguration::setModificationState(bool new_state, NotificationTargets notification_targets, bool)
{
    d->modified = new_state;
    if (notification_targets & NotifyListeners)
        emit modificationStateChanged(new_state);
    if (notification_targets & NotifySubjects) {
        d->propertyManager.setModificationState(new_state, NotifyNone);
        for (BuildStep* step : steps(-1))
            step->setModificationState(new_state, NotifyListeners, false);
    }
}

void BuildConfiguration::setModified() { setModificationState(true, NotifyListeners, false); }
void BuildConfiguration::setNotModified() { setModificationState(false, NotifyListeners, false); }

} // namespace TervalonCore
