#include "actionprovider.h"

#include <QAction>

namespace CoreGui {

ActionProvider::ActionProvider(QObject* parent)
    : QObject(parent)
{
}

ActionProvider::~ActionProvider() = default;

QAction* ActionProvider::addAction(QAction* action, const Core::CorvexaCategory& category)
{
    if (!action)
        return nullptr;
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.action == action)
            return nullptr;
    }
    m_entries.append({ action, category });
    connect(action, &QObject::destroyed, this, [this] {
        m_entries.removeIf([](const Entry& entry) { return entry.action.isNull(); });
        emit actionsChanged();
    });
    emit actionsChanged();
    return action;
}

void ActionProvider::addActions(const QList<QAction*>& actions, const Core::CorvexaCategory& category)
{
    for (QAction* action : actions)
        addAction(action, category);
}

QList<QAction*> ActionProvider::actions(int filter, const Core::CorvexaCategory& category) const
{
    QList<QAction*> result;
    for (const Entry& entry : m_entries) {
        QAction* action = entry.action;
        if (!action)
            continue;
        if (!category.isEmpty() && entry.category != category)
            continue;
        if ((filter & FilterDisabled) && !action->isEnabled())
            continue;
        if ((filter & FilterHidden) && !action->isVisible())
            continue;
        result.append(action);
    }
    return result;
}

QList<Core::CorvexaCategory> ActionProvider::actionCategories() const
{
    QList<Core::CorvexaCategory> categories;
    for (const Entry& entry : m_entries) {
        if (entry.action && !categories.contains(entry.category))
            categories.append(entry.category);
    }
    return categories;
}

Core::CorvexaCategory ActionProvider::categoryOf(QAction* action) const
{
    for (const Entry& entry : m_entries) {
        if (entry.action == action)
            return entry.category;
    }
    return Core::CorvexaCategory();
}

void ActionProvider::removeAction(QAction* action)
{
    const qsizetype removed = m_entries.removeIf([action](const Entry& entry) { return entry.action == action; });
    if (removed > 0)
        emit actionsChanged();
}

void ActionProvider::removeActionCategory(const Core::CorvexaCategory& category)
{
    const qsizetype removed = m_entries.removeIf([&category](const Entry& entry) { return entry.category == category; });
    if (removed > 0)
        emit actionsChanged();
}

void ActionProvider::setAllActionsEnabled(bool enabled)
{
    for (const Entry& entry : std::as_const(m_entries)) {
        if (entry.action)
            entry.action->setEnabled(enabled);
    }
}

} // namespace CoreGui
