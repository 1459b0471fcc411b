#pragma once

#include "tervaloncore_global.h"

#include <interfaces/ibuildconfigurationparser.h>
#include <interfaces/ibuildconfigurationprovider.h>
#include <builds/ibuildstepprovider.h>

#include <QObject>

namespace TervalonCore {

// The core's own provider: the four built-in steps, the empty configuration
// template and the reader of build-configuration files (".tvb.xml").
class TERVALONCORE_EXPORT BuildDefaultProvider : public QObject,
                                                 public Interfaces::IBuildConfigurationProvider,
                                                 public Interfaces::IBuildStepProvider,
                                                 public Interfaces::IBuildConfigurationParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IBuildConfigurationProvider TervalonCore::Interfaces::IBuildStepProvider
                     TervalonCore::Interfaces::IBuildConfigurationParser)

public:
    explicit BuildDefaultProvider(QObject* parent = nullptr);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QStringList providedBuildSteps(Interfaces::BuildStep::StepTypeFlags types, const QString& filter) const override;
    Interfaces::BuildStep* buildStep(const QString& name) const override;
    QIcon buildStepIcon(const QString& name) const override;
    Core::CorvexaCategory buildStepCategory(const QString& name) const override;

    QStringList providedBuildConfigurations(const DesignIdParameters& parameters) const override;
    BuildConfiguration* buildConfiguration(const QString& name) const override;

    QMap<QString, QString> buildConfigParserSupportedFormats(const Core::CorvexaCategory& category,
                                                             const DesignIdParameters& parameters) const override;
    BuildConfiguration* parseBuildConfigFromFile(const QString& file_name, const QString& format,
                                                 BuildConfigParserOptions options,
                                                 Core::Interfaces::ITask* task) override;
    bool parseBuildConfigToFile(BuildConfiguration* configuration, const QString& file_name, const QString& format,
                                BuildConfigParserOptions options, Core::Interfaces::ITask* task) override;

    // The name a configuration file stands for: its file name without the
    // ".tvb.xml" ending (dots inside the name are kept); empty when the file
    // name does not end so.
    static QString configurationNameOfFile(const QString& file_name);
    static QString formatName();
};

} // namespace TervalonCore
