#include "designversionstepinfo.h"

#include <propertyxml/sharedpropertyxml.h>
#include <interfaces/idesignmanager.h>

#include <corvexacore/fileutils.h>
#include <corvexacore/itask.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/sharedproperty.h>
#include <logging/logger.h>

#include <QDateTime>
#include <QDir>

namespace TervalonCore {

namespace {

const char kRestorePoint[] = "Restore Point Archive Path";
const int kPropertyTypes = 3;

void logWarning(const QString& message)
{
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning, message);
}

} // namespace

struct DesignVersionStepInfo::Data
{
    QString brief;
    QString detailed;
    QString diff;
    QString dateCreated = QDateTime::currentDateTime().toString(Qt::TextDate);
    QString author;
    int minor = 0;
    int major = 0;
    bool modified = false;
};

Core::FactoryItem<QObject, DesignVersionStepInfo> DesignVersionStepInfo::factory;

const char* DesignVersionStepInfo::restorePointProperty()
{
    return kRestorePoint;
}

DesignVersionStepInfo::DesignVersionStepInfo(const QString& brief, const QString& detailed, QObject* parent)
    : QObject(parent)
    , d(new Data)
{
    d->brief = brief;
    d->detailed = detailed;
    if (Interfaces::IDesignManager* manager = Interfaces::IDesignManager::instance())
        d->author = manager->defaultAuthor();
}

DesignVersionStepInfo::DesignVersionStepInfo(const DesignVersionStepInfo& other)
    : Core::Interfaces::IObjectBase()
    , QObject(other.parent())
    , Core::Interfaces::IExportable(other)
    , Core::Interfaces::IModificationNotifier()
    , d(new Data)
{
    copyFrom(other);
}

DesignVersionStepInfo& DesignVersionStepInfo::operator=(const DesignVersionStepInfo& other)
{
    if (this == &other)
        return *this;
    copyFrom(other);
    setModificationState(true);
    return *this;
}

DesignVersionStepInfo::~DesignVersionStepInfo()
{
    delete d;
}

void DesignVersionStepInfo::copyFrom(const DesignVersionStepInfo& other)
{
    d->major = other.d->major;
    d->minor = other.d->minor;
    d->brief = other.d->brief;
    d->detailed = other.d->detailed;
    d->diff = other.d->diff;
    d->dateCreated = other.d->dateCreated;
    d->author = other.d->author;
    refreshName();
    if (!Core::ObjectManager::removeDynamicProperties(this, Core::ObjectManager::PropertyTypes(kPropertyTypes)))
        logWarning(QStringLiteral("Failed to remove dynamic properties from version step info ") + versionString()
                   + QStringLiteral(" during = operator overload."));
    if (!Core::ObjectManager::cloneObjectProperties(&other, this,
                                                    Core::ObjectManager::PropertyTypes(kPropertyTypes)))
        logWarning(QStringLiteral("Failed to clone dynamic properties to new version step info ") + versionString()
                   + QStringLiteral(" during = operator overload."));
}

void DesignVersionStepInfo::refreshName()
{
    setObjectName(versionString());
}

QString DesignVersionStepInfo::descriptionBrief() const { return d->brief; }
QString DesignVersionStepInfo::descriptionDetailed() const { return d->detailed; }
QString DesignVersionStepInfo::diffString() const { return d->diff; }
QString DesignVersionStepInfo::author() const { return d->author; }
QString DesignVersionStepInfo::dateCreated() const { return d->dateCreated; }
int DesignVersionStepInfo::versionMajor() const { return d->major; }
int DesignVersionStepInfo::versionMinor() const { return d->minor; }

QString DesignVersionStepInfo::versionString(const QString& separator) const
{
    return versionToString(d->major, d->minor, separator);
}

QString DesignVersionStepInfo::versionToString(int major, int minor, const QString& separator)
{
    return QString::number(major) + separator + QStringLiteral("%1").arg(minor, 3, 10, QLatin1Char('0'));
}

void DesignVersionStepInfo::setDescriptionBrief(const QString& text)
{
    if (text == d->brief)
        return;
    d->brief = text;
    setModificationState(true);
}

void DesignVersionStepInfo::setDescriptionDetailed(const QString& text)
{
    if (text == d->detailed)
        return;
    d->detailed = text;
    setModificationState(true);
}

void DesignVersionStepInfo::setAuthor(const QString& author)
{
    d->author = author;
}

void DesignVersionStepInfo::setDiffString(const QString& diff)
{
    d->diff = diff;
}

void DesignVersionStepInfo::setVersionMajor(int major)
{
    if (major < 0)
        return;
    d->major = major;
    refreshName();
}

void DesignVersionStepInfo::setVersionMinor(int minor)
{
    if (minor < 0)
        return;
    d->minor = minor;
    refreshName();
}

bool DesignVersionStepInfo::isCheckpoint() const
{
    return Core::ObjectManager::propertyExists(this, QLatin1String(kRestorePoint),
                                               Core::ObjectManager::SharedProperties);
}

QString DesignVersionStepInfo::checkpointDesignArchivePath() const
{
    const QVariant value = Core::ObjectManager::getSharedProperty(this, QLatin1String(kRestorePoint)).value();
    return value.isValid() ? value.toString() : QString();
}

void DesignVersionStepInfo::setCheckpointDesignArchivePath(const QString& path)
{
    if (path == checkpointDesignArchivePath())
        return;
    const Core::SharedProperty property(QLatin1String(kRestorePoint),
                                        Core::FileUtils::toNativeSeparators(QDir::cleanPath(path)), true, false);
    Core::ObjectManager::setSharedProperty(this, property);
    setModificationState(true);
}

Core::InstanceFactoryInfo DesignVersionStepInfo::instanceFactoryInfo() const
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Version Information"),
                                     objectName());
}

Core::Interfaces::IExportable::ExportResultFlags DesignVersionStepInfo::exportXml(QDomDocument* doc,
                                                                                  QDomElement* object_node) const
{
    const QList<Core::SharedProperty> fields = {
        Core::SharedProperty(QStringLiteral("name"), objectName()),
        Core::SharedProperty(QStringLiteral("descriptionBrief"), d->brief),
        Core::SharedProperty(QStringLiteral("descriptionDetailed"), d->detailed),
        Core::SharedProperty(QStringLiteral("diffString"), d->diff),
        Core::SharedProperty(QStringLiteral("dateCreated"), d->dateCreated),
        Core::SharedProperty(QStringLiteral("author"), d->author),
        Core::SharedProperty(QStringLiteral("minor"), d->minor),
        Core::SharedProperty(QStringLiteral("major"), d->major),
    };
    SharedPropertyXml::exportSharedPropertiesAsElementList(fields, doc, object_node, exportTask());
    const QList<Core::SharedProperty> own = SharedPropertyXml::getSharedPropertiesOnObject(this, true);
    if (!own.isEmpty())
        SharedPropertyXml::exportSharedPropertiesAsIpXactParameters(own, doc, object_node, true, exportTask());
    return Complete;
}

Core::Interfaces::IExportable::ExportResultFlags DesignVersionStepInfo::importXml(
    QDomDocument* doc, QDomElement* object_node, QList<QPointer<QObject>>& import_list)
{
    Q_UNUSED(import_list)
    if (!object_node || object_node->isNull())
        return Failed;
    auto text = [object_node](const char* name, QString* target) {
        const QDomElement element = object_node->firstChildElement(QLatin1String(name));
        if (!element.isNull())
            *target = element.text();
    };
    auto number = [object_node](const char* name, int* target) {
        const QDomElement element = object_node->firstChildElement(QLatin1String(name));
        if (!element.isNull())
            *target = element.text().trimmed().toInt(nullptr, 10);
    };
    const QDomElement name = object_node->firstChildElement(QStringLiteral("tervalon:name"));
    if (!name.isNull())
        setObjectName(name.text());
    text("tervalon:descriptionBrief", &d->brief);
    text("tervalon:descriptionDetailed", &d->detailed);
    text("tervalon:diffString", &d->diff);
    text("tervalon:dateCreated", &d->dateCreated);
    text("tervalon:author", &d->author);
    number("tervalon:minor", &d->minor);
    number("tervalon:major", &d->major);

    ExportResultFlags result = Complete;
    const QList<Core::SharedProperty> properties
        = SharedPropertyXml::importSharedPropertiesFromIpXactParameters(doc, object_node, exportTask());
    for (const Core::SharedProperty& property : properties) {
        // A name of one of the step's own Qt properties would not land as a
        // shared property; it is refused like any other that cannot be set.
        const bool own_property = !property.propertyName().isEmpty()
            && metaObject()->indexOfProperty(property.propertyName().toUtf8().constData()) >= 0;
        if (own_property || !Core::ObjectManager::setSharedProperty(this, property)) {
            Core::Interfaces::ITask::logMessageToTask(QStringLiteral("Failed to set version step property \"")
                                                          + property.propertyName()
                                                          + QStringLiteral("\" during import."),
                                                      exportTask(), Logging::Logger::Warning);
            result = Incomplete;
        }
    }
    setModificationState(true);
    return result;
}

bool DesignVersionStepInfo::isModified() const
{
    return d->modified;
}

void DesignVersionStepInfo::setModificationState(bool new_state, NotificationTargets notification_targets,
                                                 bool force_notifications)
{
    Q_UNUSED(force_notifications)
    d->modified = new_state;
    if (notification_targets & NotifyListeners)
        emit modificationStateChanged(new_state);
}

} // namespace TervalonCore
