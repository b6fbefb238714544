// Tables of records that start all zero, in memory the system maps when first used.
#include "z/program.h"
#include "z/zeroed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <utility>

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

// Clear empties whatever was changed since the array was made or last cleared, through any
// way of reaching a record, however often the two alternate; a copy carries what was changed.
TEST(ZeroedArray, ClearEmptiesEveryRecordChangedSinceTheLastClearHoweverItWasReached)
{
    const struct {
        const char* way;
        std::function<void(ZeroedArray<PrgTable>&, int32_t)> write;
    } ways[] = {
        { "index", [](ZeroedArray<PrgTable>& t, int32_t v) { t[1].Count = v; } },
        { "at", [](ZeroedArray<PrgTable>& t, int32_t v) { t.at(1).Items[3].PmtPid = uint16_t(v); } },
        { "data", [](ZeroedArray<PrgTable>& t, int32_t v) { t.data()[1].Count = v; } },
        { "range", [](ZeroedArray<PrgTable>& t, int32_t v) {
              for (PrgTable& table : t)
                  table.Count = v;
          } },
        { "copy", [](ZeroedArray<PrgTable>& t, int32_t v) {
              ZeroedArray<PrgTable> other(2);
              other[0].Count = v;
              t = other;
          } },
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        ZeroedArray<PrgTable> tables(2);
        tables.Clear();  // nothing changed yet
        for (int32_t round = 1; round <= 3; ++round) {
            w.write(tables, round);
            EXPECT_FALSE(AllZero(std::as_const(tables).data(), 2 * sizeof(PrgTable))) << "round " << round;
            const ZeroedArray<PrgTable> copy = tables;
            tables.Clear();
            EXPECT_TRUE(AllZero(std::as_const(tables).data(), 2 * sizeof(PrgTable))) << "round " << round;
            EXPECT_FALSE(AllZero(copy.data(), 2 * sizeof(PrgTable))) << "copy, round " << round;
            tables.Clear();
            EXPECT_TRUE(AllZero(std::as_const(tables).data(), 2 * sizeof(PrgTable))) << "cleared again, round " << round;
        }
    }
}

} // namespace
