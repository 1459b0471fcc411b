#pragma once

#include "corvexa_global.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace Core {

// A hierarchical category such as "GUI::Application Modes (IMode)": an ordered
// list of levels. Objects in the pool, factory tags and tree items are grouped
// by it.
class CORVEXA_EXPORT CorvexaCategory
{
public:
    CorvexaCategory() = default;
    // Splits the text into levels at "::"; empty levels are dropped.
    explicit CorvexaCategory(const QString& category, const QString& separator = QStringLiteral("::"));
    explicit CorvexaCategory(const QStringList& levels);

    static CorvexaCategory fromString(const QString& category,
                                      const QString& separator = QStringLiteral("::"));

    QStringList levels() const { return m_levels; }
    void setLevels(const QStringList& levels) { m_levels = levels; }
    void addLevel(const QString& level) { m_levels.append(level); }
    int levelCount() const { return m_levels.count(); }
    QString levelAt(int index) const { return m_levels.value(index); }
    bool isEmpty() const { return m_levels.isEmpty(); }
    void clear() { m_levels.clear(); }

    QString toString(const QString& separator = QStringLiteral("::")) const;

    // True when this category starts with all levels of other.
    bool isSubCategoryOf(const CorvexaCategory& other) const;

    bool operator==(const CorvexaCategory& other) const { return m_levels == other.m_levels; }
    bool operator!=(const CorvexaCategory& other) const { return m_levels != other.m_levels; }
    bool operator<(const CorvexaCategory& other) const;

private:
    QStringList m_levels;
};

} // namespace Core

Q_DECLARE_METATYPE(Core::CorvexaCategory)
