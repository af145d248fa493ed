// The pattern table of component 2: its sizes, the editing operations at their bounds, rows and
// child slots outside the table, and who frees what. Every test ends by destroying its tables,
// so under the sanitizers an array freed twice, or one never freed, fails the test.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "PatternFixture.h"

using namespace fixtures;

namespace {

// A row's commands as their ops, separated by blanks.
std::string Ops(CMotionPattern& patterns, const int row) {
    const PATTERNROW* const r = patterns.GetPatternRow(row);
    std::string result;
    for (int i = 0; r && i < r->commandCount; ++i) {
        if (!result.empty()) result += ' ';
        result += std::to_string(r->commands[i].op);
    }
    return result;
}

void Append(CMotionPattern& patterns, const int row, std::initializer_list<uint8_t> ops) {
    for (const uint8_t op : ops) {
        PATTERNCOMMAND command = Motion(op);
        patterns.AppendPatternCommand(row, &command);
    }
}

TEST(PatternTable, SizesComeFromTheRecord) {
    PatternTable table(12, 5);
    const PATTERNTABLE* const head = table->GetPatternTable();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->rowCount, 12);
    EXPECT_EQ(head->commandCapacity, 5);
    EXPECT_EQ(head->rowsWithCommands, 0);
    for (int row = 0; row < 12; ++row) {
        EXPECT_EQ(table->GetPatternRow(row)->commands, nullptr);
        EXPECT_EQ(table->GetPatternCommandCount(row), 0);
    }
}

TEST(PatternTable, ARecordWithoutRowsOrCommandsGivesNoTable) {
    struct Sizes {
        int32_t rows, commands;
    };
    for (const Sizes s : {Sizes{0, 256}, Sizes{1000, 0}, Sizes{-1, 256}, Sizes{1000, -5}}) {
        SCOPED_TRACE(testing::Message() << s.rows << " x " << s.commands);
        PatternTable table(s.rows, s.commands);
        EXPECT_EQ(table->GetPatternTable(), nullptr);
        PATTERNCOMMAND command = Move(kUp);
        int32_t descriptor = 7;
        table->AppendPatternCommand(0, &command);
        table->SetPatternCommand(0, &command, 0);
        table->SetPatternChild(0, 0, &descriptor);
        table->SetPatternSpeed(0, 60);
        EXPECT_EQ(table->GetPatternRow(0), nullptr);
        EXPECT_EQ(table->GetPatternChild(0, 0), nullptr);
        EXPECT_EQ(table->GetPatternStartFrame(0), 0);
        EXPECT_EQ(table->GetPatternSpeed(0), 0);
        EXPECT_EQ(table->GetPatternCommandCount(0), 0);
    }
}

TEST(PatternTable, AppendInsertAndDeleteKeepTheOrder) {
    PatternTable table(4, 6);
    CMotionPattern& p = *table;
    Append(p, 1, {1, 2, 3});
    PATTERNCOMMAND nine = Motion(9);
    p.InsertPatternCommand(1, &nine, 0);
    EXPECT_EQ(Ops(p, 1), "9 1 2 3");
    p.InsertPatternCommand(1, &nine, 2);
    EXPECT_EQ(Ops(p, 1), "9 1 9 2 3");
    p.InsertPatternCommand(1, &nine, 5);  // at the count: appends
    EXPECT_EQ(Ops(p, 1), "9 1 9 2 3 9");
    p.DeletePatternCommand(1, 0);
    EXPECT_EQ(Ops(p, 1), "1 9 2 3 9");
    p.DeletePatternCommand(1, 4);
    EXPECT_EQ(Ops(p, 1), "1 9 2 3");
    p.DeletePatternCommand(1, 1);
    EXPECT_EQ(Ops(p, 1), "1 2 3");
    // One array for the row, counted once.
    EXPECT_EQ(p.GetPatternTable()->rowsWithCommands, 1);
}

// Appending to a full row and inserting or deleting outside the row change nothing; a full
// row can still shrink.
TEST(PatternTable, EditingAtTheBoundsOfARow) {
    PatternTable table(4, 3);
    CMotionPattern& p = *table;
    PATTERNCOMMAND seven = Motion(7);
    Append(p, 0, {1, 2});
    p.InsertPatternCommand(0, &seven, 3);
    p.InsertPatternCommand(0, &seven, -1);
    p.DeletePatternCommand(0, 2);
    p.DeletePatternCommand(0, -1);
    EXPECT_EQ(Ops(p, 0), "1 2");
    Append(p, 0, {3, 4});
    EXPECT_EQ(Ops(p, 0), "1 2 3");
    p.InsertPatternCommand(0, &seven, 1);
    EXPECT_EQ(Ops(p, 0), "1 2 3");
    p.DeletePatternCommand(0, 1);
    EXPECT_EQ(Ops(p, 0), "1 3");
    p.DeletePatternCommand(0, 0);
    p.DeletePatternCommand(0, 0);
    p.DeletePatternCommand(0, 0);
    EXPECT_EQ(p.GetPatternCommandCount(0), 0);
    // A null command stores nothing.
    p.AppendPatternCommand(0, nullptr);
    p.InsertPatternCommand(0, nullptr, 0);
    EXPECT_EQ(p.GetPatternCommandCount(0), 0);
}

// Set stores at any position of the array, making the array on first use, and leaves the
// count to the caller.
TEST(PatternTable, SetCommandLeavesTheCount) {
    PatternTable table(4, 3);
    CMotionPattern& p = *table;
    PATTERNCOMMAND five = Motion(5);
    p.SetPatternCommand(2, &five, 3);
    p.SetPatternCommand(2, &five, -1);
    EXPECT_EQ(p.GetPatternRow(2)->commands, nullptr);
    p.SetPatternCommand(2, &five, 2);
    ASSERT_NE(p.GetPatternRow(2)->commands, nullptr);
    EXPECT_EQ(p.GetPatternRow(2)->commands[2].op, 5);
    EXPECT_EQ(p.GetPatternCommandCount(2), 0);
    EXPECT_EQ(p.GetPatternTable()->rowsWithCommands, 1);
    p.GetPatternRow(2)->commandCount = 3;
    EXPECT_EQ(Ops(p, 2), "0 0 5");
}

TEST(PatternTable, RowsOutsideTheTableAreRefused) {
    for (const int row : {-1, 16, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(row);
        PatternTable table(16, 4);
        CMotionPattern& p = *table;
        PATTERNCOMMAND command = Move(kDown);
        int32_t descriptor = 1;
        p.AppendPatternCommand(row, &command);
        p.SetPatternCommand(row, &command, 0);
        p.InsertPatternCommand(row, &command, 0);
        p.DeletePatternCommand(row, 0);
        p.SetPatternStartFrame(row, 3);
        p.SetPatternSpeed(row, 60);
        p.SetPatternChild(row, 0, &descriptor);
        EXPECT_EQ(p.GetPatternRow(row), nullptr);
        EXPECT_EQ(p.GetPatternChild(row, 0), nullptr);
        EXPECT_EQ(p.GetPatternStartFrame(row), 0);
        EXPECT_EQ(p.GetPatternSpeed(row), 0);
        EXPECT_EQ(p.GetPatternCommandCount(row), 0);
        EXPECT_EQ(p.GetPatternTable()->rowsWithCommands, 0);
    }
}

TEST(PatternTable, RowFieldsAndChildSlots) {
    PatternTable table(4, 4);
    CMotionPattern& p = *table;
    p.SetPatternStartFrame(3, 9);
    p.SetPatternSpeed(3, 61);
    EXPECT_EQ(p.GetPatternStartFrame(3), 9);
    EXPECT_EQ(p.GetPatternSpeed(3), 61);
    int32_t descriptor = CHILDDESC{1, 2, 30}.Value();
    for (const int slot : {-1, 20}) {
        p.SetPatternChild(3, slot, &descriptor);
        EXPECT_EQ(p.GetPatternChild(3, slot), nullptr);
    }
    p.SetPatternChild(3, 19, &descriptor);
    p.SetPatternChild(3, 0, nullptr);
    ASSERT_NE(p.GetPatternChild(3, 19), nullptr);
    EXPECT_EQ(*p.GetPatternChild(3, 19), descriptor);
    EXPECT_EQ(*p.GetPatternChild(3, 0), 0);
    EXPECT_EQ(p.GetPatternChild(3, 19), &p.GetPatternRow(3)->children[19]);
}

TEST(ChildDesc, RowOfADescriptor) {
    struct Case {
        CHILDDESC desc;
        int32_t row;
    };
    // clang-format off
    const Case cases[] = {
        {{1, 0, 10}, 816},
        {{1, 2, 10}, 1316},
        {{0, 5, 40}, 40},
        {{2, 3, 7}, 7},
        {{1, 255, 65535}, 65535 + 255 * 250 + 806},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(c.desc.PatternRow(), c.row);
        // The int32 of a row holds the mode in its low byte, then the bank, then the row.
        const CHILDDESC back = CHILDDESC::FromValue(c.desc.Value());
        EXPECT_EQ(back.mode, c.desc.mode);
        EXPECT_EQ(back.bank, c.desc.bank);
        EXPECT_EQ(back.childRow, c.desc.childRow);
    }
    EXPECT_EQ(CHILDDESC::FromValue(0x000A0001).PatternRow(), 816);
}

// A row counts its commands in 16 bits: a larger capacity in the record cannot make a full row
// wrap its count to 0.
TEST(PatternTable, NoRowHoldsMoreCommandsThanItsCountCanHold) {
    PatternTable table(1, 70000);
    CMotionPattern& p = *table;
    EXPECT_EQ(p.GetPatternTable()->commandCapacity, 65535);
    PATTERNCOMMAND command = Move(kLeft);
    for (int i = 0; i < 65536; ++i) p.AppendPatternCommand(0, &command);
    EXPECT_EQ(p.GetPatternCommandCount(0), 65535);
}

// A count above the commands held (a file written with a larger capacity) comes down to what
// is held when a command is deleted.
TEST(PatternTable, DeleteFromARowCountingMoreThanItHolds) {
    PatternTable table(2, 3);
    CMotionPattern& p = *table;
    Append(p, 0, {1, 2, 3});
    p.GetPatternRow(0)->commandCount = 200;
    p.DeletePatternCommand(0, 5);
    EXPECT_EQ(p.GetPatternCommandCount(0), 200);
    p.DeletePatternCommand(0, 0);
    EXPECT_EQ(Ops(p, 0), "2 3");
}

// Component 2 frees its table; a runner only lets go of the table it shares.
TEST(PatternTable, ReleasePatternsFreesOnlyWhatTheObjectOwns) {
    PatternTable table(4, 4);
    Append(*table, 1, {3});
    CMotionPattern runner;
    runner.SetPatternTable(table->GetPatternTable());
    runner.ReleasePatterns();
    EXPECT_EQ(runner.GetPatternTable(), nullptr);
    EXPECT_EQ(Ops(*table, 1), "3");
    table->ReleasePatterns();
    EXPECT_EQ(table->GetPatternTable(), nullptr);
    EXPECT_EQ(table->GetPatternRow(1), nullptr);
    table->ReleasePatterns();
    // Pointed at another table, component 2 still frees its own alone.
    PatternTable owner(4, 4), other(4, 4);
    Append(*other, 2, {5});
    owner->SetPatternTable(other->GetPatternTable());
    owner->ReleasePatterns();
    EXPECT_EQ(Ops(*other, 2), "5");
}

}  // namespace
