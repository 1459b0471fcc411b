#pragma once

// The row decisions the two proxies of the items view share.

#include "tervaloncore_global.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <optional>

class QObject;

namespace TervalonCore {

class AbstractDesignLinkedItem;

namespace Interfaces {
class IDesign;
class IDesignViewExtensions;
} // namespace Interfaces

namespace DesignItemsFiltering {

struct Settings
{
    Interfaces::IDesign* design = nullptr;
    bool designAlive = false;
    QStringList itemFilters;
    bool inversed = false;
    bool andBased = false;
    bool filterEnabled = false;
    int performance = 2;
    QString designWidgetName;

    bool advanced() const { return filterEnabled && performance == 0; }
    bool marks() const;
};

// Records whether the main view shows the item. The mark lives in memory
// only: it is neither exported nor announced to the item's observers. A
// design item's mark is written as its property from the event loop soon
// after; the item answers with it at once.
void markVisible(QObject* obj, bool visible);
// The item's mark as markVisible records it (read in place, for each row of a
// large design); nothing when the item carries none.
TERVALONCORE_EXPORT std::optional<QVariant> visibleMark(const QObject* obj);
// Accept (true) or reject (false) a design file or folder; inherited is the
// base class's decision, asked only where it counts.
bool decideLinkedItem(const Settings& settings, AbstractDesignLinkedItem* item, bool* use_inherited);

} // namespace DesignItemsFiltering
} // namespace TervalonCore
