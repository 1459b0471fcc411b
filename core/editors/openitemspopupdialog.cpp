#include "openitemspopupdialog.h"
#include "ui_openitemspopupdialog.h"

#include "editormanager.h"

#include <interfaces/idesignmanager.h>
#include <interfaces/idocument.h>
#include <interfaces/ieditor.h>

#include <QKeyEvent>
#include <QListWidget>
#include <QMap>

namespace TervalonCore {

OpenItemsPopupDialog::OpenItemsPopupDialog(ListingMode mode, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , ui(new Ui::OpenItemsPopupDialog)
    , m_mode(mode)
{
    ui->setupUi(this);
    resize(300, 200);
    ui->listWidget->installEventFilter(this);
    connect(ui->listWidget, &QListWidget::itemClicked, this, &OpenItemsPopupDialog::itemClicked);
}

OpenItemsPopupDialog::~OpenItemsPopupDialog()
{
    delete ui;
}

void OpenItemsPopupDialog::refresh()
{
    QString keep = selectedItemName();
    QStringList rows;
    if (m_mode == OpenDesigns) {
        if (keep.isEmpty()) {
            const QStringList active = Interfaces::IDesignManager::instance()->activeDesignIds();
            if (!active.isEmpty())
                keep = active.first();
        }
        rows = Interfaces::IDesignManager::instance()->openDesignIds();
        rows.sort();
    } else {
        EditorManager* editors = EditorManager::instance();
        if (keep.isEmpty() && editors->editingModeActiveEditor())
            keep = editors->editingModeActiveEditor()->displayName();
        // One row per display name: a later editor of the same name wins.
        QMap<QString, QString> byName;
        for (Interfaces::IEditor* editor : editors->editingModeAllEditors())
            byName.insert(editor->displayName(), editor->document() ? editor->document()->fileName() : QString());
        rows = byName.keys();
        m_filePaths = byName.values();
    }
    ui->listWidget->clear();
    ui->listWidget->addItems(rows);
    setCurrentItem(keep);
}

void OpenItemsPopupDialog::selectNextItem()
{
    moveCurrentRow(1);
}

void OpenItemsPopupDialog::selectPreviousItem()
{
    moveCurrentRow(-1);
}

void OpenItemsPopupDialog::moveCurrentRow(int step)
{
    const int count = ui->listWidget->count();
    if (count == 0)
        return;
    const int current = ui->listWidget->currentRow();
    int row;
    if (current < 0)
        row = step > 0 ? 0 : count - 1;
    else
        row = (current + step + count) % count;
    ui->listWidget->setCurrentRow(row);
    ui->listWidget->scrollToItem(ui->listWidget->currentItem(), QAbstractItemView::PositionAtCenter);
}

QString OpenItemsPopupDialog::selectedItemName() const
{
    const QListWidgetItem* item = ui->listWidget->currentItem();
    return item ? item->text() : QString();
}

QStringList OpenItemsPopupDialog::itemNames() const
{
    QStringList names;
    for (int i = 0; i < ui->listWidget->count(); ++i)
        names.append(ui->listWidget->item(i)->text());
    return names;
}

void OpenItemsPopupDialog::setCurrentItem(const QString& name)
{
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        if (ui->listWidget->item(i)->text() == name) {
            ui->listWidget->setCurrentRow(i);
            return;
        }
    }
}

void OpenItemsPopupDialog::setVisible(bool visible)
{
    QFrame::setVisible(visible);
    if (visible)
        setFocus();
}

void OpenItemsPopupDialog::selectAndHide()
{
    setVisible(false);
    selectItem(ui->listWidget->currentItem());
}

bool OpenItemsPopupDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ui->listWidget)
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            setVisible(false);
            return true;
        }
        if (key->key() == Qt::Key_Return) {
            selectItem(ui->listWidget->currentItem());
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        // Releasing the last held modifier goes to the selection.
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        if (modifiers == Qt::NoModifier
            || (modifiers == Qt::AltModifier && (key->key() == Qt::Key_Alt || key->key() == -1)))
            selectAndHide();
    }
    return QFrame::eventFilter(watched, event);
}

void OpenItemsPopupDialog::focusInEvent(QFocusEvent* event)
{
    Q_UNUSED(event)
    ui->listWidget->setFocus(Qt::OtherFocusReason);
}

void OpenItemsPopupDialog::itemClicked(QListWidgetItem* item)
{
    selectItem(item);
    setFocus();
}

void OpenItemsPopupDialog::selectItem(QListWidgetItem* item)
{
    if (!item)
        return;
    if (m_mode == OpenDesigns) {
        Interfaces::IDesignManager::instance()->setActiveDesign(item->text());
        return;
    }
    const int row = ui->listWidget->row(item);
    if (row < 0 || row >= m_filePaths.size())
        return;
    EditorManager* editors = EditorManager::instance();
    if (Interfaces::IEditor* editor = editors->editingModeEditorForPath(m_filePaths.at(row)))
        editors->editingModeSetActiveEditor(editor, true);
}

QListWidget* OpenItemsPopupDialog::listWidget() const
{
    return ui->listWidget;
}

} // namespace TervalonCore
