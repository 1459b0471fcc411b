#pragma once

#include "propertybrowser.h"

#include <QHash>
#include <QPointer>

class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// Entries as rows of a two-column tree (name, value); the current row, when
// its entry is enabled, gets its editor in the value column.
class CORVEXA_EXPORT QtTreePropertyBrowser : public QtAbstractPropertyBrowser
{
    Q_OBJECT

public:
    explicit QtTreePropertyBrowser(QWidget* parent = nullptr);
    ~QtTreePropertyBrowser() override;

    bool rootIsDecorated() const;
    void setRootIsDecorated(bool show);

    QtBrowserItem* currentItem() const;
    void setCurrentItem(QtBrowserItem* item);
    // The editor open on the current row, or null.
    QWidget* editorWidget() const { return m_editor; }
    QTreeWidget* treeWidget() const { return m_tree; }
    QTreeWidgetItem* treeItem(QtBrowserItem* item) const { return m_treeItems.value(item); }

    QSize sizeHint() const override;

protected:
    void itemInserted(QtBrowserItem* item, QtBrowserItem* after) override;
    void itemRemoved(QtBrowserItem* item) override;
    void itemChanged(QtBrowserItem* item) override;

private:
    void updateRow(QtBrowserItem* item);
    void openEditor(QTreeWidgetItem* row);
    void closeEditor();

    QTreeWidget* m_tree;
    QHash<QtBrowserItem*, QTreeWidgetItem*> m_treeItems;
    QHash<QTreeWidgetItem*, QtBrowserItem*> m_browserItems;
    QtBrowserItem* m_editorItem = nullptr;
    QPointer<QWidget> m_editor;
};

// Entries as labelled editors: a top-level entry with sub-entries becomes a
// titled box (a group box, or a button that folds its rows in and out), the
// others rows of their own. The layout is rebuilt when entries come or go.
class CORVEXA_EXPORT QtFormPropertyBrowser : public QtAbstractPropertyBrowser
{
    Q_OBJECT

public:
    ~QtFormPropertyBrowser() override;

    // The widget showing the entry's value (an editor, or a label when no
    // factory serves the entry), after pending rebuilds.
    QWidget* valueWidget(QtBrowserItem* item);
    // The group box or fold button of a top-level entry with sub-entries.
    QWidget* groupWidget(QtBrowserItem* item);

protected:
    enum Style { GroupBoxes, Buttons };
    QtFormPropertyBrowser(Style style, QWidget* parent);

    void itemInserted(QtBrowserItem* item, QtBrowserItem* after) override;
    void itemRemoved(QtBrowserItem* item) override;
    void itemChanged(QtBrowserItem* item) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Row
    {
        QPointer<QWidget> label;
        QPointer<QWidget> value;
        QPointer<QWidget> group;
    };
    void scheduleRebuild();
    void rebuild();
    void addRows(QtBrowserItem* item, class QGridLayout* grid, int depth);
    void updateRow(QtBrowserItem* item);

    Style m_style;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_content;
    QHash<QtBrowserItem*, Row> m_rows;
    bool m_dirty = false;
    bool m_scheduled = false;
};

class CORVEXA_EXPORT QtGroupBoxPropertyBrowser : public QtFormPropertyBrowser
{
    Q_OBJECT

public:
    explicit QtGroupBoxPropertyBrowser(QWidget* parent = nullptr);
};

class CORVEXA_EXPORT QtButtonPropertyBrowser : public QtFormPropertyBrowser
{
    Q_OBJECT

public:
    explicit QtButtonPropertyBrowser(QWidget* parent = nullptr);
};
