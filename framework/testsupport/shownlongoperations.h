#pragma once

#include <corvexacore/longoperation.h>
#include <corvexagui/longoperationdialog.h>

namespace TestSupport {

// While it lives, long operations show their window as in the workbench, at
// once, and let the event loop turn at every step, so that a test meets both
// with a small fixture; afterwards they are as they were.
class ShownLongOperations
{
public:
    ShownLongOperations()
        : m_delay(Core::LongOperation::windowDelay())
        , m_interval(Core::LongOperation::turnInterval())
    {
        CoreGui::LongOperationDialog::install();
        Core::LongOperation::setWindowDelay(0);
        Core::LongOperation::setTurnInterval(0);
    }
    ~ShownLongOperations()
    {
        Core::LongOperation::setWindowFactory({});
        Core::LongOperation::setWindowDelay(m_delay);
        Core::LongOperation::setTurnInterval(m_interval);
    }
    ShownLongOperations(const ShownLongOperations&) = delete;
    ShownLongOperations& operator=(const ShownLongOperations&) = delete;

private:
    const int m_delay;
    const int m_interval;
};

} // namespace TestSupport
