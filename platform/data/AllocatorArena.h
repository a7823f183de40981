#pragma once

// Blocks of up to 32 MB (an editor's growing text, a page of rows, a column) come from the heap, and
// up to 64 MB freed at its top stay for the next result. glibc raises its limits that way itself,
// but only once such a block was freed; until then each larger copy of a growing buffer is a fresh
// mapping whose every page faults (tens of microseconds each on a virtual machine).
// Threads keep glibc's arena each: with one arena for the program, threads that allocate at once
// (Demo sessions reading side by side, a worker and the GUI thread) queue on its lock.
void tuneAllocator();
