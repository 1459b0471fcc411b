/*
 * Fills a two-column tree from an object's shared properties and sends edits and removals back
 * through Core::ObjectManager. Rows are not updated one by one: refresh rebuilds them all from the
 * object after a new object, a change of the read-only state, a removal, a refused edit or, when
 * monitoring, a dynamic property event. The m_filling flag marks the rebuild, so that the signals
 * and events it causes are not taken for edits. Refreshes that could meet a row still in use are
 * queued.
 */
#include "objectdynamicpropertybrowser.h"

#include <corvexacore/objectmanager.h>
#include <corvexacore/questions.h>
#include <corvexacore/sharedproperty.h>

#include <QAction>
#include <QBoxLayout>
#include <QDynamicPropertyChangeEvent>
#include <QHeaderView>
#include <QToolBar>
#include <QTreeWidget>

namespace CoreGui {

namespace {

// Holds the property name apart from the displayed text, so that an edit or a removal looks up the
// same property that refresh listed.
const int s_nameRole = Qt::UserRole + 1;

} // namespace

ObjectDynamicPropertyBrowser::ObjectDynamicPropertyBrowser(int browser_type, bool show_toolbar,
                                                           Qt::ToolBarArea tool_bar_area, QWidget* parent)
    : QWidget(parent)
    , m_tree(new QTreeWidget(this))
    , m_toolBar(new QToolBar(this))
{
    Q_UNUSED(browser_type)
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({tr("Property"), tr("Value")});
    m_tree->setRootIsDecorated(false);
    m_tree->setAlternatingRowColors(true);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_actionRemove = m_toolBar->addAction(QIcon(QStringLiteral(":/corvexa/coregui/icons/delete_red_16x16.png")),
                                          tr("Remove Property"));
    connect(m_actionRemove, &QAction::triggered, this, &ObjectDynamicPropertyBrowser::removeSelectedProperty);
    connect(m_tree, &QTreeWidget::itemChanged, this, &ObjectDynamicPropertyBrowser::handleItemChanged);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &ObjectDynamicPropertyBrowser::updateActions);
    // The bar runs along the edge it sits on and the layout across it. Qt::RightToolBarArea, for
    // example, gives a vertical bar in a LeftToRight layout, with the tree added first and the bar
    // after it.
    const bool vertical = tool_bar_area == Qt::LeftToolBarArea || tool_bar_area == Qt::RightToolBarArea;
    m_toolBar->setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
    auto* layout = new QBoxLayout(vertical ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (tool_bar_area == Qt::RightToolBarArea || tool_bar_area == Qt::BottomToolBarArea) {
        layout->addWidget(m_tree);
        layout->addWidget(m_toolBar);
    } else {
        layout->addWidget(m_toolBar);
        layout->addWidget(m_tree);
    }
    m_toolBar->setVisible(show_toolbar);
    // No selection signal has come yet, so the action is disabled here; a new QAction starts
    // enabled.
    updateActions();
}

ObjectDynamicPropertyBrowser::~ObjectDynamicPropertyBrowser()
{
    if (m_object)
        m_object->removeEventFilter(this);
}

void ObjectDynamicPropertyBrowser::setObject(QObject* obj, bool monitor)
{
    // The old object must lose the filter before m_object is replaced, or its events would go on
    // arriving here.
    if (m_object)
        m_object->removeEventFilter(this);
    m_object = obj;
    m_monitor = monitor;
    if (m_object && m_monitor)
        m_object->installEventFilter(this);
    refresh();
}

QObject* ObjectDynamicPropertyBrowser::object() const
{
    return m_object;
}

void ObjectDynamicPropertyBrowser::setReadOnly(bool read_only)
{
    m_readOnly = read_only;
    refresh();
}

bool ObjectDynamicPropertyBrowser::readOnly() const
{
    return m_readOnly;
}

void ObjectDynamicPropertyBrowser::refresh()
{
    // The items already belong to the tree when setData and setFlags run, so these emit
    // itemChanged; handleItemChanged tells them from the user's edits by this flag.
    m_filling = true;
    m_tree->clear();
    if (m_object) {
        const QStringList names =
            Core::ObjectManager::dynamicPropertyNames(m_object, Core::Interfaces::IObjectManager::SharedProperties);
        for (const QString& name : names) {
            const Core::SharedProperty property = Core::ObjectManager::getSharedProperty(m_object, name);
            auto* item = new QTreeWidgetItem(m_tree, {name, property.valueString()});
            item->setData(0, s_nameRole, name);
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (!m_readOnly && !property.isReadOnly())
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
        }
    }
    m_filling = false;
    // Clearing the tree dropped the current item, so the remove action has to be judged again.
    updateActions();
}

QStringList ObjectDynamicPropertyBrowser::propertyNames() const
{
    QStringList names;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        names.append(m_tree->topLevelItem(i)->text(0));
    return names;
}

QString ObjectDynamicPropertyBrowser::propertyValueText(const QString& name) const
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        if (m_tree->topLevelItem(i)->text(0) == name)
            return m_tree->topLevelItem(i)->text(1);
    }
    // A listed property with an empty value gives an empty text too; propertyNames tells the two
    // cases apart.
    return QString();
}

void ObjectDynamicPropertyBrowser::handleItemChanged(QTreeWidgetItem* item, int column)
{
    // Only the value column is written back. m_object is a QPointer, so edits of rows whose object
    // has been destroyed end here.
    if (m_filling || column != 1 || !m_object || m_readOnly)
        return;
    const QString name = item->data(0, s_nameRole).toString();
    Core::SharedProperty property = Core::ObjectManager::getSharedProperty(m_object, name);
    if (property.isReadOnly())
        return;
    // The text is turned back into the type the property had.
    QVariant value(item->text(1));
    // The editor delivers text: for a property holding the int 5, the entry "12" is stored as the
    // int 12, not as a string. A property without a valid value has no type to follow and takes
    // the text as it is.
    if (property.value().isValid() && value.canConvert(property.value().metaType()))
        value.convert(property.value().metaType());
    property.setValue(value);
    QString error;
    if (Core::ObjectManager::setSharedProperty(m_object, property, &error))
        return;
    // Refused: the row shows the value the property kept, and the user is
    // told why. Both wait until the view is done with the edited row, which
    // the refresh deletes and the message's own event loop would let go.
    QMetaObject::invokeMethod(
        this,
        [this, name, error]() {
            refresh();
            Core::Questions::warning(this, tr("Property Not Changed"),
                                     tr("The property \"%1\" keeps its value.").arg(name), error);
        },
        Qt::QueuedConnection);
}

void ObjectDynamicPropertyBrowser::removeSelectedProperty()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item || !m_object || m_readOnly)
        return;
    const QString name = item->data(0, s_nameRole).toString();
    Core::SharedProperty property = Core::ObjectManager::getSharedProperty(m_object, name);
    // Checked again although updateActions disables the action, because the property may have
    // changed since the selection did.
    if (!property.isRemovable() || property.isReadOnly())
        return;
    // The invalid QVariant stands for removal, as with QObject::setProperty.
    Core::ObjectManager::setSharedProperty(m_object, name, QVariant());
    refresh();
}

void ObjectDynamicPropertyBrowser::updateActions()
{
    // Looks at the current item, the one removeSelectedProperty acts on, so that the button's
    // state and its effect agree.
    QTreeWidgetItem* item = m_tree->currentItem();
    bool removable = false;
    if (item && m_object && !m_readOnly) {
        const Core::SharedProperty property =
            Core::ObjectManager::getSharedProperty(m_object, item->data(0, s_nameRole).toString());
        removable = property.isRemovable() && !property.isReadOnly();
    }
    m_actionRemove->setEnabled(removable);
}

bool ObjectDynamicPropertyBrowser::eventFilter(QObject* watched, QEvent* event)
{
    // Queued because the event can arrive while handleItemChanged is still setting the property,
    // and an immediate refresh would delete the row being edited.
    if (watched == m_object && event->type() == QEvent::DynamicPropertyChange && !m_filling)
        QMetaObject::invokeMethod(this, &ObjectDynamicPropertyBrowser::refresh, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

} // namespace CoreGui
