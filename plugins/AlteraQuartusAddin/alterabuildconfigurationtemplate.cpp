/*
 * Sets up a three-step Quartus build and keeps the properties behind it in line with the design
 * and the local Quartus environments. The constructor creates the properties; setDesign() and
 * refresh() both go through refreshDesignInformation(), which fills in part, top-level name and
 * build target path. refresh() then turns missing or unusable values into messages and publishes
 * the rest as macros. Edits in the settings widget come back through two slots. For a run,
 * aboutToRun() swaps in the active environment if the configured one is gone, and startBuild()
 * puts the stored active choice back.
 */
#include "alterabuildconfigurationtemplate.h"

#include "alterabuildconfigurationgeneralwidget.h"
#include "altera_quartus_manager.h"
#include "buildstepquartuscompileflow.h"

#include <FirmwareBase/firmwaredesignmanager.h>

#include <builds/buildstepcleandesign.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepprocessgeneratedfiles.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>
#include <interfaces/idesign.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designtarget.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/corvexacoreapplication.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>

#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QSettings>

namespace Plugins {

using Core::Interfaces::ITask;
using TervalonCore::BuildStepProperty;
using TervalonCore::RefreshMessages;

namespace {

// These strings are property names and macro names at once: refresh() publishes a value under the
// same text, so the device is written %{targetAlteraDevice} in an expression.
const char kFamily[] = "targetAlteraArchitecture";
const char kDevice[] = "targetAlteraDevice";
const char kTopLevel[] = "topLevelInstanceName";
const char kEnvironmentName[] = "targetAlteraEnvironmentName";
const char kEnvironmentPath[] = "targetAlteraEnvironmentPath";
const char kEnvironmentVersion[] = "targetAlteraEnvironmentVersion";

QString name(const char* key) { return QString::fromLatin1(key); }

// A message the template adds takes its new type, also when the text is there already.
void putMessage(RefreshMessages& messages, const QString& text, int type)
{
    // Removing first leaves one entry for the text, with the new type. The two version checks in
    // refresh() put the same text, so when both fail the user sees it once.
    messages.remove(text);
    messages.insert(text, type);
}

} // namespace

Core::FactoryItem<QObject, AlteraBuildConfigurationTemplate> AlteraBuildConfigurationTemplate::factory;

struct AlteraBuildConfigurationTemplate::Data
{
    QPointer<AlteraBuildConfigurationGeneralWidget> widget;
};

AlteraBuildConfigurationTemplate::AlteraBuildConfigurationTemplate(const QString& version, QObject* parent)
    : BuildConfiguration(buildConfigurationName(), parent)
    , d(new Data)
{
    setObjectName(buildConfigurationName());
    setDefaultDescription(tr("Template configuration for the Altera design flow."));
    setConfigurationDescription(QString());
    // The part and the top-level name start without a value. No custom mode is set here, which
    // leaves refreshDesignInformation() free to fill them in once there is a design.
    for (const char* key : {kFamily, kDevice, kTopLevel}) {
        BuildStepProperty* property = propertyManager()->addProperty(name(key), QVariant());
        property->setIsMacro(true);
    }
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    // An empty version means that of the active environment. The values are derived in one chain:
    // the version gives the environment name, and the name gives the path.
    const QString used_version = version.isEmpty() ? manager->activeEnvironmentVersion() : version;
    const QString environment = manager->findEnvironmentForQuartusVersion(used_version);
    addMacroProperty(name(kEnvironmentName), environment, true);
    addMacroProperty(name(kEnvironmentPath), manager->pathForEnvironment(environment), true);
    addMacroProperty(name(kEnvironmentVersion), used_version, true);
}

AlteraBuildConfigurationTemplate::~AlteraBuildConfigurationTemplate()
{
    // The widget is created without a parent, so it is deleted here unless a later parent has done
    // so already; the QPointer is then null and the delete does nothing. It must go before d,
    // which holds the pointer.
    delete d->widget.data();
    delete d;
}

void AlteraBuildConfigurationTemplate::addMacroProperty(const QString& property_name, const QString& value,
                                                        bool custom)
{
    BuildStepProperty* property = propertyManager()->addProperty(property_name, QVariant());
    property->setIsMacro(true);
    property->setValueString(value);
    if (custom)
        property->setMacroMode(BuildStepProperty::MacroExpandedCustom);
}

QString AlteraBuildConfigurationTemplate::buildConfigurationName() { return QStringLiteral("Altera Quartus Flow"); }

Core::InstanceFactoryInfo AlteraBuildConfigurationTemplate::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
                                     QStringLiteral("trv.def.FactoryTag.BuildConfiguration.Altera"));
}

Core::InstanceFactoryInfo AlteraBuildConfigurationTemplate::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

QString AlteraBuildConfigurationTemplate::configurationID() const { return buildConfigurationName(); }

QString AlteraBuildConfigurationTemplate::compileStepPropertyPath()
{
    // The path must end in a slash, because stepPropertyFilePath() appends the file name to it
    // directly.
    return CoreGui::CorvexaApplication::applicationSessionPath() + QStringLiteral("/session/altera/properties")
        + QStringLiteral("/");
}

void AlteraBuildConfigurationTemplate::restoreDefaultState()
{
    clear();
    const QList<QPair<int, TervalonCore::Interfaces::BuildStep*>> steps{
        {1, new TervalonCore::BuildStepCleanDesign},
        {2, new BuildStepQuartusCompileFlow},
        {4, new TervalonCore::BuildStepProcessGeneratedFiles}};
    for (const auto& entry : steps) {
        // A step whose list does not exist is deleted here, because no list has taken it and
        // nothing else keeps its pointer.
        if (TervalonCore::BuildStepList* list = buildStepList(entry.first))
            list->insertStep(0, entry.second, false);
        else
            delete entry.second;
    }
    setRunState(StateNeverRun, false);
}

QWidget* AlteraBuildConfigurationTemplate::generalSettingsWidget()
{
    // The widget is created on first use and then reused until it is destroyed. The connections
    // below are therefore made once per widget, and a change in it calls its slot once.
    if (d->widget)
        return d->widget.data();
    d->widget = new AlteraBuildConfigurationGeneralWidget(this, nullptr);
    if (QLayout* layout = d->widget->layout())
        layout->setContentsMargins(0, 0, 0, 0);
    connect(d->widget.data(), &AlteraBuildConfigurationGeneralWidget::environmentChanged, this,
            &AlteraBuildConfigurationTemplate::handleEnvironmentChanged);
    connect(d->widget.data(), &AlteraBuildConfigurationGeneralWidget::deviceChanged, this,
            &AlteraBuildConfigurationTemplate::handleDeviceChangedFromWidgetSide);
    return d->widget.data();
}

void AlteraBuildConfigurationTemplate::setDesign(TervalonCore::Interfaces::IDesign* design)
{
    // The base must take the design first, as refreshDesignInformation() reads it back through
    // design().
    BuildConfiguration::setDesign(design);
    refreshDesignInformation();
}

// Works out the values that depend on the design. Without a design it stops after the base part,
// and the properties handled here and the widget keep what they had. The widget is told last but
// one, when the part properties are already set.
void AlteraBuildConfigurationTemplate::refreshDesignInformation()
{
    BuildConfiguration::refreshDesignInformation();
    TervalonCore::Interfaces::IDesign* bound = design();
    if (!bound)
        return;
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    TervalonCore::BuildStepPropertyManager* properties = propertyManager();
    BuildStepProperty* family = properties->containsProperty(name(kFamily));
    BuildStepProperty* device = properties->containsProperty(name(kDevice));
    // Only a part of the configuration's own (MacroExpandedCustom) is stored;
    // following the design's part or the default is no change.
    if (manager->partSetOnDesign(bound, QString())) {
        // Family and device are tested one by one: if the device alone is custom, the family still
        // follows the design.
        if (family && family->macroMode() != BuildStepProperty::MacroExpandedCustom)
            family->setComputedValueString(manager->getAlteraArchitecture(bound, QString()));
        if (device && device->macroMode() != BuildStepProperty::MacroExpandedCustom)
            device->setComputedValueString(manager->getAlteraDevice(bound, QString()));
    } else {
        // The test is narrower than above: the default fills a property that is still unexpanded,
        // and one in another mode keeps its value.
        if (family && family->macroMode() == BuildStepProperty::MacroUnexpanded)
            family->setComputedValueString(manager->defaultArchitecture());
        if (device && device->macroMode() == BuildStepProperty::MacroUnexpanded)
            device->setComputedValueString(manager->defaultDevice());
    }
    BuildStepProperty* top_level = properties->containsProperty(name(kTopLevel));
    if (top_level && top_level->macroMode() == BuildStepProperty::MacroUnexpanded)
        top_level->setComputedValueString(
            FirmwareBase::FirmwareDesignManager::instance()->topLevelInstanceName(bound));
    if (d->widget)
        d->widget->refreshCurrentPart();
    refreshBuildTargetPath();
}

// The target of the structure named by "buildTargetName", with the back-end
// macros of the Altera flow.
void AlteraBuildConfigurationTemplate::refreshBuildTargetPath()
{
    TervalonCore::Interfaces::IDesign* bound = design();
    if (!bound || !propertyManager()->containsProperty(QStringLiteral("buildTargetPath")))
        return;
    const QString default_target = QStringLiteral("Default Build Target");
    QString target_name = default_target;
    // The name counts if there is exactly one such property; with none or several the default name
    // stays. That name stands for no target in the structure, so the function returns and leaves
    // buildTargetPath as it was. A name like "Release" is looked up in the design structure, and
    // if it is not there the path stays too.
    if (getPropertyCount(QStringLiteral("buildTargetName")) == 1)
        target_name = getPropertyValueString(QStringLiteral("buildTargetName"));
    TervalonCore::DesignStructure* structure = target_name == default_target ? nullptr : bound->designStructure();
    TervalonCore::DesignTarget* target = structure ? structure->containsDesignTarget(target_name) : nullptr;
    if (!target)
        return;
    const QSettings settings(TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    const bool lower_case = settings.value(QStringLiteral("Designs/General/create_lower_case_working_paths"), true)
                                .toBool();
    QString version = tr("Unknown");
    BuildStepProperty* version_property = propertyManager()->addProperty(name(kEnvironmentVersion), QVariant());
    version = version_property->valueString();
    // This text can become part of the path, so the manager's marker for an unknown version is
    // swapped for a readable word. The property itself keeps the marker.
    if (version == Altera_Quartus_Manager::unknownVersion())
        version = tr("Unknown");
    const auto cased = [lower_case](const QString& text) { return lower_case ? text.toLower() : text; };
    TervalonCore::MacroExpander expander;
    QString configuration_name = configurationName();
    // A configuration called "Altera Quartus Flow" gives altera_quartus_flow with lower case on
    // and Altera_Quartus_Flow with it off.
    configuration_name.replace(QLatin1Char(' '), QLatin1Char('_'));
    expander.addMacro(QStringLiteral("BUILD_CONFIG_NAME"), cased(configuration_name));
    expander.addMacro(QStringLiteral("BACKEND_VENDOR_NAME"), lower_case ? QStringLiteral("altera")
                                                                        : QStringLiteral("Altera"));
    expander.addMacro(QStringLiteral("BACKEND_TOOLCHAIN_NAME"), lower_case ? QStringLiteral("quartus")
                                                                           : QStringLiteral("Quartus"));
    expander.addMacro(QStringLiteral("BACKEND_TOOLCHAIN_VERSION"), cased(version));
    // Macros are expanded before the path is cleaned, because their values can bring separators of
    // their own. Lower case applies to the macro values alone; the fixed text of the target path
    // keeps its case.
    QString path = Core::FileUtils::toNativeSeparators(
        QDir::cleanPath(expander.expandMacrosInExpression(target->targetPath(bound))));
    const QString separator = QDir::separator();
    // One replacement is not enough for longer runs: three separators become two in the first pass
    // and one in the second. A separator is then put in front if there is none, so work/a becomes
    // /work/a where the separator is a slash.
    while (path.contains(separator + separator))
        path.replace(separator + separator, separator);
    if (!path.startsWith(separator))
        path.prepend(separator);
    propertyManager()->containsProperty(QStringLiteral("buildTargetPath"))->setComputedValueString(path);
}

RefreshMessages AlteraBuildConfigurationTemplate::refresh(RefreshMessages messages, bool clear_macros, bool notify)
{
    // The base runs with notify off, so that it does not report before the checks below have added
    // their messages. What it finds is merged into the messages the caller passed in.
    const RefreshMessages base = BuildConfiguration::refresh(RefreshMessages(), clear_macros, false);
    for (auto it = base.cbegin(); it != base.cend(); ++it)
        messages.insert(it.key(), it.value());
    refreshDesignInformation();
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    // Having no design gives the same error as an unsupported top level. The null test comes
    // first, so the manager is not asked about a null design.
    if (!design() || !manager->isValidTopLevelType(design()))
        putMessage(messages, QStringLiteral("Altera Quartus does not support your design's top level type"),
                   Logging::Logger::Error);
    const QList<QPair<const char*, const char*>> defaults{
        {kFamily, "Invalid device family detected"},
        {kDevice, "Invalid device detected"},
        {kEnvironmentName, "Invalid QUARTUS environment detected"},
        {kEnvironmentPath, "Invalid QUARTUS environment path detected"},
        {kEnvironmentVersion, "Invalid QUARTUS environment version detected"}};
    // A property that does not exist is passed over; one still at its default is an error. The
    // top-level name is not in this list and gets just the warning further down.
    for (const auto& check : defaults) {
        const BuildStepProperty* property = propertyManager()->containsProperty(name(check.first));
        if (property && property->matchesDefault())
            putMessage(messages, QString::fromLatin1(check.second), Logging::Logger::Error);
    }
    if (const BuildStepProperty* version = propertyManager()->containsProperty(name(kEnvironmentVersion))) {
        // A version can differ from the default and still be one the manager does not list, which
        // the loop above does not notice.
        if (!manager->allEnvironmentVersions().contains(version->valueString()))
            putMessage(messages, QStringLiteral("Invalid QUARTUS environment version detected"),
                       Logging::Logger::Error);
    }
    const auto unassigned = findConfigurationStepProperty(QStringLiteral("customUnassignedNode"), false, QString());
    for (auto it = unassigned.cbegin(); it != unassigned.cend(); ++it)
        it.key()->setComputedValueString(QStringLiteral("Altera"));
    for (const char* key : {kTopLevel, kFamily, kDevice, kEnvironmentName, kEnvironmentPath, kEnvironmentVersion}) {
        // A value still at its default is not handed to the macro expander. An unset device thus
        // gives two messages: the error "Invalid device detected" from above and the warning about
        // %{targetAlteraDevice}.
        if (getPropertyMatchesDefault(name(key)))
            putMessage(messages, QStringLiteral("Macro %{") + name(key) + QStringLiteral("} does not have a value set yet."),
                       Logging::Logger::Warning);
        else
            macroExpanderObject()->addMacro(name(key), getPropertyValueString(name(key)), QString());
    }
    // Refreshing writes no setting: the run makes the configuration's
    // environment active while it needs it (the project write) and puts the
    // stored choice back.
    if (notify) {
        emit messagesChanged(messages);
        emit notifyRefreshCompleted();
    }
    return messages;
}

Core::Interfaces::ITask::TaskResult AlteraBuildConfigurationTemplate::startBuild(RunType run_type, bool silent)
{
    // The run makes its own environment active while it needs it (its
    // refresh, the project write): the stored choice, also an empty or stale
    // one, is put back afterwards.
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    // This must be read before the base runs, since the run may change the stored choice. The
    // restore does not look at the result, so a failed run is followed by it too.
    const QString stored = manager->storedActiveEnvironmentName();
    const Core::Interfaces::ITask::TaskResult result = BuildConfiguration::startBuild(run_type, silent);
    manager->restoreStoredActiveEnvironmentName(stored);
    return result;
}

// Returns false in one case, when the manager has no environment configured. A configured
// environment that is unknown or no longer listed is replaced by the active one, and the method
// goes on.
bool AlteraBuildConfigurationTemplate::aboutToRun()
{
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    if (!manager->isConfigured()) {
        logError(tr("No Altera Quartus environments have been defined. This configuration needs at least one "
                    "environment to run."));
        return false;
    }
    const QString active = manager->activeEnvironmentName();
    const QString active_path = manager->pathForEnvironment(active);
    const QString own = getPropertyValueString(name(kEnvironmentName));
    if (own == Altera_Quartus_Manager::unknownEnvironment() || !manager->environments(true).contains(own)) {
        // Name, path and version change together so that they keep describing one installation. If
        // the configuration names A, A is no longer listed and B is active, all three take B's
        // values, while own still holds A for the log. The refresh follows because the build
        // target path can contain the version.
        setPropertyValueString(name(kEnvironmentName), active);
        setPropertyValueString(name(kEnvironmentPath), active_path);
        setPropertyValueString(name(kEnvironmentVersion), manager->activeEnvironmentVersion());
        refreshDesignInformation();
        logMessage(tr("This configuration won't run with its environment set to %1. Changing the environment to be "
                      "the active environment on this system, called %2.")
                       .arg(own, active),
                   Logging::Logger::Info);
    }
    // The run makes the configuration's environment active while it needs
    // it; a stored choice (perhaps one that is gone) is not what it runs.
    const QString used = getPropertyValueString(name(kEnvironmentName));
    logMessage(QStringLiteral("Quartus environment: \"%1\" at \"%2\"").arg(used, manager->pathForEnvironment(used)),
               Logging::Logger::Info);
    logMessage(QStringLiteral("Target Altera part: ") + getPropertyValueString(name(kFamily)) + QStringLiteral(", ")
                   + getPropertyValueString(name(kDevice)),
               Logging::Logger::Info);
    return true;
}

void AlteraBuildConfigurationTemplate::handleEnvironmentChanged(const QString& new_environment_name)
{
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    QString previous;
    if (BuildStepProperty* property = propertyManager()->containsProperty(name(kEnvironmentName))) {
        // The old name is kept before it is overwritten, for the task's log line; it stays empty
        // if the property does not exist.
        previous = property->valueString();
        property->setValueString(new_environment_name);
    }
    propertyManager()->setPropertyValueString(name(kEnvironmentPath), manager->pathForEnvironment(new_environment_name));
    propertyManager()->setPropertyValueString(name(kEnvironmentVersion),
                                              manager->versionForEnvironment(new_environment_name));
    setRefreshDue();
    auto* task = new Core::Task(QStringLiteral("Switching Quartus Environment"), true, nullptr);
    Core::CorvexaCoreApplication::objectManager()->registerObject(task, Core::CorvexaCategory(QString()));
    task->startTask(-1, QStringLiteral("Switching QUARTUS environment settings from %1 to %2:")
                            .arg(previous, new_environment_name),
                    Logging::Logger::Info);
    initializeSteps(task);
    // Setting the same design again runs refreshDesignInformation(), which computes the build
    // target path with the new version. The version property must therefore be written before this
    // point.
    setDesign(design());
    initializeStepDependencies();
    task->completeTask(ITask::TaskSuccessful, QString(), Logging::Logger::Info);
}

// Takes the part over from the widget and decides whether it counts as the configuration's own.
// With family A on the design and B as the default, choosing C makes the family custom, so
// refreshDesignInformation() leaves it alone; choosing A or B sets no mode here. The device is
// judged separately in the same way.
void AlteraBuildConfigurationTemplate::handleDeviceChangedFromWidgetSide()
{
    BuildStepProperty* family = propertyManager()->containsProperty(name(kFamily));
    BuildStepProperty* device = propertyManager()->containsProperty(name(kDevice));
    if (!family || !device || !d->widget)
        return;
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    family->setValueString(d->widget->currentArchitecture());
    device->setValueString(d->widget->currentDevice());
    if (family->valueString() != manager->getAlteraArchitecture(design(), QString())
        && family->valueString() != manager->defaultArchitecture())
        family->setMacroMode(BuildStepProperty::MacroExpandedCustom);
    if (device->valueString() != manager->getAlteraDevice(design(), QString())
        && device->valueString() != manager->defaultDevice())
        device->setMacroMode(BuildStepProperty::MacroExpandedCustom);
}

Core::Interfaces::IExportable::ExportResultFlags AlteraBuildConfigurationTemplate::exportXml(
    QDomDocument* doc, QDomElement* object_node) const
{
    return BuildConfiguration::exportXml(doc, object_node);
}

Core::Interfaces::IExportable::ExportResultFlags AlteraBuildConfigurationTemplate::importXml(
    QDomDocument* doc, QDomElement* object_node, QList<QPointer<QObject>>& import_list)
{
    // The base loads the properties first, as rebindOnImport() reads them. Rebinding does not
    // touch the result: a version that is not found here leads to an info bar entry, not to a
    // failed import.
    const ExportResultFlags result = BuildConfiguration::importXml(doc, object_node, import_list);
    if (checkVendorToolVersionOnImport())
        rebindOnImport();
    return result;
}

// Matches by version, because the name and path of an environment can differ between machines. On
// a match the local name and path replace the loaded ones; without one the loaded values stay and
// the user gets an info bar entry.
void AlteraBuildConfigurationTemplate::rebindOnImport()
{
    Altera_Quartus_Manager* manager = Altera_Quartus_Manager::instance();
    const QString version = getPropertyValueString(name(kEnvironmentVersion));
    const QString loaded_name = getPropertyValueString(name(kEnvironmentName));
    const QString loaded_path = getPropertyValueString(name(kEnvironmentPath));
    bool found = false;
    const QString environment = manager->findEnvironmentForQuartusVersion(version, &found);
    if (found) {
        const QString path = manager->pathForEnvironment(environment);
        setPropertyValueString(name(kEnvironmentPath), path);
        setPropertyValueString(name(kEnvironmentName), environment);
        // The loaded values were read before being overwritten so that a real difference can be
        // told here. Saved as "Main" at /opt/a and found as "Main" at /opt/b, the configuration is
        // marked as changed; with the same name and path it is not.
        if (environment != loaded_name || path != loaded_path) {
            const QString text =
                QStringLiteral("Updated local Quartus environment parameters in build configuration \"%1\"")
                    .arg(configurationName());
            ITask::logMessageToTask(text, exportTask(), Logging::Logger::Info);
            addModifiedOnLoadDetailsItem(text);
            Core::ObjectManager::setSharedProperty(this, QStringLiteral("Changed On Load"), true);
        }
        return;
    }
    const bool unknown = version == Altera_Quartus_Manager::unknownVersion();
    QString text;
    if (manager->isConfigured())
        text = unknown ? QStringLiteral("Build configuration \"%1\" was saved for an unknown version of Altera Quartus.")
                       : QStringLiteral("Build configuration \"%1\" was saved for Altera Quartus v%2. This version of "
                                        "Quartus is not configured in your environment.");
    else
        text = unknown ? QStringLiteral("Build configuration \"%1\" was saved for an unknown version of Altera "
                                        "Quartus.  You don't have any Quartus environments configured in your "
                                        "environment.")
                       : QStringLiteral("Build configuration \"%1\" was saved for Altera Quartus v%2. You don't have "
                                        "any Quartus environments configured in your environment.");
    // The texts for an unknown version have no %2 and take one argument. The call with two
    // arguments replaces both in one pass, so a %2 inside the configuration's name is left as it
    // stands.
    text = unknown ? text.arg(configurationName()) : text.arg(configurationName(), version);
    addInfoBarEntry(Marrowkit::InfoBarEntry(generateInfoBarEntryId(), text));
}

QString AlteraBuildConfigurationTemplate::stepPropertyPath(const QString& step_name) const
{
    if (step_name == BuildStepQuartusCompileFlow::staticStepName())
        return compileStepPropertyPath();
    return BuildConfiguration::stepPropertyPath(step_name);
}

// Chooses the properties file of the compile step. For definition "flow" and version 18.1 it looks
// for "flow 18.1.csv", provided fileNamePart() leaves the version as it is, and otherwise gives
// "flow.csv" with a warning in the task log. The fallback path is returned without a look at the
// disk, so a caller can't conclude that the file exists.
QString AlteraBuildConfigurationTemplate::stepPropertyFilePath(const QString& step_name,
                                                               const QString& definition_name, ITask* task) const
{
    if (step_name != BuildStepQuartusCompileFlow::staticStepName())
        return BuildConfiguration::stepPropertyFilePath(step_name, definition_name, task);
    const QString version = getStepPropertyVersion();
    const QString folder = stepPropertyPath(step_name);
    const QString fallback = folder + definition_name + QStringLiteral(".csv");
    if (version != Altera_Quartus_Manager::unknownVersion()) {
        // A version comes from quartus_sh's banner: it names a file in the folder, never a path.
        const QString versioned = folder + definition_name + QLatin1Char(' ')
            + Altera_Quartus_Manager::fileNamePart(version) + QStringLiteral(".csv");
        if (QFileInfo::exists(versioned))
            return versioned;
        ITask::logMessageToTask(QStringLiteral("Unsupported Quartus environment detected. Build step \"%1\" will load "
                                               "properties from the fallback properties file at %2")
                                    .arg(step_name, fallback),
                                task, Logging::Logger::Warning);
        return fallback;
    }
    ITask::logMessageToTask(QStringLiteral("Unknown Quartus environment detected. Build step \"%1\" will load "
                                           "properties from the fallback properties file at %2")
                                .arg(step_name, fallback),
                            task, Logging::Logger::Warning);
    return fallback;
}

QString AlteraBuildConfigurationTemplate::getStepPropertyVersion() const
{
    // The manager is asked by environment name instead of reading the stored version property, so
    // the answer is the version it reports for that environment now.
    return Altera_Quartus_Manager::instance()->versionForEnvironment(getPropertyValueString(name(kEnvironmentName)));
}

} // namespace Plugins
