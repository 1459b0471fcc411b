// The design's properties: added, found, read and set by name.
#include "design.h"

#include "designdata.h"

#include <interfaces/designpropertynames.h>
#include <items/designproperty.h>
#include <interfaces/idesignmanager.h>

#include <logging/logger.h>

#include <QDateTime>
#include <corvexacore/errormessage.h>

namespace TervalonCore {

namespace {

QString refusal(const QString& name, const QString& design_name, const QString& reason)
{
    return QStringLiteral("Cannot add property ") + name + QStringLiteral(" to design ") + design_name
           + QStringLiteral(". ") + reason;
}

using Core::setError;

} // namespace

QList<DesignProperty*> Design::designProperties() const
{
    QList<DesignProperty*> properties;
    if (!d->propertiesObserver)
        return properties;
    const int count = d->propertiesObserver->subjectCount();
    for (int i = 0; i < count; ++i) {
        if (auto* property = qobject_cast<DesignProperty*>(d->propertiesObserver->subjectAt(i)))
            properties.append(property);
    }
    return properties;
}

int Design::designPropertyCount() const
{
    return d->propertiesObserver ? d->propertiesObserver->subjectCount() : 0;
}

CoreGui::TreeNode* Design::propertiesObserver() const
{
    return d->propertiesObserver;
}

DesignProperty* Design::addDesignProperty(DesignProperty* property, QString* error_msg, bool name_validation,
                                          const Core::CorvexaCategory& category)
{
    if (!property)
        return nullptr;
    const QString name = property->objectName();
    if (!property->value().isValid())
        setError(error_msg, refusal(name, designName(), QStringLiteral("The property's value is not valid.")));
    if (name_validation && d->propertiesObserver->subjectReference(name, Qt::CaseSensitive)) {
        setError(error_msg, refusal(name, designName(),
                                    QStringLiteral("There is already a property with that name, and name "
                                                   "validation was specified for this add operation.")));
        return nullptr;
    }
    if (!d->propertiesObserver->attachSubject(property, Core::Observer::SpecificObserverOwnership, error_msg,
                                              false)) {
        delete property;
        return nullptr;
    }
    property->setDesign(this);
    applyPropertyCategory(property, category);
    emit designPropertyAdded(property, false);
    return property;
}

void Design::applyPropertyCategory(DesignProperty* property, const Core::CorvexaCategory& category)
{
    bool ok = true;
    if (!category.isEmpty()) {
        property->setCategory(category, d->propertiesObserver->observerID());
    } else if (property->hasTempCategory()) {
        ok = property->setCategoryString(property->tempCategory(), QStringLiteral("::"));
        if (ok)
            property->clearTempCategory();
    } else {
        const QString own = property->getCategoryString(QStringLiteral("::"), -1);
        if (!own.isEmpty())
            ok = property->setCategory(Core::CorvexaCategory(own), -1);
    }
    if (!ok)
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Warning,
            QStringLiteral("Failed to set category \"") + property->getCategoryString(QStringLiteral("::"), -1)
                + QStringLiteral("\" on new design property: ") + property->objectName());
}

// The creating forms delete a property of their own that is refused.
DesignProperty* Design::addOwnDesignProperty(DesignProperty* property, QString* error_msg, bool name_validation,
                                             const Core::CorvexaCategory& category)
{
    QPointer<DesignProperty> guard(property);
    DesignProperty* added = addDesignProperty(property, error_msg, name_validation, category);
    if (!added && guard)
        delete guard.data();
    return added;
}

DesignProperty* Design::addDesignProperty(const QString& name, QVariant value, QString* error_msg,
                                          bool name_validation, const Core::CorvexaCategory& category)
{
    if (name.isEmpty()) {
        setError(error_msg, refusal(name, designName(), QStringLiteral("The property's name is not valid.")));
        return nullptr;
    }
    return addOwnDesignProperty(new DesignProperty(name, value), error_msg, name_validation, category);
}

DesignProperty* Design::addDesignProperty(const QString& name, QMetaType::Type type, QString* error_msg,
                                          bool name_validation, const Core::CorvexaCategory& category)
{
    if (name.isEmpty()) {
        setError(error_msg, refusal(name, designName(), QStringLiteral("The property's name is not valid.")));
        return nullptr;
    }
    QVariant value;
    switch (type) {
    case QMetaType::QString:
        value = QString(QLatin1String(""));
        break;
    case QMetaType::Int:
        value = 0;
        break;
    case QMetaType::Double:
        value = 0.0;
        break;
    case QMetaType::Bool:
        value = false;
        break;
    default:
        break;
    }
    if (value.isValid())
        value.convert(QMetaType(type));
    return addOwnDesignProperty(new DesignProperty(name, value), error_msg, name_validation, category);
}

DesignProperty* Design::addCopyOfDesignProperty(DesignProperty* source, QString* error_msg, bool name_validation,
                                                const Core::CorvexaCategory& category)
{
    if (!source)
        return nullptr;
    return addOwnDesignProperty(new DesignProperty(*source), error_msg, name_validation, category);
}

bool Design::removeDesignProperty(const QString& name)
{
    QObject* subject = d->propertiesObserver->subjectReference(name, Qt::CaseSensitive);
    return subject && d->propertiesObserver->detachSubject(subject);
}

void Design::clearDesignProperties()
{
    d->propertiesObserver->deleteAll(QStringLiteral("QObject"), true);
}

DesignProperty* Design::containsDesignProperty(const QString& name) const
{
    if (!d->propertiesObserver)
        return nullptr;
    const int count = d->propertiesObserver->subjectCount();
    for (int i = 0; i < count; ++i) {
        QObject* subject = d->propertiesObserver->subjectAt(i);
        if (subject && subject->objectName() == name)
            return qobject_cast<DesignProperty*>(subject);
    }
    return nullptr;
}

QVariant Design::getDesignPropertyValue(const QString& name) const
{
    const DesignProperty* property = containsDesignProperty(name);
    return property ? property->value() : QVariant();
}

bool Design::setDesignPropertyValue(const QString& name, QVariant value, bool read_only, bool removable,
                                    Core::CorvexaCategory category)
{
    if (DesignProperty* property = containsDesignProperty(name)) {
        const QVariant old_value = property->value();
        if (old_value == value)
            return true;
        property->setValue(value);
        emit designPropertyValueChanged(name, value, old_value);
        return true;
    }
    DesignProperty* property = addDesignProperty(name, value, nullptr, false, category);
    if (!property)
        return false;
    if (read_only)
        property->propertyData().setIsReadOnly(true);
    if (!removable)
        property->propertyData().setIsRemovable(false);
    emit designPropertyValueChanged(name, value, QVariant());
    return true;
}

// Author and dates are fixed properties: read-only and never removed.
void Design::setDetailsProperty(const QString& name, const QVariant& value, bool keep_unmodified)
{
    if (DesignProperty* property = containsDesignProperty(name)) {
        if (!keep_unmodified) {
            property->setValue(value);
            return;
        }
        const QSignalBlocker blocker(property);
        property->setValue(value);
        property->setModificationState(false, NotifyNone, false);
        return;
    }
    QString error;
    DesignProperty* property = addDesignProperty(name, value, &error, false,
        Core::CorvexaCategory(QLatin1String(Constants::DESIGN_DETAILS)));
    if (!property) {
        Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, error);
        return;
    }
    property->propertyData().setIsReadOnly(true);
    property->propertyData().setIsRemovable(false);
}

void Design::setDesignAuthor(const QString& author)
{
    setDetailsProperty(QStringLiteral("Original Author"), author, false);
}

void Design::setDateCreated(const QDateTime& date)
{
    setDetailsProperty(QStringLiteral("Date Created"), date.toString(Qt::TextDate), false);
}

void Design::setDateModified(const QDateTime& date)
{
    setDetailsProperty(QStringLiteral("Date Modified"), date.toString(Qt::TextDate), true);
}

void Design::createFixedDesignProperties()
{
    const QString default_author = Interfaces::IDesignManager::instance()->defaultAuthor();
    const QDateTime now = QDateTime::currentDateTime();
    setDesignAuthor(default_author);
    setDateCreated(now);
    setDateModified(now);
    setBackupDueCounter(0);

    struct FixedProperty
    {
        QString name;
        QVariant value;
        QString category;
    };
    const QString details = QLatin1String(Constants::DESIGN_DETAILS);
    const QString scope = tr("Design Scope");
    const QString empty = QLatin1String("");
    const QList<FixedProperty> fixed = {{QStringLiteral("Manage Structure Overview File"), false, details},
                                        {QStringLiteral("Keep Copy Of Previous Version Design"), false, details},
                                        {QStringLiteral("Export Database To Design File"), false, details},
                                        {QStringLiteral("Maintainer"), empty, scope},
                                        {QStringLiteral("Project"), empty, scope},
                                        {QStringLiteral("Development Stage"), empty, scope}};
    for (const FixedProperty& entry : fixed) {
        QString error;
        DesignProperty* property =
            addDesignProperty(entry.name, entry.value, &error, false, Core::CorvexaCategory(entry.category));
        if (!property) {
            Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Error, error);
            continue;
        }
        property->propertyData().setIsRemovable(false);
        if (entry.name == QLatin1String("Maintainer"))
            property->setValue(default_author);
    }
}

} // namespace TervalonCore
