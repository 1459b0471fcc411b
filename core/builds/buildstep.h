#pragma once

#include "buildconfiguration.h"
#include "buildsteppropertymanager.h"

#include <interfaces/ilinkedextension.h>

#include <corvexacore/corvexacategory.h>
#include <corvexacore/iexportable.h>
#include <corvexacore/imodificationnotifier.h>
#include <corvexacore/itask.h>

#include <QIcon>
#include <QMap>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace Core {
class FileSetInfo;
}
namespace CoreGui {
class ActionProvider;
}

namespace TervalonCore {

class BuildStepConfigWidget;
class BuildStepList;
class DesignFile;

namespace Interfaces {

class IDesign;

// The base of every build step: enabled flag, display name, run state, its
// properties and the reference snapshot of its last good run, the files it
// depends on, the enable/disable actions of its menus and its part of the
// build-configuration file.
class TERVALONCORE_EXPORT BuildStep : public QObject,
                                      public Core::Interfaces::IExportable,
                                      public Core::Interfaces::IModificationNotifier,
                                      public virtual ILinkedExtension
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IExportable Core::Interfaces::IModificationNotifier
                     TervalonCore::Interfaces::ILinkedExtension)

public:
    enum StepType { StepPreperation = 1, StepBuild = 2, StepFinalization = 4, StepsAll = 7 };
    Q_DECLARE_FLAGS(StepTypeFlags, StepType)

    explicit BuildStep(QObject* parent = nullptr);
    ~BuildStep() override;

    virtual void initialize(Core::Interfaces::ITask* task = nullptr);
    virtual void initializeDependencies() {}
    virtual QMap<QString, int> refresh();
    virtual void setDesign(IDesign* design);
    virtual void refreshDesignInformation() {}
    virtual IDesign* design() const;
    virtual QStringList getDependentFiles() const { return QStringList(); }
    virtual QStringList targetBuildConfigurationIDs() const { return QStringList(); }
    virtual StepType stepType() const { return StepsAll; }
    virtual QString stepName() const = 0;
    virtual QIcon stepIcon() const = 0;
    virtual Core::CorvexaCategory stepCategory() const = 0;
    virtual QString stepDescription() const = 0;
    virtual QString stepHelpID() const { return QString(); }
    virtual void buildAboutToStart();
    virtual void buildCompleted(Core::Interfaces::ITask::TaskResult result);
    virtual QString preferredBeforeStepName() const { return QString(); }
    virtual QString preferredAfterStepName() const { return QString(); }
    virtual Core::Interfaces::ITask* stepTask() const = 0;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
    ExportModeFlags supportedFormats() const override { return XML; }
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;
    bool isModified() const override;

    bool isInitialized() const;
    void setInitialized(bool initialized);
    bool enabled() const;
    bool disabled() const { return !enabled(); }
    void setEnabled(bool enabled);
    void setDisplayName(const QString& name);
    QString displayName(int max_length = 0, bool rich_text = false) const;
    BuildConfiguration::RunState runState() const;
    void setRunState(BuildConfiguration::RunState state, bool refresh_dependencies);
    bool buildTerminated() const;
    // Whether the rest of each list type runs after this step failed: false
    // once a user stopped the step, else its "Continue With ... On Fail".
    bool continuePreperationStepsOnFail() const;
    bool continueBuildStepsOnFail() const;
    bool continueFinalizationOnFail() const;
    BuildStepPropertyManager* propertyManager() const;
    BuildStepPropertyManager* referencePropertyManager() const;
    QString propertiesFileName() const;
    BuildConfiguration::ConfigurationExportItemFlags exportItemFlags() const;
    void setExportItemFlags(BuildConfiguration::ConfigurationExportItemFlags flags);
    QString exportTargetPath() const;
    void setExportTargetPath(const QString& path);
    BuildConfiguration* parentBuildConfiguration() const;
    CoreGui::ActionProvider* actionProviderMoreSettings() const;
    CoreGui::ActionProvider* actionProviderSubProcesses() const;
    // The step's configuration widget, owned by the caller: by default a
    // property browser over the step's own properties.
    virtual BuildStepConfigWidget* stepConfigWidget();
    // Whether the providers hold actions; the menus are null exactly when not.
    // A menu is built once and refilled on every call; the step keeps it.
    bool showMoreSettings() const;
    bool showSubProcesses() const;
    QMenu* menuMoreSettings() const;
    QMenu* menuSubProcesses() const;
    QAction* lastOutdatedEventAction() const;

    QStringList fileListToStringList(const QList<DesignFile*>& files) const;
    void addInputFile(const QString& path);
    void addCleanupIgnoreFile(const QString& path);
    void addCustomNodeMapping(const QString& file_pattern, const QString& node_name);
    void enableProperty(BuildStepProperty* property, const QString& note);
    void disableProperty(BuildStepProperty* property, const QString& note);

    // Dependent files and outdated detection.
    void addDependentFile(const QString& file_path);
    void removeDependentFile(const QString& file_path);
    void removeAllDependentFiles();
    QStringList dependentFiles() const;
    bool dependentFilesExist() const;
    void setDependentFileMonitoringEnabled(bool enabled);
    bool dependentFileMonitoringEnabled() const;
    int dependentFilesHashCode(bool keep) const;
    int dependentFilesHashCodePrevious() const;
    void updatePathStarts(const QString& old_start, const QString& new_start,
                          Core::Interfaces::ITask* task = nullptr);
    void refreshDependencies(bool check_for_changes, bool retake_reference);
    QString lastOutdatedStateChangeEvent() const;

public slots:
    void setEnabledBeforeStepCurrentList(TervalonCore::Interfaces::BuildStep* step, bool enabled);
    void setEnabledAfterStepCurrentList(TervalonCore::Interfaces::BuildStep* step, bool enabled);
    void setEnabledBeforeStep(TervalonCore::Interfaces::BuildStep* step, bool enabled);
    void setEnabledAfterStep(TervalonCore::Interfaces::BuildStep* step, bool enabled);
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;
    void handleDependentFileSetChanged();
    virtual void handleStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
                                           TervalonCore::BuildStepProperty* property);
    virtual void handleConfigurationPropertyChanged(TervalonCore::BuildStepProperty* property);
    void setBuildTerminated(bool terminated = true);
    void showLastOutdatedStateChangeEvent();

signals:
    void runStateChanged(TervalonCore::BuildConfiguration::RunState new_run_state,
                         TervalonCore::BuildConfiguration::RunState previous_run_state);
    void enabledChanged();
    void displayNameChanged();
    void broadcastConfigParameter(const QString& name, const QVariant& value);
    void notifyRefreshDue();
    void notifyStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
                                   TervalonCore::BuildStepProperty* property);
    void modificationStateChanged(bool is_modified) override;

private slots:
    void handleOwnPropertyChanged(TervalonCore::BuildStepProperty* property);
    void handleTaskStateChanged(Core::Interfaces::ITask::TaskState new_state);
    void handleElapsedTimeChanged(int msec);
    void toggleAdvancedSettingsDisplay(bool show);
    void toggleSwitchNameDisplay(bool show);
    void showStepHelp();

private:
    void createActions();
    void createStepControlProperties();
    void markOutdated(const QString& event_text);
    QString stepEventName() const;
    void setEventActionVisible(bool visible);
    QMenu* fillMenu(CoreGui::ActionProvider* provider, QMenu** menu, bool more_settings) const;

    struct Data;
    Data* d;
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_OPERATORS_FOR_FLAGS(TervalonCore::Interfaces::BuildStep::StepTypeFlags)
