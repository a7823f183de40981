#include "platform/data/BitFlags.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Erasing moves the flags after the erased one across word edges: checked against std::vector<bool>
// for every position of sizes around one, two and three words.
TEST(BitFlagsTest, EraseKeepsTheOtherFlagsInOrderAcrossWordEdges)
{
    for (const size_t size : {1, 2, 63, 64, 65, 127, 128, 129, 191, 192, 193}) {
        for (size_t erased = 0; erased < size; ++erased) {
            BitFlags flags;
            std::vector<bool> expected;
            for (size_t i = 0; i < size; ++i) {
                const bool on = (i * 7 + size) % 3 == 0;
                flags.push_back(on);
                expected.push_back(on);
            }
            flags.erase(erased);
            expected.erase(expected.begin() + qsizetype(erased));
            // Flags pushed after an erase land behind the moved ones.
            flags.push_back(true);
            expected.push_back(true);
            ASSERT_EQ(flags.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(flags[i], expected[i]) << "size " << size << ", erased " << erased << ", flag " << i;
        }
    }
}

TEST(BitFlagsTest, SetChangesOneFlag)
{
    BitFlags flags;
    for (int i = 0; i < 130; ++i)
        flags.push_back(false);
    flags.set(64, true);
    flags.set(129, true);
    flags.set(129, false);
    for (size_t i = 0; i < flags.size(); ++i)
        EXPECT_EQ(flags[i], i == 64) << i;
}

} // namespace
