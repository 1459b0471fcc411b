/*
 * Keeps the macro properties of a Xilinx build configuration (part, top level, installation) in
 * step with the design, the configured installations and the user's choices, and checks them
 * before a run. A Flow value holds what differs between ISE and Vivado; without one, many
 * overrides fall back to BuildConfiguration. Design values come in through
 * refreshDesignInformation(), choices through the settings widget's signals and saved values
 * through importXml(). refresh() turns the outcome into messages and macros. startBuild() switches
 * the active installation around a run, and aboutToRun() replaces an installation this machine
 * lacks and refuses a part that is not offered.
 */
#include "xilinxbuildconfigurationtemplate.h"

#include "xilinxbuildconfigurationgeneralwidget.h"
#include "xilinxmanager.h"

#include <FirmwareBase/firmwaredesignmanager.h>
#include <builds/buildstep.h>
#include <builds/buildsteplist.h>
#include <builds/buildstepproperty.h>
#include <builds/buildsteppropertymanager.h>
#include <interfaces/idesign.h>
#include <macros/macroexpander.h>
#include <manager/designmanager.h>
#include <structures/designstructure.h>
#include <structures/designtarget.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/task.h>
#include <corvexagui/corvexaapplication.h>
#include <logging/logger.h>

#include <QDir>
#include <QFile>
#include <QLayout>
#include <QSettings>

namespace Plugins {

using Core::Interfaces::ITask;
using TervalonCore::BuildStepProperty;
using TervalonCore::RefreshMessages;

namespace {

// Stands for "no named target": refreshTargetPath() leaves the path alone when it meets this name.
const QString kDefaultBuildTarget = QStringLiteral("Default Build Target");

// "a", "a and b", "a, b and c".
QString listed(const QStringList& items, const QString& last_joint)
{
    // An empty list gives an empty text and a single item comes back without a joint; the code
    // below needs two items or more.
    if (items.size() < 2)
        return items.join(QString());
    return QStringList(items.mid(0, items.size() - 1)).join(QStringLiteral(", ")) + QLatin1Char(' ') + last_joint
        + QLatin1Char(' ') + items.last();
}

// What the target part of a design that names only some of it names and
// lacks: "names the package ff1156 and the speed grade -1 but no
// architecture or device". Empty for a design with a whole part or none.
QString partialPartText(TervalonCore::Interfaces::IDesign* design)
{
    XilinxManager* xilinx = XilinxManager::instance();
    // The order here is the order in which the pieces appear in the sentence.
    const QList<QPair<QString, QString>> pieces{
        {QStringLiteral("architecture"), xilinx->getXilinxArchitecture(design)},
        {QStringLiteral("device"), xilinx->getXilinxDevice(design)},
        {QStringLiteral("package"), xilinx->getXilinxPackage(design)},
        {QStringLiteral("speed grade"), xilinx->getXilinxSpeed(design)}};
    QStringList named;
    QStringList lacking;
    for (const auto& piece : pieces) {
        if (piece.second.isEmpty())
            lacking << piece.first;
        else
            named << QStringLiteral("the %1 %2").arg(piece.first, piece.second);
    }
    // Four named pieces leave nothing lacking and a design without a part names nothing, so a text
    // results for one to three named pieces.
    if (named.isEmpty() || lacking.isEmpty())
        return QString();
    return QStringLiteral("names %1 but no %2").arg(listed(named, QStringLiteral("and")),
                                                   listed(lacking, QStringLiteral("or")));
}

using XilinxFamily = XilinxBuildConfigurationTemplate::Flow::Family;

// The installations of one family as the manager keeps them.
struct XilinxInstallations
{
    // Callers set this field alone, by brace initialization, and the manager pointer takes its
    // default. It therefore has to stay the first field.
    XilinxFamily family;
    XilinxManager* xilinx = XilinxManager::instance();

    // The other methods branch on this test, so a family that is not Ise is treated as Vivado.
    bool ise() const { return family == XilinxBuildConfigurationTemplate::Flow::Ise; }
    bool configured() const { return ise() ? xilinx->isIseConfigured() : xilinx->isVivadoConfigured(); }
    // The same calls fill the combo box of the settings widget, so a name offered there is also
    // known here.
    QStringList names() const { return ise() ? xilinx->iseEnvironments(true) : xilinx->vivadoEnvironments(); }
    QString activeName() const
    {
        return ise() ? xilinx->activeIseEnvironmentName() : xilinx->activeVivadoEnvironmentName();
    }
    QString activeVersion() const
    {
        return ise() ? xilinx->activeIseEnvironmentVersion() : xilinx->activeVivadoEnvironmentVersion();
    }
    QString path(const QString& name) const
    {
        return ise() ? xilinx->pathForIseEnvironment(name) : xilinx->pathForVivadoEnvironment(name);
    }
    QString version(const QString& name) const
    {
        return ise() ? xilinx->versionForIseEnvironment(name) : xilinx->versionForVivadoEnvironment(name);
    }
    // Callers that must tell a real match from a substitute pass found, as importXml() does;
    // bindToEnvironment() takes the answer as it comes.
    QString forVersion(const QString& version, bool* found = nullptr) const
    {
        return ise() ? xilinx->findEnvironmentForIseProjectFileVersion(version, found)
                     : xilinx->findEnvironmentForVivadoProjectFileVersion(version, found);
    }
    XilinxManager::EnvironmentScope scope() const
    {
        return ise() ? XilinxManager::ScopeIse : XilinxManager::ScopeVivado;
    }
};

} // namespace

XilinxBuildConfigurationTemplate::XilinxBuildConfigurationTemplate(
    const QString& name, QObject* parent)
    : BuildConfiguration(name, parent)
{
    setDefaultDescription(tr("Template configuration for the Xilinx design flow."));
    setConfigurationDescription(QString());
    const QStringList names = macroPropertyNames();
    for (int i = 0; i < names.size(); ++i) {
        BuildStepProperty* property = propertyManager()->addProperty(names.at(i));
        property->setIsMacro(true);
        // Names 0 to 5 are the four part pieces, the part and the top level; they keep their
        // initial mode so that refreshDesignInformation() can fill them. Names 6 to 9, the
        // environment's name, path and version and the toolchain, hold the configuration's own
        // values. The split depends on the order in macroPropertyNames().
        if (i >= 6)
            property->setMacroMode(BuildStepProperty::MacroExpandedCustom);
    }
}

XilinxBuildConfigurationTemplate::XilinxBuildConfigurationTemplate(
    const Flow& flow, const QString& version, QObject* parent)
    : XilinxBuildConfigurationTemplate(flow.configurationId, parent)
{
    // The flow has to be stored before bindToEnvironment() runs, which reads its family and label.
    m_hasFlow = true;
    m_flow = flow;
    setObjectName(flow.configurationId);
    setConfigurationDescription(QString());
    bindToEnvironment(version);
}

XilinxBuildConfigurationTemplate::~XilinxBuildConfigurationTemplate()
{
    // The configuration owns the settings widget it caches; if there is none, deleting null does
    // nothing.
    delete m_widget.data();
}

// An empty version stands for that of the active installation. The version stored is the one asked
// for, not one read back from the installation that was found.
void XilinxBuildConfigurationTemplate::bindToEnvironment(const QString& version)
{
    const XilinxInstallations installations { m_flow.family };
    const QString wanted = version.isEmpty() ? installations.activeVersion() : version;
    const QString environment = installations.forVersion(wanted);
    // Despite its name, containsProperty() returns the property itself or null; a property that is
    // absent is skipped, not created.
    const auto set = [this](const QString& name, const QString& value) {
        if (BuildStepProperty* property = propertyManager()->containsProperty(name, false, QString()))
            property->setValue(value);
    };
    set(kEnvironmentName, environment);
    set(kEnvironmentPath, installations.path(environment));
    set(kEnvironmentVersion, wanted);
    set(kToolchain, m_flow.label);
}

QString XilinxBuildConfigurationTemplate::configurationID() const
{
    return m_hasFlow ? m_flow.configurationId : BuildConfiguration::configurationID();
}

Core::InstanceFactoryInfo XilinxBuildConfigurationTemplate::instanceFactoryInfo() const
{
    if (!m_hasFlow)
        return BuildConfiguration::instanceFactoryInfo();
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), m_flow.factoryTag, objectName());
}

void XilinxBuildConfigurationTemplate::restoreDefaultState()
{
    // A flow without a function for its steps, or no flow, gets the default state of the base
    // class.
    if (!m_flow.defaultSteps) {
        BuildConfiguration::restoreDefaultState();
        return;
    }
    clear();
    const StepLists lists = m_flow.defaultSteps();
    for (const auto& entry : lists) {
        TervalonCore::BuildStepList* list = buildStepList(entry.first);
        // Steps go in at 0, 1, 2 and so on, so a list keeps the order given by the flow.
        for (int i = 0; i < entry.second.size(); ++i) {
            // The flow hands over newly made steps. If the configuration has no list of that name,
            // nobody else would take them, so they are deleted here.
            if (list)
                list->insertStep(i, entry.second.at(i), false);
            else
                delete entry.second.at(i);
        }
    }
    setRunState(StateNeverRun, false);
}

QStringList XilinxBuildConfigurationTemplate::macroPropertyNames()
{
    // The order is part of the contract: the constructor treats the names from index 6 on
    // differently, so a new part or design property belongs before kEnvironmentName and the index
    // must move with it.
    return { kArchitecture, kDevice, kPackage, kSpeed, kPart, kTopLevel, kEnvironmentName,
        kEnvironmentPath, kEnvironmentVersion, kToolchain };
}

QString XilinxBuildConfigurationTemplate::xilinxStepPropertyFolder()
{
    // Ends with a slash because stepPropertyFilePath() appends the file name directly.
    return CoreGui::CorvexaApplication::applicationSessionPath()
        + QStringLiteral("/session/xilinx/properties/");
}

QStringList XilinxBuildConfigurationTemplate::xilinxStepNames()
{
    // Compared with the steps' names letter for letter. A step that is not listed gets its
    // property folder and file from the base class, so a renamed step must be renamed here too.
    return { QStringLiteral("Synthesize (XST)"), QStringLiteral("Generate Cores"),
        QStringLiteral("Chipscope Inserter"), QStringLiteral("Translate"), QStringLiteral("Map"),
        QStringLiteral("Place and Route"), QStringLiteral("Analyze Timing"),
        QStringLiteral("Generate Programming File"), QStringLiteral("Vivado Flow") };
}

void XilinxBuildConfigurationTemplate::setDesign(TervalonCore::Interfaces::IDesign* design)
{
    // The base class has to take the design first, since refreshDesignInformation() reads it back
    // through design().
    BuildConfiguration::setDesign(design);
    refreshDesignInformation();
}

QString XilinxBuildConfigurationTemplate::getStepPropertyVersion() const
{
    // This version becomes part of the file name in stepPropertyFilePath(), so changing the
    // property changes which step definitions are loaded.
    return getPropertyValueString(kEnvironmentVersion);
}

QString XilinxBuildConfigurationTemplate::stepPropertyPath(const QString& step_name) const
{
    if (xilinxStepNames().contains(step_name, Qt::CaseSensitive))
        return xilinxStepPropertyFolder();
    return BuildConfiguration::stepPropertyPath(step_name);
}

QString XilinxBuildConfigurationTemplate::stepPropertyFilePath(
    const QString& step_name, const QString& definition_name, ITask* task) const
{
    if (!xilinxStepNames().contains(step_name, Qt::CaseSensitive))
        return BuildConfiguration::stepPropertyFilePath(step_name, definition_name, task);
    // For the definition "Map" and version 14.7 the specific file is "Map 14.7.csv" and the
    // fallback "Map.csv", both in the Xilinx properties folder.
    const QString version = getStepPropertyVersion();
    const QString folder = stepPropertyPath(step_name);
    const QString specific
        = folder + definition_name + QLatin1Char(' ') + version + QStringLiteral(".csv");
    const QString fallback = folder + definition_name + QStringLiteral(".csv");
    // With an unknown version there is no point in looking for a versioned file, so the fallback
    // is returned at once, with a warning.
    if (version == XilinxManager::unknownVersion()) {
        ITask::logMessageToTask(
            QStringLiteral("Unknown Xilinx environment detected. Build step \"%1\" properties will "
                           "be loaded from the fallback properties file at \"%2\"")
                .arg(step_name, fallback),
            task, Logging::Logger::Warning);
        return fallback;
    }
    // Existence is tested for the versioned file alone; the fallback path is returned untested.
    // Using it for a known version is ordinary and is logged at debug level.
    if (QFile::exists(specific))
        return specific;
    ITask::logMessageToTask(
        QStringLiteral("Non-specialized Xilinx environment detected. Build step \"%1\" properties "
                       "will be loaded from the default properties file at \"%2\"")
            .arg(step_name, fallback),
        task, Logging::Logger::Debug);
    return fallback;
}

void XilinxBuildConfigurationTemplate::refreshDesignInformation()
{
    BuildConfiguration::refreshDesignInformation();
    TervalonCore::Interfaces::IDesign* bound = design();
    if (!bound)
        return;

    XilinxManager* xilinx = XilinxManager::instance();
    // Decides for the five part properties together whether they follow the design or the system
    // defaults, so the two sources are not mixed within one part.
    const bool parted = xilinx->partSetOnDesign(bound);
    struct PartValue
    {
        QString name;
        QString designValue;
        QString defaultValue;
    };
    // The design is asked for its pieces just when its part counts as set; otherwise the design
    // values stay empty and are not used below.
    const QList<PartValue> values { { kArchitecture,
                                        parted ? xilinx->getXilinxArchitecture(bound) : QString(),
                                        xilinx->defaultArchitecture() },
        { kDevice, parted ? xilinx->getXilinxDevice(bound) : QString(), xilinx->defaultDevice() },
        { kPackage, parted ? xilinx->getXilinxPackage(bound) : QString(),
            xilinx->defaultPackage() },
        { kSpeed, parted ? xilinx->getXilinxSpeed(bound) : QString(), xilinx->defaultSpeed() },
        { kPart, parted ? xilinx->getXilinxPart(bound, XilinxManager::FormatAutomatic) : QString(),
            xilinx->defaultPart(XilinxManager::FormatAutomatic) } };
    for (const PartValue& value : values) {
        BuildStepProperty* property = propertyManager()->containsProperty(value.name);
        if (!property)
            continue;
        // Only a part of the configuration's own (MacroExpandedCustom) is
        // stored; following the design's part or the default is no change.
        if (parted && property->macroMode() != BuildStepProperty::MacroExpandedCustom)
            property->setComputedValueString(value.designValue);
        else if (!parted && property->macroMode() == BuildStepProperty::MacroUnexpanded)
            property->setComputedValueString(value.defaultValue);
    }
    // The top level follows the design while its property is unexpanded; a value in another mode
    // is left as it is.
    BuildStepProperty* top = propertyManager()->containsProperty(kTopLevel);
    if (top && top->macroMode() == BuildStepProperty::MacroUnexpanded)
        top->setComputedValueString(
            FirmwareBase::FirmwareDesignManager::instance()->topLevelInstanceName(bound));
    // Comes after the base class's refresh and before the widget's, once the part and top level
    // are up to date.
    refreshTargetPath();
    // The widget reads the part properties written above, so it has to come last. It marks this as
    // presenting, so the part does not return as a user's choice.
    if (m_widget)
        m_widget->refreshCurrentPart();
}

// The build target path of a named build target of the design's structure,
// with the Xilinx macros of the path resolved.
void XilinxBuildConfigurationTemplate::refreshTargetPath()
{
    // Called with a design bound: refreshDesignInformation() returns earlier without one, and
    // design() is used below without a test.
    BuildStepProperty* target_path
        = propertyManager()->containsProperty(QStringLiteral("buildTargetPath"));
    if (!target_path)
        return;
    QString target_name = kDefaultBuildTarget;
    // The name counts when exactly one such property exists. With none or several, the default
    // name stands and the path is not changed.
    if (getPropertyCount(QStringLiteral("buildTargetName")) == 1)
        target_name = getPropertyValueString(QStringLiteral("buildTargetName"));
    if (target_name == kDefaultBuildTarget)
        return;
    TervalonCore::DesignStructure* structure = design()->designStructure();
    TervalonCore::DesignTarget* target
        = structure ? structure->containsDesignTarget(target_name) : nullptr;
    if (!target)
        return;
    QSettings settings(
        TervalonCore::DesignManager::instance()->localSettingsPath(), QSettings::IniFormat);
    // Lower case applies unless the setting says otherwise, as an absent key reads as true.
    const bool lower
        = settings.value(QStringLiteral("Designs/General/create_lower_case_working_paths"), true)
              .toBool();
    // A property that does not exist is replaced by the manager's unknown name or version, so the
    // macros are defined in either case.
    const bool has_version = propertyManager()->containsProperty(kEnvironmentVersion) != nullptr;
    const bool has_toolchain = propertyManager()->containsProperty(kToolchain) != nullptr;
    const QString version = has_version ? getPropertyValueString(kEnvironmentVersion)
                                        : XilinxManager::unknownVersion();
    const QString toolchain
        = has_toolchain ? getPropertyValueString(kToolchain) : XilinxManager::unknownEnvironment();
    // "My Config" becomes "my_config" with lower-case paths and "My_Config" without; blanks are
    // replaced so that none reach the path from this name.
    QString config_name = configurationName();
    config_name.replace(QLatin1Char(' '), QLatin1Char('_'));
    TervalonCore::MacroExpander expander;
    expander.addMacro(
        QStringLiteral("BUILD_CONFIG_NAME"), lower ? config_name.toLower() : config_name);
    expander.addMacro(QStringLiteral("BACKEND_VENDOR_NAME"),
        lower ? QStringLiteral("xilinx") : QStringLiteral("Xilinx"));
    expander.addMacro(
        QStringLiteral("BACKEND_TOOLCHAIN_NAME"), lower ? toolchain.toLower() : toolchain);
    expander.addMacro(
        QStringLiteral("BACKEND_TOOLCHAIN_VERSION"), lower ? version.toLower() : version);
    // Macros are expanded before the path is cleaned, because their values can bring in doubled
    // separators or dots of their own.
    QString path = QDir::toNativeSeparators(
        QDir::cleanPath(expander.expandMacrosInExpression(target->targetPath(design()))));
    const QString separator = QDir::separator();
    // One pass halves a run of separators, so the loop repeats until none are doubled: four become
    // two, then one.
    while (path.contains(separator + separator))
        path.replace(separator + separator, separator);
    // The stored path begins with a separator, so "build/map" becomes "/build/map" where the
    // separator is a slash.
    if (!path.startsWith(separator))
        path.prepend(separator);
    target_path->setComputedValueString(path);
}

void XilinxBuildConfigurationTemplate::setMessage(
    RefreshMessages& messages, const QString& text, int type)
{
    // The text is the key, and the first entry wins: a later call with the same text neither adds
    // a line nor changes its type.
    if (!messages.contains(text))
        messages.insert(text, type);
}

RefreshMessages XilinxBuildConfigurationTemplate::checkedRefresh(
    RefreshMessages messages, bool clear_macros)
{
    // The base class starts with no messages and is told not to notify, since refresh() sends the
    // signals itself once the Xilinx checks are in.
    const RefreshMessages base
        = BuildConfiguration::refresh(RefreshMessages(), clear_macros, false);
    // insert() replaces the type of a text already present, so for equal texts the base class's
    // type holds here, unlike in setMessage().
    for (auto it = base.cbegin(); it != base.cend(); ++it)
        messages.insert(it.key(), it.value());
    XilinxManager* xilinx = XilinxManager::instance();
    const int error = Logging::Logger::Error;
    // A design without a top level has no type to refuse: it is told what is missing.
    if (design() && !design()->findDesignTopLevel())
        setMessage(messages,
            QStringLiteral(
                "The design \"%1\" has no top level: set its top-level file before building.")
                .arg(design()->designName()),
            error);
    else if (!design() || !xilinx->isValidTopLevelType(design()))
        setMessage(messages,
            QStringLiteral("Xilinx %1 does not support your design's top level type")
                .arg(m_hasFlow ? m_flow.label : QStringLiteral("ISE")),
            error);
    // These three have no usable default: a property that still matches its default is an error
    // that names what is wrong.
    const QList<QPair<QString, QString>> checks { { kPart,
                                                      QStringLiteral("Invalid part detected") },
        { kEnvironmentName, QStringLiteral("Invalid Xilinx environment detected") },
        { kEnvironmentPath, QStringLiteral("Invalid Xilinx environment path detected") } };
    for (const auto& check : checks) {
        const BuildStepProperty* property = propertyManager()->containsProperty(check.first);
        if (property && property->matchesDefault())
            setMessage(messages, check.second, error);
    }
    // Both version checks use the same text, so a version that is at its default and also not in
    // the list is reported once.
    if (const BuildStepProperty* version
        = propertyManager()->containsProperty(kEnvironmentVersion)) {
        const QString invalid = QStringLiteral("Invalid Xilinx environment version detected");
        if (version->matchesDefault())
            setMessage(messages, invalid, error);
        // The family is read from the toolchain property and not from the flow, so the check also
        // works without one. A toolchain other than exactly "Vivado" is checked against the ISE
        // versions.
        const QStringList known = getPropertyValueString(kToolchain) == QLatin1String("Vivado")
            ? xilinx->allVivadoEnvironmentVersions()
            : xilinx->allIseEnvironmentVersions();
        if (!known.contains(version->valueString(), Qt::CaseSensitive))
            setMessage(messages, invalid, error);
    }
    // A name with a value becomes a macro for later expansion, and one without gets a warning. A
    // part at its default therefore gives two messages: the error above and the warning here.
    for (const QString& name : { kTopLevel, kPart, kArchitecture, kDevice, kPackage, kSpeed,
             kEnvironmentName, kEnvironmentPath, kEnvironmentVersion }) {
        if (getPropertyMatchesDefault(name))
            setMessage(messages,
                QStringLiteral("Macro %{") + name
                    + QStringLiteral("} does not have a value set yet."),
                Logging::Logger::Warning);
        else
            macroExpanderObject()->addMacro(name, getPropertyValueString(name), QString());
    }
    // Refreshing writes no setting: a run makes the configuration's
    // installation active while it runs and puts the stored choice back.
    recordRefreshMessages(messages);
    return messages;
}

// A flow template records its own checks only, and sends the steps'
// unassigned outputs to its node (worked out at each refresh and never
// stored, so no change of the design's).
RefreshMessages XilinxBuildConfigurationTemplate::refresh(
    RefreshMessages messages, bool clear_macros, bool notify)
{
    // Without a flow the caller's messages go through the checks and are recorded along with the
    // new ones.
    if (!m_hasFlow) {
        messages = checkedRefresh(messages, clear_macros);
    } else {
        // Starting from an empty set keeps the caller's messages out of what this configuration
        // records; they are joined just for the result.
        const RefreshMessages own = checkedRefresh(RefreshMessages(), clear_macros);
        for (auto it = own.cbegin(); it != own.cend(); ++it)
            messages.insert(it.key(), it.value());
        // The found properties are the keys of the result; those that match in the configuration's
        // steps receive the flow's node.
        const auto found
            = findConfigurationStepProperty(QStringLiteral("customUnassignedNode"), false, QString());
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            it.key()->setComputedValueString(m_flow.unassignedNode);
    }
    // The new messages are announced before completion, so a listener for the end of the refresh
    // already has them.
    if (notify) {
        emit messagesChanged(messages);
        emit notifyRefreshCompleted();
    }
    return messages;
}

void XilinxBuildConfigurationTemplate::takePartFromWidget(
    const XilinxBuildConfigurationGeneralWidget* widget)
{
    if (!widget)
        return;
    // Each part property with what it would be without the user's choice:
    // the design's value, else the system default.
    XilinxManager* xilinx = XilinxManager::instance();
    TervalonCore::Interfaces::IDesign* bound = design();
    struct PartValue
    {
        QString name;
        XilinxManager::DeviceNameFormat format;
        QStringList followed;
        BuildStepProperty* property = nullptr;
    };
    // A row pairs a property with the format that draws its piece from the chooser and the two
    // values that need no choice of the user's. The combined part comes last and uses the
    // automatic format.
    QList<PartValue> values {
        { kArchitecture, XilinxManager::ArchitectureOnly,
            { xilinx->getXilinxArchitecture(bound), xilinx->defaultArchitecture() } },
        { kDevice, XilinxManager::DeviceOnly,
            { xilinx->getXilinxDevice(bound), xilinx->defaultDevice() } },
        { kPackage, XilinxManager::PackageOnly,
            { xilinx->getXilinxPackage(bound), xilinx->defaultPackage() } },
        { kSpeed, XilinxManager::SpeedOnly,
            { xilinx->getXilinxSpeed(bound), xilinx->defaultSpeed() } },
        { kPart, XilinxManager::FormatAutomatic,
            { xilinx->getXilinxPart(bound, XilinxManager::FormatAutomatic),
                xilinx->defaultPart(XilinxManager::FormatAutomatic) } } };
    // The five properties are looked up before one is written, so an absent property leaves the
    // old part whole instead of half replaced.
    for (PartValue& value : values) {
        value.property = propertyManager()->containsProperty(value.name, false, QString());
        if (!value.property)
            return;
    }
    // A value counts as the configuration's own when it equals neither the design's nor the
    // default. If the design has speed -1 and the default is -3, choosing -2 sets the custom mode,
    // which later refreshes respect, while choosing -1 leaves the mode as it was.
    for (const PartValue& value : std::as_const(values)) {
        value.property->setValueString(widget->currentPart(value.format));
        if (!value.followed.contains(value.property->valueString()))
            value.property->setMacroMode(BuildStepProperty::MacroExpandedCustom);
    }
}

// A configuration saved for a version that an installation of this
// machine has is bound to that installation; else the editor says why it
// cannot be.
XilinxBuildConfigurationTemplate::ExportResultFlags XilinxBuildConfigurationTemplate::importXml(
    QDomDocument* doc, QDomElement* object_node, QList<QPointer<QObject>>& import_list)
{
    // The base class reads the document first, as the properties used below come from it.
    const ExportResultFlags result = BuildConfiguration::importXml(doc, object_node, import_list);
    // Without a flow, or with the version check switched off, the saved installation is kept as it
    // was read.
    if (!m_hasFlow || !checkVendorToolVersionOnImport())
        return result;
    // Read before the properties are overwritten, so that the comparison below can tell whether
    // the import changed something.
    const QString version = getPropertyValueString(kEnvironmentVersion);
    const QString name = getPropertyValueString(kEnvironmentName);
    const QString path = getPropertyValueString(kEnvironmentPath);
    const XilinxInstallations installations { m_flow.family };
    bool found = false;
    const QString environment = installations.forVersion(version, &found);
    // Without a match the saved values stay and the editor shows a notice; the result of the
    // import itself is not changed by this.
    if (!found) {
        addInfoBarEntry(
            Marrowkit::InfoBarEntry(generateInfoBarEntryId(), importedEnvironmentNotice(version)));
        return result;
    }
    const QString new_path = installations.path(environment);
    propertyManager()->setPropertyValueString(kEnvironmentPath, new_path);
    propertyManager()->setPropertyValueString(kEnvironmentName, environment);
    // The name or the path may differ on this machine although the version is the same. Just then
    // is the update logged and the configuration marked as changed by loading.
    if (environment != name || new_path != path) {
        const QString notice
            = QStringLiteral("Updated local %1 environment parameters in build configuration \"%2\"")
                  .arg(m_flow.label, objectName());
        ITask::logMessageToTask(notice, exportTask(), Logging::Logger::Info);
        addModifiedOnLoadDetailsItem(notice);
        Core::ObjectManager::setSharedProperty(this, QStringLiteral("Changed On Load"), true);
    }
    return result;
}

QString XilinxBuildConfigurationTemplate::importedEnvironmentNotice(const QString& version) const
{
    const QString& tool = m_flow.label;
    // Unknown versions get their own wording, since there is no number to print after "v".
    const bool unknown = version == XilinxManager::unknownVersion();
    QString text = QStringLiteral("Build configuration \"%1\" was saved for ").arg(objectName())
        + (unknown ? QStringLiteral("an unknown version of Xilinx %1.").arg(tool)
                   : QStringLiteral("Xilinx %1 v%2.").arg(tool, version));
    // With installations configured, version 14.7 adds the sentence that this version is not
    // configured, while an unknown version adds nothing. With none configured, both get the
    // sentence that there are none.
    if (XilinxInstallations { m_flow.family }.configured()) {
        if (!unknown)
            text += QStringLiteral(" This version of %1 is not configured in your environment.").arg(tool);
    } else {
        // The ISE notice has always had two blanks after an unknown version.
        const bool two_blanks = unknown && m_flow.family == Flow::Ise;
        text += QStringLiteral("%1You don't have any %2 environments configured in your environment.")
                    .arg(two_blanks ? QStringLiteral("  ") : QStringLiteral(" "), tool);
    }
    return text;
}

Core::Interfaces::ITask::TaskResult XilinxBuildConfigurationTemplate::startBuild(
    RunType run_type, bool silent)
{
    if (!m_hasFlow)
        return BuildConfiguration::startBuild(run_type, silent);
    // The tools run with the configuration's installation: it is active,
    // its settings applied again, for the time of the run, and the stored
    // choice, also an empty or stale one, is put back afterwards.
    XilinxManager* xilinx = XilinxManager::instance();
    const XilinxInstallations installations { m_flow.family };
    const XilinxManager::EnvironmentScope scope = installations.scope();
    // Read before the switch below, as it is the value to put back afterwards.
    const QString stored = xilinx->storedActiveEnvironmentName(scope);
    const QString own = propertyManager()->getPropertyValueString(kEnvironmentName);
    // A name this machine does not know causes no switch here; aboutToRun() replaces such an
    // installation with the active one.
    if (installations.names().contains(own, Qt::CaseSensitive))
        xilinx->setActiveEnvironmentName(scope, own, true);
    // The result is held back so that the stored choice is put back after a failed run as well as
    // a successful one.
    const ITask::TaskResult result = BuildConfiguration::startBuild(run_type, silent);
    xilinx->restoreStoredActiveEnvironmentName(scope, stored);
    return result;
}

// A configuration whose installation this machine does not have runs with
// the active one of its family.
bool XilinxBuildConfigurationTemplate::aboutToRun()
{
    if (!m_hasFlow)
        return BuildConfiguration::aboutToRun();
    const XilinxInstallations installations { m_flow.family };
    // Tested first, because the replacement below needs an active installation to fall back on.
    if (!installations.configured()) {
        logError(tr("No Xilinx %1 environments have been defined. This configuration needs at "
                    "least one environment to run.")
                     .arg(m_flow.label));
        return false;
    }
    const QString active = installations.activeName();
    const QString active_path = installations.path(active);
    const QString current = propertyManager()->getPropertyValueString(kEnvironmentName);
    // The placeholder is tested by name as well as by absence from the list, so it is replaced in
    // either case.
    if (current == XilinxManager::unknownEnvironment()
        || !installations.names().contains(current, Qt::CaseSensitive)) {
        // Name, path and version are written together so that they describe one installation. The
        // refresh after them works out the build target path again, which may contain the version
        // as a macro.
        propertyManager()->setPropertyValueString(kEnvironmentName, active);
        propertyManager()->setPropertyValueString(kEnvironmentPath, active_path);
        propertyManager()->setPropertyValueString(kEnvironmentVersion, installations.activeVersion());
        refreshDesignInformation();
        logMessage(tr("This configuration won't run with its environment set to %1. Changing the "
                      "environment to be the active environment on this system, called %2.")
                       .arg(XilinxManager::unknownEnvironment(), active));
    }
    // The installation the run uses, the configuration's; a stored choice
    // (perhaps one that is gone) is not what runs.
    const QString used = propertyManager()->getPropertyValueString(kEnvironmentName);
    logMessage(QStringLiteral("%1 environment: \"%2\" at \"%3\"")
                   .arg(m_flow.label, used, installations.path(used)));
    logMessage(QStringLiteral("Target Xilinx part: ")
        + propertyManager()->getPropertyValueString(QStringLiteral("targetXilinxPart")));
    // Checked last, since the part is looked up in the installation that the steps above have
    // settled.
    return partOfferedForRun();
}

// The tools get the part the general settings show; one that the
// configuration's installation does not list would be refused by the tool
// or, worse, built for a device nobody chose. A catalogue that cannot be
// read leaves the part unchecked.
bool XilinxBuildConfigurationTemplate::partOfferedForRun()
{
    // A design that names only some of its part gets the default part in the
    // general settings, one nobody chose for it: the run is refused naming
    // the design's own part and what it lacks.
    const BuildStepProperty* shown = propertyManager()->containsProperty(kPart);
    // The unexpanded mode means that the part shown is not the configuration's own. A part the
    // user chose has the custom mode and skips this test, even if the design names only some of
    // its part.
    if (design() && shown && shown->macroMode() == BuildStepProperty::MacroUnexpanded) {
        // An empty text means that the design names a whole part or none, and the run goes on to
        // the check against the installation.
        const QString partial = partialPartText(design());
        if (!partial.isEmpty()) {
            logError(QStringLiteral("The target part of design \"%1\" is not whole: it %2. The configuration "
                                    "would build for the default part %3 instead, which was not chosen for the "
                                    "design. Give the design its whole part, or choose a part in the "
                                    "configuration's general settings; nothing was run.")
                         .arg(design()->designName(), partial, shown->valueString()));
            return false;
        }
    }
    const QString environment = propertyManager()->getPropertyValueString(kEnvironmentName);
    const QString part = propertyManager()->getPropertyValueString(kPart);
    const auto value = [this](const QString& name) { return propertyManager()->getPropertyValueString(name); };
    // Asks with the four separate pieces; the combined part name serves for the message alone.
    const XilinxManager::PartOffer offer = XilinxManager::instance()->partOffer(
        environment, value(kArchitecture), value(kDevice), value(kPackage), value(kSpeed));
    const QString text = XilinxManager::partOfferText(
        offer, true, part, m_flow.label, environment, QString(),
        QStringLiteral("in the configuration's general settings; nothing was run"));
    // Two outcomes let the run go on: a catalogue that could not be read, whose text is logged as
    // a plain message, and an empty text, which means there is nothing to object to. The others
    // are logged as an error and stop the run.
    if (offer == XilinxManager::PartUnknown || text.isEmpty()) {
        if (!text.isEmpty())
            logMessage(text);
        return true;
    }
    logError(text);
    return false;
}

void XilinxBuildConfigurationTemplate::handleEnvironmentChanged(const QString& new_environment_name)
{
    // The old name is kept for the task's message, as the property is overwritten at once.
    QString old_name;
    if (BuildStepProperty* name = propertyManager()->containsProperty(kEnvironmentName, false, QString())) {
        old_name = name->valueString();
        name->setValueString(new_environment_name);
    }
    // Path and version are looked up from the new name, so the three properties go on describing
    // the same installation.
    const XilinxInstallations installations { m_flow.family };
    propertyManager()->setPropertyValueString(kEnvironmentPath, installations.path(new_environment_name));
    propertyManager()->setPropertyValueString(kEnvironmentVersion, installations.version(new_environment_name));
    // The flow decides whether a switch also writes the toolchain label; otherwise the property
    // keeps its value.
    if (m_flow.switchSetsToolchain)
        propertyManager()->setPropertyValueString(kToolchain, m_flow.label);
    setRefreshDue();
    // The task gathers the log of the switch. It is handed to the object manager and is not
    // deleted here.
    auto* task = new Core::Task(QStringLiteral("Switching %1 Environment").arg(m_flow.label), true, nullptr);
    Core::CorvexaCoreApplication::objectManager()->registerObject(task, Core::CorvexaCategory(QString()));
    task->startTask(-1,
        QStringLiteral("Switching %1 environment settings from %2 to %3:")
            .arg(m_flow.label, old_name, new_environment_name),
        Logging::Logger::Info);
    // Runs after the version was stored, because the steps' property files are chosen by it.
    initializeSteps(task);
    // Sets the same design again on purpose: this repeats the refresh of part, top level, target
    // path and widget for the new installation. The step dependencies follow once the steps are
    // set up.
    setDesign(design());
    initializeStepDependencies();
    task->completeTask(ITask::TaskResultDependantOnLog, QString(), Logging::Logger::Info);
}

QWidget* XilinxBuildConfigurationTemplate::generalSettingsWidget()
{
    // Created at the first call and then reused, so the signals below are connected once per
    // widget and a change is not handled twice.
    if (m_widget)
        return m_widget.data();
    if (m_flow.createGeneralSettingsWidget)
        m_widget = m_flow.createGeneralSettingsWidget(this);
    // Reached with null if the flow has no function for the widget or that function returned none;
    // the base class then supplies its own.
    if (!m_widget)
        return BuildConfiguration::generalSettingsWidget();
    if (QLayout* layout = m_widget->layout())
        layout->setContentsMargins(0, 0, 0, 0);
    connect(m_widget.data(), &XilinxBuildConfigurationGeneralWidget::environmentChanged, this,
        &XilinxBuildConfigurationTemplate::handleEnvironmentChanged);
    connect(m_widget.data(), &XilinxBuildConfigurationGeneralWidget::deviceChanged, this,
        &XilinxBuildConfigurationTemplate::handleDeviceChangedFromWidgetSide);
    return m_widget.data();
}

void XilinxBuildConfigurationTemplate::handleDeviceChangedFromWidgetSide()
{
    // The signal carries no part, so it is fetched from the widget here; takePartFromWidget()
    // returns at once on null.
    takePartFromWidget(m_widget.data());
}

} // namespace Plugins
