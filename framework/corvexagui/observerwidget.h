#pragma once

#include "corvexa_global.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

namespace Ui {
class ObserverWidget;
}

class QAbstractItemView;
class QModelIndex;
class QSortFilterProxyModel;
class QTableView;
class QTreeView;

namespace Core {
class Observer;
}

namespace CoreGui {

class ObserverTableModel;
class ObserverTreeModel;
class SearchBoxWidget;

// Shows an observer as a tree or a table, with a tool bar of actions chosen by
// the observer's display hints (delete, detach, expand and collapse, refresh,
// search). Selecting subjects makes them active where the observer's activity
// follows the selection.
class CORVEXA_EXPORT ObserverWidget : public QMainWindow
{
    Q_OBJECT

public:
    enum DisplayMode { TableView = 0, TreeView = 1 };
    Q_ENUM(DisplayMode)
    // The observer's action hints: which actions the tool bar offers.
    enum ActionHint {
        ActionNoHints = 0x00,
        ActionRemoveItem = 0x01,
        ActionRemoveAll = 0x02,
        ActionDeleteItem = 0x04,
        ActionDeleteAll = 0x08,
        ActionRefreshView = 0x20,
        ActionFindItem = 0x40
    };

    explicit ObserverWidget(DisplayMode display_mode = TreeView, QWidget* parent = nullptr,
                            Qt::WindowFlags flags = {});
    ~ObserverWidget() override;

    bool setObserverContext(Core::Observer* observer);
    Core::Observer* observerContext() const;
    // The observers a table went through to reach its context, outermost
    // first. In a table, activating (double click, Return) a row that is an
    // observer shown with a navigation bar opens it, and Backspace or the
    // tool bar's "Up" goes back; the owner that sets a new context gives an
    // empty stack.
    void setNavigationStack(const QList<Core::Observer*>& stack);
    QList<Core::Observer*> navigationStack() const;
    // A name for what the widget shows, used to tell observer widgets apart.
    void setGlobalMetaType(const QString& meta_type);
    QString globalMetaType() const;
    DisplayMode displayMode() const;
    // Rebuilds the models and views when they exist already.
    void setDisplayMode(DisplayMode mode);

    // Models and proxies that the owner provides and keeps: the widget uses
    // them in place of its own ones for the matching display mode, from the
    // next initialize() on. Null returns to the widget's own.
    void setCustomTreeModel(ObserverTreeModel* model);
    void setCustomTableModel(ObserverTableModel* model);
    void setCustomTreeProxyModel(QSortFilterProxyModel* proxy);
    void setCustomTableProxyModel(QSortFilterProxyModel* proxy);

    // Passed to the widget's own tree model (ObserverTreeModel::
    // setCategorizedHierarchyDefault): observers without a hierarchical
    // display hint group their subjects by category.
    void setCategorizedHierarchyDefault(bool categorized);
    bool categorizedHierarchyDefault() const { return m_categorizedDefault; }

    // A read-only widget offers no deleting, removing, editing or drops.
    virtual void setReadOnly(bool read_only);
    bool readOnly() const;

    // The search box, once toggleSearchBox() has created it; null before.
    SearchBoxWidget* searchBoxWidget() const;
    // The observer that holds the first selected object (the context when
    // nothing is selected).
    Core::Observer* selectionParent() const;
    // Fits the visible columns to their contents.
    void resizeColumns();

    // Builds the models and views for the observer context and applies its
    // display hints; with hints_only, only the hints are applied again.
    virtual void initialize(bool hints_only = false);

    // The view of the current display mode; null for the other mode.
    QTreeView* treeView() const;
    QTableView* tableView() const;
    ObserverTreeModel* treeModel() const;
    ObserverTableModel* tableModel() const;
    QSortFilterProxyModel* proxyModel() const;
    QToolBar* actionToolBar() const;

    QList<QObject*> selectedObjects() const;
    void selectObjects(const QList<QObject*>& objects);
    void selectObject(QObject* obj);

    // Deleting asks for confirmation unless switched off.
    bool confirmDeletes() const;
    void setConfirmDeletes(bool confirm);
    // The tree's expand and collapse actions.
    void setExpandCollapseVisible(bool visible);
    bool expandCollapseVisible() const;

    // Mouse buttons that drag the selected objects to another place of an
    // observer view of this program, as a copy or as a move: the objects
    // travel as observer mime data held by the application's clipboard
    // manager while the drag runs. Qt::NoButton (the default) drags nothing.
    // A context menu asked for by pressing a drag button on an item waits
    // for the release and opens only when the press did not become a drag.
    void setDragDropCopyButton(Qt::MouseButton button);
    Qt::MouseButton dragDropCopyButton() const;
    void setDragDropMoveButton(Qt::MouseButton button);
    Qt::MouseButton dragDropMoveButton() const;

public slots:
    virtual void selectionDelete();
    virtual void selectionDeleteAll();
    virtual void selectionDetach();
    virtual void selectionDetachAll();
    void viewExpandAll();
    void viewCollapseAll();
    virtual void refresh();
    void refreshActions();
    // Whether a selected row shows an object (what selectedObjects() lists,
    // without listing it).
    bool hasSelectedObject() const;
    void toggleSearchBox();
    // Back to the observer the table came from; nothing at the outermost.
    void navigateUp();

signals:
    void selectedObjectsChanged(const QList<QObject*>& selected);
    void doubleClickRequest(QObject* obj);
    void displayModeChanged(CoreGui::ObserverWidget::DisplayMode mode);
    void observerContextChanged(Core::Observer* observer);
    // The tool bar's "New" action, offered while something is connected
    // here: the first selected object (or null) and the observer holding it.
    void addActionNewItem_triggered(QObject* obj, Core::Observer* observer);

protected:
    // Deletes the subjects, as one removal that the views hear of once, in
    // the window of a long operation.
    static void deleteSubjects(const QList<QPointer<QObject>>& subjects);
    bool eventFilter(QObject* object, QEvent* event) override;
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    // Opens the top rows of a freshly set or reset tree model.
    void expandTopLevel();
    void createActions();
    void releaseModels();
    void applySearch();
    void applyHints();
    void applyColumnHints();
    void connectView();
    QAbstractItemView* currentView() const;
    QList<QModelIndex> selectedRowIndexes() const;
    void scheduleResizeColumns();
    QModelIndex sourceIndex(const QModelIndex& index) const;
    QModelIndexList viewIndexes(const QList<QObject*>& objects) const;
    QModelIndex viewIndex(QObject* obj) const;
    QObject* objectAt(const QModelIndex& view_index) const;
    Core::Observer* observerAt(const QModelIndex& view_index) const;
    void handleSelectionChanged();
    void announceSelectionIfChanged();
    void handleDoubleClicked(const QModelIndex& index);
    void handleActivated(const QModelIndex& index);
    Core::Observer* navigableObserverAt(const QModelIndex& index) const;
    void showNavigation();
    void handleAboutToReset();
    void handleReset();
    void followSelectionWithActivity(const QList<QObject*>& selected);
    bool confirm(const QString& title, const QString& text);
    void handleNewItemTriggered();
    void showNewItemAction();
    bool handleDragButtonEvent(QWidget* viewport, QEvent* event);
    void startObjectDrag(Qt::DropAction action);
    void replayDeferredContextMenu();

    Ui::ObserverWidget* m_ui;
    DisplayMode m_displayMode;
    QPointer<Core::Observer> m_observer;
    QList<QPointer<Core::Observer>> m_navigationStack;
    QString m_globalMetaType;
    ObserverTreeModel* m_treeModel = nullptr;
    bool m_categorizedDefault = false;
    ObserverTableModel* m_tableModel = nullptr;
    QSortFilterProxyModel* m_proxy = nullptr;
    QPointer<ObserverTreeModel> m_customTreeModel;
    QPointer<ObserverTableModel> m_customTableModel;
    QPointer<QSortFilterProxyModel> m_customTreeProxy;
    QPointer<QSortFilterProxyModel> m_customTableProxy;
    SearchBoxWidget* m_searchBox = nullptr;
    bool m_readOnly = false;
    bool m_confirmDeletes = true;
    bool m_expandCollapseVisible = true;
    bool m_restoring = false;
    bool m_resizePending = false;
    QList<QPointer<QObject>> m_savedSelection;
    // The selection last announced by selectedObjectsChanged().
    QList<QPointer<QObject>> m_announcedSelection;
    QList<QPointer<QObject>> m_savedExpanded;
    QAction* m_actionNewItem = nullptr;
    QAction* m_actionUp = nullptr;
    QAction* m_actionDelete = nullptr;
    QAction* m_actionDeleteAll = nullptr;
    QAction* m_actionDetach = nullptr;
    QAction* m_actionDetachAll = nullptr;
    QAction* m_actionExpandAll = nullptr;
    QAction* m_actionCollapseAll = nullptr;
    QAction* m_actionRefresh = nullptr;
    QAction* m_actionFind = nullptr;
    Qt::MouseButton m_dragCopyButton = Qt::NoButton;
    Qt::MouseButton m_dragMoveButton = Qt::NoButton;
    // The drag button pressed on an item and held since, with where it went down.
    Qt::MouseButton m_dragPressButton = Qt::NoButton;
    QPoint m_dragPressPosition;
    // The context menu that the press of a drag button asked for.
    struct DeferredContextMenu
    {
        QPointer<QWidget> viewport;
        QPoint position;
        QPoint globalPosition;
        Qt::KeyboardModifiers modifiers;
    };
    DeferredContextMenu m_deferredMenu;
};

} // namespace CoreGui
