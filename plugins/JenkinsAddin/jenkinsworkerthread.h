#pragma once

#include <QPointer>

class QThread;

namespace Plugins {
namespace Jenkins {

class JenkinsWorker;

// Runs one JenkinsWorker on a thread of its own for its owner (the manager's
// health flow, the deployer's job creations). The worker is freed on its own
// thread when the thread ends; stop() asks the thread to quit and waits for
// it, so no reply is handled while the worker goes.
class JenkinsWorkerThread
{
public:
    JenkinsWorkerThread();
    ~JenkinsWorkerThread();
    JenkinsWorkerThread(const JenkinsWorkerThread&) = delete;
    JenkinsWorkerThread& operator=(const JenkinsWorkerThread&) = delete;

    // Null once stopped.
    JenkinsWorker* worker() const;
    QThread* thread() const { return m_thread; }
    bool isRunning() const;
    // True when the thread ended in time (the worker is then gone).
    bool stop(int timeout_msec = 10000);

private:
    QThread* m_thread = nullptr;
    QPointer<JenkinsWorker> m_worker;
};

} // namespace Jenkins
} // namespace Plugins
