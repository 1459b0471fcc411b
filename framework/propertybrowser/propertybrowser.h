#pragma once

#include "corvexa_global.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QWidget>

// A small property browser: entries (QtProperty) are made and valued by
// property managers, shown by browsers, and edited through editors that
// editor factories make for the entries of the managers registered with them.

class QtAbstractPropertyManager;
class QtAbstractPropertyBrowser;

// One entry of a browser: a name, a tool tip, an enabled state, a modified
// mark and sub-entries; its value belongs to its manager.
class CORVEXA_EXPORT QtProperty
{
public:
    virtual ~QtProperty();

    QtAbstractPropertyManager* propertyManager() const { return m_manager; }
    QList<QtProperty*> subProperties() const { return m_subProperties; }

    QString propertyName() const { return m_name; }
    void setPropertyName(const QString& name);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& text);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isModified() const { return m_modified; }
    void setModified(bool modified);
    QString valueText() const;

    void addSubProperty(QtProperty* property);
    // Inserts after 'after', or first when 'after' is null.
    void insertSubProperty(QtProperty* property, QtProperty* after);
    void removeSubProperty(QtProperty* property);

protected:
    explicit QtProperty(QtAbstractPropertyManager* manager);
    void propertyChanged();

private:
    friend class QtAbstractPropertyManager;

    QtAbstractPropertyManager* m_manager;
    QList<QtProperty*> m_subProperties;
    QList<QtProperty*> m_parents;
    QString m_name;
    QString m_toolTip;
    bool m_enabled = true;
    bool m_modified = false;
};

// Makes entries and answers their values. Deleting the manager, or clear(),
// deletes its entries.
class CORVEXA_EXPORT QtAbstractPropertyManager : public QObject
{
    Q_OBJECT

public:
    explicit QtAbstractPropertyManager(QObject* parent = nullptr);
    ~QtAbstractPropertyManager() override;

    QSet<QtProperty*> properties() const;
    void clear() const;
    QtProperty* addProperty(const QString& name = QString());

    virtual QString valueText(const QtProperty* property) const;

signals:
    void propertyInserted(QtProperty* property, QtProperty* parent, QtProperty* after);
    void propertyChanged(QtProperty* property);
    void propertyRemoved(QtProperty* property, QtProperty* parent);
    void propertyDestroyed(QtProperty* property);

protected:
    virtual void initializeProperty(QtProperty* property) = 0;
    virtual void uninitializeProperty(QtProperty* property);
    virtual QtProperty* createProperty();

private:
    friend class QtProperty;
    QList<QtProperty*> m_properties;
};

// Base of the editor factories, as the browser sees them.
class CORVEXA_EXPORT QtAbstractEditorFactoryBase : public QObject
{
    Q_OBJECT

public:
    virtual QWidget* createEditor(QtProperty* property, QWidget* parent) = 0;

protected:
    explicit QtAbstractEditorFactoryBase(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    virtual void breakConnection(QtAbstractPropertyManager* manager) = 0;

protected slots:
    virtual void managerDestroyed(QObject* manager) = 0;

private:
    friend class QtAbstractPropertyBrowser;
};

// An editor factory for the entries of managers of one kind.
template <class PropertyManager>
class QtAbstractEditorFactory : public QtAbstractEditorFactoryBase
{
public:
    explicit QtAbstractEditorFactory(QObject* parent = nullptr)
        : QtAbstractEditorFactoryBase(parent)
    {
    }

    QWidget* createEditor(QtProperty* property, QWidget* parent) override
    {
        PropertyManager* manager = propertyManager(property);
        return manager ? createEditor(manager, property, parent) : nullptr;
    }

    void addPropertyManager(PropertyManager* manager)
    {
        if (!manager || m_managers.contains(manager))
            return;
        m_managers.insert(manager);
        connectPropertyManager(manager);
        QObject::connect(manager, &QObject::destroyed, this,
                         [this](QObject* object) { managerDestroyed(object); });
    }

    void removePropertyManager(PropertyManager* manager)
    {
        if (!m_managers.contains(manager))
            return;
        QObject::disconnect(manager, &QObject::destroyed, this, nullptr);
        m_managers.remove(manager);
        disconnectPropertyManager(manager);
    }

    QSet<PropertyManager*> propertyManagers() const { return m_managers; }

    PropertyManager* propertyManager(QtProperty* property) const
    {
        if (!property)
            return nullptr;
        for (PropertyManager* manager : m_managers) {
            if (manager == property->propertyManager())
                return manager;
        }
        return nullptr;
    }

protected:
    virtual void connectPropertyManager(PropertyManager* manager) = 0;
    virtual QWidget* createEditor(PropertyManager* manager, QtProperty* property, QWidget* parent) = 0;
    virtual void disconnectPropertyManager(PropertyManager* manager) = 0;

    void managerDestroyed(QObject* object) override
    {
        for (PropertyManager* manager : m_managers) {
            if (static_cast<QObject*>(manager) == object) {
                m_managers.remove(manager);
                return;
            }
        }
    }

    void breakConnection(QtAbstractPropertyManager* abstract_manager) override
    {
        for (PropertyManager* manager : m_managers) {
            if (static_cast<QtAbstractPropertyManager*>(manager) == abstract_manager) {
                removePropertyManager(manager);
                return;
            }
        }
    }

private:
    QSet<PropertyManager*> m_managers;
};

// Where an entry appears in a browser: the same entry may appear under
// several parents.
class CORVEXA_EXPORT QtBrowserItem
{
public:
    QtProperty* property() const { return m_property; }
    QtBrowserItem* parent() const { return m_parent; }
    QList<QtBrowserItem*> children() const { return m_children; }
    QtAbstractPropertyBrowser* browser() const { return m_browser; }

private:
    friend class QtAbstractPropertyBrowser;
    QtBrowserItem(QtAbstractPropertyBrowser* browser, QtProperty* property, QtBrowserItem* parent)
        : m_browser(browser)
        , m_property(property)
        , m_parent(parent)
    {
    }

    QtAbstractPropertyBrowser* m_browser;
    QtProperty* m_property;
    QtBrowserItem* m_parent;
    QList<QtBrowserItem*> m_children;
};

// Shows top-level entries with their sub-entries and follows their managers;
// the views below decide how.
class CORVEXA_EXPORT QtAbstractPropertyBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit QtAbstractPropertyBrowser(QWidget* parent = nullptr);
    ~QtAbstractPropertyBrowser() override;

    QList<QtProperty*> properties() const;
    QList<QtBrowserItem*> topLevelItems() const { return m_topLevelItems; }
    QtBrowserItem* topLevelItem(QtProperty* property) const;
    QList<QtBrowserItem*> items(QtProperty* property) const { return m_items.value(property); }
    void clear();

    template <class PropertyManager>
    void setFactoryForManager(PropertyManager* manager, QtAbstractEditorFactory<PropertyManager>* factory)
    {
        unsetFactoryForManager(manager);
        if (!manager || !factory)
            return;
        factory->addPropertyManager(manager);
        registerFactory(manager, factory);
    }
    template <class PropertyManager>
    void addFactory(PropertyManager* manager, QtAbstractEditorFactory<PropertyManager>* factory)
    {
        setFactoryForManager(manager, factory);
    }
    void unsetFactoryForManager(QtAbstractPropertyManager* manager);

    QtBrowserItem* addProperty(QtProperty* property);
    QtBrowserItem* insertProperty(QtProperty* property, QtProperty* after);
    // Takes the entry off the top level; the pointer is never dereferenced,
    // so an entry deleted meanwhile may be passed.
    void removeProperty(QtProperty* property);

protected:
    // An editor for the entry, from the factory of its manager; null when
    // no factory serves that manager.
    QWidget* createEditor(QtProperty* property, QWidget* parent);

    virtual void itemInserted(QtBrowserItem* item, QtBrowserItem* after) = 0;
    virtual void itemRemoved(QtBrowserItem* item) = 0;
    virtual void itemChanged(QtBrowserItem* item) = 0;

private:
    void registerFactory(QtAbstractPropertyManager* manager, QtAbstractEditorFactoryBase* factory);
    void follow(QtAbstractPropertyManager* manager);
    QtBrowserItem* createItem(QtProperty* property, QtBrowserItem* parent, QtBrowserItem* after);
    void deleteItem(QtBrowserItem* item);
    void handlePropertyInserted(QtProperty* property, QtProperty* parent, QtProperty* after);
    void handlePropertyRemoved(QtProperty* property, QtProperty* parent);
    void handlePropertyChanged(QtProperty* property);
    void handlePropertyDestroyed(QtProperty* property);

    QList<QtBrowserItem*> m_topLevelItems;
    QHash<QtProperty*, QList<QtBrowserItem*>> m_items;
    QMap<QtAbstractPropertyManager*, QtAbstractEditorFactoryBase*> m_factories;
    QSet<QtAbstractPropertyManager*> m_followed;
};
