/*
 * Splits a category text into levels, and joins, compares and orders categories by them.
 */
#include "corvexacategory.h"

namespace Core {

CorvexaCategory::CorvexaCategory(const QString& category, const QString& separator)
    : m_levels(category.split(separator, Qt::SkipEmptyParts))
{
}

CorvexaCategory::CorvexaCategory(const QStringList& levels)
    : m_levels(levels)
{
}

CorvexaCategory CorvexaCategory::fromString(const QString& category, const QString& separator)
{
    return CorvexaCategory(category, separator);
}

QString CorvexaCategory::toString(const QString& separator) const
{
    return m_levels.join(separator);
}

bool CorvexaCategory::isSubCategoryOf(const CorvexaCategory& other) const
{
    // This also keeps at(i) below in range. An equal category counts as a subcategory: "A::B" is
    // one of "A", of "A::B" and of an empty category, but not of "A::B::C".
    if (other.m_levels.count() > m_levels.count())
        return false;
    for (int i = 0; i < other.m_levels.count(); ++i) {
        if (m_levels.at(i) != other.m_levels.at(i))
            return false;
    }
    return true;
}

bool CorvexaCategory::operator<(const CorvexaCategory& other) const
{
    return toString() < other.toString();
}

} // namespace Core
