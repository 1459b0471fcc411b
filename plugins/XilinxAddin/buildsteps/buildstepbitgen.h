#pragma once

#include "isebuildstep.h"

#include <corvexacore/factoryitem.h>

namespace Plugins {

// Runs bitgen: writes the programming file (.bit) of the placed and
// routed design.
class XILINXADDIN_EXPORT BuildStepBitgen : public IseBuildStep
{
    Q_OBJECT

public:
    explicit BuildStepBitgen(QObject* parent = nullptr);

    static Core::FactoryItem<QObject, BuildStepBitgen> factory;
    static QString staticStepName();
    static IseStepDescriptor staticDescriptor();

    void initializeDependencies() override;
    QStringList arguments() const;

private:
    void run() override;
};

} // namespace Plugins
