#pragma once

#include "latexaddin_global.h"

#include <interfaces/ibuildconfigurationprovider.h>
#include <interfaces/idesignviewextensions.h>

#include <QObject>

namespace Latex {

// What the design views and the build manager get from the LaTeX plug-in:
// the icon of "Latex Document" designs and the three build templates
// "Texify", "PDFLatex" and "Latex", offered to LaTeX documents (and where the
// type is not known yet).
class LatexExtensions : public QObject,
                        public TervalonCore::Interfaces::IDesignViewExtensions,
                        public TervalonCore::Interfaces::IBuildConfigurationProvider
{
    Q_OBJECT
    Q_INTERFACES(TervalonCore::Interfaces::IDesignViewExtensions
                     TervalonCore::Interfaces::IBuildConfigurationProvider)

public:
    explicit LatexExtensions(QObject* parent = nullptr);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QIcon designTypeIcon(const QString& designTypeName) override;

    QStringList providedBuildConfigurations(const TervalonCore::DesignIdParameters& parameters) const override;
    // Null for any other name than the three (compared exactly).
    TervalonCore::BuildConfiguration* buildConfiguration(const QString& name) const override;

    static QStringList templateNames();
    static QString templatePath(const QString& name);
};

} // namespace Latex
