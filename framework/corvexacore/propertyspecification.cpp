/*
 * Defines the constructor that fills a whole property declaration in one call. Arguments are
 * stored as given and unchecked: an empty property name is accepted here and shows only when
 * isValid() returns false.
 */
#include "propertyspecification.h"

namespace Core {

PropertySpecification::PropertySpecification(const QString& display_name,
                                             const QString& property_name,
                                             const QString& description, int type,
                                             const QVariant& default_value,
                                             const QString& class_name, bool read_only,
                                             bool removable, bool exportable)
    : m_displayName(display_name)
    , m_propertyName(property_name)
    , m_description(description)
    , m_type(type)
    , m_defaultValue(default_value)
    , m_className(class_name)
    , m_readOnly(read_only)
    , m_removable(removable)
    , m_exportable(exportable)
{
}

} // namespace Core
