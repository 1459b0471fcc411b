/*
 * Keeps the filter settings of an items proxy and asks for a new row decision when they change.
 * Most setters go through change(), which skips an equal value and otherwise stores the new one
 * before calling the proxy's own refilter(). filterSettings() gathers the item settings into one
 * copy for the row decisions.
 */
#include "designitemsproxystate.h"

#include "designitemsmodelsupport.h"

#include <interfaces/idesign.h>

#include <QAbstractItemModel>

namespace TervalonCore {

DesignItemsProxyState::DesignItemsProxyState()
    : viewExtensions(DesignItemsModelSupport::collectViewExtensions())
{
}

DesignItemsProxyState::~DesignItemsProxyState() = default;

// A cross-cast at run time: the model must also derive from this class, otherwise the result is
// null, as it is for a null model.
DesignItemsProxyState* DesignItemsProxyState::of(QAbstractItemModel* model)
{
    return dynamic_cast<DesignItemsProxyState*>(model);
}

void DesignItemsProxyState::setDesign(Interfaces::IDesign* design)
{
    // The first design set triggers no refilter; replacing or clearing one does.
    const bool refilter_rows = m_design && m_design != design;
    m_design = design;
    if (design)
        m_designObject = design->objectBase();
    if (refilter_rows)
        refilter();
}

void DesignItemsProxyState::setDesignWidgetName(const QString& name)
{
    m_designWidgetName = name;
}

void DesignItemsProxyState::setEnabledItemFilterExtensions(const QStringList& filters)
{
    change(m_itemFilters, filters);
}

void DesignItemsProxyState::setEnabledFileNodeFilterExtensions(const QStringList& filters)
{
    change(m_nodeFilters, filters);
}

void DesignItemsProxyState::setIsFilterEnabled(bool enabled)
{
    change(m_filterEnabled, enabled);
}

void DesignItemsProxyState::setAndBasedFiltering(bool and_based)
{
    change(m_andBased, and_based);
}

void DesignItemsProxyState::setIsFilterInversed(bool inversed)
{
    change(m_inversed, inversed);
}

void DesignItemsProxyState::setPerformanceMode(int mode)
{
    if (m_performance == mode)
        return;
    m_performance = mode;
    // Less detail never needs rows that are hidden now; full detail may.
    if (mode == 0)
        refilter();
}

DesignItemsFiltering::Settings DesignItemsProxyState::filterSettings() const
{
    DesignItemsFiltering::Settings settings;
    settings.design = m_design;
    // m_design keeps its address after the object behind it is destroyed, so this flag goes along
    // to tell the two cases apart.
    settings.designAlive = !m_designObject.isNull();
    settings.itemFilters = m_itemFilters;
    settings.inversed = m_inversed;
    settings.andBased = m_andBased;
    settings.filterEnabled = m_filterEnabled;
    settings.performance = m_performance;
    settings.designWidgetName = m_designWidgetName;
    return settings;
}

} // namespace TervalonCore
