#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/factoryitem.h>
#include <corvexagui/treenode.h>

#include <QIcon>
#include <QPointer>
#include <QStringList>

namespace TervalonCore {

class DesignStructure;
struct DesignNodeData;

// One node of a design structure's node tree: where a design shows and places
// its files. Child nodes are the node's subjects; the node carries naming and
// activity settings for its files and the pattern of its working-folder path.
class TERVALONCORE_EXPORT DesignNode : public CoreGui::TreeNode
{
    Q_OBJECT

public:
    explicit DesignNode(const QString& name = QString(), QObject* parent = nullptr);
    DesignNode(const DesignNode& other);
    ~DesignNode() override;
    DesignNode& operator=(const DesignNode& other);
    bool operator==(const DesignNode& other) const;
    bool operator!=(const DesignNode& other) const { return !(*this == other); }

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    bool enforceNamingPolicies() const;
    void setEnforceNamingPolicies(bool enforce);
    bool enforceActivityPolicies() const;
    void setEnforceActivityPolicies(bool enforce);
    QString namingUniquenessPolicyString() const;
    void setNamingUniquenessPolicyString(const QString& text);
    QString namingUniquenessResolutionPolicyString() const;
    void setNamingUniquenessResolutionPolicyString(const QString& text);
    QString namingValidityResolutionPolicyString() const;
    void setNamingInvalidResolutionPolicyString(const QString& text);
    QString namingRegExp() const;
    void setNamingRegExp(const QString& expression);
    bool namingRegExpCaseSensitive() const;
    void setNamingRegExpCaseSensitive(bool case_sensitive);
    QString activityPolicyString() const;
    void setActivityPolicyString(const QString& text);
    QString minimumActivityPolicyString() const;
    void setMinimumActivityPolicyString(const QString& text);
    QString newSubjectActivityPolicyString() const;
    void setNewSubjectActivityPolicyString(const QString& text);
    QString workingFolderSpecification() const;
    void setWorkingFolderSpecification(const QString& pattern);
    QString readmeDescription() const;
    void setReadmeDescription(const QString& description);
    QIcon customIcon() const;
    void setCustomIcon(const QIcon& icon);
    bool hasCustomIcon() const;
    QString customIconString(int width = 16, int height = 16) const;
    QString customDisplayName() const;
    void setCustomDisplayName(const QString& name);
    QString nodeExtensionParent() const;
    void setNodeExtensionParent(const QString& parent_name);
    DesignStructure* parentDesignStructure() const;
    void setParentDesignStructure(DesignStructure* structure);

    // The parent design node; with follow_extension, a top node of an
    // extension answers the extended structure's node it hangs under.
    DesignNode* parentDesignNode(bool follow_extension = true) const;
    void parentNodeHierarchy(QStringList* list, const DesignNode* start_node = nullptr,
                             bool allow_extension_step = true, bool add_own_name = false) const;
    // The relative working-folder path of this node's files of a category.
    QString workingFolderPath(const QString& category) const;
    // The design nodes below this one, each parent before its children.
    QList<DesignNode*> childDesignNodes() const;

    static Core::FactoryItem<QObject, DesignNode> factory;

    // IExportable
    ExportModeFlags supportedFormats() const override;
    Core::InstanceFactoryInfo instanceFactoryInfo() const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override;
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;
    // The extended export: a "DesignNodeInfo" element holding the observer's
    // extended export, the tree formatting and the node's own content.
    ExportResultFlags exportXmlExt(QDomDocument* doc, QDomElement* object_node,
                                   ExportItemFlags export_items = ExportAllItems) const override;

    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // The observer this node hangs under: a parent node or a tree's root.
    QObject* parentDesignNodeObject() const;
    void installNamingFilter();
    void copySettingsFrom(const DesignNode& other);
    void markModified();
    void exportFormatting(QDomDocument* doc, QDomElement* formatting) const;
    void importFormatting(const QDomElement& formatting);
    ExportResultFlags importChildNodes(QDomDocument* doc, QDomElement* object_node,
                                       QList<QPointer<QObject>>& import_list);

    DesignNodeData* d;
};

} // namespace TervalonCore
