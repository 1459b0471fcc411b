// Renaming a design through its name property in an open-designs view: the
// design file takes the new name and, when the user wants it, the working
// folder moves to a sibling folder of that name.
#include "design.h"

#include "designdata.h"

#include <corelog.h>
#include <interfaces/designpropertynames.h>
#include <items/designfile.h>
#include <operations/locker.h>

#include <corvexacore/filelocker.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/observer.h>
#include <corvexacore/pathsafety.h>
#include <corvexacore/questions.h>
#include <logging/logger.h>

#include <QDir>
#include <QEvent>
#include <QFileInfo>

namespace TervalonCore {

namespace {

// Switches the name events of every observer holding the design off while the
// rename changes names and paths, so that its own changes do not come back as
// new renames; restores them when it goes out of scope.
class ObserverEventsPause
{
public:
    explicit ObserverEventsPause(QObject* object)
    {
        for (Core::Observer* observer : Core::Observer::parentReferences(object)) {
            m_states.append({observer, observer->corvexaPropertyChangeEventsEnabled(),
                             observer->subjectEventFilteringEnabled()});
            observer->toggleCorvexaPropertyChangeEvents(false);
            if (observer->subjectEventFilteringEnabled())
                observer->toggleSubjectEventFiltering(false);
        }
    }
    ~ObserverEventsPause()
    {
        for (const State& state : std::as_const(m_states)) {
            if (!state.observer)
                continue;
            state.observer->toggleCorvexaPropertyChangeEvents(state.propertyEvents);
            if (state.subjectFiltering)
                state.observer->toggleSubjectEventFiltering(true);
        }
    }

private:
    struct State
    {
        QPointer<Core::Observer> observer;
        bool propertyEvents;
        bool subjectFiltering;
    };
    QList<State> m_states;
};

bool commandLineStyle()
{
    return Core::Questions::isCommandLine();
}

// The part of a design file's name after the design's name: "tvd.xml" for
// "name.tvd.xml", also when the name itself holds dots.
QString designFileSuffix(const QString& file_path, const QString& design_name)
{
    const QString file_name = QFileInfo(file_path).fileName();
    const QString own = design_name + QLatin1Char('.');
    if (!design_name.isEmpty() && file_name.startsWith(own))
        return file_name.mid(own.size());
    return QFileInfo(file_path).completeSuffix();
}

} // namespace

bool Design::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != this || event->type() != QEvent::User)
        return QObject::eventFilter(watched, event);
    const auto* change = dynamic_cast<QDynamicPropertyChangeEvent*>(event);
    if (!change || change->propertyName() != Constants::NAMING_FILTER_NAME)
        return QObject::eventFilter(watched, event);
    if (d->renameInProgress || !d->workingFolderMutex.tryLock())
        return false;
    if (d->lastSeenDesignName.isEmpty())
        d->lastSeenDesignName = objectName();
    else if (objectName() != d->lastSeenDesignName)
        followDesignRename();
    d->workingFolderMutex.unlock();
    return true;
}

// Runs with the working folder mutex held. The name in memory has already
// changed; everything on disk follows it here, or the old name comes back.
void Design::followDesignRename()
{
    const QString old_name = d->lastSeenDesignName;
    const QString new_name = designName();
    const QString old_id =
        QStringList{designVendor(), designLibrary(), old_name, versionString(QStringLiteral("."))}
            .join(QLatin1Char('.'))
            .toLower();
    // The name becomes a file and a folder name below.
    QString name_error;
    if (!Core::PathSafety::isSafeFileName(new_name, &name_error)) {
        const QString message = tr("The design \"%1\" cannot be renamed to \"%2\": %3").arg(old_name, new_name, name_error);
        if (commandLineStyle())
            Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, message);
        else
            Core::Questions::warning(nullptr, tr("Invalid Design Name"), message);
        restoreLastSeenDesignName();
        return;
    }
    // The design file takes the new name on disk and the design is saved
    // then: neither happens while that save cannot (another program holds
    // the design file, it is read only, its folder cannot be written), or
    // the file would be gone from under the program that holds it.
    const QString refusal = designFileExists() ? saveRefusal() : QString();
    if (!refusal.isEmpty()) {
        restoreLastSeenDesignName();
        const QString message = tr("The design \"%1\" cannot be renamed to \"%2\": its design file would take the "
                                   "new name and the design would be saved, and the design cannot be saved now. "
                                   "Nothing was renamed. %3")
                                    .arg(old_name, new_name, refusal);
        logPriorityError(message);
        if (!commandLineStyle())
            Core::Questions::warning(nullptr, tr("Rename Refused"), message);
        return;
    }

    const QString current_folder = workingFolderPath();
    if (!current_folder.isEmpty()) {
        QDir parent(current_folder);
        parent.cdUp();
        const QString new_folder = parent.path() + QDir::separator() + new_name;

        Core::Question question;
        question.icon = QMessageBox::Information;
        question.title = tr("Renaming Design");
        question.text = tr("Do you want to rename your design's working folder as well?");
        question.detailedText = tr("Current working folder: %1\nNew working folder: %2").arg(current_folder, new_folder);
        question.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        question.defaultButton = QMessageBox::No;
        const QMessageBox::StandardButton answer = Core::Questions::ask(question).button;
        if (answer != QMessageBox::Yes && answer != QMessageBox::No) {
            // Cancelled or closed: the design keeps its old name.
            restoreLastSeenDesignName();
            return;
        }
        const bool move_folder = answer == QMessageBox::Yes;

        ObserverEventsPause pause(this);
        if (refuseRenameIntoDesignFolder(new_folder)) {
            restoreLastSeenDesignName();
            return;
        }

        const QString old_file = designFilePath();
        const QString suffix = designFileSuffix(old_file, old_name);
        DesignFile* file_item = nullptr;
        QString renamed_file;
        if (designFileExists()) {
            file_item = hasFileAtPath(old_file, Qt::CaseInsensitive);
            const QString new_file = QFileInfo(old_file).path() + QDir::separator() + new_name + QLatin1Char('.') + suffix;
            renamed_file = renameDesignFileInPlace(old_file, QDir::toNativeSeparators(new_file), file_item);
        }

        if (move_folder && !Core::FileUtils::comparePaths(current_folder, new_folder, Qt::CaseInsensitive)) {
            // The folder change takes the mutex itself: let go of it, with the
            // flag keeping a second rename or name change out meanwhile.
            d->renameInProgress = true;
            d->workingFolderMutex.unlock();
            const bool moved = setWorkingFolderPath(new_folder, true, PromptForFolderHandling, true, true, nullptr);
            // Nobody else takes the mutex while the flag is set, and the
            // folder change has given it back: this returns at once.
            d->workingFolderMutex.lock();
            d->renameInProgress = false;
            if (moved) {
                // The design file moved with the folder when it lay in it.
                if (!renamed_file.isEmpty()
                    && Core::FileUtils::comparePaths(QFileInfo(renamed_file).path(), current_folder,
                                                     Qt::CaseInsensitive)) {
                    const QString moved_file = QDir::toNativeSeparators(
                        new_folder + QDir::separator() + new_name + QLatin1Char('.') + suffix);
                    repointDesignFile(renamed_file, moved_file, file_item);
                    logInfo(QStringLiteral("Successfully updated managed design file to point to new working folder "
                                           "location. Old path: ")
                            + renamed_file + QStringLiteral(". New path: ") + moved_file);
                }
                logInfo(QStringLiteral("Successfully sync'ed working folder path with updated design name. Old path: ")
                        + current_folder + QStringLiteral(". New path: ") + new_folder);
            } else {
                logPriorityError(QStringLiteral("Failed to sync working folder path with updated design name at. "
                                                "Current path: ")
                                 + current_folder + QStringLiteral(". Failed target path: ") + new_folder);
            }
        }
        saveDesign();
    }
    d->lastSeenDesignName = objectName();
    const QString new_id = designId(QStringLiteral("."));
    if (new_id != old_id)
        emit designIdChanged(new_id, old_id);
}

// The name goes back to the one the design had before the refused or
// cancelled rename, in the views and in memory.
void Design::restoreLastSeenDesignName()
{
    ObserverEventsPause pause(this);
    if (Core::ObjectManager::propertyExists(this, QLatin1String(Constants::NAMING_FILTER_NAME)))
        Core::ObjectManager::setSharedProperty(
            this, QLatin1String(Constants::NAMING_FILTER_NAME), d->lastSeenDesignName);
    setObjectName(d->lastSeenDesignName);
}

// True (after telling the user) when the target folder directly holds design
// files other than this design's own.
bool Design::refuseRenameIntoDesignFolder(const QString& new_folder)
{
    if (!QFileInfo(new_folder).isDir())
        return false;
    const QFileInfoList found
        = QDir(new_folder)
              .entryInfoList(
                  QStringList(QStringLiteral("*.") + QLatin1String(Constants::DESIGN_FILE_SUFFIX)),
                  QDir::Files, QDir::Unsorted);
    QStringList others;
    for (const QFileInfo& info : found) {
        if (!Core::FileUtils::comparePaths(info.filePath(), designFilePath(), Qt::CaseInsensitive))
            others.append(QDir::toNativeSeparators(info.filePath()));
    }
    if (others.isEmpty())
        return false;
    const QString message = QStringLiteral("The target working folder directory one or more existing design "
                                           "file(s):<br><br>")
                            + others.join(QStringLiteral("<br>"))
                            + QStringLiteral("<br><br>This is not allowed, and your design won't be renamed at this "
                                             "time.");
    if (commandLineStyle()) {
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, message);
    } else {
        Core::Questions::warning(nullptr, QStringLiteral("Existing Design In Target Directory"),
                                 QStringLiteral("Renaming your design will result in it using a directory which "
                                                "already contains one or more existing designs."),
                                 message);
    }
    return true;
}

// The new path when the file was renamed, else an empty string. An existing
// file at the new path is never replaced: the rename then fails.
QString Design::renameDesignFileInPlace(const QString& old_file, const QString& new_file, DesignFile* file_item)
{
    if (Core::FileUtils::comparePaths(old_file, new_file, Qt::CaseSensitive))
        return old_file;
    if (!QFile::rename(old_file, new_file)) {
        logPriorityError(QStringLiteral("Failed to sync design file in working folder path with updated design name. "
                                        "Current file: ")
                         + old_file + QStringLiteral(". Failed target file: ") + new_file);
        return QString();
    }
    repointDesignFile(old_file, new_file, file_item);
    logInfo(QStringLiteral("Successfully sync'ed managed design file in working folder path with updated design "
                           "name. Old file: ")
            + old_file + QStringLiteral(". New file: ") + new_file);
    return new_file;
}

// The design, its file item and its file lock follow the design file.
void Design::repointDesignFile(const QString& old_path, const QString& new_path, DesignFile* file_item)
{
    if (file_item)
        file_item->setFileForce(new_path, QString(), true);
    setDesignFilePath(new_path);
    const Core::FileLocker locker = d->locker->designOpenLocker();
    QString error;
    if (locker.releaseOwnLock(old_path) && !locker.lockFile(new_path, &error))
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, error);
}

} // namespace TervalonCore
