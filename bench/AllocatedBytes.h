#pragma once

#include "platform/data/PodMemory.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <malloc.h>
#include <thread>

// Bytes held from the allocator now, small blocks and mapped ones, and in the memory tables' own
// mappings.
inline size_t allocatedBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd + PodMemory::mappedBytes();
}

// The most bytes held from the allocator above the start while it samples, every 2 ms on a thread
// of its own. A sample takes the allocator's locks: keep it out of timed runs.
class PeakAllocation
{
public:
    PeakAllocation()
        : m_base(allocatedBytes())
        , m_peak(m_base)
        , m_sampler([this] {
            while (!m_stop) {
                sample();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        })
    {
    }
    ~PeakAllocation() { stop(); }
    PeakAllocation(const PeakAllocation &) = delete;
    PeakAllocation &operator=(const PeakAllocation &) = delete;

    // Stops sampling; the peak and what is held now, above the start.
    double peakBytes()
    {
        stop();
        return double(m_peak) - double(m_base);
    }
    double heldBytes() const { return double(allocatedBytes()) - double(m_base); }

private:
    void sample() { m_peak = std::max(m_peak.load(), allocatedBytes()); }
    void stop()
    {
        if (m_sampler.joinable()) {
            m_stop = true;
            m_sampler.join();
            sample();
        }
    }

    const size_t m_base;
    std::atomic<size_t> m_peak;
    std::atomic<bool> m_stop = false;
    std::thread m_sampler;
};
