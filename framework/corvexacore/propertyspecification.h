/*
 * Holds a property's declaration as a plain value: the constructor or the setters fill it, the
 * getters return copies. Nothing here checks one field against another or tells anyone of a
 * change, so code that has taken a copy does not see later edits.
 */
#pragma once

#include "corvexa_global.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace Core {

// Declares a property that objects of a class may carry: its names, help text,
// value type and default. Providers publish these through
// IAvailablePropertyProvider; ObjectManager::constructDefaultPropertiesOnObject
// applies the defaults.
class CORVEXA_EXPORT PropertySpecification
{
public:
    // Starts out invalid: setPropertyName() with a non-empty name has to follow before isValid()
    // returns true.
    PropertySpecification() = default;
    // type is a QMetaType type id (QMetaType::Bool, QMetaType::QString, ...).
    PropertySpecification(const QString& display_name, const QString& property_name,
                          const QString& description, int type,
                          const QVariant& default_value = QVariant(),
                          const QString& class_name = QString(), bool read_only = false,
                          bool removable = true, bool exportable = true);

    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString& name) { m_displayName = name; }
    QString propertyName() const { return m_propertyName; }
    void setPropertyName(const QString& name) { m_propertyName = name; }
    QString description() const { return m_description; }
    void setDescription(const QString& description) { m_description = description; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    QVariant defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QVariant& value) { m_defaultValue = value; }
    QString className() const { return m_className; }
    void setClassName(const QString& name) { m_className = name; }
    // The three flags are only stored; setDefaultValue(), for one, still works on a read-only
    // specification.
    bool isReadOnly() const { return m_readOnly; }
    void setIsReadOnly(bool read_only) { m_readOnly = read_only; }
    bool isRemovable() const { return m_removable; }
    void setIsRemovable(bool removable) { m_removable = removable; }
    bool isExportable() const { return m_exportable; }
    void setIsExportable(bool exportable) { m_exportable = exportable; }

    // The property name alone decides: a specification with a name but type UnknownType counts as
    // valid.
    bool isValid() const { return !m_propertyName.isEmpty(); }

private:
    QString m_displayName;
    QString m_propertyName;
    QString m_description;
    int m_type = QMetaType::UnknownType;
    QVariant m_defaultValue;
    QString m_className;
    // These three initial values match the constructor's default arguments; change both together,
    // or the two ways of construction will differ.
    bool m_readOnly = false;
    bool m_removable = true;
    bool m_exportable = true;
};

} // namespace Core
