// The design's properties.
#include "design.h"

#include "designdata.h"

namespace TervalonCore {

QList<DesignProperty*> Design::designProperties() const
{
    return QList<DesignProperty*>();
}

int Design::designPropertyCount() const
{
    return d->propertiesObserver ? d->propertiesObserver->subjectCount() : 0;
}

CoreGui::TreeNode* Design::propertiesObserver() const
{
    return d->propertiesObserver;
}

DesignProperty* Design::addDesignProperty(const QString& name, QVariant value, QString* error_msg, bool name_validation,
                                          const Core::CorvexaCategory& category)
{
    Q_UNUSED(name)
    Q_UNUSED(value)
    Q_UNUSED(error_msg)
    Q_UNUSED(name_validation)
    Q_UNUSED(category)
    return nullptr;
}

DesignProperty* Design::addDesignProperty(const QString& name, QMetaType::Type type, QString* error_msg,
                                          bool name_validation, const Core::CorvexaCategory& category)
{
    Q_UNUSED(name)
    Q_UNUSED(type)
    Q_UNUSED(error_msg)
    Q_UNUSED(name_validation)
    Q_UNUSED(category)
    return nullptr;
}

DesignProperty* Design::addDesignProperty(DesignProperty* property, QString* error_msg, bool name_validation,
                                          const Core::CorvexaCategory& category)
{
    Q_UNUSED(property)
    Q_UNUSED(error_msg)
    Q_UNUSED(name_validation)
    Q_UNUSED(category)
    return nullptr;
}

DesignProperty* Design::addCopyOfDesignProperty(DesignProperty* source, QString* error_msg, bool name_validation,
                                                const Core::CorvexaCategory& category)
{
    Q_UNUSED(source)
    Q_UNUSED(error_msg)
    Q_UNUSED(name_validation)
    Q_UNUSED(category)
    return nullptr;
}

bool Design::removeDesignProperty(const QString& name)
{
    Q_UNUSED(name)
    return false;
}

void Design::clearDesignProperties()
{
    if (d->propertiesObserver)
        d->propertiesObserver->deleteAll(QStringLiteral("QObject"), true);
}

DesignProperty* Design::containsDesignProperty(const QString& name) const
{
    Q_UNUSED(name)
    return nullptr;
}

QList<QPointer<DesignProperty>> Design::selectedProperties() const
{
    return d->selectedProperties;
}

void Design::setSelectedProperties(QList<QPointer<DesignProperty>> properties)
{
    d->selectedProperties = properties;
}

void Design::selectProperties(QList<QPointer<DesignProperty>> properties)
{
    d->selectedProperties = properties;

}

QVariant Design::getDesignPropertyValue(const QString& name) const
{
    Q_UNUSED(name)
    return QVariant();
}

bool Design::setDesignPropertyValue(const QString& name, QVariant value, bool read_only, bool removable,
                                    Core::CorvexaCategory category)
{
    Q_UNUSED(name)
    Q_UNUSED(value)
    Q_UNUSED(read_only)
    Q_UNUSED(removable)
    Q_UNUSED(category)
    return false;
}

void Design::setDesignAuthor(const QString& author)
{
    Q_UNUSED(author)
}

void Design::setDateCreated(const QDateTime& date)
{
    Q_UNUSED(date)
}

void Design::setDateModified(const QDateTime& date)
{
    Q_UNUSED(date)
}

void Design::createFixedDesignProperties()
{
}

void Design::handleDesignPropertyValueChanged(const QString& name, QVariant new_value, QVariant old_value)
{
    Q_UNUSED(name)
    Q_UNUSED(new_value)
    Q_UNUSED(old_value)
}

} // namespace TervalonCore
