#pragma once

#include "tervaloncore_global.h"

#include <corvexagui/observerwidget.h>

#include <QPointer>

class QAction;
class QActionGroup;
class QMenu;
class QToolBar;
class QToolButton;

namespace CoreGui {
class TreeNode;
}

namespace TervalonCore {

class AbstractDesignLinkedItem;
class DesignFile;
struct DesignItemsWidgetData;

namespace Interfaces {
class IDesign;
class IDesignViewExtensions;
} // namespace Interfaces

// The items view of one design: its structure nodes, files and folders as a
// tree or as the table of one node, with the commands on the selected item
// or node, the context menu that offers them, the filter and display-detail
// menus (kept in the local settings), and the operations on files and on the
// working folders of nodes. The design is never owned: the view keeps a
// guarded pointer to its object and goes inert when the design goes away.
class TERVALONCORE_EXPORT DesignItemsWidget : public CoreGui::ObserverWidget
{
    Q_OBJECT

public:
    enum ItemColoringOptions { CheckExistsCaseSensitive = 0, CheckExistsCaseInsensitive = 1 };
    Q_ENUM(ItemColoringOptions)

    explicit DesignItemsWidget(DisplayMode display_mode = TreeView, QWidget* parent = nullptr,
                               Qt::WindowFlags flags = {});
    ~DesignItemsWidget() override;

    void initialize(bool hints_only = false) override;
    void setDesign(Interfaces::IDesign* design);
    Interfaces::IDesign* design() const;
    void setDesignWidgetName(const QString& name);
    QString designWidgetName() const;
    void setLoadExtensions(bool load);
    void setReadOnly(bool read_only) override;

    ItemColoringOptions currentItemColoringOption() const;
    int currentItemDisplayDetail() const;
    void updateModelsForPerformance(int mode);
    QString currentNodeWorkingFolder() const;
    bool currentNodeWorkingFolderExists() const;
    // Opens the sync dialog on the current node's working folder.
    void syncWorkingFolder(bool deep);

    // The view's command for a command id ("SelectedDesignItem.Rename"), or null.
    QAction* commandAction(const QString& id) const;
    // Puts this view's actions behind its commands, so that their shortcuts
    // and menu entries reach this view (every items view registers the same
    // command ids); the owner calls it when the view gets the keyboard focus.
    void activateCommands();
    QMenu* contextMenu() const;
    QMenu* filterMenu() const;
    QMenu* displayOptionsMenu() const;
    QToolBar* filterToolBar() const;
    AbstractDesignLinkedItem* currentItem() const;
    CoreGui::TreeNode* currentNode() const;

    bool eventFilter(QObject* object, QEvent* event) override;

    // The names of the structure nodes expanded in the tree, and the
    // expanding of the nodes so named.
    QStringList expandedNodeNames() const;
    void expandNodes(const QStringList& node_names);

signals:
    void expandedNodesChanged(const QStringList& node_names);

public slots:
    void selectionDelete() override;
    void selectionDeleteAll() override;
    void refresh();

    void handle_itemDoubleClick(QObject* obj);
    void handle_selectionChanged(const QList<QObject*>& objects);
    void handle_actionOpenItemPath_Triggered();
    void handle_actionOpenItemRelativeToPath_Triggered();
    void handle_actionOpenFolder_Triggered();
    void handle_actionSetDisplayName_Triggered();
    void handle_actionProperties_Triggered();
    void handle_actionRenameFile_Triggered();
    void handle_actionMakeCopy_Triggered();
    void handle_actionCopyToWorkingFolder_Triggered();
    void handle_actionMoveToWorkingFolder_Triggered();
    void handle_actionRelocateInWorkingFolder_Triggered();
    void handle_actionSetAsTopLevel_Triggered();
    void handle_actionCopyFilePathToClipboard_Triggered();
    void handle_actionAppendVersionNumber_Triggered();
    void handle_fileModified(bool modified);
    void updateContextMenu();
    void handleFiltersChanged();
    void handleDisplayColoringChanged();
    void restoreDefaultFilterCriteria();
    void updateFilesInfoMessage(int fetch_count = -1);
    void handleEnableFilteringChanged();
    void handleDisplayModeChanged(CoreGui::ObserverWidget::DisplayMode mode);
    void handleActionOpenWorkingFolder();
    void handleActionSyncWorkingFolder();
    void handleActionSyncWorkingFolderDeep();
    void handleActionAddWorkingFolderMissingManual();
    void handle_actionRestoreDefaultNode_Triggered();
    void handle_actionRestoreDefaultCategory_Triggered();

private slots:
    void handleFilesDisplayModeChanged(CoreGui::ObserverWidget::DisplayMode mode);
    void reportExpandedNodes();
    void handleFilesObserverContextChanged();
    void handleDisplayDetailChanged();
    void handleSearchChanged();
    void handleFileEditorRequested();

private:
    bool isBound() const;
    // Counts the next slice of the count of shown items begun by
    // updateFilesInfoMessage; shows the count once it is whole.
    void continueFilesInfoCount(int serial);
    void decideEveryRow();
    void createCommands();
    void createFilterControls();
    void placeFilterButtons();
    void fillFileMenu(DesignFile* file);
    void addExtensionContributions(AbstractDesignLinkedItem* item, bool tell_state);
    void moveToWorkingFolder(bool relocate);
    bool workingFolderTarget(DesignFile* file, const QString& failure_prefix, QString* target);
    bool clearWorkingFolderTarget(DesignFile* file, const QString& target, bool copying);
    bool renameOrVersion(DesignFile* file, const QString& target);
    // The paths that left the disk.
    // The items whose files it reached, the first ones, go into *reached: all
    // of them unless the user (or the program's end) stopped it.
    QStringList removeItems(bool delete_from_disk, const QList<QPointer<AbstractDesignLinkedItem>>& items,
                            qsizetype* reached);
    void removeFromDesign(const QList<QPointer<AbstractDesignLinkedItem>>& items);
    // Before items are deleted from disk: false when the user cancels the
    // save that must follow.
    bool mayDeleteFromDisk(const QList<QPointer<AbstractDesignLinkedItem>>& items);
    void saveAfterDeleting(const QStringList& deleted);
    void runSelectionDelete();
    bool itemStillValid(const QPointer<AbstractDesignLinkedItem>& item) const;

    DesignItemsWidgetData* d;
};

} // namespace TervalonCore
