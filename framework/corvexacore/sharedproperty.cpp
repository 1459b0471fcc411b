/*
 * Stores a named value with its three flags and compares two such values member by member.
 */
#include "sharedproperty.h"

namespace Core {

SharedProperty::SharedProperty(const QString& name, const QVariant& value, bool read_only,
                               bool removable, bool exportable)
    : CorvexaProperty(name, value)
    , m_readOnly(read_only)
    , m_removable(removable)
    , m_exportable(exportable)
{
}

bool SharedProperty::operator==(const SharedProperty& other) const
{
    // Same name and value are not enough: a differing removable flag alone makes two properties
    // unequal.
    return propertyName() == other.propertyName() && value() == other.value()
        && m_readOnly == other.m_readOnly && m_removable == other.m_removable
        && m_exportable == other.m_exportable;
}

} // namespace Core
