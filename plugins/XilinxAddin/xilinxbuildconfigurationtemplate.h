#pragma once

#include "xilinxaddin_global.h"

#include <builds/buildconfiguration.h>

#include <corvexacore/factoryitem.h>

#include <QPointer>

namespace Plugins {

class XilinxBuildConfigurationGeneralWidget;

// The common base of the Xilinx build-configuration templates: the
// configuration-wide macro properties that name the target part, the top
// level and the Xilinx installation a configuration builds with, the checks
// of a refresh, and the choice of the property definition file of each
// Xilinx step by the installation's tool version. A vendor flow template
// (ISE, Vivado) hands in its Flow and gets the binding to one installation
// of its family: at creation, on load, on a switch and before each run, and
// the general settings panel of the configuration editor.
class XILINXADDIN_EXPORT XilinxBuildConfigurationTemplate : public TervalonCore::BuildConfiguration
{
    Q_OBJECT

public:
    // Steps by the list they go to.
    using StepLists = QList<QPair<int, QList<TervalonCore::Interfaces::BuildStep*>>>;

    // What sets one vendor flow apart from the other in the shared plumbing.
    struct Flow
    {
        enum Family { Ise, Vivado };
        Family family;
        // "ISE" or "Vivado": the installations' name in messages, and the
        // tool chain name the template starts with.
        QString label;
        // The configuration identity, also the template's name.
        QString configurationId;
        QString factoryTag;
        // The node that the steps' unassigned outputs go to.
        QString unassignedNode;
        // Whether a switch of installation writes the tool chain name again.
        bool switchSetsToolchain;
        // The steps a configuration starts with (and returns to), by list.
        StepLists (*defaultSteps)() = nullptr;
        // The panel of the flow's general settings (see generalSettingsPanel).
        XilinxBuildConfigurationGeneralWidget* (*createGeneralSettingsWidget)(
            TervalonCore::BuildConfiguration* configuration) = nullptr;
    };

    // Makes a flow's general settings panel, a Panel for the configuration.
    template <class Panel>
    static XilinxBuildConfigurationGeneralWidget* generalSettingsPanel(
        TervalonCore::BuildConfiguration* configuration)
    {
        return new Panel(configuration, nullptr);
    }

    explicit XilinxBuildConfigurationTemplate(const QString& name, QObject* parent = nullptr);
    // A flow template bound to the installation of the version (empty: the
    // active installation of the flow's family).
    XilinxBuildConfigurationTemplate(const Flow& flow, const QString& version, QObject* parent);
    ~XilinxBuildConfigurationTemplate() override;

    // The names of the ten macro properties; the ISE and Vivado templates and
    // the general settings widget read and write them too.
    static inline const QString kArchitecture = QStringLiteral("targetXilinxArchitecture");
    static inline const QString kDevice = QStringLiteral("targetXilinxDevice");
    static inline const QString kPackage = QStringLiteral("targetXilinxPackage");
    static inline const QString kSpeed = QStringLiteral("targetXilinxSpeed");
    static inline const QString kPart = QStringLiteral("targetXilinxPart");
    static inline const QString kTopLevel = QStringLiteral("topLevelInstanceName");
    static inline const QString kEnvironmentName = QStringLiteral("targetXilinxEnvironmentName");
    static inline const QString kEnvironmentPath = QStringLiteral("targetXilinxEnvironmentPath");
    static inline const QString kEnvironmentVersion = QStringLiteral("targetXilinxEnvironmentVersion");
    static inline const QString kToolchain = QStringLiteral("targetXilinxToolchainName");

    // The ten macro properties in the order the constructor creates them.
    static QStringList macroPropertyNames();
    // Where the property definition files of the Xilinx steps lie (ends with "/").
    static QString xilinxStepPropertyFolder();
    // The step names whose definition files lie in that folder.
    static QStringList xilinxStepNames();

    void setDesign(TervalonCore::Interfaces::IDesign* design) override;
    void refreshDesignInformation() override;
    // A flow template's default steps; a plain one has the configuration's.
    void restoreDefaultState() override;
    TervalonCore::RefreshMessages refresh(
        TervalonCore::RefreshMessages messages = TervalonCore::RefreshMessages(),
        bool clear_macros = true, bool notify = true) override;
    QString stepPropertyPath(const QString& step_name) const override;
    QString stepPropertyFilePath(const QString& step_name, const QString& definition_name,
        Core::Interfaces::ITask* task = nullptr) const override;
    QString getStepPropertyVersion() const override;

    // Of a flow template; a plain one answers the configuration's own.
    QString configurationID() const override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
        QList<QPointer<QObject>>& import_list) override;
    bool aboutToRun() override;
    // The user's stored choice of the active installation is theirs again
    // after the run, whichever way it ends.
    Core::Interfaces::ITask::TaskResult startBuild(
        TervalonCore::BuildConfiguration::RunType run_type = RunOutdated,
        bool silent = false) override;
    // The environment and target part panel of the build configuration
    // editor, made on the first call.
    QWidget* generalSettingsWidget() override;

public slots:
    // Binds the configuration to another installation of the flow's family
    // and reloads the steps' properties for its version.
    void handleEnvironmentChanged(const QString& new_environment_name);

protected:
    // Writes the part chosen in the general settings widget into the five
    // part properties; a value that is neither the design's nor the system
    // default becomes the configuration's own (kept on later refreshes).
    void takePartFromWidget(const XilinxBuildConfigurationGeneralWidget* widget);
    // Puts the text into the messages unless it is there already.
    static void setMessage(TervalonCore::RefreshMessages& messages, const QString& text, int type);

private slots:
    void handleDeviceChangedFromWidgetSide();

private:
    void refreshTargetPath();
    TervalonCore::RefreshMessages checkedRefresh(
        TervalonCore::RefreshMessages messages, bool clear_macros);
    void bindToEnvironment(const QString& version);
    bool partOfferedForRun();
    QString importedEnvironmentNotice(const QString& version) const;

    bool m_hasFlow = false;
    Flow m_flow;
    QPointer<XilinxBuildConfigurationGeneralWidget> m_widget;
};

// What every registered Xilinx flow template has beside its Flow: the factory
// that re-creates it from a stored configuration, and its name and factory
// record before it exists. Template derives from
// XilinxFlowTemplate<Template> and answers staticFlow().
template <class Template>
class XILINXADDIN_EXPORT XilinxFlowTemplate : public XilinxBuildConfigurationTemplate
{
public:
    // An empty version takes the active installation of the flow's family.
    explicit XilinxFlowTemplate(const QString& version = QString(), QObject* parent = nullptr)
        : XilinxBuildConfigurationTemplate(Template::staticFlow(), version, parent)
    {
    }

    static inline Core::FactoryItem<QObject, Template> factory;
    static QString buildConfigurationName() { return Template::staticFlow().configurationId; }
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo()
    {
        return Core::InstanceFactoryInfo(
            QStringLiteral("Design Factory"), Template::staticFlow().factoryTag);
    }
};

} // namespace Plugins
