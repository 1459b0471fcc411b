// A tool as a small C program is written: it starts a program that starts a
// daemon (setsid sleep <seconds>), says its id and leaves it, then waits for
// all of its children until none is left (wait() until ECHILD), saying whom
// it reaped.
// It ends with 3 when it reaps a process it did not start.
//
//   trv-waits-for-children <seconds>

#include <cerrno>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const pid_t child = ::fork();
    if (child < 0)
        return 2;
    if (child == 0) {
        const pid_t daemon = ::fork();
        if (daemon == 0) {
            ::execlp("setsid", "setsid", "sleep", argv[1], static_cast<char*>(nullptr));
            ::_exit(127);
        }
        std::printf("daemon %d\n", int(daemon));
        std::fflush(stdout);
        ::_exit(daemon > 0 ? 0 : 2);
    }
    std::printf("started %d\n", int(child));
    std::fflush(stdout);
    while (true) {
        int status = 0;
        const pid_t reaped = ::wait(&status);
        if (reaped < 0 && errno == EINTR)
            continue;
        if (reaped < 0)
            break;
        if (reaped != child) {
            std::printf("reaped %d, which it did not start\n", int(reaped));
            return 3;
        }
        std::printf("reaped %d\n", int(reaped));
        std::fflush(stdout);
    }
    std::printf("no child left\n");
    return errno == ECHILD ? 0 : 2;
}
