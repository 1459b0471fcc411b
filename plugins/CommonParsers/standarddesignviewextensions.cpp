#include "standarddesignviewextensions.h"

#include "standarddesignviewextensionsdata.h"

#include <interfaces/idesign.h>
#include <items/abstractdesignlinkeditem.h>
#include <items/designfile.h>
#include <items/designfolder.h>

#include <corvexagui/treenode.h>

namespace Plugins {

namespace {

const char kInactiveItems[] = "Inactive Items";
const char kGeneratedItems[] = "Generated Items";
const char kNonExistingItems[] = "Non-Existing Items";
const char kPreviousVersions[] = "Items From Previous Versions";
const char kEmptyNodes[] = "Empty Design Nodes";

bool isInactive(TervalonCore::AbstractDesignLinkedItem* item)
{
    switch (item->itemType()) {
    case TervalonCore::AbstractDesignLinkedItem::TypeDesignFolder: {
        auto* folder = qobject_cast<TervalonCore::DesignFolder*>(item);
        return folder && !folder->isActive();
    }
    case TervalonCore::AbstractDesignLinkedItem::TypeDesignFile: {
        auto* file = qobject_cast<TervalonCore::DesignFile*>(item);
        if (!file)
            return false;
        bool answered = false;
        const bool active = file->isActive(&answered);
        return answered && !active;
    }
    }
    return false;
}

} // namespace

StandardDesignViewExtensions::StandardDesignViewExtensions(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<StandardDesignViewExtensionsData>())
{
    setObjectName(QStringLiteral("StandardDesignViewExtensions"));
}

// The actions and the pages have no parent: the tool bars and the wizard that
// show them keep them.
StandardDesignViewExtensions::~StandardDesignViewExtensions() = default;

void StandardDesignViewExtensions::refreshForDesignState(bool busy, bool readOnly)
{
    Q_UNUSED(busy)
    Q_UNUSED(readOnly)
}

bool StandardDesignViewExtensions::defaultFilterState(const QString& filterName) const
{
    return filterName == QLatin1String(kEmptyNodes)
        || filterName == QLatin1String(kPreviousVersions);
}

QString StandardDesignViewExtensions::filterDescription(const QString& filterName) const
{
    if (filterName == QLatin1String(kInactiveItems))
        return tr("Show Inactive Items.");
    if (filterName == QLatin1String(kGeneratedItems))
        return tr("Show Generated Items.");
    if (filterName == QLatin1String(kNonExistingItems))
        return tr("Show Non-Existing Items.");
    if (filterName == QLatin1String(kPreviousVersions))
        return tr("Show files associated with previous version of your design.");
    if (filterName == QLatin1String(kEmptyNodes))
        return tr("Show nodes with no files attached to them.");
    return QString();
}

QStringList StandardDesignViewExtensions::designItemFilters(
    TervalonCore::Interfaces::IDesign* design) const
{
    Q_UNUSED(design)
    return { QLatin1String(kInactiveItems), QLatin1String(kGeneratedItems),
        QLatin1String(kNonExistingItems), QLatin1String(kPreviousVersions) };
}

bool StandardDesignViewExtensions::filterLinkedItem(const QString& filterName,
    TervalonCore::AbstractDesignLinkedItem* item, TervalonCore::Interfaces::IDesign* design) const
{
    if (!item)
        return true;
    if (!design)
        return false;
    if (filterName == QLatin1String(kGeneratedItems))
        return item->isGenerated() || item->isGeneratedAccordingToDatabase();
    if (filterName == QLatin1String(kNonExistingItems))
        return !item->exists();
    if (filterName == QLatin1String(kInactiveItems))
        return isInactive(item);
    if (filterName == QLatin1String(kPreviousVersions)) {
        // Compared as text: "1.0" is not the current version "1.000".
        return item->hasVersionAssociation()
            && item->versionAssociation() != design->versionString(QStringLiteral("."));
    }
    return false;
}

QStringList StandardDesignViewExtensions::designFileNodeFilters(
    TervalonCore::Interfaces::IDesign* design) const
{
    Q_UNUSED(design)
    return { QLatin1String(kEmptyNodes) };
}

bool StandardDesignViewExtensions::filterDesignFileNode(const QString& filterName,
    CoreGui::TreeNode* node, TervalonCore::Interfaces::IDesign* design) const
{
    if (!node)
        return true;
    if (!design)
        return false;
    if (filterName == QLatin1String(kEmptyNodes))
        return node->treeChildren(QStringLiteral("TervalonCore::AbstractDesignLinkedItem"))
            .isEmpty();
    return false;
}

} // namespace Plugins
