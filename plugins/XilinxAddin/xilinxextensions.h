#pragma once

#include "xilinxaddin_global.h"

#include <builds/ibuildstepprovider.h>
#include <interfaces/ibuildconfigurationparser.h>
#include <interfaces/ibuildconfigurationprovider.h>
#include <interfaces/idesignviewextensions.h>

#include <QObject>

class QAction;

namespace Plugins {

class XilinxDeviceSelectionWidget;

// How the Xilinx flows plug into the core: the build manager finds the
// Xilinx steps and the "Xilinx ISE Flow" and "Xilinx Vivado Flow" templates
// through this object, and firmware designs get "Assign Default Xilinx
// Device" on their "Parameters" tool bar and the copy of their core search
// paths on the "Design Items" tool bar.
class XILINXADDIN_EXPORT XilinxExtensions : public QObject,
                                            public TervalonCore::Interfaces::IDesignViewExtensions,
                                            public TervalonCore::Interfaces::IBuildConfigurationProvider,
                                            public TervalonCore::Interfaces::IBuildStepProvider,
                                            public TervalonCore::Interfaces::IBuildConfigurationParser
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignViewExtensions
            TervalonCore::Interfaces::IBuildConfigurationProvider
                TervalonCore::Interfaces::IBuildStepProvider
                    TervalonCore::Interfaces::IBuildConfigurationParser)

public:
    explicit XilinxExtensions(QObject* parent = nullptr);
    ~XilinxExtensions() override;

    QObject* objectBase() override { return nullptr; }
    const QObject* objectBase() const override { return nullptr; }

    // Build steps and templates.
    QStringList providedBuildSteps(
        TervalonCore::Interfaces::BuildStep::StepTypeFlags types, const QString& filter) const override;
    TervalonCore::Interfaces::BuildStep* buildStep(const QString& name) const override;
    QIcon buildStepIcon(const QString& name) const override;
    Core::CorvexaCategory buildStepCategory(const QString& name) const override;
    QStringList providedBuildConfigurations(
        const TervalonCore::DesignIdParameters& parameters) const override;
    TervalonCore::BuildConfiguration* buildConfiguration(const QString& name) const override;

    // Build configurations read from ISE projects (".xise"); nothing is
    // written in that format.
    QMap<QString, QString> buildConfigParserSupportedFormats(const Core::CorvexaCategory& category,
        const TervalonCore::DesignIdParameters& parameters) const override;
    TervalonCore::BuildConfiguration* parseBuildConfigFromFile(const QString& file_name,
        const QString& format, BuildConfigParserOptions options,
        Core::Interfaces::ITask* task) override;
    bool parseBuildConfigToFile(TervalonCore::BuildConfiguration* configuration,
        const QString& file_name, const QString& format, BuildConfigParserOptions options,
        Core::Interfaces::ITask* task) override;

    // Design views.
    QList<QAction*> contextMenuActions(
        CoreGui::TreeFileItem* item, const QString& designWidgetName) override;
    QList<QAction*> toolBarActions(const QString& toolBarName, QString* groupName,
        TervalonCore::DesignIdParameters parameters, const QString& designWidgetName) override;
    void refreshForDesignState(bool busy, bool readOnly) override;

    // The part selection window of "Assign Default Xilinx Device"; null until
    // first opened.
    XilinxDeviceSelectionWidget* partSelectionWindow() const;

public slots:
    void handleActionCopyCoreSearchPathString();
    void handleAssignDevice();
    void handleDeviceChanged();

private:
    void showDesignPart(TervalonCore::Interfaces::IDesign* design);

    struct Data;
    Data* d;
};

} // namespace Plugins
