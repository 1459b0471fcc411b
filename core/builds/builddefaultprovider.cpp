/*
 * Supplies the built-in build steps and an empty configuration template by name, and turns a
 * build-configuration file into a BuildConfiguration. BuildManager finds this object through the
 * object pool and asks it for names and for the step, icon, category or template behind a name.
 * Reading a file goes back to BuildManager for the factory information, lets the pool create the
 * object, and then loads the same file into it. No state is kept between calls, and a created step
 * or configuration is handed to the caller.
 */
#include "builddefaultprovider.h"

#include "buildconfiguration.h"
#include "buildmanager.h"
#include "buildstepcleandesign.h"
#include "buildstepcustomcommand.h"
#include "buildstepopenfile.h"
#include "buildstepprocessgeneratedfiles.h"

#include <interfaces/parsercategories.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>

#include <QCoreApplication>
#include <QFileInfo>

namespace TervalonCore {

using Core::Interfaces::ITask;
using Interfaces::BuildStep;

BuildDefaultProvider::BuildDefaultProvider(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("Default Build Provider"));
}

QStringList BuildDefaultProvider::providedBuildSteps(BuildStep::StepTypeFlags types, const QString&) const
{
    // These two steps are offered whatever types is, even with no flag set; the filter has no
    // influence on the result.
    QStringList names{BuildStepCustomCommand::staticStepName(), BuildStepOpenFile::staticStepName()};
    if (types & BuildStep::StepPreperation)
        names << BuildStepCleanDesign::staticStepName();
    if (types & BuildStep::StepFinalization)
        names << BuildStepCleanDesign::staticStepName() << BuildStepProcessGeneratedFiles::staticStepName();
    return names;
}

// The step is created without a parent, so the caller has to take ownership. An unknown name gives
// null, which lets BuildManager::buildStep go on to the next provider. A new step needs a branch
// here and in the icon and category lookups, and its name in providedBuildSteps.
BuildStep* BuildDefaultProvider::buildStep(const QString& name) const
{
    if (name == BuildStepCustomCommand::staticStepName())
        return new BuildStepCustomCommand;
    if (name == BuildStepCleanDesign::staticStepName())
        return new BuildStepCleanDesign;
    if (name == BuildStepProcessGeneratedFiles::staticStepName())
        return new BuildStepProcessGeneratedFiles;
    if (name == BuildStepOpenFile::staticStepName())
        return new BuildStepOpenFile;
    return nullptr;
}

QIcon BuildDefaultProvider::buildStepIcon(const QString& name) const
{
    if (name == BuildStepCustomCommand::staticStepName())
        return BuildStepCustomCommand::staticStepIcon();
    if (name == BuildStepCleanDesign::staticStepName())
        return BuildStepCleanDesign::staticStepIcon();
    if (name == BuildStepProcessGeneratedFiles::staticStepName())
        return BuildStepProcessGeneratedFiles::staticStepIcon();
    if (name == BuildStepOpenFile::staticStepName())
        return BuildStepOpenFile::staticStepIcon();
    return QIcon();
}

Core::CorvexaCategory BuildDefaultProvider::buildStepCategory(const QString& name) const
{
    if (name == BuildStepCustomCommand::staticStepName())
        return BuildStepCustomCommand::staticStepCategory();
    if (name == BuildStepCleanDesign::staticStepName())
        return BuildStepCleanDesign::staticStepCategory();
    if (name == BuildStepProcessGeneratedFiles::staticStepName())
        return BuildStepProcessGeneratedFiles::staticStepCategory();
    if (name == BuildStepOpenFile::staticStepName())
        return BuildStepOpenFile::staticStepCategory();
    return Core::CorvexaCategory(QString());
}

QStringList BuildDefaultProvider::providedBuildConfigurations(const DesignIdParameters&) const
{
    return {tr("Configuration Template")};
}

BuildConfiguration* BuildDefaultProvider::buildConfiguration(const QString& name) const
{
    // The name is compared with the translated text, so it has to come from
    // providedBuildConfigurations under the same language. The new configuration itself gets a
    // different, untranslated name.
    if (name != tr("Configuration Template"))
        return nullptr;
    return new BuildConfiguration(QStringLiteral("Build Configuration Template"));
}

// The text depends on the running application's name. It is both the value offered in the format
// table and the value parseBuildConfigFromFile compares with, so both must go through this
// function.
QString BuildDefaultProvider::formatName()
{
    return QCoreApplication::applicationName() + QStringLiteral(" Build Configuration File");
}

QMap<QString, QString> BuildDefaultProvider::buildConfigParserSupportedFormats(const Core::CorvexaCategory& category,
                                                                               const DesignIdParameters&) const
{
    // An empty category means no restriction and matches too. The key is the suffix without its
    // leading dot, because BuildManager::parserFor puts the dot in front itself.
    if (category.levels().isEmpty() || category == Core::CorvexaCategory(QLatin1String(Constants::ACTIONS_INPUT_PARSERS)))
        return {{QStringLiteral("tvb.xml"), formatName()}};
    return {};
}

QString BuildDefaultProvider::configurationNameOfFile(const QString& file_name)
{
    const QString name = QFileInfo(file_name).fileName();
    const QString ending = QStringLiteral(".tvb.xml");
    // "top.v2.tvb.xml" has 14 characters and the ending 8, so the first 6, "top.v2", remain. A
    // bare ".tvb.xml" would leave no name and counts as no match; the comparison is
    // case-sensitive.
    if (!name.endsWith(ending) || name.size() == ending.size())
        return QString();
    return name.left(name.size() - ending.size());
}

BuildConfiguration* BuildDefaultProvider::parseBuildConfigFromFile(const QString& file_name, const QString& format,
                                                                   BuildConfigParserOptions, ITask* task)
{
    const QString prefix = QStringLiteral("Failed to import build configuration from file: ") + file_name;
    // Tested before the name check below, which would also reject an empty file name but without a
    // message.
    if (file_name.isEmpty()) {
        ITask::logMessageToTask(prefix + QStringLiteral(". Empty file name specified."), task, Logging::Logger::Error);
        return nullptr;
    }
    const QString name = configurationNameOfFile(file_name);
    // A foreign ending or format is turned down without a message here;
    // BuildManager::parseConfigurationFromFile reports the null result.
    if (name.isEmpty() || format != formatName())
        return nullptr;
    QString error;
    // The class to create is written in the file, so the file is read once for the factory
    // information and again by loadFromFile once the object exists.
    const Core::InstanceFactoryInfo info = BuildManager::instance()->loadInstanceFactoryInfoFromFile(file_name, &error);
    if (!info.isValid()) {
        ITask::logMessageToTask(prefix + QStringLiteral(". Error: ") + error, task, Logging::Logger::Error);
        return nullptr;
    }
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    if (!pool->factoryReference(info.factoryName())) {
        ITask::logMessageToTask(prefix + QStringLiteral(". Cannot find factory: ") + info.factoryName(), task,
                                Logging::Logger::Error);
        return nullptr;
    }
    QObject* object = pool->createInstance(info);
    if (!object) {
        ITask::logMessageToTask(prefix + QStringLiteral(". Failed to produce configuration in factory: ")
                                    + info.factoryName(),
                                task, Logging::Logger::Error);
        return nullptr;
    }
    // The factory named in the file may produce some other QObject. Until the cast succeeds the
    // object belongs to this function, so it is deleted on failure.
    auto* configuration = qobject_cast<BuildConfiguration*>(object);
    if (!configuration) {
        delete object;
        ITask::logMessageToTask(prefix + QStringLiteral(". The constructed object using the factory information is not "
                                                        "a valid build configuration."),
                                task, Logging::Logger::Error);
        return nullptr;
    }
    const auto result = configuration->loadFromFile(file_name, &error);
    // A result with the Incomplete flag is accepted like a complete one; any other result discards
    // the half-built object.
    if (result != Core::Interfaces::IExportable::Complete && !(result & Core::Interfaces::IExportable::Incomplete)) {
        ITask::logMessageToTask(prefix + QStringLiteral(". Error: ") + error, task, Logging::Logger::Error);
        delete configuration;
        return nullptr;
    }
    // Set after loading, so that the file's name has the last word on the object name.
    configuration->setObjectName(name);
    // BuildManager uses the same property key. If this configuration is later added to the custom
    // ones, finalize takes this path as its previous file.
    Core::ObjectManager::setSharedProperty(configuration, QStringLiteral("CustomConfigFile"), file_name);
    ITask::logMessageToTask(QStringLiteral("Successfully imported build configuration from file: ") + file_name, task,
                            Logging::Logger::Info);
    return configuration;
}

bool BuildDefaultProvider::parseBuildConfigToFile(BuildConfiguration*, const QString&, const QString&,
                                                  BuildConfigParserOptions, ITask*)
{
    return false;
}

} // namespace TervalonCore
