#pragma once

#include "isebuildstep.h"

#include <corvexacore/factoryitem.h>

namespace Plugins {

// Runs map on the translated design: writes the mapped design
// (_map.ncd) and the physical constraints (.pcf); keeps its options
// editable or read-only by the target architecture.
class XILINXADDIN_EXPORT BuildStepMap : public IseBuildStep
{
    Q_OBJECT

public:
    explicit BuildStepMap(QObject* parent = nullptr);

    static Core::FactoryItem<QObject, BuildStepMap> factory;
    static QString staticStepName();
    static IseStepDescriptor staticDescriptor();

    void initializeDependencies() override;
    QStringList arguments() const;

private:
    void run() override;
};

} // namespace Plugins
