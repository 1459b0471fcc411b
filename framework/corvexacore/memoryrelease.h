#pragma once

#include "corvexa_global.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Core {

namespace MemoryRelease {

// Hands the memory that the program freed back to the system. The C library
// keeps what a large piece of work (a script of a million lines read, its
// design made and let go of) held for the program's next allocations, so
// that after it the program stays as large as the work made it; called once
// such work is over. Handing back hundreds of megabytes takes the system a
// tenth of a second, during which the allocator takes no other request: on
// the main thread the event loop first gets the turn that is due (the window
// painted after what freed them), so that the two never add up to one wait.
CORVEXA_EXPORT void giveBackFreedMemory();

// Gathers the small blocks freed since the last call into the C library's
// lists of free memory. glibc leaves a freed small block aside and gathers
// all of them at its next request for a larger block, which then pays for
// every small block freed since: after a million items let go of between two
// turns of the event loop, the turn that paints next waits a tenth of a
// second for it. Called after each slice of such freeing, every slice pays
// for its own blocks.
inline void gatherFreedBlocks()
{
#if defined(__GLIBC__)
    // A request past the sizes glibc keeps aside (and past its per-thread
    // cache) makes it gather them first; the block itself goes back at once.
    void* volatile block = malloc(4096);
    free(block);
#endif
}

} // namespace MemoryRelease

} // namespace Core
