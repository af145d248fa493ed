// CEventTable: event scripts stored as a table of rows, each row a fixed number of pages, each
// page a list of conditions and a list of message commands; and the parser that turns one
// script line ("SetMsg(...)" or "SetMsgStyle(...)") into a command id and a status.
//
// Sizes come from the engine record (eventRows, eventPages, eventCommands, eventConditions)
// when the table is made and stay as they were then: the header may be overwritten by the
// event-data file, but the row array, the page arrays and every range check keep the table's
// own sizes. Rows, pages, command positions and condition indexes count from 0; an argument
// outside the table is refused (a setter changes nothing, a getter gives 0 or null).
//
// The table owns everything it makes: page arrays, command and condition arrays, and every
// command's text. A deleted, replaced or cleared text is freed at once.
#pragma once

#include <cstdint>
#include <memory>

#include "FrameControl.h"

// The table's header; the head of the event-data file holds the same three 16-bit values.
struct EVENTHEADER {
    uint16_t rows;         // rows of the table (the low 16 bits of eventRows)
    uint16_t pagesPerRow;  // pages of every row (the low 16 bits of eventPages)
    uint16_t rowsInUse;    // rows given a page array so far
};
static_assert(sizeof(EVENTHEADER) == 6);

// A command's argument. Only SetMsg commands carry a text.
struct EVENTARG {
    uint8_t length;  // characters of text, without the terminator
    char* text;      // the command's own terminated copy; null when it has no text
};

struct EVENTCOMMAND {
    uint8_t id;  // kSetMsg or kSetMsgStyle
    EVENTARG arg;
};

struct EVENTCONDITION {
    uint8_t type;
    uint8_t data[12];  // filled for types 0, 2 and 3; zero for every other type
};
static_assert(sizeof(EVENTCONDITION) == 13);

struct EVENTPAGE {
    uint16_t conditionCount;     // conditions in use
    uint16_t commandCount;       // commands in use
    EVENTCONDITION* conditions;  // conditions-per-page entries, made zeroed on first use
    EVENTCOMMAND* commands;      // commands-per-page entries, made zeroed on first use
};

// Characters of a parsed token or argument, and of a command's text.
constexpr int kScriptTextLimit = 255;

// The result of parsing one script line.
struct SCRIPTLINE {
    char command[kScriptTextLimit + 1];   // the command token: the name with its "("
    char argument[kScriptTextLimit + 1];  // what stands between the line's first "(" and last ")"
    int32_t id;      // kSetMsg, kSetMsgStyle, kScriptBareName or kScriptUnknown
    int32_t status;  // one of the kScript... statuses below
};
static_assert(sizeof(SCRIPTLINE) == 520);

// Command ids of the script language.
enum : uint8_t { kSetMsg = 0, kSetMsgStyle = 1 };

// Parser ids and statuses.
enum : int32_t {
    kScriptComplete = 1,      // a known command on a line that ends with ")"
    kScriptUnterminated = 3,  // a known command on a line that ends with another character
    kScriptUnknown = -1,      // id and status: another name, or a token or argument too long
    kScriptBareName = -2,     // id and status: "SetMsg" or "SetMsgStyle" without "("
};

class CEventTable : public CFrameControl {
  public:
    // No row array: only the header is used (the input hub's table).
    CEventTable();
    // Takes the parent's engine record and container and sizes the table from the record;
    // every row starts empty.
    explicit CEventTable(const CEngineObject* parent);
    ~CEventTable() override;

    EVENTHEADER* GetEventHeader() { return &m_header; }
    uint16_t GetRowsUsed(int ignored) const;

    // Gives a row its page array: the pointed-to row, or without an index the next free row
    // (passing rows that already have pages). A row that has pages is left alone. With a
    // source table, the source's row of the same index is copied in.
    void AddRow(const CEventTable* source, const int* index);
    // Replaces the row's pages by a deep copy of the source table's row of the same index
    // (an empty source row copies as empty pages); false without a source or for a refused
    // row. Counts beyond this table's capacities are cut to them.
    bool CopyRow(const CEventTable* source, int row);

    // Commands. A new command's argument is the caller's SetMsg text, copied whole up to 255
    // characters, with the length byte of what was copied; SetMsgStyle commands, and SetMsg
    // commands with a length byte of 0, get an empty argument.
    void AppendCommand(uint8_t id, const EVENTARG* arg, int row, int page);
    // A position above the count, or a full page, changes nothing.
    void InsertCommand(uint8_t id, const EVENTARG* arg, int row, int page, int position);
    // Below the count the command takes the id and, for a SetMsg text, the text (any other
    // argument leaves its argument); at the count it appends; above it nothing changes.
    void SetCommand(uint8_t id, const EVENTARG* arg, int row, int page, int position);
    void DeleteCommand(int row, int page, int position);
    void ClearCommands(int row, int page);
    uint16_t GetCommandCount(int row, int page) const;
    uint8_t GetCommandId(int row, int page, int position) const;
    const EVENTARG* GetCommandArgs(int row, int page, int position) const;

    // Conditions. The type is stored as a byte; the 12 data bytes are copied for types 0, 2
    // and 3 (a null data pointer leaves them zero).
    void AppendCondition(int32_t type, const uint8_t* data, int row, int page);
    uint8_t GetConditionType(int row, int page, int index) const;
    const uint8_t* GetConditionData(int row, int page, int index) const;

    // Script lines.
    static void ParseScriptLine(SCRIPTLINE* out, const char* line);
    // A complete line (status 1) is inserted at the position.
    void ParseAndInsert(SCRIPTLINE* out, const char* line, int row, int page, int position);
    // A complete SetMsg line is set at a position below the page's command count and inserted
    // at or beyond it; any other line stores nothing.
    void ParseAndStore(SCRIPTLINE* out, const char* line, int row, int page, int position);

    // Reserved entry points of the script table; they do nothing.
    void Reserved1() {}
    void Reserved2() {}
    void Reserved3() {}
    void Reserved4() {}

  private:
    bool IsCell(int row, int page) const;
    bool IsCommandPosition(int position) const;
    bool IsConditionIndex(int index) const;
    // The page, or null when refused or when its row has no pages.
    const EVENTPAGE* FindPage(int row, int page) const;
    const EVENTCOMMAND* FindCommand(int row, int page, int position) const;
    const EVENTCONDITION* FindCondition(int row, int page, int index) const;
    // The page of a row in range, the row given its pages first when it has none.
    EVENTPAGE* PageToWrite(int row, int page);
    bool GiveRowPages(int row);
    // Stores a new command at a position from 0 to the count of a page that is not full.
    void Insert(EVENTPAGE& page, int position, uint8_t id, const EVENTARG* arg) const;
    std::unique_ptr<EVENTPAGE[]> CopyOfRow(const CEventTable& source, int row) const;
    void FreeRow(int row);

    EVENTHEADER m_header{};
    std::unique_ptr<EVENTPAGE*[]> m_rows;  // each row's page array, null while it is empty
    int32_t m_nextFreeRow = 0;
    // The sizes the table was made with.
    int m_rowCount = 0;
    int m_pageCount = 0;
    int m_commandCapacity = 0;
    int m_conditionCapacity = 0;
};
