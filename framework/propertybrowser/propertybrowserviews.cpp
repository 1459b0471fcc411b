/*
 * Shows browser items either as rows of a tree with one editor open at a time, or as a form of
 * labels and editors. The base class reports through itemInserted(), itemRemoved() and
 * itemChanged(). The tree applies each report at once and keeps two maps, item to row and row to
 * item, in step. The form only marks its layout out of date on insertions and removals, and builds
 * it anew in one go later; while it is up to date, changes go straight to the widgets recorded in
 * m_rows.
 */
#include "propertybrowserviews.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// ----------------------------------------------------- QtTreePropertyBrowser

QtTreePropertyBrowser::QtTreePropertyBrowser(QWidget* parent)
    : QtAbstractPropertyBrowser(parent)
    , m_tree(new QTreeWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({tr("Property"), tr("Value")});
    m_tree->setAlternatingRowColors(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_tree->header()->setStretchLastSection(true);
    // A change of current row is what opens and closes editors; a null row, sent when nothing is
    // current, just closes the open one.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { openEditor(current); });
}

QtTreePropertyBrowser::~QtTreePropertyBrowser()
{
    m_editorItem = nullptr;
}

bool QtTreePropertyBrowser::rootIsDecorated() const
{
    return m_tree->rootIsDecorated();
}

void QtTreePropertyBrowser::setRootIsDecorated(bool show)
{
    m_tree->setRootIsDecorated(show);
}

QtBrowserItem* QtTreePropertyBrowser::currentItem() const
{
    return m_browserItems.value(m_tree->currentItem());
}

// Making a row current also opens its editor, through the connection made in the constructor.
void QtTreePropertyBrowser::setCurrentItem(QtBrowserItem* item)
{
    m_tree->setCurrentItem(m_treeItems.value(item));
}

QSize QtTreePropertyBrowser::sizeHint() const
{
    return m_tree->sizeHint();
}

void QtTreePropertyBrowser::itemInserted(QtBrowserItem* item, QtBrowserItem* after)
{
    QTreeWidgetItem* parent_row = item->parent() ? m_treeItems.value(item->parent()) : nullptr;
    QTreeWidgetItem* after_row = after ? m_treeItems.value(after) : nullptr;
    auto* row = new QTreeWidgetItem();
    if (parent_row) {
        // The new row goes right below 'after', or first without one: after a sibling at index 2
        // it lands at 3, with no sibling at 0.
        const int index = after_row ? parent_row->indexOfChild(after_row) + 1 : 0;
        parent_row->insertChild(index, row);
        parent_row->setExpanded(true);
    } else {
        const int index = after_row ? m_tree->indexOfTopLevelItem(after_row) + 1 : 0;
        m_tree->insertTopLevelItem(index, row);
    }
    // Both maps must know the row before updateRow(), which finds the row through m_treeItems.
    m_treeItems.insert(item, row);
    m_browserItems.insert(row, item);
    updateRow(item);
    // Names show whole ("Additional Arguments", not "Additional Argu..."); the
    // user may still drag the column narrower.
    m_tree->resizeColumnToContents(0);
}

void QtTreePropertyBrowser::itemRemoved(QtBrowserItem* item)
{
    // Close the editor while m_treeItems still holds the row, since closeEditor() looks the row up
    // there to detach the widget.
    if (item == m_editorItem)
        closeEditor();
    QTreeWidgetItem* row = m_treeItems.take(item);
    // Forget the row before deleting it: deleting the current row can make another one current and
    // so call openEditor() from inside the delete, when the maps must no longer lead to this item.
    m_browserItems.remove(row);
    delete row;
}

void QtTreePropertyBrowser::itemChanged(QtBrowserItem* item)
{
    updateRow(item);
    // A modified name shows in bold, which is wider: the column grows, never
    // shrinks under the user's hand.
    const int width = m_tree->columnWidth(0);
    m_tree->resizeColumnToContents(0);
    // With a width of 180, contents needing 120 put it back to 180, while contents needing 210
    // leave it at 210.
    if (m_tree->columnWidth(0) < width)
        m_tree->setColumnWidth(0, width);
    // Disabling the entry being edited closes its editor, and enabling the entry of the current
    // row opens one without the user having to select the row again.
    if (item == m_editorItem && !item->property()->isEnabled())
        closeEditor();
    else if (item != m_editorItem && item->property()->isEnabled() && currentItem() == item)
        openEditor(m_treeItems.value(item));
}

void QtTreePropertyBrowser::updateRow(QtBrowserItem* item)
{
    QTreeWidgetItem* row = m_treeItems.value(item);
    if (!row)
        return;
    QtProperty* property = item->property();
    row->setText(0, property->propertyName());
    row->setText(1, property->valueText());
    row->setToolTip(0, property->toolTip());
    row->setToolTip(1, property->toolTip());
    QFont font = row->font(0);
    font.setBold(property->isModified());
    row->setFont(0, font);
    row->setFont(1, font);
    // The flags are built from nothing, so a row is never editable in place; a disabled entry
    // keeps only the selectable flag and shows greyed.
    Qt::ItemFlags flags = Qt::ItemIsSelectable;
    if (property->isEnabled())
        flags |= Qt::ItemIsEnabled;
    row->setFlags(flags);
}

void QtTreePropertyBrowser::openEditor(QTreeWidgetItem* row)
{
    QtBrowserItem* item = m_browserItems.value(row);
    // Keep an editor that is already open on this row. m_editor turns null by itself when the
    // widget is destroyed, and then a new one is made.
    if (item == m_editorItem && m_editor)
        return;
    closeEditor();
    if (!item || !item->property()->isEnabled())
        return;
    // Without an editor m_editorItem stays null, so the row simply shows its value text.
    QWidget* editor = createEditor(item->property(), m_tree);
    if (!editor)
        return;
    // The editor lies over the cell, whose value text would show through without a filled
    // background.
    editor->setAutoFillBackground(true);
    m_editorItem = item;
    m_editor = editor;
    m_tree->setItemWidget(row, 1, editor);
}

void QtTreePropertyBrowser::closeEditor()
{
    // Clear both members before touching the widgets, so that a call coming back in while the
    // editor is taken down finds nothing open.
    QtBrowserItem* item = m_editorItem;
    m_editorItem = nullptr;
    QWidget* editor = m_editor;
    m_editor = nullptr;
    if (QTreeWidgetItem* row = m_treeItems.value(item))
        m_tree->removeItemWidget(row, 1);
    if (editor) {
        editor->hide();
        // Deletion waits for the event loop because the editor may be in the middle of a signal
        // that led here.
        editor->deleteLater();
    }
}

// ----------------------------------------------------- QtFormPropertyBrowser

QtFormPropertyBrowser::QtFormPropertyBrowser(Style style, QWidget* parent)
    : QtAbstractPropertyBrowser(parent)
    , m_style(style)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

QtFormPropertyBrowser::~QtFormPropertyBrowser() = default;

// A pending rebuild is done first, so callers need not wait for the queued one. Returns null for
// an unknown item and for a top-level entry shown as a group. The widget lasts only until the next
// rebuild.
QWidget* QtFormPropertyBrowser::valueWidget(QtBrowserItem* item)
{
    if (m_dirty)
        rebuild();
    return m_rows.value(item).value;
}

QWidget* QtFormPropertyBrowser::groupWidget(QtBrowserItem* item)
{
    if (m_dirty)
        rebuild();
    return m_rows.value(item).group;
}

void QtFormPropertyBrowser::itemInserted(QtBrowserItem*, QtBrowserItem*)
{
    scheduleRebuild();
}

void QtFormPropertyBrowser::itemRemoved(QtBrowserItem* item)
{
    m_rows.remove(item);
    scheduleRebuild();
}

void QtFormPropertyBrowser::itemChanged(QtBrowserItem* item)
{
    // While a rebuild is pending the change can be skipped, as the rebuild reads the entry's
    // current state.
    if (!m_dirty)
        updateRow(item);
}

void QtFormPropertyBrowser::showEvent(QShowEvent* event)
{
    // Build before the first paint, so the browser never appears with an outdated layout; the
    // queued call then finds nothing to do.
    if (m_dirty)
        rebuild();
    QtAbstractPropertyBrowser::showEvent(event);
}

// m_dirty says the layout is out of date, m_scheduled that a queued call is on its way. Adding ten
// entries in a row thus queues one call and rebuilds once, and a rebuild forced in between turns
// that call into a no-op.
void QtFormPropertyBrowser::scheduleRebuild()
{
    m_dirty = true;
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this]() {
            m_scheduled = false;
            if (m_dirty)
                rebuild();
        },
        Qt::QueuedConnection);
}

void QtFormPropertyBrowser::rebuild()
{
    m_dirty = false;
    m_rows.clear();
    if (m_content) {
        // An editor of the old layout may be the one reporting right now.
        m_content->hide();
        m_layout->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto* content_layout = new QVBoxLayout(m_content);
    // Top-level entries without children share this grid above all groups, whatever their order:
    // group A, plain B, group C show as B, A, C.
    auto* loose = new QGridLayout();
    content_layout->addLayout(loose);
    for (QtBrowserItem* item : topLevelItems()) {
        if (item->children().isEmpty()) {
            addRows(item, loose, 0);
            continue;
        }
        auto* grid = new QGridLayout();
        Row row;
        if (m_style == GroupBoxes) {
            auto* box = new QGroupBox(item->property()->propertyName(), m_content);
            box->setLayout(grid);
            content_layout->addWidget(box);
            row.group = box;
        } else {
            auto* button = new QToolButton(m_content);
            button->setText(item->property()->propertyName());
            button->setCheckable(true);
            button->setChecked(true);
            button->setArrowType(Qt::DownArrow);
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            auto* fold = new QWidget(m_content);
            fold->setLayout(grid);
            // Toggling hides or shows the rows and turns the arrow. The button is checked before
            // this connection exists, so each rebuild starts with the section open.
            connect(button, &QToolButton::toggled, fold, [button, fold](bool open) {
                fold->setVisible(open);
                button->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
            });
            content_layout->addWidget(button);
            content_layout->addWidget(fold);
            row.group = button;
        }
        m_rows.insert(item, row);
        // The title stands for the parent, so its children start at depth 0 without indent.
        for (QtBrowserItem* child : item->children())
            addRows(child, grid, 0);
        updateRow(item);
    }
    content_layout->addStretch(1);
    m_layout->addWidget(m_content);
}

// Appends the entry and then its descendants, parents before children, each on a grid line of its
// own; a label at depth 2 is indented by 24 pixels.
void QtFormPropertyBrowser::addRows(QtBrowserItem* item, QGridLayout* grid, int depth)
{
    const int line = grid->rowCount();
    auto* label = new QLabel(m_content);
    label->setIndent(depth * 12);
    QWidget* value = createEditor(item->property(), m_content);
    if (!value)
        value = new QLabel(m_content);
    grid->addWidget(label, line, 0);
    grid->addWidget(value, line, 1);
    Row row;
    row.label = label;
    row.value = value;
    // Record the row before updateRow(), which fills in the texts and does nothing for an item it
    // cannot find here.
    m_rows.insert(item, row);
    updateRow(item);
    for (QtBrowserItem* child : item->children())
        addRows(child, grid, depth + 1);
}

void QtFormPropertyBrowser::updateRow(QtBrowserItem* item)
{
    auto it = m_rows.constFind(item);
    if (it == m_rows.cend())
        return;
    QtProperty* property = item->property();
    // A row has either a group or a label and value, and the guarded pointers are null for widgets
    // already destroyed, so each part is tested on its own.
    if (it->group) {
        if (auto* box = qobject_cast<QGroupBox*>(it->group.data()))
            box->setTitle(property->propertyName());
        else if (auto* button = qobject_cast<QToolButton*>(it->group.data()))
            button->setText(property->propertyName());
        it->group->setToolTip(property->toolTip());
        it->group->setEnabled(property->isEnabled());
    }
    if (auto* label = qobject_cast<QLabel*>(it->label.data())) {
        label->setText(property->propertyName());
        label->setToolTip(property->toolTip());
        QFont font = label->font();
        font.setBold(property->isModified());
        label->setFont(font);
        label->setEnabled(property->isEnabled());
    }
    if (it->value) {
        it->value->setEnabled(property->isEnabled());
        it->value->setToolTip(property->toolTip());
        // Only a plain label gets the value text; an editor is left to show its own value.
        if (auto* text = qobject_cast<QLabel*>(it->value.data()))
            text->setText(property->valueText());
    }
}

QtGroupBoxPropertyBrowser::QtGroupBoxPropertyBrowser(QWidget* parent)
    : QtFormPropertyBrowser(GroupBoxes, parent)
{
}

QtButtonPropertyBrowser::QtButtonPropertyBrowser(QWidget* parent)
    : QtFormPropertyBrowser(Buttons, parent)
{
}
