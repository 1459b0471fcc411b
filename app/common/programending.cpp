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
        QString note;
        manager->keepUnsavedChanges(design, &note);
        if (!note.isEmpty())
            notes.append(note);
    }
    // What could not be saved is kept or reported by now: the designs close
    // without a question that nobody may be there to answer.
    manager->closeOpenDesigns({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    manager->releaseOpenDesignLocks();
    return notes;
}

} // namespace Programs
