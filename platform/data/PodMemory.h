#pragma once

#include <cstddef>

// The storage of PodVector. Blocks from `mappedFrom` bytes on live in mappings of their own that
// grow by remapping their pages, in huge pages where the system allows: the allocator hands a
// large block out of its heap whenever the heap has room, and then grows it by copying, and fresh
// small pages fault one by one. Smaller blocks come from malloc.
namespace PodMemory {

constexpr size_t mappedFrom = size_t(1) << 20;

// The block `data` of `oldBytes` resized to `newBytes` (its first bytes kept), or a new one for
// null data; null for zero bytes. Throws std::bad_alloc.
void *resize(void *data, size_t oldBytes, size_t newBytes);
void release(void *data, size_t bytes);

// Bytes held in mappings now, which the allocator's own figures leave out.
size_t mappedBytes();

} // namespace PodMemory
