#include "design.h"
#include "designdata.h"

#include <interfaces/designpropertynames.h>
#include <interfaces/idesignmanager.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/longoperation.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

// The design file's location and the reaction to changes other programs make
// to it.

namespace TervalonCore {

QString Design::designFilePath() const
{
    return getDesignPropertyValue(QLatin1String(Constants::DESIGN_FILE_PATH)).toString();
}

void Design::setDesignFilePath(const QString& path)
{
    noteOwnDesignFilePath(path);
    setDesignPropertyValue(
        QLatin1String(Constants::DESIGN_FILE_PATH), QDir::toNativeSeparators(path), true, false);
    watchDesignFile(path);
}

void Design::noteOwnDesignFilePath(const QString& path)
{
    if (path.isEmpty())
        return;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!d->ownDesignFilePaths.contains(absolute))
        d->ownDesignFilePaths.append(absolute);
}

// The watcher holds at most the design file. A file that was replaced (saved
// through a temporary file, or by an editor) needs a fresh watch.
void Design::watchDesignFile(const QString& path)
{
    unwatchDesignFile();
    if (!path.isEmpty() && QFileInfo(path).isFile())
        d->designFileWatcher.addPath(path);
}

void Design::unwatchDesignFile()
{
    if (!d->designFileWatcher.files().isEmpty())
        d->designFileWatcher.removePaths(d->designFileWatcher.files());
}

bool Design::designFileExists() const
{
    const QString path = designFilePath();
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void Design::setDesignFileChangeMonitoringEnabled(bool enabled)
{
    d->designFileChangeMonitoring = enabled;
    // The notifications already queued are handled under the new setting;
    // nothing is used after them.
    QCoreApplication::processEvents();
}

bool Design::designFileChangeMonitoringEnabled() const
{
    return d->designFileChangeMonitoring;
}

void Design::handleDesignFilePathChanged(const QString& file_path)
{
    if (!d->designFileChangeMonitoring)
        return;
    // A second notification while the questions of the first are open is dropped.
    if (!d->designFileChangeMutex.tryLock())
        return;
    if (!Core::FileUtils::comparePaths(file_path, designFilePath(), Qt::CaseInsensitive)) {
        d->designFileChangeMutex.unlock();
        return;
    }
    Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance();
    const QString id = designId(QStringLiteral("."));
    const bool gui = !Core::Questions::isCommandLine();
    if (QFileInfo(file_path).isFile()) {
        // Editors often replace the file: keep watching the new one.
        watchDesignFile(file_path);
        const QString text = tr("Design file of design %1 has been modified externally.<br><br>%2").arg(id, file_path);
        if (!gui) {
            Logging::Logger::instance()->logMessage(
                QString(), Logging::Logger::Warning,
                tr("Design file of design %1 has been modified extenally.<br><br>%2").arg(id, file_path));
            setModificationState(true, NotifyListeners);
        } else {
            const QString informative = isModified()
                                            ? tr("Do you want to reload your design? All current changes will be lost.")
                                            : tr("Do you want to reload your design? No changes will be lost.");
            const QMessageBox::StandardButton answer =
                Core::Questions::question(nullptr, tr("Design File Modified"), text,
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, informative);
            if (answer == QMessageBox::Yes) {
                // The reload replaces this object: it must not be deleted while
                // this handler (and the watcher's signal) is still on the
                // stack, nor while a long operation (a save) may be using it.
                QPointer<Design> self(this);
                Core::LongOperation::whenNoneUnderway(manager->objectBase(), [manager, self]() {
                    if (self)
                        manager->reloadDesignFromDesignFile(self.data());
                });
            } else if (answer == QMessageBox::No) {
                setModificationState(true, NotifyListeners);
            }
        }
    } else {
        const QString text = tr("Design file of design %1 has been removed externally.<br><br>%2").arg(id, file_path);
        if (!gui) {
            Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, text);
            setModificationState(true, NotifyListeners);
        } else {
            const QMessageBox::StandardButton answer =
                Core::Questions::question(nullptr, tr("Design File Removed"), text, QMessageBox::Yes | QMessageBox::No,
                                          QMessageBox::Yes, tr("Do you want to close your design?"));
            if (answer == QMessageBox::Yes)
                closeDesign(false, false, false, nullptr);
            else if (answer == QMessageBox::No)
                setModificationState(true, NotifyListeners);
        }
    }
    d->designFileChangeMutex.unlock();
}

} // namespace TervalonCore
