// Tables of records that start all zero, in memory the system maps when first used.
#include "z/program.h"
#include "z/zeroed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

bool AllZero(const void* p, std::size_t n)
{
    const auto* bytes = static_cast<const unsigned char*>(p);
    return std::all_of(bytes, bytes + n, [](unsigned char b) { return b == 0; });
}

TEST(ZeroedArray, StartsAsValueInitialisedRecordsCopiesWholeAndClears)
{
    // Memory freed just before is handed out again: it must be zero once more.
    for (int round = 0; round < 3; ++round) {
        ZeroedArray<PrgTable> tables(12);
        ASSERT_EQ(tables.size(), 12u);
        EXPECT_TRUE(AllZero(tables.data(), 12 * sizeof(PrgTable))) << "round " << round;
        for (PrgTable& t : tables) {
            t.Count = 5;
            std::memset(t.Items[7].Name, 'x', 32);
        }
    }

    ZeroedArray<PrgTable> a(2);
    a[1].Count = 3;
    a.at(1).Items[2].PmtPid = 0x100;
    ZeroedArray<PrgTable> b = a;
    b[1].Count = 4;
    EXPECT_EQ(a[1].Count, 3);
    EXPECT_EQ(b.at(1).Items[2].PmtPid, 0x100);
    a = b;
    EXPECT_EQ(a[1].Count, 4);
    EXPECT_THROW(a.at(2), std::out_of_range);
    a.Clear();
    EXPECT_TRUE(AllZero(a.data(), 2 * sizeof(PrgTable)));
    EXPECT_EQ(b[1].Count, 4);

    for (const ZeroedArray<CaEmmList>& none : { ZeroedArray<CaEmmList>(0), ZeroedArray<CaEmmList>() }) {
        EXPECT_TRUE(none.empty());
        EXPECT_EQ(none.begin(), none.end());
    }
}

} // namespace
