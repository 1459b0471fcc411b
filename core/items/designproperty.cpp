#include "designproperty.h"

#include <corvexacore/domhelpers.h>
#include <items/itemproperties.h>
#include <propertyxml/sharedpropertyxml.h>

#include <corvexacore/itask.h>
#include <corvexacore/objectmanager.h>
#include <corvexacore/xmlmarkupwriter.h>
#include <corvexagui/treenode.h>
#include <logging/logger.h>


#include <algorithm>
#include <atomic>

using Core::CorvexaCategory;
using Core::ObjectManager;
using Core::SharedProperty;

namespace TervalonCore {

namespace {

const char kVendor[] = "Vendor";
const char kVendorVersion[] = "Vendor Version";
const char kCategory[] = "Category";

QString flagText(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

using Core::removeAllAttributes;

// Counts the properties made in this process, copies included.
quint64 nextSerial()
{
    static std::atomic<quint64> made{0};
    return ++made;
}

} // namespace

struct DesignPropertyData
{
    SharedProperty propertyData;
    CorvexaCategory ownCategory;
    Interfaces::IDesign* design = nullptr;
    // When the property was made, among all of this process.
    const quint64 serial = nextSerial();
};

Core::FactoryItem<QObject, DesignProperty> DesignProperty::factory;

QList<QPointer<DesignProperty>> DesignProperty::inCreationOrder(const QList<QPointer<DesignProperty>>& properties)
{
    QList<QPointer<DesignProperty>> ordered;
    ordered.reserve(properties.size());
    for (const QPointer<DesignProperty>& property : properties) {
        if (property)
            ordered.append(property);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const QPointer<DesignProperty>& a, const QPointer<DesignProperty>& b) {
                         return a->d->serial < b->d->serial;
                     });
    return ordered;
}

QList<DesignProperty::ReadEntry> DesignProperty::inCreationOrder(const QMap<QPointer<DesignProperty>, QString>& properties)
{
    QList<ReadEntry> ordered;
    ordered.reserve(properties.size());
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (it.key())
            ordered.append({it.key(), it.value()});
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const ReadEntry& a, const ReadEntry& b) {
        return a.first->d->serial < b.first->d->serial;
    });
    return ordered;
}

DesignProperty::DesignProperty(const QString& name, const QVariant& value, QObject* parent)
    : CoreGui::TreeItemBase(name, parent)
    , d(new DesignPropertyData)
{
    d->propertyData.setValue(value);
    d->propertyData.setPropertyName(QString());
}

DesignProperty::DesignProperty(const DesignProperty& other)
    : CoreGui::TreeItemBase(other.getName(), nullptr)
    , d(new DesignPropertyData)
{
    copyFrom(other, QStringLiteral(" in copy constructor."));
}

DesignProperty::~DesignProperty()
{
    delete d;
}

DesignProperty& DesignProperty::operator=(const DesignProperty& other)
{
    if (&other == this)
        return *this;
    setName(other.getName());
    copyFrom(other, QStringLiteral(" during = operator overload."));
    markModified();
    return *this;
}

// The value, flags, category and framework properties of other; never its
// design or parent.
void DesignProperty::copyFrom(const DesignProperty& other, const QString& log_suffix)
{
    d->propertyData = other.d->propertyData;
    d->propertyData.setValue(other.value());
    d->propertyData.setPropertyName(QString());
    setCategory(other.getCategory(-1), -1);
    QString error;
    if (!ObjectManager::removeDynamicProperties(
            this, Constants::ITEM_FRAMEWORK_PROPERTY_TYPES, &error))
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Warning,
            QStringLiteral("Failed to remove dynamic properties from design property ") + getName() + log_suffix);
    if (!ObjectManager::cloneObjectProperties(
            &other, this, Constants::ITEM_FRAMEWORK_PROPERTY_TYPES, QStringList(), &error))
        Logging::Logger::instance()->logMessage(
            QString(), Logging::Logger::Warning,
            QStringLiteral("Failed to clone dynamic properties to new design property ") + getName() + log_suffix);
}

bool DesignProperty::operator==(const DesignProperty& other) const
{
    return getName() == other.getName() && value() == other.value();
}

void DesignProperty::markModified()
{
    setModificationState(true, NotifyListeners, false);
}

Interfaces::IDesign* DesignProperty::design() const
{
    return d->design;
}

void DesignProperty::setDesign(Interfaces::IDesign* design)
{
    d->design = design;
}

SharedProperty& DesignProperty::propertyData()
{
    return d->propertyData;
}

const SharedProperty& DesignProperty::propertyData() const
{
    return d->propertyData;
}

QVariant DesignProperty::value() const
{
    return d->propertyData.value();
}

bool DesignProperty::isValid() const
{
    return d->propertyData.value().isValid();
}

void DesignProperty::setValue(const QVariant& value)
{
    if (value == d->propertyData.value())
        return;
    d->propertyData.setValue(value);
    markModified();
}

QString DesignProperty::vendor() const
{
    return ObjectManager::getSharedProperty(this, QLatin1String(kVendor)).value().toString();
}

void DesignProperty::setVendor(const QString& vendor)
{
    if (this->vendor() == vendor)
        return;
    ObjectManager::setSharedProperty(this, SharedProperty(QLatin1String(kVendor), vendor, true, false));
    markModified();
}

QString DesignProperty::vendorVersion() const
{
    return ObjectManager::getSharedProperty(this, QLatin1String(kVendorVersion)).value().toString();
}

void DesignProperty::setVendorVersion(const QString& version)
{
    if (vendorVersion() == version)
        return;
    ObjectManager::setSharedProperty(this, SharedProperty(QLatin1String(kVendorVersion), version, true, false));
    markModified();
}

void DesignProperty::setTempCategory(const QString& category)
{
    ObjectManager::setSharedProperty(
        this, SharedProperty(QLatin1String(Constants::ITEM_TEMP_CATEGORY), category, true, false));
}

QString DesignProperty::tempCategory() const
{
    return ObjectManager::getSharedProperty(this, QLatin1String(Constants::ITEM_TEMP_CATEGORY))
        .value()
        .toString();
}

bool DesignProperty::hasTempCategory() const
{
    return ObjectManager::propertyExists(this, QLatin1String(Constants::ITEM_TEMP_CATEGORY));
}

void DesignProperty::clearTempCategory()
{
    setProperty(Constants::ITEM_TEMP_CATEGORY, QVariant());
}

bool DesignProperty::setCategory(const CorvexaCategory& category, CoreGui::TreeNode* tree_node)
{
    return setCategory(category, tree_node ? tree_node->observerID() : -1);
}

bool DesignProperty::setCategory(const CorvexaCategory& category, int observer_id)
{
    if (CoreGui::TreeItemBase::setCategory(category, observer_id) || hasCategory()) {
        d->ownCategory.clear();
        return true;
    }
    if (d->ownCategory != category) {
        d->ownCategory = category;
        markModified();
    }
    return true;
}

bool DesignProperty::setCategoryString(const QString& category, const QString& separator)
{
    return setCategory(CorvexaCategory(category, separator), -1);
}

CorvexaCategory DesignProperty::getCategory(CoreGui::TreeNode* tree_node) const
{
    return getCategory(tree_node ? tree_node->observerID() : -1);
}

CorvexaCategory DesignProperty::getCategory(int observer_id) const
{
    if (hasCategory())
        return CoreGui::TreeItemBase::getCategory(observer_id);
    return d->ownCategory;
}

QString DesignProperty::getCategoryString(const QString& separator, int observer_id) const
{
    if (hasCategory())
        return CoreGui::TreeItemBase::getCategoryString(separator, observer_id);
    return d->ownCategory.toString(separator);
}

Core::InstanceFactoryInfo DesignProperty::instanceFactoryInfo() const
{
    return Core::InstanceFactoryInfo(QStringLiteral("Design Factory"), QStringLiteral("Design Property"),
                                     getName());
}

DesignProperty::ExportResultFlags DesignProperty::exportXml(QDomDocument* doc, QDomElement* object_node) const
{
    removeAllAttributes(object_node);
    QDomElement shared = doc->createElement(QStringLiteral("tervalon:sharedProperty"));
    const QVariant v = value();
    shared.setAttribute(QStringLiteral("type"), v.isValid() ? QString::fromLatin1(v.typeName()) : QString());
    shared.setAttribute(QStringLiteral("removable"), flagText(d->propertyData.isRemovable()));
    shared.setAttribute(QStringLiteral("readonly"), flagText(d->propertyData.isReadOnly()));
    object_node->appendChild(shared);

    QList<SharedProperty> properties = SharedPropertyXml::getSharedPropertiesOnObject(this, true);
    properties.append(SharedProperty(QLatin1String(kCategory), getCategoryString(QStringLiteral("::"), -1)));
    SharedPropertyXml::exportSharedPropertiesAsIpXactParameters(properties, doc, object_node, true,
                                                                exportTask());
    return Complete;
}

void DesignProperty::writeExtensionsContent(Core::XmlMarkupWriter* writer) const
{
    // As the document writes the attributes of exportXml()'s element: by name.
    writer->startElement(QLatin1String("tervalon:sharedProperty"));
    writer->attribute(QLatin1String("readonly"), flagText(d->propertyData.isReadOnly()));
    writer->attribute(QLatin1String("removable"), flagText(d->propertyData.isRemovable()));
    const QVariant v = value();
    writer->attribute(QLatin1String("type"), v.isValid() ? QString::fromLatin1(v.typeName()) : QString());
    writer->endElement();
    QList<SharedProperty> properties = SharedPropertyXml::getSharedPropertiesOnObject(this, true);
    properties.append(SharedProperty(QLatin1String(kCategory), getCategoryString(QStringLiteral("::"), -1)));
    SharedPropertyXml::writeSharedPropertiesAsIpXactParameters(properties, writer, true);
}

DesignProperty::ExportResultFlags DesignProperty::importXml(QDomDocument* doc, QDomElement* object_node,
                                                            QList<QPointer<QObject>>&)
{
    ExportResultFlags result = Complete;
    const QList<SharedProperty> properties =
        SharedPropertyXml::importSharedPropertiesFromIpXactParameters(doc, object_node, exportTask());
    for (const SharedProperty& property : properties) {
        if (property.propertyName() == QLatin1String(kCategory)) {
            setTempCategory(property.value().toString());
            continue;
        }
        if (!ObjectManager::setSharedProperty(this, property)) {
            Core::Interfaces::ITask::logMessageToTask(
                QStringLiteral("Failed to set property parameter \"") + property.propertyName()
                    + QStringLiteral("\" during import. Import will be incomplete on property: ") + getName(),
                exportTask(), Logging::Logger::Warning);
            result = Incomplete;
        }
    }
    markModified();
    return result;
}

} // namespace TervalonCore
