/*
 * Holds a fixed block of names and a heap array of 3-byte entries sized once from the engine
 * record. Reads and writes by index go through GetName and GetEntry, which answer a bad index with
 * null; the setters and CopyEntry then do nothing.
 */
#include "DataTable.h"

#include <cstring>
#include <new>

#include "NameTables.h"

CDataTable::CDataTable(_ENGINE* engine, CEngineContainer* container) {
    SetEngine(engine, container);
    if (!engine) return;
    const int64_t entries = engine->dataEntries;
    if (entries > 0) {
        // The product is taken in 64 bits, so a huge count is refused instead of wrapping; 1000
        // entries need 3000 bytes.
        if (uint64_t{sizeof(Entry)} * static_cast<uint64_t>(entries) <= kLargestTableBytes)
            m_entries = new (std::nothrow) Entry[static_cast<size_t>(entries)]();
        // A failed allocation leaves the count at 0, so GetEntry gives null for every index.
        m_entryCount = m_entries ? engine->dataEntries : 0;
        m_complete = m_entries != nullptr;
    }
    if (engine->dataBytes > 0) {
        m_bytes = new (std::nothrow) uint8_t[engine->dataBytes]();
        m_complete = m_complete && m_bytes;
    }
}

CDataTable::~CDataTable() {
    delete[] m_entries;
    delete[] m_bytes;
}

char* CDataTable::GetName(int index) {
    return index >= 0 && index < kNameCount ? m_names[index] : nullptr;
}

uint8_t* CDataTable::GetEntry(int index) {
    return index >= 0 && index < m_entryCount ? m_entries[index] : nullptr;
}

void CDataTable::SetName(const char* text, int index) {
    if (char* const name = GetName(index); name && text) DvCopyName(name, kNameLength, text);
}

void CDataTable::SetEntry(uint8_t* a, uint8_t* b, uint8_t* c, int index) {
    uint8_t* const entry = GetEntry(index);
    if (!entry) return;
    if (a) entry[0] = *a;
    if (b) entry[1] = *b;
    if (c) entry[2] = *c;
}

void CDataTable::CopyEntry(uint8_t* out, int index) {
    if (const uint8_t* const entry = GetEntry(index); entry && out) std::memcpy(out, entry, 3);
}
