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

const char kDesignFilePathProperty[] = "Design Component File Path";
const char kDesignFileSuffix[] = "tvd.xml";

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

QString Design::designFilePath() const
{
    return getDesignPropertyValue(QLatin1String(kDesignFilePathProperty)).toString();
}

void Design::setDesignFilePath(const QString& path)
{
    setDesignPropertyValue(QLatin1String(kDesignFilePathProperty), path, true, false);
    if (!d->designFileWatcher.files().isEmpty())
        d->designFileWatcher.removePaths(d->designFileWatcher.files());
    if (d->designFileChangeMonitoring && QFileInfo(path).isFile())
        d->designFileWatcher.addPath(path);
}

bool Design::designFileExists() const
{
    const QString path = designFilePath();
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void Design::setDesignFileChangeMonitoringEnabled(bool enabled)
{
    d->designFileChangeMonitoring = enabled;
}

bool Design::designFileChangeMonitoringEnabled() const
{
    return d->designFileChangeMonitoring;
}

bool Design::saveDesign(QString* error_msg)
{
    const QString name = designName();
    const auto refuse = [error_msg](const QString& message) {
        if (error_msg)
            *error_msg = message;
        return false;
    };
    if (isForcedReadOnly())
        return refuse(QStringLiteral("Not saving design ") + name + QStringLiteral(". It is in forced read only state."));
    if (!d->workingFolderSet)
        return refuse(QStringLiteral("Cannot save design ") + name
                      + QStringLiteral(". It has not been assigned to a physical design folder."));
    if (isReadOnly())
        return refuse(QStringLiteral("Cannot save design ") + name + QStringLiteral(". It is read only."));
    QString target = designFilePath();
    if (target.isEmpty() || !QFileInfo(target).isFile()) {
        if (!workingFolderPathExists()) {
            const QString message = QStringLiteral("Cannot save design ") + name
                                    + QStringLiteral(". It does not have a valid working folder to use.");
            qDebug() << message;
            Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, message);
            return refuse(message);
        }
        target = workingFolderPath() + QDir::separator() + name + QLatin1Char('.') + QLatin1String(kDesignFileSuffix);
    }
    const bool monitoring = d->designFileChangeMonitoring;
    d->designFileChangeMonitoring = false;
    const bool written = DesignManager::instance()->parseDesignToFile(
        this, target, QString(), AllDesignItems, Interfaces::IDesignParser::DesignParserOption(0x218), nullptr);
    d->designFileChangeMonitoring = monitoring;
    if (!written)
        return refuse(tr("Failed to save design \"") + name + tr("\" to design file: ") + target);
    setModificationState(false, NotifyListeners | NotifySubjects, true);
    return true;
}

bool Design::closeDesign(bool save_changes, bool silent_save, bool abort_if_not_saved, QString* error_msg)
{
    ProjectManagement::ProjectManager* projects = ProjectManagement::ProjectManager::instance();
    projects->setActiveProjectBusy(true);
    if (isModified() && save_changes && !saveBeforeClosing(silent_save, abort_if_not_saved, error_msg)) {
        projects->setActiveProjectBusy(false);
        return false;
    }
    if (!designFilePath().isEmpty()) {
        const Core::FileLocker file_locker = d->locker->designOpenLocker();
        if (file_locker.isLockedByThisProcess(designFilePath()))
            file_locker.unlockFile(designFilePath());
    }
    if (!d->designFileWatcher.files().isEmpty())
        d->designFileWatcher.removePaths(d->designFileWatcher.files());
    deleteLater();
    projects->setActiveProjectBusy(false);
    return true;
}

// False when the close is to be aborted.
bool Design::saveBeforeClosing(bool silent_save, bool abort_if_not_saved, QString* error_msg)
{
    const QString name = designName();
    if (designFilePath().isEmpty()) {
        if (!abort_if_not_saved)
            return true;
        if (error_msg)
            *error_msg = QStringLiteral("Cannot save design \"") + name
                         + QStringLiteral("\" while closing it. Close operation request indicated that closing should "
                                          "be aborted when saving fails. Thus, design will not be closed.");
        return false;
    }
    bool saved = false;
    if (silent_save || DesignManager::instance()->executionStyle() != DesignManager::GraphicalExecution) {
        saved = saveDesign(error_msg);
    } else {
        const QMessageBox::StandardButton answer = Core::Questions::question(
            nullptr, tr("Save Design?"), tr("Design \"%1\" has been modified.").arg(name),
            QMessageBox::Save | QMessageBox::Discard, QMessageBox::Save,
            tr("Do you want to save the changes you made to it?"));
        if (answer == QMessageBox::Save)
            saved = saveDesign(error_msg);
        else
            saved = answer == QMessageBox::Discard;
    }
    return saved || !abort_if_not_saved;
}

bool Design::parseToOutputFormat(const QString& file_name, const QString& format, DesignItems items,
                                 Interfaces::IDesignParser::DesignParserOption options)
{
    return DesignManager::instance()->parseDesignToFile(this, file_name, format, items, options, nullptr);
}

} // namespace TervalonCore
