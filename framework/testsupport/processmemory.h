#pragma once

#include <QByteArray>
#include <QFile>

// The memory figures benchmarks print beside their times, read from the
// process's own status on Linux.
namespace TestSupport {

// A field of the process's status in kB ("VmHWM:", "VmRSS:"), 0 where unknown.
inline qint64 processStatusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name(field);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The peak resident memory of the process in kB, 0 where unknown.
inline qint64 peakMemoryKb()
{
    return processStatusKb("VmHWM:");
}

// Starts a new peak from the current resident memory, where the kernel allows it.
inline void resetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace TestSupport
