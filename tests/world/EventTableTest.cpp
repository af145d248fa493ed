// The event table: rows, pages, commands and conditions at their bounds, deep row copies, the
// script-line parser and the two operations that parse and store. Every test ends by
// destroying its tables, so under the sanitizers a text or array freed twice, or one that is
// never freed, fails the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EventTable.h"

namespace {

struct Sizes {
    int32_t rows = 4;
    int32_t pages = 2;
    int32_t commands = 4;
    int32_t conditions = 2;
};

// A table made with the parent-object constructor from a record of the given sizes.
class EventTable {
  public:
    explicit EventTable(const Sizes sizes = {}) {
        m_record.eventRows = sizes.rows;
        m_record.eventPages = sizes.pages;
        m_record.eventCommands = sizes.commands;
        m_record.eventConditions = sizes.conditions;
        m_parent.SetEngine(&m_record, nullptr);
        m_table = std::make_unique<CEventTable>(&m_parent);
    }
    CEventTable& operator*() { return *m_table; }
    CEventTable* operator->() { return m_table.get(); }
    void Destroy() { m_table.reset(); }

  private:
    _ENGINE m_record{};
    CEngineObject m_parent;
    std::unique_ptr<CEventTable> m_table;
};

void Append(CEventTable& table, const char* text, const int row = 0, const int page = 0) {
    const EVENTARG arg{static_cast<uint8_t>(std::strlen(text)), const_cast<char*>(text)};
    table.AppendCommand(kSetMsg, &arg, row, page);
}

// A page's commands, "id" or "id:text" each, separated by blanks; every text is checked
// against its length byte on the way.
std::string Commands(const CEventTable& table, const int row = 0, const int page = 0) {
    std::string result;
    for (int i = 0; i < table.GetCommandCount(row, page); ++i) {
        const EVENTARG* const arg = table.GetCommandArgs(row, page, i);
        if (!result.empty()) result += ' ';
        result += std::to_string(table.GetCommandId(row, page, i));
        if (!arg || !arg->text) continue;
        EXPECT_EQ(std::strlen(arg->text), arg->length);
        result += ':';
        result += arg->text;
    }
    return result;
}

// Three SetMsg commands A, B, C on page 0 of row 0.
void FillABC(CEventTable& table) {
    for (const char* text : {"A", "B", "C"}) Append(table, text);
}

TEST(EventTable, TheDefaultTableHasOnlyAHeader) {
    CEventTable table;
    EXPECT_EQ(table.GetEventHeader()->rows, 0);
    EXPECT_EQ(table.GetEventHeader()->pagesPerRow, 0);
    table.AddRow(nullptr, nullptr);
    Append(table, "A");
    table.AppendCondition(0, nullptr, 0, 0);
    EXPECT_EQ(table.GetRowsUsed(0), 0);
    EXPECT_EQ(table.GetCommandCount(0, 0), 0);
    EXPECT_EQ(table.GetConditionData(0, 0, 0), nullptr);
    // The event-data file fills the header.
    *table.GetEventHeader() = EVENTHEADER{3, 4, 5};
    EXPECT_EQ(table.GetRowsUsed(0), 5);
    table.Reserved1();
    table.Reserved2();
    table.Reserved3();
    table.Reserved4();
}

TEST(EventTable, TheTableKeepsItsOwnSizesWhateverTheHeaderSays) {
    EventTable table(Sizes{.rows = 0x10003, .pages = 2});
    EXPECT_EQ(table->GetEventHeader()->rows, 3);  // the low 16 bits of the record's rows
    EXPECT_EQ(table->GetEventHeader()->pagesPerRow, 2);
    *table->GetEventHeader() = EVENTHEADER{1000, 50, 0};
    Append(*table, "A", 3, 0);
    Append(*table, "B", 2, 2);
    Append(*table, "C", 2, 1);
    EXPECT_EQ(table->GetCommandCount(3, 0), 0);
    EXPECT_EQ(table->GetCommandCount(2, 2), 0);
    EXPECT_EQ(Commands(*table, 2, 1), "0:C");
}

// Every operation refuses a row, page, position or index outside the table: nothing is made,
// the row gets no pages and the getters give 0 or null.
TEST(EventTable, OperationsOutsideTheTableAreRefused) {
    struct Cell {
        int row, page, position;
    };
    // clang-format off
    const Cell cells[] = {
        {-1, 0, 0},
        {4, 0, 0},
        {0, -1, 0},
        {0, 2, 0},
        {0, 0, -1},
        {0, 0, 4},
    };
    // clang-format on
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << c.row << ", " << c.page << ", " << c.position);
        EventTable table;
        const EVENTARG arg{1, const_cast<char*>("X")};
        if (c.position == 0) table->AppendCommand(kSetMsg, &arg, c.row, c.page);
        table->InsertCommand(kSetMsg, &arg, c.row, c.page, c.position);
        table->SetCommand(kSetMsg, &arg, c.row, c.page, c.position);
        table->DeleteCommand(c.row, c.page, c.position);
        table->ClearCommands(c.row, c.page);
        if (c.position == 0) table->AppendCondition(2, nullptr, c.row, c.page);
        EXPECT_EQ(table->GetRowsUsed(0), 0);
        EXPECT_EQ(table->GetCommandCount(c.row, c.page), 0);
        EXPECT_EQ(table->GetCommandArgs(c.row, c.page, c.position), nullptr);
        EXPECT_EQ(table->GetCommandId(c.row, c.page, c.position), 0);
        EXPECT_EQ(table->GetConditionData(c.row, c.page, c.position), nullptr);
        EXPECT_EQ(table->GetConditionType(c.row, c.page, c.position), 0);
    }
}

TEST(EventTable, AppendKeepsTheOrderAndStopsAtAFullPage) {
    EventTable table;
    EXPECT_EQ(table->GetCommandCount(0, 0), 0);
    Append(*table, "A");
    EXPECT_EQ(table->GetCommandCount(0, 0), 1);
    EXPECT_EQ(table->GetRowsUsed(0), 1);  // the first command gave row 0 its pages
    table->AppendCommand(kSetMsgStyle, nullptr, 0, 0);
    Append(*table, "B");
    Append(*table, "C");
    EXPECT_EQ(Commands(*table), "0:A 1 0:B 0:C");
    // Four commands fill a page of four: nothing more goes in, by any operation.
    Append(*table, "D");
    const EVENTARG arg{1, const_cast<char*>("E")};
    table->InsertCommand(kSetMsg, &arg, 0, 0, 0);
    table->InsertCommand(kSetMsg, &arg, 0, 0, 3);
    table->SetCommand(kSetMsg, &arg, 0, 0, 4);
    EXPECT_EQ(Commands(*table), "0:A 1 0:B 0:C");
    EXPECT_EQ(table->GetRowsUsed(0), 1);
}

TEST(EventTable, InsertAtTheBoundsOfThePage) {
    struct Case {
        int position;
        uint8_t id;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {0, kSetMsgStyle, "1 0:A 0:B"},  // the new command first, A and B unchanged
        {0, kSetMsg, "0:X 0:A 0:B"},
        {1, kSetMsg, "0:A 0:X 0:B"},
        {2, kSetMsg, "0:A 0:B 0:X"},     // at the count: appended
        {3, kSetMsg, "0:A 0:B"},         // above the count: nothing
        {-1, kSetMsg, "0:A 0:B"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EventTable table;
        Append(*table, "A");
        Append(*table, "B");
        const EVENTARG arg{1, const_cast<char*>("X")};
        table->InsertCommand(c.id, &arg, 0, 0, c.position);
        EXPECT_EQ(Commands(*table), c.expected);
    }
}

TEST(EventTable, SetBelowAtAndAboveTheCount) {
    struct Case {
        int position;
        uint8_t id;
        uint8_t length;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {0, kSetMsg, 1, "0:X 0:B"},          // id and text replaced
        {1, kSetMsgStyle, 1, "0:A 1:B"},     // a SetMsgStyle argument leaves the text
        {1, kSetMsg, 0, "0:A 0:B"},          // so does an empty one
        {2, kSetMsg, 1, "0:A 0:B 0:X"},      // at the count: appended
        {2, kSetMsgStyle, 1, "0:A 0:B 1"},
        {3, kSetMsg, 1, "0:A 0:B"},          // above the count: nothing
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " " << int{c.id});
        EventTable table;
        Append(*table, "A");
        Append(*table, "B");
        const EVENTARG arg{c.length, const_cast<char*>("X")};
        table->SetCommand(c.id, &arg, 0, 0, c.position);
        EXPECT_EQ(Commands(*table), c.expected);
    }

    // On a fresh page, position 0 is the count.
    EventTable fresh;
    const EVENTARG arg{1, const_cast<char*>("X")};
    fresh->SetCommand(kSetMsg, &arg, 1, 1, 0);
    EXPECT_EQ(Commands(*fresh, 1, 1), "0:X");
    fresh->SetCommand(kSetMsg, &arg, 1, 1, 2);
    EXPECT_EQ(Commands(*fresh, 1, 1), "0:X");
}

TEST(EventTable, DeleteMovesTheRestDown) {
    struct Case {
        int position;
        const char* expected;
    };
    // clang-format off
    const Case cases[] = {
        {0, "0:B 0:C"},
        {1, "0:A 0:C"},
        {2, "0:A 0:B"},
        {3, "0:A 0:B 0:C"},
        {-1, "0:A 0:B 0:C"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EventTable table;
        FillABC(*table);
        table->DeleteCommand(0, 0, c.position);
        EXPECT_EQ(Commands(*table), c.expected);
        // The vacated slot keeps no second pointer to the text that moved down.
        if (table->GetCommandCount(0, 0) == 2) {
            EXPECT_EQ(table->GetCommandArgs(0, 0, 2)->text, nullptr);
        }
    }

    EventTable empty;
    empty->DeleteCommand(0, 0, 0);
    EXPECT_EQ(empty->GetCommandCount(0, 0), 0);
}

TEST(EventTable, ClearFreesThePageCommandsOnly) {
    EventTable table;
    FillABC(*table);
    Append(*table, "D", 0, 1);
    table->ClearCommands(0, 0);
    EXPECT_EQ(table->GetCommandCount(0, 0), 0);
    EXPECT_EQ(table->GetCommandArgs(0, 0, 0), nullptr);
    EXPECT_EQ(Commands(*table, 0, 1), "0:D");
    Append(*table, "E");
    EXPECT_EQ(Commands(*table), "0:E");
    // A row without pages has nothing to clear and gets no pages.
    table->ClearCommands(2, 0);
    EXPECT_EQ(table->GetRowsUsed(0), 1);
}

// A SetMsg text is the command's own copy, taken whole up to 255 characters, and its length
// byte is the length copied; other commands carry no text.
TEST(EventTable, ArgumentsOfNewCommands) {
    struct Case {
        uint8_t id;
        uint8_t length;
        std::string text;
        std::string stored;  // empty: no text
    };
    const Case cases[] = {
        {kSetMsg, 2, "hello", "hello"},
        {kSetMsg, 10, "abc", "abc"},
        {kSetMsg, 255, std::string(300, 'x'), std::string(255, 'x')},
        {kSetMsg, 0, "abc", ""},
        {kSetMsg, 3, "", ""},
        {kSetMsgStyle, 3, "abc", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EventTable table;
        std::string text = c.text;
        const EVENTARG arg{c.length, text.data()};
        table->AppendCommand(c.id, &arg, 0, 0);
        text.assign(text.size(), '?');
        const EVENTARG* const stored = table->GetCommandArgs(0, 0, 0);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->text ? std::string(stored->text) : std::string(), c.stored);
        EXPECT_EQ(stored->length, c.stored.size());
        EXPECT_EQ(table->GetCommandId(0, 0, 0), c.id);
    }

    EventTable table;
    const EVENTARG noText{4, nullptr};
    table->AppendCommand(kSetMsg, &noText, 0, 0);
    table->AppendCommand(kSetMsg, nullptr, 0, 0);
    EXPECT_EQ(Commands(*table), "0 0");
}

TEST(EventTable, CommandCapacityIsBoundByTheSixteenBitCount) {
    EventTable negative(Sizes{.commands = -5});
    Append(*negative, "A");
    EXPECT_EQ(negative->GetCommandCount(0, 0), 0);

    EventTable large(Sizes{.commands = 70000});
    for (int i = 0; i < 65536; ++i) large->AppendCommand(kSetMsgStyle, nullptr, 0, 0);
    EXPECT_EQ(large->GetCommandCount(0, 0), 65535);  // full, not wrapped round to 0
}

TEST(EventTable, ConditionsByTypeAndAtCapacity) {
    struct Case {
        int32_t type;
        uint8_t stored;
        bool copied;
    };
    // clang-format off
    const Case cases[] = {
        {0, 0, true},
        {1, 1, false},
        {2, 2, true},
        {3, 3, true},
        {4, 4, false},
        {255, 255, false},
        {-1, 255, false},
        {256, 0, true},  // stored as type 0, so it carries its data like every type 0
    };
    // clang-format on
    const uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const uint8_t zero[12] = {};
    EventTable table(Sizes{.conditions = 8});
    for (const Case& c : cases) table->AppendCondition(c.type, data, 1, 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].type);
        const int index = static_cast<int>(i);
        EXPECT_EQ(table->GetConditionType(1, 1, index), cases[i].stored);
        const uint8_t* const stored = table->GetConditionData(1, 1, index);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(std::memcmp(stored, cases[i].copied ? data : zero, 12), 0);
    }
    // The page is full: a ninth condition is refused.
    table->AppendCondition(2, data, 1, 1);
    EXPECT_EQ(table->GetConditionData(1, 1, 8), nullptr);

    // Without data a type 0 condition keeps zero bytes.
    table->AppendCondition(0, nullptr, 0, 0);
    EXPECT_EQ(std::memcmp(table->GetConditionData(0, 0, 0), zero, 12), 0);

    EventTable small;  // two conditions a page
    for (int32_t type : {2, 2, 3}) small->AppendCondition(type, data, 0, 0);
    EXPECT_EQ(small->GetConditionType(0, 0, 1), 2);
    EXPECT_EQ(small->GetConditionType(0, 0, 2), 0);
}

TEST(EventTable, AddRowWithoutAnIndexPassesRowsThatHavePages) {
    EventTable table;
    Append(*table, "A", 0);  // row 0 has pages from a command
    table->AddRow(nullptr, nullptr);
    table->AddRow(nullptr, nullptr);
    EXPECT_EQ(table->GetRowsUsed(0), 3);
    // Rows 1 and 2 got the pages: commands there add no row, and row 0 kept its command.
    Append(*table, "B", 1);
    Append(*table, "C", 2);
    EXPECT_EQ(table->GetRowsUsed(0), 3);
    EXPECT_EQ(Commands(*table, 0), "0:A");

    Append(*table, "D", 3);
    table->AddRow(nullptr, nullptr);  // no free row left
    EXPECT_EQ(table->GetRowsUsed(0), 4);
    EXPECT_EQ(Commands(*table, 3), "0:D");
}

TEST(EventTable, AddRowWithAnIndexLeavesARowThatHasPages) {
    EventTable table;
    int index = 2;
    table->AddRow(nullptr, &index);
    EXPECT_EQ(table->GetRowsUsed(0), 1);
    Append(*table, "A", 2);
    table->AddRow(nullptr, &index);  // its pages and command stay
    EXPECT_EQ(table->GetRowsUsed(0), 1);
    EXPECT_EQ(Commands(*table, 2), "0:A");
    for (int refused : {-1, 4}) table->AddRow(nullptr, &refused);
    EXPECT_EQ(table->GetRowsUsed(0), 1);
    // An index does not move the next free row.
    table->AddRow(nullptr, nullptr);
    Append(*table, "B", 0);
    EXPECT_EQ(table->GetRowsUsed(0), 2);
}

// A source row with commands, a text-less command and conditions on its first page, and a
// command on its second.
void FillSourceRow(CEventTable& source, const int row) {
    const uint8_t data[12] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};
    Append(source, "A", row, 0);
    source.AppendCommand(kSetMsgStyle, nullptr, row, 0);
    Append(source, "B", row, 0);
    source.AppendCondition(2, data, row, 0);
    Append(source, "C", row, 1);
}

TEST(EventTable, CopyRowCopiesDeeply) {
    auto source = std::make_unique<EventTable>();
    FillSourceRow(**source, 1);
    EventTable target;
    Append(*target, "old", 1, 0);  // replaced by the copy, its text freed
    Append(*target, "kept", 0, 0);
    EXPECT_TRUE(target->CopyRow(&**source, 1));
    EXPECT_EQ(target->GetRowsUsed(0), 2);
    EXPECT_EQ(Commands(*target, 1, 0), "0:A 1 0:B");
    EXPECT_EQ(Commands(*target, 1, 1), "0:C");
    EXPECT_EQ(Commands(*target, 0, 0), "0:kept");
    EXPECT_NE(target->GetCommandArgs(1, 0, 0)->text, (*source)->GetCommandArgs(1, 0, 0)->text);
    EXPECT_EQ(target->GetConditionType(1, 0, 0), 2);
    EXPECT_EQ(target->GetConditionData(1, 0, 0)[0], 9);

    // Changing or destroying the source leaves the copy whole.
    (*source)->DeleteCommand(1, 0, 0);
    (*source)->ClearCommands(1, 1);
    source.reset();
    EXPECT_EQ(Commands(*target, 1, 0), "0:A 1 0:B");
    EXPECT_EQ(Commands(*target, 1, 1), "0:C");
    target.Destroy();
}

TEST(EventTable, CopyRowRefusalsAndEmptySources) {
    EventTable source;
    FillSourceRow(*source, 0);
    EventTable target;
    EXPECT_FALSE(target->CopyRow(nullptr, 0));
    EXPECT_FALSE(target->CopyRow(&*source, 4));
    EXPECT_FALSE(target->CopyRow(&*source, -1));
    CEventTable noRows;
    EXPECT_FALSE(noRows.CopyRow(&*source, 0));
    EXPECT_EQ(target->GetRowsUsed(0), 0);

    // A row copied onto itself stays as it is.
    EXPECT_TRUE(source->CopyRow(&*source, 0));
    EXPECT_EQ(Commands(*source, 0, 0), "0:A 1 0:B");

    // An empty source row, or a source without rows, copies as empty pages.
    Append(*target, "X", 3);
    EXPECT_TRUE(target->CopyRow(&*source, 3));
    EXPECT_EQ(target->GetCommandCount(3, 0), 0);
    Append(*target, "Y", 2);
    EXPECT_TRUE(target->CopyRow(&noRows, 2));
    EXPECT_EQ(target->GetCommandCount(2, 0), 0);
    EXPECT_EQ(target->GetRowsUsed(0), 2);
}

TEST(EventTable, CopyRowCutsToTheTargetsSizes) {
    EventTable source(Sizes{.pages = 3, .commands = 4, .conditions = 3});
    for (const char* text : {"A", "B", "C", "D"}) Append(*source, text, 0, 2);
    for (const char* text : {"E", "F", "G"}) Append(*source, text, 0, 1);
    for (int i = 0; i < 3; ++i) source->AppendCondition(1, nullptr, 0, 1);
    EventTable target(Sizes{.pages = 2, .commands = 2, .conditions = 1});
    EXPECT_TRUE(target->CopyRow(&*source, 0));
    EXPECT_EQ(Commands(*target, 0, 1), "0:E 0:F");
    EXPECT_EQ(target->GetConditionType(0, 1, 0), 1);
    EXPECT_EQ(target->GetConditionData(0, 1, 1), nullptr);
    EXPECT_EQ(target->GetCommandCount(0, 2), 0);
    Append(*target, "H", 0, 1);  // the cut page is full
    EXPECT_EQ(Commands(*target, 0, 1), "0:E 0:F");
}

TEST(EventTable, AddRowWithASourceCopiesItsRow) {
    EventTable source;
    FillSourceRow(*source, 0);
    FillSourceRow(*source, 2);
    EventTable target;
    target->AddRow(&*source, nullptr);  // the next free row, 0
    int index = 2;
    target->AddRow(&*source, &index);
    EXPECT_EQ(target->GetRowsUsed(0), 2);
    EXPECT_EQ(Commands(*target, 0, 0), "0:A 1 0:B");
    EXPECT_EQ(Commands(*target, 2, 1), "0:C");
    source.Destroy();
    EXPECT_EQ(Commands(*target, 2, 0), "0:A 1 0:B");
}

TEST(EventTable, DestroyingATableFreesEverythingItMade) {
    EventTable table(Sizes{.rows = 8, .pages = 3, .commands = 5, .conditions = 3});
    const uint8_t data[12] = {1};
    for (int row = 0; row < 8; row += 2)
        for (int page = 0; page < 3; ++page) {
            for (const char* text : {"one", "two", "three"}) Append(*table, text, row, page);
            table->AppendCondition(0, data, row, page);
        }
    const EVENTARG arg{3, const_cast<char*>("new")};
    table->SetCommand(kSetMsg, &arg, 0, 0, 1);  // "two" replaced
    table->DeleteCommand(2, 1, 0);              // "one" deleted
    table->InsertCommand(kSetMsg, &arg, 4, 2, 1);
    table->ClearCommands(6, 0);
    table->AddRow(nullptr, nullptr);
    EXPECT_EQ(Commands(*table, 0, 0), "0:one 0:new 0:three");
    EXPECT_EQ(table->GetRowsUsed(0), 5);
    table.Destroy();  // the leak check of the sanitizer build sees anything left
}

struct ParseCase {
    std::string line;
    std::string command;
    std::string argument;
    int32_t id;
    int32_t status;
};

TEST(ScriptLine, ParsesTheCommandTokenIdStatusAndArgument) {
    const std::string long255(255, 'a');
    const ParseCase cases[] = {
        {"  SetMsg(hi)", "SetMsg(", "hi", 0, 1},
        {"SetMsgStyle(2)", "SetMsgStyle(", "2", 1, 1},
        {"SetMsgStyle(3", "SetMsgStyle(", "3", 1, 3},
        {"SetMsg(a)b", "SetMsg(", "a", 0, 3},
        {"SetMsg(x) ", "SetMsg(", "x", 0, 3},
        {"SetMsg((a) b)", "SetMsg(", "(a) b", 0, 1},
        {"SetMsg()", "SetMsg(", "", 0, 1},
        {"SetMsg(", "SetMsg(", "", 0, 3},
        {"SetMsg", "SetMsg", "SetMsg", -2, -2},
        {"  SetMsgStyle", "SetMsgStyle", "SetMsgStyle", -2, -2},
        {"SetMsg (x)", "SetMsg (", "x", -1, -1},
        {"setmsg(x)", "setmsg(", "x", -1, -1},
        {"Jump(x)", "Jump(", "x", -1, -1},
        {"SetMsgs", "SetMsgs", "", -1, -1},
        {"(x)", "(x)", "x", -1, -1},
        {"", "", "", -1, -1},
        {"   ", "   ", "", -1, -1},
        {"SetMsg(" + long255 + ")", "SetMsg(", long255, 0, 1},
        // Too long: id and status -1, the field holding the first 255 characters.
        {"SetMsg(" + long255 + "b)", "SetMsg(", long255, -1, -1},
        {"SetMsg(" + long255 + "b", "SetMsg(", long255, -1, -1},
        {std::string(255, 'T') + "(x)", std::string(255, 'T'), "", -1, -1},
        {"  " + std::string(300, 'T'), std::string(255, 'T'), "", -1, -1},
        {std::string(300, ' '), std::string(255, ' '), "", -1, -1},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        // The line in a block of exactly its size, so a read past its end is caught.
        std::vector<char> line(c.line.begin(), c.line.end());
        line.push_back('\0');
        SCRIPTLINE out;
        std::memset(&out, 0x55, sizeof out);
        CEventTable::ParseScriptLine(&out, line.data());
        EXPECT_EQ(out.command, c.command);
        EXPECT_EQ(out.argument, c.argument);
        EXPECT_EQ(out.id, c.id);
        EXPECT_EQ(out.status, c.status);
    }
}

TEST(ScriptLine, ParseAndInsertStoresCompleteLinesOnly) {
    EventTable table;
    SCRIPTLINE out;
    std::memset(&out, 0x55, sizeof out);
    table->ParseAndInsert(&out, "SetMsg(hi)", 0, 0, 0);
    table->ParseAndInsert(&out, " SetMsgStyle(x)", 0, 0, 0);
    table->ParseAndInsert(&out, "SetMsg(there)", 0, 0, 2);
    EXPECT_EQ(Commands(*table), "1 0:hi 0:there");
    for (const char* line : {"SetMsg(open", "SetMsg", "Jump(x)", ""})
        table->ParseAndInsert(&out, line, 0, 0, 0);
    EXPECT_EQ(Commands(*table), "1 0:hi 0:there");
    // The result is zeroed before the parse: nothing of an earlier line is left behind.
    table->ParseAndInsert(&out, "SetMsg(a", 0, 0, 0);
    EXPECT_EQ(out.status, 3);
    const SCRIPTLINE expected{"SetMsg(", "a", 0, 3};
    EXPECT_EQ(std::memcmp(&out, &expected, sizeof out), 0);
    table->ParseAndInsert(&out, "SetMsg()", 1, 1, 0);
    EXPECT_EQ(Commands(*table, 1, 1), "0");
}

TEST(ScriptLine, ParseAndStoreSetsBelowTheCountAndInsertsFromIt) {
    struct Case {
        const char* line;
        int position;
        const char* expected;
    };
    const Case cases[] = {
        {"SetMsg(X)", 0, "0:X 1"},
        {"SetMsg(X)", 1, "0:A 0:X"},  // the SetMsgStyle command becomes SetMsg
        {"SetMsg(X)", 2, "0:A 1 0:X"},
        {"SetMsg(X)", 3, "0:A 1"},
        {"SetMsg(X", 2, "0:A 1"},  // unterminated: nothing stored
        {"SetMsg(X", 0, "0:A 1"},
        {"SetMsgStyle(X)", 2, "0:A 1"},
        {"SetMsg", 0, "0:A 1"},
        {"SetMsg()", 0, "0:A 1"},  // an empty text leaves the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " at " << c.position);
        EventTable table;
        Append(*table, "A");
        table->AppendCommand(kSetMsgStyle, nullptr, 0, 0);
        SCRIPTLINE out;
        table->ParseAndStore(&out, c.line, 0, 0, c.position);
        EXPECT_EQ(Commands(*table), c.expected);
    }
}

}  // namespace
