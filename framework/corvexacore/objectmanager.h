#pragma once

#include "corvexacategory.h"
#include "instancefactoryinfo.h"
#include "iobjectmanager.h"
#include "multicontextproperty.h"
#include "propertydiffinfo.h"
#include "sharedproperty.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>

namespace Core {

namespace Interfaces {
class IFactoryProvider;
}

// The global object pool: plug-ins register their service objects here and the
// core finds them by interface id. It also keeps the framework's properties
// (shared and multi-context) as dynamic properties on any QObject; those
// operations do not need the pool's state and are static.
//
// Registered objects are not owned: they live until the process ends.
class CORVEXA_EXPORT ObjectManager : public QObject, public Interfaces::IObjectManager
{
    Q_OBJECT

public:
    explicit ObjectManager(QObject* parent = nullptr);
    ~ObjectManager() override;

    // False for a null or an already registered object.
    bool registerObject(QObject* object, const CorvexaCategory& category = CorvexaCategory()) override;
    bool removeObject(QObject* object) override;
    // The registered objects for which qt_metacast(interface_id) is not null,
    // in registration order.
    QList<QObject*> registeredInterfaces(const QString& interface_id) const override;
    QList<QObject*> registeredObjects() const override;
    bool isRegistered(QObject* object) const;
    CorvexaCategory objectCategory(QObject* object) const;
    QList<QObject*> objectsInCategory(const CorvexaCategory& category) const;

    // The registered provider of the named factory, or null.
    Interfaces::IFactoryProvider* factoryReference(const QString& factory_name) const;
    // Creates an object through the provider of info's factory; null when no
    // provider or no such tag. The caller owns the result.
    QObject* createInstance(const InstanceFactoryInfo& info) const;

    // Shared properties. Setting an invalid value removes the property.
    // A change of an object in an observer may be refused (a name the naming
    // policy refuses); the reason goes to error.
    static bool setSharedProperty(QObject* obj, const SharedProperty& property, QString* error = nullptr);
    // Keeps the flags of an existing property of that name.
    static bool setSharedProperty(QObject* obj, const QString& name, const QVariant& value,
                                  QString* error = nullptr);
    // An invalid property when the object has none of that name.
    static SharedProperty getSharedProperty(const QObject* obj, const QString& name);
    static bool setMultiContextProperty(QObject* obj, const MultiContextProperty& property,
                                        QString* error = nullptr);
    static MultiContextProperty getMultiContextProperty(const QObject* obj, const QString& name);
    // Sets the value of one context, creating the property when needed.
    static bool setMultiContextPropertyValue(QObject* obj, const QString& name, const QVariant& value,
                                             int context_id, QString* error = nullptr);
    static QVariant getMultiContextPropertyValue(const QObject* obj, const QString& name, int context_id);

    static bool propertyExists(const QObject* obj, const QString& name,
                               PropertyTypes types = AllPropertyTypes);
    static QStringList dynamicPropertyNames(const QObject* obj, PropertyTypes types = AllPropertyTypes);
    static bool removeDynamicProperties(QObject* obj, PropertyTypes types = AllPropertyTypes,
                                        QString* error = nullptr);
    static bool cloneObjectProperties(const QObject* source, QObject* target,
                                      PropertyTypes types = AllPropertyTypes,
                                      const QStringList& ignore_list = QStringList(),
                                      QString* error = nullptr);
    // Fills diff with what obj differs in from reference (names starting with
    // "cvx." are bookkeeping and not compared). True when nothing differs.
    static bool compareDynamicProperties(const QObject* obj, const QObject* reference,
                                         PropertyTypes types, PropertyDiffInfo* diff = nullptr,
                                         const QStringList& ignore_list = QStringList());
    // Sets the defaults that the pool's property providers declare for the
    // object's classes, leaving properties the object already has alone.
    static bool constructDefaultPropertiesOnObject(QObject* obj, QString* error = nullptr);

    static PropertyType propertyType(const QObject* obj, const QByteArray& name);

signals:
    void newObjectAdded(QObject* object);
    void objectRemoved(QObject* object);

private:
    void handleObjectDestroyed(QObject* object);
    // The defaults the providers declare for objects of the class, asked of
    // them once until the pool changes.
    QList<SharedProperty> defaultProperties(const QObject* obj) const;
    // Why a provider refuses value for the property name on obj; empty when
    // none does.
    QString valueRefusal(const QObject* obj, const QString& name, const QVariant& value) const;
    void clearCaches();

    mutable QMutex m_mutex;
    QList<QObject*> m_objects;
    QHash<QObject*, CorvexaCategory> m_categories;
    // The answers of registeredInterfaces, kept until the pool changes: new
    // items ask for their property providers one by one.
    mutable QHash<QByteArray, QList<QObject*>> m_interfaceCache;
    // The providers' defaults by class: every item of a design asks for them,
    // and the providers' lists are fixed while the pool is.
    mutable QHash<const QMetaObject*, QList<SharedProperty>> m_defaultsCache;
    // The names of the properties the providers check, as of the pool's
    // generation m_checkedGeneration: every property an item sets is looked
    // up here.
    mutable QSet<QString> m_checkedNames;
    mutable quint64 m_checkedGeneration = ~quint64(0);
    // Counts the pool's changes, so that an answer made while it changed is not kept.
    quint64 m_generation = 0;
};

} // namespace Core
