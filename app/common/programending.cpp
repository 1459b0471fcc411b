#include "programending.h"

#include <tclscriptingbase.h>

#include <interfaces/idesign.h>
#include <manager/designmanager.h>

#include <QCoreApplication>

namespace Programs {

QStringList saveOpenDesignsForEnding()
{
    QStringList notes;
    QString problems;
    if (!TclScripting::saveAndCloseOpenDesigns(&problems))
        notes.append(problems);
    // Closed designs leave once the events posted for them are handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TervalonCore::DesignManager* manager = TervalonCore::DesignManager::instance();
    for (TervalonCore::Interfaces::IDesign* design : manager->openDesigns()) {
        QString recovery;
        QString error;
        QString holder;
        const bool kept = manager->keepRecoveryCopy(design, &recovery, &error, &holder);
        if (kept && holder.isEmpty())
            notes.append(QCoreApplication::translate("Programs",
                                                     "The unsaved changes of design \"%1\" are kept in %2; the next "
                                                     "opening of the design offers them.")
                             .arg(design->designName(), recovery));
        else if (kept)
            notes.append(QCoreApplication::translate("Programs",
                                                     "The unsaved changes of design \"%1\" are kept in %2, not "
                                                     "beside its design file %3, which another program holds (%4); "
                                                     "open %2 to take them over.")
                             .arg(design->designName(), recovery, design->designFilePath(), holder));
        else if (!error.isEmpty())
            notes.append(error);
    }
    // What could not be saved is kept or reported by now: the designs close
    // without a question that nobody may be there to answer.
    manager->closeOpenDesigns({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    manager->releaseOpenDesignLocks();
    return notes;
}

} // namespace Programs
