#include "documentationtabprovider.h"

#include "designdocumentationtab.h"

namespace Plugins {

DocumentationTabProvider::DocumentationTabProvider(QObject* parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("Design Documentation Tab Provider"));
}

QStringList DocumentationTabProvider::providedDesignTabs(TervalonCore::DesignIdParameters) const
{
    return QStringList{tr("DesignDocumentationTab")};
}

TervalonCore::Interfaces::IDesignTab* DocumentationTabProvider::designTab(const QString& name) const
{
    if (name != tr("DesignDocumentationTab"))
        return nullptr;
    return new DesignDocumentationTab;
}

} // namespace Plugins
