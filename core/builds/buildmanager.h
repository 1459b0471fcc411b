#pragma once

#include "tervaloncore_global.h"

#include "buildstep.h"

#include <interfaces/designidparameters.h>
#include <interfaces/ibuildconfigurationparser.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/instancefactoryinfo.h>

#include <QObject>

namespace CoreGui {
class TreeNode;
}

namespace TervalonCore {

class BuildConfiguration;
class BuildDefaultProvider;

namespace Interfaces {
class IBuildStepProvider;
class IBuildConfigurationProvider;
} // namespace Interfaces

// The process-wide registry of the build model: makes the core's build
// classes creatable by factory tag, asks the providers in the object pool for
// steps and templates, chooses a parser by file suffix, and keeps the user's
// own configurations, one build-configuration file each in the session's
// "builds/custom" folder.
class TERVALONCORE_EXPORT BuildManager : public QObject
{
    Q_OBJECT

public:
    enum ExecStyle { GraphicalExecution = 0, CommandLineExecution = 1 };

    // Created on the first call, from any thread.
    static BuildManager* instance();
    ~BuildManager() override;

    // Loads the custom configurations from the session folder.
    void initialize();
    // Writes every custom configuration to its file.
    void finalize();

    ExecStyle executionStyle() const;
    void setExecutionStyle(ExecStyle style);

    CoreGui::TreeNode* customBuildConfigurationObserver() const;
    bool addCustomBuildConfiguration(BuildConfiguration* configuration, QString* error_msg = nullptr,
                                     const Core::CorvexaCategory& category = Core::CorvexaCategory());
    bool removeCustomBuildConfiguration(const QString& name);
    BuildConfiguration* containsCustomBuildConfiguration(const QString& name) const;
    QStringList customBuildConfigurationNames() const;
    QList<BuildConfiguration*> customBuildConfigurations() const;
    int customBuildConfigurationCount() const;
    void clearCustomBuildConfigurations();
    static QString customConfigurationsPath();
    // The file a custom configuration of the name is written to: always
    // directly in the custom folder.
    static QString customConfigurationFilePath(const QString& name);

    QList<Interfaces::IBuildStepProvider*> buildStepProviders() const;
    Interfaces::BuildStep* buildStep(const QString& step_name) const;
    QIcon buildStepIcon(const QString& step_name) const;
    Core::CorvexaCategory buildStepCategory(const QString& step_name) const;
    QStringList buildStepNames(Interfaces::BuildStep::StepTypeFlags types, const QString& filter) const;

    QList<Interfaces::IBuildConfigurationProvider*> templateBuildConfigurationProviders() const;
    BuildConfiguration* templateBuildConfiguration(const QString& template_name) const;
    QStringList templateBuildConfigurationNames(Interfaces::IDesign* design) const;

    Core::InstanceFactoryInfo loadInstanceFactoryInfoFromFile(const QString& file_name,
                                                              QString* error_msg = nullptr) const;
    bool parseConfigurationToFile(BuildConfiguration* configuration, const QString& file_name, QString format,
                                  Interfaces::IBuildConfigurationParser::BuildConfigParserOptions options,
                                  Core::Interfaces::ITask* task = nullptr);
    BuildConfiguration* parseConfigurationFromFile(
        const QString& file_name, QString format,
        Interfaces::IBuildConfigurationParser::BuildConfigParserOptions options,
        Core::Interfaces::ITask* task = nullptr);

private:
    BuildManager();
    Interfaces::IBuildConfigurationParser* parserFor(const QString& file_name, const QString& category,
                                                     QString* format) const;

    static BuildManager* m_Instance;
    struct Data;
    Data* d;
};

} // namespace TervalonCore
