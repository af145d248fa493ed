// The text cursor's scanning steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TextCursor.h"

namespace {

// The result is true when the cursor stops on a different character and false when it stops on the
// terminator, so a false result still comes with a moved cursor: "   " gives false at offset 3.
struct SkipCase {
    const char* text;
    char skipped;
    bool result;
    size_t stop;  // offset of the cursor afterwards
};

TEST(TextCursor, SkipCharStopsOnAnotherCharacterOrTheEnd) {
    const SkipCase cases[] = {
        {"   a", ' ', true, 3},
        {"   ", ' ', false, 3},
        {"", ' ', false, 0},
        {"ab", ' ', true, 0},
        // The terminator is never skipped, whatever character is asked for.
        {"", '\0', false, 0},
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The cursor takes a writable buffer, so the literal is copied. The copy must outlive the
        // cursor, as GetPos is compared with its address.
        std::string text = c.text;
        CTextCursor cursor(text.data());
        EXPECT_EQ(cursor.SkipChar(c.skipped), c.result);
        EXPECT_EQ(cursor.GetPos(), text.data() + c.stop);
    }
}

TEST(TextCursor, SeekCharFindsTheNextOccurrence) {
    char text[] = "abcdez";
    CTextCursor cursor(text);
    EXPECT_EQ(cursor.SeekChar('z'), text + 5);
    EXPECT_EQ(cursor.GetChar(), 'z');
    EXPECT_EQ(cursor.SeekChar('z'), text + 5);  // already on it
    // A search that finds nothing does not return to its start: it leaves the cursor on the
    // terminator at offset 6.
    EXPECT_EQ(cursor.SeekChar('q'), nullptr);
    EXPECT_EQ(cursor.GetPos(), text + 6);
    EXPECT_EQ(cursor.GetChar(), '\0');
}

TEST(TextCursor, AdvanceAndGetChar) {
    char text[] = "xy";
    CTextCursor cursor(text);
    EXPECT_EQ(cursor.GetChar(), 'x');
    cursor.Advance();
    EXPECT_EQ(cursor.GetChar(), 'y');
    cursor.Advance();
    EXPECT_EQ(cursor.GetChar(), '\0');
}

TEST(TextCursor, NextTokenStartsAfreshAtTheCursor) {
    char text[] = " ab,cd";
    CTextCursor cursor(text);
    char* const first = cursor.NextToken(" ,");
    ASSERT_EQ(first, text + 1);
    EXPECT_STREQ(first, "ab");
    EXPECT_EQ(text[3], '\0');  // the comma became a terminator
    EXPECT_EQ(cursor.GetPos(), first);
    // The cursor stayed on the token and the terminator written at offset 3 ends the scan there,
    // so repeating the call cannot reach "cd".
    EXPECT_EQ(cursor.NextToken(" ,"), first);  // the same token again
    EXPECT_STREQ(cursor.GetPos(), "ab");

    char delimiters[] = " ,,";
    CTextCursor onlyDelimiters(delimiters);
    EXPECT_EQ(onlyDelimiters.NextToken(" ,"), nullptr);
    // Without a token the cursor itself becomes null, and the next call has to accept that.
    EXPECT_EQ(onlyDelimiters.GetPos(), nullptr);
    EXPECT_EQ(onlyDelimiters.NextToken(" ,"), nullptr);  // nothing left to scan
}

}  // namespace
