#pragma once

#include "corvexa_global.h"

namespace Core {

class ContextManager;
class ObjectManager;

// Process-wide services of the framework that need no GUI: the object pool,
// the context manager and the application's busy flag.
class CORVEXA_EXPORT CorvexaCoreApplication
{
public:
    // Created on first use and never destroyed, so pool objects outlive every
    // manager's finalisation.
    static ObjectManager* objectManager();
    // Created on first use on the GUI thread, like the objects that use it.
    static ContextManager* contextManager();

    static void setApplicationBusy(bool busy);
    static bool applicationBusy();

private:
    CorvexaCoreApplication() = delete;
};

} // namespace Core
