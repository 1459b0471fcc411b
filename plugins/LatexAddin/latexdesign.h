#pragma once

#include "latexaddin_global.h"

#include <designs/design.h>

#include <corvexacore/factoryitem.h>
#include <corvexacore/instancefactoryinfo.h>

namespace Latex {

// The design type "Latex Document": a design whose top-level file is the
// .tex document its build templates run the LaTeX tools on. Everything else
// is the core's design.
class LatexDesign : public TervalonCore::Design
{
    Q_OBJECT

public:
    explicit LatexDesign(const QString& design_name = QString(), const QString& design_structure_id = QString(),
                         QObject* parent = nullptr);
    ~LatexDesign() override;

    static Core::FactoryItem<QObject, LatexDesign> factory;
    static Core::InstanceFactoryInfo staticInstanceFactoryInfo();
    static QString typeName() { return QStringLiteral("Latex Document"); }
    static QString iconPath() { return QStringLiteral(":/icons/latex_icon_48x48.png"); }

    QString designTypeName() const override;
    QIcon designTypeIcon() const override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    // Only "tex", whatever else the mime database knows as TeX.
    QStringList fileExtensionsForTopLevelTypes() const override;
};

} // namespace Latex
