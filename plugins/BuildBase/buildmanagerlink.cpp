#include "buildmanagerlink.h"

#include <builds/buildmanager.h>
#include <interfaces/ibuildconfigurationparser.h>
#include <interfaces/idesign.h>
#include <interfaces/parsercategories.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>

#include <QCoreApplication>

using namespace TervalonCore;

namespace BuildBase {
namespace BuildManagerLink {

bool isAvailable()
{
    return BuildManager::instance() != nullptr;
}

QString unavailableReason()
{
    return QCoreApplication::translate("BuildBase", "The build manager is not available.");
}

QStringList customConfigurationNames()
{
    return BuildManager::instance()->customBuildConfigurationNames();
}

BuildConfiguration* customConfiguration(const QString& name)
{
    return BuildManager::instance()->containsCustomBuildConfiguration(name);
}

bool addCustomConfiguration(BuildConfiguration* configuration, QString* error)
{
    return BuildManager::instance()->addCustomBuildConfiguration(configuration, error, Core::CorvexaCategory());
}

CoreGui::TreeNode* customConfigurationObserver()
{
    return BuildManager::instance()->customBuildConfigurationObserver();
}

bool saveCustomConfigurations(QString*)
{
    // The manager logs each file it cannot write.
    BuildManager::instance()->finalize();
    return true;
}

QStringList templateNames(Interfaces::IDesign* design)
{
    return BuildManager::instance()->templateBuildConfigurationNames(design);
}

BuildConfiguration* templateConfiguration(const QString& name)
{
    return BuildManager::instance()->templateBuildConfiguration(name);
}

BuildConfiguration* parseConfigurationFromFile(const QString& path, const QString& description,
                                               Core::Interfaces::ITask* task)
{
    return BuildManager::instance()->parseConfigurationFromFile(
        path, description, Interfaces::IBuildConfigurationParser::BuildConfigParserOptions(), task);
}

QList<QPair<QString, QString>> importFormats(Interfaces::IDesign* design)
{
    QList<QPair<QString, QString>> formats;
    const DesignIdParameters parameters = design ? design->designIdParameters() : DesignIdParameters();
    const QList<QObject*> parsers = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
        QStringLiteral("com.Core.Interfaces.IBuildConfigurationParser/1.0"));
    for (QObject* object : parsers) {
        auto* parser = qobject_cast<Interfaces::IBuildConfigurationParser*>(object);
        if (!parser)
            continue;
        const QMap<QString, QString> supported = parser->buildConfigParserSupportedFormats(
            Core::CorvexaCategory(QString::fromLatin1(Constants::ACTIONS_INPUT_PARSERS)), parameters);
        for (auto it = supported.cbegin(); it != supported.cend(); ++it)
            formats.append(qMakePair(it.key(), it.value()));
    }
    return formats;
}

QStringList stepNames(int step_types, const QString& configuration_id)
{
    return BuildManager::instance()->buildStepNames(Interfaces::BuildStep::StepTypeFlags(step_types),
                                                    configuration_id);
}

Core::CorvexaCategory stepCategory(const QString& name)
{
    return BuildManager::instance()->buildStepCategory(name);
}

QIcon stepIcon(const QString& name)
{
    return BuildManager::instance()->buildStepIcon(name);
}

Interfaces::BuildStep* createStep(const QString& name)
{
    return BuildManager::instance()->buildStep(name);
}

} // namespace BuildManagerLink
} // namespace BuildBase
