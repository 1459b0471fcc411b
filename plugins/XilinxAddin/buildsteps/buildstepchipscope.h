#pragma once

#include "isebuildstep.h"

namespace TervalonCore {
class DesignFile;
}

namespace Plugins {

// Inserts ChipScope debug cores into the synthesized netlist with the ISE
// inserter: with a definition file (.cdc) of the design it edits the file and
// inserts the cores, without one (when "Add Cores If Needed" is set) it
// creates one in the build folder and edits it. A successful run points the
// Translate step's "Custom Translate Input File" at <top>_chipscope.ngc; a
// refresh outside a build, disabling or removing the step take that
// redirection back.
class XILINXADDIN_EXPORT BuildStepChipscope : public IseToolStep<BuildStepChipscope>
{
    Q_OBJECT

public:
    explicit BuildStepChipscope(QObject* parent = nullptr);
    ~BuildStepChipscope() override;

    static IseStepDescriptor staticDescriptor();

    QMap<QString, int> refresh() override;
    void refreshDesignInformation() override;

    // The output netlist of a run: <target>/<top>_chipscope.ngc (native
    // separators); empty without a configuration.
    QString outputNetlistPath() const;

private slots:
    void handleEnabledChanged();

private:
    // The definition file a run uses, or null (see the .cpp).
    TervalonCore::DesignFile* findChipscopeCdcFileToUse() const;
    void run() override;
    // The inserter arguments after the mode word and the definition file:
    // -ngcbuild, the -sd pairs, -p <part>, -i [input] <top>_chipscope.ngc.
    QStringList insertionArguments(const QStringList& search_folders, const QString& part,
        const QString& input, const QString& top) const;
    QStringList searchFolders() const;
    // Empties every "Custom Translate Input File" that holds a netlist this
    // step wrote.
    void takeBackRedirection();

    // The value the last successful run gave the Translate inputs.
    QString m_redirection;
};

} // namespace Plugins
