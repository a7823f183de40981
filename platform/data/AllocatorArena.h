#pragma once

// Fetch and load workers build large results that the GUI thread takes over and frees. With an
// arena per thread, the worker's arena grows a few pages per allocation and every cross-thread free
// takes that arena's lock: one shared arena is several times faster for this hand-over.
// Blocks of up to 32 MB (an editor's growing text, a page of rows, a column) come from the heap, and
// up to 64 MB freed at its top stay for the next result. glibc raises its limits that way itself,
// but only once such a block was freed; until then each larger copy of a growing buffer is a fresh
// mapping whose every page faults (tens of microseconds each on a virtual machine).
void tuneAllocator();
