#pragma once

// Fetch and load workers build large results that the GUI thread takes over and frees. With an
// arena per thread, the worker's arena grows a few pages per allocation and every cross-thread free
// takes that arena's lock: one shared arena is several times faster for this hand-over.
void useSingleAllocatorArena();
