#pragma once

#include "alteraquartusaddin_global.h"

#include <builds/buildconfiguration.h>

namespace Plugins {

class AlteraBuildConfigurationGeneralWidget;

// The build configuration "Altera Quartus Flow": clean the design, "Quartus
// Compile", process the generated files. Six macro properties carry the
// Quartus environment (name, path, version), the part (family, device) and
// the top-level instance; they follow the design, the default part and the
// user's choices in the general settings widget, and every refresh checks
// them. Loaded configurations are rebound to the local environment of the
// Quartus version they were saved with.
class ALTERAQUARTUSADDIN_EXPORT AlteraBuildConfigurationTemplate : public TervalonCore::BuildConfiguration
{
    Q_OBJECT

public:
    explicit AlteraBuildConfigurationTemplate(const QString& version = QString(), QObject* parent = nullptr);
    ~AlteraBuildConfigurationTemplate() override;

    static Core::FactoryItem<QObject, AlteraBuildConfigurationTemplate> factory;
    static QString buildConfigurationName();
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();
    static QString compileStepPropertyPath();

    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    QString configurationID() const override;
    void restoreDefaultState() override;
    TervalonCore::RefreshMessages refresh(TervalonCore::RefreshMessages messages = TervalonCore::RefreshMessages(),
                                          bool clear_macros = true, bool notify = true) override;
    void setDesign(TervalonCore::Interfaces::IDesign* design) override;
    void refreshDesignInformation() override;
    bool showResults() override { return false; }
    bool aboutToRun() override;
    // The user's stored choice of the active environment is theirs again
    // after the run, whichever way it ends.
    Core::Interfaces::ITask::TaskResult startBuild(TervalonCore::BuildConfiguration::RunType run_type = RunOutdated,
                                                   bool silent = false) override;
    QWidget* generalSettingsWidget() override;
    QString stepPropertyPath(const QString& step_name) const override;
    QString stepPropertyFilePath(const QString& step_name, const QString& definition_name,
                                 Core::Interfaces::ITask* task = nullptr) const override;
    QString getStepPropertyVersion() const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

private slots:
    void handleEnvironmentChanged(const QString& new_environment_name);
    void handleDeviceChangedFromWidgetSide();

private:
    void addMacroProperty(const QString& name, const QString& value, bool custom);
    void refreshBuildTargetPath();
    void rebindOnImport();

    struct Data;
    Data* d;
};

} // namespace Plugins
