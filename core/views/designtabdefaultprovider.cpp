/*
 * Offers the same single tab name for every design and builds a new tab for that name; both
 * methods compare translated text, so a name is valid only in the language it was handed out in.
 */
#include "designtabdefaultprovider.h"

#include "designpropertiestab.h"

namespace TervalonCore {

DesignTabDefaultProvider::DesignTabDefaultProvider(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("Default Design Tab Provider"));
}

QStringList DesignTabDefaultProvider::providedDesignTabs(DesignIdParameters parameters) const
{
    Q_UNUSED(parameters)
    return {tr("DesignPropertiesTab")};
}

Interfaces::IDesignTab* DesignTabDefaultProvider::designTab(const QString& name) const
{
    if (name != tr("DesignPropertiesTab"))
        return nullptr;
    return new DesignPropertiesTab;
}

} // namespace TervalonCore
