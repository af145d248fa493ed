// Script lines and sequences of table operations on two small event tables made with the
// parent-object constructor: no operation reads or writes outside what the tables made, frees
// anything twice or leaks, and the tables' records stay consistent after every step.
//
// Input: four size bytes of each table (rows, pages, commands per page, conditions per page,
// each taken modulo 16), then one operation a line:
//   op, id, row, page, position, length, text...
// Missing bytes count as 0. Rows, pages and positions are taken modulo 16, "-" gives -1; the
// id is the byte less '0' (a condition's type likewise); the length is the byte itself.
// Ops: a append, i insert, s set, d delete, c clear, k condition (the text gives the data),
// r add row by index, R add the next free row, y copy the other table's row, Y add a row
// copied from the other table, p parse, n parse and insert, t parse and store, h overwrite the
// header with the text, ~ work on the other table, x destroy and remake this table. Any other
// byte picks an op by its value.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "EventTable.h"

namespace {

constexpr char kOps[] = "aisdckrRyYpnthx~";

struct Table {
    _ENGINE record{};
    CEngineObject parent;
    std::unique_ptr<CEventTable> table;

    void Make() {
        table.reset();
        parent.SetEngine(&record, nullptr);
        table = std::make_unique<CEventTable>(&parent);
    }
    int Rows() const { return static_cast<uint16_t>(record.eventRows); }
    int Pages() const { return static_cast<uint16_t>(record.eventPages); }
};

void Check(const bool condition) {
    if (!condition) __builtin_trap();
}

// A page's counts within its capacities, every text matching its length byte, no text left
// behind in a slot past the count, and condition data only where the type carries it.
void CheckPage(const Table& t, const int row, const int page) {
    const CEventTable& table = *t.table;
    const int count = table.GetCommandCount(row, page);
    Check(count <= t.record.eventCommands);
    for (int i = 0; i < t.record.eventCommands; ++i) {
        const EVENTARG* const arg = table.GetCommandArgs(row, page, i);
        if (!arg) continue;
        if (i >= count) Check(!arg->text && !table.GetCommandId(row, page, i));
        if (arg->text)
            Check(arg->length > 0 && std::strlen(arg->text) == arg->length);
        else
            Check(arg->length == 0);
    }
    for (int i = 0; i < t.record.eventConditions; ++i) {
        const uint8_t* const data = table.GetConditionData(row, page, i);
        const uint8_t type = table.GetConditionType(row, page, i);
        if (!data || type == 0 || type == 2 || type == 3) continue;
        for (int b = 0; b < 12; ++b) Check(data[b] == 0);
    }
}

void CheckRow(const Table& t, const int row) {
    for (int page = 0; page < t.Pages(); ++page) CheckPage(t, row, page);
}

void CheckTable(const Table& t) {
    for (int row = 0; row < t.Rows(); ++row) CheckRow(t, row);
}

void CheckLine(const SCRIPTLINE& line) {
    Check(std::memchr(line.command, 0, sizeof line.command) != nullptr);
    Check(std::memchr(line.argument, 0, sizeof line.argument) != nullptr);
    const bool known = (line.id == kSetMsg || line.id == kSetMsgStyle) &&
                       (line.status == kScriptComplete || line.status == kScriptUnterminated);
    Check(known || (line.id == kScriptUnknown && line.status == kScriptUnknown) ||
          (line.id == kScriptBareName && line.status == kScriptBareName));
}

int Index(const uint8_t b) {
    return b == '-' ? -1 : b % 16;
}

void Run(Table& t, Table& other, const uint8_t* op, const size_t size) {
    uint8_t f[6] = {};
    std::memcpy(f, op, size < 6 ? size : 6);
    const std::string rest =
        size > 6 ? std::string(reinterpret_cast<const char*>(op) + 6, size - 6) : std::string();
    // The text in a block of exactly its size, so a read past its end is caught.
    std::vector<char> text(rest.begin(), rest.end());
    text.push_back('\0');
    const char code =
        std::strchr(kOps, f[0]) && f[0] ? static_cast<char>(f[0]) : kOps[f[0] % (sizeof kOps - 1)];
    const uint8_t id = static_cast<uint8_t>(f[1] - '0');
    const int row = Index(f[2]), page = Index(f[3]), position = Index(f[4]);
    const EVENTARG arg{f[5], text.data()};
    CEventTable& table = *t.table;
    SCRIPTLINE line;
    std::memset(&line, 0x55, sizeof line);
    switch (code) {
        case 'a':
            table.AppendCommand(id, &arg, row, page);
            break;
        case 'i':
            table.InsertCommand(id, &arg, row, page, position);
            break;
        case 's':
            table.SetCommand(id, &arg, row, page, position);
            break;
        case 'd':
            table.DeleteCommand(row, page, position);
            break;
        case 'c':
            table.ClearCommands(row, page);
            break;
        case 'k': {
            uint8_t data[12] = {};
            std::memcpy(data, text.data(), rest.size() < 12 ? rest.size() : 12);
            table.AppendCondition(f[1] - '0', rest.empty() ? nullptr : data, row, page);
            break;
        }
        case 'r':
            table.AddRow(nullptr, &row);
            break;
        case 'R':
            table.AddRow(nullptr, nullptr);
            break;
        case 'y':
            table.CopyRow(other.table.get(), row);
            break;
        case 'Y':
            table.AddRow(other.table.get(), (f[1] & 1) ? &row : nullptr);
            break;
        case 'p':
            CEventTable::ParseScriptLine(&line, text.data());
            CheckLine(line);
            break;
        case 'n':
        case 't': {
            const int before = table.GetCommandCount(row, page);
            if (code == 'n')
                table.ParseAndInsert(&line, text.data(), row, page, position);
            else
                table.ParseAndStore(&line, text.data(), row, page, position);
            CheckLine(line);
            const int after = table.GetCommandCount(row, page);
            Check(after == before || (after == before + 1 && line.status == kScriptComplete));
            break;
        }
        case 'h':
            std::memcpy(table.GetEventHeader(), text.data(), rest.size() < 6 ? rest.size() : 6);
            break;
        case 'x':
            CheckTable(t);
            t.Make();
            break;
        default:
            break;
    }
    // What the step touched: its page, its row, or for a row found by the table the whole table.
    if (code == 'R' || code == 'Y')
        CheckTable(t);
    else if (code == 'r' || code == 'y')
        CheckRow(t, row);
    else
        CheckPage(t, row, page);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Table tables[2];
    for (int i = 0; i < 2; ++i) {
        const uint8_t* const s = data + 4 * i;
        const bool has = size >= 4u * (i + 1);
        tables[i].record.eventRows = has ? s[0] % 16 : 2;
        tables[i].record.eventPages = has ? s[1] % 16 : 2;
        tables[i].record.eventCommands = has ? s[2] % 16 : 2;
        tables[i].record.eventConditions = has ? s[3] % 16 : 2;
        tables[i].Make();
    }
    size_t at = size < 8 ? size : 8;
    int current = 0;
    while (at < size) {
        const uint8_t* const begin = data + at;
        const void* const newline = std::memchr(begin, '\n', size - at);
        const size_t length = newline ? static_cast<const uint8_t*>(newline) - begin : size - at;
        at += length + 1;
        if (length == 0) continue;
        if (begin[0] == '~') {
            current ^= 1;
            continue;
        }
        Run(tables[current], tables[current ^ 1], begin, length);
    }
    for (const Table& t : tables) CheckTable(t);
    return 0;
}
