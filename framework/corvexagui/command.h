#pragma once

#include "corvexa_global.h"

#include <corvexacore/corvexacategory.h>

#include <QHash>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QAction>
#include <QPointer>

namespace CoreGui {

// One entry of the application's command set, known by id. Menus and
// shortcuts use the command's own action (the front action); it forwards to
// the action that some part of the application registered for the active
// context. A placeholder is a command without any such action yet: it shows
// its text and shortcut but stays disabled until an action of an active
// context stands behind it.
class CORVEXA_EXPORT Command : public QObject
{
    Q_OBJECT

public:
    Command(const QString& id, const QString& text, QObject* parent = nullptr);
    ~Command() override;

    QString id() const { return m_id; }
    QString text() const;
    // The front action, the one to put into menus and tool bars.
    QAction* action() const { return m_front; }

    QKeySequence keySequence() const { return m_keySequence; }
    void setKeySequence(const QKeySequence& keySequence);
    QKeySequence defaultKeySequence() const { return m_defaultKeySequence; }
    void setDefaultKeySequence(const QKeySequence& keySequence);
    // Sets the default, and the key sequence too unless one was already set
    // (for instance from the user's shortcut mapping).
    void initializeKeySequence(const QKeySequence& keySequence);

    Core::CorvexaCategory category() const { return m_category; }
    void setCategory(const Core::CorvexaCategory& category);

    // Registers action behind this command for each context in contexts. A
    // later action for the same context replaces the earlier one.
    void addAction(QAction* action, const QList<int>& contexts);
    void removeAction(QAction* action);
    QList<int> contexts() const;
    bool isPlaceholder() const { return m_actions.isEmpty(); }
    // The action reached now, or null when no active context has one.
    QAction* activeAction() const { return m_active; }

    // Picks the action of the last active context that has one.
    void updateActiveAction(const QList<int>& activeContexts);

signals:
    void keySequenceChanged();
    void categoryChanged();

private:
    void takeShortcut(QAction* action);
    void syncFromActive();
    void handleFrontTriggered();

    QString m_id;
    QString m_text;
    QAction* m_front = nullptr;
    QKeySequence m_keySequence;
    QKeySequence m_defaultKeySequence;
    bool m_keySequenceSet = false;
    Core::CorvexaCategory m_category;
    QHash<int, QPointer<QAction>> m_actions;
    QPointer<QAction> m_active;
    QList<int> m_lastActiveContexts;
};

} // namespace CoreGui
