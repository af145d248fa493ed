/*
 * Keeps two tables of named variables, one of byte values and one of int values, sized once from
 * the engine record and freed with the object. Reads and writes go through the entry getters,
 * which check the index against the table; the setters first apply a fixed upper limit. A refused
 * read gives 0 and a refused write does nothing.
 */
#include "NameTables.h"

#include <cstring>
#include <new>

#include "SurfaceBase.h"

namespace {

// The setters refuse indexes above this one whatever the table's size.
constexpr int kLastSettableIndex = 9999;

// A zeroed table of count entries, or null (count 0) when count is 0 or less, larger than any
// table the engine makes, or cannot be had; *complete becomes false for the last two.
template <typename T>
T* MakeTable(int32_t count, int32_t* made, bool* complete) {
    *made = 0;
    // A count of 0 or less is a valid request for no table, so *complete is left alone.
    if (count <= 0) return nullptr;
    T* table = nullptr;
    // The product is taken in 64 bits so that it cannot wrap before the comparison.
    if (uint64_t{sizeof(T)} * static_cast<uint64_t>(count) <= kLargestTableBytes)
        table = new (std::nothrow) T[static_cast<size_t>(count)]();
    // The flag is only ever lowered, so a failure of the first table survives success of the
    // second.
    if (!table)
        *complete = false;
    else
        *made = count;
    return table;
}

}  // namespace

// Always ends the field with a zero and clears the rest: with size 8, a 10-character text keeps 7
// characters. Null text clears the whole field.
void DvCopyName(char* field, size_t size, const char* text) {
    if (size == 0) return;
    const size_t length = text ? strnlen(text, size - 1) : 0;
    if (length > 0) std::memcpy(field, text, length);
    std::memset(field + length, 0, size - length);
}

CNameTables::CNameTables(_ENGINE* engine, CEngineContainer* container) {
    SetEngine(engine, container);
    if (!engine) return;
    m_byteVars = MakeTable<BYTEVAR>(engine->byteVarCount, &m_byteVarCount, &m_complete);
    m_intVars = MakeTable<INTVAR>(engine->intVarCount, &m_intVarCount, &m_complete);
}

CNameTables::~CNameTables() {
    delete[] m_byteVars;
    delete[] m_intVars;
}

// True does not promise that a table exists, since a table of no entries also counts as complete.
bool CNameTables::HasTables() const {
    return m_complete;
}

// Negative indexes pass this test and are refused by the getter. In a table of 12000 entries,
// 10500 can be read but not set.
BYTEVAR* CNameTables::ByteEntryToSet(int index) {
    return index <= kLastSettableIndex ? GetByteVarEntry(index) : nullptr;
}

INTVAR* CNameTables::IntEntryToSet(int index) {
    return index <= kLastSettableIndex ? GetIntVarEntry(index) : nullptr;
}

void CNameTables::SetByteVarName(int index, const char* text) {
    // Null text leaves the old name; DvCopyName alone would clear it.
    if (BYTEVAR* const entry = ByteEntryToSet(index); entry && text)
        DvCopyName(entry->name, sizeof entry->name, text);
}

void CNameTables::SetByteVar(int index, uint8_t value) {
    if (BYTEVAR* const entry = ByteEntryToSet(index)) entry->value = value;
}

BYTEVAR* CNameTables::GetByteVarEntry(int index) {
    return index >= 0 && index < m_byteVarCount ? &m_byteVars[index] : nullptr;
}

uint8_t CNameTables::GetByteVar(int index) {
    const BYTEVAR* const entry = GetByteVarEntry(index);
    return entry ? entry->value : 0;
}

void CNameTables::SetIntVarName(int index, const char* text) {
    if (INTVAR* const entry = IntEntryToSet(index); entry && text)
        DvCopyName(entry->name, sizeof entry->name, text);
}

void CNameTables::SetIntVar(int index, int value) {
    if (INTVAR* const entry = IntEntryToSet(index)) entry->value = value;
}

// The pointer leads into the table, so writes through it bypass the setters' index limit.
INTVAR* CNameTables::GetIntVarEntry(int index) {
    return index >= 0 && index < m_intVarCount ? &m_intVars[index] : nullptr;
}

int CNameTables::GetIntVar(int index) {
    const INTVAR* const entry = GetIntVarEntry(index);
    return entry ? entry->value : 0;
}
