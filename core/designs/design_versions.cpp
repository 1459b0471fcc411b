// Version numbers, the version history, backups, hash information and
// stepping a design's version.
#include "design.h"
#include "designdata.h"
#include <interfaces/settingslocation.h>

#include <corelog.h>
#include <versioning/designdiff.h>
#include <versioning/designhasher.h>
#include <versioning/designversionstepinfo.h>

#include <builds/buildconfiguration.h>
#include <items/designfile.h>
#include <items/designproperty.h>
#include <interfaces/idesignmanager.h>
#include <structures/designstructure.h>

#include <corvexacore/corvexacoreapplication.h>
#include <corvexacore/fileutils.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/sharedproperty.h>
#include <corvexacore/task.h>
#include <logging/logger.h>

#include <QCursor>
#include <QGuiApplication>
#include <QSettings>

namespace TervalonCore {

namespace {

// Moves a design from one version to the next and answers questions about the versions before it.
// A step clones the design into a locked previous-version copy, files the step info under the
// version being left, and only then raises the numbers. The copy serves previousVersionDiff, while
// the attached step infos form the version history. Each successful step also raises a counter,
// kept as a design property, from which the backup queries work out whether a backup is due.
// Hashing, cloning and revision lookup report their progress through tasks.
const char kBackupCounter[] = "Version Steps Since Last Backup";
const int kDefaultBackupCycle = 10;

// Backups are due every "auto_backups_cycle" steps; a hand-edited cycle below
// 1 falls back to the default rather than dividing by it.
int backupCycle(bool* enabled)
{
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs"));
    settings.beginGroup(QStringLiteral("General"));
    if (enabled)
        *enabled = settings.value(QStringLiteral("enable_auto_backups"), true).toBool();
    // Text that is not a number converts to 0 and so ends at the default of 10 as well.
    const int cycle = settings.value(QStringLiteral("auto_backups_cycle"), kDefaultBackupCycle).toInt();
    return cycle < 1 ? kDefaultBackupCycle : cycle;
}

bool saveAfterVersionStep()
{
    // The save needs three consents: the design manager must respect the save settings, and
    // neither of the two settings may be switched off. A missing setting counts as on.
    if (!Interfaces::IDesignManager::instance()->respectProjectSaveSettings())
        return false;
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs"));
    settings.beginGroup(QStringLiteral("General"));
    return settings.value(QStringLiteral("enable_auto_project_saves"), true).toBool()
        && settings.value(QStringLiteral("auto_save_version_step"), true).toBool();
}

// Null when the task is not active, so callers must test the result before they report progress or
// set a parent on it.
Core::Interfaces::ITask* containedTask(const Design* design, Interfaces::IDesign::ContainedTasks which)
{
    const QString name = design->taskNameToString(which);
    return design->isTaskActive(name) ? design->findTask(name) : nullptr;
}

} // namespace

int Design::versionMajor() const
{
    return d->versionMajor;
}

int Design::versionMinor() const
{
    return d->versionMinor;
}

QString Design::versionString(const QString& separator) const
{
    return versionToString(versionMajor(), versionMinor(), separator);
}

void Design::setVersion(int major, int minor)
{
    d->versionMajor = major;
    d->versionMinor = minor;
}

Interfaces::IDesign* Design::previousVersion() const
{
    return d->previousVersion;
}

QList<DesignVersionStepInfo*> Design::versionHistory() const
{
    QList<DesignVersionStepInfo*> steps;
    if (!d->versionHistoryObserver)
        return steps;
    // Attached objects of other types are skipped. The list is new, but the steps in it are the
    // attached objects themselves, and clearVersionHistory invalidates them.
    for (QObject* subject : d->versionHistoryObserver->subjectReferences())
        if (auto* step = qobject_cast<DesignVersionStepInfo*>(subject))
            steps.append(step);
    return steps;
}

bool Design::addVersionHistoryItem(DesignVersionStepInfo* step)
{
    if (!step || !d->versionHistoryObserver)
        return false;
    // A step may not be newer than the design: at version 2.1 a step for 2.1 or 1.4 passes and one
    // for 3.0 is refused. The design's own version must therefore be set before its history is
    // filled.
    if (versionToDouble(step->versionMajor(), step->versionMinor()) > versionToDouble(versionMajor(), versionMinor()))
        return false;
    return d->versionHistoryObserver->attachSubject(step, Core::Observer::SpecificObserverOwnership);
}

CoreGui::TreeNode* Design::versionHistoryObserver() const
{
    return d->versionHistoryObserver;
}

void Design::clearVersionHistory()
{
    if (d->versionHistoryObserver)
        d->versionHistoryObserver->deleteAll(QStringLiteral("QObject"), true);
    // With the version back at 0.0, addVersionHistoryItem refuses steps above 0.0 until setVersion
    // is called again.
    setVersion(0, 0);
}

bool Design::isBackupDue() const
{
    bool enabled = true;
    const int cycle = backupCycle(&enabled);
    const int counter = backupDueCounter();
    // With a cycle of 10 a backup is due at counter 10, 20 and so on, but not at 11. Zero is
    // excluded because it also divides evenly, and a design that was never stepped needs no
    // backup.
    return enabled && counter != 0 && counter % cycle == 0;
}

int Design::backupDueIn() const
{
    const int cycle = backupCycle(nullptr);
    // Ranges from 1 to the cycle and is never 0 for a counter that is not negative: with a cycle
    // of 10, counter 7 gives 3 and counter 10 gives 10. Whether backups are enabled plays no part
    // here.
    return cycle - backupDueCounter() % cycle;
}

int Design::backupDueCounter() const
{
    return getDesignPropertyValue(QLatin1String(kBackupCounter)).toInt();
}

void Design::resetBackupDueCounter()
{
    setBackupDueCounter(0);
}

void Design::setBackupDueCounter(int counter)
{
    // The property is created on the first call and later calls only change its value, so the
    // read-only and not-removable flags need setting just once.
    if (DesignProperty* property = containsDesignProperty(QLatin1String(kBackupCounter))) {
        property->setValue(counter);
        return;
    }
    QString error;
    DesignProperty* property = addDesignProperty(QLatin1String(kBackupCounter), QVariant(counter), &error, false,
                                                 Core::CorvexaCategory(QStringLiteral("Design Details")));
    if (!property) {
        logError(error);
        return;
    }
    property->propertyData().setIsReadOnly(true);
    property->propertyData().setIsRemovable(false);
}

QString Design::generateHashInfo(DesignItems items)
{
    Core::Task task(QStringLiteral("Hashing Design: ") + designName(), true);
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    // The pool holds the address of a task on the stack, so the task must be removed from it
    // before this method returns.
    if (pool)
        pool->registerObject(&task);
    int hashed = 0;
    int visited = 0;
    if (items.testFlag(ItemFiles)) {
        const QList<DesignFile*> files = designFiles(QString(), false, true);
        task.startTask(files.size(), QString());
        visited = files.size();
        // One notice for all the new hash codes rather than one per file.
        startProcessingCycle();
        hashed = DesignHasher::hashAndStore(files, &task);
        endProcessingCycle(true);
    } else {
        task.startTask(-1, QString());
    }
    // Without ItemFiles nothing is visited and the summary reads 0/0. A file that got no hash
    // shows only as a lower first number, as in 3/5.
    const QString summary = QStringLiteral("Hash information created for %1/%2 files.").arg(hashed).arg(visited);
    task.completeTask(Core::Interfaces::ITask::TaskSuccessful, summary);
    if (pool)
        pool->removeObject(&task);
    return summary;
}

DesignDiff* Design::diff(Interfaces::IDesign* other, DesignItems items) const
{
    if (!other)
        return nullptr;
    // The result is not checked with isValid, unlike in previousVersionDiff, and it passes to the
    // caller.
    return new DesignDiff(const_cast<Design*>(this), other, items, false, false);
}

DesignDiff* Design::previousVersionDiff(DesignItems items) const
{
    if (!d->previousVersion)
        return nullptr;
    // Override cursors exist only in a GUI application; a command-line run has a plain
    // QCoreApplication. They also stack, so the set needs its matching restore before the validity
    // check can return.
    const bool cursor = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    if (cursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    auto* result = new DesignDiff(const_cast<Design*>(this), d->previousVersion, items, false, false);
    if (cursor)
        QGuiApplication::restoreOverrideCursor();
    if (!result->isValid()) {
        delete result;
        return nullptr;
    }
    return result;
}

// Order matters here: the copy and the step info must take the old version before the numbers
// rise, and the old previous version goes only once the step is attached. The increments are
// simply added, so a major step does not reset the minor number: 1.4 with increments 1 and 0
// becomes 2.4, and reaching 2.0 takes 1 and -4.
bool Design::stepVersion(DesignVersionStepInfo* step, int major_increment, int minor_increment,
                         Interfaces::IDesign* previous_design, const QStringList& revision_paths)
{
    if (!step || major_increment < 0)
        return false;
    Core::Interfaces::ITask* task = containedTask(this, TaskStepVersion);
    auto report = [task](const QString& message) {
        if (task)
            task->addCompletedSubTasks(1, message, Logging::Logger::Info);
    };
    const QString stepping = taskNameToString(TaskStepVersion);
    if (task) {
        task->setDisplayName(stepping + QStringLiteral(": ") + designName());
        task->startTask(5, stepping + QStringLiteral(": ") + designName(), Logging::Logger::Info);
    }
    // Taken before the version changes, because designIdChanged below reports the old id beside
    // the new one.
    const QString old_id = designId(QStringLiteral("."));

    // May be null when no instance can be created. The step then goes on, and the design ends up
    // without a previous version.
    Interfaces::IDesign* copy = makePreviousVersionCopy(previous_design ? previous_design : this, task);
    report(tr("Created Previous Version Design"));

    // The step records the version being left: going from 1.4 to 1.5 files it under 1.4.
    step->setVersionMajor(versionMajor());
    step->setVersionMinor(versionMinor());
    recordRevisions(step, revision_paths);

    if (!d->versionHistoryObserver
        || !d->versionHistoryObserver->attachSubject(step, Core::Observer::SpecificObserverOwnership)) {
        // Nothing on the design has been replaced yet, so dropping the new copy is enough: the
        // version, the counter and the earlier previous version stay as they were.
        if (copy)
            delete copy->objectBase();
        if (task)
            task->completeTask(Core::Interfaces::ITask::TaskFailed, QString());
        return false;
    }

    if (d->previousVersion) {
        delete d->previousVersion->objectBase();
        d->previousVersion = nullptr;
    }
    report(tr("Added Previous Version Design"));
    d->previousVersion = copy;
    if (copy) {
        if (DesignStructure* structure = designStructure())
            copy->setDesignStructurePreviousVersion(structure->versionNumber());
        copy->generateHashInfo(AllDesignItems);
        copy->setIsPreviousVersionDesign();
        copy->setExportItemFlags(DesignItems(
            ItemFiles | ItemProperties | ItemDetails | ItemFolders | ItemBuildConfigurations));
        // Comes last so that the calls above do not leave the copy marked as modified.
        copy->setModificationState(false, NotifySubjects, false);
    }
    report(tr("Generated Hash Info"));

    d->versionMajor += major_increment;
    d->versionMinor += minor_increment;
    // The configurations carry the version among their design information:
    // the next diff compares what each version really had.
    for (BuildConfiguration* configuration : buildConfigurations())
        configuration->refreshDesignInformation();
    // Raised before the save below, so that the saved design carries the new count.
    setBackupDueCounter(backupDueCounter() + 1);
    emit versionChanged(d->versionMajor, d->versionMinor);
    emit designIdChanged(designId(QStringLiteral(".")), old_id);

    if (saveAfterVersionStep()) {
        QString error;
        // A failed save is logged but does not undo the step, which still returns true with the
        // new version in memory.
        if (!saveDesign(&error))
            logError(error);
    } else {
        setModificationState(true, NotifyListeners, false);
        report(tr("Skipping Project Save"));
    }
    // Repository items learn the new version from the repository manager,
    // which joins the core with the repositories.
    report(tr("Refreshed Views"));
    if (task)
        task->completeTask(Core::Interfaces::ITask::TaskSuccessful, QString());
    return true;
}

Interfaces::IDesign* Design::makePreviousVersionCopy(Interfaces::IDesign* source, Core::Interfaces::ITask* task)
{
    Interfaces::IDesign* copy = createDesignTypeInstance();
    if (!copy)
        return nullptr;
    // Marked before it takes anything over: a previous-version copy shares
    // the live design's working folder and file, and must never write there.
    copy->setIsPreviousVersionDesign();
    Core::Interfaces::ITask* cloning = containedTask(this, TaskCloneDesign);
    // The clone task is borrowed from the design: it hangs under the step's task only while the
    // clone runs and is detached afterwards.
    if (cloning)
        cloning->setParentTask(task);
    DesignCloneConfiguration configuration;
    configuration.providerName = QStringLiteral("Default Previous Version Design Configuration");
    // Nothing is merged: the parts listed next replace whatever the fresh instance holds.
    configuration.mergeFlags = DesignItems();
    configuration.replaceFlags = DesignItems(ItemFiles | ItemProperties | ItemDetails | ItemFolders
        | ItemDesignStructure | ItemBuildConfigurations);
    copy->clone(source, configuration, false);
    if (cloning)
        cloning->removeParentTask();
    // Locked only after the clone has filled it. The caller takes over the copy and must delete or
    // keep it.
    copy->setBusy(true, tr("Locked"), false);
    return copy;
}

void Design::recordRevisions(DesignVersionStepInfo* step, const QStringList& revision_paths) const
{
    Core::Task task(tr("Getting VCS Revisions"), true);
    Core::ObjectManager* pool = Core::CorvexaCoreApplication::objectManager();
    if (pool)
        pool->registerObject(&task);
    task.startTask(-1, QString());
    for (const VersionControlledPath& entry : versionControlledPaths()) {
        // The path is part of the name, so two folders under the same system get separate entries
        // on the step.
        QString name = entry.versionControlSystem + QStringLiteral(" Revision (") + entry.path + QLatin1Char(')');
        if (!entry.label.isEmpty())
            name += QStringLiteral("  (") + entry.label + QLatin1Char(')');
        bool listed = false;
        for (const QString& path : revision_paths)
            listed = listed || Core::FileUtils::comparePaths(path, entry.path, Qt::CaseInsensitive);
        // An asterisk marks a path that is not in revision_paths: revision 812 is stored as "812"
        // when listed and as "812*" otherwise.
        const QString value = listed ? entry.revision : entry.revision + QLatin1Char('*');
        Core::ObjectManager::setSharedProperty(step, Core::SharedProperty(name, value, true, false));
    }
    task.completeTask(Core::Interfaces::ITask::TaskSuccessful, QString());
    if (pool)
        pool->removeObject(&task);
}

} // namespace TervalonCore
