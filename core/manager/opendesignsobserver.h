#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/treenode.h>
#include <logging/logger.h>

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

// The tree of the session's open designs: it owns every design that is open,
// names them in the views and tracks which of them are active. In a project
// it stands for the open designs: it writes where their design files are
// (saving each design on the way) and opens them again from there.
class TERVALONCORE_EXPORT OpenDesignsObserver : public CoreGui::TreeNode
{
    Q_OBJECT

public:
    explicit OpenDesignsObserver(QObject* parent = nullptr);

    // Writes "DesignsInProject" with the design file of every open design.
    // Designs that fail to save stay listed; the result is then incomplete.
    ExportResultFlags exportXmlExt(QDomDocument* doc, QDomElement* object_node,
                                   ExportItemFlags export_items = ExportAllItems) const override;
    // Opens the designs listed in "DesignsInProject"; fails when fewer than
    // the listed count could be opened.
    ExportResultFlags importXml(QDomDocument* doc, QDomElement* object_node,
                                QList<QPointer<QObject>>& import_list) override;
    // Only the observer's own state: designs are saved to their own files, so
    // a project that is saved or created never marks a design as saved.
    void setModificationState(bool new_state, NotificationTargets notification_targets = NotifyListeners,
                              bool force_notifications = false) override;

private:
    // False when the design should have been saved and could not be.
    bool saveDesignForProject(Interfaces::IDesign* design) const;
    void writeStructureOverview(Interfaces::IDesign* design) const;
    int openListedDesigns(const QDomElement& designs) const;
    void report(const QString& message, Logging::Logger::MessageType type) const;
};

} // namespace TervalonCore
