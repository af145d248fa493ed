/*
 * Keeps script commands and conditions per row and page, and turns text lines into such commands.
 * Methods that add, set or delete entries reach a page through PageToWrite, which gives an empty
 * row its pages first; getters go through FindPage, which allocates nothing. Inside a page the two
 * arrays are made on first use, at full capacity, and a count marks the filled part.
 * ParseAndInsert and ParseAndStore hand the parser's result to the same InsertCommand and
 * SetCommand that other callers use.
 */
#include "EventTable.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "TextCursor.h"

namespace {

// A page's counts are 16-bit, so no capacity can go beyond what they hold.
int Capacity(const int32_t configured) {
    // A negative setting becomes 0, which makes every insertion and append refuse; 70000 becomes
    // 65535, so count + 1 never wraps a page's 16-bit count.
    return std::clamp<int32_t>(configured, 0, UINT16_MAX);
}

// A terminated copy of a text, up to the text limit; an empty text gives no copy. False only
// when the copy could not be allocated.
bool CopyText(const char* source, EVENTARG& out) {
    out = EVENTARG{};
    // The scan stops at 255 characters, so the length fits the length byte and a longer source is
    // cut, not refused.
    const size_t length = source ? strnlen(source, kScriptTextLimit) : 0;
    if (length == 0) return true;
    char* const text = new (std::nothrow) char[length + 1];
    if (!text) return false;
    std::memcpy(text, source, length);
    text[length] = '\0';
    out = EVENTARG{static_cast<uint8_t>(length), text};
    return true;
}

// A new command's argument: the caller's SetMsg text copied whole (up to the text limit), with
// the length byte of what was copied; any other command, and a length byte of 0, gives an
// empty argument.
bool MakeArgument(const uint8_t id, const EVENTARG* arg, EVENTARG& out) {
    // The caller's length byte only decides whether there is a text; how much is copied comes from
    // the terminator in CopyText.
    const bool hasText = id == kSetMsg && arg && arg->length > 0;
    return CopyText(hasText ? arg->text : nullptr, out);
}

// Only slots below the count can own a text, because the slots above it stay zeroed. Resetting
// pointer and count together lets the next Insert allocate a fresh array.
void FreeCommands(EVENTPAGE& page) {
    if (!page.commands) return;
    for (int i = 0; i < page.commandCount; ++i) delete[] page.commands[i].arg.text;
    delete[] page.commands;
    page.commands = nullptr;
    page.commandCount = 0;
}

void FreePage(EVENTPAGE& page) {
    FreeCommands(page);
    delete[] page.conditions;
    page = EVENTPAGE{};
}

// The count must be the number of pages the array was made with. Null is accepted because rows
// that were never written have no array.
void FreePages(EVENTPAGE* pages, const int count) {
    if (!pages) return;
    for (int i = 0; i < count; ++i) FreePage(pages[i]);
    delete[] pages;
}

// A deep copy of one page into an empty page, its counts cut to the capacities; false when
// an allocation failed (what was made is left in the page for its owner to free).
bool CopyPage(const EVENTPAGE& from, EVENTPAGE& to, const int commandCapacity,
              const int conditionCapacity) {
    if (from.commands && commandCapacity > 0) {
        // The array gets this table's full capacity, not the source's count, because Insert later
        // relies on room up to the capacity.
        to.commands = new (std::nothrow) EVENTCOMMAND[commandCapacity]();
        if (!to.commands) return false;
        const int count = std::min<int>(from.commandCount, commandCapacity);
        for (int i = 0; i < count; ++i) {
            const EVENTCOMMAND& command = from.commands[i];
            if (!CopyText(command.arg.text, to.commands[i].arg)) return false;
            to.commands[i].id = command.id;
            // The count grows with each copied text, so after a failure at command 3 it is 3 and
            // FreeCommands releases exactly texts 0 to 2.
            to.commandCount = static_cast<uint16_t>(i + 1);
        }
    }
    if (from.conditions && conditionCapacity > 0) {
        to.conditions = new (std::nothrow) EVENTCONDITION[conditionCapacity]();
        if (!to.conditions) return false;
        const int count = std::min<int>(from.conditionCount, conditionCapacity);
        std::copy_n(from.conditions, count, to.conditions);
        to.conditionCount = static_cast<uint16_t>(count);
    }
    return true;
}

bool CarriesData(const uint8_t type) {
    return type == 0 || type == 2 || type == 3;
}

// Copies at most the text limit of [begin, end) into a 256-character field; false when the
// text is longer than the limit.
bool CopyField(char (&field)[kScriptTextLimit + 1], const char* begin, const char* end) {
    const size_t length = static_cast<size_t>(end - begin);
    // A text of 300 characters leaves its first 255 in the field, the terminator at index 255, and
    // a false result.
    const size_t copied = std::min<size_t>(length, kScriptTextLimit);
    std::memcpy(field, begin, copied);
    field[copied] = '\0';
    return length <= kScriptTextLimit;
}

// The command token: from the first character that is not a blank (from the line's start when
// it holds only blanks), the first character always, up to and including the next "(" or up
// to the end. False when it is longer than the text limit.
bool ReadToken(char* const line, char (&token)[kScriptTextLimit + 1]) {
    CTextCursor blanks(line);
    CTextCursor cursor(blanks.SkipChar(' ') ? blanks.GetPos() : line);
    const char* const begin = cursor.GetPos();
    if (cursor.GetChar() != '\0') {
        // The first character is passed before the loop looks for "(", so a line that begins with
        // "(" does not end its token there.
        cursor.Advance();
        while (cursor.GetChar() != '\0') {
            const char c = cursor.GetChar();
            cursor.Advance();
            if (c == '(') break;
        }
    }
    return CopyField(token, begin, cursor.GetPos());
}

// What stands between the line's first "(" and its last ")"; without a ")" after the "(",
// the rest of the line; without a "(", nothing. False when it is longer than the text limit.
bool ReadArgument(const char* const line, const size_t length,
                  char (&argument)[kScriptTextLimit + 1]) {
    const char* const end = line + length;
    const char* const open = std::find(line, end, '(');
    if (open == end) return CopyField(argument, end, end);
    // The backward search ends just after the "(", so base() equals open + 1 only when no ")" was
    // found. For "SetMsg()" base() is open + 2, close becomes open + 1 and the argument is empty.
    // For "SetMsg(a(b)c)" the last ")" counts, giving "a(b)c".
    const auto last = std::find(std::reverse_iterator(end), std::reverse_iterator(open + 1), ')');
    const char* const close = last.base() == open + 1 ? end : last.base() - 1;
    return CopyField(argument, open + 1, close);
}

}  // namespace

// The row count stays 0, so IsCell refuses every cell and no page is ever made.
CEventTable::CEventTable() = default;

CEventTable::CEventTable(const CEngineObject* parent) {
    if (parent) SetEngine(parent->GetEngine(), parent->GetContainer());
    if (!m_engine) return;
    m_header.rows = static_cast<uint16_t>(m_engine->eventRows);
    m_header.pagesPerRow = static_cast<uint16_t>(m_engine->eventPages);
    m_commandCapacity = Capacity(m_engine->eventCommands);
    m_conditionCapacity = Capacity(m_engine->eventConditions);
    if (m_header.rows == 0) return;
    // The pointers start null, and a null pointer is what marks a row as empty everywhere below.
    m_rows.reset(new (std::nothrow) EVENTPAGE*[m_header.rows]());
    if (!m_rows) return;
    // The range checks get their sizes only after the row array exists; if its allocation fails
    // they stay 0 and nothing indexes a null array.
    m_rowCount = m_header.rows;
    m_pageCount = m_header.pagesPerRow;
}

// The unique_ptr frees only the array of row pointers, so the pages and what they own must be
// released here, before the members go.
CEventTable::~CEventTable() {
    for (int row = 0; row < m_rowCount; ++row) FreeRow(row);
}

// Reports the header's value, so whatever is written through GetEventHeader shows here.
uint16_t CEventTable::GetRowsUsed(int) const {
    return m_header.rowsInUse;
}

bool CEventTable::IsCell(const int row, const int page) const {
    return row >= 0 && row < m_rowCount && page >= 0 && page < m_pageCount;
}

bool CEventTable::IsCommandPosition(const int position) const {
    return position >= 0 && position < m_commandCapacity;
}

bool CEventTable::IsConditionIndex(const int index) const {
    return index >= 0 && index < m_conditionCapacity;
}

const EVENTPAGE* CEventTable::FindPage(const int row, const int page) const {
    if (!IsCell(row, page) || !m_rows[row]) return nullptr;
    return &m_rows[row][page];
}

EVENTPAGE* CEventTable::PageToWrite(const int row, const int page) {
    if (!IsCell(row, page)) return nullptr;
    if (!m_rows[row] && !GiveRowPages(row)) return nullptr;
    return &m_rows[row][page];
}

// The row must be in range and empty, as both callers check; an array already there would be
// overwritten and leaked. The zeroed pages have no entries and null arrays.
bool CEventTable::GiveRowPages(const int row) {
    m_rows[row] = new (std::nothrow) EVENTPAGE[m_pageCount]();
    if (!m_rows[row]) return false;
    ++m_header.rowsInUse;
    return true;
}

// Leaves rowsInUse alone: CopyRow refills the row at once, and otherwise only the destructor calls
// this.
void CEventTable::FreeRow(const int row) {
    FreePages(m_rows[row], m_pageCount);
    m_rows[row] = nullptr;
}

void CEventTable::AddRow(const CEventTable* source, const int* index) {
    if (!m_rows) return;
    int row = 0;
    if (index) {
        row = *index;
        if (row < 0 || row >= m_rowCount || m_rows[row]) return;
    } else {
        while (m_nextFreeRow < m_rowCount && m_rows[m_nextFreeRow]) ++m_nextFreeRow;
        // The search only moves forward, which is enough because a row that has pages never
        // becomes empty again. With rows 0 and 1 filled by index, the first call without an index
        // passes both and takes row 2.
        if (m_nextFreeRow >= m_rowCount) return;
        row = m_nextFreeRow;
    }
    if (!GiveRowPages(row)) return;
    if (!index) ++m_nextFreeRow;
    // GiveRowPages has already counted the row, so CopyRow replaces its pages without counting it
    // again. If the copy fails, the row stays with empty pages.
    if (source) CopyRow(source, row);
}

std::unique_ptr<EVENTPAGE[]> CEventTable::CopyOfRow(const CEventTable& source,
                                                    const int row) const {
    std::unique_ptr<EVENTPAGE[]> pages(new (std::nothrow) EVENTPAGE[m_pageCount]());
    if (!pages) return nullptr;
    // With 4 pages here and 2 in the source, pages 2 and 3 stay empty. FindPage gives null for a
    // source row that is empty or out of range, which also leaves the pages empty.
    const int count = std::min(m_pageCount, source.m_pageCount);
    for (int page = 0; page < count; ++page) {
        const EVENTPAGE* const from = source.FindPage(row, page);
        if (from && !CopyPage(*from, pages[page], m_commandCapacity, m_conditionCapacity)) {
            // Deleting the page array alone would leak the texts and arrays already copied into
            // it, so it is taken from the unique_ptr and freed page by page.
            FreePages(pages.release(), m_pageCount);
            return nullptr;
        }
    }
    return pages;
}

bool CEventTable::CopyRow(const CEventTable* source, const int row) {
    if (!source || !m_rows || row < 0 || row >= m_rowCount) return false;
    if (source == this) return true;
    // The copy is made whole before the row changes, so a failed allocation loses nothing.
    std::unique_ptr<EVENTPAGE[]> copy = CopyOfRow(*source, row);
    if (!copy) return false;
    // A row that already had pages was counted when it got them; only a previously empty one
    // raises rowsInUse.
    if (m_rows[row])
        FreeRow(row);
    else
        ++m_header.rowsInUse;
    m_rows[row] = copy.release();
    return true;
}

void CEventTable::Insert(EVENTPAGE& page, const int position, const uint8_t id,
                         const EVENTARG* arg) const {
    const int count = page.commandCount;
    // Refusing a full page first also means that a capacity of 0 never reaches the allocation
    // below.
    if (position < 0 || position > count || count >= m_commandCapacity) return;
    if (!page.commands) {
        page.commands = new (std::nothrow) EVENTCOMMAND[m_commandCapacity]();
        if (!page.commands) return;
    }
    EVENTCOMMAND command{id, {}};
    // The text is copied before anything moves, so a failed allocation leaves the list unchanged,
    // and an argument pointing into this same page is read while still in place.
    if (!MakeArgument(id, arg, command.arg)) return;
    // Copying from the back keeps overlapping slots from being overwritten early. With 3 commands
    // and position 1, slots 1 and 2 move to 2 and 3, and the new command then replaces the stale
    // duplicate in slot 1.
    std::copy_backward(page.commands + position, page.commands + count, page.commands + count + 1);
    page.commands[position] = command;
    page.commandCount = static_cast<uint16_t>(count + 1);
}

void CEventTable::AppendCommand(const uint8_t id, const EVENTARG* arg, const int row,
                                const int page) {
    EVENTPAGE* const target = PageToWrite(row, page);
    if (target) Insert(*target, target->commandCount, id, arg);
}

void CEventTable::InsertCommand(const uint8_t id, const EVENTARG* arg, const int row,
                                const int page, const int position) {
    // Checked before PageToWrite, so a position outside the capacity does not give an empty row
    // its pages.
    if (!IsCommandPosition(position)) return;
    EVENTPAGE* const target = PageToWrite(row, page);
    if (target) Insert(*target, position, id, arg);
}

void CEventTable::SetCommand(const uint8_t id, const EVENTARG* arg, const int row, const int page,
                             const int position) {
    if (!IsCommandPosition(position)) return;
    EVENTPAGE* const target = PageToWrite(row, page);
    if (!target) return;
    if (position >= target->commandCount) {
        Insert(*target, position, id, arg);  // at the count it appends, above it nothing
        return;
    }
    EVENTARG replacement{};
    // The new text is made before the old one is freed, so a failed copy changes neither id nor
    // text, and the caller may pass this command's own argument.
    if (!MakeArgument(id, arg, replacement)) return;
    EVENTCOMMAND& command = target->commands[position];
    command.id = id;
    if (replacement.text) {
        delete[] command.arg.text;
        command.arg = replacement;
    }
}

void CEventTable::DeleteCommand(const int row, const int page, const int position) {
    if (!IsCommandPosition(position)) return;
    EVENTPAGE* const target = PageToWrite(row, page);
    if (!target || position >= target->commandCount) return;
    EVENTCOMMAND* const commands = target->commands;
    const int count = target->commandCount;
    delete[] commands[position].arg.text;
    // With 3 commands and position 0, slots 1 and 2 move to 0 and 1. Slot 2 then still holds the
    // pointer that slot 1 now owns.
    std::copy(commands + position + 1, commands + count, commands + position);
    commands[count - 1] = EVENTCOMMAND{};  // the vacated slot holds no second pointer
    target->commandCount = static_cast<uint16_t>(count - 1);
}

void CEventTable::ClearCommands(const int row, const int page) {
    // Does not go through PageToWrite, since clearing an empty row needs no pages. The page's
    // conditions are kept.
    if (!IsCell(row, page) || !m_rows[row]) return;
    FreeCommands(m_rows[row][page]);
}

uint16_t CEventTable::GetCommandCount(const int row, const int page) const {
    const EVENTPAGE* const found = FindPage(row, page);
    return found ? found->commandCount : 0;
}

const EVENTCOMMAND* CEventTable::FindCommand(const int row, const int page,
                                             const int position) const {
    const EVENTPAGE* const found = FindPage(row, page);
    // The position is checked against the capacity, not the count, so a slot past the last command
    // is returned as a zeroed entry once the array exists.
    if (!found || !found->commands || !IsCommandPosition(position)) return nullptr;
    return &found->commands[position];
}

// 0 is also the id of SetMsg, so only GetCommandCount tells a stored SetMsg from an unused or
// refused position.
uint8_t CEventTable::GetCommandId(const int row, const int page, const int position) const {
    const EVENTCOMMAND* const command = FindCommand(row, page, position);
    return command ? command->id : 0;
}

// The result points into the page's own array: inserting or deleting ahead of it puts another
// command there, and ClearCommands or CopyRow on its row frees it.
const EVENTARG* CEventTable::GetCommandArgs(const int row, const int page,
                                            const int position) const {
    const EVENTCOMMAND* const command = FindCommand(row, page, position);
    return command ? &command->arg : nullptr;
}

void CEventTable::AppendCondition(const int32_t type, const uint8_t* data, const int row,
                                  const int page) {
    EVENTPAGE* const target = PageToWrite(row, page);
    if (!target || target->conditionCount >= m_conditionCapacity) return;
    if (!target->conditions) {
        target->conditions = new (std::nothrow) EVENTCONDITION[m_conditionCapacity]();
        if (!target->conditions) return;
    }
    EVENTCONDITION& condition = target->conditions[target->conditionCount];
    condition.type = static_cast<uint8_t>(type);
    // The test uses the stored byte, so a type of 258 is kept as 2 and takes data. Without data
    // the 12 bytes stay zero from the allocation, since conditions are never removed singly and a
    // slot is not reused.
    if (CarriesData(condition.type) && data)
        std::copy_n(data, sizeof condition.data, condition.data);
    ++target->conditionCount;
}

const EVENTCONDITION* CEventTable::FindCondition(const int row, const int page,
                                                 const int index) const {
    const EVENTPAGE* const found = FindPage(row, page);
    if (!found || !found->conditions || !IsConditionIndex(index)) return nullptr;
    return &found->conditions[index];
}

uint8_t CEventTable::GetConditionType(const int row, const int page, const int index) const {
    const EVENTCONDITION* const condition = FindCondition(row, page, index);
    return condition ? condition->type : 0;
}

const uint8_t* CEventTable::GetConditionData(const int row, const int page, const int index) const {
    const EVENTCONDITION* const condition = FindCondition(row, page, index);
    return condition ? condition->data : nullptr;
}

void CEventTable::ParseScriptLine(SCRIPTLINE* out, const char* line) {
    if (!out) return;
    out->id = kScriptUnknown;
    out->status = kScriptComplete;
    out->argument[0] = '\0';
    static char empty[] = "";
    // The cursor only reads here (the parser never tokenises in place).
    char* const text = line ? const_cast<char*>(line) : empty;
    if (!ReadToken(text, out->command)) {
        out->status = kScriptUnknown;
        return;
    }
    // The token includes its "(", so an exact match without it means that the name stood alone up
    // to the end of the line.
    if (std::strcmp(out->command, "SetMsg") == 0 || std::strcmp(out->command, "SetMsgStyle") == 0) {
        out->id = out->status = kScriptBareName;
        std::memcpy(out->argument, out->command, std::strlen(out->command) + 1);
        return;
    }
    if (std::strcmp(out->command, "SetMsg(") == 0) out->id = kSetMsg;
    if (std::strcmp(out->command, "SetMsgStyle(") == 0) out->id = kSetMsgStyle;
    const size_t length = std::strlen(text);
    // The very last character decides: "SetMsg(hi) " with a trailing blank is unterminated,
    // although its argument is still "hi".
    out->status = length > 0 && text[length - 1] == ')' ? kScriptComplete : kScriptUnterminated;
    if (!ReadArgument(text, length, out->argument)) out->id = kScriptUnknown;
    // Runs last so that an unknown name or an overlong argument overrides the status just set; a
    // complete status therefore implies a known id.
    if (out->id == kScriptUnknown) out->status = kScriptUnknown;
}

void CEventTable::ParseAndInsert(SCRIPTLINE* out, const char* line, const int row, const int page,
                                 const int position) {
    if (!out) return;
    *out = SCRIPTLINE{};
    ParseScriptLine(out, line);
    if (out->status != kScriptComplete) return;
    // The argument field holds at most 255 characters, so its length fits the byte. For a
    // SetMsgStyle line the text is dropped later by MakeArgument.
    const EVENTARG arg{static_cast<uint8_t>(std::strlen(out->argument)), out->argument};
    InsertCommand(static_cast<uint8_t>(out->id), &arg, row, page, position);
}

void CEventTable::ParseAndStore(SCRIPTLINE* out, const char* line, const int row, const int page,
                                const int position) {
    if (!out) return;
    *out = SCRIPTLINE{};
    ParseScriptLine(out, line);
    // The id alone is not enough, because an unterminated SetMsg line carries the same id.
    if (out->id != kSetMsg || out->status != kScriptComplete) return;
    const EVENTARG arg{static_cast<uint8_t>(std::strlen(out->argument)), out->argument};
    // A row without pages counts 0 commands, so its first line takes the inserting branch, where
    // only position 0 is accepted.
    if (position < GetCommandCount(row, page))
        SetCommand(kSetMsg, &arg, row, page, position);
    else
        InsertCommand(kSetMsg, &arg, row, page, position);
}
