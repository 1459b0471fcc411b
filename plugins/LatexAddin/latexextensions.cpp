/*
 * Serves the type's icon and the build templates out of the compiled-in resources. A template name
 * passes through templatePath(), which admits only the names in templateNames(), and
 * buildConfiguration() then loads the file found there into a new object.
 */
#include "latexextensions.h"

#include "latexdesign.h"

#include <builds/buildconfiguration.h>

#include <logging/logger.h>

#include <QFileInfo>

// Stays outside the namespace because Q_INIT_RESOURCE cannot be used inside one. The explicit call
// is needed since a linker may drop the resource's own initializer from a static library.
static void initLatexAddinResources()
{
    Q_INIT_RESOURCE(latexaddin);
}

namespace Latex {

LatexExtensions::LatexExtensions(QObject* parent)
    : QObject(parent)
{
    initLatexAddinResources();
    setObjectName(QStringLiteral("LatexExtensions"));
}

QIcon LatexExtensions::designTypeIcon(const QString& designTypeName)
{
    return designTypeName == LatexDesign::typeName() ? QIcon(LatexDesign::iconPath()) : QIcon();
}

QStringList LatexExtensions::templateNames()
{
    return {QStringLiteral("Texify"), QStringLiteral("PDFLatex"), QStringLiteral("Latex")};
}

// "Texify" becomes ":/builds/templates/Texify.tvb.xml"; an unknown name gives an empty path, which
// buildConfiguration() answers with null.
QString LatexExtensions::templatePath(const QString& name)
{
    return templateNames().contains(name, Qt::CaseSensitive)
        ? QStringLiteral(":/builds/templates/") + name + QStringLiteral(".tvb.xml")
        : QString();
}

QStringList LatexExtensions::providedBuildConfigurations(const TervalonCore::DesignIdParameters& parameters) const
{
    const QString type = parameters.designTypeName;
    if (type.isEmpty() || type == LatexDesign::typeName())
        return templateNames();
    return QStringList();
}

// The new object has no parent set here, so a caller that gets a non-null result must take care of
// its lifetime.
TervalonCore::BuildConfiguration* LatexExtensions::buildConfiguration(const QString& name) const
{
    const QString path = templatePath(name);
    if (path.isEmpty())
        return nullptr;
    auto* configuration = new TervalonCore::BuildConfiguration(QStringLiteral("Build Configuration Template"));
    configuration->setCheckVendorToolVersionOnImport(false);
    QString error;
    const auto result = configuration->loadFromFile(path, &error);
    if (Core::Interfaces::IExportable::isFailure(result)) {
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Error,
            tr("Failed to load configuration parameters from file: %1. Error: %2").arg(path, error));
        // A half-loaded configuration is not handed out: the error is logged, the object freed,
        // and the caller sees null.
        delete configuration;
        return nullptr;
    }
    // The template's name, whatever its file calls it.
    configuration->setObjectName(QFileInfo(path).fileName().section(QLatin1Char('.'), 0, 0));
    return configuration;
}

} // namespace Latex
