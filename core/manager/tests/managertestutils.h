#pragma once

#include <interfaces/idesignmanager.h>

#include <testsupport/fakedesign.h>

#include <QCoreApplication>
#include <QEvent>
#include <QString>

using IDM = TervalonCore::Interfaces::IDesignManager;

namespace ManagerTests {

// Runs the deletions that closing designs left to the event loop, so that a
// check sees the designs gone.
inline void processDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A design of the session named "ostrel.dsp.<name>" version 1.
inline TestSupport::FakeDesign* makeDesign(const QString& name, bool modified = false, bool busy = false,
                                           const QString& file = {})
{
    auto* design = new TestSupport::FakeDesign;
    design->vendor = QStringLiteral("ostrel");
    design->library = QStringLiteral("dsp");
    design->name = name;
    design->major = 1;
    design->modified = modified;
    design->busy = busy;
    design->designFile = file;
    return design;
}

// A design whose saving fails, as on a full or read-only disk.
class UnsavableDesign : public TestSupport::FakeDesign
{
public:
    bool saveDesign(QString* error_msg = nullptr) override
    {
        if (error_msg)
            *error_msg = QStringLiteral("Disk full while saving ") + name;
        return false;
    }
};

} // namespace ManagerTests
