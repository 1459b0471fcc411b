#pragma once

#include "tervaloncore_global.h"

#include <QWidget>

#include <functional>

namespace CoreGui {
class ObjectDynamicPropertyBrowser;
class TreeItemBase;
} // namespace CoreGui

namespace TervalonCore {

class DesignFile;
struct DesignItemInfoWidgetData;

// Describes one design file, folder or property: icon, name, existence,
// size, paths, category and dynamic properties, with the paths and the
// category editable in place unless the panel is read-only. Embedded by
// other views, or a window of its own for one item.
class TERVALONCORE_EXPORT DesignItemInfoWidget : public QWidget
{
    Q_OBJECT

public:
    enum RelativeToPathDisplayMode { DisplayRelativeToPath = 0, DisplayActualPath = 1 };
    Q_ENUM(RelativeToPathDisplayMode)

    explicit DesignItemInfoWidget(QWidget* parent = nullptr);
    ~DesignItemInfoWidget() override;

    void setTreeItem(CoreGui::TreeItemBase* item, bool monitor_changes);
    CoreGui::TreeItemBase* treeItem() const;
    void clearContents();
    void setButtonsSectionVisible(bool visible);
    void setPropertiesSectionVisible(bool visible);
    void setCategorySectionVisible(bool visible);
    void setAssociationButtonVisible(bool visible);
    RelativeToPathDisplayMode relativeToPathDisplayMode() const;
    void setRelativeToPathDisplayMode(RelativeToPathDisplayMode mode);
    CoreGui::ObjectDynamicPropertyBrowser* propertyBrowser() const;
    void updateCategoryCustomIndication();

public slots:
    void setReadOnly(bool read_only);
    void refreshForDesignState();
    void setObject(QObject* obj);
    void handle_SelectionChanged(const QList<QObject*>& objects);
    void handleItemDeleted();
    void handle_FilePathChanged();
    void handle_RelativeToPathChanged();
    void handle_CategoryChanged();
    void handle_btnFilePath_Clicked();
    void handle_btnRelativeToPath_Clicked();
    void handle_btnCategory_Clicked();
    void handle_btnAssociationAction_Clicked();

signals:
    void itemInfoChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void handleTreeItemStateChanged(bool modified);
    void on_btnToggleRelativeToPathDisplay_clicked();
    void on_btnRestoreDatabaseCategory_clicked();

private:
    void showPaths(const QString& kind_label);
    bool applyPathEdit(bool path_field);
    void applyCategory(CoreGui::TreeItemBase* item, const std::function<void()>& assign);
    void openFolder(const QString& path);
    void updateAssociationButtonState();
    void viewAssociation(DesignFile* file);
    void assignAssociation(DesignFile* file);

    DesignItemInfoWidgetData* d;
};

} // namespace TervalonCore
