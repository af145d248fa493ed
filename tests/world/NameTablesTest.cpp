// The named byte and integer variables: index checks against each table's own size and the
// setters' fixed limit, names cut to their fields and always terminated.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "NameTables.h"

namespace {

_ENGINE Counts(int32_t bytes, int32_t ints) {
    _ENGINE engine{};
    engine.byteVarCount = bytes;
    engine.intVarCount = ints;
    return engine;
}

TEST(NameTables, IndexesAreCheckedAgainstEachTableAndTheSettersLimit) {
    struct Case {
        const char* what;
        int32_t bytes, ints;  // table sizes
        int index;
        bool settable;  // a setter changes the entry
        bool entry;     // a getter finds it
    };
    // clang-format off
    const Case cases[] = {
        {"last of 999",          999,   999,   998,   true,  true},
        {"one past 999",         999,   999,   999,   false, false},
        {"negative",             999,   999,   -1,    false, false},
        {"10000 in a larger table", 10001, 10001, 10000, false, true},
        {"9999 in a larger table",  10001, 10001, 9999,  true,  true},
        {"empty tables",         0,     0,     0,     false, false},
        {"negative sizes",       -5,    -5,    0,     false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _ENGINE engine = Counts(c.bytes, c.ints);
        CNameTables names(&engine, nullptr);
        ASSERT_TRUE(names.HasTables());
        names.SetByteVar(c.index, 7);
        names.SetIntVar(c.index, -70000);
        names.SetByteVarName(c.index, "level");
        names.SetIntVarName(c.index, "score");
        EXPECT_EQ(names.GetByteVar(c.index), c.settable ? 7 : 0);
        EXPECT_EQ(names.GetIntVar(c.index), c.settable ? -70000 : 0);
        BYTEVAR* const byteEntry = names.GetByteVarEntry(c.index);
        INTVAR* const intEntry = names.GetIntVarEntry(c.index);
        ASSERT_EQ(byteEntry != nullptr, c.entry);
        ASSERT_EQ(intEntry != nullptr, c.entry);
        if (!c.entry) continue;
        EXPECT_STREQ(byteEntry->name, c.settable ? "level" : "");
        EXPECT_STREQ(intEntry->name, c.settable ? "score" : "");
    }
}

TEST(NameTables, EachTableHasItsOwnSizeAndStartsAtZero) {
    _ENGINE engine = Counts(2, 50);
    CNameTables names(&engine, nullptr);
    for (int i = 0; i < 50; ++i) {
        ASSERT_NE(names.GetIntVarEntry(i), nullptr);
        EXPECT_EQ(names.GetIntVar(i), 0);
        EXPECT_EQ(names.GetIntVarEntry(i)->name[0], '\0');
        names.SetIntVar(i, i);
    }
    EXPECT_EQ(names.GetIntVar(49), 49);
    EXPECT_EQ(names.GetByteVarEntry(2), nullptr);
    names.SetByteVar(2, 1);  // beyond the byte table: refused
    EXPECT_EQ(names.GetByteVar(2), 0);
    // The record's counts are read once, when the tables are made.
    engine.byteVarCount = 100;
    EXPECT_EQ(names.GetByteVarEntry(2), nullptr);
}

TEST(NameTables, NamesAreCutToTheirFieldsAndTerminated) {
    _ENGINE engine = Counts(2, 2);
    CNameTables names(&engine, nullptr);
    const std::string longText(40, 'x');
    names.SetByteVarName(0, longText.c_str());
    names.SetIntVarName(0, longText.c_str());
    EXPECT_EQ(std::string(names.GetByteVarEntry(0)->name), std::string(24, 'x'));
    EXPECT_EQ(std::string(names.GetIntVarEntry(0)->name), std::string(27, 'x'));
    // A neighbouring value is not reached, and a shorter name leaves no trace of the longer.
    names.SetByteVar(0, 200);
    names.SetByteVarName(0, "ab");
    const BYTEVAR& entry = *names.GetByteVarEntry(0);
    EXPECT_EQ(entry.value, 200);
    for (size_t i = 2; i < sizeof entry.name; ++i) EXPECT_EQ(entry.name[i], '\0') << i;
    // A null text changes nothing.
    names.SetIntVarName(0, nullptr);
    EXPECT_EQ(std::strlen(names.GetIntVarEntry(0)->name), 27u);
}

TEST(NameTables, TablesTooLargeToMakeAreReported) {
    _ENGINE engine = Counts(INT32_MAX, 4);
    CNameTables names(&engine, nullptr);
    EXPECT_FALSE(names.HasTables());
    EXPECT_EQ(names.GetByteVarEntry(0), nullptr);
    names.SetIntVar(3, 9);
    EXPECT_EQ(names.GetIntVar(3), 9);
}

}  // namespace
