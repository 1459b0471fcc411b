#pragma once

#include "isestepframe.h"

#include <corvexacore/factoryitem.h>

namespace Plugins {

// Synthesizes a firmware design with XST: writes the project file (.prj)
// and the XST script (.xst) into the target folder, then runs xst; keeps its
// options editable or read-only by the target architecture.
class XILINXADDIN_EXPORT BuildStepXst : public TervalonCore::Interfaces::BuildStep
{
    Q_OBJECT

public:
    explicit BuildStepXst(QObject* parent = nullptr);
    ~BuildStepXst() override;

    static Core::FactoryItem<QObject, BuildStepXst> factory;
    static QString staticStepName();
    static QIcon staticStepIcon();
    static Core::CorvexaCategory staticStepCategory();
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    void initialize(Core::Interfaces::ITask* task = nullptr) override;
    void initializeDependencies() override;
    QMap<QString, int> refresh() override;
    QStringList getDependentFiles() const override;
    QString stepName() const override { return staticStepName(); }
    QIcon stepIcon() const override { return staticStepIcon(); }
    Core::CorvexaCategory stepCategory() const override { return staticStepCategory(); }
    QString stepDescription() const override;
    TervalonCore::BuildStepConfigWidget* stepConfigWidget() override;
    Core::Interfaces::ITask* stepTask() const override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    void setDesign(TervalonCore::Interfaces::IDesign* design) override;
    void refreshDesignInformation() override;
    QString preferredBeforeStepName() const override;
    // The script lines a run writes; false with the reason when a value
    // would break the script.
    bool scriptLines(QStringList* lines, QString* error) const;
    // The arguments of xst for a run.
    QStringList arguments() const;

public slots:
    void handleStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
        TervalonCore::BuildStepProperty* property) override;
    void handleConfigurationPropertyChanged(TervalonCore::BuildStepProperty* property) override;

private slots:
    void handleStartTaskRequest();

private:
    void run();

    IseStepFrame m_frame;
};

} // namespace Plugins
