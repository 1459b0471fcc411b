#include "repositorywidgetfactory.h"

#include "repositorymanager.h"
#include "repositorytreeproxymodel.h"
#include "repositorywidget.h"

#include <corvexacore/observer.h>
#include <corvexacore/observerhints.h>
#include <corvexagui/observertablemodel.h>
#include <corvexagui/observertreemodel.h>
#include <corvexagui/searchboxwidget.h>

#include <QTreeView>

namespace TervalonCore {

RepositoryWidgetFactory::RepositoryWidgetFactory(Core::Observer* observer, QObject* parent)
    : QObject(parent)
    , m_observer(observer)
{
    setObjectName(tr("Design Repository"));
}

QString RepositoryWidgetFactory::widgetLabel() const
{
    return tr("Design Repository");
}

QWidget* RepositoryWidgetFactory::produceWidget()
{
    auto* widget = new RepositoryWidget(CoreGui::ObserverWidget::TreeView);
    widget->setGlobalMetaType(tr("Design Repository"));
    widget->setObserverContext(m_observer);
    if (m_treeModel)
        widget->setCustomTreeModel(m_treeModel);
    if (m_tableModel)
        widget->setCustomTableModel(m_tableModel);
    if (m_treeProxy)
        widget->setCustomTreeProxyModel(m_treeProxy);
    if (m_tableProxy)
        widget->setCustomTableProxyModel(m_tableProxy);
    widget->setAcceptDrops(false);
    widget->initialize(false);
    widget->setEnabled(RepositoryManager::instance()->scanCompletedAtLeastOnce());
    widget->viewCollapseAll();
    if (auto* proxy = qobject_cast<RepositoryTreeProxyModel*>(widget->proxyModel()))
        proxy->setMatchedItemTypes(RepositoryTreeProxyModel::MatchNodes);
    if (CoreGui::SearchBoxWidget* search = widget->searchBoxWidget())
        search->setCaseSensitive(false);
    emit newWidgetCreated(widget);
    return widget;
}

} // namespace TervalonCore
