#pragma once

#include "corvexa_global.h"

#include <QPointer>
#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;
class QToolBar;
class QAction;

namespace CoreGui {

// Lists the shared (dynamic) properties of one object as name and value,
// follows changes of the object's properties while it is shown, and lets the
// user edit the value of a property that is not read-only, and remove a
// removable one, unless the browser is read-only.
class CORVEXA_EXPORT ObjectDynamicPropertyBrowser : public QWidget
{
    Q_OBJECT

public:
    // browser_type is kept for callers that name one; the browser is a tree.
    explicit ObjectDynamicPropertyBrowser(int browser_type = 0, bool show_toolbar = true,
                                          Qt::ToolBarArea tool_bar_area = Qt::TopToolBarArea,
                                          QWidget* parent = nullptr);
    ~ObjectDynamicPropertyBrowser() override;

    // Shows obj's properties; null empties the browser. With monitor the
    // browser refreshes itself when the object's properties change.
    void setObject(QObject* obj, bool monitor = true);
    QObject* object() const;

    void setReadOnly(bool read_only);
    bool readOnly() const;
    // The property types (IObjectManager::PropertyTypes) a new property gets.
    void setNewPropertyType(int type) { m_newPropertyType = type; }
    int newPropertyType() const { return m_newPropertyType; }

    QTreeWidget* treeWidget() const { return m_tree; }
    QStringList propertyNames() const;
    QString propertyValueText(const QString& name) const;

public slots:
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void handleItemChanged(QTreeWidgetItem* item, int column);
    void removeSelectedProperty();
    void updateActions();

    QTreeWidget* m_tree;
    QToolBar* m_toolBar;
    QAction* m_actionRemove;
    QPointer<QObject> m_object;
    bool m_readOnly = false;
    bool m_monitor = false;
    bool m_filling = false;
    int m_newPropertyType = 1;
};

} // namespace CoreGui
