#pragma once

#include <QFile>
#include <QString>

#include <sys/inotify.h>
#include <unistd.h>

namespace TestSupport {

// How often a file is opened from now on, by anyone: the mark of a reading
// that starts.
class OpenCounter
{
public:
    explicit OpenCounter(const QString& path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~OpenCounter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;

    bool isValid() const { return m_fd >= 0; }
    // The opens so far; -1 when they cannot be told.
    int opens()
    {
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; m_fd >= 0 && (length = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->mask & IN_OPEN)
                    ++m_opens;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return m_fd >= 0 ? m_opens : -1;
    }

private:
    int m_fd = -1;
    int m_opens = 0;
};

} // namespace TestSupport
