#include "TextCursor.h"

#include <cstring>

bool CTextCursor::SkipChar(const char c) {
    // A run of terminators would walk off the end of the text: the terminator always stops.
    while (*m_cursor != '\0' && *m_cursor == c) ++m_cursor;
    return *m_cursor != '\0';
}

char* CTextCursor::SeekChar(const char c) {
    for (; *m_cursor != '\0'; ++m_cursor)
        if (*m_cursor == c) return m_cursor;
    return nullptr;
}

char* CTextCursor::NextToken(const char* delimiters) {
    // strtok's own scan, but with a saved position of our own: every call starts afresh at the
    // cursor anyway, and no hidden state is shared with other users of strtok.
    // After a null token the cursor is null and there is nothing left to scan.
    if (!m_cursor) return nullptr;
    char* rest = nullptr;
    m_cursor = strtok_r(m_cursor, delimiters, &rest);
    return m_cursor;
}
