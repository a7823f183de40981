#include "platform/oracle/emulator/sql/StackDepth.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <pthread.h>

namespace {

// A stack reported as larger (an unlimited main thread) is taken at this size below its first check.
constexpr std::size_t kAssumedStack = std::size_t(8) << 20;
constexpr std::size_t kMinimumReserve = std::size_t(256) << 10;

// The lowest address the thread may use before the reserve: the stack grows down towards it.
std::uintptr_t lowestUsable(std::uintptr_t here)
{
    std::size_t size = 0;
    void *address = nullptr;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstack(&attributes, &address, &size);
        pthread_attr_destroy(&attributes);
    }
    auto low = reinterpret_cast<std::uintptr_t>(address);
    if (size == 0 || size > 8 * kAssumedStack || here < low || here - low > size) {
        size = kAssumedStack;
        low = here > size ? here - size : 0;
    }
    return low + std::max(kMinimumReserve, size / 4);
}

} // namespace

bool StackDepth::exhausted()
{
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    thread_local const std::uintptr_t limit = lowestUsable(here);
    return here < limit;
}
