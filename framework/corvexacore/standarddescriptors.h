#pragma once

#include <algorithm>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Core {

// In a child between fork and exec: nothing of this program's stays open in
// the program it runs but standard input, output and error (the web
// engine's sockets and shared memory, a lock, a pipe another program waits
// to see closed). Marked to close on exec rather than closed: whoever forked
// may still need its own pipe until the exec (one that reports a failed
// exec). Only async-signal-safe calls; header-only, for a program that
// starts on Qt Core alone.
inline void keepOnlyStandardDescriptors()
{
#ifdef SYS_close_range
    if (::syscall(SYS_close_range, 3U, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
#endif
    rlimit limit{};
    const rlim_t last = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                            ? std::min<rlim_t>(limit.rlim_cur, 1 << 20)
                            : 1 << 16;
    for (int descriptor = 3; rlim_t(descriptor) < last; ++descriptor) {
        const int flags = ::fcntl(descriptor, F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
    }
}

} // namespace Core
