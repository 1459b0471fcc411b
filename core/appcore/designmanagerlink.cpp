/*
 * Gives the application core a narrow way into the design manager. Some functions call the manager
 * directly, while invoke(), canInvoke() and the connect functions look a method up by name at run
 * time, so a missing name gives false instead of a build error.
 */
#include "designmanagerlink.h"

#include <interfaces/idesign.h>
#include <manager/designmanager.h>


#include <QMetaMethod>
#include <QMetaObject>

namespace TervalonCore {
namespace DesignManagerLink {

namespace {

// Scans inherited methods too, base classes first, and returns the first match, or an invalid
// method for a null object or an unknown name. A slot with default arguments can pass the
// no-argument test, because moc lists its shorter forms separately.
QMetaMethod findMethod(const QObject* object, const char* name, QMetaMethod::MethodType type,
                       bool withoutArguments)
{
    if (!object)
        return QMetaMethod();
    const QMetaObject* meta = object->metaObject();
    const QByteArray wanted(name);
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != wanted || method.methodType() != type)
            continue;
        if (withoutArguments && method.parameterCount() != 0)
            continue;
        return method;
    }
    return QMetaMethod();
}

QMetaMethod callable(const QObject* object, const char* name)
{
    QMetaMethod method = findMethod(object, name, QMetaMethod::Slot, true);
    if (!method.isValid())
        method = findMethod(object, name, QMetaMethod::Method, true);
    return method;
}

} // namespace

bool invoke(const char* name)
{
    QObject* manager = DesignManager::instance();
    const QMetaMethod method = callable(manager, name);
    // The direct connection runs the method before invoke() returns; true means that it was called
    // and says nothing of its outcome.
    return method.isValid() && method.invoke(manager, Qt::DirectConnection);
}

bool canInvoke(const char* name)
{
    return callable(DesignManager::instance(), name).isValid();
}

QStringList activeDesignIds()
{
    return DesignManager::instance()->activeDesignIds();
}

bool addDesignFromArguments(const QStringList& arguments)
{
    return DesignManager::instance()->addDesignFromArguments(arguments, true);
}

bool autoMaximizeDesignWidget()
{
    return DesignManager::instance()->autoMaximizeDesignWidget();
}

Interfaces::IDesign* activeDesign()
{
    // value(0) yields null for an empty list, where first() would not be allowed.
    return DesignManager::instance()->activeDesigns().value(0);
}

bool connectSignal(const char* signalName, QObject* receiver, const char* slotName)
{
    return connectByName(DesignManager::instance(), signalName, receiver, slotName);
}

bool connectByName(QObject* sender, const char* signalName, QObject* receiver, const char* slotName)
{
    const QMetaMethod signal = findMethod(sender, signalName, QMetaMethod::Signal, false);
    const QMetaMethod slot = findMethod(receiver, slotName, QMetaMethod::Slot, true);
    if (!signal.isValid() || !slot.isValid())
        return false;
    // Qt drops signal arguments the slot does not take. Connecting the same pair twice makes the
    // slot run twice per signal.
    return bool(QObject::connect(sender, signal, receiver, slot));
}

} // namespace DesignManagerLink
} // namespace TervalonCore
