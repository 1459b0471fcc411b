#include "buildstepbibtex.h"

#include <builds/buildconfiguration.h>
#include <interfaces/idesign.h>
#include <items/designfile.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace Latex {

Core::FactoryItem<QObject, BuildStepBibtex> BuildStepBibtex::factory;

namespace {

// An \include'd part of a document has an .aux file of its own, which the
// main one names as "\@input{part.aux}"; a document nests them only a few
// levels deep.
constexpr int kBibtexAuxDepth = 8;

bool bibtexAuxCites(const QString& path, int depth)
{
    QFile file(path);
    if (depth > kBibtexAuxDepth || !file.open(QIODevice::ReadOnly))
        return false;
    const QString folder = QFileInfo(path).absolutePath();
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith("\\citation{"))
            return true;
        if (line.startsWith("\\@input{") && line.endsWith('}')) {
            const QString part = QString::fromUtf8(line.mid(8, line.size() - 9));
            if (bibtexAuxCites(QDir(folder).absoluteFilePath(part), depth + 1))
                return true;
        }
    }
    return false;
}

} // namespace

BuildStepBibtex::BuildStepBibtex(QObject* parent)
    : BuildStepCustomCommand(parent)
{
    setObjectName(staticStepName());
}

QString BuildStepBibtex::staticStepName()
{
    return tr("BibTeX Build Step");
}

Core::InstanceFactoryInfo BuildStepBibtex::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"),
                                     QStringLiteral("trv.def.FactoryTag.BuildStep.Latex.Bibtex"));
}

Core::InstanceFactoryInfo BuildStepBibtex::instanceFactoryInfo() const
{
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(objectName());
    return info;
}

QString BuildStepBibtex::stepDescription() const
{
    return tr("A build step which runs bibtex when the document cites anything.");
}

QString BuildStepBibtex::auxFilePath() const
{
    const QString name = arguments().value(arguments().size() - 1);
    if (name.isEmpty())
        return QString();
    const QString file = name.endsWith(QLatin1String(".aux")) ? name : name + QStringLiteral(".aux");
    return QDir(workingDirectory()).absoluteFilePath(file);
}

bool BuildStepBibtex::auxFileCites(const QString& path)
{
    return bibtexAuxCites(path, 0);
}

// Without its .aux file bibtex runs and says what is missing.
bool BuildStepBibtex::runIsNeedless(QString* reason) const
{
    const QString aux = auxFilePath();
    if (aux.isEmpty() || !QFileInfo::exists(aux) || auxFileCites(aux))
        return false;
    *reason = tr("%1 cites nothing: the document needs no bibliography, bibtex is not run.").arg(aux);
    return true;
}

void BuildStepBibtex::prepareProcess(QProcess* process) const
{
    TervalonCore::BuildConfiguration* configuration = parentBuildConfiguration();
    TervalonCore::Interfaces::IDesign* bound = configuration ? configuration->design() : nullptr;
    TervalonCore::DesignFile* topLevel = bound ? bound->findDesignTopLevel() : nullptr;
    if (!topLevel)
        return;
    const QString folder = QFileInfo(topLevel->actualFilePath()).absolutePath();
    QProcessEnvironment environment = configuration->processEnvironment();
    // The empty entry at the end stands for TeX's own search path.
    for (const char* name : {"BIBINPUTS", "BSTINPUTS"}) {
        const QString key = QLatin1String(name);
        const QString own = environment.value(key);
        environment.insert(key, folder + QLatin1Char(':') + (own.isEmpty() ? QString() : own));
    }
    process->setProcessEnvironment(environment);
}

} // namespace Latex
