#pragma once

#include <builds/buildstepcustomcommand.h>

#include <corvexacore/factoryitem.h>

namespace Latex {

// Runs bibtex on the .aux file a latex pass wrote, as the custom command
// step runs any program, but knowing two things about it: the document's
// bibliography databases and styles are looked for beside its top-level
// file (bibtex itself looks only in the folder it runs in), and a document
// that cites nothing needs no bibliography, which bibtex would answer with
// an error ("I found no \citation commands"), so the run ends as a success
// without starting it.
class BuildStepBibtex : public TervalonCore::BuildStepCustomCommand
{
    Q_OBJECT

public:
    explicit BuildStepBibtex(QObject* parent = nullptr);

    static Core::FactoryItem<QObject, BuildStepBibtex> factory;
    static QString staticStepName();
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();

    QString stepName() const override { return staticStepName(); }
    QString stepDescription() const override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;

    // The .aux file the run reads: the last argument in the working folder.
    QString auxFilePath() const;
    // Whether the .aux file, or one it includes, holds a citation.
    static bool auxFileCites(const QString& path);

protected:
    bool runIsNeedless(QString* reason) const override;
    void prepareProcess(QProcess* process) const override;
};

} // namespace Latex
