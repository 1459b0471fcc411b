/*
 * Turns the Qt properties of an object into entries of a property browser, with one manager per
 * kind of value, and keeps both sides in step. The fill method builds groups and entries from the
 * meta-object; after that, writeBack carries edits to the object and updateValues carries the
 * object's values to the entries. Both find the property through m_propertyIndex, which maps an
 * entry to its meta-object index. Setting an entry's value emits the same signal as a user's edit,
 * so m_updating is raised around such changes to keep them from being written back.
 */
#include "objectpropertybrowser.h"

#include <propertybrowser/editorfactories.h>
#include <propertybrowser/propertybrowserviews.h>

#include <QMetaProperty>
#include <QVBoxLayout>

namespace CoreGui {

ObjectPropertyBrowser::ObjectPropertyBrowser(QWidget* parent)
    : QWidget(parent)
    , m_browser(new QtTreePropertyBrowser(this))
    , m_groups(new QtVariantPropertyManager(this))
    , m_ints(new QtIntPropertyManager(this))
    , m_strings(new QtStringPropertyManager(this))
    , m_bools(new QtBoolPropertyManager(this))
    , m_enums(new QtEnumPropertyManager(this))
    , m_others(new QtVariantPropertyManager(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    m_browser->setFactoryForManager(m_ints, new QtSpinBoxFactory(this));
    m_browser->setFactoryForManager(m_strings, new QtLineEditFactory(this));
    m_browser->setFactoryForManager(m_bools, new QtCheckBoxFactory(this));
    m_browser->setFactoryForManager(m_enums, new QtEnumEditorFactory(this));
    // Only these four managers get an editor factory and a connection to writeBack; entries of
    // m_others and m_groups are display only.
    connect(m_ints, &QtIntPropertyManager::valueChanged, this,
            [this](QtProperty* entry, int value) { writeBack(entry, value); });
    connect(m_strings, &QtStringPropertyManager::valueChanged, this,
            [this](QtProperty* entry, const QString& value) { writeBack(entry, value); });
    connect(m_bools, &QtBoolPropertyManager::valueChanged, this,
            [this](QtProperty* entry, bool value) { writeBack(entry, value); });
    connect(m_enums, &QtEnumPropertyManager::valueChanged, this,
            [this](QtProperty* entry, int value) { writeBack(entry, value); });
}

ObjectPropertyBrowser::~ObjectPropertyBrowser()
{
    // The browser is deleted first, while the managers and factories, which are children of this
    // widget, still exist. The flag keeps value changes raised on the way from reaching the
    // object.
    m_updating = true;
    delete m_browser;
    m_browser = nullptr;
}

void ObjectPropertyBrowser::setObject(QObject* object)
{
    // Setting the same object again does not rebuild the entries; refresh does.
    if (m_object == object)
        return;
    // Drops the connection to destroyed as well as those fill made to the notify signals, so the
    // old object can no longer trigger updates.
    if (m_object)
        disconnect(m_object, nullptr, this, nullptr);
    m_object = object;
    // The entries must go with the object, since their values can no longer be read or written.
    if (object)
        connect(object, &QObject::destroyed, this, [this]() { clearEntries(); });
    fill();
}

QObject* ObjectPropertyBrowser::object() const
{
    return m_object;
}

void ObjectPropertyBrowser::setClassFilter(const QStringList& class_names, bool inverted)
{
    m_classFilter = class_names;
    m_classFilterInverted = inverted;
    fill();
}

void ObjectPropertyBrowser::setClassFilterInverted(bool inverted)
{
    if (m_classFilterInverted == inverted)
        return;
    m_classFilterInverted = inverted;
    fill();
}

bool ObjectPropertyBrowser::isClassShown(const QMetaObject* meta_object) const
{
    if (!meta_object)
        return false;
    // An empty filter shows every class, inverted or not; without this exit an inverted empty
    // filter would hide them all.
    if (m_classFilter.isEmpty())
        return true;
    const QString full = QString::fromLatin1(meta_object->className());
    const QString bare = full.section(QStringLiteral("::"), -1);
    const bool listed = m_classFilter.contains(full) || m_classFilter.contains(bare);
    // With "TreeNode" in the filter, CoreGui::TreeNode is listed through its bare name: not
    // inverted, true == false hides it, while an unlisted QObject gives false == false and is
    // shown. Inverting swaps both results.
    return listed == m_classFilterInverted;
}

QtProperty* ObjectPropertyBrowser::entry(const QString& property_name) const
{
    // The pointer is good until the entries are next cleared, which refresh, a filter change and a
    // change of object all do.
    return m_entries.value(property_name);
}

void ObjectPropertyBrowser::refresh()
{
    fill();
}

void ObjectPropertyBrowser::clearEntries()
{
    m_updating = true;
    m_browser->clear();
    for (QtAbstractPropertyManager* manager : {static_cast<QtAbstractPropertyManager*>(m_ints),
                                               static_cast<QtAbstractPropertyManager*>(m_strings),
                                               static_cast<QtAbstractPropertyManager*>(m_bools),
                                               static_cast<QtAbstractPropertyManager*>(m_enums),
                                               static_cast<QtAbstractPropertyManager*>(m_others),
                                               static_cast<QtAbstractPropertyManager*>(m_groups)})
        manager->clear();
    // The managers have just deleted the entries, so the pointers in both hashes are dangling and
    // must be dropped with them.
    m_propertyIndex.clear();
    m_entries.clear();
    m_updating = false;
}

void ObjectPropertyBrowser::fill()
{
    clearEntries();
    if (!m_object)
        return;
    // Raised again because clearEntries leaves it lowered.
    m_updating = true;
    const QMetaObject* meta = m_object->metaObject();
    // Walking up from the object's own class and prepending puts the base classes first, so
    // QObject's group comes at the top.
    QList<const QMetaObject*> classes;
    for (const QMetaObject* m = meta; m; m = m->superClass())
        classes.prepend(m);
    // Notify signals are known only at run time, so they are connected through QMetaMethod. The
    // lookup is by text: updateValues must stay a slot without arguments under this name.
    const QMetaMethod update = metaObject()->method(metaObject()->indexOfSlot("updateValues()"));
    for (const QMetaObject* m : std::as_const(classes)) {
        if (!isClassShown(m))
            continue;
        QtProperty* group = nullptr;
        // Covers only what this class itself declares. If a base has 1 property and the class adds
        // 2, the offset is 1 and the count 3, giving indexes 1 and 2, which are also valid in the
        // object's full meta-object.
        for (int i = m->propertyOffset(); i < m->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (!property.isReadable() || !property.isDesignable())
                continue;
            const QVariant value = property.read(m_object);
            QtProperty* entry = nullptr;
            if (property.isEnumType() && !property.isFlagType()) {
                const QMetaEnum enumerator = property.enumerator();
                QStringList names;
                // The enum editor works with positions, not enumerator values: for keys with the
                // values 1 and 4, a property value of 4 selects position 1. When two keys share a
                // value, the later one is taken.
                int current = -1;
                for (int k = 0; k < enumerator.keyCount(); ++k) {
                    names << QString::fromLatin1(enumerator.key(k));
                    if (enumerator.value(k) == value.toInt())
                        current = k;
                }
                entry = m_enums->addProperty(QString::fromLatin1(property.name()));
                m_enums->setEnumNames(entry, names);
                m_enums->setValue(entry, current);
            } else {
                switch (property.userType()) {
                case QMetaType::Int:
                    entry = m_ints->addProperty(QString::fromLatin1(property.name()));
                    m_ints->setValue(entry, value.toInt());
                    break;
                case QMetaType::QString:
                    entry = m_strings->addProperty(QString::fromLatin1(property.name()));
                    m_strings->setValue(entry, value.toString());
                    break;
                case QMetaType::Bool:
                    entry = m_bools->addProperty(QString::fromLatin1(property.name()));
                    m_bools->setValue(entry, value.toBool());
                    break;
                default:
                    entry = m_others->addProperty(property.userType(), QString::fromLatin1(property.name()));
                    m_others->setValue(entry, value.toString());
                    entry->setEnabled(false);
                    break;
                }
            }
            if (!property.isWritable())
                entry->setEnabled(false);
            m_propertyIndex.insert(entry, i);
            // A property redeclared in a derived class has an entry in each group; the derived one
            // is inserted later and is the one found by name.
            m_entries.insert(QString::fromLatin1(property.name()), entry);
            if (property.hasNotifySignal())
                connect(m_object, property.notifySignal(), this, update);
            // Made with the first entry, so a class with nothing to show gets no empty group.
            if (!group) {
                group = m_groups->addProperty(QtVariantPropertyManager::groupTypeId(), QString::fromLatin1(m->className()));
                m_browser->addProperty(group);
            }
            group->addSubProperty(entry);
        }
    }
    m_updating = false;
}

void ObjectPropertyBrowser::writeBack(QtProperty* entry, const QVariant& value)
{
    // Ignores changes made by fill and updateValues themselves, and entries that are not indexed.
    if (m_updating || !m_object || !m_propertyIndex.contains(entry))
        return;
    const QMetaProperty property = m_object->metaObject()->property(m_propertyIndex.value(entry));
    QVariant written = value;
    if (property.isEnumType()) {
        const QMetaEnum enumerator = property.enumerator();
        // Turns the position back into the enumerator's value: position 1 of the values 1 and 4
        // writes 4.
        written = enumerator.value(value.toInt());
    }
    m_updating = true;
    property.write(m_object, written);
    m_updating = false;
    // A property without a notify signal, or one that refuses the value, announces nothing, so the
    // entries are read again here.
    updateValues();
}

void ObjectPropertyBrowser::updateValues()
{
    // The object may refuse or adjust a value; show what it holds.
    if (!m_object)
        return;
    m_updating = true;
    // The slot is not told which property changed, so every entry is read again.
    for (auto it = m_propertyIndex.cbegin(); it != m_propertyIndex.cend(); ++it) {
        const QMetaProperty property = m_object->metaObject()->property(it.value());
        const QVariant value = property.read(m_object);
        QtProperty* entry = it.key();
        // The manager that made an entry shows which kind of value it takes, matching the choice
        // made in fill.
        if (entry->propertyManager() == m_ints)
            m_ints->setValue(entry, value.toInt());
        else if (entry->propertyManager() == m_strings)
            m_strings->setValue(entry, value.toString());
        else if (entry->propertyManager() == m_bools)
            m_bools->setValue(entry, value.toBool());
        else if (entry->propertyManager() == m_others)
            m_others->setValue(entry, value.toString());
        else if (entry->propertyManager() == m_enums && property.isEnumType()) {
            const QMetaEnum enumerator = property.enumerator();
            for (int k = 0; k < enumerator.keyCount(); ++k) {
                if (enumerator.value(k) == value.toInt())
                    m_enums->setValue(entry, k);
            }
        }
    }
    m_updating = false;
}

} // namespace CoreGui
