#include "platform/data/PodMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::atomic<size_t> mapped{0};

bool isMapped(size_t bytes)
{
    return bytes >= PodMemory::mappedFrom;
}

size_t mappingLength(size_t bytes)
{
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

void *map(size_t bytes)
{
    void *data = mmap(nullptr, mappingLength(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        throw std::bad_alloc();
    madvise(data, mappingLength(bytes), MADV_HUGEPAGE); // a hint: without huge pages it stays as it is
    mapped += mappingLength(bytes);
    return data;
}

void unmap(void *data, size_t bytes)
{
    munmap(data, mappingLength(bytes));
    mapped -= mappingLength(bytes);
}

void *remap(void *data, size_t oldBytes, size_t newBytes)
{
    void *moved = mremap(data, mappingLength(oldBytes), mappingLength(newBytes), MREMAP_MAYMOVE);
    if (moved == MAP_FAILED)
        throw std::bad_alloc();
    mapped += mappingLength(newBytes);
    mapped -= mappingLength(oldBytes);
    return moved;
}

void *allocate(size_t bytes)
{
    if (isMapped(bytes))
        return map(bytes);
    void *data = std::malloc(bytes);
    if (!data)
        throw std::bad_alloc();
    return data;
}

} // namespace

namespace PodMemory {

void *resize(void *data, size_t oldBytes, size_t newBytes)
{
    if (!data)
        return newBytes == 0 ? nullptr : allocate(newBytes);
    if (newBytes == 0) {
        release(data, oldBytes);
        return nullptr;
    }
    if (isMapped(oldBytes) && isMapped(newBytes))
        return remap(data, oldBytes, newBytes);
    if (!isMapped(oldBytes) && !isMapped(newBytes)) {
        void *moved = std::realloc(data, newBytes);
        if (!moved)
            throw std::bad_alloc();
        return moved;
    }
    // Across the line: into a new block of the other kind.
    void *moved = allocate(newBytes);
    std::memcpy(moved, data, std::min(oldBytes, newBytes));
    release(data, oldBytes);
    return moved;
}

void release(void *data, size_t bytes)
{
    if (!data)
        return;
    if (isMapped(bytes))
        unmap(data, bytes);
    else
        std::free(data);
}

size_t mappedBytes()
{
    return mapped;
}

} // namespace PodMemory
