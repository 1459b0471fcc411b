#pragma once

#include "corvexacategory.h"

namespace Core {

// A factory tag together with the category under which it is offered.
class FactoryItemID
{
public:
    FactoryItemID() = default;
    FactoryItemID(const QString& tag, const CorvexaCategory& category = CorvexaCategory())
        : m_tag(tag)
        , m_category(category)
    {
    }

    QString tag() const { return m_tag; }
    void setTag(const QString& tag) { m_tag = tag; }
    CorvexaCategory category() const { return m_category; }
    void setCategory(const CorvexaCategory& category) { m_category = category; }

    bool operator==(const FactoryItemID& other) const
    {
        return m_tag == other.m_tag && m_category == other.m_category;
    }

private:
    QString m_tag;
    CorvexaCategory m_category;
};

} // namespace Core
