// Binding a design to its design structure and following the structure's changes.
#include "design.h"
#include <interfaces/settingslocation.h>

#include "designdata.h"

#include <corelog.h>
#include <interfaces/idesignmanager.h>
#include <structures/designstructure.h>
#include <structures/designstructuremanager.h>

#include <corvexacore/task.h>
#include <logging/logger.h>

#include <QSettings>

namespace TervalonCore {

// Drops every connection from the structure to this design, whichever signal it was made for, so a
// connection added elsewhere between the two ends here as well. Null is accepted, which covers a
// design whose current identifier is unknown to the manager.
void Design::disconnectStructureSignals(DesignStructure* structure)
{
    if (!structure)
        return;
    disconnect(structure, nullptr, this, nullptr);
    if (structure->extensibility() == DesignStructure::Extendible) {
        for (DesignStructure* extension : structure->extensionStructures(false))
            disconnect(extension, nullptr, this, nullptr);
    }
}

// The structure must not be null. Unique connections let this run again for the same structure
// without handleDatabaseChanged() being called twice for one change.
void Design::connectStructureSignals(DesignStructure* structure)
{
    connect(structure, &DesignStructure::versionChanged, this, &Design::handleDatabaseChanged, Qt::UniqueConnection);
    if (structure->extensibility() != DesignStructure::Extendible)
        return;
    for (DesignStructure* extension : structure->extensionStructures(false)) {
        // The structure itself was connected above, so it is passed over if it turns up in its own
        // list.
        if (extension == structure)
            continue;
        connect(extension, &DesignStructure::versionChanged, this, &Design::handleDatabaseChanged,
                Qt::UniqueConnection);
        connect(extension, &DesignStructure::extensionEnabledChanged, this, &Design::handleDatabaseChanged,
                Qt::UniqueConnection);
    }
}

// Moves the design to another structure: drops the old connections, stores the identifier,
// rebuilds the tree if needed and connects the new structure. Passing the current identifier skips
// the rebuild but still marks the design modified. Returns false and keeps the stored identifier
// when the manager does not know the new one.
bool Design::setDesignStructureID(const QString& id)
{
    DesignStructureManager* manager = DesignStructureManager::instance();
    disconnectStructureSignals(manager->designStructureWithID(designStructureID()));
    DesignStructure* structure = manager->designStructureWithID(id);
    if (!structure) {
        TervalonCore::log(Logging::Logger::Error,
                   QStringLiteral("Failed to set design structure on design \"") + designName()
                       + QStringLiteral("\" to design structure with identifier \"") + id
                       + QStringLiteral("\". A design structure with this identifier does not exist in your "
                                        "environment."));
        return false;
    }
    setBusy(true, QString(), true);
    if (d->processingCycleActive) {
        d->designStructureId = id;
    } else {
        const bool changed = id != d->designStructureId;
        d->designStructureId = id;
        // The built flag is reset before the rebuild, since the existing tree was made for the
        // previous structure.
        if (changed) {
            d->fileTreeBuilt = false;
            rebuildDesignFileTree();
        }
    }
    connectStructureSignals(structure);
    setBusy(false, QString(), true);
    // NotifyListeners alone keeps this to the design's own signals and date. It comes after the
    // busy state is released, so listeners do not find this call's busy count still held.
    setModificationState(true, NotifyListeners, false);
    return true;
}

QString Design::designStructureID() const
{
    return d->designStructureId;
}

// The cached structure is used only while its identifier still equals the stored one, so a new
// identifier leads to a fresh lookup without the cache being cleared by hand. Callers must expect
// null, and each failed call writes an error to the log.
DesignStructure* Design::designStructure() const
{
    if (d->designStructure && d->designStructure->structureIdentifier() == d->designStructureId)
        return d->designStructure;
    DesignStructure* structure = DesignStructureManager::instance()->designStructureWithID(d->designStructureId);
    if (structure) {
        if (d->designStructure != structure)
            d->designStructure = structure;
        return structure;
    }
    TervalonCore::log(Logging::Logger::Error,
        QStringLiteral("Cannot access design structure for design \"") + designName()
            + QStringLiteral("\". No design structure exists with this ID: ")
            + d->designStructureId);
    return nullptr;
}

QString Design::designStructureName() const
{
    const DesignStructure* structure = designStructure();
    return structure ? structure->structureName() : QString();
}

QString Design::designStructureOriginID() const
{
    const DesignStructure* structure = designStructure();
    return structure ? structure->structureOrigin() : QString();
}

QString Design::designStructureFilePath() const
{
    const DesignStructure* structure = designStructure();
    return structure ? structure->absoluteFilePath() : QString();
}

int Design::designStructurePreviousVersion() const
{
    return d->designStructurePreviousVersion;
}

void Design::setDesignStructurePreviousVersion(int version)
{
    d->designStructurePreviousVersion = version;
}

// Must run as a slot: the changed structure is taken from sender(), and without a DesignStructure
// there the call ends at once. The sender may also be an extension, which gets the same handling
// and differs only in the log text.
void Design::handleDatabaseChanged()
{
    auto* structure = qobject_cast<DesignStructure*>(sender());
    if (!structure)
        return;
    // A change that the handling itself causes (a listener of the design that
    // steps an extension, a save that touches the structure) is covered by the
    // handling under way; following it would start over without end.
    if (d->handlingStructureChange)
        return;
    // Every way out below this line has to clear the flag again, or the design would ignore all
    // later structure changes.
    d->handlingStructureChange = true;
    const bool extension = structure->extensibility() == DesignStructure::Extension;
    TervalonCore::log(Logging::Logger::Info,
               (extension ? QStringLiteral("Design structure extension \"") : QStringLiteral("Design structure \""))
                   + structure->structureIdentifier() + QStringLiteral("\" changed, updating design \"")
                   + objectName() + QStringLiteral("\" accordingly."));
    setModificationState(true, NotifyListeners, false);
    const QString rebuild_task = taskNameToString(TaskRebuildFileTree);
    // The rebuild task is enabled just for this one rebuild and disabled again straight after it.
    enableTask(rebuild_task);
    rebuildDesignFileTree();
    disableTask(rebuild_task);
    if (Interfaces::IDesignManager::instance()->respectProjectSaveSettings())
        saveAfterStructureChange();
    d->handlingStructureChange = false;
}

// Both settings count as on when absent, and either one set to false prevents the save. A failed
// save is only logged; the caller is not told.
void Design::saveAfterStructureChange()
{
    QSettings settings(SettingsLocation::localSettingsPath(), QSettings::IniFormat);
    settings.beginGroup(QStringLiteral("Designs"));
    settings.beginGroup(QStringLiteral("General"));
    if (!settings.value(QStringLiteral("enable_auto_project_saves"), true).toBool()
        || !settings.value(QStringLiteral("auto_save_structure_update"), true).toBool())
        return;
    QString error;
    if (!saveDesign(&error))
        TervalonCore::log(Logging::Logger::Error, error);
}

bool Design::supportsTopLevelSourceFile() const
{
    const DesignStructure* structure = designStructure();
    return structure && structure->supportsTopLevelSourceFile();
}

// An unknown structure gives an empty list here, just as supportsTopLevelSourceFile() then gives
// false.
QStringList Design::fileExtensionsForTopLevelTypes() const
{
    const DesignStructure* structure = designStructure();
    return structure ? structure->fileExtensionsForTopLevelTypes() : QStringList();
}

} // namespace TervalonCore
