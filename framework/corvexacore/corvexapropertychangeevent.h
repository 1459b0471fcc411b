#pragma once

#include <QEvent>

namespace Core {

// Sent to an object (type QEvent::User) when one of its framework properties
// changed while it sits in an observer that has property change events on.
// It is a QDynamicPropertyChangeEvent, so propertyName() names the property.
class CorvexaPropertyChangeEvent : public QDynamicPropertyChangeEvent
{
public:
    explicit CorvexaPropertyChangeEvent(const QByteArray& name)
        : QDynamicPropertyChangeEvent(name)
    {
        t = QEvent::User;
    }
};

} // namespace Core
