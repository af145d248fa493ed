// CDataTable: component 16, the shared data table: 20 names of 15 bytes and an array of 3-byte
// entries, filled from the data-table file. It is a sprite table with no sprites (nothing uses
// its sprite operations) and adds a byte table that nothing reads or writes. Sizes come from
// the engine record (dataEntries, dataBytes) when the table is made and stay as they were.
//
// A name set here is at most 14 characters and terminated (a longer text is cut); a name read
// from the file keeps its 15 bytes as they stand, so a name is read as at most 15 bytes.
#pragma once

#include <cstdint>

#include "SoftSpriteTable.h"

class CDataTable : public CSoftSpriteTable {
  public:
    static constexpr int kNameCount = 20;
    static constexpr int kNameLength = 15;
    using Entry = uint8_t[3];

    CDataTable(_ENGINE* engine, CEngineContainer* container);
    ~CDataTable() override;

    char* GetName(int index) override;
    char* GetNameTable() override { return GetNameArea(); }
    uint8_t* GetEntry(int index) override;
    void SetName(const char* text, int index) override;
    void SetEntry(uint8_t* a, uint8_t* b, uint8_t* c, int index) override;
    void CopyEntry(uint8_t* out, int index) override;

    // The 20 names, one after the other (the data-table file's reader and writer).
    char* GetNameArea() { return m_names[0]; }
    Entry* GetEntries() { return m_entries; }
    // Entries the table was made with.
    int32_t GetEntryCount() const { return m_entryCount; }
    // False when the record asks for entries or bytes and they could not be had (refused
    // unasked when larger than any table the engine makes).
    bool HasTables() const { return m_complete; }

  private:
    char m_names[kNameCount][kNameLength] = {};
    Entry* m_entries = nullptr;
    int32_t m_entryCount = 0;
    uint8_t* m_bytes = nullptr;
    bool m_complete = true;
};
