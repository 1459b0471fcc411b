#pragma once

#include "corvexa_global.h"

#include <corvexacore/corvexacategory.h>
#include <corvexacore/iobjectbase.h>

#include <QList>

class QAction;

namespace CoreGui {
namespace Interfaces {

// Actions a view or a build step offers, grouped by category, for whoever
// builds its tool bar or menu.
class CORVEXA_EXPORT IActionProvider : virtual public Core::Interfaces::IObjectBase
{
public:
    enum ActionFilterFlag { NoFilter = 0, FilterDisabled = 1, FilterHidden = 2 };

    ~IActionProvider() override = default;

    // Returns the action, or null when it was null or is there already.
    virtual QAction* addAction(QAction* action, const Core::CorvexaCategory& category = Core::CorvexaCategory()) = 0;
    virtual void addActions(const QList<QAction*>& actions,
                            const Core::CorvexaCategory& category = Core::CorvexaCategory()) = 0;
    // filter leaves out disabled and/or hidden actions; an empty category
    // takes every category.
    virtual QList<QAction*> actions(int filter = NoFilter,
                                    const Core::CorvexaCategory& category = Core::CorvexaCategory()) const = 0;
    virtual QList<Core::CorvexaCategory> actionCategories() const = 0;
    virtual Core::CorvexaCategory categoryOf(QAction* action) const = 0;
    virtual void removeAction(QAction* action) = 0;
    virtual void removeActionCategory(const Core::CorvexaCategory& category) = 0;
    virtual void setAllActionsEnabled(bool enabled) = 0;
};

} // namespace Interfaces
} // namespace CoreGui

Q_DECLARE_INTERFACE(CoreGui::Interfaces::IActionProvider, "com.Corvexa.CoreGui.IActionProvider/1.0")
