#pragma once

#include "designsyncparameters.h"
#include "tervaloncore_global.h"

#include <corvexacore/itaskcontainer.h>

#include <QObject>

namespace TervalonCore {

namespace Interfaces {
class IDesign;
}

// Brings a design's file references in line with one folder on disk: removes
// references to files that are gone and adds the files the design does not
// reference yet. Made for one operation; its "Sync Design" task reports.
class TERVALONCORE_EXPORT Syncer : public QObject, public virtual Core::Interfaces::ITaskContainer
{
    Q_OBJECT
    Q_INTERFACES(Core::Interfaces::ITaskContainer)

public:
    explicit Syncer(QObject* parent = nullptr);
    ~Syncer() override;

    // Asks first unless silent, then removes and adds inside one processing
    // cycle and saves the design. An unevaluated request is evaluated on the
    // syncer's own copy; an evaluation that a long operation stopped syncs
    // nothing. Outcome lines go to report when given, else to the logger.
    virtual void syncDesignToFolder(Interfaces::IDesign* design, DesignSyncParameters params,
                                    QString* report = nullptr);
    // Fills both lists of params and marks them evaluated. A folder that does
    // not exist gives two empty lists. Under a long operation the window
    // paints meanwhile; one that stops leaves both lists empty and params
    // not evaluated, and the answer is false.
    virtual bool getSyncItemsForDesign(Interfaces::IDesign* design, DesignSyncParameters* params);

    QObject* objectBase() override { return this; }
    const QObject* objectBase() const override { return this; }
};

} // namespace TervalonCore
