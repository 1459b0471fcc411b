#pragma once

#include "designcleanparameters.h"
#include "tervaloncore_global.h"

#include <corvexacore/itaskcontainer.h>

#include <QList>
#include <QObject>
#include <QPointer>

namespace TervalonCore {

class AbstractDesignLinkedItem;
namespace Interfaces {
class IDesign;
}

// Removes generated or chosen items from a design, and from disk when asked,
// logging each item to its "Clean Design" task and appending a summary for
// the caller; the design is saved at the end.
class TERVALONCORE_EXPORT Cleaner : public QObject, public virtual Core::Interfaces::ITaskContainer
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::ITaskContainer)

public:
    explicit Cleaner(QObject* parent = nullptr);

    // Appends the run's summary to result when given; never clears it. False
    // when the user cancelled, the run was stopped (wasStopped(): the items
    // not reached stay) or an item could not be deleted from disk (its
    // reference then stays in the design).
    virtual bool cleanDesign(Interfaces::IDesign* design, DesignCleanParameters parameters,
                             QString* result = nullptr);
    // The items a grouping run would clean, in cleaning order. Under a long
    // operation that stops, only those found until then.
    virtual QList<QPointer<AbstractDesignLinkedItem>> getCleanItemsInDesign(
        Interfaces::IDesign* design, DesignCleanParameters parameters);

    // Whether the last run was stopped (by the user, its task's Stop or the
    // program's end) before it cleaned every item.
    bool wasStopped() const { return m_stopped; }

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }

private:
    QList<QPointer<AbstractDesignLinkedItem>> itemsToClean(Interfaces::IDesign* design,
                                                           const DesignCleanParameters& parameters);
    bool confirm(const QList<QPointer<AbstractDesignLinkedItem>>& items) const;

    bool m_stopped = false;
};

} // namespace TervalonCore
