#pragma once

#include "isebuildstep.h"

#include <corvexacore/factoryitem.h>

namespace Plugins {

// Runs par: places and routes the mapped design into the final design (.ncd).
class XILINXADDIN_EXPORT BuildStepPar : public IseBuildStep
{
    Q_OBJECT

public:
    explicit BuildStepPar(QObject* parent = nullptr);

    static Core::FactoryItem<QObject, BuildStepPar> factory;
    static QString staticStepName();
    static IseStepDescriptor staticDescriptor();

    void initializeDependencies() override;
    QStringList arguments() const;

private:
    void run() override;
};

} // namespace Plugins
