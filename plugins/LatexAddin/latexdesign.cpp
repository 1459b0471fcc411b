/*
 * Gives a design its LaTeX identity: type name, icon, factory description and top-level suffix.
 * typeName() and iconPath() feed both the static factory description and the overrides of a live
 * design, so the two cannot drift apart.
 */
#include "latexdesign.h"

#include <corvexacore/objectmanager.h>

namespace Latex {

Core::FactoryItem<QObject, LatexDesign> LatexDesign::factory;

// The designTypeIcon() call resolves to this class's version, even for an object of a derived
// class still under construction.
LatexDesign::LatexDesign(const QString& design_name, const QString& design_structure_id, QObject* parent)
    : Design(design_name, design_structure_id, parent)
{
    // Object trees and lists show the type's icon rather than the core's.
    Core::ObjectManager::setSharedProperty(this, QStringLiteral("cvx.role.Decoration"), designTypeIcon());
}

LatexDesign::~LatexDesign() = default;

Core::InstanceFactoryInfo LatexDesign::staticInstanceFactoryInfo()
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), typeName(), QString(),
                                     QStringLiteral("A latex design which can be used to manage latex designs."),
                                     iconPath());
}

QString LatexDesign::designTypeName() const
{
    return typeName();
}

QIcon LatexDesign::designTypeIcon() const
{
    return QIcon(iconPath());
}

Core::InstanceFactoryInfo LatexDesign::instanceFactoryInfo() const
{
    // Works on a copy of the static description, so naming this instance leaves the factory's own
    // description unchanged.
    Core::InstanceFactoryInfo info = staticInstanceFactoryInfo();
    info.setInstanceName(designName());
    return info;
}

QStringList LatexDesign::fileExtensionsForTopLevelTypes() const
{
    return {QStringLiteral("tex")};
}

} // namespace Latex
