#include "jenkinsworkerthread.h"

#include "jenkinsworker.h"

#include <logging/logger.h>

#include <QThread>

namespace Plugins {
namespace Jenkins {

JenkinsWorkerThread::JenkinsWorkerThread()
    : m_thread(new QThread)
    , m_worker(new JenkinsWorker)
{
    m_thread->setObjectName(QStringLiteral("Jenkins Worker"));
    // The thread's last act is to free the objects scheduled on it.
    QObject::connect(m_thread, &QThread::finished, m_worker.data(), &QObject::deleteLater);
    m_worker->moveToThread(m_thread);
    m_thread->start(QThread::InheritPriority);
}

JenkinsWorkerThread::~JenkinsWorkerThread()
{
    if (stop())
        delete m_thread;
}

JenkinsWorker* JenkinsWorkerThread::worker() const
{
    return m_worker.data();
}

bool JenkinsWorkerThread::isRunning() const
{
    return m_thread && m_thread->isRunning();
}

bool JenkinsWorkerThread::stop(int timeout_msec)
{
    if (!m_thread->isRunning())
        return true;
    m_thread->quit();
    if (m_thread->wait(timeout_msec))
        return true;
    // Leaving the worker and its thread alive is safer than freeing them
    // under a request that still runs.
    Logging::Logger::instance()->logMessage(QString(), Logging::Logger::Warning,
                                            QStringLiteral("The Jenkins worker thread did not stop within %1 seconds.")
                                                .arg(timeout_msec / 1000));
    return false;
}

} // namespace Jenkins
} // namespace Plugins
