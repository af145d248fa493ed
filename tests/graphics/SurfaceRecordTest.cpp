// Surface records: allocation and its header, freeing, exchanging, copying, rectangles out,
// clears and fills, each checked for what it must not touch as well.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "SoftDisplay.h"

namespace {

_ENGINE Record(uint8_t bits, int maxSurfaces = 4) {
    _ENGINE engine{};
    engine.bitsPerPixel = bits;
    engine.maxSurfaces = maxSurfaces;
    engine.clearColor = 0x10426;  // only the low 16 bits count
    return engine;
}

uint16_t* Pixels16(CSurfaceBase& surfaces, int index) {
    return reinterpret_cast<uint16_t*>(surfaces.GetPixels(index));
}

TEST(SurfaceRecord, AllocationFillsTheHeader) {
    struct Case {
        uint8_t bits;
        int bytesPerPixel;
    };
    for (const Case c : {Case{16, 2}, Case{8, 1}, Case{24, 3}, Case{32, 3}}) {
        _ENGINE engine = Record(c.bits);
        CSoftDisplay display(&engine);
        ASSERT_EQ(display.AllocSurface(3, 2, 1), 1);
        const SURFACEINFO* record = display.GetSurfaceRecord(1);
        EXPECT_EQ(record->byteSize, 6 * c.bytesPerPixel);
        EXPECT_EQ(record->x, 0);
        EXPECT_EQ(record->y, 0);
        const BITMAPINFOHEADER& header = record->header->bmiHeader;
        EXPECT_EQ(header.biSize, 40u);
        EXPECT_EQ(header.biWidth, 3);
        EXPECT_EQ(header.biHeight, 2);
        EXPECT_EQ(header.biPlanes, 1);
        // The bit count describes the stored pixels: 3 bytes also for a 32-bit record.
        EXPECT_EQ(header.biBitCount, 8 * c.bytesPerPixel);
        EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
        EXPECT_EQ(header.biSizeImage, static_cast<DWORD>(record->byteSize));
        EXPECT_EQ(GlobalSize(record->pixelBlock), static_cast<SIZE_T>(record->byteSize));
        EXPECT_EQ(GlobalSize(record->headerBlock), kSurfaceHeaderBytes);
        const std::vector<uint8_t> zeros(record->byteSize, 0);
        EXPECT_EQ(std::memcmp(record->pixels, zeros.data(), zeros.size()), 0);
    }
}

TEST(SurfaceRecord, FreeAndOutOfTableIndexes) {
    _ENGINE engine = Record(16, 2);
    CSoftDisplay display(&engine);
    EXPECT_EQ(display.FreeSurface(0), 1);  // empty
    ASSERT_EQ(display.AllocSurface(4, 4, 0), 1);
    // Allocating an occupied record releases its old blocks (the leak checker watches).
    ASSERT_EQ(display.AllocSurface(2, 2, 0), 1);
    EXPECT_EQ(display.FreeSurface(0), 1);
    const SURFACEINFO empty{};
    EXPECT_EQ(std::memcmp(display.GetSurfaceRecord(0), &empty, sizeof empty), 0);
    // Indexes outside the table name no record.
    for (const int index : {-1, 2, 1000}) {
        EXPECT_EQ(display.AllocSurface(2, 2, index), 0);
        EXPECT_EQ(display.FreeSurface(index), 1);
        EXPECT_EQ(display.GetSurfaceRecord(index), nullptr);
        EXPECT_EQ(display.GetPixels(index), nullptr);
        EXPECT_EQ(display.GetSurfaceWidth(index), 0);
        display.SetSurfacePos(1, 1, index);
        display.SwapSurfaces(0, index);
    }
    // A picture of no pixels has a block of 0 bytes, whose lock gives null: no picture, and
    // freeing still releases the block (the leak checker watches).
    EXPECT_EQ(display.AllocSurface(0, 4, 1), 1);
    EXPECT_NE(display.GetSurfaceRecord(1)->pixelBlock, nullptr);
    EXPECT_EQ(display.GetPixels(1), nullptr);
    EXPECT_EQ(display.FreeSurface(1), 1);
    EXPECT_EQ(display.GetSurfaceRecord(1)->pixelBlock, nullptr);
    // Sizes whose byte count a signed 32-bit value cannot hold fail without blocks.
    EXPECT_EQ(display.AllocSurface(65536, 65536, 1), 0);
    EXPECT_EQ(display.GetPixels(1), nullptr);
    EXPECT_EQ(display.AllocSurface(-2, 2, 1), 0);
}

// At 3 bytes a pixel INT_MAX x INT_MAX x 3 leaves the 64-bit range; wrapped, it would come out
// as a byte size of 3.
TEST(SurfaceRecord, ByteCountsThatOverflowAreRefused) {
    for (const uint8_t bits : {24, 16, 8}) {
        _ENGINE engine = Record(bits);
        CSoftDisplay display(&engine);
        for (const int height : {INT_MAX, 1 << 30}) {
            EXPECT_EQ(display.AllocSurface(INT_MAX, height, 0), 0) << int{bits} << " " << height;
            EXPECT_EQ(display.GetPixels(0), nullptr);
            EXPECT_EQ(display.GetSurfaceBufSize(0), 0);
        }
    }
}

TEST(SurfaceRecord, SwapKeepsOriginsAtTheirIndex) {
    _ENGINE engine = Record(16);
    CSoftDisplay display(&engine);
    ASSERT_EQ(display.AllocSurface(2, 2, 0), 1);
    ASSERT_EQ(display.AllocSurface(4, 2, 1), 1);
    display.SetSurfacePos(5, 6, 0);
    display.SetSurfacePos(7, 8, 1);
    uint8_t* const first = display.GetPixels(0);
    const BITMAPINFO* const firstHeader = display.GetSurfaceHeader(0);
    display.SwapSurfaces(0, 1);
    // Everything but the origin moves: size, byte size, blocks and header.
    EXPECT_EQ(display.GetSurfaceWidth(0), 4);
    EXPECT_EQ(display.GetSurfaceBufSize(0), 16);
    EXPECT_EQ(display.GetSurfaceBufSize(1), 8);
    EXPECT_EQ(display.GetPixels(1), first);
    EXPECT_EQ(display.GetSurfaceHeader(1), firstHeader);
    EXPECT_EQ(GlobalSize(display.GetSurfaceRecord(1)->pixelBlock), 8u);
    EXPECT_EQ(display.GetSurfaceRecord(0)->x, 5);
    EXPECT_EQ(display.GetSurfaceRecord(1)->y, 8);
}

TEST(SurfaceRecord, CopiesStayInsideBothRecords) {
    _ENGINE engine = Record(16);
    CSoftDisplay display(&engine);
    ASSERT_EQ(display.CreateSurface(4, 2, 0, 0), 1);
    ASSERT_EQ(display.CreateSurface(2, 2, 0, 1), 1);
    for (int i = 0; i < 8; ++i) Pixels16(display, 0)[i] = static_cast<uint16_t>(i + 1);
    // Different sizes share the smaller byte size.
    display.CopySurface(1, 0);
    EXPECT_EQ(std::vector<uint16_t>(Pixels16(display, 1), Pixels16(display, 1) + 4),
              (std::vector<uint16_t>{1, 2, 3, 4}));
    display.CopySurface(0, 3);  // empty source: nothing
    display.CopySurface(3, 0);
    EXPECT_EQ(Pixels16(display, 0)[7], 8);

    // Copy into a record of the table and clone out to a record of the caller's.
    display.CopySurfaceFrom(display.GetSurfaceRecord(0), 2);
    EXPECT_EQ(display.GetSurfaceWidth(2), 4);
    EXPECT_EQ(Pixels16(display, 2)[7], 8);
    display.CopySurfaceFrom(display.GetSurfaceRecord(2), 2);  // itself: unchanged
    EXPECT_EQ(Pixels16(display, 2)[7], 8);
    SURFACEINFO outside{};
    display.CloneSurfaceTo(&outside, 0);
    ASSERT_NE(outside.pixels, nullptr);
    EXPECT_EQ(reinterpret_cast<uint16_t*>(outside.pixels)[7], 8);
    GlobalUnlock(outside.pixelBlock);
    GlobalFree(outside.pixelBlock);
    GlobalUnlock(outside.headerBlock);
    GlobalFree(outside.headerBlock);

    // Pixels in: missing records and null buffers do nothing.
    const std::vector<uint16_t> source{9, 9, 9, 9};
    display.SetSurfacePixels(1, reinterpret_cast<const uint8_t*>(source.data()));
    EXPECT_EQ(Pixels16(display, 1)[3], 9);
    display.SetSurfacePixels(1, nullptr);
    display.SetSurfacePixels(3, reinterpret_cast<const uint8_t*>(source.data()));
    display.SetSurfacePixels(-1, reinterpret_cast<const uint8_t*>(source.data()));
}

TEST(SurfaceRecord, RectanglesOut) {
    _ENGINE engine = Record(16);
    CSoftDisplay display(&engine);
    ASSERT_EQ(display.AllocSurface(6, 4, 0), 1);
    // Picture pixel (x, y) holds 10 * y + x; rows are stored bottom row first.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) Pixels16(display, 0)[(3 - y) * 6 + x] = 10 * y + x;
    struct Case {
        RECT rect;
        std::vector<uint16_t> out;  // bottom row of the rectangle first
    };
    const Case cases[] = {
        {{2, 1, 5, 2}, {22, 23, 24, 25, 12, 13, 14, 15}},
        {{5, 2, 2, 1}, {22, 23, 24, 25, 12, 13, 14, 15}},  // swapped edges
        {{4, 2, 99, 99}, {34, 35, 24, 25}},                // cut at the last column and row
        {{-5, 3, 0, 3}, {30}},                             // clamped to a single pixel
        {{1, 1, 1, 1}, {11}},
    };
    for (const Case& c : cases) {
        std::vector<uint16_t> out(c.out.size() + 1, 0xBEEF);
        display.GetSurfaceRect(out.data(), c.rect, 0);
        EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.end() - 1), c.out);
        EXPECT_EQ(out.back(), 0xBEEF);
    }
    // Only 16-bit records are copied out.
    _ENGINE wide = Record(24);
    CSoftDisplay display24(&wide);
    ASSERT_EQ(display24.AllocSurface(2, 2, 0), 1);
    uint16_t untouched = 0xBEEF;
    display24.GetSurfaceRect(&untouched, RECT{0, 0, 0, 0}, 0);
    EXPECT_EQ(untouched, 0xBEEF);
}

TEST(SurfaceRecord, ClearsAndFills) {
    _ENGINE engine = Record(16);
    CSoftDisplay display(&engine);
    ASSERT_EQ(display.CreateSurface(4, 2, 0, 0), 1);
    display.ClearSurface(0);
    EXPECT_EQ(std::vector<uint16_t>(Pixels16(display, 0), Pixels16(display, 0) + 8),
              std::vector<uint16_t>(8, 0x0426));
    display.FillRect(display.GetPixels(0), 4, 1, 0, 0xFFFF7C00u);
    EXPECT_EQ(Pixels16(display, 0)[3], 0x7C00);
    EXPECT_EQ(Pixels16(display, 0)[4], 0x0426);

    _ENGINE wide = Record(24);
    CSoftDisplay display24(&wide);
    ASSERT_EQ(display24.CreateSurface(2, 2, 0, 0), 1);
    std::memset(display24.GetPixels(0), 0x55, 12);
    display24.FillRect(display24.GetPixels(0), 2, 1, 0, 0xAA030201u);
    const uint8_t* p = display24.GetPixels(0);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 12),
              (std::vector<uint8_t>{1, 2, 3, 1, 2, 3, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}));
    display24.ClearSurface(0);  // other depths clear to zero bytes
    EXPECT_EQ(std::vector<uint8_t>(p, p + 12), std::vector<uint8_t>(12, 0));
    display24.ClearRows(nullptr, 2, 2, 12);
    display24.FillRect(nullptr, 2, 2, 12, 0);
}

TEST(SurfaceRecord, CreateSurfaceRoundsDownAndChecksItsIndex) {
    _ENGINE engine = Record(16, 5);
    CSoftDisplay display(&engine);
    EXPECT_EQ(display.CreateSurface(641, 479, 0, 0), 1);
    EXPECT_EQ(display.GetSurfaceWidth(0), 640);
    EXPECT_EQ(display.GetSurfaceHeight(0), 478);
    EXPECT_EQ(display.CreateSurface(2, 2, 0, -1), -1);
    EXPECT_EQ(display.CreateSurface(2, 2, 0, 5), -1);
    _ENGINE none = Record(16, 0);
    CSoftDisplay empty(&none);
    EXPECT_EQ(empty.CreateSurface(2, 2, 0, 0), -1);
}

}  // namespace
