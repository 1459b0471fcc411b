#pragma once

#include "alteraquartusaddin_global.h"

#include <builds/ibuildstepprovider.h>
#include <interfaces/ibuildconfigurationparser.h>
#include <interfaces/ibuildconfigurationprovider.h>
#include <interfaces/idesignviewextensions.h>

#include <QObject>

class QAction;

namespace Plugins {

class AlteraDeviceSelectionWidget;

// How the Quartus flow plugs into the core: it offers the "Quartus Compile"
// step and the "Altera Quartus Flow" template, and gives firmware designs'
// "Parameters" tool bar "Assign Default Altera Device", whose window writes
// every complete part chosen in it into the design on screen.
class ALTERAQUARTUSADDIN_EXPORT AlteraExtensions : public QObject,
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
    explicit AlteraExtensions(QObject* parent = nullptr);
    ~AlteraExtensions() override;

    QObject* objectBase() override { return nullptr; }
    const QObject* objectBase() const override { return nullptr; }

    // Build steps and templates.
    QStringList providedBuildSteps(TervalonCore::Interfaces::BuildStep::StepTypeFlags types,
                                   const QString& filter) const override;
    TervalonCore::Interfaces::BuildStep* buildStep(const QString& name) const override;
    QIcon buildStepIcon(const QString& name) const override;
    Core::CorvexaCategory buildStepCategory(const QString& name) const override;
    QStringList providedBuildConfigurations(const TervalonCore::DesignIdParameters& parameters) const override;
    TervalonCore::BuildConfiguration* buildConfiguration(const QString& name) const override;
    QMap<QString, QString> buildConfigParserSupportedFormats(const Core::CorvexaCategory& category,
                                                             const TervalonCore::DesignIdParameters&) const override;

    // Design views.
    QList<QAction*> contextMenuActions(CoreGui::TreeFileItem* item, const QString& designWidgetName) override;
    QList<QAction*> toolBarActions(const QString& toolBarName, QString* groupName,
                                   TervalonCore::DesignIdParameters parameters,
                                   const QString& designWidgetName) override;
    void refreshForDesignState(bool busy, bool readOnly) override;

    AlteraDeviceSelectionWidget* assignWindow() const;

public slots:
    void handleAssignDevice();
    void handleDeviceChanged();

private:
    void showDesignPart(TervalonCore::Interfaces::IDesign* design);

    struct Data;
    Data* d;
};

} // namespace Plugins
