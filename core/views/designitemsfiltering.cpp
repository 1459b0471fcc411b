#include "designitemsfiltering.h"

#include <interfaces/idesign.h>
#include <items/abstractdesignlinkeditem.h>

#include <corvexacore/sharedproperty.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <algorithm>

namespace TervalonCore {
namespace DesignItemsFiltering {

namespace {

const char* const s_visible = AbstractDesignLinkedItem::VisibleMarkProperty;
constexpr qsizetype kMarkSlice = 4096;

// Writing an item's mark adds a property to it the first time, which takes
// a while for each: a view that filters tens of thousands of new rows at
// once leaves the writing to the event loop, a few thousand at a time.
// Meanwhile the item answers with its decision (visibleMark()).
struct UnwrittenMarks
{
    QList<QPointer<AbstractDesignLinkedItem>> items;
    bool scheduled = false;
};

UnwrittenMarks& unwrittenMarks()
{
    static UnwrittenMarks marks;
    return marks;
}

// The two marks are made once and shared.
const QVariant& markValue(bool visible)
{
    static const QVariant shown =
        QVariant::fromValue(Core::SharedProperty(QLatin1String(s_visible), true, true, false, false));
    static const QVariant hidden =
        QVariant::fromValue(Core::SharedProperty(QLatin1String(s_visible), false, true, false, false));
    return visible ? shown : hidden;
}

void writeMark(AbstractDesignLinkedItem* item)
{
    if (item && item->isVisibleMarkUnwritten())
        item->setProperty(s_visible, markValue(item->visibleMark() == AbstractDesignLinkedItem::VisibleMark::Shown));
}

// One slice; true when marks are left. The slice is taken out first: writing
// a property sends its event, and nothing it leads to finds the list changing
// under the loop.
bool writeMarkSlice()
{
    UnwrittenMarks& marks = unwrittenMarks();
    const qsizetype count = std::min(marks.items.size(), kMarkSlice);
    const QList<QPointer<AbstractDesignLinkedItem>> slice = marks.items.first(count);
    marks.items.remove(0, count);
    for (const QPointer<AbstractDesignLinkedItem>& item : slice)
        writeMark(item.data());
    return !marks.items.isEmpty();
}

// The marks wait for the event loop of the program's main thread only.
bool canWaitForTheLoop()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void scheduleMarks()
{
    UnwrittenMarks& marks = unwrittenMarks();
    if (marks.scheduled)
        return;
    marks.scheduled = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        unwrittenMarks().scheduled = false;
        if (writeMarkSlice())
            scheduleMarks();
    });
}

} // namespace

bool Settings::marks() const
{
    return designWidgetName == QLatin1String("MainDesignWidget");
}

std::optional<QVariant> visibleMark(const QObject* obj)
{
    if (const auto* item = qobject_cast<const AbstractDesignLinkedItem*>(obj)) {
        switch (item->visibleMark()) {
        case AbstractDesignLinkedItem::VisibleMark::None:
            return std::nullopt;
        case AbstractDesignLinkedItem::VisibleMark::Shown:
            return QVariant(true);
        case AbstractDesignLinkedItem::VisibleMark::Hidden:
            return QVariant(false);
        case AbstractDesignLinkedItem::VisibleMark::Other:
            break;
        }
    }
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
    if (auto* item = qobject_cast<AbstractDesignLinkedItem*>(obj)) {
        const auto decided =
            visible ? AbstractDesignLinkedItem::VisibleMark::Shown : AbstractDesignLinkedItem::VisibleMark::Hidden;
        if (item->visibleMark() == decided)
            return;
        item->decideVisibleMark(visible);
        if (!canWaitForTheLoop()) {
            writeMark(item);
            return;
        }
        unwrittenMarks().items.append(item);
        scheduleMarks();
        return;
    }
    const std::optional<QVariant> current = visibleMark(obj);
    if (current && *current == QVariant(visible))
        return;
    obj->setProperty(s_visible, markValue(visible));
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
