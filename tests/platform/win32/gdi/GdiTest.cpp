// gdi32 drawing: SetDIBitsToDevice with the platform's coordinates, DIB sections, memory DCs,
// BitBlt and GetPixel, read back pixel by pixel with a guard colour around every picture.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <windows.h>

namespace {

// Draws small patterned pictures into memory DCs and reads them back, through GetPixel or straight
// from the section's memory where exact bits matter. Source555 derives each source pixel from its
// column and scan line, so a shifted or flipped picture gives wrong colours. A 32-bit Target
// starts out filled with the guard colour, which exposes painting outside the expected area.
// Expected pictures are tables of Expect with the top row first, which CheckTarget compares pixel
// by pixel. The last tests cover copies between DCs and the rules for selecting and deleting
// objects.
constexpr COLORREF kGuard = 0x00123456;  // as COLORREF: red 0x56, green 0x34, blue 0x12

// Repeats the top three bits in the low ones so that the full range is reached: 31 becomes 248 | 7
// = 255, 16 becomes 128 | 4 = 132, and 0 stays 0.
uint32_t Widen5(uint32_t c) {
    return (c << 3) | (c >> 2);
}

// A 5-5-5 pixel has red in its high bits but a COLORREF has it in the low byte, so the channels
// swap ends: 0x7C00 becomes 0x0000FF.
COLORREF ColourOf555(uint16_t p) {
    return Widen5((p >> 10) & 31) | (Widen5((p >> 5) & 31) << 8) | (Widen5(p & 31) << 16);
}

// A source pixel naming its column and scan line (scan line 0 = the bottom row).
uint16_t Source555(int column, int scan) {
    return static_cast<uint16_t>(((column * 4 + 1) << 10) | ((scan * 5 + 2) << 5) | 7);
}

// Has the memory layout of a BITMAPINFO with a full colour table: the colours must directly follow
// the header, since info() passes the object itself off as one. The pointer is good only while the
// Header lives.
struct Header {
    BITMAPINFOHEADER header{};
    RGBQUAD colours[256]{};
    Header(int width, int height, int bits) {
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = width;
        // A negative height marks rows stored top row first; a positive one, bottom row first.
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bits);
        header.biCompression = BI_RGB;
    }
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};

// A memory DC with a DIB section selected, filled with the guard colour.
struct Target {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap the DC held before, kept so that the destructor can put it back.
    HGDIOBJ previous = nullptr;
    // Points into the section's own memory, which goes away with the bitmap and is not freed
    // separately.
    void* bits = nullptr;
    int width, height, depth;
    // The parameter bits32 is the depth, not always 32. Only a 32-bit target gets the guard fill;
    // at other depths a test has to write the pixels itself before it reads them. The height stays
    // positive even when topDown negates it in the header.
    Target(int w, int h, int bits32 = 32, bool topDown = false)
        : width(w), height(h), depth(bits32) {
        const Header header(w, topDown ? -h : h, bits32);
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, header.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
        previous = SelectObject(dc, bitmap);
        if (bits32 == 32) {
            auto* p = static_cast<uint32_t*>(bits);
            // A 32-bit DIB pixel has red in bits 16 to 23, the reverse of COLORREF, so 0x00123456
            // is stored as 0x00563412.
            const uint32_t xrgb = ((kGuard & 0xFF) << 16) | (kGuard & 0xFF00) | (kGuard >> 16);
            std::fill(p, p + w * h, xrgb);
        }
    }
    ~Target() {
        // The bitmap has to leave the DC first, because DeleteObject refuses one that is still
        // selected.
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// The 4 x 3 16-bit source, rows bottom row first, as stored (rows of 8 bytes need no padding).
std::vector<uint16_t> SourceRows(bool topDown) {
    std::vector<uint16_t> rows;
    for (int k = 0; k < 3; ++k)
        for (int column = 0; column < 4; ++column)
            rows.push_back(Source555(column, topDown ? 2 - k : k));
    return rows;
}

// What target pixel (X, Y) must show: the source (column, scan) painted there, or the guard.
struct Expect {
    int column, scan;  // -1: guard
};

void CheckTarget(const Target& target, const std::vector<std::vector<Expect>>& rows) {
    for (int y = 0; y < target.height; ++y)
        for (int x = 0; x < target.width; ++x) {
            // The table is indexed by row and then column, so it must have at least as many of
            // each as the target.
            const Expect e = rows[y][x];
            const COLORREF expected =
                e.column < 0 ? kGuard : ColourOf555(Source555(e.column, e.scan));
            EXPECT_EQ(GetPixel(target.dc, x, y), expected) << "at " << x << "," << y;
        }
}

constexpr Expect G{-1, -1};

TEST(SetDIBitsToDevice, PlacesTheSourceRectangleByItsLowerLeftCorner) {
    struct Case {
        const char* name;
        int xDest, yDest;
        DWORD width, height;
        int xSrc, ySrc;
        UINT startScan, scanLines;
        bool topDown;
        // The scan lines taken from the array, not the rows painted: the case clipped at the
        // top-left paints two rows and still returns 3.
        int result;
        std::vector<std::vector<Expect>> rows;  // a 6 x 5 target
    };
    const Case cases[] = {
        {"whole picture at (1, 1)",
         1,
         1,
         4,
         3,
         0,
         0,
         0,
         3,
         false,
         3,
         {{G, G, G, G, G, G},
          {G, {0, 2}, {1, 2}, {2, 2}, {3, 2}, G},
          {G, {0, 1}, {1, 1}, {2, 1}, {3, 1}, G},
          {G, {0, 0}, {1, 0}, {2, 0}, {3, 0}, G},
          {G, G, G, G, G, G}}},
        {"top-down rows give the same picture",
         1,
         1,
         4,
         3,
         0,
         0,
         0,
         3,
         true,
         3,
         {{G, G, G, G, G, G},
          {G, {0, 2}, {1, 2}, {2, 2}, {3, 2}, G},
          {G, {0, 1}, {1, 1}, {2, 1}, {3, 1}, G},
          {G, {0, 0}, {1, 0}, {2, 0}, {3, 0}, G},
          {G, G, G, G, G, G}}},
        {"extra height lies above the picture, unpainted",
         0,
         0,
         4,
         5,
         0,
         0,
         0,
         3,
         false,
         3,
         {{G, G, G, G, G, G},
          {G, G, G, G, G, G},
          {{0, 2}, {1, 2}, {2, 2}, {3, 2}, G, G},
          {{0, 1}, {1, 1}, {2, 1}, {3, 1}, G, G},
          {{0, 0}, {1, 0}, {2, 0}, {3, 0}, G, G}}},
        {"a source rectangle inside the picture",
         2,
         0,
         2,
         1,
         1,
         1,
         0,
         3,
         false,
         3,
         {{G, G, {1, 1}, {2, 1}, G, G},
          {G, G, G, G, G, G},
          {G, G, G, G, G, G},
          {G, G, G, G, G, G},
          {G, G, G, G, G, G}}},
        {"clipped at the target's top-left",
         -1,
         -1,
         4,
         3,
         0,
         0,
         0,
         3,
         false,
         3,
         {{{1, 1}, {2, 1}, {3, 1}, G, G, G},
          {{1, 0}, {2, 0}, {3, 0}, G, G, G},
          {G, G, G, G, G, G},
          {G, G, G, G, G, G},
          {G, G, G, G, G, G}}},
        {"clipped at the target's bottom-right",
         4,
         3,
         4,
         3,
         0,
         0,
         0,
         3,
         false,
         3,
         {{G, G, G, G, G, G},
          {G, G, G, G, G, G},
          {G, G, G, G, G, G},
          {G, G, G, G, {0, 2}, {1, 2}},
          {G, G, G, G, {0, 1}, {1, 1}}}},
        {"a rectangle reaching past the source is cut",
         0,
         -4,
         9,
         9,
         2,
         0,
         0,
         3,
         false,
         3,
         {{G, G, G, G, G, G},
          {G, G, G, G, G, G},
          {{2, 2}, {3, 2}, G, G, G, G},
          {{2, 1}, {3, 1}, G, G, G, G},
          {{2, 0}, {3, 0}, G, G, G, G}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new target for each case, so pixels of an earlier case cannot pass for a result.
        Target target(6, 5);
        // The sign of the height and the row order from SourceRows change together, so both forms
        // describe the same picture.
        const Header header(4, c.topDown ? -3 : 3, 16);
        const std::vector<uint16_t> rows = SourceRows(c.topDown);
        EXPECT_EQ(
            SetDIBitsToDevice(target.dc, c.xDest, c.yDest, c.width, c.height, c.xSrc, c.ySrc,
                              c.startScan, c.scanLines, rows.data(), header.info(), DIB_RGB_COLORS),
            c.result);
        CheckTarget(target, c.rows);
    }
}

TEST(SetDIBitsToDevice, PaintsOnlyTheScanLinesOfTheArray) {
    const std::vector<uint16_t> all = SourceRows(false);
    const Header header(4, 3, 16);
    for (const bool topDown : {false, true}) {
        Target target(4, 3);
        // The header still gives the full height of 3 although the array holds one row: the scan
        // line's position follows from the whole picture.
        const Header used(4, topDown ? -3 : 3, 16);
        // The array holds scan line 1 alone (the picture's middle row).
        EXPECT_EQ(SetDIBitsToDevice(target.dc, 0, 0, 4, 3, 0, 0, 1, 1, all.data() + 4, used.info(),
                                    DIB_RGB_COLORS),
                  1);
        CheckTarget(target, {{G, G, G, G}, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, {G, G, G, G}});
    }
    // Scan lines past the bitmap's height count for nothing.
    Target target(4, 3);
    EXPECT_EQ(SetDIBitsToDevice(target.dc, 0, 0, 4, 3, 0, 0, 2, 5, all.data() + 8, header.info(),
                                DIB_RGB_COLORS),
              1);
    EXPECT_EQ(SetDIBitsToDevice(target.dc, 0, 0, 4, 3, 0, 0, 3, 1, all.data(), header.info(),
                                DIB_RGB_COLORS),
              0);
}

TEST(SetDIBitsToDevice, ReadsPaddedRowsOfEveryDepth) {
    // 3 pixels a row: 24-bit rows of 9 bytes and 8-bit rows of 3 bytes are padded to 12 and 4.
    const uint8_t rows24[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0xEE, 0xEE, 0xEE,
                              10, 11, 12, 13, 14, 15, 16, 17, 18, 0xEE, 0xEE, 0xEE};
    // The padding bytes are 0xEE so that a wrong row length brings them, or shifted pixels, into
    // the result.
    const uint8_t rows8[] = {0, 1, 5, 0xEE, 1, 0, 1, 0xEE};
    const uint32_t rows32[] = {0x00010203, 0x00040506, 0x00070809,
                               0x000A0B0C, 0x000D0E0F, 0x00101112};
    struct Case {
        int bits;
        const void* data;
        COLORREF topLeft, bottomRight;  // picture (0, 0) is the second stored row
    };
    // In the 24-bit data the second stored row starts at byte 12 with 10, 11, 12, which are blue,
    // green and red, hence RGB(12, 11, 10) at the top left. The bottom right is the third pixel of
    // the first stored row.
    const Case cases[] = {
        {24, rows24, RGB(12, 11, 10), RGB(9, 8, 7)},
        {32, rows32, RGB(0x0A, 0x0B, 0x0C), RGB(0x07, 0x08, 0x09)},
        {8, rows8, RGB(0, 0, 0xFF), RGB(0, 0, 0)},  // index 5 lies past the 2 colours: black
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        Header header(3, 2, c.bits);
        header.header.biClrUsed = 2;
        // RGBQUAD starts with blue, so colour 0 is red and colour 1 is blue.
        header.colours[0] = RGBQUAD{0, 0, 0xFF, 0};
        header.colours[1] = RGBQUAD{0xFF, 0, 0, 0};
        Target target(3, 2);
        EXPECT_EQ(SetDIBitsToDevice(target.dc, 0, 0, 3, 2, 0, 0, 0, 2, c.data, header.info(),
                                    DIB_RGB_COLORS),
                  2);
        EXPECT_EQ(GetPixel(target.dc, 0, 0), c.topLeft);
        EXPECT_EQ(GetPixel(target.dc, 2, 1), c.bottomRight);
    }
}

TEST(SetDIBitsToDevice, SixteenBitsIntoA555SectionAreCopiedBitForBit) {
    for (const bool topDown : {false, true}) {
        Target target(4, 3, 16, topDown);
        std::vector<uint16_t> rows = SourceRows(false);
        // GetPixel gives back a colour, which has no place for bit 15, so the test compares the
        // stored memory instead.
        rows[5] |= 0x8000;  // even the unused top bit
        const Header header(4, 3, 16);
        ASSERT_EQ(SetDIBitsToDevice(target.dc, 0, 0, 4, 3, 0, 0, 0, 3, rows.data(), header.info(),
                                    DIB_RGB_COLORS),
                  3);
        const auto* stored = static_cast<const uint16_t*>(target.bits);
        // The source is bottom-up in both passes. In a top-down section row 0 is the picture's
        // top, so it must equal source row 2.
        for (int k = 0; k < 3; ++k)  // stored row k of the section is picture row 2 - k or k
            EXPECT_EQ(std::memcmp(stored + 4 * k, rows.data() + 4 * (topDown ? 2 - k : k), 8), 0);
    }
}

TEST(SetDIBitsToDevice, RefusesWhatItCannotDraw) {
    const std::vector<uint16_t> rows = SourceRows(false);
    Target target(4, 3);
    Header header(4, 3, 16);
    // Each of these calls has one bad argument and the rest as in a working call, so the 0 has a
    // single cause.
    EXPECT_EQ(SetDIBitsToDevice(nullptr, 0, 0, 4, 3, 0, 0, 0, 3, rows.data(), header.info(),
                                DIB_RGB_COLORS),
              0);
    EXPECT_EQ(SetDIBitsToDevice(target.dc, 0, 0, 4, 3, 0, 0, 0, 3, nullptr, header.info(),
                                DIB_RGB_COLORS),
              0);
    EXPECT_EQ(SetDIBitsToDevice(target.dc, 0, 0, 4, 3, 0, 0, 0, 3, rows.data(), header.info(),
                                DIB_PAL_COLORS),
              0);
    EXPECT_EQ(
        SetDIBitsToDevice(target.dc, 0, 0, 4, 3, 0, 0, 0, 3, rows.data(), nullptr, DIB_RGB_COLORS),
        0);
    // The unary plus turns each lambda into a plain function pointer; without it the list would
    // hold four different types and would not compile.
    for (const auto change : {+[](BITMAPINFOHEADER& h) { h.biCompression = BI_BITFIELDS; },
                              +[](BITMAPINFOHEADER& h) { h.biBitCount = 4; },
                              +[](BITMAPINFOHEADER& h) { h.biWidth = 0; },
                              +[](BITMAPINFOHEADER& h) { h.biHeight = 0; }}) {
        Header bad(4, 3, 16);
        change(bad.header);
        EXPECT_EQ(SetDIBitsToDevice(target.dc, 0, 0, 4, 3, 0, 0, 0, 3, rows.data(), bad.info(),
                                    DIB_RGB_COLORS),
                  0);
    }
    // Refusing also means painting nothing: the target still shows the guard throughout.
    CheckTarget(target, std::vector<std::vector<Expect>>(3, std::vector<Expect>(4, G)));
}

TEST(GdiObjects, BitBltAndGetPixelBetweenMemoryDCs) {
    Target from(4, 3, 16), to(5, 4);
    const std::vector<uint16_t> rows = SourceRows(false);
    // A 16-bit Target has no guard fill, so the copy supplies its whole content; rows of 8 bytes
    // fit the section without padding.
    std::memcpy(from.bits, rows.data(), rows.size() * 2);
    // From column 1 on only three source columns remain, so the fourth one asked for is dropped
    // and the call still succeeds.
    EXPECT_TRUE(BitBlt(to.dc, 2, 1, 4, 3, from.dc, 1, 0, SRCCOPY));
    // Picture row 0 of the bottom-up source is scan line 2.
    CheckTarget(to, {{G, G, G, G, G},
                     {G, G, {1, 2}, {2, 2}, {3, 2}},
                     {G, G, {1, 1}, {2, 1}, {3, 1}},
                     {G, G, {1, 0}, {2, 0}, {3, 0}}});
    EXPECT_EQ(GetPixel(from.dc, 0, 0), ColourOf555(Source555(0, 2)));
    EXPECT_EQ(GetPixel(to.dc, 5, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(to.dc, -1, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
    EXPECT_FALSE(BitBlt(to.dc, 0, 0, 1, 1, from.dc, 0, 0, BLACKNESS));
    EXPECT_FALSE(BitBlt(to.dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    // Within one bitmap, overlapping rectangles copy as if through a buffer.
    EXPECT_TRUE(BitBlt(from.dc, 0, 1, 4, 2, from.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(from.dc, 0, 2), ColourOf555(Source555(0, 1)));
    EXPECT_EQ(GetPixel(from.dc, 3, 1), ColourOf555(Source555(3, 2)));
}

TEST(GdiObjects, SelectionAndDeletionRules) {
    const Header header(2, 2, 24);
    void* bits = nullptr;
    const HBITMAP bitmap =
        CreateDIBSection(nullptr, header.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_NE(bits, nullptr);
    const HDC first = CreateCompatibleDC(nullptr), second = CreateCompatibleDC(nullptr);
    // A new memory DC already holds a stock bitmap, which is what the first selection returns.
    const HGDIOBJ stock = SelectObject(first, bitmap);
    EXPECT_NE(stock, nullptr);
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);  // selected elsewhere
    EXPECT_FALSE(DeleteObject(bitmap));                // still selected
    EXPECT_FALSE(DeleteObject(stock));
    // Putting the stock bitmap back frees the section from the DC, which is what lets the next
    // deletion succeed.
    EXPECT_EQ(SelectObject(first, stock), bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(bitmap));  // gone
    EXPECT_EQ(SelectObject(first, bitmap), nullptr);
    EXPECT_TRUE(DeleteDC(first));
    EXPECT_TRUE(DeleteDC(second));
    EXPECT_FALSE(DeleteDC(first));

    // Starts out non-null, so the null check after the failed call proves that the call cleared
    // it.
    void* none = &bits;
    // Eight bits are accepted for a source picture but not for a section.
    Header bad(2, 2, 8);
    EXPECT_EQ(CreateDIBSection(nullptr, bad.info(), DIB_RGB_COLORS, &none, nullptr, 0), nullptr);
    EXPECT_EQ(none, nullptr);
    // 2^20 x 2^12 pixels of 4 bytes make 2^34 bytes, more than a 32-bit size can hold.
    Header huge(1 << 20, 1 << 12, 32);
    EXPECT_EQ(CreateDIBSection(nullptr, huge.info(), DIB_RGB_COLORS, &none, nullptr, 0), nullptr);
}

}  // namespace
