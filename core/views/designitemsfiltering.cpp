#include "designitemsfiltering.h"

#include <interfaces/idesign.h>
#include <items/abstractdesignlinkeditem.h>

#include <corvexacore/sharedproperty.h>

#include <QVariant>

namespace TervalonCore {
namespace DesignItemsFiltering {

namespace {

const char s_visible[] = "Visible";

} // namespace

bool Settings::marks() const
{
    return designWidgetName == QLatin1String("MainDesignWidget");
}

std::optional<QVariant> visibleMark(const QObject* obj)
{
    const QVariant current = obj->property(s_visible);
    if (current.userType() == qMetaTypeId<Core::SharedProperty>())
        return static_cast<const Core::SharedProperty*>(current.constData())->value();
    if (current.canConvert<Core::SharedProperty>())
        return current.value<Core::SharedProperty>().value();
    return std::nullopt;
}

void markVisible(QObject* obj, bool visible)
{
    if (!obj)
        return;
    // Asked for every row a view filters: the two marks are made once and
    // shared.
    const std::optional<QVariant> current = visibleMark(obj);
    if (current && *current == QVariant(visible))
        return;
    static const QVariant shown =
        QVariant::fromValue(Core::SharedProperty(QLatin1String(s_visible), true, true, false, false));
    static const QVariant hidden =
        QVariant::fromValue(Core::SharedProperty(QLatin1String(s_visible), false, true, false, false));
    obj->setProperty(s_visible, visible ? shown : hidden);
}

bool decideLinkedItem(const Settings& settings, AbstractDesignLinkedItem* item, bool* use_inherited)
{
    *use_inherited = false;
    if (!settings.advanced()) {
        bool accepted = true;
        if (item->hasVersionAssociation() && settings.design && settings.designAlive
            && item->versionAssociation() != settings.design->versionString(QStringLiteral(".")))
            accepted = false;
        if (settings.marks())
            markVisible(item, accepted);
        return accepted;
    }
    if (!settings.design || !settings.designAlive) {
        *use_inherited = true;
        return false;
    }
    const bool matched = settings.design->matchLinkedItemByFilters(item, settings.itemFilters, settings.andBased);
    const bool accepted = settings.inversed ? matched : !matched;
    if (settings.marks())
        markVisible(item, accepted);
    return accepted;
}

} // namespace DesignItemsFiltering
} // namespace TervalonCore
