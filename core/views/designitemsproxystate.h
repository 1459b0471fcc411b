#pragma once

#include "designitemsfiltering.h"
#include "tervaloncore_global.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QAbstractItemModel;
class QObject;

namespace TervalonCore {

namespace Interfaces {
class IDesign;
class IDesignViewExtensions;
} // namespace Interfaces

// What the tree and the table proxies of the items view filter by: the
// design, the view that shows it, the enabled filters of the view extensions
// and how they combine, and the display detail. A setter that changes
// something has the proxy decide its rows again.
class TERVALONCORE_EXPORT DesignItemsProxyState
{
public:
    virtual ~DesignItemsProxyState();

    // The proxy's state when model is one of the items view's proxies.
    static DesignItemsProxyState* of(QAbstractItemModel* model);

    void setDesign(Interfaces::IDesign* design);
    Interfaces::IDesign* design() const { return m_design; }
    void setDesignWidgetName(const QString& name);
    QString designWidgetName() const { return m_designWidgetName; }
    void setEnabledItemFilterExtensions(const QStringList& filters);
    QStringList enabledItemFilterExtensions() const { return m_itemFilters; }
    void setEnabledFileNodeFilterExtensions(const QStringList& filters);
    QStringList enabledFileNodeFilterExtensions() const { return m_nodeFilters; }
    void setIsFilterEnabled(bool enabled);
    bool isFilterEnabled() const { return m_filterEnabled; }
    void setAndBasedFiltering(bool and_based);
    bool andBasedFiltering() const { return m_andBased; }
    void setIsFilterInversed(bool inversed);
    bool isFilterInversed() const { return m_inversed; }
    void setPerformanceMode(int mode);
    int performanceSetting() const { return m_performance; }

    QList<Interfaces::IDesignViewExtensions*> viewExtensions;

protected:
    DesignItemsProxyState();

    // The state as the row decisions take it.
    DesignItemsFiltering::Settings filterSettings() const;
    bool designAlive() const { return m_design && m_designObject; }
    const QStringList& nodeFilters() const { return m_nodeFilters; }
    virtual void refilter() = 0;

private:
    template<typename T>
    void change(T& member, const T& value)
    {
        if (member == value)
            return;
        member = value;
        refilter();
    }

    QStringList m_itemFilters;
    QStringList m_nodeFilters;
    Interfaces::IDesign* m_design = nullptr;
    QPointer<QObject> m_designObject;
    bool m_inversed = false;
    bool m_andBased = false;
    QString m_designWidgetName;
    bool m_filterEnabled = false;
    int m_performance = 2;
};

} // namespace TervalonCore
