// Surfaces: locks and pitches, colour fill, blits (stretched, keyed, within one surface),
// flipping chains of 2 and 3 buffers, device contexts with text, lost surfaces and restoring.
#include <algorithm>
#include <string>
#include <vector>

#include "DrawFixture.h"

using fixtures::SurfacePtr;
using fixtures::Description;
using fixtures::SurfaceMemory;
using fixtures::MemoryOf;
using fixtures::DescriptionOf;
using fixtures::DrawTest;

namespace {

// Drives surfaces through the DirectDraw interface and checks both the pixels and the error codes.
// SurfaceTest sets the normal cooperative level, and its tests then typically make off-screen
// surfaces, fill them with Paint, call one operation and compare Pixels with rows written out by
// hand. Those helpers go through MemoryOf, which locks and unlocks, so they need a surface that is
// neither locked, lost nor lent to a DC. FlipTest and the exclusive-mode test build on DrawTest
// directly, because they choose another cooperative level.
class SurfaceTest : public DrawTest {
  protected:
    // The base set-up comes first, since it creates dd_. The cooperative level must be set before
    // a surface can be created.
    void SetUp() override {
        DrawTest::SetUp();
        window_ = MakeWindow();
        ASSERT_EQ(dd_->SetCooperativeLevel(window_, DDSCL_NORMAL), DD_OK);
    }

    // Pixel (x, y) of a pattern: distinct in every row and column, never 0 or 0xFFFF.
    static uint16_t Pattern(int x, int y) { return static_cast<uint16_t>(0x100 + y * 16 + x); }

    // For 16-bit surfaces. If the lock fails, the memory reports no width or height and nothing is
    // written.
    static void Paint(IDirectDrawSurface7* surface) {
        const SurfaceMemory memory = MemoryOf(surface);
        for (DWORD y = 0; y < memory.height; ++y)
            for (DWORD x = 0; x < memory.width; ++x) memory.At16(x, y) = Pattern(x, y);
    }

    // The rows of a 16-bit surface.
    static std::vector<std::vector<uint16_t>> Pixels(IDirectDrawSurface7* surface) {
        // The pixels are copied out, so the result is a snapshot that later blits do not change.
        const SurfaceMemory memory = MemoryOf(surface);
        std::vector<std::vector<uint16_t>> rows(memory.height);
        for (DWORD y = 0; y < memory.height; ++y)
            for (DWORD x = 0; x < memory.width; ++x) rows[y].push_back(memory.At16(x, y));
        return rows;
    }

    HWND window_ = nullptr;
};

TEST_F(SurfaceTest, LocksHandOutMemoryThatStaysValidAfterTheUnlock) {
    const SurfacePtr surface = Offscreen(10, 4);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(surface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    // The lock must report that it filled in the address, the pitch and the pixel format, not just
    // fill them.
    EXPECT_EQ(d.dwFlags & (DDSD_LPSURFACE | DDSD_PITCH | DDSD_PIXELFORMAT),
              DDSD_LPSURFACE | DDSD_PITCH | DDSD_PIXELFORMAT);
    // 10 pixels of 2 bytes, without padding.
    EXPECT_EQ(d.lPitch, 20);
    EXPECT_EQ(d.dwWidth, 10u);
    EXPECT_EQ(d.ddpfPixelFormat.dwGBitMask, 0x07E0u);
    // Kept beyond the unlock on purpose: the test writes through it while the surface is not
    // locked.
    auto* const bits = static_cast<uint8_t*>(d.lpSurface);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], 0);  // zero-filled
    // Locked once at a time.
    DDSURFACEDESC2 second{};
    second.dwSize = sizeof(second);
    EXPECT_EQ(surface->Lock(nullptr, &second, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    ASSERT_EQ(surface->Unlock(nullptr), DD_OK);
    EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED);

    // Drawn through after the unlock, the pixels are there at the next lock, at the same place.
    bits[2 * 20 + 3 * 2] = 0x5A;
    // A lock of a part returns the address of its top-left pixel, here 2 rows of 20 bytes and 3
    // pixels of 2 bytes on, 46 bytes from the start.
    RECT part{3, 2, 5, 4};
    ASSERT_EQ(surface->Lock(&part, &d, 0, nullptr), DD_OK);
    EXPECT_EQ(d.lpSurface, bits + 2 * 20 + 3 * 2);
    EXPECT_EQ(*static_cast<uint8_t*>(d.lpSurface), 0x5A);
    RECT other{3, 2, 5, 3};
    // The unlock must name the rectangle that was locked. The refusal leaves the lock in place, as
    // the next unlock succeeds.
    EXPECT_EQ(surface->Unlock(&other), DDERR_INVALIDRECT);
    EXPECT_EQ(surface->Unlock(&part), DD_OK);

    struct Case {
        const char* name;
        RECT rect;
    };
    // Judged against 10 by 4 pixels, with right and bottom exclusive: 11 is past the right, 5 past
    // the bottom. A rectangle without width or with its edges swapped is refused as well.
    const Case bad[] = {{"past the right", {8, 0, 11, 1}},
                        {"past the bottom", {0, 3, 1, 5}},
                        {"before the left", {-1, 0, 1, 1}},
                        {"empty", {2, 2, 2, 3}},
                        {"upside down", {0, 3, 1, 2}}};
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        RECT rect = c.rect;
        EXPECT_EQ(surface->Lock(&rect, &d, DDLOCK_WAIT, nullptr), DDERR_INVALIDRECT);
    }
    d.dwSize = 124;
    EXPECT_EQ(surface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(surface->Lock(nullptr, nullptr, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(SurfaceTest, ColourFillWritesItsRectangleInEveryDepth) {
    struct Case {
        dvtest::PixelFormat format;
        int bytes;
        uint32_t fill;
        uint32_t stored;  // the fill as the pixel's bytes hold it
    };
    // The fill keeps as many low bytes as the pixel has: 0x1234AB is stored as 0xAB in 8 bits, and
    // 0x1234ABCD as 0xABCD in 16.
    const Case cases[] = {
        {dvtest::PixelFormat::kIndexed8, 1, 0x1234AB, 0xAB},
        {dvtest::PixelFormat::kRgb565, 2, 0x1234ABCD, 0xABCD},
        {dvtest::PixelFormat::kXrgb32, 4, 0x12345678, 0x12345678},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        dvtest::SetDisplayFormat(c.format);
        const SurfacePtr surface = Offscreen(6, 5);
        DDBLTFX fx{};
        fx.dwSize = sizeof(fx);
        fx.dwFillColor = c.fill;
        // Columns 1 to 3 and rows 2 and 3, since right and bottom are exclusive.
        RECT area{1, 2, 4, 4};
        ASSERT_EQ(surface->Blt(&area, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
        const SurfaceMemory memory = MemoryOf(surface.get());
        // Rows are packed in every depth: 6, 12 and 24 bytes.
        EXPECT_EQ(memory.pitch, 6 * c.bytes);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                // Zeroed because the copy sets just the pixel's own bytes.
                uint32_t value = 0;
                std::memcpy(&value, memory.bits + y * memory.pitch + x * c.bytes, c.bytes);
                const bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
                EXPECT_EQ(value, inside ? c.stored : 0u) << x << ", " << y;
            }
        }
        // Without a rectangle the whole surface.
        fx.dwFillColor = 0;
        ASSERT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
        // Looks at pixel (1, 2), a corner of the first fill whose low byte was not 0 in any of the
        // formats, through the address taken before this second fill.
        EXPECT_EQ(memory.bits[2 * memory.pitch + c.bytes], 0);
    }
}

TEST_F(SurfaceTest, BltCopiesStretchesAndKeys) {
    // The pattern gives 0x100 to 0x103 in the top row and 0x110 to 0x113 in the second; the keys
    // below are chosen from these values.
    const SurfacePtr source = Offscreen(4, 2);
    Paint(source.get());
    const SurfacePtr target = Offscreen(8, 4);
    const uint16_t p00 = Pattern(0, 0), p10 = Pattern(1, 0), p20 = Pattern(2, 0),
                   p30 = Pattern(3, 0), p01 = Pattern(0, 1), p11 = Pattern(1, 1),
                   p21 = Pattern(2, 1), p31 = Pattern(3, 1);
    using Rows = std::vector<std::vector<uint16_t>>;

    // Twice the size: each pixel twice in both directions.
    ASSERT_EQ(target->Blt(nullptr, source.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(Pixels(target.get()), (Rows{{p00, p00, p10, p10, p20, p20, p30, p30},
                                          {p00, p00, p10, p10, p20, p20, p30, p30},
                                          {p01, p01, p11, p11, p21, p21, p31, p31},
                                          {p01, p01, p11, p11, p21, p21, p31, p31}}));

    // The same size, keyed by the source's key: the keyed pixels leave the target as it was.
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    ASSERT_EQ(target->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    // With the colour-space flag the key is the range 0x101 to 0x102, both ends included, so the
    // two middle pixels of the top row are skipped. The second row, from 0x110 up, lies outside
    // it.
    DDCOLORKEY key{p10, p20};
    ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT | DDCKEY_COLORSPACE, &key), DD_OK);
    // The same size as the source, 4 by 2, so that keying is tested without stretching.
    RECT at{2, 1, 6, 3};
    ASSERT_EQ(target->Blt(&at, source.get(), nullptr, DDBLT_KEYSRC, nullptr), DD_OK);
    EXPECT_EQ(Pixels(target.get()), (Rows{{0, 0, 0, 0, 0, 0, 0, 0},
                                          {0, 0, p00, 0, 0, p30, 0, 0},
                                          {0, 0, p01, p11, p21, p31, 0, 0},
                                          {0, 0, 0, 0, 0, 0, 0, 0}}));
    // Without the colour-space flag the key is its low colour alone.
    ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    // The high value of the key is replaced by the low one. 0x102 is then no longer keyed, and the
    // next blit draws p20 where the last one left 0.
    EXPECT_EQ(DescriptionOf(source.get()).ddckCKSrcBlt.dwColorSpaceHighValue, p10);
    ASSERT_EQ(target->Blt(&at, source.get(), nullptr, DDBLT_KEYSRC, nullptr), DD_OK);
    EXPECT_EQ(Pixels(target.get())[1], (std::vector<uint16_t>{0, 0, p00, 0, p20, p30, 0, 0}));

    // A key of the blit's own, over a part of the source shrunk to half its width.
    fx.ddckSrcColorkey = DDCOLORKEY{p21, p21};
    RECT half{0, 0, 2, 1};
    // The source's second row, 4 pixels wide, goes into 2, so columns 0 and 2 are taken. Column 2
    // is p21, the blit's own key, which leaves the target's 0.
    RECT sourcePart{0, 1, 4, 2};
    ASSERT_EQ(target->Blt(&half, source.get(), &sourcePart, DDBLT_KEYSRCOVERRIDE, &fx), DD_OK);
    EXPECT_EQ(Pixels(target.get())[0], (std::vector<uint16_t>{p01, 0, 0, 0, 0, 0, 0, 0}));

    // Within one surface, the rectangles overlapping.
    RECT from{0, 2, 6, 3};
    // Source columns 0 to 5 go to columns 2 to 7 of the same row. The row holds 0, 0, p01, p11,
    // p21, p31, 0, 0; a plain copy from left to right would overwrite p01 with 0 before reading it
    // and leave nothing but zeros. The blit must act as if the source were read first.
    RECT to{2, 2, 8, 3};
    // Taken before the blit, because the expected row is built from the old pixels.
    const std::vector<uint16_t> before = Pixels(target.get())[2];
    ASSERT_EQ(target->Blt(&to, target.get(), &from, 0, nullptr), DD_OK);
    EXPECT_EQ(Pixels(target.get())[2],
              (std::vector<uint16_t>{before[0], before[1], before[0], before[1], before[2],
                                     before[3], before[4], before[5]}));
}

TEST_F(SurfaceTest, BltFastCopiesAtAPointWithTheSourceKey) {
    const SurfacePtr source = Offscreen(4, 2);
    Paint(source.get());
    const SurfacePtr target = Offscreen(6, 3);
    // Columns 1 and 2 of both rows, which go to (2, 1) in the target.
    RECT part{1, 0, 3, 2};
    // Asking for the source's key when none has been set is an error, not a plain copy.
    EXPECT_EQ(target->BltFast(2, 1, source.get(), &part, DDBLTFAST_SRCCOLORKEY),
              DDERR_COLORKEYNOTSET);
    // The high value 0 lies below the low one, but without the colour-space flag it is ignored,
    // and the key is the single colour 0x112.
    DDCOLORKEY key{Pattern(2, 1), 0};
    ASSERT_EQ(source->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    ASSERT_EQ(target->BltFast(2, 1, source.get(), &part, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT),
              DD_OK);
    using Row = std::vector<uint16_t>;
    const auto rows = Pixels(target.get());
    EXPECT_EQ(rows[0], (Row{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(rows[1], (Row{0, 0, Pattern(1, 0), Pattern(2, 0), 0, 0}));
    // Source pixel (2, 1) has the key's colour, so the target keeps its 0 there.
    EXPECT_EQ(rows[2], (Row{0, 0, Pattern(1, 1), 0, 0, 0}));
    EXPECT_EQ(target->BltFast(0, 0, source.get(), nullptr, DDBLTFAST_DESTCOLORKEY),
              DDERR_UNSUPPORTED);
    EXPECT_EQ(target->BltFast(0, 0, nullptr, nullptr, 0), DDERR_INVALIDPARAMS);
}

// Without a clipper a rectangle must lie within the surface, on every edge, for Blt and
// BltFast alike (BltFast never clips); nothing is written then.
TEST_F(SurfaceTest, RectanglesPastAnEdgeAreRefusedWithoutAClipper) {
    const SurfacePtr source = Offscreen(4, 4);
    Paint(source.get());
    const SurfacePtr target = Offscreen(8, 8);
    struct Case {
        const char* edge;
        RECT destination;
        DWORD x, y;
    };
    // BltFast takes its position as unsigned numbers, so 0xFFFFFFFE stands for -2. Each row gives
    // both calls the same place, two pixels past one edge of the 8 by 8 target.
    const Case cases[] = {
        {"left", {-2, 2, 2, 6}, 0xFFFFFFFEu, 2},
        {"top", {2, -2, 6, 2}, 2, 0xFFFFFFFEu},
        {"right", {6, 2, 10, 6}, 6, 2},
        {"bottom", {2, 6, 6, 10}, 2, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        RECT destination = c.destination;
        EXPECT_EQ(target->Blt(&destination, source.get(), nullptr, 0, nullptr), DDERR_INVALIDRECT);
        EXPECT_EQ(target->BltFast(c.x, c.y, source.get(), nullptr, 0), DDERR_INVALIDRECT);
        RECT sourcePart = c.destination;
        // Moved by -2 both ways, each rectangle lies just outside the 4 by 4 source: the first
        // becomes {-4, 0, 0, 4}, the third {4, 0, 8, 4}. So the source rectangle is checked too,
        // while the destination is the whole target.
        OffsetRect(&sourcePart, -2, -2);
        EXPECT_EQ(target->Blt(nullptr, source.get(), &sourcePart, 0, nullptr), DDERR_INVALIDRECT);
    }
    // Read once after all the cases, so a refused blit that had still written a part would be
    // found here.
    for (const auto& row : Pixels(target.get()))
        for (const uint16_t pixel : row) EXPECT_EQ(pixel, 0);
}

TEST_F(SurfaceTest, BltRefusesWhatItCannotDo) {
    const SurfacePtr source = Offscreen(4, 4);
    const SurfacePtr target = Offscreen(4, 4);
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    // The same effects with another size, so the size alone can be the cause of the refusal.
    DDBLTFX wrongSize = fx;
    wrongSize.dwSize = 100;
    struct Case {
        const char* name;
        IDirectDrawSurface7* source;
        DWORD flags;
        DDBLTFX* fx;
        HRESULT expected;
    };
    // Where a case is not about the effects themselves, they are valid or not needed, which leaves
    // the named mistake as the reason for the error. No case sets a key on the source, which the
    // missing-key case depends on.
    const Case cases[] = {
        {"no source", nullptr, DDBLT_WAIT, nullptr, DDERR_INVALIDPARAMS},
        {"a fill with a source", source.get(), DDBLT_COLORFILL, &fx, DDERR_INVALIDPARAMS},
        {"a fill without effects", nullptr, DDBLT_COLORFILL, nullptr, DDERR_INVALIDPARAMS},
        {"effects of another size", nullptr, DDBLT_COLORFILL, &wrongSize, DDERR_INVALIDPARAMS},
        {"both keys", source.get(), DDBLT_KEYSRC | DDBLT_KEYSRCOVERRIDE, &fx, DDERR_INVALIDPARAMS},
        {"a source without a key", source.get(), DDBLT_KEYSRC, nullptr, DDERR_COLORKEYNOTSET},
        {"a raster operation", source.get(), 0x00020000, &fx, DDERR_UNSUPPORTED},
        {"a destination key", source.get(), 0x00002000, &fx, DDERR_UNSUPPORTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(target->Blt(nullptr, c.source, nullptr, c.flags, c.fx), c.expected);
    }
    // A locked surface or one whose DC is out is busy, as source or as destination.
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    // The lock is on the source and, further down, the DC is on the target, so each side of a blit
    // is seen to be busy once. Both are given back before the test ends.
    ASSERT_EQ(source->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(target->Blt(nullptr, source.get(), nullptr, 0, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(target->BltFast(0, 0, source.get(), nullptr, 0), DDERR_SURFACEBUSY);
    ASSERT_EQ(source->Unlock(nullptr), DD_OK);
    HDC dc = nullptr;
    ASSERT_EQ(target->GetDC(&dc), DD_OK);
    EXPECT_EQ(target->Blt(nullptr, source.get(), nullptr, 0, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(target->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACEBUSY);
    ASSERT_EQ(target->ReleaseDC(dc), DD_OK);
}

// The parameter is the number of back buffers, so the chain has one surface more.
class FlipTest : public DrawTest, public ::testing::WithParamInterface<DWORD> {};

// Each flip hands every surface of the chain the memory of the one behind it, the last the
// front's; the interfaces stay where they are.
TEST_P(FlipTest, FlippingRotatesTheChainsMemory) {
    const DWORD backBuffers = GetParam();
    const HWND window = MakeWindow();
    FullScreen(window, 16, 8, backBuffers);
    // Index 0 is the front. These are plain pointers: primary_ and back_ own the first two, and
    // the test itself owns any that the loop below adds.
    std::vector<IDirectDrawSurface7*> chain{primary_.get(), back_.get()};
    for (DWORD i = 1; i < backBuffers; ++i) {
        DDSCAPS2 caps{DDSCAPS_FLIP, 0, 0, 0};
        IDirectDrawSurface7* next = nullptr;
        // GetAttachedSurface adds a reference to what it returns, which is why the test releases
        // these surfaces at the end. With one back buffer the loop does not run.
        ASSERT_EQ(chain.back()->GetAttachedSurface(&caps, &next), DD_OK);
        chain.push_back(next);
    }
    // The last back buffer is attached to the front again.
    DDSCAPS2 frontCaps{DDSCAPS_FRONTBUFFER, 0, 0, 0};
    IDirectDrawSurface7* front = nullptr;
    ASSERT_EQ(chain.back()->GetAttachedSurface(&frontCaps, &front), DD_OK);
    EXPECT_EQ(front, primary_.get());
    // Gives back the reference just obtained; otherwise the primary would outlive primary_ and the
    // object's last Release would not return 0.
    front->Release();
    DDSCAPS2 texture{0x1000, 0, 0, 0};
    EXPECT_EQ(primary_->GetAttachedSurface(&texture, &front), DDERR_NOTFOUND);

    std::vector<uint8_t*> memory;
    // Each buffer is known by its address and by a tag in its first pixel, 0x1000 plus its place
    // in the chain.
    for (size_t i = 0; i < chain.size(); ++i) {
        memory.push_back(MemoryOf(chain[i]).bits);
        MemoryOf(chain[i]).At16(0, 0) = static_cast<uint16_t>(0x1000 + i);
    }
    // As many flips as there are surfaces, so the last one brings every buffer back to where it
    // began.
    for (size_t flip = 1; flip <= chain.size(); ++flip) {
        ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        for (size_t i = 0; i < chain.size(); ++i) {
            // With three surfaces, the first flip gives surface 0 the memory of 1, surface 1 that
            // of 2, and surface 2 that of (2 + 1) % 3 = 0.
            const size_t from = (i + flip) % chain.size();
            // The address and the tag must agree: copying pixels between fixed buffers would carry
            // the tags over but leave the addresses unchanged.
            EXPECT_EQ(MemoryOf(chain[i]).bits, memory[from])
                << "flip " << flip << ", surface " << i;
            EXPECT_EQ(MemoryOf(chain[i]).At16(0, 0), 0x1000 + from);
        }
    }
    // The flip has to be asked of the front surface, and without naming a target.
    EXPECT_EQ(back_->Flip(nullptr, DDFLIP_WAIT), DDERR_NOTFLIPPABLE);
    EXPECT_EQ(primary_->Flip(back_.get(), DDFLIP_WAIT), DDERR_UNSUPPORTED);
    // A locked surface of the chain holds the flip back.
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    // The last surface is locked rather than the front, to show that one busy buffer anywhere in
    // the chain is enough.
    ASSERT_EQ(chain.back()->Lock(nullptr, &d, 0, nullptr), DD_OK);
    EXPECT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACEBUSY);
    ASSERT_EQ(chain.back()->Unlock(nullptr), DD_OK);
    for (size_t i = 2; i < chain.size(); ++i) chain[i]->Release();
}

// Chains of two and of three. With two, a rotation and a swap are the same; three tell them apart.
INSTANTIATE_TEST_SUITE_P(BackBuffers, FlipTest, ::testing::Values(1u, 2u));

TEST_F(DrawTest, AChainFlipsOnlyInExclusiveMode) {
    const HWND window = MakeWindow();
    ASSERT_EQ(dd_->SetCooperativeLevel(window, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
    primary_ = Make(Description(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
                                DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX, 0, 0, 1));
    // The mode did not change, so the chain is not lost; it no longer shows full screen.
    ASSERT_EQ(dd_->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(primary_->IsLost(), DD_OK);
    // Being lost and being able to flip are separate: IsLost reports DD_OK while the flip is
    // refused for want of exclusive mode.
    EXPECT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), DDERR_NOEXCLUSIVEMODE);
}

TEST_F(SurfaceTest, TextOutDrawsIntoA565SurfaceThroughItsDC) {
    // The same text in a 5-5-5 DIB section shows where the 5-6-5 surface must have its white
    // and its black.
    constexpr int kWidth = 48, kHeight = 20;
    const SurfacePtr surface = Offscreen(kWidth, kHeight);
    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    ASSERT_NE(dc, nullptr);
    HDC second = nullptr;
    // One DC at a time, and while it is out the surface cannot be locked either.
    EXPECT_EQ(surface->GetDC(&second), DDERR_DCALREADYCREATED);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    EXPECT_EQ(surface->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    ASSERT_TRUE(TextOutA(dc, 2, 1, "Dv7", 3));
    // A DC that is not the surface's own is refused and the real one stays out, as the next
    // release succeeds.
    EXPECT_EQ(surface->ReleaseDC(reinterpret_cast<HDC>(0x77)), DDERR_INVALIDPARAMS);
    ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
    EXPECT_EQ(surface->ReleaseDC(dc), DDERR_NODC);
    EXPECT_FALSE(TextOutA(dc, 0, 0, "x", 1));  // the DC is gone with its release

    BITMAPINFO info{};
    // 16 bits with BI_RGB means 5-5-5, and the negative height puts the top row first. A row is 48
    // * 2 = 96 bytes, already a multiple of 4, so the section has no padding and can be indexed by
    // y * kWidth + x.
    info.bmiHeader =
        BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HDC memoryDc = CreateCompatibleDC(nullptr);
    const HBITMAP section = CreateDIBSection(memoryDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(memoryDc, section);
    ASSERT_TRUE(TextOutA(memoryDc, 2, 1, "Dv7", 3));
    const SurfaceMemory memory = MemoryOf(surface.get());
    const auto* const expected = static_cast<const uint16_t*>(bits);
    // Starts inside out so that the first white pixel sets all four sides. If there were none,
    // left would stay 48 and the check against 2 would fail.
    RECT box{kWidth, kHeight, 0, 0};  // the white cell box around the text
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint16_t e = expected[y * kWidth + x];
            // White is 0x7FFF in 5-5-5 and 0xFFFF in 5-6-5, so it is translated; black is 0 in
            // both and is compared as it is.
            EXPECT_EQ(memory.At16(x, y), e == 0x7FFF ? 0xFFFF : e) << x << ", " << y;
            if (e == 0x7FFF)
                box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y),
                           std::max<LONG>(box.right, x + 1), std::max<LONG>(box.bottom, y + 1)};
        }
    }
    // The box begins at the point given to TextOutA, as the text's background is drawn from there.
    EXPECT_EQ(box.left, 2);
    EXPECT_EQ(box.top, 1);
    int black = 0;
    // Counted inside the box alone, because the untouched surface around it is 0 as well.
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x) black += memory.At16(x, y) == 0;
    EXPECT_GT(black, 10);  // the glyphs
    // The section has to leave the DC before it can be deleted. Its pixels, which expected points
    // to, go with it.
    SelectObject(memoryDc, previous);
    DeleteObject(section);
    DeleteDC(memoryDc);
}

TEST_F(SurfaceTest, AModeChangeLosesSurfacesUntilTheModeIsBack) {
    const SurfacePtr offscreen = Offscreen(4, 4);
    // A local pointer, not primary_, so it is released when the test body ends, before TearDown
    // expects the object's last Release to return 0.
    const SurfacePtr primary = Make(Description(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE));
    MemoryOf(offscreen.get()).At16(1, 1) = 0x1234;
    // Noted while the surface can still be locked; once it is lost, MemoryOf returns a null
    // address.
    uint8_t* const bits = MemoryOf(offscreen.get()).bits;
    // The primary has the size of the display mode, so these two values let the test change the
    // depth alone and later return to the starting mode.
    const DWORD width = DescriptionOf(primary.get()).dwWidth;
    const DWORD height = DescriptionOf(primary.get()).dwHeight;

    // Another depth: every surface is lost, and cannot come back in it.
    ASSERT_EQ(dd_->SetDisplayMode(width, height, 32, 0, 0), DD_OK);
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    HDC dc = nullptr;
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    // Every use of a lost surface gives the same error, whichever kind it is. Restore answers
    // differently, since neither surface has its depth back yet.
    for (IDirectDrawSurface7* surface : {offscreen.get(), primary.get()}) {
        EXPECT_EQ(surface->IsLost(), DDERR_SURFACELOST);
        EXPECT_EQ(surface->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACELOST);
        EXPECT_EQ(surface->GetDC(&dc), DDERR_SURFACELOST);
        EXPECT_EQ(surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACELOST);
        EXPECT_EQ(surface->Restore(), DDERR_WRONGMODE);
    }
    // The off-screen surface comes back in any mode of its depth, the primary in its own mode
    // only; the memory stays where it was, its contents are gone.
    ASSERT_EQ(dd_->SetDisplayMode(320, 200, 16, 0, 0), DD_OK);
    EXPECT_EQ(offscreen->Restore(), DD_OK);
    EXPECT_EQ(offscreen->IsLost(), DD_OK);
    EXPECT_EQ(MemoryOf(offscreen.get()).bits, bits);
    // The pixel was 0x1234 before the loss; a caller has to draw the contents again after Restore.
    EXPECT_EQ(MemoryOf(offscreen.get()).At16(1, 1), 0);
    EXPECT_EQ(primary->Restore(), DDERR_WRONGMODE);
    ASSERT_EQ(dd_->SetDisplayMode(width, height, 16, 0, 0), DD_OK);
    EXPECT_EQ(primary->Restore(), DD_OK);
    // Restoring a surface that is not lost succeeds and does nothing harmful to its state: the
    // later IsLost still returns DD_OK.
    EXPECT_EQ(primary->Restore(), DD_OK);
    // Returning from 320 by 200 was one more mode change. It lost the off-screen surface again
    // even though the depth stayed at 16, so it would need another Restore.
    EXPECT_EQ(offscreen->IsLost(), DDERR_SURFACELOST);
    // Setting the mode it already has loses nothing.
    ASSERT_EQ(dd_->SetDisplayMode(width, height, 16, 0, 0), DD_OK);
    EXPECT_EQ(primary->IsLost(), DD_OK);
}

}  // namespace
