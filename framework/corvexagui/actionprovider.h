#pragma once

#include "corvexa_global.h"
#include "iactionprovider.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace CoreGui {

// The plain action provider: actions in the order added, each with its
// category. It does not own the actions; destroyed ones drop out.
class CORVEXA_EXPORT ActionProvider : public QObject, public Interfaces::IActionProvider
{
    Q_OBJECT
    Q_INTERFACES(CoreGui::Interfaces::IActionProvider)

public:
    explicit ActionProvider(QObject* parent = nullptr);
    ~ActionProvider() override;

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

    QAction* addAction(QAction* action, const Core::CorvexaCategory& category = Core::CorvexaCategory()) override;
    void addActions(const QList<QAction*>& actions,
                    const Core::CorvexaCategory& category = Core::CorvexaCategory()) override;
    QList<QAction*> actions(int filter = NoFilter,
                            const Core::CorvexaCategory& category = Core::CorvexaCategory()) const override;
    QList<Core::CorvexaCategory> actionCategories() const override;
    Core::CorvexaCategory categoryOf(QAction* action) const override;
    void removeAction(QAction* action) override;
    void removeActionCategory(const Core::CorvexaCategory& category) override;
    void setAllActionsEnabled(bool enabled) override;

signals:
    void actionsChanged();

private:
    struct Entry
    {
        QPointer<QAction> action;
        Core::CorvexaCategory category;
    };

    QList<Entry> m_entries;
};

} // namespace CoreGui
