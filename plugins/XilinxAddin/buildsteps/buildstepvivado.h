#pragma once

#include "isebuildstep.h"

namespace Plugins {

// The one step of a Vivado build: writes a non-project Vivado Tcl script
// for the design (sources, constraints, synthesis, optimisation, placement,
// routing, bitstream) into the target folder and runs it with the vivado
// program of the configuration's Vivado installation.
class XILINXADDIN_EXPORT BuildStepVivado : public IseToolStep<BuildStepVivado>
{
    Q_OBJECT

public:
    static IseStepDescriptor staticDescriptor();

    void initializeDependencies() override;
    QMap<QString, int> refresh() override;
    void setDesign(TervalonCore::Interfaces::IDesign* design) override;
    void refreshDesignInformation() override;
    QStringList getDependentFiles() const override;

    // The argument text of one Vivado command made from the properties.
    // Every value is one Tcl word, so that it reaches the command whole.
    QString commandLineArguments(const QList<TervalonCore::BuildStepProperty*>& properties) const;
    // The lines of the flow script for the step's design and configuration;
    // empty without either.
    QStringList scriptLines() const;
    // Where the run writes the script: <target>/<top level>_vivado.tcl.
    QString scriptPath() const;
    // The configuration's part in Vivado's own form.
    QString vivadoPart() const;

private:
    void run() override;
    QString stageArguments(const QString& category) const;
    bool switchOn(const QString& name) const;
};

} // namespace Plugins
