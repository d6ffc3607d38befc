/*
 * Checks that the process can read its own resident memory and that the figure follows pages
 * really written.
 */
#include "platform/core/ProcessMemory.hpp"

#include <gtest/gtest.h>

#include <vector>

TEST(ProcessMemory, ResidentMemoryGrowsWithTouchedPages)
{
    std::optional<std::uint64_t> before = pf::residentMemoryBytes();
    ASSERT_TRUE(before);
    EXPECT_GT(*before, 0u);
    // 64 MiB written page by page become resident.
    std::vector<char> block(64u << 20, 1);
    std::optional<std::uint64_t> after = pf::residentMemoryBytes();
    ASSERT_TRUE(after);
    // Asks for 32 of the 64 MiB, which leaves room for other pages being given back meanwhile.
    EXPECT_GT(*after, *before + (32u << 20)) << block[block.size() / 2];
}
