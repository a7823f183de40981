#include "platform/data/AllocatorArena.h"

#include <malloc.h>

void tuneAllocator()
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}
