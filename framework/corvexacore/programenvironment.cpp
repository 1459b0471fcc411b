#include "programenvironment.h"

namespace Core {

namespace {

std::mutex& environmentMutex()
{
    // Lives as long as the program: a thread may still start a program
    // while static objects are destroyed.
    static auto* mutex = new std::mutex;
    return *mutex;
}

} // namespace

bool ProgramEnvironment::set(const char* name, const QByteArray& value)
{
    const std::lock_guard<std::mutex> locked(environmentMutex());
    return qputenv(name, value);
}

bool ProgramEnvironment::unset(const char* name)
{
    const std::lock_guard<std::mutex> locked(environmentMutex());
    return qunsetenv(name);
}

QProcessEnvironment ProgramEnvironment::copy()
{
    const std::lock_guard<std::mutex> locked(environmentMutex());
    return QProcessEnvironment::systemEnvironment();
}

std::unique_lock<std::mutex> ProgramEnvironment::hold()
{
    return std::unique_lock<std::mutex>(environmentMutex());
}

} // namespace Core
