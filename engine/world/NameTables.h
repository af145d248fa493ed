// CNameTables: component 17, two tables of named variables addressed by index: named bytes and
// named 32-bit integers, each entry a fixed-size name and a value. Their sizes come from the
// engine record (byteVarCount, intVarCount) when the tables are made, and every index check
// uses them. The setters also refuse indexes above 9999, whatever the size.
//
// A name is a text of at most its field's length less one, always terminated: a longer text is
// cut to fit. Every value and name starts at zero.
#pragma once

#include <cstdint>

#include "EngineObject.h"

struct BYTEVAR {
    char name[25];  // up to 24 characters and a terminator
    uint8_t value;
};
static_assert(sizeof(BYTEVAR) == 26);

struct INTVAR {
    char name[28];  // up to 27 characters and a terminator
    int32_t value;
};
static_assert(sizeof(INTVAR) == 32);

class CNameTables : public CEngineObject {
  public:
    CNameTables(_ENGINE* engine, CEngineContainer* container);
    ~CNameTables() override;

    void SetByteVarName(int index, const char* text) override;
    void SetByteVar(int index, uint8_t value) override;
    BYTEVAR* GetByteVarEntry(int index) override;
    uint8_t GetByteVar(int index) override;
    void SetIntVarName(int index, const char* text) override;
    void SetIntVar(int index, int value) override;
    INTVAR* GetIntVarEntry(int index) override;
    int GetIntVar(int index) override;

    // False when the record asks for entries and a table could not be had (refused unasked
    // when larger than any table the engine makes).
    bool HasTables() const;

  private:
    BYTEVAR* ByteEntryToSet(int index);
    INTVAR* IntEntryToSet(int index);

    BYTEVAR* m_byteVars = nullptr;
    INTVAR* m_intVars = nullptr;
    int32_t m_byteVarCount = 0;
    int32_t m_intVarCount = 0;
    bool m_complete = true;
};

// Copies a text into a name field of size bytes: at most size - 1 characters, terminated, the
// rest of the field zero, so the field's bytes depend on the text alone.
void DvCopyName(char* field, size_t size, const char* text);
