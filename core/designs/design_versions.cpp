// Version numbers and the backup counter. Version steps, diffs and clones
// join with the versioning of designs; until then a design has none.
#include "design.h"

#include "designdata.h"

namespace TervalonCore {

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

DesignDiff* Design::previousVersionDiff(DesignItems items) const
{
    Q_UNUSED(items)
    return nullptr;
}

DesignDiff* Design::diff(Interfaces::IDesign* other, DesignItems items) const
{
    Q_UNUSED(other)
    Q_UNUSED(items)
    return nullptr;
}

bool Design::stepVersion(DesignVersionStepInfo* step, int major_increment, int minor_increment,
                         Interfaces::IDesign* previous_design, const QStringList& revision_paths)
{
    Q_UNUSED(step)
    Q_UNUSED(major_increment)
    Q_UNUSED(minor_increment)
    Q_UNUSED(previous_design)
    Q_UNUSED(revision_paths)
    return false;
}

QList<DesignVersionStepInfo*> Design::versionHistory() const
{
    return QList<DesignVersionStepInfo*>();
}

bool Design::addVersionHistoryItem(DesignVersionStepInfo* step)
{
    Q_UNUSED(step)
    return false;
}

CoreGui::TreeNode* Design::versionHistoryObserver() const
{
    return d->versionHistoryObserver;
}

void Design::clearVersionHistory()
{
    if (d->versionHistoryObserver)
        d->versionHistoryObserver->deleteAll(QStringLiteral("QObject"), true);
    setVersion(0, 0);
}

bool Design::isBackupDue() const
{
    return false;
}

int Design::backupDueIn() const
{
    return 0;
}

int Design::backupDueCounter() const
{
    return getDesignPropertyValue(QStringLiteral("Version Steps Since Last Backup")).toInt();
}

void Design::resetBackupDueCounter()
{
    setBackupDueCounter(0);
}

void Design::setBackupDueCounter(int counter)
{
    setDesignPropertyValue(QStringLiteral("Version Steps Since Last Backup"), counter, false, true,
                           Core::CorvexaCategory(QStringLiteral("Design Details")));
}

bool Design::clone(Interfaces::IDesign* source, DesignCloneConfiguration configuration, bool physical_folder)
{
    Q_UNUSED(source)
    Q_UNUSED(configuration)
    Q_UNUSED(physical_folder)
    return false;
}

QString Design::generateHashInfo(DesignItems items)
{
    Q_UNUSED(items)
    return QString();
}

} // namespace TervalonCore
