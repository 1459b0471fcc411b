/*
 * Keeps the user's custom build configurations, mirrors them as files in the session folder, and
 * gives one access point to the steps, templates and file parsers that pool objects provide. The
 * constructor registers the factories and the default provider, which loading files relies on;
 * initialize then fills the observer from disk and finalize writes its contents back. Lookups of
 * steps and templates ask the providers in pool order and take the first that answers. File import
 * and export choose a parser by the ending of the file name and leave the work to it. The observer
 * holds the custom configurations, and a shared property on each remembers its file.
 */
#include "buildmanager.h"

#include "buildconfiguration.h"
#include "builddefaultprovider.h"
#include "buildstepcleandesign.h"
#include "buildstepcustomcommand.h"
#include "buildstepopenfile.h"
#include "buildstepprocessgeneratedfiles.h"
#include "buildstepproperty.h"

#include <interfaces/ibuildconfigurationprovider.h>
#include <builds/ibuildstepprovider.h>
#include <interfaces/idesign.h>
#include <interfaces/parsercategories.h>
#include <interfaces/idesignmanager.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/programend.h>
#include <corvexacore/xmltext.h>
#include <corvexagui/corvexaapplication.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QMutex>

namespace TervalonCore {

using Core::Interfaces::ITask;
using Logging::Logger;

BuildManager* BuildManager::m_Instance = nullptr;

namespace {

// Key of the shared property that holds a configuration's file path.
// BuildDefaultProvider::parseBuildConfigFromFile writes the same key as a literal, so the two must
// stay equal.
const QString kCustomFile = QStringLiteral("CustomConfigFile");
// Must match the ending that BuildDefaultProvider::configurationNameOfFile strips, or the files
// written by finalize would get no name when loaded again.
const QString kEnding = QStringLiteral(".tvb.xml");

void logToSystem(const QString& message, Logger::MessageType type)
{
    Logger::instance()->logMessage(QString(), type, message);
}

// Without an object pool the list is empty, so the lookups built on it find nothing instead of
// failing.
QList<QObject*> poolObjects(const char* interface_id)
{
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    return pool ? pool->registeredInterfaces(QLatin1String(interface_id)) : QList<QObject*>();
}

// The interface id comes from the type itself, and the cast drops an object that is registered
// under the id but does not implement the interface. Pool order is kept, and it decides which
// provider wins when several know the same name.
template<typename Interface>
QList<Interface*> poolInterfaces()
{
    QList<Interface*> result;
    for (QObject* object : poolObjects(qobject_interface_iid<Interface*>()))
        if (auto* cast = qobject_cast<Interface*>(object))
            result.append(cast);
    return result;
}

} // namespace

// Holds plain pointers, so deleting it in the destructor deletes neither the provider nor the
// observer.
struct BuildManager::Data
{
    ExecStyle executionStyle = GraphicalExecution;
    BuildDefaultProvider* provider = nullptr;
    CoreGui::TreeNode* observer = nullptr;
};

// The first call creates the manager while the mutex is held. The mutex is not recursive, so
// nothing the constructor calls may come back to instance() on the same thread, or it would block
// forever.
BuildManager* BuildManager::instance()
{
    static QMutex mutex;
    const QMutexLocker locker(&mutex);
    if (!m_Instance)
        m_Instance = new BuildManager;
    return m_Instance;
}

BuildManager::BuildManager()
    : d(new Data)
{
    // Each class is registered under its own factory tag, so that a configuration and its steps
    // can be created again from the type named in a file. This has to be done before initialize
    // runs, which skips files whose factory is not found.
    Interfaces::IDesignManager* designs = Interfaces::IDesignManager::instance();
    designs->registerFactoryInterface(
        &BuildConfiguration::factory, Core::FactoryItemID(BuildConfiguration::staticInstanceFactoryInfo().factoryTag()));
    designs->registerFactoryInterface(
        &BuildStepCustomCommand::factory,
        Core::FactoryItemID(BuildStepCustomCommand::staticInstanceFactoryInfo().factoryTag()));
    designs->registerFactoryInterface(
        &BuildStepOpenFile::factory, Core::FactoryItemID(BuildStepOpenFile::staticInstanceFactoryInfo().factoryTag()));
    designs->registerFactoryInterface(
        &BuildStepProcessGeneratedFiles::factory,
        Core::FactoryItemID(BuildStepProcessGeneratedFiles::staticInstanceFactoryInfo().factoryTag()));
    designs->registerFactoryInterface(
        &BuildStepCleanDesign::factory,
        Core::FactoryItemID(BuildStepCleanDesign::staticInstanceFactoryInfo().factoryTag()));
    designs->registerFactoryInterface(
        &BuildStepProperty::factory, Core::FactoryItemID(BuildStepProperty::staticInstanceFactoryInfo().factoryTag()));

    // This one object implements the step, template and parser interfaces, so registering it once
    // makes it visible to all three kinds of lookup. Without a pool it exists but no lookup finds
    // it.
    d->provider = new BuildDefaultProvider;
    if (Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager())
        pool->registerObject(d->provider, Core::CorvexaCategory(QString()));

    d->observer = new CoreGui::TreeNode(tr("Your Configuration Templates"), this);
    d->observer->enableCategorizedDisplay(0);
    // Names are unique among the custom configurations; a clash is refused.
    d->observer->enableNamingControl(2, 1, 3, 3);
}

BuildManager::~BuildManager()
{
    delete d;
}

QString BuildManager::customConfigurationsPath()
{
    return CoreGui::CorvexaApplication::applicationSessionPath() + QStringLiteral("/session/builds/custom");
}

// Path separators in the name become underscores, so that a name cannot point into a subfolder:
// "fast/low" is stored as "fast_low.tvb.xml" directly in the custom folder.
QString BuildManager::customConfigurationFilePath(const QString& name)
{
    QString file = name;
    file.replace(QLatin1Char('/'), QLatin1Char('_'));
    file.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return customConfigurationsPath() + QDir::separator() + file + kEnding;
}

BuildManager::ExecStyle BuildManager::executionStyle() const { return d->executionStyle; }
void BuildManager::setExecutionStyle(ExecStyle style) { d->executionStyle = style; }
CoreGui::TreeNode* BuildManager::customBuildConfigurationObserver() const { return d->observer; }

// Loads the files below the custom folder into the observer. A file that fails is skipped and the
// rest still load. Expects the factories registered by the constructor.
void BuildManager::initialize()
{
    const QString folder = customConfigurationsPath();
    QStringList files;
    // Subfolders and hidden files are included. The iterator promises no sorted order, so when two
    // subfolders hold a file of the same name, whichever is read first keeps the name and the
    // other is refused on attaching.
    QDirIterator it(folder, {QStringLiteral("*") + kEnding}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    logToSystem(QStringLiteral("Registering build configurations from all folders underneath the following "
                               "directory: ")
                    + folder,
                Logger::Info);
    // Returns before the processing cycle starts, so no cycle is left open.
    if (files.isEmpty()) {
        logToSystem(QStringLiteral("Build configurations found during initialization: 0"), Logger::Info);
        return;
    }
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    // Paired with endProcessingCycle after the loop. Failures inside the loop use continue, never
    // return, so the end is reached for any mix of good and bad files.
    d->observer->startProcessingCycle();
    for (const QString& path : std::as_const(files)) {
        QString error;
        const QString prefix = QStringLiteral("Failed to import build configuration from file: ") + path;
        const Core::InstanceFactoryInfo info = loadInstanceFactoryInfoFromFile(path, &error);
        if (!info.isValid()) {
            logToSystem(prefix + QStringLiteral(". Error: ") + error, Logger::Error);
            continue;
        }
        // A missing pool is handled like a missing factory: each file is reported and skipped, and
        // the pool is not dereferenced below.
        if (!pool || !pool->factoryReference(info.factoryName())) {
            logToSystem(prefix + QStringLiteral(". Cannot find factory: ") + info.factoryName(), Logger::Error);
            continue;
        }
        QObject* object = pool->createInstance(info);
        if (!object) {
            logToSystem(prefix + QStringLiteral(". Failed to produce configuration in factory: ") + info.factoryName(),
                        Logger::Error);
            continue;
        }
        auto* configuration = qobject_cast<BuildConfiguration*>(object);
        if (!configuration) {
            delete object;
            continue;
        }
        // Has to come before loadFromFile, since it governs that import.
        configuration->setCheckVendorToolVersionOnImport(false);
        const auto result = configuration->loadFromFile(path, &error);
        // A load flagged Incomplete still registers the configuration; only a result that is
        // neither complete nor incomplete drops it.
        if (result != Core::Interfaces::IExportable::Complete && !(result & Core::Interfaces::IExportable::Incomplete)) {
            logToSystem(prefix + QStringLiteral(". Error: ") + error, Logger::Error);
            delete configuration;
            continue;
        }
        // The name is set before attaching because the observer checks names for clashes at that
        // point.
        configuration->setObjectName(BuildDefaultProvider::configurationNameOfFile(path));
        // If attaching is refused, ownership has not passed to the observer, so the configuration
        // is deleted here.
        if (!d->observer->attachSubject(configuration, Core::Observer::SpecificObserverOwnership, &error)) {
            logToSystem(QStringLiteral("Failed to attach registered build configuration from file: ") + path
                            + QStringLiteral(". Error: ") + error,
                        Logger::Error);
            delete configuration;
            continue;
        }
        logToSystem(QStringLiteral("Successfully registered template build configuration from file: ") + path,
                    Logger::Info);
        // Remembers where the configuration came from, so that finalize can remove this file after
        // writing it under another path. The modified flag is cleared last, as what is in memory
        // was just read from disk.
        Core::ObjectManager::setSharedProperty(configuration, kCustomFile, path);
        configuration->setNotModified();
    }
    d->observer->endProcessingCycle(true);
    logToSystem(QStringLiteral("Build configurations found during initialization: %1").arg(d->observer->subjectCount()),
                Logger::Info);
    // Attaching the loaded configurations is not a change by the user, so the observer is reset to
    // unmodified at the end.
    d->observer->setModificationState(false, Core::Interfaces::IModificationNotifier::NotificationTargets(3));
}

// Writes every custom configuration to its file, changed or not. It also runs after each
// successful addCustomBuildConfiguration, so it must leave the manager usable and cannot assume
// that the program is ending.
void BuildManager::finalize()
{
    // The cast is null when the program runs with a plain QCoreApplication, where there is no
    // cursor to override. The flag also keeps setOverrideCursor and restoreOverrideCursor paired,
    // as Qt stacks these calls.
    const bool cursor = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    // Creates the folder with its missing parents before the first save; an existing folder is
    // left as it is.
    QDir().mkpath(customConfigurationsPath());
    for (int i = 0; i < d->observer->subjectCount(); ++i) {
        auto* configuration = qobject_cast<BuildConfiguration*>(d->observer->subjectAt(i));
        if (!configuration)
            continue;
        configuration->setExportItemFlags(BuildConfiguration::ExportDefaultProperties);
        // The target is built from the current name and lies directly in the custom folder. A
        // configuration loaded from a subfolder, such as "custom/sub/x.tvb.xml", therefore moves
        // up to "custom/x.tvb.xml" if its name is still "x".
        const QString target = customConfigurationFilePath(configuration->configurationName());
        // Empty for a configuration that has never been tied to a file; then there is nothing to
        // remove below.
        const QString previous =
            Core::ObjectManager::getSharedProperty(configuration, kCustomFile).value().toString();
        QString error;
        const auto result = configuration->saveToFile(target, &error, BuildConfiguration::ExportItemsDefault);
        // On failure the remembered path and the modified flag stay as they were, so a later call
        // still knows which old file to replace.
        if (result != Core::Interfaces::IExportable::Complete && !(result & Core::Interfaces::IExportable::Incomplete)) {
            logToSystem(QStringLiteral("Failed to save build configuration to file: ") + target
                            + QStringLiteral(". Error: ") + error,
                        Logger::Error);
            continue;
        }
        // A renamed configuration leaves its old file only once the new one is written.
        // A file outside the custom configurations folder is never touched.
        QString removeError;
        // The order of the tests matters. Absolute paths are compared first, so the file just
        // written is not removed when the name is unchanged. A path that the guard refuses ends
        // the chain quietly, and only a removal that was permitted but failed is logged.
        if (!previous.isEmpty() && QFileInfo(previous).absoluteFilePath() != QFileInfo(target).absoluteFilePath()
            && QFile::exists(previous)
            && Core::GuardedRemoval::refusalReason(previous, customConfigurationsPath()).isEmpty()
            && !Core::GuardedRemoval::removeFile(previous, customConfigurationsPath(), &removeError))
            logToSystem(QStringLiteral("Failed to remove old build configuraiton file at: ") + previous
                            + QStringLiteral(". Error: ") + removeError,
                        Logger::Error);
        // From here on the new file is the previous one, so a second rename removes this file and
        // not the first.
        Core::ObjectManager::setSharedProperty(configuration, kCustomFile, target);
        configuration->setNotModified();
    }
    if (cursor)
        QApplication::restoreOverrideCursor();
}

// On success the observer owns the configuration and all custom configurations have been saved. On
// false it still belongs to the caller; for a null configuration error_msg is left untouched.
bool BuildManager::addCustomBuildConfiguration(BuildConfiguration* configuration, QString* error_msg,
                                               const Core::CorvexaCategory& category)
{
    if (!configuration)
        return false;
    if (!d->observer->attachSubject(configuration, Core::Observer::SpecificObserverOwnership, error_msg))
        return false;
    // The category is stored under this observer's id, so it applies to the configuration's place
    // in this tree only. An empty category sets nothing.
    if (!category.levels().isEmpty())
        Core::ObjectManager::setMultiContextPropertyValue(configuration, QStringLiteral("cvx.core.CategoryMap"),
                                                          QVariant::fromValue(category), d->observer->observerID());
    finalize();
    return true;
}

bool BuildManager::removeCustomBuildConfiguration(const QString& name)
{
    QObject* subject = d->observer->subjectReference(name);
    return subject && d->observer->detachSubject(subject);
}

// Despite the name it returns the configuration itself, or null. The observer keeps ownership, so
// the caller must not delete it. The comparison is exact and case-sensitive.
BuildConfiguration* BuildManager::containsCustomBuildConfiguration(const QString& name) const
{
    for (int i = 0; i < d->observer->subjectCount(); ++i)
        if (auto* configuration = qobject_cast<BuildConfiguration*>(d->observer->subjectAt(i)))
            if (configuration->configurationName() == name)
                return configuration;
    return nullptr;
}

QStringList BuildManager::customBuildConfigurationNames() const
{
    QStringList names;
    for (BuildConfiguration* configuration : customBuildConfigurations())
        names.append(configuration->configurationName());
    return names;
}

// Returns a separate list, so a caller can detach configurations while walking through it.
// Subjects of another type are left out, whereas customBuildConfigurationCount counts every
// subject.
QList<BuildConfiguration*> BuildManager::customBuildConfigurations() const
{
    QList<BuildConfiguration*> list;
    for (int i = 0; i < d->observer->subjectCount(); ++i)
        if (auto* configuration = qobject_cast<BuildConfiguration*>(d->observer->subjectAt(i)))
            list.append(configuration);
    return list;
}

int BuildManager::customBuildConfigurationCount() const { return d->observer->subjectCount(); }

void BuildManager::clearCustomBuildConfigurations()
{
    // A configuration that is building stays until its build has ended.
    for (BuildConfiguration* configuration : customBuildConfigurations()) {
        if (configuration->state() == ITask::TaskBusy)
            continue;
        // Detached before it is deleted, so the observer does not hold a dangling subject.
        d->observer->detachSubject(configuration);
        delete configuration;
    }
}

QList<Interfaces::IBuildStepProvider*> BuildManager::buildStepProviders() const
{
    return poolInterfaces<Interfaces::IBuildStepProvider>();
}

// Each provider is simply asked to create the step, and the first one that returns an object wins.
// A created step goes to the caller; null means that no provider knows the name.
Interfaces::BuildStep* BuildManager::buildStep(const QString& step_name) const
{
    for (Interfaces::IBuildStepProvider* provider : buildStepProviders())
        if (Interfaces::BuildStep* step = provider->buildStep(step_name))
            return step;
    return nullptr;
}

// An empty icon cannot tell an unknown step from one without an icon, so the provider is chosen by
// its list of step names. All step types are requested, because some steps are listed for certain
// types only.
QIcon BuildManager::buildStepIcon(const QString& step_name) const
{
    for (Interfaces::IBuildStepProvider* provider : buildStepProviders())
        if (provider->providedBuildSteps(Interfaces::BuildStep::StepsAll, QString()).contains(step_name))
            return provider->buildStepIcon(step_name);
    return QIcon();
}

Core::CorvexaCategory BuildManager::buildStepCategory(const QString& step_name) const
{
    for (Interfaces::IBuildStepProvider* provider : buildStepProviders())
        if (provider->providedBuildSteps(Interfaces::BuildStep::StepsAll, QString()).contains(step_name))
            return provider->buildStepCategory(step_name);
    return Core::CorvexaCategory(QString());
}

// The providers' lists are joined in pool order; a name offered by two providers appears twice.
QStringList BuildManager::buildStepNames(Interfaces::BuildStep::StepTypeFlags types, const QString& filter) const
{
    QStringList names;
    for (Interfaces::IBuildStepProvider* provider : buildStepProviders())
        names += provider->providedBuildSteps(types, filter);
    return names;
}

QList<Interfaces::IBuildConfigurationProvider*> BuildManager::templateBuildConfigurationProviders() const
{
    return poolInterfaces<Interfaces::IBuildConfigurationProvider>();
}

// The first provider that returns a configuration wins, and the result goes to the caller. It is
// not added to the custom ones; that takes addCustomBuildConfiguration.
BuildConfiguration* BuildManager::templateBuildConfiguration(const QString& template_name) const
{
    for (Interfaces::IBuildConfigurationProvider* provider : templateBuildConfigurationProviders())
        if (BuildConfiguration* configuration = provider->buildConfiguration(template_name))
            return configuration;
    return nullptr;
}

// The design may be null; the providers then get default-constructed parameters instead of those
// of a design.
QStringList BuildManager::templateBuildConfigurationNames(Interfaces::IDesign* design) const
{
    const DesignIdParameters parameters = design ? design->designIdParameters() : DesignIdParameters();
    QStringList names;
    for (Interfaces::IBuildConfigurationProvider* provider : templateBuildConfigurationProviders())
        names += provider->providedBuildConfigurations(parameters);
    return names;
}

// Reads only as much as is needed to know which object to create, not the configuration's content.
// On failure the returned info is invalid, and error_msg, which may be null, tells why.
Core::InstanceFactoryInfo BuildManager::loadInstanceFactoryInfoFromFile(const QString& file_name,
                                                                        QString* error_msg) const
{
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString text = QStringLiteral("Build configuration could not be loaded from file. File \"%1\" could not "
                                            "be opened in ReadOnly mode.")
                                 .arg(file_name);
        if (error_msg)
            *error_msg = text;
        logToSystem(text, Logger::Error);
        return Core::InstanceFactoryInfo();
    }
    QDomDocument document;
    QString parseError;
    int line = 0;
    int column = 0;
    // The document's own encoding (UTF-8 by default) decides, never Latin-1.
    if (!Core::XmlText::parse(&document, &file, &parseError, &line, &column)) {
        // The parser's own text is inserted last. A "%1" inside it is thus kept literally and not
        // taken as a place for a later argument.
        const QString text = QStringLiteral("The build configuration input file could not be parsed by QDomDocument. "
                                            "Error on line %1 column %2: %3")
                                 .arg(line)
                                 .arg(column)
                                 .arg(parseError);
        if (error_msg)
            *error_msg = text;
        Logger::instance()->logPriorityMessage(QString(), Logger::Error, text);
        return Core::InstanceFactoryInfo();
    }
    const QDomElement root = document.documentElement();
    // The element names are matched with their prefix as written. A missing element gives a null
    // element whose text is empty, so a well-formed XML file of another kind is caught by the
    // validity check below and not here.
    Core::InstanceFactoryInfo info(QStringLiteral("Design Factory"),
                                   root.firstChildElement(QStringLiteral("tervalon:configurationType")).text());
    info.setInstanceName(root.firstChildElement(QStringLiteral("tervalon:name")).text());
    if (!info.isValid()) {
        if (error_msg)
            *error_msg = QStringLiteral("The build configuration input file does not contain valid instance factory "
                                        "info.");
        return Core::InstanceFactoryInfo();
    }
    return info;
}

// Picks the first parser in pool order with a format for this category whose suffix fits the file
// name. The format pointer must not be null. A format given by the caller is kept and plays no
// part in the choice; an empty one is filled in from the matching entry.
Interfaces::IBuildConfigurationParser* BuildManager::parserFor(const QString& file_name, const QString& category,
                                                               QString* format) const
{
    const QString name = QFileInfo(file_name).fileName();
    for (QObject* object : poolObjects("com.Core.Interfaces.IBuildConfigurationParser/1.0")) {
        auto* parser = qobject_cast<Interfaces::IBuildConfigurationParser*>(object);
        if (!parser)
            continue;
        const QMap<QString, QString> formats =
            parser->buildConfigParserSupportedFormats(Core::CorvexaCategory(category), DesignIdParameters());
        // A suffix matches the end of the name, so names with dots keep working.
        for (auto it = formats.cbegin(); it != formats.cend(); ++it) {
            // With the key "tvb.xml", "a.b.tvb.xml" has 11 characters, more than the 7 + 1 of the
            // suffix and its dot, and matches. A file called just ".tvb.xml" has exactly 8 and is
            // refused, because no name would be left.
            if (name.endsWith(QLatin1Char('.') + it.key()) && name.size() > it.key().size() + 1) {
                if (format->isEmpty())
                    *format = it.value();
                return parser;
            }
        }
    }
    return nullptr;
}

// The format is taken by value so that parserFor can fill in an empty one without changing the
// caller's string. A null configuration gives false without a log entry; otherwise the parser's
// own result is returned unchanged.
bool BuildManager::parseConfigurationToFile(BuildConfiguration* configuration, const QString& file_name,
                                            QString format,
                                            Interfaces::IBuildConfigurationParser::BuildConfigParserOptions options,
                                            ITask* task)
{
    if (!configuration)
        return false;
    if (auto* parser = parserFor(file_name, QLatin1String(Constants::ACTIONS_OUTPUT_PARSERS), &format))
        return parser->parseBuildConfigToFile(configuration, file_name, format, options, task);
    // Both texts go into one arg() call, which replaces the places in a single pass, so a "%2"
    // inside a configuration name stays as it is.
    Logger::instance()->logPriorityMessage(
        QString(), Logger::Error,
        QStringLiteral("Build configuration \"%1\" could not be parsed to file \"%2\". The output format is not "
                       "supported by any loaded plugins.")
            .arg(configuration->configurationName(), file_name));
    return false;
}

// The returned configuration belongs to the caller and is not added to the custom ones. Null means
// that no parser fits the file name or that the chosen parser gave up.
BuildConfiguration* BuildManager::parseConfigurationFromFile(
    const QString& file_name, QString format, Interfaces::IBuildConfigurationParser::BuildConfigParserOptions options,
    ITask* task)
{
    auto* parser = parserFor(file_name, QLatin1String(Constants::ACTIONS_INPUT_PARSERS), &format);
    if (!parser) {
        ITask::logMessageToTask(QStringLiteral("File \"%1\" could not be parsed as a build configuration. The "
                                                       "input format is not supported by any loaded plugins.")
                                            .arg(file_name),
                                        task, Logger::Error);
        return nullptr;
    }
    // The parser may already have logged the exact cause to the task; the messages below add only
    // the overall outcome.
    BuildConfiguration* configuration = parser->parseBuildConfigFromFile(file_name, format, options, task);
    if (configuration)
        ITask::logMessageToTask(
            QStringLiteral("Successfully parsed build configuration from input file: %1").arg(file_name), task,
            Logger::Info);
    else if (!Core::ProgramEnd::isRequested())
        // A reading stopped by the program's end is given up, which whoever
        // asked for it says once; the file is not what failed.
        ITask::logMessageToTask(
            QStringLiteral("Failed to parse build configuration from input file: %1").arg(file_name), task,
            Logger::Error);
    return configuration;
}

} // namespace TervalonCore
