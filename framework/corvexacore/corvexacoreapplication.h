#pragma once

#include "corvexa_global.h"

namespace Core {

class ObjectManager;

// Process-wide services of the framework that need no GUI: the object pool and
// the application's busy flag.
class CORVEXA_EXPORT CorvexaCoreApplication
{
public:
    // Created on first use and never destroyed, so pool objects outlive every
    // manager's finalisation.
    static ObjectManager* objectManager();

    static void setApplicationBusy(bool busy);
    static bool applicationBusy();

private:
    CorvexaCoreApplication() = delete;
};

} // namespace Core
