/*
 * Hands out the two process-wide managers, each built by the first call that asks for it, and
 * holds the busy flag.
 */
#include "corvexacoreapplication.h"

#include "contextmanager.h"
#include "objectmanager.h"

#include <atomic>

namespace Core {

// Atomic, so threads can set and read it without a lock.
static std::atomic<bool> s_applicationBusy { false };

ObjectManager* CorvexaCoreApplication::objectManager()
{
    static ObjectManager* manager = new ObjectManager;
    return manager;
}

ContextManager* CorvexaCoreApplication::contextManager()
{
    static ContextManager* manager = new ContextManager;
    return manager;
}

void CorvexaCoreApplication::setApplicationBusy(bool busy)
{
    s_applicationBusy = busy;
}

bool CorvexaCoreApplication::applicationBusy()
{
    return s_applicationBusy;
}

} // namespace Core
