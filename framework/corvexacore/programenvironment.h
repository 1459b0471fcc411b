#pragma once

#include "corvexa_global.h"

#include <QByteArray>
#include <QProcessEnvironment>

#include <mutex>

namespace Core {

// This program's own environment, which the programs it starts inherit, is
// changed through here once threads run, and read through here where a
// program starts: a program that starts on another thread while a variable
// is being set gets the environment from before or after the change, never
// a list that the C library is moving or has let go of. Qt sets and reads
// single variables under a lock of its own, but copies the whole
// environment (systemEnvironment()) without it.
class CORVEXA_EXPORT ProgramEnvironment
{
public:
    // As qputenv() and qunsetenv().
    static bool set(const char* name, const QByteArray& value);
    static bool unset(const char* name);
    // The environment as it stands, as QProcessEnvironment::systemEnvironment().
    static QProcessEnvironment copy();
    // Held while environ is read directly; nothing is set meanwhile.
    static std::unique_lock<std::mutex> hold();
};

} // namespace Core
