// The design's build configurations: one of them is the active one.
#include "design.h"

#include "designdata.h"

#include <builds/buildconfiguration.h>

#include <corvexacore/objectmanager.h>

#include <QDebug>

namespace TervalonCore {

CoreGui::TreeNode* Design::buildConfigurationObserver() const
{
    return d->buildConfigurationsObserver;
}

bool Design::addBuildConfiguration(BuildConfiguration* configuration, QString* error_msg,
                                   const Core::CorvexaCategory& category)
{
    if (!configuration)
        return false;
    configuration->setDesign(this);
    if (!d->buildConfigurationsObserver->attachSubject(configuration, Core::Observer::SpecificObserverOwnership,
                                                       error_msg, false))
        return false;
    if (!category.isEmpty())
        Core::ObjectManager::setMultiContextPropertyValue(configuration, QStringLiteral("cvx.core.CategoryMap"),
                                                          QVariant::fromValue(category),
                                                          d->buildConfigurationsObserver->observerID());
    emit buildConfigurationAdded(configuration, false);
    return true;
}

BuildConfiguration* Design::addCopyOfBuildConfiguration(BuildConfiguration* source, QString* error_msg,
                                                        const Core::CorvexaCategory& category)
{
    if (!source) {
        if (error_msg)
            *error_msg = QStringLiteral("Invalid build configuration received. Cannot continue with clone.");
        return nullptr;
    }
    source->setExportTargetPath(workingFolderPath());
    QObject* duplicate = source->duplicate(error_msg);
    source->setExportTargetPath(QString());
    auto* copy = qobject_cast<BuildConfiguration*>(duplicate);
    if (!copy) {
        delete duplicate;
        return nullptr;
    }
    if (!addBuildConfiguration(copy, error_msg, category)) {
        delete copy;
        return nullptr;
    }
    copy->setRefreshDue();
    return copy;
}

bool Design::removeBuildConfiguration(const QString& name)
{
    QObject* subject = d->buildConfigurationsObserver->subjectReference(name, Qt::CaseSensitive);
    if (!subject)
        return false;
    // A configuration that is building stays until its build has ended.
    if (auto* configuration = qobject_cast<BuildConfiguration*>(subject))
        if (configuration->state() == Core::Interfaces::ITask::TaskBusy)
            return false;
    return d->buildConfigurationsObserver->detachSubject(subject);
}

void Design::clearBuildConfigurations()
{
    d->buildConfigurationsObserver->deleteAll(QStringLiteral("QObject"), true);
}

BuildConfiguration* Design::containsBuildConfiguration(const QString& name) const
{
    QObject* subject = d->buildConfigurationsObserver->subjectReference(name, Qt::CaseSensitive);
    if (!subject || subject->objectName() != name)
        return nullptr;
    return qobject_cast<BuildConfiguration*>(subject);
}

QList<BuildConfiguration*> Design::buildConfigurations() const
{
    QList<BuildConfiguration*> configurations;
    if (!d->buildConfigurationsObserver)
        return configurations;
    const int count = d->buildConfigurationsObserver->subjectCount();
    for (int i = 0; i < count; ++i) {
        if (auto* configuration = qobject_cast<BuildConfiguration*>(d->buildConfigurationsObserver->subjectAt(i)))
            configurations.append(configuration);
    }
    return configurations;
}

QStringList Design::buildConfigurationNames() const
{
    QStringList names;
    for (const BuildConfiguration* configuration : buildConfigurations())
        names.append(configuration->objectName());
    return names;
}

int Design::buildConfigurationCount() const
{
    return d->buildConfigurationsObserver->subjectCount();
}

BuildConfiguration* Design::activeBuildConfiguration() const
{
    const QList<QObject*> active = d->buildConfigurationActivityFilter->activeSubjects();
    return active.size() == 1 ? qobject_cast<BuildConfiguration*>(active.first()) : nullptr;
}

void Design::setActiveBuildConfiguration(BuildConfiguration* configuration)
{
    if (configuration)
        d->buildConfigurationActivityFilter->setActiveSubject(configuration);
}

void Design::handleActiveBuildConfigurationChangedNotification(const QList<QObject*>& active_subjects)
{
    if (active_subjects.isEmpty()) {
        emit activeBuildConfigurationChanged(QPointer<BuildConfiguration>());
    } else if (active_subjects.size() == 1) {
        emit activeBuildConfigurationChanged(qobject_cast<BuildConfiguration*>(active_subjects.first()));
    } else {
        qDebug() << Q_FUNC_INFO << "Not supposed to get more than one active build configuration.";
    }
}

void Design::handleConfigurationNameChangedNotification(QObject* obj, const QString& old_name,
                                                        const QString& new_name)
{
    emit buildConfigurationNameChanged(old_name, new_name);
    if (auto* configuration = qobject_cast<BuildConfiguration*>(obj))
        configuration->configurationRenamed(old_name, new_name);
}

} // namespace TervalonCore
