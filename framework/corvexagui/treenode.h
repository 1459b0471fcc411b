#pragma once

#include "abstracttreeitem.h"

#include <corvexacore/observer.h>

namespace Core {
class ActivityPolicyFilter;
}

namespace CoreGui {

class NamingPolicyFilter;
class TreeFileItem;
class TreeItem;

// A node of an object tree: an observer that is itself a tree item, with
// shortcuts to switch naming and activity control on and to add child nodes
// and items it owns.
class CORVEXA_EXPORT TreeNode : public Core::Observer, public AbstractTreeItem
{
    Q_OBJECT

public:
    explicit TreeNode(const QString& name = QString(), QObject* parent = nullptr);

    QObject* getTreeItemObjectBase() override { return this; }
    const QObject* getTreeItemObjectBase() const override { return this; }

    // Installs (or updates) the node's naming filter. naming_control is the
    // views' hint (ObserverHints::NamingControl); the policies are those of
    // NamingPolicyFilter.
    NamingPolicyFilter* enableNamingControl(int naming_control, int uniqueness_policy,
                                            int uniqueness_resolution_policy = 3,
                                            int validity_resolution_policy = 3);
    void disableNamingControl();
    NamingPolicyFilter* namingPolicyFilter() const;

    // Installs (or updates) the node's activity filter; the display and
    // control values are the views' hints, the policies those of
    // ActivityPolicyFilter.
    Core::ActivityPolicyFilter* enableActivityControl(int activity_display, int activity_control,
                                                      int activity_policy = 1, int parent_tracking_policy = 0,
                                                      int minimum_activity_policy = 0,
                                                      int new_subject_activity_policy = 0,
                                                      bool monitor_modifications = true);
    void disableActivityControl();
    Core::ActivityPolicyFilter* activityPolicyFilter() const;

    void enableCategorizedDisplay(int category_editing_flags = 0);
    void disableCategorizedDisplay();
    bool isCategorizedDisplayEnabled() const;

    // New children owned by this node; null (and nothing added) when the
    // node refuses them.
    TreeNode* addNode(const QString& name, const Core::CorvexaCategory& category = Core::CorvexaCategory(),
                      QString* error = nullptr);
    TreeItem* addItem(const QString& name, const Core::CorvexaCategory& category = Core::CorvexaCategory(),
                      QString* error = nullptr);
    TreeFileItem* addTreeFileItem(const QString& file_path,
                                  const Core::CorvexaCategory& category = Core::CorvexaCategory(),
                                  QString* error = nullptr);

    ExportResultFlags exportXmlExt(QDomDocument* doc, QDomElement* object_node,
                                   ExportItemFlags export_items = ExportAllItems) const override;

private:
    QObject* adopt(QObject* child, const Core::CorvexaCategory& category, QString* error);
};

} // namespace CoreGui
