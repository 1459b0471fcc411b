#pragma once

#include "isebuildstep.h"

namespace Plugins {

// Synthesizes a firmware design with XST: writes the project file (.prj)
// and the XST script (.xst) into the target folder, then runs xst; keeps its
// options editable or read-only by the target architecture.
class XILINXADDIN_EXPORT BuildStepXst : public IseToolStep<BuildStepXst>
{
    Q_OBJECT

public:
    static IseStepDescriptor staticDescriptor();

    void initializeDependencies() override;
    QMap<QString, int> refresh() override;
    QStringList getDependentFiles() const override;
    void refreshDesignInformation() override;
    // The script lines a run writes; false with the reason when a value
    // would break the script.
    bool scriptLines(QStringList* lines, QString* error) const;
    // The arguments of xst for a run.
    QStringList arguments() const;

public slots:
    void handleStepPropertyChanged(TervalonCore::Interfaces::BuildStep* step,
        TervalonCore::BuildStepProperty* property) override;
    void handleConfigurationPropertyChanged(TervalonCore::BuildStepProperty* property) override;

private:
    void run() override;
};

} // namespace Plugins
