#pragma once

#include "corvexa_global.h"

#include <QHash>
#include <QObject>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace CoreGui {

class Command;

// A menu or a menu bar known by id. Items are appended, or inserted before the
// item with a given id (a command id or the id of a menu container).
class CORVEXA_EXPORT ActionContainer : public QObject
{
    Q_OBJECT

public:
    ActionContainer(const QString& id, QMenu* menu, QObject* parent = nullptr);
    ActionContainer(const QString& id, QMenuBar* menuBar, QObject* parent = nullptr);
    ~ActionContainer() override;

    QString id() const { return m_id; }
    QMenu* menu() const { return m_menu; }
    QMenuBar* menuBar() const { return m_menuBar; }

    void addAction(Command* command, const QString& before = QString());
    void addMenu(ActionContainer* menu, const QString& before = QString());
    QAction* addSeparator(const QString& before = QString());
    // The action that stands for the item with this id, or null.
    QAction* itemAction(const QString& id) const;

private:
    void insert(QAction* action, const QString& before);

    QString m_id;
    QPointer<QMenu> m_menu;
    QPointer<QMenuBar> m_menuBar;
    QHash<QString, QPointer<QAction>> m_items;
};

} // namespace CoreGui
