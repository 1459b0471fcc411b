#pragma once

#include "isebuildstep.h"

#include <corvexacore/factoryitem.h>

namespace Plugins {

// Runs ngdbuild: turns the synthesized (or given) netlist with the
// design's constraints into the translated design (.ngd).
class XILINXADDIN_EXPORT BuildStepTranslate : public IseBuildStep
{
    Q_OBJECT

public:
    explicit BuildStepTranslate(QObject* parent = nullptr);

    static Core::FactoryItem<QObject, BuildStepTranslate> factory;
    static QString staticStepName();
    static IseStepDescriptor staticDescriptor();

    void initializeDependencies() override;
    QMap<QString, int> refresh() override;
    QStringList getDependentFiles() const override;
    void setDesign(TervalonCore::Interfaces::IDesign* design) override;
    void refreshDesignInformation() override;
    // The arguments of ngdbuild for a run (may add the netlist as an input
    // file); empty, with the run failed, when there is no netlist to read.
    QStringList arguments();

private:
    QString inputNetlist();
    void run() override;
};

} // namespace Plugins
