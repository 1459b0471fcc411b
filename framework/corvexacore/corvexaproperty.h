#pragma once

#include "corvexa_global.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Core {

// The common part of the framework's dynamic properties: a named value. Also
// the place that turns the text form of a value back into a typed value.
class CORVEXA_EXPORT CorvexaProperty
{
public:
    CorvexaProperty() = default;
    CorvexaProperty(const QString& name, const QVariant& value = QVariant());

    QString propertyName() const { return m_name; }
    void setPropertyName(const QString& name) { m_name = name; }
    QVariant value() const { return m_value; }
    void setValue(const QVariant& value) { m_value = value; }

    // A property needs a name and a valid value.
    bool isValid() const { return !m_name.isEmpty() && m_value.isValid(); }

    // The value as text; string lists are joined with "," (see joinStringList).
    QString valueString() const { return variantToString(m_value); }
    static QString variantToString(const QVariant& value);
    // String lists as one text: items joined with ",", a comma inside an
    // item escaped with a backslash; splitStringList is the inverse.
    static QString joinStringList(const QStringList& items);
    static QStringList splitStringList(const QString& text);

    // Rebuilds a value of the given type from its text form (the inverse of
    // variantToString). An unknown type name gives the text as a string.
    // ok (when given) is false when the text is not a value of that type:
    // the result is then the type's empty value, which loses the text.
    static QVariant constructVariant(const QString& type_name, const QString& value_text, bool* ok = nullptr);
    static QVariant constructVariant(QMetaType::Type type, const QString& value_text, bool* ok = nullptr);
    // The same for text that comes from a user or a script: an unknown type
    // name, a type no text converts to, or a text that does not convert
    // (an "int" of "abc", a "bool" of "yes") gives an invalid value instead
    // of a stand-in.
    static QVariant constructVariantStrict(const QString& type_name, const QString& value_text);

private:
    QString m_name;
    QVariant m_value;
};

} // namespace Core
