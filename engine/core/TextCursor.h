// CTextCursor: a cursor over a zero-terminated text that its caller owns and keeps alive, with
// the scanning steps of the script-line parser. Characters are single bytes.
#pragma once

#include "UtilityBase.h"

class CTextCursor : public CUtilityBase {
  public:
    explicit CTextCursor(char* text) : m_cursor(text) {}
    ~CTextCursor() override = default;

    char* GetPos() const { return m_cursor; }
    char GetChar() const { return *m_cursor; }
    // Moves on by one character without an end test: the caller stops at the terminator.
    void Advance() { ++m_cursor; }
    // Moves over a run of c; true when it stops on another character, false at the terminator.
    bool SkipChar(char c);
    // Moves to the next c and returns it; null (cursor on the terminator) when there is none.
    char* SeekChar(char c);
    // strtok started afresh at the cursor: the next token, terminated in place, or null. The
    // cursor takes the result, so a second call gives the same token again.
    char* NextToken(const char* delimiters);

  private:
    char* m_cursor;
};
