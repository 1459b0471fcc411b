#pragma once

#include "isebuildstep.h"

namespace TervalonCore {
class DesignFile;
}

namespace Plugins {

// Regenerates a design's IP cores: converts its architecture wizard files
// (.xaw) with xaw2vhdl, runs coregen for each core file (.xco) with a
// project file (.cgp) of the configuration's part, and moves what each core
// generation left into the design's netlist folder.
class XILINXADDIN_EXPORT BuildStepCoregen : public IseToolStep<BuildStepCoregen>
{
    Q_OBJECT

public:
    static IseStepDescriptor staticDescriptor();

    QMap<QString, int> refresh() override;
    QStringList getDependentFiles() const override;
    // The CORE Generator project file of the configuration's part: the
    // device name on "SET device", the architecture on "SET devicefamily".
    QByteArray projectFileContent() const;
    // The coregen arguments for a core; add_outputs tells whether what the
    // core leaves is added to the design.
    QStringList coregenArguments(
        const QString& core_file, const QString& project_file, bool* add_outputs) const;

    // A file's size and time of change, before a tool ran.
    struct FileState;

private:
    struct Run;
    void run() override;
    bool prepareFolders(Run& run);
    IseStepFrame::ToolOutcome convertWizardFile(Run& run, TervalonCore::DesignFile* file);
    IseStepFrame::ToolOutcome regenerateCore(
        Run& run, TervalonCore::DesignFile* file, int number, int count);
    bool writeProjectFile(Run& run, TervalonCore::DesignFile* core, QString* path);
    void collectOutputs(Run& run, TervalonCore::DesignFile* core, const QString& project_file,
        const QMap<QString, FileState>& before);
    void placeOutputs(Run& run);
    QList<TervalonCore::DesignFile*> selectFiles(const QString& pattern, bool existing) const;
};

} // namespace Plugins
