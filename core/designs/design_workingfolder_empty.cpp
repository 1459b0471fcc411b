// Emptying an existing target folder before it becomes the working folder.
#include "design_workingfolderchange.h"

#include "design.h"

#include <interfaces/idesignmanager.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/pathsafety.h>

#include <QFileInfo>

namespace TervalonCore {

namespace {

bool livesIn(const Interfaces::IDesign* design, const QString& resolved_folder)
{
    for (const QString& path : {design->designFilePath(), design->workingFolderPath()}) {
        if (!path.isEmpty()
            && Core::PathSafety::isInside(resolved_folder, WorkingFolderChange::resolvedPath(path)))
            return true;
    }
    return false;
}

} // namespace

// Refused, with nothing deleted, when a design that lives in the target
// cannot be saved first.
bool WorkingFolderChange::emptyTarget()
{
    if (!saveAndCloseDesignsLivingIn(m_path))
        return false;
    log(QStringLiteral("Removing existing target path to be used as new working folder for design ") + quotedName()
            + QStringLiteral(" at path: ") + m_path,
        Logging::Logger::Info);
    QString error;
    if (Core::GuardedRemoval::remove(m_path, m_path, &error)) {
        m_mayRename = true;
    } else {
        log(QStringLiteral("Failed to remove target working folder path at: ") + m_path + QStringLiteral(". ")
                + error,
            Logging::Logger::Error);
        m_mayRename = false;
    }
    m_removeOld = !m_samePath;
    return true;
}

// The open designs of this instance whose design file or working folder lie
// in the folder are saved, then closed without deleting their folders. All
// are saved before any is closed, so one that cannot be saved stops the
// emptying while every design is still open.
bool WorkingFolderChange::saveAndCloseDesignsLivingIn(const QString& folder)
{
    const QString resolved_folder = resolvedPath(folder);
    QList<Interfaces::IDesign*> living;
    for (Interfaces::IDesign* open : Interfaces::IDesignManager::instance()->openDesigns()) {
        if (open != m_design && livesIn(open, resolved_folder))
            living.append(open);
    }
    for (Interfaces::IDesign* open : std::as_const(living)) {
        if (!open->isModified() || open->isReadOnly())
            continue;
        QString error;
        if (!open->saveDesign(&error)) {
            log(QStringLiteral("Refused to empty the target working folder of design %1 at path \"%2\": the open "
                               "design \"%3\" that lives there could not be saved. %4")
                    .arg(quotedName(), m_path, open->designName(), error),
                Logging::Logger::Error);
            return false;
        }
    }
    for (Interfaces::IDesign* open : std::as_const(living)) {
        open->markWorkingFolderForDeletion(false);
        Interfaces::IDesignManager::instance()->closeOpenDesign(open->designId(QStringLiteral(".")), false);
    }
    return true;
}

} // namespace TervalonCore
