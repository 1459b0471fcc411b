#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/isideviewerwidget.h>

#include <corvexacore/observer.h>
#include <corvexagui/observertablemodel.h>
#include <corvexagui/observertreemodel.h>

#include <QObject>
#include <QPointer>
#include <QSortFilterProxyModel>

namespace TervalonCore {

// Makes repository widgets for an observer with the models their owner
// hands in.
class TERVALONCORE_EXPORT RepositoryWidgetFactory : public QObject, public CoreGui::Interfaces::ISideViewerWidget
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::ISideViewerWidget)

public:
    explicit RepositoryWidgetFactory(Core::Observer* observer, QObject* parent = nullptr);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    void setCustomTreeModel(CoreGui::ObserverTreeModel* model) { m_treeModel = model; }
    void setCustomTableModel(CoreGui::ObserverTableModel* model) { m_tableModel = model; }
    void setCustomTreeModelProxyFilter(QSortFilterProxyModel* proxy) { m_treeProxy = proxy; }
    void setCustomTableModelProxyFilter(QSortFilterProxyModel* proxy) { m_tableProxy = proxy; }

    QWidget* produceWidget() override;
    bool manageWidgets() const override { return true; }
    QString widgetLabel() const override;
    CoreGui::Interfaces::IActionProvider* actionProvider() const override { return nullptr; }
    QList<int> destinationModes() const override { return {101}; }
    QList<int> startupModes() const override { return {101}; }
    bool isExclusive() const override { return true; }

signals:
    void newWidgetCreated(QWidget* widget);

private:
    QPointer<Core::Observer> m_observer;
    QPointer<CoreGui::ObserverTreeModel> m_treeModel;
    QPointer<CoreGui::ObserverTableModel> m_tableModel;
    QPointer<QSortFilterProxyModel> m_treeProxy;
    QPointer<QSortFilterProxyModel> m_tableProxy;
};

} // namespace TervalonCore
