#include "corvexacoreapplication.h"

#include "objectmanager.h"

#include <atomic>

namespace Core {

static std::atomic<bool> s_applicationBusy { false };

ObjectManager* CorvexaCoreApplication::objectManager()
{
    static ObjectManager* manager = new ObjectManager;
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
