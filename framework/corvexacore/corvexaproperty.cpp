#include "corvexaproperty.h"

#include <QStringList>

namespace Core {

CorvexaProperty::CorvexaProperty(const QString& name, const QVariant& value)
    : m_name(name)
    , m_value(value)
{
}

QString CorvexaProperty::variantToString(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

QVariant CorvexaProperty::constructVariant(const QString& type_name, const QString& value_text)
{
    const QMetaType meta_type = QMetaType::fromName(type_name.toLatin1());
    if (!meta_type.isValid())
        return QVariant(value_text);
    return constructVariant(QMetaType::Type(meta_type.id()), value_text);
}

QVariant CorvexaProperty::constructVariant(QMetaType::Type type, const QString& value_text)
{
    switch (type) {
    case QMetaType::QString:
        return QVariant(value_text);
    case QMetaType::QStringList:
        return QVariant(value_text.isEmpty() ? QStringList()
                                             : value_text.split(QLatin1Char(',')));
    case QMetaType::Bool: {
        const QString text = value_text.trimmed().toLower();
        return QVariant(text == QLatin1String("true") || text == QLatin1String("1"));
    }
    default:
        break;
    }
    QVariant value(value_text);
    if (!value.convert(QMetaType(type)))
        return QVariant(QMetaType(type));
    return value;
}

} // namespace Core
