#pragma once

#include "designitemsmodel.h"
#include "tervaloncore_global.h"

#include <corvexagui/observertreemodel.h>

namespace TervalonCore {

// The tree of a design's items for the items view, whose design files can be
// dragged onto structure nodes.
class TERVALONCORE_EXPORT DesignItemsTreeModel : public DesignItemsModel<CoreGui::ObserverTreeModel>
{
    Q_OBJECT

public:
    explicit DesignItemsTreeModel(QObject* parent = nullptr);
    ~DesignItemsTreeModel() override;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Design files dropped on a structure node move to that node, and on
    // request their files to the node's working folder.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    static QString getFileDescription(DesignFile* file);

private:
    // False when nothing was done; moved_to receives where files went on disk.
    bool dropDesignFiles(const QList<DesignFile*>& files, CoreGui::TreeNode* node, QStringList* moved_to);
};

} // namespace TervalonCore
