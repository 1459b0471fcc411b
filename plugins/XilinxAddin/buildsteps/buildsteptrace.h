#pragma once

#include "isebuildstep.h"

#include <corvexacore/factoryitem.h>

namespace Plugins {

// Runs trce, the static timing analysis of the placed and routed design.
class XILINXADDIN_EXPORT BuildStepTrace : public IseBuildStep
{
    Q_OBJECT

public:
    explicit BuildStepTrace(QObject* parent = nullptr);

    static Core::FactoryItem<QObject, BuildStepTrace> factory;
    static QString staticStepName();
    static IseStepDescriptor staticDescriptor();

    void initializeDependencies() override;
    QStringList arguments() const;

private:
    void run() override;
};

} // namespace Plugins
