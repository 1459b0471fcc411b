// The working folder: reading it, the temporary folder, the deletion mark and
// the entry of a working folder change.
#include "design.h"

#include "design_workingfolderchange.h"
#include "designdata.h"
#include "designtemporaryfolder.h"

#include <items/designfolder.h>
#include <interfaces/idesignmanager.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/guardedremoval.h>
#include <corvexacore/itask.h>
#include <logging/logger.h>

#include <QDir>
#include <QFileInfo>

namespace TervalonCore {

// Answers where the design's files live and guards changes of that place. The path is read from
// the working folder item, and an empty path means that no folder is set. A change is handed to a
// WorkingFolderChange, which runs under a mutex and tells afterwards whether the path really
// moved. Clearing the temporary folder works below the same path and removes only what the program
// made there.
QString Design::workingFolderPath() const
{
    return d->workingFolderItem->actualFilePath();
}

const DesignFolder* Design::workingFolder() const
{
    return d->workingFolderItem;
}

QString Design::workingFolderName() const
{
    const QString path = workingFolderPath();
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

bool Design::workingFolderPathExists() const
{
    const QString path = workingFolderPath();
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString Design::temporaryFolderPath() const
{
    return workingFolderPath() + QDir::separator() + QStringLiteral("temp");
}

// Only a temporary folder that this program made goes: a design without a
// working folder has none (its path would be "temp" below the root), and a
// "temp" folder the user keeps in the working folder stays.
bool Design::clearTemporaryFolder() const
{
    // True means that nothing is left to do, not that something was deleted; only a failed removal
    // returns false.
    if (workingFolderPath().isEmpty())
        return true;
    const QString path = temporaryFolderPath();
    if (!QFileInfo(path).isDir())
        return true;
    if (!DesignTemporaryFolder::isMadeByProgram(path))
        return true;
    const QString name = designName();
    if (!Core::GuardedRemoval::remove(path, workingFolderPath(), nullptr)) {
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error,
                                                QStringLiteral("Failed to delete design ") + name
                                                    + QStringLiteral("'s temporary directory at: ") + path);
        return false;
    }
    // Forgotten only once the folder is gone, so after a failed removal a later call can still
    // recognise it and try again.
    DesignTemporaryFolder::forget(path);
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Info,
                                            QStringLiteral("Successfully deleted design ") + name
                                                + QStringLiteral("'s temporary directory at: ") + path);
    return true;
}

void Design::markWorkingFolderForDeletion(bool marked)
{
    // Only sets the mark; nothing is deleted here.
    d->markedForDeletion = marked;
}

bool Design::setWorkingFolderPath(const QString& path, bool physical_folder, ExistingFolderHandling handling,
                                  bool notify_information_change, bool save_after_change,
                                  Core::Interfaces::ITask* task)
{
    if (path.isEmpty()) {
        Core::Interfaces::ITask::logMessageToTask(
            QStringLiteral("Failed to set working folder path on design, the path being set is empty."), task,
            Logging::Logger::Error);
        return false;
    }
    // A change requested while another one holds the mutex is refused at once instead of waiting
    // for it.
    if (!d->workingFolderMutex.tryLock())
        return false;
    WorkingFolderChange change(this, d, path, physical_folder, handling, notify_information_change,
                               save_after_change, task);
    const bool result = change.run();
    // Released before the signal, so that a slot may start another change of the working folder.
    d->workingFolderMutex.unlock();
    // Follows pathChanged rather than the result: a change can commit the new path and still
    // return false because the old folder could not be removed. The path sent is the change's own,
    // cleaned and with native separators, so it can differ from the argument.
    if (change.pathChanged())
        emit workingFolderPathChanged(change.path());
    return result;
}

bool Design::parseToOutputFormat(const QString& file_name, const QString& format, DesignItems items,
                                 Interfaces::IDesignParser::DesignParserOption options)
{
    return Interfaces::IDesignManager::instance()->parseDesignToFile(this, file_name, format, items, options, nullptr);
}

} // namespace TervalonCore
