#pragma once

#include "xilinxaddin_global.h"

#include <builds/buildconfiguration.h>

namespace Plugins {

class XilinxBuildConfigurationGeneralWidget;

// The common base of the Xilinx build-configuration templates: the
// configuration-wide macro properties that name the target part, the top
// level and the Xilinx installation a configuration builds with, the checks
// of a refresh, and the choice of the property definition file of each
// Xilinx step by the installation's tool version.
class XILINXADDIN_EXPORT XilinxBuildConfigurationTemplate : public TervalonCore::BuildConfiguration
{
    Q_OBJECT

public:
    explicit XilinxBuildConfigurationTemplate(const QString& name, QObject* parent = nullptr);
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
    TervalonCore::RefreshMessages refresh(
        TervalonCore::RefreshMessages messages = TervalonCore::RefreshMessages(),
        bool clear_macros = true, bool notify = true) override;
    QString stepPropertyPath(const QString& step_name) const override;
    QString stepPropertyFilePath(const QString& step_name, const QString& definition_name,
        Core::Interfaces::ITask* task = nullptr) const override;
    QString getStepPropertyVersion() const override;

protected:
    // Writes the part chosen in the general settings widget into the five
    // part properties; a value that is neither the design's nor the system
    // default becomes the configuration's own (kept on later refreshes).
    void takePartFromWidget(const XilinxBuildConfigurationGeneralWidget* widget);
    // Puts the text into the messages unless it is there already.
    static void setMessage(TervalonCore::RefreshMessages& messages, const QString& text, int type);

private:
    void refreshTargetPath();
};

} // namespace Plugins
