#include "abstractscriptedaction.h"

#include <QApplication>

namespace TervalonCore {

// Seam: the core manager owns the command-line execution flag
// (TervalonManager::commandLineExecutionActive); until it exists every process
// counts as one with a main window.
bool AbstractScriptedAction::commandLineExecutionActive()
{
    return false;
}

void AbstractScriptedAction::initExec()
{
    if (commandLineExecutionActive())
        return;
    // Seams, in this order once their owners exist: the task manager GUI stops
    // progress updating; the design manager stops creating design widgets and
    // takes execution style 1; the project manager takes execution style 1.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::BusyCursor);
}

void AbstractScriptedAction::finalizeExec()
{
    if (commandLineExecutionActive())
        return;
    // Seams, the reverse of initExec: progress updating on, automatic design
    // widgets on, design and project managers back to execution style 0.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

} // namespace TervalonCore
