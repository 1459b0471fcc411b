/*
 * Carries out requests from other running instances by passing them on to the design manager and
 * the application object.
 */
#include "designinstancerequests.h"

#include <interfaces/idesign.h>
#include <manager/designmanager.h>

#include <QCoreApplication>

namespace TervalonCore {

QStringList DesignInstanceRequests::openDesignFilePaths() const
{
    QStringList paths;
    for (Interfaces::IDesign* design : DesignManager::instance()->openDesigns())
        paths.append(design->designFilePath());
    return paths;
}

// The design's own close deals with changes a failed save leaves behind.
void DesignInstanceRequests::saveAndCloseDesign(const QString& designFilePath)
{
    // Closing designs can change the manager's list, so the loop runs over a local one.
    const QList<Interfaces::IDesign*> designs = DesignManager::instance()->openDesigns();
    for (Interfaces::IDesign* design : designs) {
        // The loop goes on after a match because several open designs may share one file.
        if (design->designFilePath() != designFilePath)
            continue;
        design->saveDesign();
        design->closeDesign(true, false, false);
    }
}

void DesignInstanceRequests::closeInstance()
{
    QCoreApplication::quit();
}

} // namespace TervalonCore
