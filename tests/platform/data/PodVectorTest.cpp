#include "platform/data/PodVector.h"

#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

constexpr size_t kMappedValues = PodMemory::mappedFrom / sizeof(qint64);

bool holdsSequence(const PodVector<qint64> &vector)
{
    for (size_t i = 0; i < vector.size(); ++i)
        if (vector[i] != qint64(i) * 7)
            return false;
    return true;
}

void fill(PodVector<qint64> &vector, size_t count)
{
    while (vector.size() < count)
        vector.push_back(qint64(vector.size()) * 7);
}

// Values survive every move of the storage: growing into a mapping, growing it, squeezing it back
// to a heap block, and the mappings are given back when the arrays go.
TEST(PodVectorTest, KeepsValuesAcrossHeapAndMappedStorage)
{
    const size_t mappedBefore = PodMemory::mappedBytes();
    {
        PodVector<qint64> grown;
        fill(grown, 3 * kMappedValues + 5);
        EXPECT_TRUE(holdsSequence(grown));
        EXPECT_GE(PodMemory::mappedBytes() - mappedBefore, grown.size() * sizeof(qint64));

        PodVector<qint64> squeezed;
        squeezed.reserve(2 * kMappedValues);
        fill(squeezed, kMappedValues / 2);
        squeezed.shrink_to_fit();
        EXPECT_TRUE(holdsSequence(squeezed));
        fill(squeezed, kMappedValues / 2 + 100);
        EXPECT_TRUE(holdsSequence(squeezed));

        PodVector<qint64> moved(std::move(grown));
        EXPECT_EQ(moved.size(), 3 * kMappedValues + 5);
        EXPECT_TRUE(holdsSequence(moved));
        grown.push_back(0); // a moved-from array starts again empty
        EXPECT_EQ(grown.size(), 1u);
    }
    EXPECT_EQ(PodMemory::mappedBytes(), mappedBefore);
}

} // namespace
