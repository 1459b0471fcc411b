#include "eventloopwatch.h"

#ifdef TRV_EVENT_LOOP_WATCH

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <cerrno>
#include <csignal>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

namespace Core {

// Named, not anonymous: the sources of a library are compiled in batches.
namespace EventLoopWatchState {

using Clock = std::chrono::steady_clock;

std::atomic<bool> watching{false};
std::atomic<quint64> beats{0};
std::atomic<bool> operationUnderway{false};

// The main thread's stack, taken by the signal handler there and read by the
// watching thread once the count is set.
constexpr int maxFrames = 48;
void* stackFrames[maxFrames];
std::atomic<int> stackFrameCount{-1};
std::atomic<bool> stackInOperation{false};

// A signal nothing else of the program uses; its handler only walks the
// stack, which the watch walked once before so that nothing is loaded then.
int stackSignal()
{
    return SIGRTMIN + 5;
}

void takeStack(int)
{
    const int saved = errno;
    stackInOperation.store(operationUnderway.load(std::memory_order_relaxed), std::memory_order_relaxed);
    stackFrameCount.store(::backtrace(stackFrames, maxFrames), std::memory_order_release);
    errno = saved;
}

QMutex& reportsMutex()
{
    static QMutex mutex;
    return mutex;
}

QStringList& keptReports()
{
    static QStringList reports;
    return reports;
}

QString frameText(int index, void* address)
{
    QString text = QStringLiteral("  #%1 ").arg(index);
    Dl_info info = {};
    void* entry = nullptr;
    if (::dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0 || !info.dli_fname)
        return text + QStringLiteral("0x%1").arg(quintptr(address), 0, 16);
    const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
    const quintptr offset = quintptr(address) - quintptr(info.dli_fbase);
    // The program itself is named as it was started ("./bench"), which
    // means nothing from another folder.
    QString module = QString::fromLocal8Bit(info.dli_fname);
    if (!module.startsWith(QLatin1Char('/')))
        module = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    text += module + QStringLiteral("+0x%1").arg(offset, 0, 16);
    // Hidden functions have no symbol of their own: the nearest exported one
    // before them would name the wrong function.
    const bool named = symbol && info.dli_sname && info.dli_saddr
                       && quintptr(address) < quintptr(info.dli_saddr) + symbol->st_size;
    if (named) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        text += QLatin1Char(' ') + QString::fromLocal8Bit(status == 0 && demangled ? demangled : info.dli_sname);
        std::free(demangled);
    }
    return text;
}

// The loop's turns beat: each wake of the dispatcher, and a timer that wakes
// it while nothing else comes, so that an idle loop is not taken for a held
// one. The steps of long operations beat as well.
class Watch : public QObject
{
public:
    Watch(const QString& log, int thresholdMs)
        : m_log(log)
        , m_threshold(thresholdMs)
        , m_mainThread(::pthread_self())
    {
        const QStringList arguments = QCoreApplication::arguments();
        m_program = arguments.join(QLatin1Char(' ')).left(300);
        if (::pthread_getcpuclockid(m_mainThread, &m_cpuClock) != 0)
            m_cpuClock = CLOCK_THREAD_CPUTIME_ID;
        void* warm[4];
        ::backtrace(warm, 4);
        struct sigaction action = {};
        action.sa_handler = takeStack;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(stackSignal(), &action, &m_previousAction);
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
            connect(dispatcher, &QAbstractEventDispatcher::awake, this, &EventLoopWatch::beat, Qt::DirectConnection);
            connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &EventLoopWatch::beat,
                    Qt::DirectConnection);
        }
        startTimer(std::chrono::milliseconds(m_threshold / 10 > 0 ? m_threshold / 10 : 1), Qt::CoarseTimer);
        m_thread = std::thread([this] { watch(); });
    }

    ~Watch() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
        ::sigaction(stackSignal(), &m_previousAction, nullptr);
    }

protected:
    void timerEvent(QTimerEvent*) override { EventLoopWatch::beat(); }

private:
    void watch()
    {
        quint64 seen = beats.load(std::memory_order_relaxed);
        Clock::time_point since = Clock::now();
        qint64 cpuSince = cpuMs();
        bool reported = false;
        const auto period = std::chrono::milliseconds(qBound(1, m_threshold / 20, 50));
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stopping) {
            m_wake.wait_for(lock, period);
            if (m_stopping)
                break;
            const quint64 count = beats.load(std::memory_order_relaxed);
            const Clock::time_point now = Clock::now();
            const qint64 held = std::chrono::duration_cast<std::chrono::milliseconds>(now - since).count();
            if (count != seen) {
                if (reported)
                    report(QStringLiteral("held %1 s in all, pid %2\n").arg(seconds(held)).arg(::getpid()));
                seen = count;
                since = now;
                cpuSince = cpuMs();
                reported = false;
            } else if (!reported && held >= m_threshold) {
                report(heldReport(held, cpuMs() - cpuSince));
                reported = true;
            }
        }
    }

    QString heldReport(qint64 held, qint64 cpu)
    {
        stackFrameCount.store(-1, std::memory_order_relaxed);
        int frames = -1;
        if (::pthread_kill(m_mainThread, stackSignal()) == 0) {
            for (int waited = 0; waited < 500 && frames < 0; ++waited) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                frames = stackFrameCount.load(std::memory_order_acquire);
            }
        }
        const bool inOperation = frames >= 0 ? stackInOperation.load(std::memory_order_relaxed)
                                             : operationUnderway.load(std::memory_order_relaxed);
        QString text = QStringLiteral("Event loop held %1 s %2 (main thread on a processor %3 s), at %4, pid %5: %6\n")
                           .arg(seconds(held),
                                inOperation ? QStringLiteral("between two steps of a long operation")
                                            : QStringLiteral("outside a long operation"),
                                seconds(cpu), QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                           .arg(::getpid())
                           .arg(m_program);
        // Frame 0 is the handler's own.
        for (int i = 1; i < frames; ++i)
            text += frameText(i, stackFrames[i]) + QLatin1Char('\n');
        if (frames < 0)
            text += QStringLiteral("  (the main thread's stack could not be taken)\n");
        return text;
    }

    void report(const QString& text)
    {
        {
            QMutexLocker locker(&reportsMutex());
            keptReports().append(text);
        }
        if (m_log.isEmpty())
            return;
        const QByteArray path = QFile::encodeName(m_log);
        const int file = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (file < 0)
            return;
        // One write, so that the reports of the programs a suite runs side by
        // side do not mix.
        const QByteArray bytes = text.toLocal8Bit();
        [[maybe_unused]] const ssize_t written = ::write(file, bytes.constData(), size_t(bytes.size()));
        ::close(file);
    }

    qint64 cpuMs() const
    {
        timespec spent = {};
        if (::clock_gettime(m_cpuClock, &spent) != 0)
            return 0;
        return qint64(spent.tv_sec) * 1000 + spent.tv_nsec / 1000000;
    }

    static QString seconds(qint64 ms) { return QString::number(double(ms) / 1000.0, 'f', 1); }

    QString m_log;
    QString m_program;
    int m_threshold;
    pthread_t m_mainThread;
    clockid_t m_cpuClock = CLOCK_THREAD_CPUTIME_ID;
    struct sigaction m_previousAction = {};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

Watch* runningWatch = nullptr;

void stopAtTheEnd()
{
    EventLoopWatch::stop();
}

// Every program of a test build watches itself where its environment asks.
void startFromEnvironment()
{
    const QString log = qEnvironmentVariable("TRV_EVENT_LOOP_WATCH");
    if (log.isEmpty())
        return;
    int threshold = qEnvironmentVariableIntValue("TRV_EVENT_LOOP_WATCH_MS");
    if (threshold <= 0)
        threshold = 1000;
    // The instrumented build runs everything several times slower.
    const int slowdown = qEnvironmentVariableIntValue("TRV_TEST_SLOWDOWN");
    if (slowdown > 1)
        threshold *= slowdown;
    EventLoopWatch::start(log, threshold);
}

} // namespace EventLoopWatchState

using namespace EventLoopWatchState;

Q_COREAPP_STARTUP_FUNCTION(startFromEnvironment)

bool EventLoopWatch::isBuiltIn()
{
    return true;
}

bool EventLoopWatch::start(const QString& log, int thresholdMs)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread() || thresholdMs <= 0)
        return false;
    stop();
    runningWatch = new Watch(log, thresholdMs);
    watching.store(true, std::memory_order_relaxed);
    beat();
    static bool stopsAtTheEnd = false;
    if (!stopsAtTheEnd) {
        stopsAtTheEnd = true;
        qAddPostRoutine(stopAtTheEnd);
    }
    return true;
}

void EventLoopWatch::stop()
{
    watching.store(false, std::memory_order_relaxed);
    delete runningWatch;
    runningWatch = nullptr;
}

bool EventLoopWatch::isRunning()
{
    return runningWatch != nullptr;
}

QStringList EventLoopWatch::takeReports()
{
    QMutexLocker locker(&reportsMutex());
    QStringList reports;
    reports.swap(keptReports());
    return reports;
}

void EventLoopWatch::beat()
{
    if (watching.load(std::memory_order_relaxed))
        beats.fetch_add(1, std::memory_order_relaxed);
}

void EventLoopWatch::setOperationUnderway(bool underway)
{
    operationUnderway.store(underway, std::memory_order_relaxed);
}

} // namespace Core

#else

namespace Core {

bool EventLoopWatch::isBuiltIn()
{
    return false;
}

bool EventLoopWatch::start(const QString&, int)
{
    return false;
}

void EventLoopWatch::stop() {}

bool EventLoopWatch::isRunning()
{
    return false;
}

QStringList EventLoopWatch::takeReports()
{
    return QStringList();
}

void EventLoopWatch::beat() {}

void EventLoopWatch::setOperationUnderway(bool) {}

} // namespace Core

#endif
