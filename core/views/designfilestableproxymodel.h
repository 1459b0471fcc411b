#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/observertablemodelproxyfilter.h>

#include <QPointer>
#include <QStringList>

namespace TervalonCore {

namespace Interfaces {
class IDesign;
class IDesignViewExtensions;
} // namespace Interfaces

// Decides which of a design's items the items view shows. Without advanced
// filtering (or below full display detail) items that belong to another
// version of the design are hidden; with it, the item filters of the view extensions that
// are in force hide what they match (or, inverted, all else), combined by
// AND or OR. Each decision is recorded on the item as its "Visible" mark,
// which only the main design view writes and which is never saved.
class TERVALONCORE_EXPORT DesignFilesTableProxyModel : public CoreGui::ObserverTableModelProxyFilter
{
    Q_OBJECT

public:
    explicit DesignFilesTableProxyModel(QObject* parent = nullptr);
    ~DesignFilesTableProxyModel() override;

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
    bool filterAcceptsRow(int source_row, const QModelIndex& source_parent) const override;

private:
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
