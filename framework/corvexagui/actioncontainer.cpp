#include "actioncontainer.h"

#include "command.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace CoreGui {

ActionContainer::ActionContainer(const QString& id, QMenu* menu, QObject* parent)
    : QObject(parent)
    , m_id(id)
    , m_menu(menu)
{
}

ActionContainer::ActionContainer(const QString& id, QMenuBar* menuBar, QObject* parent)
    : QObject(parent)
    , m_id(id)
    , m_menuBar(menuBar)
{
}

ActionContainer::~ActionContainer()
{
    // A menu bar handed to a main window belongs to it; a free menu is ours.
    if (m_menu && !m_menu->parent())
        delete m_menu;
    if (m_menuBar && !m_menuBar->parent())
        delete m_menuBar;
}

void ActionContainer::addAction(Command* command, const QString& before)
{
    if (!command)
        return;
    insert(command->action(), before);
    m_items.insert(command->id(), command->action());
}

void ActionContainer::addMenu(ActionContainer* menu, const QString& before)
{
    if (!menu || !menu->menu())
        return;
    insert(menu->menu()->menuAction(), before);
    m_items.insert(menu->id(), menu->menu()->menuAction());
}

QAction* ActionContainer::addSeparator(const QString& before)
{
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    insert(separator, before);
    return separator;
}

QAction* ActionContainer::itemAction(const QString& id) const
{
    return m_items.value(id).data();
}

void ActionContainer::insert(QAction* action, const QString& before)
{
    QAction* anchor = before.isEmpty() ? nullptr : itemAction(before);
    QWidget* widget = m_menu ? static_cast<QWidget*>(m_menu.data()) : m_menuBar.data();
    if (widget)
        widget->insertAction(anchor, action);
}

} // namespace CoreGui
