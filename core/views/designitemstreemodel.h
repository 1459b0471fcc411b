#pragma once

#include "designitemsmodelfields.h"
#include "designitemswidget.h"
#include "tervaloncore_global.h"

#include <corvexagui/observertreemodel.h>

#include <QFileIconProvider>
#include <QPointer>

namespace TervalonCore {

class DesignFile;

namespace Interfaces {
class IDesign;
class IDesignViewExtensions;
} // namespace Interfaces

// The tree of a design's items for the items view: the framework's
// columns followed by the file type and the editable description, with the
// text, icon, tip and existence colour of every design file and folder and
// the role data that view extensions add. In the best-performance mode (2)
// everything that costs per row is left out.
class TERVALONCORE_EXPORT DesignItemsTreeModel : public CoreGui::ObserverTreeModel, public DesignItemsModelFields
{
    Q_OBJECT

public:
    explicit DesignItemsTreeModel(QObject* parent = nullptr);
    ~DesignItemsTreeModel() override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Design files dropped on a structure node move to that node, and on
    // request their files to the node's working folder.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    void refreshPathDisplaySettings();

    static QString getFileDescription(DesignFile* file);


private:
    QObject* objectAt(const QModelIndex& index) const;
    bool dropDesignFiles(const QList<DesignFile*>& files, CoreGui::TreeNode* node);
};

} // namespace TervalonCore
