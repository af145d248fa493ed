// Each of the 45 exported methods reaches the operation behind it with its arguments in their
// places: every row calls one method on a fresh engine with arguments that tell each other
// apart, and checks what the engine then shows through the other methods.
#include <gtest/gtest.h>

#include <Dravik.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "HostRecord.h"
#include "PictureWriters.h"
#include "PlatformObjects.h"
#include "PlatformTesting.h"
#include "ScratchFolder.h"

namespace {

using fixtures::SectionDC;
using fixtures::TestWindow;
using Pixels = std::vector<uint16_t>;

// Neither 0 nor the colour key, so a cleared pixel can be told from an untouched one, which reads
// as 0 in the checks below.
constexpr uint16_t kClear = 0x1234;
// In 5-5-5, red starts at bit 10, green at bit 5 and blue at bit 0, and the top bit stays clear.
// White is therefore 0x7FFF here but 0xFFFF in 5-6-5, which lets the load checks tell the two
// formats apart; blue is 0x001F in both.
constexpr uint16_t kRed = 0x7C00, kGreen = 0x03E0, kBlue = 0x001F, kWhite = 0x7FFF;

// An engine made through the exported class on a window of its own: 640 x 480 at 16 bits (5-5-5),
// 10 sprites, 5 surfaces, the colour key 0, a clear colour of its own and the pitch flag set, so
// that pitches are widths.
struct Exported {
    Exported() {
        _ENGINE record = fixtures::HostRecord();
        record.hWnd = window.get();
        record.clearColor = kClear;
        record.surfaceMemory = 1;
        // A constructor cannot use the ASSERT macros, so the result is kept and the test loop
        // checks it before it runs a row.
        created = dravik.DV_CreateEngine(&record, nullptr);
    }

    // Takes the pixels by value so that rows can pass a braced list and data() still gives a
    // writable pointer. The vector is gone when Add returns, so the later reads of the sprite rely
    // on the engine having its own copy. The list must hold width * height pixels, bottom row
    // first and without padding. With a null index the sprite goes to the engine's next position.
    LONG Add(int width, int height, Pixels pixels, int* index = nullptr, bool counted = true) {
        return dravik.DV_AddSprite(width, height, reinterpret_cast<unsigned char*>(pixels.data()),
                                   index, counted);
    }
    // A sprite's pixels as stored, bottom row first; empty without pixels.
    Pixels Sprite(int index) {
        // The buffer size is in bytes, hence the division by 2: a 3 x 2 sprite reports 12 bytes
        // and gives 6 pixels.
        const auto* pixels = reinterpret_cast<const uint16_t*>(dravik.DV_GetSpriteBuffer(index));
        return pixels ? Pixels(pixels, pixels + dravik.DV_GetSpriteBufSize(index) / 2) : Pixels();
    }
    // A back surface's pixels, top row first, as presented onto a 16-bit DC of its size.
    Pixels Surface(int index) {
        // The negative height makes the section store its top row first. Rows of a 16-bit section
        // are padded to four bytes, so the pixels lie without gaps only when the width is even;
        // the surfaces read here all have even widths.
        const POINT size = dravik.DV_GetBackSurfaceSize(index);
        SectionDC dc(size.x, -size.y, 16);
        dravik.DV_Flip(dc.dc, 0, 0, index);
        const auto* first = static_cast<const uint16_t*>(dc.bits);
        // Copies the pixels out, because the section they lie in goes away with dc on return.
        return Pixels(first, first + size.x * size.y);
    }
    // Presents the whole surface again for each pixel asked for, so Surface is the better choice
    // where a check needs several.
    uint16_t SurfaceAt(int index, int x, int y) {
        return Surface(index)[static_cast<size_t>(y) * dravik.DV_GetBackSurfaceSize(index).x + x];
    }

    // Members are built in this order and destroyed in reverse: the window exists before the
    // constructor body hands its handle to the engine, and it outlives the engine that draws on
    // it.
    TestWindow window{640, 480};
    CDravik dravik;
    bool created = false;
};

// A POINT as an (x, y) pair, which the checks can compare and print.
std::pair<LONG, LONG> XY(POINT point) {
    return {point.x, point.y};
}

// A 2 x 2 BMP of 24 bits: bottom row red, green; top row blue, white.
std::vector<uint8_t> SmallBmp() {
    picture_writers::BmpFile bmp = picture_writers::NewBmp(2, 2, 24);
    // Each pixel is stored as blue, green, red, so {0, 0, 255} is red. Row 0 is the bottom row of
    // the picture, as BMP files store it.
    const uint8_t rows[2][6] = {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}};
    // Steps by the stride and copies only 6 bytes, since BMP rows are padded to a multiple of
    // four: 6 bytes of pixels take 8 in the file.
    for (int row = 0; row < 2; ++row)
        std::memcpy(bmp.bytes.data() + bmp.pixels + row * bmp.stride, rows[row], 6);
    return bmp.bytes;
}

// A 16 x 16 JPEG: the top eight rows white, the bottom eight black.
std::vector<uint8_t> HalfWhiteJpeg() {
    // The edge between white and black falls after row 8, on a boundary of JPEG's 8 x 8 blocks, so
    // no block mixes the two. That is why the load checks can expect exact black and white from a
    // lossy format.
    const picture_writers::JpegSpec spec{16, 16, 3, JCS_RGB, JCS_YCbCr, 100, false, false};
    return picture_writers::EncodeJpeg(
        spec, [](uint8_t* row, int y) { std::memset(row, y < 8 ? 255 : 0, 16 * 3); });
}

// One row of the table. An ASSERT that fails inside check returns from that function only, so the
// remaining rows still run.
struct MethodCase {
    // Only labels failures through the trace; nothing is looked up by it. The two DV_Flip
    // overloads carry their parameters here to stay distinct.
    const char* method;
    std::function<void(Exported&)> check;
};

// Rows count on the state a new engine starts in: back surface 0 exists, the surface counter
// stands at 1, and there are no sprites, so the first add without an index lands at 0. Where a
// second surface or sprite is made but not acted on, it is there to show that the index argument
// was honoured.
const MethodCase kMethods[] = {
    {"DV_CreateEngine",
     [](Exported&) {
         // Creation itself is under test, so this row leaves the shared engine alone and makes its
         // own. The 64 x 32 screen differs from the default 640 x 480, which shows that the record
         // was read.
         TestWindow window;
         _ENGINE record = fixtures::HostRecord();
         record.hWnd = window.get();
         record.screenWidth = 64;
         record.screenHeight = 32;
         CDravik fromRecord;
         EXPECT_TRUE(fromRecord.DV_CreateEngine(&record, nullptr));
         EXPECT_EQ(XY(fromRecord.DV_GetBackSurfaceSize(0)), std::make_pair(64, 32));
         // Without a record the defaults take the window argument.
         CDravik fromDefaults;
         EXPECT_TRUE(fromDefaults.DV_CreateEngine(nullptr, window.get()));
         EXPECT_EQ(fromDefaults.DV_EngGethWnd(), window.get());
         EXPECT_EQ(XY(fromDefaults.DV_GetBackSurfaceSize(0)), std::make_pair(640, 480));
     }},
    {"DV_IsCreateEngine",
     [](Exported& t) {
         EXPECT_TRUE(t.dravik.DV_IsCreateEngine());
         CDravik fresh;
         EXPECT_FALSE(fresh.DV_IsCreateEngine());
     }},
    {"DV_EngGethWnd", [](Exported& t) { EXPECT_EQ(t.dravik.DV_EngGethWnd(), t.window.get()); }},
    {"DV_GameProc",
     [](Exported& t) {
         // Unhandled messages go to DefWindowProcA with the window given.
         TestWindow other;
         // The default handling of WM_CLOSE destroys the window, so the loss of this one shows
         // that the handle passed in was used and not the engine's own.
         EXPECT_EQ(t.dravik.DV_GameProc(other.get(), WM_CLOSE, 0, 0), 0);
         EXPECT_FALSE(IsWindow(other.get()));
         // The 1 sets this message apart from the others sent here, which return 0.
         EXPECT_EQ(t.dravik.DV_GameProc(t.window.get(), WM_ACTIVATE, WA_ACTIVE, 0), 1);
         t.dravik.DV_SetUpdateFrame(true);
         // The present count is a running total, so the rows read it first and compare the
         // difference.
         const uint64_t presents = dvtest::PresentCount();
         EXPECT_EQ(t.dravik.DV_GameProc(t.window.get(), WM_MOUSEMOVE, 0, 0), 0);
         EXPECT_EQ(dvtest::PresentCount(), presents + 1);  // a frame on the engine's window
     }},
    {"DV_GameProcMFC",
     [](Exported& t) {
         t.dravik.DV_SetUpdateFrame(true);
         SectionDC view(64, -32, 32);
         const uint64_t presents = dvtest::PresentCount();
         EXPECT_FALSE(t.dravik.DV_GameProcMFC(t.window.get(), WM_MOUSEMOVE, 0, 0, view.dc));
         EXPECT_TRUE(t.dravik.DV_GameProcMFC(t.window.get(), WM_PAINT, 0, 0, view.dc));
         EXPECT_EQ(dvtest::PresentCount(), presents);  // the frames went to the DC given
         EXPECT_EQ(static_cast<const uint32_t*>(view.bits)[0], 0xFFFFFFu);  // the status line
     }},
    {"DV_SetUpdateFrame",
     [](Exported& t) {
         // A mouse move stands in for any message that lets a frame through. The count stays at n
         // while the flag has its initial value, goes to n + 1 once it is set, and stays there
         // after it is cleared.
         const uint64_t presents = dvtest::PresentCount();
         t.dravik.DV_GameProc(t.window.get(), WM_MOUSEMOVE, 0, 0);
         EXPECT_EQ(dvtest::PresentCount(), presents);
         t.dravik.DV_SetUpdateFrame(true);
         t.dravik.DV_GameProc(t.window.get(), WM_MOUSEMOVE, 0, 0);
         EXPECT_EQ(dvtest::PresentCount(), presents + 1);
         t.dravik.DV_SetUpdateFrame(false);
         t.dravik.DV_GameProc(t.window.get(), WM_MOUSEMOVE, 0, 0);
         EXPECT_EQ(dvtest::PresentCount(), presents + 1);
     }},
    {"DV_LoadBmp",
     [](Exported& t) {
         fixtures::ScratchFolder folder;
         folder.Write("small.bmp", SmallBmp());
         const std::string path = folder.Path("small.bmp");
         _IMAGEDATA image{};
         ASSERT_EQ(t.dravik.DV_LoadBmp(path.c_str(), false, true, 16, &image), 1);
         const _IMAGEDATA* const loaded = t.dravik.DV_GetLoadedImageData();
         // The comparison covers the pointers too, so the caller's struct shares the engine's
         // pixel buffer and holds no copy of its own. After another load its pointers must not be
         // followed, which is why pixels is taken afresh from loaded below.
         EXPECT_EQ(std::memcmp(&image, loaded, sizeof image), 0);
         const auto* pixels = reinterpret_cast<const uint16_t*>(image.pixels);
         EXPECT_EQ(Pixels(pixels, pixels + 4), (Pixels{kRed, kGreen, kBlue, kWhite}));
         // The row-order flag: 5-6-5, top row first.
         ASSERT_EQ(t.dravik.DV_LoadBmp(path.c_str(), true, true, 16, nullptr), 1);
         pixels = reinterpret_cast<const uint16_t*>(loaded->pixels);
         EXPECT_EQ(Pixels(pixels, pixels + 4), (Pixels{0x001F, 0xFFFF, 0xF800, 0x07E0}));
         // The convert flag and the depth.
         ASSERT_EQ(t.dravik.DV_LoadBmp(path.c_str(), false, false, 16, nullptr), 1);
         // With conversion off the picture keeps the file's 24 bits, although a depth of 16 was
         // asked for.
         EXPECT_EQ(loaded->header->biBitCount, 24);
         ASSERT_EQ(t.dravik.DV_LoadBmp(path.c_str(), false, true, 24, nullptr), 1);
         EXPECT_EQ(loaded->header->biBitCount, 24);
         // The first stored pixel is the red one at the bottom left, so its bytes are 0, 0, 255
         // and the third is the red component.
         EXPECT_EQ(loaded->pixels[2], 255);  // unpadded rows of blue, green, red
     }},
    {"DV_LoadJpg",
     [](Exported& t) {
         fixtures::ScratchFolder folder;
         folder.Write("half.jpg", HalfWhiteJpeg());
         const std::string path = folder.Path("half.jpg");
         _IMAGEDATA image{};
         ASSERT_EQ(t.dravik.DV_LoadJpg(path.c_str(), false, true, 16, &image), 1);
         EXPECT_EQ(std::memcmp(&image, t.dravik.DV_GetLoadedImageData(), sizeof image), 0);
         EXPECT_EQ(image.width, 16);
         EXPECT_EQ(image.height, 16);
         // Flipped: the bottom (black) row is stored first, the top (white) row last.
         const auto* pixels = reinterpret_cast<const uint16_t*>(image.pixels);
         EXPECT_EQ(pixels[0], 0x0000);
         // The first pixel of the last stored row: 15 full rows of 16 pixels come before it.
         EXPECT_EQ(pixels[16 * 15], kWhite);
         ASSERT_EQ(t.dravik.DV_LoadJpg(path.c_str(), true, true, 16, &image), 1);
         pixels = reinterpret_cast<const uint16_t*>(image.pixels);
         EXPECT_EQ(pixels[16 * 15], 0xFFFF);  // 5-6-5, still bottom row first
         ASSERT_EQ(t.dravik.DV_LoadJpg(path.c_str(), false, true, 24, &image), 1);
         EXPECT_EQ(image.header->biBitCount, 24);
     }},
    {"DV_GetLoadedImageData",
     [](Exported& t) {
         fixtures::ScratchFolder folder;
         folder.Write("small.bmp", SmallBmp());
         ASSERT_EQ(t.dravik.DV_LoadBmp(folder.Path("small.bmp").c_str(), false, true, 16, nullptr),
                   1);
         // The pointer leads to a struct the engine keeps and reuses, so it stays good across
         // loads; what changes is the content, as the null pixels after the failed load show.
         const _IMAGEDATA* const loaded = t.dravik.DV_GetLoadedImageData();
         EXPECT_EQ(loaded->width, 2);
         EXPECT_EQ(reinterpret_cast<const uint16_t*>(loaded->pixels)[3], kWhite);
         // The next load frees the picture, even one that fails.
         EXPECT_EQ(t.dravik.DV_LoadBmp(folder.Path("none.bmp").c_str(), false, true, 16, nullptr),
                   -1);
         EXPECT_EQ(loaded->pixels, nullptr);
     }},
    {"DV_CreateSurface",
     [](Exported& t) {
         EXPECT_EQ(t.dravik.DV_CreateSurface(7, 5, 3, 0xFFFF), 1);
         EXPECT_EQ(XY(t.dravik.DV_GetBackSurfaceSize(3)),
                   std::make_pair(6, 4));  // odd sizes round down
         // Making a surface at a given index does not move the counter, unlike DV_AddBackSurface
         // in the next row, which takes it from 1 to 2.
         EXPECT_EQ(t.dravik.DV_GetCurrentBackSurface(), 1);
     }},
    {"DV_AddBackSurface",
     [](Exported& t) {
         EXPECT_EQ(t.dravik.DV_AddBackSurface(7, 5, 0xFFFF), 1);
         EXPECT_EQ(XY(t.dravik.DV_GetBackSurfaceSize(1)),
                   std::make_pair(8, 6));  // odd sizes round up
         EXPECT_EQ(t.dravik.DV_GetCurrentBackSurface(), 2);
     }},
    {"DV_SetBackSurfaceSize",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_CreateSurface(4, 4, 2, 0), 1);
         EXPECT_EQ(t.dravik.DV_SetBackSurfaceSize(10, 4, 2, 7), 1);
         EXPECT_EQ(XY(t.dravik.DV_GetBackSurfaceSize(2)), std::make_pair(10, 4));
         EXPECT_EQ(XY(t.dravik.DV_GetBackSurfaceSize(0)), std::make_pair(640, 480));
         // Resizing deletes the surface and makes it again. The delete takes one off the counter
         // and making a surface at an index adds nothing, so it goes from 1 to 0 although two
         // surfaces still exist.
         EXPECT_EQ(t.dravik.DV_GetCurrentBackSurface(), 0);  // the delete counts down
     }},
    {"DV_IsBackSurface",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_CreateSurface(4, 4, 3, 0), 1);
         EXPECT_TRUE(t.dravik.DV_IsBackSurface(0));
         EXPECT_FALSE(t.dravik.DV_IsBackSurface(1));
         EXPECT_TRUE(t.dravik.DV_IsBackSurface(3));
     }},
    {"DV_GetCurrentBackSurface",
     [](Exported& t) {
         EXPECT_EQ(t.dravik.DV_GetCurrentBackSurface(), 1);
         ASSERT_EQ(t.dravik.DV_AddBackSurface(4, 4, 0), 1);
         EXPECT_EQ(t.dravik.DV_GetCurrentBackSurface(), 2);
     }},
    {"DV_GetFirstSurfaceNULL",
     [](Exported& t) {
         EXPECT_EQ(t.dravik.DV_GetFirstSurfaceNULL(), 1);
         ASSERT_EQ(t.dravik.DV_CreateSurface(4, 4, 1, 0), 1);
         ASSERT_EQ(t.dravik.DV_CreateSurface(4, 4, 3, 0), 1);
         // Surfaces 0, 1 and 3 are filled, so 2 is the first gap. Neither the counter, still 1,
         // nor the place after the highest surface, 4, would give this answer.
         EXPECT_EQ(t.dravik.DV_GetFirstSurfaceNULL(), 2);
     }},
    {"DV_GetBackSurfaceSize",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_CreateSurface(6, 4, 2, 0), 1);
         EXPECT_EQ(XY(t.dravik.DV_GetBackSurfaceSize(0)), std::make_pair(640, 480));
         EXPECT_EQ(XY(t.dravik.DV_GetBackSurfaceSize(2)), std::make_pair(6, 4));
         EXPECT_EQ(XY(t.dravik.DV_GetBackSurfaceSize(1)), std::make_pair(0, 0));
     }},
    {"DV_GetSurfacePitch",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_CreateSurface(6, 4, 2, 0), 1);
         EXPECT_EQ(t.dravik.DV_GetSurfacePitch(0), 640);
         EXPECT_EQ(t.dravik.DV_GetSurfacePitch(2), 6);
     }},
    {"DV_DeleteSurface",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_AddBackSurface(4, 4, 0), 1);
         t.dravik.DV_DeleteSurface(1);
         EXPECT_FALSE(t.dravik.DV_IsBackSurface(1));
         EXPECT_TRUE(t.dravik.DV_IsBackSurface(0));
         EXPECT_EQ(t.dravik.DV_GetCurrentBackSurface(), 1);
     }},
    {"DV_DeleteCurrentSurface",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_AddBackSurface(4, 4, 0), 1);
         ASSERT_EQ(t.dravik.DV_AddBackSurface(4, 4, 0), 1);
         // The surface meant is the one before the counter: with the counter at 3 it deletes
         // surface 2 and leaves 2.
         t.dravik.DV_DeleteCurrentSurface();
         EXPECT_FALSE(t.dravik.DV_IsBackSurface(2));
         EXPECT_TRUE(t.dravik.DV_IsBackSurface(1));
         EXPECT_EQ(t.dravik.DV_GetCurrentBackSurface(), 2);
     }},
    {"DV_DeleteAllSurface",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_AddBackSurface(4, 4, 0), 1);
         t.dravik.DV_DeleteAllSurface();
         EXPECT_FALSE(t.dravik.DV_IsBackSurface(0));
         EXPECT_FALSE(t.dravik.DV_IsBackSurface(1));
         EXPECT_EQ(t.dravik.DV_GetCurrentBackSurface(), 0);
     }},
    {"DV_ClearSurface",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_CreateSurface(4, 2, 1, 0), 1);
         t.dravik.DV_ClearSurface(1);
         EXPECT_EQ(t.Surface(1), Pixels(8, kClear));
         EXPECT_EQ(t.SurfaceAt(0, 0, 0), 0);
     }},
    {"DV_CopySurface",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_CreateSurface(4, 2, 1, 0), 1);
         ASSERT_EQ(t.dravik.DV_CreateSurface(4, 2, 2, 0), 1);
         t.dravik.DV_ClearSurface(1);
         // The destination comes first, then the source. Were they swapped, the blank surface 2
         // would overwrite surface 1 and both would read 0.
         t.dravik.DV_CopySurface(2, 1);
         EXPECT_EQ(t.Surface(2), Pixels(8, kClear));
         EXPECT_EQ(t.Surface(1), Pixels(8, kClear));
     }},
    {"DV_AddSprite",
     [](Exported& t) {
         int index = 4;
         EXPECT_EQ(t.Add(3, 2, {1, 2, 3, 4, 5, 6}, &index, true), 1);
         EXPECT_EQ(t.Sprite(4), (Pixels{1, 2, 3, 4, 5, 6}));
         EXPECT_EQ(XY(t.dravik.DV_GetSpriteSize(4)), std::make_pair(3, 2));
         EXPECT_EQ(t.dravik.DV_GetSpriteCount(), 1);
         EXPECT_EQ(t.dravik.DV_GetCurrentSprite(), 0);  // an add with an index keeps the next
         EXPECT_EQ(t.Add(1, 1, {9}, nullptr, false), 1);
         EXPECT_EQ(t.Sprite(0), (Pixels{9}));
         EXPECT_EQ(t.dravik.DV_GetSpriteCount(), 1);  // not counted
     }},
    {"DV_DeleteSprite",
     [](Exported& t) {
         ASSERT_EQ(t.Add(1, 1, {1}), 1);
         ASSERT_EQ(t.Add(1, 1, {2}), 1);
         t.dravik.DV_DeleteSprite(1, true);
         EXPECT_EQ(t.dravik.DV_GetSpriteBuffer(1), nullptr);
         EXPECT_EQ(t.Sprite(0), (Pixels{1}));
         EXPECT_EQ(t.dravik.DV_GetSpriteCount(), 1);
         // The flag decides whether the count drops. Without it the count stays at 1 although no
         // sprite is left, so the count is right only when adds and deletes pass matching flags.
         t.dravik.DV_DeleteSprite(0, false);
         EXPECT_EQ(t.dravik.DV_GetSpriteBuffer(0), nullptr);
         EXPECT_EQ(t.dravik.DV_GetSpriteCount(), 1);
     }},
    {"DV_DeleteAllSprite",
     [](Exported& t) {
         ASSERT_EQ(t.Add(1, 1, {1}), 1);
         ASSERT_EQ(t.Add(1, 1, {2}), 1);
         t.dravik.DV_DeleteAllSprite();
         EXPECT_EQ(t.dravik.DV_GetSpriteBuffer(0), nullptr);
         EXPECT_EQ(t.dravik.DV_GetSpriteBuffer(1), nullptr);
         EXPECT_EQ(t.dravik.DV_GetSpriteCount(), 0);
         // The count starts over but the next position does not: it stays at 2 after the two adds.
         EXPECT_EQ(t.dravik.DV_GetCurrentSprite(), 2);
     }},
    {"DV_GetSpriteBuffer",
     [](Exported& t) {
         ASSERT_EQ(t.Add(2, 1, {1, 2}), 1);
         ASSERT_EQ(t.Add(2, 1, {3, 4}), 1);
         const auto* pixels = reinterpret_cast<const uint16_t*>(t.dravik.DV_GetSpriteBuffer(1));
         ASSERT_NE(pixels, nullptr);
         EXPECT_EQ(Pixels(pixels, pixels + 2), (Pixels{3, 4}));
         EXPECT_EQ(t.dravik.DV_GetSpriteBuffer(2), nullptr);
     }},
    {"DV_SetSpriteBuffer",
     [](Exported& t) {
         ASSERT_EQ(t.Add(2, 1, {1, 2}), 1);
         ASSERT_EQ(t.Add(2, 1, {3, 4}), 1);
         Pixels replacement{7, 8};
         t.dravik.DV_SetSpriteBuffer(1, reinterpret_cast<unsigned char*>(replacement.data()));
         EXPECT_EQ(t.Sprite(1), (Pixels{7, 8}));
         EXPECT_EQ(t.Sprite(0), (Pixels{1, 2}));
     }},
    {"DV_GetSpriteRectBuffer",
     [](Exported& t) {
         ASSERT_EQ(t.Add(1, 1, {99}), 1);
         ASSERT_EQ(t.Add(3, 2, {1, 2, 3, 4, 5, 6}), 1);  // top row 4 5 6, bottom row 1 2 3
         // The rectangle covers 2 x 2 pixels, so the fifth element is a guard that changes if the
         // method writes too far.
         Pixels out(5, 0xEEEE);
         // Right and bottom included: columns 1 and 2 of both rows, bottom row first.
         t.dravik.DV_GetSpriteRectBuffer(reinterpret_cast<unsigned char*>(out.data()),
                                         RECT{1, 0, 2, 1}, 1);
         EXPECT_EQ(out, (Pixels{2, 3, 5, 6, 0xEEEE}));
     }},
    {"DV_GetSpriteSize",
     [](Exported& t) {
         ASSERT_EQ(t.Add(1, 1, {1}), 1);
         ASSERT_EQ(t.Add(3, 2, Pixels(6)), 1);
         EXPECT_EQ(XY(t.dravik.DV_GetSpriteSize(1)),
                   std::make_pair(3, 2));  // width in x, height in y
         EXPECT_EQ(XY(t.dravik.DV_GetSpriteSize(2)), std::make_pair(0, 0));
     }},
    {"DV_GetSpritePitch",
     [](Exported& t) {
         ASSERT_EQ(t.Add(3, 2, Pixels(6)), 1);
         ASSERT_EQ(t.Add(5, 1, Pixels(5)), 1);
         EXPECT_EQ(t.dravik.DV_GetSpritePitch(0), 3);
         EXPECT_EQ(t.dravik.DV_GetSpritePitch(1), 5);
     }},
    {"DV_GetSpriteBufSize",
     [](Exported& t) {
         ASSERT_EQ(t.Add(3, 2, Pixels(6)), 1);
         ASSERT_EQ(t.Add(5, 1, Pixels(5)), 1);
         // Sizes are in bytes without row padding, even for odd widths: 3 * 2 * 2 = 12 and 5 * 1 *
         // 2 = 10.
         EXPECT_EQ(t.dravik.DV_GetSpriteBufSize(0), 12);
         EXPECT_EQ(t.dravik.DV_GetSpriteBufSize(1), 10);
     }},
    {"DV_GetSpriteCount",
     [](Exported& t) {
         EXPECT_EQ(t.dravik.DV_GetSpriteCount(), 0);
         int index = 6;
         ASSERT_EQ(t.Add(1, 1, {1}, &index), 1);
         ASSERT_EQ(t.Add(1, 1, {1}), 1);
         // Counts the sprites, not the highest index: slots 6 and 0 are filled and the count is 2.
         EXPECT_EQ(t.dravik.DV_GetSpriteCount(), 2);
     }},
    {"DV_GetCurrentSprite",
     [](Exported& t) {
         int index = 6;
         ASSERT_EQ(t.Add(1, 1, {1}, &index), 1);
         ASSERT_EQ(t.Add(1, 1, {1}), 1);
         ASSERT_EQ(t.Add(1, 1, {1}), 1);
         // Only the two adds without an index advance the position, from 0 to 2; the add at index
         // 6 leaves it alone.
         EXPECT_EQ(t.dravik.DV_GetCurrentSprite(), 2);
     }},
    {"DV_SetChangeSprite",
     [](Exported& t) {
         ASSERT_EQ(t.Add(3, 2, {1, 2, 3, 4, 5, 6}), 1);
         ASSERT_EQ(t.Add(5, 1, {7, 8, 9, 10, 11}), 1);
         // The sprites differ in shape, so the checks show that the sizes change places together
         // with the pixels.
         t.dravik.DV_SetChangeSprite(0, 1);
         EXPECT_EQ(XY(t.dravik.DV_GetSpriteSize(0)), std::make_pair(5, 1));
         EXPECT_EQ(t.Sprite(0), (Pixels{7, 8, 9, 10, 11}));
         EXPECT_EQ(t.Sprite(1), (Pixels{1, 2, 3, 4, 5, 6}));
     }},
    {"DV_FillSprite",
     [](Exported& t) {
         ASSERT_EQ(t.Add(2, 1, {1, 2}), 1);
         ASSERT_EQ(t.Add(2, 1, {3, 4}), 1);
         t.dravik.DV_FillSprite(0xABCD4321, 1);  // the low 16 bits
         EXPECT_EQ(t.Sprite(1), (Pixels{0x4321, 0x4321}));
         EXPECT_EQ(t.Sprite(0), (Pixels{1, 2}));
     }},
    {"DV_CopySurfaceToSprite",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_CreateSurface(4, 2, 1, 0), 1);
         t.dravik.DV_ClearSurface(1);
         ASSERT_EQ(t.Add(2, 2, Pixels(4)), 1);
         EXPECT_TRUE(t.dravik.DV_CopySurfaceToSprite(0, 1));
         EXPECT_EQ(t.Sprite(0), Pixels(4, kClear));
     }},
    {"DV_Blt",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_CreateSurface(4, 2, 1, 0), 1);
         t.dravik.DV_ClearSurface(1);
         ASSERT_EQ(t.Add(2, 1, {0, kRed}), 1);  // a key pixel, then red
         t.dravik.DV_Blt(POINT{1, 0}, 0, 1);    // top row: the key pixel keeps the clear colour
         EXPECT_EQ(t.Surface(1),
                   (Pixels{kClear, kClear, kRed, kClear, kClear, kClear, kClear, kClear}));
     }},
    {"DV_Blt_UnCheckColorKey",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_CreateSurface(4, 2, 1, 0), 1);
         t.dravik.DV_ClearSurface(1);
         ASSERT_EQ(t.Add(2, 1, {0, kRed}), 1);
         t.dravik.DV_Blt_UnCheckColorKey(POINT{1, 0}, 0, 1);  // the key pixel written as 0
         EXPECT_EQ(t.Surface(1), (Pixels{kClear, 0, kRed, kClear, kClear, kClear, kClear, kClear}));
     }},
    {"DV_BltZoomIn",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_CreateSurface(4, 2, 1, 0), 1);
         ASSERT_EQ(t.Add(2, 1, {1, 2}), 1);
         EXPECT_TRUE(t.dravik.DV_BltZoomIn(POINT{0, 0}, nullptr, 2.0f, 0, 1));
         EXPECT_EQ(t.Surface(1), (Pixels{1, 1, 1, 2, 1, 1, 1, 2}));
         // A source rectangle starting at column 1 leaves column 0 out.
         RECT source{1, 0, 2, 1};
         EXPECT_TRUE(t.dravik.DV_BltZoomIn(POINT{0, 0}, &source, 2.0f, 0, 1));
         // The first zoom left 1 in this corner, so a 2 can only come from source column 1.
         EXPECT_EQ(t.SurfaceAt(1, 0, 0), 2);
     }},
    {"DV_BltZoomOut",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_CreateSurface(4, 2, 1, 0), 1);
         ASSERT_EQ(t.Add(4, 2, {1, 2, 3, 4, 5, 6, 7, 8}), 1);  // top row 5 6 7 8
         EXPECT_TRUE(t.dravik.DV_BltZoomOut(POINT{1, 0}, 2, 0, 1));
         // A factor of 2 keeps every second column and row: 5 and 7 of the top row remain, and the
         // two rows become one. At x = 1 they land in columns 1 and 2.
         EXPECT_EQ(t.Surface(1), (Pixels{0, 5, 7, 0, 0, 0, 0, 0}));
     }},
    {"DV_BltZoomOutSurface",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_CreateSurface(4, 2, 1, 0), 1);
         ASSERT_EQ(t.dravik.DV_CreateSurface(4, 2, 2, 0), 1);
         t.dravik.DV_ClearSurface(1);
         // Here the source surface comes before the destination, the reverse of DV_CopySurface.
         // The 4 x 2 source shrinks to 2 x 1, which at (1, 1) covers elements 5 and 6.
         EXPECT_TRUE(t.dravik.DV_BltZoomOutSurface(POINT{1, 1}, 2, 1, 2));
         EXPECT_EQ(t.Surface(2), (Pixels{0, 0, 0, 0, 0, kClear, kClear, 0}));
         EXPECT_EQ(t.Surface(1), Pixels(8, kClear));
     }},
    {"DV_EffectBlt",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_CreateSurface(4, 2, 1, 0), 1);
         ASSERT_EQ(t.Add(1, 1, {0x0001}), 1);
         // The first element is the surface to draw on, the second the sprite. The pixel lands at
         // (2, 1), element 1 * 4 + 2 = 6, as 1 + 3 = 4.
         int pair[2] = {1, 0};
         t.dravik.DV_EffectBlt(POINT{2, 1}, pair, 3, 5);  // kind 5: blue raised by 3
         EXPECT_EQ(t.Surface(1), (Pixels{0, 0, 0, 0, 0, 0, 0x0004, 0}));
     }},
    {"DV_EffectBltZoomIn",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_CreateSurface(4, 2, 1, 0), 1);
         ASSERT_EQ(t.Add(1, 1, {0x0001}), 1);
         int pair[2] = {1, 0};
         t.dravik.DV_EffectBltZoomIn(POINT{1, 0}, pair, 3, 2.0f, 5);
         // The single pixel grows to 2 x 2 at (1, 0), covering elements 1, 2, 5 and 6, each raised
         // from 1 to 4 as in the row above.
         EXPECT_EQ(t.Surface(1), (Pixels{0, 4, 4, 0, 0, 4, 4, 0}));
     }},
    {"DV_Flip(HDC, x, y, index)",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_CreateSurface(2, 2, 1, 0), 1);
         t.dravik.DV_ClearSurface(1);
         // Larger than the 2 x 2 surface, so the check sees both where the surface lands and that
         // nothing around it is touched.
         SectionDC dc(6, -4, 16);
         t.dravik.DV_Flip(dc.dc, 3, 1, 1);
         const auto* shown = static_cast<const uint16_t*>(dc.bits);
         Pixels expected(24, 0);
         for (const int i : {9, 10, 15, 16}) expected[i] = kClear;  // (3, 1) to (4, 2)
         EXPECT_EQ(Pixels(shown, shown + 24), expected);
     }},
    {"DV_Flip(x, y, index)",
     [](Exported& t) {
         ASSERT_EQ(t.dravik.DV_CreateSurface(2, 2, 1, 0), 1);
         t.dravik.DV_ClearSurface(1);
         const uint64_t presents = dvtest::PresentCount();
         t.dravik.DV_Flip(5, 3, 1);
         EXPECT_EQ(dvtest::PresentCount(), presents + 1);
         const dvtest::ClientImage shown = dvtest::ReadClientPixels(t.window.get());
         // Each 5-bit value is widened by repeating its top bits, (v << 3) | (v >> 2): 4 becomes
         // 0x21, 17 becomes 0x8C and 20 becomes 0xA5.
         const uint32_t clear = 0x218CA5;  // 0x1234 as 8-bit red 4, green 17, blue 20
         EXPECT_EQ(shown.At(5, 3), clear);
         EXPECT_EQ(shown.At(6, 4), clear);
         // The columns just left and right of the two presented ones stay black, which pins both
         // the position and the width.
         EXPECT_EQ(shown.At(4, 3), 0u);
         EXPECT_EQ(shown.At(7, 3), 0u);
     }},
};

TEST(ExportedMethods, EachReachesItsOperationWithItsArguments) {
    // Catches a row lost from the table or added without updating the number; it counts rows and
    // does not compare names.
    EXPECT_EQ(std::size(kMethods), 45u);
    for (const MethodCase& method : kMethods) {
        SCOPED_TRACE(method.method);
        // Has to come before the engine is made, so that its window and present count start from a
        // fresh platform. The engine of the previous row is already destroyed by then, at the end
        // of its loop pass.
        dvtest::ResetPlatform();
        Exported engine;
        // Unlike an ASSERT inside a row, this one ends the whole test, and the rows after it do
        // not run.
        ASSERT_TRUE(engine.created);
        method.check(engine);
    }
    // The last engine is gone by now, so the reset leaves none of its platform state to the tests
    // that run afterwards.
    dvtest::ResetPlatform();
}

}  // namespace
