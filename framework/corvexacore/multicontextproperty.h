#pragma once

#include "corvexaproperty.h"

#include <QMap>

namespace Core {

// A named value that differs per observer context: the same object can be
// active in one observer and inactive in another, or sit in different
// categories. The context is the observer's id (Observer::observerID()).
class CORVEXA_EXPORT MultiContextProperty : public CorvexaProperty
{
public:
    MultiContextProperty() = default;
    explicit MultiContextProperty(const QString& name, bool exportable = true);

    void setValue(const QVariant& value, int context_id) { m_contextMap.insert(context_id, value); }
    QVariant value(int context_id) const { return m_contextMap.value(context_id); }
    bool hasContext(int context_id) const { return m_contextMap.contains(context_id); }
    void removeContext(int context_id) { m_contextMap.remove(context_id); }
    QMap<int, QVariant> contextMap() const { return m_contextMap; }
    void setContextMap(const QMap<int, QVariant>& map) { m_contextMap = map; }
    int contextCount() const { return m_contextMap.count(); }

    bool isExportable() const { return m_exportable; }
    void setIsExportable(bool exportable) { m_exportable = exportable; }

    // A property needs a name; it may hold no context yet.
    bool isValid() const { return !propertyName().isEmpty(); }

    bool operator==(const MultiContextProperty& other) const;
    bool operator!=(const MultiContextProperty& other) const { return !(*this == other); }

private:
    QMap<int, QVariant> m_contextMap;
    bool m_exportable = true;
};

} // namespace Core

Q_DECLARE_METATYPE(Core::MultiContextProperty)
