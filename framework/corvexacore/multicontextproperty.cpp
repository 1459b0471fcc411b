/*
 * Builds a named property whose values are kept per context, and compares two by name, context
 * values and exportable flag.
 */
#include "multicontextproperty.h"

namespace Core {

MultiContextProperty::MultiContextProperty(const QString& name, bool exportable)
    : CorvexaProperty(name)
    , m_exportable(exportable)
{
}

bool MultiContextProperty::operator==(const MultiContextProperty& other) const
{
    return propertyName() == other.propertyName() && m_contextMap == other.m_contextMap
        && m_exportable == other.m_exportable;
}

} // namespace Core
