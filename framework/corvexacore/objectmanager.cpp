/*
 * Keeps a mutex-guarded list of registered objects, answers lookups by interface id and category,
 * and reads and writes shared and multi-context properties on any QObject. Registering or removing
 * an object clears the caches and raises m_generation; provider answers gathered without the lock
 * are cached if that count has not moved meanwhile. A property set checks for the other kind, asks
 * Observer's filters, writes to the QObject and then notifies; shared values are first put to the
 * registered providers. Signals are emitted and providers called with the mutex released, since
 * QMutex is not recursive and they may call back.
 */
#include "objectmanager.h"

#include "iavailablepropertyprovider.h"
#include "corvexacoreapplication.h"
#include "ifactoryprovider.h"
#include "observer.h"

#include <QMutexLocker>
#include <corvexacore/errormessage.h>

namespace Core {

namespace {

// qt_metacast compares these as text, so they must equal the ids the interfaces are declared with.
const char kFactoryProviderId[] = "com.Corvexa.Core.IFactoryProvider/1.0";
const char kPropertyProviderId[] = "com.Corvexa.Core.IAvailablePropertyProvider/1.0";

using Core::setError;

bool typeSelected(ObjectManager::PropertyType type, ObjectManager::PropertyTypes types)
{
    return (types & type) != 0;
}

// QMap iterates by ascending key, so the values come in order of context id while the ids
// themselves are left out: contexts 1 and 4 holding a and b give "a,b".
QString multiContextText(const MultiContextProperty& property)
{
    QStringList parts;
    const QMap<int, QVariant> map = property.contextMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        parts.append(CorvexaProperty::variantToString(it.value()));
    return parts.join(QLatin1Char(','));
}

// A property name as the bytes QObject's property functions take. Items ask
// for their properties by the thousand, nearly always by short ASCII names:
// those are spelt into a buffer of the key itself instead of a new array.
class PropertyKey
{
public:
    explicit PropertyKey(const QString& name)
    {
        const qsizetype size = name.size();
        // Strictly less, to leave room for the terminator: 95 ASCII characters still fit the
        // 96-byte buffer, 96 go the UTF-8 way, as does a name with a character from 0x80 up.
        bool ascii = size < qsizetype(sizeof m_buffer);
        for (qsizetype i = 0; ascii && i < size; ++i)
            ascii = name.at(i).unicode() < 0x80;
        if (!ascii) {
            m_utf8 = name.toUtf8();
            m_data = m_utf8.constData();
            return;
        }
        for (qsizetype i = 0; i < size; ++i)
            m_buffer[i] = char(name.at(i).unicode());
        m_buffer[size] = '\0';
        m_data = m_buffer;
    }
    // m_data may point into this object's own buffer, so a copy would point into the original.
    PropertyKey(const PropertyKey&) = delete;
    PropertyKey& operator=(const PropertyKey&) = delete;

    // Valid as long as the key lives.
    const char* constData() const { return m_data; }

private:
    char m_buffer[96];
    QByteArray m_utf8;
    const char* m_data = nullptr;
};

QVariant propertyValue(const QObject* obj, const QString& name)
{
    // The temporary key lives until the end of the full expression, so the bytes outlast the
    // lookup.
    return obj->property(PropertyKey(name).constData());
}

// Sorts a value read with QObject::property() by its type. An absent property reads as invalid and
// gives NoProperties; a plain value, or a declared Q_PROPERTY such as objectName, counts as
// NonCorvexaProperties.
ObjectManager::PropertyType typeOfValue(const QVariant& value)
{
    if (!value.isValid())
        return ObjectManager::NoProperties;
    if (value.userType() == qMetaTypeId<SharedProperty>())
        return ObjectManager::SharedProperties;
    if (value.userType() == qMetaTypeId<MultiContextProperty>())
        return ObjectManager::MultiContextProperties;
    return ObjectManager::NonCorvexaProperties;
}

// The value text used when two objects' properties are compared.
QString propertyText(const QObject* obj, const QByteArray& name)
{
    const QVariant value = obj->property(name.constData());
    if (value.userType() == qMetaTypeId<SharedProperty>())
        return value.value<SharedProperty>().valueString();
    if (value.userType() == qMetaTypeId<MultiContextProperty>())
        return multiContextText(value.value<MultiContextProperty>());
    return CorvexaProperty::variantToString(value);
}

} // namespace

ObjectManager::ObjectManager(QObject* parent)
    : QObject(parent)
{
    // Registration at run time makes the types known to Qt by name, which queued connections that
    // carry them need.
    qRegisterMetaType<SharedProperty>();
    qRegisterMetaType<MultiContextProperty>();
    qRegisterMetaType<CorvexaCategory>();
    qRegisterMetaType<InstanceFactoryInfo>();
}

ObjectManager::~ObjectManager() = default;

// The list, the category and the caches change under one lock, so another thread cannot see an
// object without its category or a stale interface list.
bool ObjectManager::registerObject(QObject* object, const CorvexaCategory& category)
{
    if (!object)
        return false;
    {
        QMutexLocker locker(&m_mutex);
        if (m_objects.contains(object))
            return false;
        m_objects.append(object);
        m_categories.insert(object, category);
        clearCaches();
    }
    // Direct, so that the entry is gone before the object's destruction ends, whichever thread
    // deletes it. A queued call would leave a dangling pointer in the list for a while.
    connect(object, &QObject::destroyed, this, &ObjectManager::handleObjectDestroyed,
            Qt::DirectConnection);
    // Emitted after the lock is released: a listener that calls registeredObjects() from here
    // would otherwise deadlock.
    emit newObjectAdded(object);
    return true;
}

bool ObjectManager::removeObject(QObject* object)
{
    {
        QMutexLocker locker(&m_mutex);
        if (!object || !m_objects.removeOne(object))
            return false;
        m_categories.remove(object);
        clearCaches();
    }
    // Without this a later deletion would run the handler for an object the pool no longer holds
    // and clear the caches for nothing.
    disconnect(object, &QObject::destroyed, this, &ObjectManager::handleObjectDestroyed);
    emit objectRemoved(object);
    return true;
}

// A registered object that is deleted anyway must not be handed out again.
void ObjectManager::handleObjectDestroyed(QObject* object)
{
    // The object is already down to its QObject part, so its address serves here as a key and
    // nothing is called on it. Unlike removeObject(), this emits no objectRemoved.
    QMutexLocker locker(&m_mutex);
    m_objects.removeOne(object);
    m_categories.remove(object);
    clearCaches();
}

// Must be called with m_mutex held. Raising the generation also outdates m_checkedNames, which is
// not cleared here, and keeps answers still being gathered from being cached.
void ObjectManager::clearCaches()
{
    m_interfaceCache.clear();
    m_defaultsCache.clear();
    ++m_generation;
}

QList<QObject*> ObjectManager::registeredInterfaces(const QString& interface_id) const
{
    const QByteArray id = interface_id.toLatin1();
    QMutexLocker locker(&m_mutex);
    auto cached = m_interfaceCache.constFind(id);
    if (cached != m_interfaceCache.constEnd())
        return *cached;
    QList<QObject*> result;
    for (QObject* object : m_objects) {
        // Runs under the lock, so an object's qt_metacast must not call back into the pool.
        if (object->qt_metacast(id.constData()))
            result.append(object);
    }
    // An empty result is cached too, so asking for an interface that nobody offers does not walk
    // the pool again.
    m_interfaceCache.insert(id, result);
    return result;
}

QList<QObject*> ObjectManager::registeredObjects() const
{
    QMutexLocker locker(&m_mutex);
    return m_objects;
}

bool ObjectManager::isRegistered(QObject* object) const
{
    QMutexLocker locker(&m_mutex);
    return m_objects.contains(object);
}

CorvexaCategory ObjectManager::objectCategory(QObject* object) const
{
    QMutexLocker locker(&m_mutex);
    // An unregistered object yields a default-constructed category.
    return m_categories.value(object);
}

QList<QObject*> ObjectManager::objectsInCategory(const CorvexaCategory& category) const
{
    QList<QObject*> result;
    QMutexLocker locker(&m_mutex);
    for (QObject* object : m_objects) {
        if (m_categories.value(object) == category)
            result.append(object);
    }
    return result;
}

// Asks the providers in registration order, so the first one registered wins when two offer the
// same factory name.
Interfaces::IFactoryProvider* ObjectManager::factoryReference(const QString& factory_name) const
{
    for (QObject* object : registeredInterfaces(QLatin1String(kFactoryProviderId))) {
        // qt_metacast returns a void pointer already adjusted to the interface part of the object,
        // so it is reinterpreted as that interface and not cast from the QObject pointer.
        auto* provider = reinterpret_cast<Interfaces::IFactoryProvider*>(
            object->qt_metacast(kFactoryProviderId));
        if (provider && provider->providedFactories().contains(factory_name))
            return provider;
    }
    return nullptr;
}

QObject* ObjectManager::createInstance(const InstanceFactoryInfo& info) const
{
    if (!info.isValid())
        return nullptr;
    Interfaces::IFactoryProvider* provider = factoryReference(info.factoryName());
    return provider ? provider->createInstance(info) : nullptr;
}

ObjectManager::PropertyType ObjectManager::propertyType(const QObject* obj, const QByteArray& name)
{
    return obj ? typeOfValue(obj->property(name.constData())) : NoProperties;
}

// Every check comes before the write, so a refused set leaves the object as it was and sends no
// notification.
bool ObjectManager::setSharedProperty(QObject* obj, const SharedProperty& property, QString* error)
{
    if (!obj) {
        setError(error, tr("Cannot set property \"%1\" on a null object.").arg(property.propertyName()));
        return false;
    }
    if (property.propertyName().isEmpty()) {
        setError(error, tr("Cannot set a property without a name."));
        return false;
    }
    // An invalid value means removal, which the providers are not asked about; the observers'
    // filters below still are.
    if (property.value().isValid()) {
        if (const ObjectManager* pool = CorvexaCoreApplication::objectManager()) {
            const QString refusal = pool->valueRefusal(obj, property.propertyName(), property.value());
            if (!refusal.isEmpty()) {
                setError(error, refusal);
                return false;
            }
        }
    }
    // The property is read once for its kind and its old value: items set
    // their properties by the thousand.
    const PropertyKey name(property.propertyName());
    const QVariant current = obj->property(name.constData());
    if (current.userType() == qMetaTypeId<MultiContextProperty>()) {
        setError(error, tr("Property \"%1\" already exists as a multi-context property.")
                            .arg(property.propertyName()));
        return false;
    }
    // A plain value under the same name does not count as an old value: it is replaced and
    // reported as if the property had not existed.
    const QVariant old_value =
        current.userType() == qMetaTypeId<SharedProperty>() ? current.value<SharedProperty>().value() : QVariant();
    if (!Observer::isSubjectPropertyChangeAllowed(obj, property.propertyName(), property.value(), error))
        return false;
    // Setting an invalid QVariant is how QObject drops a dynamic property.
    if (property.value().isValid())
        obj->setProperty(name.constData(), QVariant::fromValue(property));
    else
        obj->setProperty(name.constData(), QVariant());
    // Compares values alone: a set that changes just the flags is stored but not announced.
    if (old_value != property.value())
        Observer::notifySubjectPropertyChanged(obj, property.propertyName(), old_value, property.value());
    return true;
}

bool ObjectManager::setSharedProperty(QObject* obj, const QString& name, const QVariant& value,
                                      QString* error)
{
    // Reads, changes and writes back, which is what keeps the flags. When the property is missing
    // a default one comes back, so the name has to be set here.
    SharedProperty property = getSharedProperty(obj, name);
    property.setPropertyName(name);
    property.setValue(value);
    return setSharedProperty(obj, property, error);
}

SharedProperty ObjectManager::getSharedProperty(const QObject* obj, const QString& name)
{
    if (!obj || name.isEmpty())
        return SharedProperty();
    // A property of another kind is answered like a missing one, so callers cannot tell the two
    // apart here.
    const QVariant value = propertyValue(obj, name);
    if (value.userType() != qMetaTypeId<SharedProperty>())
        return SharedProperty();
    return value.value<SharedProperty>();
}

bool ObjectManager::setMultiContextProperty(QObject* obj, const MultiContextProperty& property,
                                            QString* error)
{
    if (!obj || !property.isValid()) {
        setError(error, tr("Cannot set multi-context property \"%1\".").arg(property.propertyName()));
        return false;
    }
    const QByteArray name = property.propertyName().toUtf8();
    const QVariant current = obj->property(name.constData());
    if (current.userType() == qMetaTypeId<SharedProperty>()) {
        setError(error, tr("Property \"%1\" already exists as a shared property.")
                            .arg(property.propertyName()));
        return false;
    }
    // When the property is new, old has an empty name and so differs from any valid property;
    // creation is therefore announced even if no context has a value yet.
    const MultiContextProperty old = current.userType() == qMetaTypeId<MultiContextProperty>()
                                         ? current.value<MultiContextProperty>()
                                         : MultiContextProperty();
    const QVariant new_value = QVariant::fromValue(property);
    if (!Observer::isSubjectPropertyChangeAllowed(obj, property.propertyName(), new_value, error))
        return false;
    obj->setProperty(name.constData(), new_value);
    if (old != property)
        Observer::notifySubjectPropertyChanged(obj, property.propertyName(), QVariant::fromValue(old), new_value);
    return true;
}

MultiContextProperty ObjectManager::getMultiContextProperty(const QObject* obj, const QString& name)
{
    if (!obj || name.isEmpty())
        return MultiContextProperty();
    const QVariant value = propertyValue(obj, name);
    if (value.userType() != qMetaTypeId<MultiContextProperty>())
        return MultiContextProperty();
    return value.value<MultiContextProperty>();
}

bool ObjectManager::setMultiContextPropertyValue(QObject* obj, const QString& name,
                                                 const QVariant& value, int context_id,
                                                 QString* error)
{
    // The whole property is read and rewritten, so the values of other contexts survive. If the
    // name belongs to a shared property, this read gives an empty one and the setter then refuses.
    MultiContextProperty property = getMultiContextProperty(obj, name);
    property.setPropertyName(name);
    property.setValue(value, context_id);
    return setMultiContextProperty(obj, property, error);
}

QVariant ObjectManager::getMultiContextPropertyValue(const QObject* obj, const QString& name,
                                                     int context_id)
{
    // Gives an invalid QVariant when the property or the context is missing.
    return getMultiContextProperty(obj, name).value(context_id);
}

bool ObjectManager::propertyExists(const QObject* obj, const QString& name, PropertyTypes types)
{
    return typeSelected(obj ? typeOfValue(propertyValue(obj, name)) : NoProperties, types);
}

QStringList ObjectManager::dynamicPropertyNames(const QObject* obj, PropertyTypes types)
{
    QStringList names;
    if (!obj)
        return names;
    // QObject lists just the properties added at run time here, so declared Q_PROPERTYs do not
    // appear, although propertyExists() does find them.
    for (const QByteArray& name : obj->dynamicPropertyNames()) {
        if (typeSelected(propertyType(obj, name), types))
            names.append(QString::fromUtf8(name));
    }
    return names;
}

bool ObjectManager::removeDynamicProperties(QObject* obj, PropertyTypes types, QString* error)
{
    if (!obj) {
        setError(error, tr("Cannot remove properties of a null object."));
        return false;
    }
    // Writes to the object directly: no filter is asked and no observer is notified. The names are
    // a separate list, so removing while looping is fine.
    for (const QString& name : dynamicPropertyNames(obj, types))
        obj->setProperty(name.toUtf8().constData(), QVariant());
    return true;
}

bool ObjectManager::cloneObjectProperties(const QObject* source, QObject* target,
                                          PropertyTypes types, const QStringList& ignore_list,
                                          QString* error)
{
    if (!source || !target) {
        setError(error, tr("Cannot clone properties without a source and a target object."));
        return false;
    }
    for (const QString& name : dynamicPropertyNames(source, types)) {
        if (ignore_list.contains(name))
            continue;
        const QByteArray key = name.toUtf8();
        // Replaces a value the target has under the same name, whatever its kind, again without
        // filters or notifications. Target properties that the source lacks stay.
        target->setProperty(key.constData(), source->property(key.constData()));
    }
    return true;
}

bool ObjectManager::compareDynamicProperties(const QObject* obj, const QObject* reference,
                                             PropertyTypes types, PropertyDiffInfo* diff,
                                             const QStringList& ignore_list)
{
    // Two null objects are equal; one null object differs from any other, and diff is left
    // untouched.
    if (!obj || !reference)
        return obj == reference;
    auto considered = [&](const QObject* o) {
        QStringList names;
        for (const QString& name : dynamicPropertyNames(o, types)) {
            if (!name.startsWith(QLatin1String("cvx.")) && !ignore_list.contains(name))
                names.append(name);
        }
        return names;
    };
    // Differences are seen from obj: what only it has is added, what only the reference has is
    // removed.
    const QStringList names = considered(obj);
    const QStringList reference_names = considered(reference);
    bool equal = true;
    for (const QString& name : names) {
        const QString text = propertyText(obj, name.toUtf8());
        if (!reference_names.contains(name)) {
            equal = false;
            if (diff)
                diff->added.insert(name, text);
            continue;
        }
        const QString reference_text = propertyText(reference, name.toUtf8());
        if (text != reference_text) {
            equal = false;
            // The reference's text comes first: 5 in the reference and 7 in obj are recorded as
            // "5,7".
            if (diff)
                diff->changed.insert(name, reference_text + QLatin1Char(',') + text);
        }
    }
    for (const QString& name : reference_names) {
        if (!names.contains(name)) {
            equal = false;
            if (diff)
                diff->removed.insert(name, propertyText(reference, name.toUtf8()));
        }
    }
    return equal;
}

bool ObjectManager::constructDefaultPropertiesOnObject(QObject* obj, QString* error)
{
    if (!obj) {
        setError(error, tr("Cannot construct default properties on a null object."));
        return false;
    }
    for (const SharedProperty& property : CorvexaCoreApplication::objectManager()->defaultProperties(obj)) {
        if (propertyExists(obj, property.propertyName()))
            continue;
        // Stops at the first refusal; defaults set before it stay on the object. If two providers
        // declare the same name, the first wins, because the property exists by the time the
        // second is reached.
        if (!setSharedProperty(obj, property, error))
            return false;
    }
    return true;
}

QList<SharedProperty> ObjectManager::defaultProperties(const QObject* obj) const
{
    // The cache is keyed by the class, not the object, so the result may depend on nothing but the
    // class. obj must not be null.
    const QMetaObject* type = obj->metaObject();
    quint64 generation = 0;
    {
        QMutexLocker locker(&m_mutex);
        auto cached = m_defaultsCache.constFind(type);
        if (cached != m_defaultsCache.constEnd())
            return *cached;
        generation = m_generation;
    }
    // The providers are asked without the lock: they may use the pool.
    QList<SharedProperty> defaults;
    for (QObject* object : registeredInterfaces(QLatin1String(kPropertyProviderId))) {
        auto* provider = reinterpret_cast<Interfaces::IAvailablePropertyProvider*>(
            object->qt_metacast(kPropertyProviderId));
        if (!provider)
            continue;
        for (const PropertySpecification& spec : provider->availableProperties()) {
            // A specification counts if it is valid, has a default and names a class that the
            // object is or derives from.
            if (!spec.isValid() || !spec.defaultValue().isValid()
                || !obj->inherits(spec.className().toLatin1().constData()))
                continue;
            defaults.append(SharedProperty(spec.propertyName(), spec.defaultValue(), spec.isReadOnly(),
                                           spec.isRemovable(), spec.isExportable()));
        }
    }
    QMutexLocker locker(&m_mutex);
    // If the pool changed meanwhile, say from generation 7 to 8, the list is still returned but
    // not kept, and the next call asks the providers again.
    if (generation == m_generation)
        m_defaultsCache.insert(type, defaults);
    return defaults;
}

QString ObjectManager::valueRefusal(const QObject* obj, const QString& name, const QVariant& value) const
{
    quint64 generation = 0;
    {
        QMutexLocker locker(&m_mutex);
        // The quick way out for the many names that no provider checks. m_checkedGeneration starts
        // with all bits set, so the first call goes past it and asks the providers.
        if (m_checkedGeneration == m_generation && !m_checkedNames.contains(name))
            return QString();
        generation = m_generation;
    }
    // The providers are asked without the lock: they may use the pool.
    QSet<QString> checked;
    QString refusal;
    for (QObject* object : registeredInterfaces(QLatin1String(kPropertyProviderId))) {
        auto* provider = reinterpret_cast<Interfaces::IAvailablePropertyProvider*>(
            object->qt_metacast(kPropertyProviderId));
        if (!provider)
            continue;
        const QStringList names = provider->checkedProperties();
        // Every provider's names are gathered even after one has refused, since the set is kept
        // for later calls and must be complete. Refusals are not cached, because they depend on
        // the object and the value.
        for (const QString& checked_name : names)
            checked.insert(checked_name);
        if (refusal.isEmpty() && names.contains(name))
            refusal = provider->valueRefusal(obj, name, value);
    }
    QMutexLocker locker(&m_mutex);
    if (generation == m_generation) {
        m_checkedNames = checked;
        m_checkedGeneration = generation;
    }
    return refusal;
}

} // namespace Core
