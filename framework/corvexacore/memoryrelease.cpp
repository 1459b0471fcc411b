/*
 * Asks glibc to trim its heap, reported as a LongOperation; with other C libraries it does
 * nothing.
 */
#include "memoryrelease.h"

#include "longoperation.h"

namespace Core {

namespace MemoryRelease {

void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    LongOperation giving(QStringLiteral("Giving freed memory back to the system"));
    giving.step();
    malloc_trim(0);
#endif
}

} // namespace MemoryRelease

} // namespace Core
