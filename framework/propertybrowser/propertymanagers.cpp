/*
 * Stores the values of entries for five kinds of property manager, each in a map m_values keyed by
 * entry. An entry joins the map in initializeProperty() and leaves it in uninitializeProperty();
 * setters ignore entries outside it, and getters answer a default for them. A value setter also
 * ignores a value equal to the stored one, and otherwise stores first, then emits
 * propertyChanged() followed by the typed valueChanged(). Slots therefore read the new value
 * whichever signal they listen to.
 */
#include "propertymanagers.h"

#include <algorithm>

// ------------------------------------------------------ QtIntPropertyManager

QtIntPropertyManager::QtIntPropertyManager(QObject* parent)
    : QtAbstractPropertyManager(parent)
{
}

QtIntPropertyManager::~QtIntPropertyManager()
{
    // Clear here, while m_values and this class's overrides still exist: in the base destructor
    // virtual calls no longer reach uninitializeProperty() of this class. The other managers clear
    // for the same reason.
    clear();
}

int QtIntPropertyManager::value(const QtProperty* property) const
{
    return m_values.value(property).value;
}

int QtIntPropertyManager::minimum(const QtProperty* property) const
{
    return m_values.value(property).minimum;
}

int QtIntPropertyManager::maximum(const QtProperty* property) const
{
    return m_values.value(property).maximum;
}

int QtIntPropertyManager::singleStep(const QtProperty* property) const
{
    return m_values.value(property).step;
}

QString QtIntPropertyManager::valueText(const QtProperty* property) const
{
    // An unknown entry gives empty text, which tells it from a real value of 0.
    auto it = m_values.constFind(property);
    return it == m_values.cend() ? QString() : QString::number(it->value);
}

void QtIntPropertyManager::setValue(QtProperty* property, int value)
{
    auto it = m_values.find(property);
    if (it == m_values.end())
        return;
    // Out-of-range values are moved to the nearest limit, not refused: with a range of 0 to 10, 15
    // is stored as 10, and nothing is emitted if it was 10 already. std::clamp needs minimum <=
    // maximum, which the range setters ensure.
    value = std::clamp(value, it->minimum, it->maximum);
    if (it->value == value)
        return;
    // Store before emitting, and leave the iterator alone afterwards: a slot may add or remove
    // entries and so invalidate it.
    it->value = value;
    emit propertyChanged(property);
    emit valueChanged(property, value);
}

// Shared end of the three range setters, which must pass minimum <= maximum. Narrowing 0 to 100
// down to 0 to 20 with a value of 50 stores 20 and emits rangeChanged(), propertyChanged() and
// valueChanged() in that order; a value that still fits gives rangeChanged() alone.
void QtIntPropertyManager::applyRange(QtProperty* property, int minimum, int maximum)
{
    auto it = m_values.find(property);
    if (it == m_values.end())
        return;
    if (it->minimum == minimum && it->maximum == maximum)
        return;
    it->minimum = minimum;
    it->maximum = maximum;
    const int old_value = it->value;
    it->value = std::clamp(it->value, minimum, maximum);
    // Copied out because a slot of rangeChanged() may change the map or the value before the later
    // signals are sent.
    const int new_value = it->value;
    emit rangeChanged(property, minimum, maximum);
    if (new_value != old_value) {
        emit propertyChanged(property);
        emit valueChanged(property, new_value);
    }
}

void QtIntPropertyManager::setMinimum(QtProperty* property, int minimum)
{
    // A minimum above the maximum pushes the maximum up: on 0 to 10, a minimum of 15 gives the
    // range 15 to 15 and moves the value to 15.
    const int maximum = std::max(minimum, this->maximum(property));
    applyRange(property, minimum, maximum);
}

void QtIntPropertyManager::setMaximum(QtProperty* property, int maximum)
{
    // The mirror case: on 0 to 10, a maximum of -5 pulls the minimum down and gives -5 to -5.
    const int minimum = std::min(maximum, this->minimum(property));
    applyRange(property, minimum, maximum);
}

void QtIntPropertyManager::setRange(QtProperty* property, int minimum, int maximum)
{
    // Limits given in the wrong order are swapped, so 10 and 0 mean 0 to 10.
    applyRange(property, std::min(minimum, maximum), std::max(minimum, maximum));
}

void QtIntPropertyManager::setSingleStep(QtProperty* property, int step)
{
    auto it = m_values.find(property);
    // A step of 0 is accepted, a negative one ignored; the value itself is not touched.
    if (it == m_values.end() || step < 0 || it->step == step)
        return;
    it->step = step;
    emit singleStepChanged(property, step);
}

void QtIntPropertyManager::initializeProperty(QtProperty* property)
{
    m_values.insert(property, Data());
}

void QtIntPropertyManager::uninitializeProperty(QtProperty* property)
{
    m_values.remove(property);
}

// --------------------------------------------------- QtStringPropertyManager

QtStringPropertyManager::QtStringPropertyManager(QObject* parent)
    : QtAbstractPropertyManager(parent)
{
}

QtStringPropertyManager::~QtStringPropertyManager()
{
    clear();
}

QString QtStringPropertyManager::value(const QtProperty* property) const
{
    return m_values.value(property).value;
}

QRegularExpression QtStringPropertyManager::regExp(const QtProperty* property) const
{
    return m_values.value(property).regExp;
}

QString QtStringPropertyManager::valueText(const QtProperty* property) const
{
    return value(property);
}

void QtStringPropertyManager::setValue(QtProperty* property, const QString& value)
{
    auto it = m_values.find(property);
    if (it == m_values.end() || it->value == value)
        return;
    const QRegularExpression& expression = it->regExp;
    // An empty or invalid expression restricts nothing.
    if (!expression.pattern().isEmpty() && expression.isValid()) {
        // The whole text has to match, not just a part: with the pattern [a-z]+ the value "ab1" is
        // refused, and the old value stays without a signal.
        const QRegularExpression whole(QRegularExpression::anchoredPattern(expression.pattern()),
                                       expression.patternOptions());
        if (!whole.match(value).hasMatch())
            return;
    }
    it->value = value;
    emit propertyChanged(property);
    emit valueChanged(property, value);
}

void QtStringPropertyManager::setRegExp(QtProperty* property, const QRegularExpression& expression)
{
    auto it = m_values.find(property);
    if (it == m_values.end() || it->regExp == expression)
        return;
    // The stored value is not tested against the new expression; that applies from the next
    // setValue() on.
    it->regExp = expression;
    emit regExpChanged(property, expression);
}

void QtStringPropertyManager::initializeProperty(QtProperty* property)
{
    m_values.insert(property, Data());
}

void QtStringPropertyManager::uninitializeProperty(QtProperty* property)
{
    m_values.remove(property);
}

// ----------------------------------------------------- QtEnumPropertyManager

QtEnumPropertyManager::QtEnumPropertyManager(QObject* parent)
    : QtAbstractPropertyManager(parent)
{
}

QtEnumPropertyManager::~QtEnumPropertyManager()
{
    clear();
}

int QtEnumPropertyManager::value(const QtProperty* property) const
{
    return m_values.value(property).value;
}

QStringList QtEnumPropertyManager::enumNames(const QtProperty* property) const
{
    return m_values.value(property).names;
}

QString QtEnumPropertyManager::valueText(const QtProperty* property) const
{
    const Data data = m_values.value(property);
    // An index outside the names, such as -1 for no choice, gives empty text.
    return data.names.value(data.value);
}

void QtEnumPropertyManager::setValue(QtProperty* property, int value)
{
    auto it = m_values.find(property);
    // Three names allow 0 to 2 and also -1, which clears the choice; other values are ignored
    // rather than clamped.
    if (it == m_values.end() || value < -1 || value >= it->names.size() || it->value == value)
        return;
    it->value = value;
    emit propertyChanged(property);
    emit valueChanged(property, value);
}

void QtEnumPropertyManager::setEnumNames(QtProperty* property, const QStringList& names)
{
    auto it = m_values.find(property);
    if (it == m_values.end() || it->names == names)
        return;
    it->names = names;
    const int old_value = it->value;
    // The index is kept, not the name: index 1 of Low, High stays 1 when the names become Off,
    // Low, High, and then reads Low. An index that no longer fits, or -1, becomes 0, and an empty
    // list gives -1.
    if (it->value < 0 || it->value >= names.size())
        it->value = names.isEmpty() ? -1 : 0;
    const int new_value = it->value;
    emit enumNamesChanged(property, names);
    // Sent even when the index stays, because the text shown for it may differ now.
    emit propertyChanged(property);
    if (new_value != old_value)
        emit valueChanged(property, new_value);
}

void QtEnumPropertyManager::initializeProperty(QtProperty* property)
{
    m_values.insert(property, Data());
}

void QtEnumPropertyManager::uninitializeProperty(QtProperty* property)
{
    m_values.remove(property);
}

// ----------------------------------------------------- QtBoolPropertyManager

QtBoolPropertyManager::QtBoolPropertyManager(QObject* parent)
    : QtAbstractPropertyManager(parent)
{
}

QtBoolPropertyManager::~QtBoolPropertyManager()
{
    clear();
}

bool QtBoolPropertyManager::value(const QtProperty* property) const
{
    return m_values.value(property, false);
}

QString QtBoolPropertyManager::valueText(const QtProperty* property) const
{
    // value() answers false for an unknown entry too, so membership is tested first to give empty
    // text instead of "False".
    if (!m_values.contains(property))
        return QString();
    return value(property) ? tr("True") : tr("False");
}

void QtBoolPropertyManager::setValue(QtProperty* property, bool value)
{
    auto it = m_values.find(property);
    if (it == m_values.end() || *it == value)
        return;
    *it = value;
    emit propertyChanged(property);
    emit valueChanged(property, value);
}

void QtBoolPropertyManager::initializeProperty(QtProperty* property)
{
    m_values.insert(property, false);
}

void QtBoolPropertyManager::uninitializeProperty(QtProperty* property)
{
    m_values.remove(property);
}

// -------------------------------------------------- QtVariantPropertyManager

QtVariantPropertyManager::QtVariantPropertyManager(QObject* parent)
    : QtAbstractPropertyManager(parent)
{
}

QtVariantPropertyManager::~QtVariantPropertyManager()
{
    clear();
}

int QtVariantPropertyManager::groupTypeId()
{
    // Outside the range of real meta types.
    return 0x7ff00001;
}

QtProperty* QtVariantPropertyManager::addProperty(int property_type, const QString& name)
{
    // The base addProperty() takes no type, so it is handed to initializeProperty() through this
    // member. It is reset afterwards so that an entry added through the base method does not
    // inherit the type of the previous one.
    m_pendingType = property_type;
    QtProperty* property = QtAbstractPropertyManager::addProperty(name);
    m_pendingType = 0;
    return property;
}

int QtVariantPropertyManager::propertyType(const QtProperty* property) const
{
    return m_values.value(property).type;
}

QVariant QtVariantPropertyManager::value(const QtProperty* property) const
{
    return m_values.value(property).value;
}

QString QtVariantPropertyManager::valueText(const QtProperty* property) const
{
    auto it = m_values.constFind(property);
    // Group entries serve as headings and show no value text, even if one was set.
    if (it == m_values.cend() || it->type == groupTypeId())
        return QString();
    return it->value.toString();
}

void QtVariantPropertyManager::setValue(QtProperty* property, const QVariant& value)
{
    auto it = m_values.find(property);
    if (it == m_values.end() || it->value == value)
        return;
    // The variant is stored as it comes, without conversion to the type given to addProperty().
    it->value = value;
    emit propertyChanged(property);
    emit valueChanged(property, value);
}

void QtVariantPropertyManager::initializeProperty(QtProperty* property)
{
    Data data;
    // The type is fixed here for the life of the entry; setValue() leaves it alone.
    data.type = m_pendingType;
    m_values.insert(property, data);
}

void QtVariantPropertyManager::uninitializeProperty(QtProperty* property)
{
    m_values.remove(property);
}
