#include "abstracttreeitem.h"

#include "namingpolicyfilter.h"
#include "treenode.h"

#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>

namespace CoreGui {

const char* const AbstractTreeItem::CategoryMapProperty = "cvx.core.CategoryMap";

bool AbstractTreeItem::setName(const QString& name, Core::Observer*, QString* error)
{
    QObject* obj = getTreeItemObjectBase();
    if (!obj)
        return false;
    if (Core::ObjectManager::propertyExists(obj, QLatin1String(NamingPolicyFilter::NameProperty)))
        return Core::ObjectManager::setSharedProperty(obj, QLatin1String(NamingPolicyFilter::NameProperty),
                                                      name, error);
    obj->setObjectName(name);
    return true;
}

QString AbstractTreeItem::getName(Core::Observer*) const
{
    const QObject* obj = getTreeItemObjectBase();
    return obj ? obj->objectName() : QString();
}

int AbstractTreeItem::categoryContext(int observer_id) const
{
    if (observer_id != -1)
        return observer_id;
    const QList<Core::Observer*> parents = Core::Observer::parentReferences(getTreeItemObjectBase());
    return parents.isEmpty() ? -1 : parents.first()->observerID();
}

bool AbstractTreeItem::setCategory(const Core::CorvexaCategory& category, TreeNode* tree_node)
{
    return setCategory(category, tree_node ? tree_node->observerID() : -1);
}

bool AbstractTreeItem::setCategory(const Core::CorvexaCategory& category, int observer_id)
{
    QObject* obj = getTreeItemObjectBase();
    if (!obj)
        return false;
    return Core::ObjectManager::setMultiContextPropertyValue(obj, QLatin1String(CategoryMapProperty),
                                                             QVariant::fromValue(category),
                                                             categoryContext(observer_id));
}

bool AbstractTreeItem::setCategoryString(const QString& category, const QString& separator)
{
    return setCategory(Core::CorvexaCategory(category, separator));
}

Core::CorvexaCategory AbstractTreeItem::getCategory(TreeNode* tree_node) const
{
    return getCategory(tree_node ? tree_node->observerID() : -1);
}

Core::CorvexaCategory AbstractTreeItem::getCategory(int observer_id) const
{
    const Core::MultiContextProperty map = Core::ObjectManager::getMultiContextProperty(
        getTreeItemObjectBase(), QLatin1String(CategoryMapProperty));
    const int context = categoryContext(observer_id);
    if (map.hasContext(context))
        return map.value(context).value<Core::CorvexaCategory>();
    // An item that got its category before it joined a tree keeps it there.
    if (observer_id == -1 && map.hasContext(-1))
        return map.value(-1).value<Core::CorvexaCategory>();
    return Core::CorvexaCategory();
}

QString AbstractTreeItem::getCategoryString(const QString& separator, int observer_id) const
{
    return getCategory(observer_id).toString(separator);
}

bool AbstractTreeItem::hasCategory() const
{
    const QMap<int, QVariant> map = Core::ObjectManager::getMultiContextProperty(
        getTreeItemObjectBase(), QLatin1String(CategoryMapProperty)).contextMap();
    for (const QVariant& value : map) {
        if (!value.value<Core::CorvexaCategory>().isEmpty())
            return true;
    }
    return false;
}

void AbstractTreeItem::removeCategory(int observer_id)
{
    QObject* obj = getTreeItemObjectBase();
    Core::MultiContextProperty map =
        Core::ObjectManager::getMultiContextProperty(obj, QLatin1String(CategoryMapProperty));
    if (!map.isValid())
        return;
    map.removeContext(categoryContext(observer_id));
    Core::ObjectManager::setMultiContextProperty(obj, map);
}

namespace {

const char* const kTextFields[] = { "ToolTip", "StatusTip", "WhatsThis" };
const AbstractTreeItem::FormattingRole kTextRoles[] = { AbstractTreeItem::ToolTipRole,
                                                        AbstractTreeItem::StatusTipRole,
                                                        AbstractTreeItem::WhatsThisRole };

} // namespace

Core::Interfaces::IExportable::ExportResultFlags
AbstractTreeItem::exportFormattingXML(QDomDocument* doc, QDomElement* object_node,
                                      Core::Interfaces::IExportable::ExportVersion) const
{
    if (!doc || !object_node)
        return Core::Interfaces::IExportable::Failed;
    QDomElement formatting = doc->createElement(QStringLiteral("Formatting"));
    for (int i = 0; i < 3; ++i) {
        if (hasFormatting(kTextRoles[i]))
            formatting.setAttribute(QLatin1String(kTextFields[i]), m_formatting.value(kTextRoles[i]).toString());
    }
    if (hasFormatting(SizeHintRole))
        formatting.setAttribute(QStringLiteral("SizeHint"),
                                QStringLiteral("%1,%2").arg(getSizeHint().width()).arg(getSizeHint().height()));
    if (hasFormatting(FontRole))
        formatting.setAttribute(QStringLiteral("Font"), getFont().toString());
    if (hasFormatting(AlignmentRole))
        formatting.setAttribute(QStringLiteral("Alignment"), int(getAlignment()));
    if (hasFormatting(ForegroundBrushRole))
        formatting.setAttribute(QStringLiteral("ForegroundBrush"), getForegroundRole().color().name(QColor::HexArgb));
    if (hasFormatting(BackgroundBrushRole))
        formatting.setAttribute(QStringLiteral("BackgroundBrush"), getBackgroundRole().color().name(QColor::HexArgb));
    if (hasFormatting(ForegroundColorRole))
        formatting.setAttribute(QStringLiteral("ForegroundColor"), getForegroundColor().name(QColor::HexArgb));
    if (hasFormatting(BackgroundColorRole))
        formatting.setAttribute(QStringLiteral("BackgroundColor"), getBackgroundColor().name(QColor::HexArgb));
    object_node->appendChild(formatting);
    return Core::Interfaces::IExportable::Complete;
}

Core::Interfaces::IExportable::ExportResultFlags
AbstractTreeItem::importFormattingXML(QDomDocument*, QDomElement* object_node,
                                      Core::Interfaces::IExportable::ExportVersion)
{
    if (!object_node)
        return Core::Interfaces::IExportable::Failed;
    const QDomElement formatting = object_node->firstChildElement(QStringLiteral("Formatting"));
    if (formatting.isNull())
        return Core::Interfaces::IExportable::Incomplete;
    for (int i = 0; i < 3; ++i) {
        if (formatting.hasAttribute(QLatin1String(kTextFields[i])))
            m_formatting.insert(kTextRoles[i], formatting.attribute(QLatin1String(kTextFields[i])));
    }
    if (formatting.hasAttribute(QStringLiteral("SizeHint"))) {
        const QStringList parts = formatting.attribute(QStringLiteral("SizeHint")).split(QLatin1Char(','));
        setSizeHint(QSize(parts.value(0).toInt(), parts.value(1).toInt()));
    }
    if (formatting.hasAttribute(QStringLiteral("Font"))) {
        QFont font;
        font.fromString(formatting.attribute(QStringLiteral("Font")));
        setFont(font);
    }
    if (formatting.hasAttribute(QStringLiteral("Alignment")))
        setAlignment(Qt::Alignment(formatting.attribute(QStringLiteral("Alignment")).toInt()));
    if (formatting.hasAttribute(QStringLiteral("ForegroundBrush")))
        setForegroundRole(QBrush(QColor(formatting.attribute(QStringLiteral("ForegroundBrush")))));
    if (formatting.hasAttribute(QStringLiteral("BackgroundBrush")))
        setBackgroundRole(QBrush(QColor(formatting.attribute(QStringLiteral("BackgroundBrush")))));
    if (formatting.hasAttribute(QStringLiteral("ForegroundColor")))
        setForegroundColor(QColor(formatting.attribute(QStringLiteral("ForegroundColor"))));
    if (formatting.hasAttribute(QStringLiteral("BackgroundColor")))
        setBackgroundColor(QColor(formatting.attribute(QStringLiteral("BackgroundColor"))));
    return Core::Interfaces::IExportable::Complete;
}

} // namespace CoreGui
