#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/treenode.h>

namespace TervalonCore {

// The editors open in the Editing mode. As the observer behind the open
// editors' project item it writes them into project files and reopens them
// from there, with the active one and each editor's own state.
class TERVALONCORE_EXPORT OpenEditorsObserver : public CoreGui::TreeNode
{
    Q_OBJECT

public:
    explicit OpenEditorsObserver(QObject* parent = nullptr);

    ExportResultFlags exportXmlExt(QDomDocument* doc, QDomElement* object_node,
                                   ExportItemFlags export_items = ExportAllItems) const override;
    ExportResultFlags exportXml(QDomDocument* doc, QDomElement* object_node) const override
    {
        return exportXmlExt(doc, object_node);
    }
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;
};

} // namespace TervalonCore
