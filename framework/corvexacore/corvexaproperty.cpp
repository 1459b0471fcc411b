#include "corvexaproperty.h"

#include <QDateTime>
#include <QStringList>

namespace Core {

CorvexaProperty::CorvexaProperty(const QString& name, const QVariant& value)
    : m_name(name)
    , m_value(value)
{
}

// A comma inside an item is written "\\,"; backslashes are doubled only
// where they stand before a comma or at an item's end, so that ordinary
// paths with backslashes read back unchanged, also from older texts.
QString CorvexaProperty::joinStringList(const QStringList& items)
{
    QString text;
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        const QString& item = items.at(i);
        int run = 0;
        for (int k = 0; k <= item.size(); ++k) {
            const bool at_end = k == item.size();
            const QChar c = at_end ? QChar() : item.at(k);
            if (!at_end && c == QLatin1Char('\\')) {
                ++run;
                continue;
            }
            const bool doubled = at_end || c == QLatin1Char(',');
            text += QString(doubled ? 2 * run : run, QLatin1Char('\\'));
            run = 0;
            if (at_end)
                break;
            if (c == QLatin1Char(','))
                text += QLatin1Char('\\');
            text += c;
        }
    }
    return text;
}

QStringList CorvexaProperty::splitStringList(const QString& text)
{
    QStringList items;
    if (text.isEmpty())
        return items;
    QString current;
    int run = 0;
    for (int k = 0; k <= text.size(); ++k) {
        const bool at_end = k == text.size();
        const QChar c = at_end ? QChar() : text.at(k);
        if (!at_end && c == QLatin1Char('\\')) {
            ++run;
            continue;
        }
        if (c == QLatin1Char(',')) {
            current += QString(run / 2, QLatin1Char('\\'));
            if (run % 2) {
                current += c;
            } else {
                items.append(current);
                current.clear();
            }
        } else if (at_end) {
            // An odd run at the end can only come from an older text.
            current += QString(run % 2 ? run : run / 2, QLatin1Char('\\'));
        } else {
            current += QString(run, QLatin1Char('\\'));
            current += c;
        }
        run = 0;
    }
    items.append(current);
    return items;
}

QString CorvexaProperty::variantToString(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return joinStringList(value.toStringList());
    return value.toString();
}

QVariant CorvexaProperty::constructVariant(const QString& type_name, const QString& value_text, bool* ok)
{
    const QMetaType meta_type = QMetaType::fromName(type_name.toLatin1());
    if (!meta_type.isValid()) {
        if (ok)
            *ok = true;
        return QVariant(value_text);
    }
    return constructVariant(QMetaType::Type(meta_type.id()), value_text, ok);
}

QVariant CorvexaProperty::constructVariant(QMetaType::Type type, const QString& value_text, bool* ok)
{
    if (ok)
        *ok = true;
    switch (type) {
    case QMetaType::QString:
        return QVariant(value_text);
    case QMetaType::QStringList:
        return QVariant(splitStringList(value_text));
    case QMetaType::Bool: {
        const QString text = value_text.trimmed().toLower();
        return QVariant(text == QLatin1String("true") || text == QLatin1String("1"));
    }
    default:
        break;
    }
    QVariant value(value_text);
    if (!value.convert(QMetaType(type))) {
        if (ok)
            *ok = value_text.isEmpty(); // an empty text loses nothing
        return QVariant(QMetaType(type));
    }
    return value;
}

QVariant CorvexaProperty::constructVariantStrict(const QString& type_name, const QString& value_text)
{
    const QMetaType meta_type = QMetaType::fromName(type_name.toLatin1());
    if (!meta_type.isValid())
        return QVariant();
    switch (meta_type.id()) {
    case QMetaType::QString:
        return QVariant(value_text);
    case QMetaType::QStringList:
        return QVariant(splitStringList(value_text));
    case QMetaType::Bool: {
        const QString text = value_text.trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return QVariant(true);
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return QVariant(false);
        return QVariant();
    }
    default:
        break;
    }
    // Qt's own conversion cuts an out-of-range number down to the type.
    bool ok = false;
    const QString number = value_text.trimmed();
    switch (meta_type.id()) {
    case QMetaType::Int: {
        const int v = number.toInt(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case QMetaType::UInt: {
        const uint v = number.toUInt(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case QMetaType::LongLong: {
        const qlonglong v = number.toLongLong(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case QMetaType::ULongLong: {
        const qulonglong v = number.toULongLong(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case QMetaType::Short: {
        const short v = number.toShort(&ok);
        return ok ? QVariant::fromValue(v) : QVariant();
    }
    case QMetaType::UShort: {
        const ushort v = number.toUShort(&ok);
        return ok ? QVariant::fromValue(v) : QVariant();
    }
    default:
        break;
    }
    if (!QMetaType::canConvert(QMetaType::fromType<QString>(), meta_type))
        return QVariant();
    QVariant value(value_text);
    if (!value.convert(meta_type) || value.metaType() != meta_type)
        return QVariant();
    // Dates and times convert from any text, into a value that is not valid.
    switch (meta_type.id()) {
    case QMetaType::QDate:
        return value.toDate().isValid() ? value : QVariant();
    case QMetaType::QTime:
        return value.toTime().isValid() ? value : QVariant();
    case QMetaType::QDateTime:
        return value.toDateTime().isValid() ? value : QVariant();
    default:
        return value;
    }
}

} // namespace Core
