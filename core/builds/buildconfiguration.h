#pragma once

#include "tervaloncore_global.h"

#include <macros/macroexpander.h>

#include <corvexacore/factoryitem.h>
#include <corvexacore/iexportable.h>
#include <corvexacore/imodificationnotifier.h>
#include <corvexacore/task.h>
#include <marrowkit/infobar.h>

#include <QIcon>
#include <QMap>
#include <QMultiMap>
#include <QPointer>
#include <QProcessEnvironment>

namespace TervalonCore {

namespace Interfaces {
class IDesign;
class BuildStep;
} // namespace Interfaces

struct BuildConfigurationDiffInfo;
class BuildStepList;
class BuildTargetOverwrite;
class BuildStepProperty;
class DesignProperty;
class BuildStepPropertyManager;

// The messages of a refresh: text to message type (2 information, 4 warning,
// 8 error); a text reported by two steps is kept twice.
using RefreshMessages = QMultiMap<QString, int>;

// A named build configuration of a design: three ordered step lists
// (preparation, build, finalization), configuration-wide properties and
// macros, a run state and its reference snapshot. It is a framework task so
// that a run shows progress and a log, and it is stored in design files and
// in its own build-configuration file.
class TERVALONCORE_EXPORT BuildConfiguration : public Core::Task,
                                               public Core::Interfaces::IExportable,
                                               public Core::Interfaces::IModificationNotifier
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::IExportable Core::Interfaces::IModificationNotifier)

public:
    enum RunState {
        StateNeverRun = 0,
        StateSkipped = 1,
        StateUpToDateClean = 2,
        StateUpToDateWarnings = 3,
        StateAborted = 4,
        StateOutdated = 5,
        StateBusy = 6,
        StateOutdatedFlow = 7
    };
    Q_ENUM(RunState)
    enum RunType { RunAll = 0, RunOutdated = 1 };
    Q_ENUM(RunType)
    enum ConfigurationExportItem {
        ExportNoItems = 0,
        ExportNonDefaultProperties = 1,
        ExportDefaultProperties = 2,
        ExportStateInformation = 4,
        ExportItemsDefault = 5
    };
    Q_DECLARE_FLAGS(ConfigurationExportItemFlags, ConfigurationExportItem)

    explicit BuildConfiguration(const QString& name = QString(), QObject* parent = nullptr);
    ~BuildConfiguration() override;

    static Core::FactoryItem<QObject, BuildConfiguration> factory;
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    // Name, descriptions and factory.
    QString configurationName() const { return objectName(); }
    QString configurationDescription() const;
    void setConfigurationDescription(const QString& description);
    void setDefaultDescription(const QString& description);
    virtual QString helpId() const;
    virtual QString configurationID() const;

    bool enabled() const;
    bool disabled() const { return !enabled(); }
    void setEnabled(bool enabled);

    // A null design is ignored.
    virtual void setDesign(Interfaces::IDesign* design);
    Interfaces::IDesign* design() const;

    // Step lists and steps; lists are keyed 1 (preparation), 2 (build) and
    // 4 (finalization) and always visited in that order.
    QList<BuildStepList*> stepLists() const;
    BuildStepList* buildStepList(int step_type) const;
    QList<Interfaces::BuildStep*> steps(int step_type = -1) const;
    int stepCount() const;
    QMap<QString, bool> stepNamesInOrder(int step_type = -1) const;
    void initializeSteps(Core::Interfaces::ITask* task = nullptr);
    void initializeStepDependencies();
    bool canStopAllSteps() const;
    void clear();
    virtual void restoreDefaultState();

    // Enabling and run states across step ranges. The step is found by
    // identity; a step no list holds changes nothing.
    void setEnabledAfterStep(Interfaces::BuildStep* step, bool enabled);
    void setEnabledBeforeStep(Interfaces::BuildStep* step, bool enabled);
    void setEnabledAfterStepCurrentList(Interfaces::BuildStep* step, bool enabled);
    void setEnabledBeforeStepCurrentList(Interfaces::BuildStep* step, bool enabled);
    void setRunStateAfterStep(Interfaces::BuildStep* step, RunState state);
    void setRunStateBeforeStep(Interfaces::BuildStep* step, RunState state);

    // Run states: words, colours and icons.
    static QString runStateToString(RunState state);
    static RunState stringToRunState(const QString& text);
    static QString runStateDisplayColor(RunState state);
    static QIcon runStateIcon(RunState state);
    RunState runState() const;
    void setRunState(RunState state, bool take_reference);
    // The name with the run time or state, in the run state's colour.
    QString displayName() const override;
    QString plainDisplayName() const override;

    // Design information, refresh and the build target path.
    virtual void refreshDesignInformation();
    virtual RefreshMessages refresh(RefreshMessages messages = RefreshMessages(), bool clear_macros = true,
                                    bool notify = true);
    int lastRefreshErrorCount() const;
    int lastRefreshWarningCount() const;
    QStringList lastRefreshErrors() const;
    QStringList lastRefreshWarnings() const;
    void updatePathStarts(QString search, QString replace, Core::Interfaces::ITask* task = nullptr);
    QString getTargetPath() const;
    void setTargetPath(const QString& path);

    // Property access across the configuration and its steps: a
    // configuration-wide property of the name wins.
    BuildStepPropertyManager* propertyManager() const;
    BuildStepPropertyManager* referencePropertyManager() const;
    BuildStepProperty* findConfigurationWideProperty(const QString& name, bool match_aliases = false,
                                                     const QString& alias_context = QString()) const;
    BuildStepProperty* findConfigurationStepPropertyInStep(Interfaces::BuildStep* step, const QString& name,
                                                           bool match_aliases = false,
                                                           const QString& alias_context = QString()) const;
    QMap<BuildStepProperty*, Interfaces::BuildStep*> findConfigurationStepProperty(
        const QString& name, bool match_aliases = false, const QString& alias_context = QString()) const;
    BuildStepProperty* containsProperty(const QString& name, bool match_aliases = false,
                                        const QString& alias_context = QString()) const;
    int getPropertyCount(const QString& name) const;
    QVariant getPropertyValue(const QString& name) const;
    QString getPropertyValueString(const QString& name) const;
    bool getPropertyMatchesDefault(const QString& name) const;
    bool setPropertyValue(const QString& name, const QVariant& value);
    bool setPropertyValueString(const QString& name, const QString& value);

    MacroExpander* macroExpanderObject() const;
    MacroExpander macroExpander() const;
    void setProcessEnvironment(const QProcessEnvironment& environment);
    QProcessEnvironment processEnvironment() const;

    // Outdated detection of the configuration-wide properties.
    void refreshDependentProperties();
    QString lastOutdatedStateChangeEventDescription() const;
    void setLastOutdatedStateChangeEventDescription(const QString& description);

    // What an export writes, and where dependent files are held relative to.
    void setExportItemFlags(ConfigurationExportItemFlags flags);
    ConfigurationExportItemFlags exportItemFlags() const;
    void setExportTargetPath(const QString& path);
    QString exportTargetPath() const;
    void setCheckVendorToolVersionOnImport(bool check);
    bool checkVendorToolVersionOnImport() const;
    void setConfigurationBatchScriptFileWindows(const QString& path);
    QString configurationBatchScriptFileWindows() const;
    void setConfigurationBatchScriptFileUnix(const QString& path);
    QString configurationBatchScriptFileUnix() const;
    void setExtensionControlWidget(QWidget* widget);
    QWidget* extensionControlWidget() const;
    QString failedStepName() const;

    // Where the definition files of the steps are looked for.
    virtual QString stepPropertyPath(const QString& version) const;
    virtual QString stepPropertyFilePath(const QString& version, const QString& definition_name,
                                         Core::Interfaces::ITask* task = nullptr) const;
    virtual QString getStepPropertyVersion() const { return QString(); }
    virtual bool canShowResults(QString* text, QIcon* icon) const;
    virtual bool showResults() { return false; }
    virtual bool aboutToRun() { return true; }
    virtual QWidget* generalSettingsWidget() { return nullptr; }

    // Notices recorded while the configuration was read; the design shows them.
    QString generateInfoBarEntryId();
    QList<Marrowkit::InfoBarEntry> infoBarEntries() const;
    void addInfoBarEntry(const Marrowkit::InfoBarEntry& entry);
    void clearInfoBarEntries();
    void addModifiedOnLoadDetailsItem(const QString& item);

    bool refreshDue() const;
    bool isRefreshDue() const { return refreshDue(); }

    // The build-configuration file ("<name>.tvb.xml"). A save replaces the
    // file only once the new content is complete; an import that fails
    // leaves the configuration as it was.
    ExportResultFlags saveToFile(const QString& file_name = QString(), QString* error_msg = nullptr,
                                 ConfigurationExportItemFlags flags = ExportNoItems);
    ExportResultFlags loadFromFile(const QString& file_name = QString(), QString* error_msg = nullptr);
    static QString customConfigurationsPath();

    ExportModeFlags supportedFormats() const override { return XML; }
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;

    bool isModified() const override;

    // Launch scripts that run this configuration headless through the Tcl
    // shell: a Tcl script always, a Unix shell script for system types 4 or 8
    // and a Windows batch script for 1 or 2. Empty texts take their
    // defaults. Every value is quoted for the language it is written in.
    enum SystemType { SystemWindows32 = 1, SystemWindows64 = 2, SystemLinux32 = 4, SystemLinux64 = 8,
                      SystemAll = 15 };
    bool createLaunchScripts(QString target_folder = QString(), Core::Interfaces::ITask* task = nullptr,
                             bool show_message = true, QString prefix = QString(), QString tcl_shell_path = QString(),
                             QString session_path = QString(), QString design_file_path = QString(),
                             QString setup_commands = QString(), int system_types = SystemAll);
    // One Tcl word that stands for the text as it is (nothing substituted).
    static QString tclWord(const QString& text);
    // One shell word, single-quoted, that stands for the text as it is.
    static QString shellWord(const QString& text);
    // One batch-script word, double-quoted, "%" doubled; a quote, which no
    // Windows path holds, is dropped.
    static QString batchWord(const QString& text);

    // Compares with other (see BuildConfigurationDiffInfo); true when equal.
    bool compare(const BuildConfiguration* other, BuildConfigurationDiffInfo* info) const;
    // Takes over the values of design properties that name a configuration-wide
    // property or a step property (by name or alias), logging each decision.
    virtual void matchDesignPropertySet(QMap<QPointer<DesignProperty>, QString> properties,
                                        Core::Interfaces::ITask* task, const QString& alias_context = QString(),
                                        bool step_based = false) const;

    // The log file of a build: "<target>/<name>.log", always inside the target
    // folder whatever the configuration's name holds.
    QString buildLogFilePath() const;
    // Whether the file lay in the target folder when the running build began,
    // was none of the design's items and is still as it was then: the user's,
    // not something the build made.
    bool foundInTargetBeforeBuild(const QString& path) const;
    // The line naming the files the last build's Overwrite kept in the
    // target, which no build wrote (the user's); empty when it kept none.
    QString keptInTarget() const;

public slots:
    // Runs the build: the enabled steps of the preparation, build and
    // finalization lists, one after another, each as a sub-task of this task.
    // Returns this task's result (failed when the build did not start, was
    // cancelled or a step failed).
    virtual Core::Interfaces::ITask::TaskResult startBuild(
        TervalonCore::BuildConfiguration::RunType run_type = RunOutdated, bool silent = false);
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;
    void setModified();
    void setNotModified();
    void setRefreshDue();
    void configurationRenamed(const QString& old_name, const QString& new_name);
    void showLastOutdatedStateChangeEvent();
    virtual void notifyStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
                                           TervalonCore::BuildStepProperty* property);
    virtual void handleStepEnabledChanged();
    virtual void notifyConfigurationPropertyChanged(TervalonCore::BuildStepProperty* property);

protected:
    // Takes the messages of a subclass's refresh as the last refresh's errors
    // and warnings, which the start of a build reports.
    void recordRefreshMessages(const RefreshMessages& messages);

signals:
    void modificationStateChanged(bool is_modified) override;
    void enabledChanged();
    void notifyRefreshDue();
    void notifyRefreshStarted();
    void notifyRefreshCompleted();
    void messagesChanged(const TervalonCore::RefreshMessages& messages);
    void notifyNameChanged(const QString& new_name, const QString& old_name);
    void runStateChanged(TervalonCore::BuildConfiguration::RunState new_run_state,
                         TervalonCore::BuildConfiguration::RunState previous_run_state);
    // A desktop notification of a build (also sent to the notification manager).
    void buildNotification(const QString& message, const QString& title, const QString& icon_path);

private slots:
    void handleTaskStateChanged(Core::Interfaces::ITask::TaskState new_state);
    void handleElapsedTimeChanged(int msec);
    void handleBuildStepInserted(int pos);
    void handleBuildStepAboutToBeRemoved(int pos);

private:
    void createProperties();
    void connectStep(Interfaces::BuildStep* step);
    void markFlowOutdated(const QString& description);
    BuildStepList* listHolding(Interfaces::BuildStep* step) const;
    ExportResultFlags importStepElement(QDomDocument* doc, QDomElement& element, bool* step_failed);
    QString elapsedText() const;
    struct BuildRun;
    bool prepareTargetFolder(BuildRun& run);
    void keepOverwriteLines(BuildRun& run, const BuildTargetOverwrite& overwrite);
    void stopAtTarget(const QString& target, const QString& why);
    void rememberFilesFoundInTarget(const QString& target);
    void runStepLists(BuildRun& run);
    void runOneStep(BuildRun& run, BuildStepList* list, Interfaces::BuildStep* step);
    void notify(const BuildRun& run, const QString& message, const QString& icon);
    void dockLogWindow();

    struct Data;
    Data* d;
};

} // namespace TervalonCore

Q_DECLARE_OPERATORS_FOR_FLAGS(TervalonCore::BuildConfiguration::ConfigurationExportItemFlags)
Q_DECLARE_METATYPE(TervalonCore::RefreshMessages)
