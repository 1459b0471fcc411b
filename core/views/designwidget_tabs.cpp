// The tabs and actions that plug-ins add to a design widget.

#include "designwidget.h"

#include "designwidget_p.h"
#include "ui_designwidget.h"

#include <interfaces/idesign.h>
#include <interfaces/idesigntab.h>
#include <interfaces/idesigntabprovider.h>
#include <interfaces/idesignviewextensions.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/objectmanager.h>

#include <QDebug>
#include <QPushButton>

namespace TervalonCore {

namespace {

const char kItemsView[] = "Design Items";
const char kVersionView[] = "Version History";

template<class T>
QList<T*> pooled(const char* interface_id)
{
    QList<T*> found;
    const QList<QObject*> objects =
        Core::CorvexaCoreApplication::objectManager()->registeredInterfaces(QLatin1String(interface_id));
    for (QObject* object : objects) {
        if (T* typed = qobject_cast<T*>(object))
            found.append(typed);
    }
    return found;
}

} // namespace

void DesignWidget::initialize()
{
    d->designToolBar->setObjectName(QStringLiteral("Info Parsers"));
    d->designToolBar->show();
    d->viewExtensions += pooled<Interfaces::IDesignViewExtensions>("com.Core.Interfaces.IDesignViewExtensions/1.0");
    d->tabProviders += pooled<Interfaces::IDesignTabProvider>("com.Core.Interfaces.IDesignTabProvider/1.0");
    d->initialized = true;
}

void DesignWidget::createExtensionTabs()
{
    const DesignIdParameters parameters = d->design->designIdParameters();
    for (Interfaces::IDesignTabProvider* provider : std::as_const(d->tabProviders)) {
        const QStringList names = provider->providedDesignTabs(parameters);
        for (const QString& name : names) {
            Interfaces::IDesignTab* tab = provider->designTab(name);
            if (!tab) {
                qDebug() << Q_FUNC_INFO << "Received invalid IDesignTab interface for tab" << name;
                continue;
            }
            tab->setDesignWidgetName(d->designWidgetName);
            QWidget* page = tab->tabWidget();
            if (!page) {
                if (d->designWidgetName == QLatin1String("MainDesignWidget"))
                    qDebug() << Q_FUNC_INFO << "Received invalid widget for tab" << name;
                // Nobody else would own it.
                delete tab->objectBase();
                continue;
            }
            tab->refreshForDesignState(d->design->isBusy(), d->design->isReadOnly());
            tab->setDesign(d->design, d->proxyModelsDisabled);
            int position = ui->tabWidget->count();
            const QString before = tab->tabBefore();
            for (int i = 0; i < ui->tabWidget->count(); ++i) {
                if (ui->tabWidget->tabText(i) == before) {
                    position = i;
                    break;
                }
            }
            d->designTabs.append(tab);
            d->designTabObjects.append({QPointer<QObject>(tab->objectBase()), QPointer<QWidget>(page)});
            // The tab widget shows the page when its tab is current; shown
            // by hand it would paint through whichever page is current.
            ui->tabWidget->insertTab(position, page, tab->tabText());
        }
    }
}

void DesignWidget::cleanExtensionTabs()
{
    for (int i = 0; i < d->designTabs.size(); ++i) {
        const auto& objects = d->designTabObjects.at(i);
        if (objects.second) {
            const int index = ui->tabWidget->indexOf(objects.second);
            if (index >= 0)
                ui->tabWidget->removeTab(index);
        }
        if (objects.first) {
            QWidget* page = objects.second;
            const bool page_is_tab = page && page == objects.first;
            delete objects.first.data();
            // A page that is not the tab itself belongs to the tab, or was
            // handed over to us with it.
            if (!page_is_tab && objects.second)
                delete objects.second.data();
        } else if (objects.second) {
            delete objects.second.data();
        }
    }
    d->designTabs.clear();
    d->designTabObjects.clear();
}

void DesignWidget::clearExtensionContributions()
{
    const QList<QPair<QString, CoreGui::ObserverWidget*>> views{{QLatin1String(kItemsView), d->itemsWidget},
                                                                 {QLatin1String(kVersionView), d->versionWidget}};
    for (const auto& view : views) {
        QToolBar* tool_bar = view.second->actionToolBar();
        for (QAction* action : d->extensionActions.value(view.first)) {
            if (tool_bar)
                tool_bar->removeAction(action);
        }
        d->extensionActions.remove(view.first);
        for (const QPointer<QToolBar>& extension_bar : d->extensionToolBars.value(view.first)) {
            if (extension_bar) {
                view.second->removeToolBar(extension_bar);
                delete extension_bar.data();
            }
        }
        d->extensionToolBars.remove(view.first);
    }
}

void DesignWidget::refreshDesignViewExtensions()
{
    if (!hasDesign())
        return;
    clearExtensionContributions();
    const DesignIdParameters parameters = d->design->designIdParameters();
    QToolBar* items_bar = d->itemsWidget->actionToolBar();
    QToolBar* version_bar = d->versionWidget->actionToolBar();
    for (Interfaces::IDesignViewExtensions* extension : std::as_const(d->viewExtensions)) {
        QString category;
        QList<QAction*> actions =
            extension->toolBarActions(QLatin1String(kItemsView), &category, parameters, d->designWidgetName);
        actions.removeAll(nullptr);
        const QList<QMenu*> menus = extension->toolBarMenus(QLatin1String(kItemsView), parameters, d->designWidgetName);
        if (!actions.isEmpty() && items_bar) {
            items_bar->addActions(actions);
            d->extensionActions[QLatin1String(kItemsView)] += actions;
        }
        if (!menus.isEmpty()) {
            auto* tool_bar = new QToolBar(tr("Scripted Menus"));
            tool_bar->setObjectName(QStringLiteral("Scripted Menus"));
            for (QMenu* menu : menus) {
                if (!menu)
                    continue;
                auto* button = new QPushButton(QIcon(QStringLiteral(":/icons/script_file_16x16.png")), QString());
                button->setFlat(true);
                button->setStyleSheet(QStringLiteral("text-align: left"));
                button->setMenu(menu);
                button->setToolTip(menu->title());
                button->setEnabled(menu->isEnabled());
                tool_bar->addWidget(button);
            }
            d->itemsWidget->addToolBar(tool_bar);
            d->extensionToolBars[QLatin1String(kItemsView)].append(tool_bar);
        }
        actions = extension->toolBarActions(QLatin1String(kVersionView), &category, parameters, d->designWidgetName);
        actions.removeAll(nullptr);
        if (!actions.isEmpty() && version_bar) {
            version_bar->addActions(actions);
            d->extensionActions[QLatin1String(kVersionView)] += actions;
        }
        extension->refreshForDesignState(d->design->isBusy(), d->design->isReadOnly());
    }
}

void DesignWidget::handleLinkedScriptsChanged()
{
    refreshDesignViewExtensions();
    d->itemsWidget->refreshActions();
    d->versionWidget->refreshActions();
}

} // namespace TervalonCore
