/*
 * Limits glibc's malloc to one arena shared by all threads.
 */
#include "platform/data/AllocatorArena.h"

#include <malloc.h>

void useSingleAllocatorArena()
{
    mallopt(M_ARENA_MAX, 1);
}
