#include "tervalonprocess.h"

namespace TervalonCore {

TervalonProcess::TervalonProcess(const QString& taskName, bool enableLogging,
                                 bool readProcessBuffers, QObject* parent)
    : Core::CorvexaProcess(taskName, enableLogging, readProcessBuffers, parent)
{
}

TervalonProcess::~TervalonProcess() = default;

void TervalonProcess::stopProcess()
{
    Core::CorvexaProcess::stopProcess();
}

} // namespace TervalonCore
