#pragma once

#include "designidparameters.h"
#include "tervaloncore_global.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtPlugin>

class QAction;
class QMenu;

namespace CoreGui {
class TreeFileItem;
class TreeNode;
} // namespace CoreGui

namespace TervalonCore {

class AbstractDesignLinkedItem;

namespace Interfaces {

class IDesign;

// What a plug-in adds to the design views: actions and menus for items,
// tool bars and designs, display data for items and structure nodes, and
// item and node filters. The views name themselves by a design widget name
// (the main view is "MainDesignWidget") and their tool bars by a tool bar
// name (the items view's is "Design Items"). Every operation has a default
// that offers nothing, so an implementer overrides only what it provides.
class TERVALONCORE_EXPORT IDesignViewExtensions
{
public:
    virtual ~IDesignViewExtensions() = default;

    virtual QList<QAction*> contextMenuActions(CoreGui::TreeFileItem* item, const QString& designWidgetName)
    {
        Q_UNUSED(item)
        Q_UNUSED(designWidgetName)
        return QList<QAction*>();
    }
    virtual QList<QMenu*> contextMenus(CoreGui::TreeFileItem* item, const QString& designWidgetName)
    {
        Q_UNUSED(item)
        Q_UNUSED(designWidgetName)
        return QList<QMenu*>();
    }
    // When groupName is not null the implementer names the group its actions form.
    virtual QList<QAction*> toolBarActions(const QString& toolBarName, QString* groupName,
                                           DesignIdParameters parameters, const QString& designWidgetName)
    {
        Q_UNUSED(toolBarName)
        Q_UNUSED(groupName)
        Q_UNUSED(parameters)
        Q_UNUSED(designWidgetName)
        return QList<QAction*>();
    }
    virtual QList<QMenu*> toolBarMenus(const QString& toolBarName, DesignIdParameters parameters,
                                       const QString& designWidgetName)
    {
        Q_UNUSED(toolBarName)
        Q_UNUSED(parameters)
        Q_UNUSED(designWidgetName)
        return QList<QMenu*>();
    }
    virtual QList<QAction*> designContextMenuActions(IDesign* design)
    {
        Q_UNUSED(design)
        return QList<QAction*>();
    }
    virtual QList<QMenu*> designContextMenus(IDesign* design)
    {
        Q_UNUSED(design)
        return QList<QMenu*>();
    }
    virtual QList<QAction*> designToolBarActions(QString* groupName)
    {
        Q_UNUSED(groupName)
        return QList<QAction*>();
    }
    virtual QList<QMenu*> designToolBarMenus() { return QList<QMenu*>(); }
    // Lets the extension update its actions when the active design's state changes.
    virtual void refreshForDesignState(bool busy, bool readOnly)
    {
        Q_UNUSED(busy)
        Q_UNUSED(readOnly)
    }
    virtual QVariant customItemRoleData(int role, CoreGui::TreeFileItem* item, const QString& designWidgetName)
    {
        Q_UNUSED(role)
        Q_UNUSED(item)
        Q_UNUSED(designWidgetName)
        return QVariant();
    }
    // Display data (icon, font, colours, alignment) of a structure node in an item data role.
    virtual QVariant customDesignFileNodeRoleData(int role, const QString& nodeName,
                                                  DesignIdParameters parameters,
                                                  const QString& designWidgetName)
    {
        Q_UNUSED(role)
        Q_UNUSED(nodeName)
        Q_UNUSED(parameters)
        Q_UNUSED(designWidgetName)
        return QVariant();
    }
    virtual QIcon designTypeIcon(const QString& designTypeName)
    {
        Q_UNUSED(designTypeName)
        return QIcon();
    }
    virtual bool defaultFilterState(const QString& filterName) const
    {
        Q_UNUSED(filterName)
        return false;
    }
    virtual QString filterDescription(const QString& filterName) const
    {
        Q_UNUSED(filterName)
        return QString();
    }
    virtual QStringList designItemFilters(IDesign* design) const
    {
        Q_UNUSED(design)
        return QStringList();
    }
    virtual bool filterLinkedItem(const QString& filterName, AbstractDesignLinkedItem* item,
                                  IDesign* design) const
    {
        Q_UNUSED(filterName)
        Q_UNUSED(item)
        Q_UNUSED(design)
        return false;
    }
    virtual QStringList designFileNodeFilters(IDesign* design) const
    {
        Q_UNUSED(design)
        return QStringList();
    }
    virtual bool filterDesignFileNode(const QString& filterName, CoreGui::TreeNode* node, IDesign* design) const
    {
        Q_UNUSED(filterName)
        Q_UNUSED(node)
        Q_UNUSED(design)
        return false;
    }
};

} // namespace Interfaces
} // namespace TervalonCore

Q_DECLARE_INTERFACE(TervalonCore::Interfaces::IDesignViewExtensions, "com.Core.Interfaces.IDesignViewExtensions/1.0")
