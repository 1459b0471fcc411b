#pragma once

#include "corvexa_global.h"

#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace Core {
class ContextManager;
class Observer;
}

namespace CoreGui {

class ActionContainer;
class Command;

// The application's menus and commands, each known by id. Commands follow
// the context manager's active contexts; their shortcuts can be customised and
// kept in a shortcut mapping file.
class CORVEXA_EXPORT ActionManager : public QObject
{
    Q_OBJECT

public:
    // The export format of the shortcut mapping file (XML).
    enum { ShortcutMappingXml = 2 };

    explicit ActionManager(Core::ContextManager* contextManager, QObject* parent = nullptr);
    ~ActionManager() override;

    ActionContainer* createMenu(const QString& id, bool* existed = nullptr);
    ActionContainer* menu(const QString& id) const;
    ActionContainer* createMenuBar(const QString& id, bool* existed = nullptr);
    ActionContainer* menuBar(const QString& id) const;

    // Registers action under id for contexts (the standard context when the
    // list is empty), creating the command on first use.
    Command* registerAction(const QString& id, QAction* action, const QList<int>& contexts = {});
    // A command with text, shortcut and icon of its own; actions are added
    // behind it later by registerAction with the same id.
    Command* registerActionPlaceHolder(const QString& id, const QString& text,
                                       const QKeySequence& shortcut = QKeySequence(),
                                       const QList<int>& contexts = {}, const QIcon& icon = QIcon());
    Command* command(const QString& id) const;
    QList<Command*> commands() const;
    // Every command as a subject, for views of the command set; a processing
    // cycle on it batches the notices of many registrations.
    Core::Observer* commandObserver() const { return m_commandObserver; }

    // Commands that appear in no menu still need a widget to receive their
    // shortcuts: the main window.
    void setShortcutHost(QWidget* host);

    // The shortcut editor page, created on first use.
    QWidget* commandEditor();

    bool saveShortcutMapping(const QString& path, int format = ShortcutMappingXml,
                             QString* error = nullptr) const;
    bool loadShortcutMapping(const QString& path, QString* error = nullptr);
    void restoreDefaultShortcuts();

signals:
    void commandRegistered(CoreGui::Command* command);

private:
    Command* createCommand(const QString& id, const QString& text);
    void updateCommands();

    QPointer<Core::ContextManager> m_contextManager;
    Core::Observer* m_commandObserver;
    QMap<QString, ActionContainer*> m_menus;
    QMap<QString, ActionContainer*> m_menuBars;
    QHash<QString, Command*> m_commands;
    QList<Command*> m_commandOrder;
    // Mapped shortcuts of commands not registered yet (a plug-in not loaded
    // this time); applied on registration and written back on save.
    QMap<QString, QKeySequence> m_pendingShortcuts;
    QPointer<QWidget> m_shortcutHost;
    QPointer<QWidget> m_commandEditor;
};

} // namespace CoreGui
