#include "designpropertiestab.h"

#include <widgets/designiteminfowidget.h>
#include "designpropertiestreemodel.h"
#include "propertytypedelegate.h"

#include <designs/design.h>
#include <interfaces/idesign.h>
#include <interfaces/idesignviewextensions.h>
#include <items/designproperty.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/sharedproperty.h>
#include <corvexagui/adddynamicpropertywizard.h>
#include <corvexagui/observerwidget.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>

#include <QAction>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace TervalonCore {

struct DesignPropertiesTabData
{
    QPointer<Design> design;
    CoreGui::ObserverWidget* view = nullptr;
    DesignPropertiesTreeModel* model = nullptr;
    DesignItemInfoWidget* infoPanel = nullptr;
    bool delegateInstalled = false;
    QString designWidgetName;
    QList<Interfaces::IDesignViewExtensions*> viewExtensions;
    QPointer<CoreGui::AddDynamicPropertyWizard> wizard;
    QAction* actionAddProperty = nullptr;
    QList<QAction*> extensionActions;
};

DesignPropertiesTab::DesignPropertiesTab(QWidget* parent)
    : QWidget(parent)
    , d(new DesignPropertiesTabData)
{
    d->view = new CoreGui::ObserverWidget(CoreGui::ObserverWidget::TreeView);
    d->model = new DesignPropertiesTreeModel;
    d->infoPanel = new DesignItemInfoWidget;
    setObjectName(QStringLiteral("Design Properties Tab"));
    delete layout();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(d->view);
    box->addWidget(d->infoPanel);
    d->infoPanel->hide();
    d->infoPanel->setButtonsSectionVisible(false);
    d->infoPanel->setPropertiesSectionVisible(false);
    d->view->setCustomTreeModel(d->model);
    d->view->show();

    d->actionAddProperty = new QAction(QIcon(QStringLiteral(":/icons/add_16x16.png")),
                                       tr("Add Parameter"), this);
    connect(d->actionAddProperty, &QAction::triggered, this, &DesignPropertiesTab::handle_AddDesignPropertyRequest);
    connect(d->view, &CoreGui::ObserverWidget::selectedObjectsChanged, d->infoPanel,
            &DesignItemInfoWidget::handle_SelectionChanged);
    connect(d->view, &CoreGui::ObserverWidget::selectedObjectsChanged, this,
            &DesignPropertiesTab::handle_SelectedPropertiesChanged);

    const QList<QObject*> pooled = Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(
        QStringLiteral("com.Core.Interfaces.IDesignViewExtensions/1.0"));
    for (QObject* object : pooled) {
        if (auto* extension = qobject_cast<Interfaces::IDesignViewExtensions*>(object))
            d->viewExtensions.append(extension);
    }
}

DesignPropertiesTab::~DesignPropertiesTab()
{
    // The view goes before the model it shows; it leaves a custom model alone.
    delete d->view;
    delete d->model;
    delete d;
}

CoreGui::ObserverWidget* DesignPropertiesTab::propertiesView() const
{
    return d->view;
}

DesignPropertiesTreeModel* DesignPropertiesTab::propertiesModel() const
{
    return d->model;
}

DesignItemInfoWidget* DesignPropertiesTab::informationPanel() const
{
    return d->infoPanel;
}

QAction* DesignPropertiesTab::addPropertyAction() const
{
    return d->actionAddProperty;
}

Interfaces::IDesign* DesignPropertiesTab::design() const
{
    return d->design.data();
}

void DesignPropertiesTab::setDesign(Interfaces::IDesign* design, bool disable_proxy_models)
{
    Q_UNUSED(disable_proxy_models)
    if (design && design == this->design())
        return;
    if (d->design)
        disconnect(d->design.data(), nullptr, this, nullptr);
    if (!design) {
        d->infoPanel->hide();
        return;
    }
    d->design = qobject_cast<Design*>(design->objectBase());
    if (d->design) {
        d->view->setDisplayMode(CoreGui::ObserverWidget::TreeView);
        d->view->setObserverContext(d->design->propertiesObserver());
        d->view->initialize(false);
        if (QTreeView* tree = d->view->treeView()) {
            if (!d->delegateInstalled) {
                tree->setAlternatingRowColors(true);
                tree->setSelectionBehavior(QAbstractItemView::SelectRows);
                tree->setItemDelegate(new PropertyTypeDelegate(tree));
                d->delegateInstalled = true;
            }
        } else if (QTableView* table = d->view->tableView()) {
            table->horizontalHeader()->hide();
        }
        connect(d->design.data(), &Design::selectPropertiesRequest, this,
                &DesignPropertiesTab::selectPropertiesRequest);
    }
    QToolBar* tool_bar = d->view->actionToolBar();
    if (tool_bar && !tool_bar->actions().contains(d->actionAddProperty))
        tool_bar->insertAction(tool_bar->actions().value(0), d->actionAddProperty);
    // What extensions add is theirs: the previous design's actions go.
    for (QAction* action : std::as_const(d->extensionActions)) {
        if (tool_bar)
            tool_bar->removeAction(action);
    }
    d->extensionActions.clear();
    for (Interfaces::IDesignViewExtensions* extension : std::as_const(d->viewExtensions)) {
        QString category;
        QList<QAction*> actions = extension->toolBarActions(QStringLiteral("Parameters"), &category,
                                                            design->designIdParameters(), d->designWidgetName);
        actions.removeAll(nullptr);
        if (!actions.isEmpty() && tool_bar) {
            tool_bar->addActions(actions);
            d->extensionActions += actions;
        }
        if (d->design)
            extension->refreshForDesignState(d->design->isBusy(), d->design->isReadOnly());
    }
    d->infoPanel->hide();
}

void DesignPropertiesTab::refreshForDesignState(bool busy, bool read_only)
{
    const bool locked = busy || read_only;
    d->infoPanel->setReadOnly(locked);
    d->view->setReadOnly(locked);
    d->model->setReadOnly(locked);
    d->actionAddProperty->setEnabled(!locked);
    for (Interfaces::IDesignViewExtensions* extension : std::as_const(d->viewExtensions))
        extension->refreshForDesignState(busy, read_only);
}

void DesignPropertiesTab::setDesignWidgetName(const QString& name)
{
    d->designWidgetName = name;
}

void DesignPropertiesTab::treeBuildingStarted(int task_id)
{
    Q_UNUSED(task_id)
    if (d->design)
        d->design->setBusy(true, QString(), true);
    d->infoPanel->hide();
}

void DesignPropertiesTab::treeBuildingEnded()
{
    if (d->design)
        d->design->setBusy(false, QString(), true);
    if (!d->view->selectedObjects().isEmpty())
        d->infoPanel->show();
}

QList<QAction*> DesignPropertiesTab::deleteActions() const
{
    QList<QAction*> found;
    if (QToolBar* tool_bar = d->view->actionToolBar()) {
        for (QAction* action : tool_bar->actions()) {
            if (action->text().contains(tr("Delete")))
                found.append(action);
        }
    }
    return found;
}

void DesignPropertiesTab::handle_SelectedPropertiesChanged(const QList<QObject*>& selected_objects)
{
    if (!d->design || d->designWidgetName != QLatin1String("MainDesignWidget"))
        return;
    auto* property = selected_objects.size() == 1 ? qobject_cast<DesignProperty*>(selected_objects.first()) : nullptr;
    if (!property) {
        d->design->setSelectedProperties({});
        return;
    }
    d->design->setSelectedProperties({property});
    const bool design_locked = d->design->isBusy() || d->design->isReadOnly();
    d->infoPanel->setReadOnly(property->propertyData().isReadOnly() || design_locked);
    const QList<QAction*> actions = deleteActions();
    for (QAction* action : actions)
        action->setEnabled(property->propertyData().isRemovable() && !design_locked);
    if (actions.isEmpty())
        Logging::Logger::instance()->logPriorityMessage(
            QString(), Logging::Logger::Error,
            tr("Cannot find the \"Delete\" actions to disable it, the selected property is not meant to be removed!"));
}

void DesignPropertiesTab::selectPropertiesRequest(const QList<QPointer<DesignProperty>>& design_properties)
{
    QList<QObject*> objects;
    for (const QPointer<DesignProperty>& property : design_properties)
        objects.append(property.data());
    d->view->selectObjects(objects);
}

void DesignPropertiesTab::handle_AddDesignPropertyRequest()
{
    if (!d->design)
        return;
    if (d->wizard) {
        d->wizard->restart();
    } else {
        d->wizard = new CoreGui::AddDynamicPropertyWizard(4, this);
        d->wizard->setNewPropertyType(8);
    }
    d->wizard->setObject(d->design.data());
    d->wizard->setReservedNames(d->design->propertiesObserver()->subjectNames());
    if (d->wizard->exec() != QDialog::Accepted || !d->design)
        return;
    const QString name = d->wizard->newPropertyName();
    QString error;
    // Name validation on: a second property of a name the design has is refused.
    DesignProperty* property =
        d->design->addDesignProperty(name, d->wizard->propertyType(), &error, true, Core::CorvexaCategory());
    if (!property) {
        Logging::Logger::instance()->logPriorityMessage(QString(), Logging::Logger::Error, error);
        return;
    }
    property->setValue(d->wizard->propertyDefaultValue(name));
    if (d->wizard->propertyReadOnly(name))
        property->propertyData().setIsReadOnly(true);
    if (!d->wizard->propertyRemovable(name))
        property->propertyData().setIsRemovable(false);
    property->propertyData().setIsExportable(d->wizard->propertyIsExportable(name));
}

} // namespace TervalonCore
