#include "appmemory.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace AppMemory {

void install()
{
#ifdef __GLIBC__
    // glibc maps blocks above its mmap threshold apart and unmaps them when freed, and gives
    // the free top of the heap back above its trim threshold. It raises both when it sees
    // large blocks freed, but only after the fact, and never above 32 MiB and twice that:
    // fixed at those values from the start, a freed result stays in the heap for the next.
    constexpr int mmapThreshold = 32 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, mmapThreshold);
    mallopt(M_TRIM_THRESHOLD, 2 * mmapThreshold);
#endif
}

} // namespace AppMemory
