// The design's name, vendor, library, description, author and dates.
#include "design.h"

#include "designdata.h"

#include <corvexacore/objectmanager.h>
#include <corvexacore/pathsafety.h>
#include <interfaces/designpropertynames.h>
#include <logging/logger.h>

namespace TervalonCore {

QString Design::designName() const
{
    const Core::SharedProperty name = Core::ObjectManager::getSharedProperty(
        this, QLatin1String(Constants::NAMING_FILTER_NAME));
    return name.isValid() ? name.value().toString() : objectName();
}

// The name becomes the design file's name and may become its working folder's:
// a name that is no safe file name is refused. The name set here is the one a
// later rename in an open-designs view starts from.
void Design::setDesignName(const QString& name)
{
    if (d->renameInProgress || !d->workingFolderMutex.tryLock())
        return;
    QString error;
    if (!name.isEmpty() && !Core::PathSafety::isSafeFileName(name, &error)) {
        d->workingFolderMutex.unlock();
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Warning,
            tr("The name of design \"%1\" was not changed to \"%2\": %3").arg(designName(), name, error));
        return;
    }
    const QString old_id = designId(QStringLiteral("."));
    const bool renamed = name != designName();
    setObjectName(name);
    if (Core::ObjectManager::propertyExists(this, QLatin1String(Constants::NAMING_FILTER_NAME)))
        Core::ObjectManager::setSharedProperty(
            this, QLatin1String(Constants::NAMING_FILTER_NAME), name);
    d->lastSeenDesignName = name;
    emit designInformationChanged();
    d->workingFolderMutex.unlock();
    const QString new_id = designId(QStringLiteral("."));
    if (new_id != old_id)
        emit designIdChanged(new_id, old_id);
    // The design file still names the design by its former name: an open
    // design renamed so is saved with the name, or asked about at its close.
    if (renamed && isOpenDesign())
        setModificationState(true);
}

QString Design::designVendor() const
{
    return d->designVendor;
}

QString Design::designLibrary() const
{
    return d->designLibrary;
}

QString Design::designDescription() const
{
    return d->designDescription;
}

void Design::setDesignDescription(const QString& description)
{
    if (description == d->designDescription)
        return;
    d->designDescription = description;
    setModificationState(true, NotifyListeners, false);
    emit designInformationChanged();
}

void Design::setDesignVendor(const QString& vendor)
{
    if (vendor == d->designVendor)
        return;
    const QString old_id = designId(QStringLiteral("."));
    d->designVendor = vendor;
    emitDesignIdChangeIfNeeded(old_id);
}

void Design::setDesignLibrary(const QString& library)
{
    if (library == d->designLibrary)
        return;
    const QString old_id = designId(QStringLiteral("."));
    d->designLibrary = library;
    emitDesignIdChangeIfNeeded(old_id);
}

// The common tail of the vendor and library setters: the design is filed
// under its vendor and library and written at once.
void Design::emitDesignIdChangeIfNeeded(const QString& old_design_id)
{
    emit designIdChanged(designId(QStringLiteral(".")), old_design_id);
    fileUnderVendorAndLibrary();
    QString error;
    if (!saveDesign(&error))
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, error);
    emit designInformationChanged();
}

QString Design::designAuthor() const
{
    const QVariant author = getDesignPropertyValue(QStringLiteral("Original Author"));
    return author.isValid() ? author.toString() : QString();
}

QDateTime Design::dateCreated() const
{
    const QVariant date = getDesignPropertyValue(QStringLiteral("Date Created"));
    return date.isValid() ? QDateTime::fromString(date.toString(), Qt::TextDate) : QDateTime();
}

QDateTime Design::dateModified() const
{
    const QVariant date = getDesignPropertyValue(QStringLiteral("Date Modified"));
    return date.isValid() ? QDateTime::fromString(date.toString(), Qt::TextDate) : QDateTime();
}

} // namespace TervalonCore
