#include "platform/oracle/emulator/database/CallMemory.h"

#include "platform/oracle/driver/OracleError.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace {

thread_local CallMemory *outermost = nullptr;

// Growth worth handing back: less stays in the heap for the next call.
constexpr qint64 givenBackAbove = 64LL << 20;

} // namespace

CallMemory::CallMemory(qint64 limit)
    : m_outer(outermost)
    , m_limit(limit)
{
    if (!m_outer)
        outermost = this;
}

CallMemory::~CallMemory()
{
    if (m_outer)
        return;
    outermost = nullptr;
    if (m_start > 0 && (m_peak - m_start > givenBackAbove || residentBytes() - m_start > givenBackAbove))
        malloc_trim(0);
}

void CallMemory::check()
{
    CallMemory &call = m_outer ? *outermost : *this;
    const qint64 resident = residentBytes();
    // The size is first read at the call's first check: the many short calls read nothing.
    if (call.m_start == 0)
        call.m_start = resident;
    call.m_peak = qMax(call.m_peak, resident);
    if (call.m_start > 0 && call.m_limit > 0 && resident - call.m_start > call.m_limit) {
        // What the call built so far goes with the error; the program keeps running.
        throw OracleError::fromCode(4030, QStringLiteral("out of process memory when trying to allocate more than %1 MB for one call")
                                              .arg(call.m_limit >> 20));
    }
}

qint64 CallMemory::residentBytes()
{
    // /proc/self/statm: total and resident size in pages.
    const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return 0;
    char text[128];
    const ssize_t read = ::read(file, text, sizeof text - 1);
    ::close(file);
    if (read <= 0)
        return 0;
    text[read] = '\0';
    long long total = 0;
    long long resident = 0;
    if (std::sscanf(text, "%lld %lld", &total, &resident) != 2)
        return 0;
    return resident * sysconf(_SC_PAGESIZE);
}
