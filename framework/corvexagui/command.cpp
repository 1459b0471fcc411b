#include "command.h"

#include <QAction>

namespace CoreGui {

Command::Command(const QString& id, const QString& text, QObject* parent)
    : QObject(parent)
    , m_id(id)
    , m_text(text)
    , m_front(new QAction(text, this))
{
    setObjectName(id);
    m_front->setObjectName(id);
    m_front->setEnabled(false);
    m_front->setShortcutContext(Qt::WindowShortcut);
    connect(m_front, &QAction::triggered, this, &Command::handleFrontTriggered);
}

Command::~Command() = default;

QString Command::text() const
{
    return m_text.isEmpty() && m_active ? m_active->text() : m_text;
}

void Command::setKeySequence(const QKeySequence& keySequence)
{
    m_keySequenceSet = true;
    if (m_keySequence == keySequence)
        return;
    m_keySequence = keySequence;
    m_front->setShortcut(keySequence);
    emit keySequenceChanged();
}

void Command::setDefaultKeySequence(const QKeySequence& keySequence)
{
    m_defaultKeySequence = keySequence;
}

void Command::initializeKeySequence(const QKeySequence& keySequence)
{
    if (m_defaultKeySequence.isEmpty())
        m_defaultKeySequence = keySequence;
    if (!m_keySequenceSet)
        setKeySequence(keySequence);
}

void Command::setCategory(const Core::CorvexaCategory& category)
{
    if (m_category == category)
        return;
    m_category = category;
    emit categoryChanged();
}

void Command::addAction(QAction* action, const QList<int>& contexts)
{
    if (!action)
        return;
    takeShortcut(action);
    // Registering an action again (a view that takes its commands back when
    // it gets the focus) only puts it in front for the contexts.
    bool known = false;
    for (const QPointer<QAction>& registered : std::as_const(m_actions))
        known = known || registered == action;
    for (int context : contexts)
        m_actions.insert(context, action);
    if (!known) {
        connect(action, &QObject::destroyed, this, [this, action] { removeAction(action); });
        connect(action, &QAction::changed, this, [this, action] {
            // A shortcut given after registration still belongs to the command.
            takeShortcut(action);
            if (action == m_active)
                syncFromActive();
        });
    }
    updateActiveAction(m_lastActiveContexts);
}

void Command::takeShortcut(QAction* action)
{
    // The command owns the shortcut: a second copy on the registered action
    // would make the key ambiguous wherever both are reachable.
    if (action->shortcut().isEmpty())
        return;
    const QKeySequence shortcut = action->shortcut();
    action->setShortcut(QKeySequence());
    initializeKeySequence(shortcut);
}

void Command::removeAction(QAction* action)
{
    for (auto it = m_actions.begin(); it != m_actions.end();) {
        if (it.value() == action || it.value().isNull())
            it = m_actions.erase(it);
        else
            ++it;
    }
    updateActiveAction(m_lastActiveContexts);
}

QList<int> Command::contexts() const
{
    return m_actions.keys();
}

void Command::updateActiveAction(const QList<int>& activeContexts)
{
    m_lastActiveContexts = activeContexts;
    QAction* found = nullptr;
    for (auto it = activeContexts.crbegin(); it != activeContexts.crend() && !found; ++it)
        found = m_actions.value(*it).data();
    m_active = found;
    syncFromActive();
}

void Command::syncFromActive()
{
    if (!m_active) {
        m_front->setEnabled(false);
        m_front->setVisible(true);
        return;
    }
    // Placeholders keep their own text and icon; commands made from an action
    // look like that action.
    if (m_text.isEmpty()) {
        m_front->setText(m_active->text());
        m_front->setIcon(m_active->icon());
        m_front->setToolTip(m_active->toolTip());
    }
    m_front->setCheckable(m_active->isCheckable());
    m_front->setChecked(m_active->isChecked());
    m_front->setEnabled(m_active->isEnabled());
    // What the owner hides is hidden in every menu that shows the command.
    m_front->setVisible(m_active->isVisible());
}

void Command::handleFrontTriggered()
{
    if (m_active)
        m_active->trigger();
    syncFromActive();
}

} // namespace CoreGui
