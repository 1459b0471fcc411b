#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Core {

namespace MemoryRelease {

// Hands the memory that the program freed back to the system. The C library
// keeps what a large piece of work (a script of a million lines read, its
// design made and let go of) held for the program's next allocations, so
// that after it the program stays as large as the work made it; called once
// such work is over.
inline void giveBackFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace MemoryRelease

} // namespace Core
