// The working folder, the design file and saving.
#include "design.h"

#include "designdata.h"

#include <items/designfolder.h>
#include <manager/designmanager.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>
#include <operations/locker.h>
#include <projectmanagement/projectmanager.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace TervalonCore {

namespace {


} // namespace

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

bool Design::clearTemporaryFolder() const
{
    if (!QFileInfo::exists(temporaryFolderPath()))
        return true;
    return Core::FileUtils::removeDir(temporaryFolderPath());
}

void Design::markWorkingFolderForDeletion(bool marked)
{
    d->markedForDeletion = marked;
}

// Re-points the design and, for a physical folder, makes sure the folder
// exists; an existing folder is used as it is.
bool Design::setWorkingFolderPath(const QString& path, bool physical_folder, ExistingFolderHandling handling,
                                  bool notify_information_change, bool save_after_change,
                                  Core::Interfaces::ITask* task)
{
    Q_UNUSED(handling)
    if (!d->workingFolderMutex.tryLock())
        return false;
    const QString clean_path = path.isEmpty() ? QString() : QDir::toNativeSeparators(QDir::cleanPath(path));
    if (physical_folder && !clean_path.isEmpty() && !QDir().mkpath(clean_path)) {
        Core::Interfaces::ITask::logMessageToTask(
            QStringLiteral("Failed to create working folder for design %1 at path: %2").arg(designName(), clean_path),
            task, Logging::Logger::Error);
        d->workingFolderMutex.unlock();
        return false;
    }
    const bool changed = clean_path != workingFolderPath();
    if (changed)
        d->workingFolderItem->setFileForce(clean_path, QString(), true);
    if (physical_folder && !clean_path.isEmpty())
        d->workingFolderSet = true;
    d->workingFolderMutex.unlock();
    if (changed) {
        emit workingFolderPathChanged(clean_path);
        if (notify_information_change)
            emit designInformationChanged();
    }
    if (save_after_change) {
        QString error;
        if (!saveDesign(&error))
            Core::Interfaces::ITask::logMessageToTask(error, task, Logging::Logger::Error);
    }
    return true;
}

bool Design::parseToOutputFormat(const QString& file_name, const QString& format, DesignItems items,
                                 Interfaces::IDesignParser::DesignParserOption options)
{
    return DesignManager::instance()->parseDesignToFile(this, file_name, format, items, options, nullptr);
}

} // namespace TervalonCore
