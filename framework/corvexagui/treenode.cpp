#include "treenode.h"

#include "namingpolicyfilter.h"
#include "treefileitem.h"
#include "treeitem.h"

#include <corvexacore/activitypolicyfilter.h>
#include <corvexacore/observerhints.h>

namespace CoreGui {

TreeNode::TreeNode(const QString& name, QObject* parent)
    : Core::Observer(name, parent)
{
}

NamingPolicyFilter* TreeNode::enableNamingControl(int naming_control, int uniqueness_policy,
                                                  int uniqueness_resolution_policy,
                                                  int validity_resolution_policy)
{
    NamingPolicyFilter* filter = namingPolicyFilter();
    if (!filter) {
        filter = new NamingPolicyFilter(this);
        installSubjectFilter(filter);
    }
    filter->setUniquenessPolicy(NamingPolicyFilter::UniquenessPolicy(uniqueness_policy));
    filter->setUniquenessResolutionPolicy(NamingPolicyFilter::ResolutionPolicy(uniqueness_resolution_policy));
    filter->setValidityResolutionPolicy(NamingPolicyFilter::ResolutionPolicy(validity_resolution_policy));
    displayHints()->setNamingControlHint(naming_control);
    // Subjects that were here first get their names mirrored as well.
    for (QObject* obj : subjectReferences())
        filter->finalizeAttachment(obj, true, false);
    return filter;
}

void TreeNode::disableNamingControl()
{
    if (NamingPolicyFilter* filter = namingPolicyFilter()) {
        uninstallSubjectFilter(filter);
        for (QObject* obj : subjectReferences())
            filter->finalizeDetachment(obj, true);
        delete filter;
    }
    displayHints()->setNamingControlHint(Core::ObserverHints::NoNamingControlHint);
}

NamingPolicyFilter* TreeNode::namingPolicyFilter() const
{
    return subjectFilter<NamingPolicyFilter>();
}

Core::ActivityPolicyFilter* TreeNode::enableActivityControl(int activity_display, int activity_control,
                                                            int activity_policy, int parent_tracking_policy,
                                                            int minimum_activity_policy,
                                                            int new_subject_activity_policy,
                                                            bool monitor_modifications)
{
    using Core::ActivityPolicyFilter;
    ActivityPolicyFilter* filter = activityPolicyFilter();
    const bool is_new = !filter;
    if (is_new)
        filter = new ActivityPolicyFilter(this);
    filter->setActivityPolicy(ActivityPolicyFilter::ActivityPolicy(activity_policy));
    filter->setParentTrackingPolicy(ActivityPolicyFilter::ParentTrackingPolicy(parent_tracking_policy));
    filter->setMinimumActivityPolicy(ActivityPolicyFilter::MinimumActivityPolicy(minimum_activity_policy));
    filter->setNewSubjectActivityPolicy(
        ActivityPolicyFilter::NewSubjectActivityPolicy(new_subject_activity_policy));
    filter->setMonitorModification(monitor_modifications);
    displayHints()->setActivityDisplayHint(activity_display);
    displayHints()->setActivityControlHint(activity_control);
    if (is_new) {
        installSubjectFilter(filter);
        // Subjects that were here first get an activity under the new policies.
        for (QObject* obj : subjectReferences())
            filter->finalizeAttachment(obj, true, false);
    }
    return filter;
}

void TreeNode::disableActivityControl()
{
    if (Core::ActivityPolicyFilter* filter = activityPolicyFilter()) {
        uninstallSubjectFilter(filter);
        delete filter;
    }
    displayHints()->setActivityDisplayHint(Core::ObserverHints::NoActivityDisplayHint);
    displayHints()->setActivityControlHint(Core::ObserverHints::NoActivityControlHint);
}

Core::ActivityPolicyFilter* TreeNode::activityPolicyFilter() const
{
    return subjectFilter<Core::ActivityPolicyFilter>();
}

void TreeNode::enableCategorizedDisplay(int category_editing_flags)
{
    displayHints()->setHierarchicalDisplayHint(Core::ObserverHints::CategorizedHierarchy);
    displayHints()->setCategoryEditingFlags(category_editing_flags);
}

void TreeNode::disableCategorizedDisplay()
{
    displayHints()->setHierarchicalDisplayHint(Core::ObserverHints::FlatHierarchy);
}

bool TreeNode::isCategorizedDisplayEnabled() const
{
    return displayHints()->hierarchicalDisplayHint() == Core::ObserverHints::CategorizedHierarchy;
}

QObject* TreeNode::adopt(QObject* child, const Core::CorvexaCategory& category, QString* error)
{
    if (!attachSubject(child, SpecificObserverOwnership, error)) {
        delete child;
        return nullptr;
    }
    if (!category.isEmpty()) {
        if (auto* item = dynamic_cast<AbstractTreeItem*>(child))
            item->setCategory(category, observerID());
    }
    return child;
}

TreeNode* TreeNode::addNode(const QString& name, const Core::CorvexaCategory& category, QString* error)
{
    return static_cast<TreeNode*>(adopt(new TreeNode(name), category, error));
}

TreeItem* TreeNode::addItem(const QString& name, const Core::CorvexaCategory& category, QString* error)
{
    return static_cast<TreeItem*>(adopt(new TreeItem(name), category, error));
}

TreeFileItem* TreeNode::addTreeFileItem(const QString& file_path, const Core::CorvexaCategory& category,
                                        QString* error)
{
    return static_cast<TreeFileItem*>(adopt(new TreeFileItem(file_path), category, error));
}

TreeNode::ExportResultFlags TreeNode::exportXmlExt(QDomDocument* doc, QDomElement* object_node,
                                                   ExportItemFlags export_items) const
{
    const ExportResultFlags result = Core::Observer::exportXmlExt(doc, object_node, export_items);
    if (isFailure(result))
        return result;
    return result | exportFormattingXML(doc, object_node, exportVersion());
}

} // namespace CoreGui
