#pragma once

#include "tervaloncore_global.h"

#include <corvexacore/corvexaprocess.h>

namespace TervalonCore {

// The core's tool process: the framework's process task under the name every
// build step, version-control operation and vendor-tool runner of the
// workbench uses to start an external program. Programs get their arguments
// as a list (no shell), output lines go to the task's log, and a non-zero
// exit, a crash or a stop ends the run failed.
class TERVALONCORE_EXPORT TervalonProcess : public Core::CorvexaProcess
{
    Q_OBJECT

public:
    explicit TervalonProcess(const QString& taskName, bool enableLogging = true,
                             bool readProcessBuffers = true, QObject* parent = nullptr);
    ~TervalonProcess() override;

public slots:
    void stopProcess() override;
};

} // namespace TervalonCore
