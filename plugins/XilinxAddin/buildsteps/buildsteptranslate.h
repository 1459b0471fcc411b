#pragma once

#include "isebuildstep.h"

namespace Plugins {

// Runs ngdbuild: turns the synthesized (or given) netlist with the
// design's constraints into the translated design (.ngd).
class XILINXADDIN_EXPORT BuildStepTranslate : public IseToolStep<BuildStepTranslate>
{
    Q_OBJECT

public:
    static IseStepDescriptor staticDescriptor();

    QMap<QString, int> refresh() override;
    QStringList getDependentFiles() const override;
    void refreshDesignInformation() override;
    // The arguments of ngdbuild for a run (may add the netlist as an input
    // file); empty, with the run failed, when there is no netlist to read.
    QStringList arguments();

private:
    QString inputNetlist();
    void run() override;
};

} // namespace Plugins
