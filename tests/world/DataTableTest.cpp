// The shared data table: 20 names and the 3-byte entries at their bounds, entries set byte by
// byte, names cut to 14 characters and terminated.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "DataTable.h"

namespace {

// Checks CDataTable through its public calls: a test sizes an _ENGINE record with this helper,
// builds a table on its address and reads back what the setters stored. The record starts zeroed,
// so only the two sizes differ between tests. It is a local declared before the table and so
// outlives it. Name slots do not depend on the entry count: slots 3 and 4 are used with a single
// entry.
_ENGINE Sizes(int32_t entries, uint8_t bytes = 0) {
    _ENGINE engine{};
    engine.dataEntries = entries;
    engine.dataBytes = bytes;
    return engine;
}

TEST(DataTable, NamesAndEntriesAtTheirBounds) {
    _ENGINE engine = Sizes(5, 8);
    CDataTable table(&engine, nullptr);
    ASSERT_TRUE(table.HasTables());
    EXPECT_EQ(table.GetEntryCount(), 5);
    table.SetName("first", 0);
    table.SetName("last", 19);
    table.SetName("none", 20);
    table.SetName("none", -1);
    EXPECT_STREQ(table.GetName(0), "first");
    EXPECT_STREQ(table.GetName(19), "last");
    EXPECT_EQ(table.GetName(20), nullptr);
    EXPECT_EQ(table.GetName(-1), nullptr);
    EXPECT_EQ(table.GetNameTable(), table.GetNameArea());
    // Slots lie back to back, 14 characters plus the terminator each, so slot 19 starts at byte
    // 285.
    EXPECT_EQ(table.GetName(19), table.GetNameArea() + 19 * 15);

    uint8_t a = 1, b = 2, c = 3;
    for (const int index : {0, 4, 5, -1}) table.SetEntry(&a, &b, &c, index);
    uint8_t out[3] = {9, 9, 9};
    table.CopyEntry(out, 4);
    EXPECT_EQ(std::string(out, out + 3), std::string("\1\2\3"));
    ASSERT_NE(table.GetEntry(0), nullptr);
    EXPECT_EQ(table.GetEntry(0)[2], 3);
    EXPECT_EQ(table.GetEntry(5), nullptr);
    EXPECT_EQ(table.GetEntry(-1), nullptr);
    const uint8_t unchanged[3] = {7, 7, 7};
    // The buffer still holds 1, 2, 3 from entry 4; refilling it with 7s shows whether the refused
    // copy writes anything.
    std::memcpy(out, unchanged, 3);
    table.CopyEntry(out, 5);
    EXPECT_EQ(std::memcmp(out, unchanged, 3), 0);
    table.CopyEntry(nullptr, 0);

    // Only the bytes whose pointers are given change.
    uint8_t second = 42;
    table.SetEntry(nullptr, &second, nullptr, 0);
    EXPECT_EQ(table.GetEntry(0)[0], 1);
    EXPECT_EQ(table.GetEntry(0)[1], 42);
    EXPECT_EQ(table.GetEntry(0)[2], 3);
}

TEST(DataTable, NamesAreCutTo14CharactersAndTerminated) {
    _ENGINE engine = Sizes(1);
    CDataTable table(&engine, nullptr);
    table.SetName("abcdefghijklmnopqrstuvwxyz", 3);
    EXPECT_EQ(std::string(table.GetName(3)), "abcdefghijklmn");
    // The next name is untouched.
    EXPECT_EQ(table.GetName(4)[0], '\0');
    table.SetName("x", 3);
    // Compares the whole 15-byte slot, because a C-string compare would stop at the first zero and
    // miss leftovers of the longer name.
    EXPECT_EQ(std::string(table.GetName(3), 15), std::string("x") + std::string(14, '\0'));
    table.SetName(nullptr, 3);
    EXPECT_STREQ(table.GetName(3), "x");
}

TEST(DataTable, SizesAreTheRecordsWhenMade) {
    struct Case {
        int32_t entries;
        int32_t made;
        bool complete;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, true},
        {-3, 0, true},
        {5000, 5000, true},
        {INT32_MAX, 0, false},  // more than any table the engine makes
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        _ENGINE engine = Sizes(c.entries);
        CDataTable table(&engine, nullptr);
        EXPECT_EQ(table.GetEntryCount(), c.made);
        // A zero or negative count still gives a complete table with no entries; only the refused
        // huge count reports false.
        EXPECT_EQ(table.HasTables(), c.complete);
        EXPECT_EQ(table.GetEntry(0) != nullptr, c.made > 0);
        if (c.made > 0) {
            // Reads the last entry made, 4999 for a count of 5000, which must start zeroed.
            EXPECT_EQ(table.GetEntry(c.made - 1)[0], 0);
        }
        // It is a sprite table without sprites.
        EXPECT_EQ(table.AddSprite(1, 1, nullptr, nullptr, 1), -1);
    }
}

}  // namespace
