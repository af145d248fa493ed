// The primary surface on the screen: what is blitted, flipped, unlocked or drawn through its DC
// appears in the client stores of the windows beneath it (through a clipper only in that
// window's client area), converted as SetDIBitsToDevice widens the same pixels; full screen,
// the window covers the display.
#include <functional>
#include <string>

#include "DrawFixture.h"

using fixtures::SurfacePtr;
using fixtures::SurfaceMemory;
using fixtures::MemoryOf;
using fixtures::Widened565;
using fixtures::NewDirectDraw;
using fixtures::DrawTest;

namespace {

// Window positions are screen coordinates; headless windows have no frame, so a window's
// client area starts at its position.
constexpr int kLeft = 10, kTop = 20;

// Writes to the primary in each way the engine can, then reads the windows' client pixels back and
// compares them with the surface's memory or with known colours. A test places its windows, calls
// Windowed or FullScreen with one of them, draws, and calls ReadClientPixels. The window has to
// exist first, because the cooperative level and the clipper both take its handle. The helpers
// below deal in screen coordinates, as the primary does, so a pixel's place in a window is its
// screen position less kLeft and kTop. Surfaces go before the DirectDraw object, whose last
// Release must return 0.
class PrimaryTest : public DrawTest {
  protected:
    // A window made with visible = false is never passed to ShowWindow, so a test can check that
    // drawing does not reach it.
    HWND At(int x, int y, int width, int height, bool visible = true) {
        const HWND window = CreateWindowExA(0, "TestWindow", "w", WS_OVERLAPPEDWINDOW, x, y, width,
                                            height, nullptr, nullptr, nullptr, nullptr);
        if (visible) ShowWindow(window, SW_SHOW);
        return window;
    }

    // GetClientRect answers from (0, 0), so the rectangle is moved by the screen position of the
    // client origin. A 64 by 48 window at (10, 20) gives {10, 20, 74, 68}, which is what Blt on
    // the primary takes as its destination.
    static RECT OnScreen(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        OffsetRect(&client, origin.x, origin.y);
        return client;
    }

    // A null area fills the whole surface, or the clipper's part of it. The colour is a raw pixel
    // of the surface's format, so 0xF800 is full red in 5-6-5. The cast is there because Blt takes
    // a pointer to a non-const RECT.
    void Fill(IDirectDrawSurface7* surface, const RECT* area, DWORD colour) {
        DDBLTFX fx{};
        fx.dwSize = sizeof(fx);
        fx.dwFillColor = colour;
        ASSERT_EQ(surface->Blt(const_cast<RECT*>(area), nullptr, nullptr, DDBLT_COLORFILL, &fx),
                  DD_OK);
    }
};

TEST_F(PrimaryTest, ABlitOntoThePrimaryShowsAsSetDIBitsToDeviceWidensItsPixels) {
    constexpr int kWidth = 64, kHeight = 48;
    struct Case {
        const char* name;
        dvtest::PixelFormat format;
        int bytes;
        // The store's pixel for a value of the surface.
        std::function<uint32_t(uint32_t)> shown;
    };
    // A null function in the table sends the case to the comparison with GDI further down, in
    // place of a formula.
    const Case cases[] = {
        {"5-6-5", dvtest::PixelFormat::kRgb565, 2,
         [](uint32_t p) { return Widened565(static_cast<uint16_t>(p)); }},
        {"5-5-5", dvtest::PixelFormat::kRgb555, 2, nullptr},  // compared with SetDIBitsToDevice
        {"32 bits", dvtest::PixelFormat::kXrgb32, 4, [](uint32_t p) { return p & 0xFFFFFF; }},
        {"8 bits, as grey", dvtest::PixelFormat::kIndexed8, 1,
         [](uint32_t p) { return (p & 0xFF) * 0x010101u; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The format is set before any surface is made: the descriptions name no pixel format, so
        // the surfaces take the display's.
        dvtest::SetDisplayFormat(c.format);
        // The count runs on from case to case, so each case compares with its own starting value.
        const uint64_t presents = dvtest::PresentCount();
        const HWND window = At(kLeft, kTop, kWidth, kHeight);
        Windowed(window);
        SurfacePtr back = Offscreen(kWidth, kHeight);
        const SurfaceMemory memory = MemoryOf(back.get());
        std::vector<uint8_t> picture(kWidth * kHeight * c.bytes);
        // The second term keeps rows from repeating. In a 16-bit format a row is 128 bytes, and
        // 256 * 37 is 0 modulo 256, so without it row 2 would equal row 0; with it rows 0, 1 and 2
        // start with 0, 229 and 202. A blit that took the wrong row would otherwise pass.
        for (size_t i = 0; i < picture.size(); ++i)
            picture[i] = static_cast<uint8_t>(i * 37 + (i >> 7) * 101);
        // The odd bytes are the high halves of the little-endian pixels; this clears bit 15, which
        // carries no colour in 5-5-5.
        if (c.format == dvtest::PixelFormat::kRgb555)
            for (size_t i = 1; i < picture.size(); i += 2) picture[i] &= 0x7F;
        // Row by row, since the surface advances by its pitch while the picture is packed. The
        // memory is written after MemoryOf has unlocked it, which SurfaceMemory allows.
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(memory.bits + y * memory.pitch, &picture[y * kWidth * c.bytes],
                        kWidth * c.bytes);
        RECT client = OnScreen(window);
        ASSERT_EQ(client.left, kLeft);
        ASSERT_EQ(primary_->Blt(&client, back.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
        // A blit from the back buffer counts as one frame.
        EXPECT_EQ(dvtest::PresentCount(), presents + 1);

        const dvtest::ClientImage image = dvtest::ReadClientPixels(window);
        ASSERT_EQ(image.width, kWidth);
        if (c.shown) {
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    // Zeroed first because the copy fills just the low c.bytes bytes: the bytes 34
                    // 12 become 0x00001234.
                    uint32_t p = 0;
                    std::memcpy(&p, &picture[(y * kWidth + x) * c.bytes], c.bytes);
                    ASSERT_EQ(image.At(x, y), c.shown(p)) << x << ", " << y;
                }
            }
        } else {
            // The peer starts at x = 310, well clear of the first window, which ends at 74.
            const HWND peer = At(kLeft + 300, kTop, kWidth, kHeight);
            BITMAPINFO info{};
            // The negative height makes the rows run from the top down, as in picture, and 16 bits
            // with BI_RGB means 5-5-5. A DIB row must fill whole groups of 4 bytes; 64 * 2 = 128
            // does, so the packed picture can be passed as it is.
            info.bmiHeader = BITMAPINFOHEADER{
                sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 16, BI_RGB, 0, 0, 0, 0, 0};
            const HDC dc = GetDC(peer);
            ASSERT_EQ(SetDIBitsToDevice(dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, picture.data(),
                                        &info, DIB_RGB_COLORS),
                      kHeight);
            ReleaseDC(peer, dc);
            EXPECT_EQ(image.pixels, dvtest::ReadClientPixels(peer).pixels);
            DestroyWindow(peer);
        }
        DestroyWindow(window);
        // Both surfaces go before the object, so that its Release can reach 0; the next format
        // then starts with a new object. The address in memory dies with the back buffer.
        back.reset();
        primary_.reset();
        EXPECT_EQ(dd_->Release(), 0u);
        dd_ = NewDirectDraw();
        ASSERT_NE(dd_, nullptr);
    }
}

TEST_F(PrimaryTest, TheClipperLimitsABlitToItsWindowAndWithoutOneEveryVisibleWindowShowsIt) {
    // On the screen the first window covers {10, 20, 50, 50} and the second {30, 30, 70, 60}; the
    // hidden one lies exactly on the first.
    const HWND first = At(kLeft, kTop, 40, 30);
    const HWND second = At(kLeft + 20, kTop + 10, 40, 30);  // overlapping the first
    const HWND hidden = At(kLeft, kTop, 40, 30, false);
    Windowed(first);
    Fill(primary_.get(), nullptr, 0xF800);
    const SurfaceMemory screen = MemoryOf(primary_.get());
    const RECT client = OnScreen(first);
    // The scan takes in both windows and a margin, so a fill that spilled past the clipper's
    // window would be found in the primary's own memory.
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) {
            const POINT p{x, y};
            const bool inside = PtInRect(&client, p) != 0;
            ASSERT_EQ(screen.At16(x, y), inside ? 0xF800 : 0) << x << ", " << y;
        }
    }
    const uint32_t red = Widened565(0xF800);
    for (const uint32_t pixel : dvtest::ReadClientPixels(first).pixels) ASSERT_EQ(pixel, red);
    // The two windows share the area from (30, 30) to (50, 50), which is now red in the primary's
    // memory. The second still shows nothing, since the clipper names the first.
    for (const uint32_t pixel : dvtest::ReadClientPixels(second).pixels) ASSERT_EQ(pixel, 0u);

    // A clipper without a window has no clip list.
    IDirectDrawClipper* empty = nullptr;
    ASSERT_EQ(dd_->CreateClipper(0, &empty, nullptr), DD_OK);
    ASSERT_EQ(primary_->SetClipper(empty), DD_OK);
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    EXPECT_EQ(primary_->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_NOCLIPLIST);
    // The flags argument must be 0, and the handle must be that of an existing window.
    EXPECT_EQ(empty->SetHWnd(1, first), DDERR_INVALIDPARAMS);
    EXPECT_EQ(empty->SetHWnd(0, reinterpret_cast<HWND>(0x99)), DDERR_INVALIDPARAMS);
    empty->Release();

    // Without a clipper: every visible window that the rectangle covers, each its own part.
    ASSERT_EQ(primary_->SetClipper(nullptr), DD_OK);
    // The band covers screen rows 35 to 44: rows 15 to 24 of the first window and 5 to 14 of the
    // second. The points below lie on its first row and on the row just past it.
    RECT band{0, kTop + 15, 200, kTop + 25};
    Fill(primary_.get(), &band, 0x001F);
    const uint32_t blue = Widened565(0x001F);
    EXPECT_EQ(dvtest::ReadClientPixels(first).At(5, 15), blue);
    EXPECT_EQ(dvtest::ReadClientPixels(first).At(5, 25), red);
    EXPECT_EQ(dvtest::ReadClientPixels(second).At(5, 5), blue);
    // Screen point (35, 45) is red in the primary since the first fill, but lies below the band,
    // so this window must not receive it.
    EXPECT_EQ(dvtest::ReadClientPixels(second).At(5, 15), 0u);
    EXPECT_EQ(dvtest::ReadClientPixels(hidden).At(5, 15), 0u);
}

// A blit through the clipper that reaches past an edge of the window's client area writes the
// part within it, each pixel where the whole blit puts it.
TEST_F(PrimaryTest, BlitsClipAtEveryEdgeOfTheClippersWindow) {
    constexpr int kWidth = 16, kHeight = 12;
    constexpr uint16_t kKey = 0x0042;
    const HWND window = At(kLeft, kTop, kWidth, kHeight);
    Windowed(window);
    const SurfacePtr sprite = Offscreen(8, 8);
    const SurfaceMemory pixels = MemoryOf(sprite.get());
    // Unkeyed pixels run from 0x800 to 0x83F, each different from the others, from the key and
    // from the cleared 0. A pixel that lands in the wrong place therefore always shows.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.At16(x, y) = (x + y) % 3 == 0 ? kKey : static_cast<uint16_t>(0x800 + y * 8 + x);
    DDCOLORKEY key{kKey, kKey};
    ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    struct Case {
        const char* edge;
        RECT destination;  // screen coordinates
    };
    // The client area is {10, 20, 26, 32}. In the first case the sprite starts at x = 7, so its
    // columns 0 to 2 are cut off and column 3 lands in the window's column 0.
    const Case cases[] = {
        {"left", {kLeft - 3, kTop + 2, kLeft + 5, kTop + 10}},
        {"top", {kLeft + 4, kTop - 5, kLeft + 12, kTop + 3}},
        {"right", {kLeft + kWidth - 6, kTop + 1, kLeft + kWidth + 2, kTop + 9}},
        {"bottom", {kLeft + 2, kTop + kHeight - 2, kLeft + 10, kTop + kHeight + 6}},
        {"left, twice the size", {kLeft - 5, kTop - 4, kLeft + 11, kTop + 12}},
        {"all of them, and off the screen", {-100, -100, 200, 200}},
    };
    // The address is taken once, before the loop, because unlocking the primary shows its pixels
    // too. With no lock between a blit and the reading of the window, the image has to come from
    // the blit.
    const SurfaceMemory screen = MemoryOf(primary_.get());
    const RECT client = OnScreen(window);
    for (const bool keyed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.edge) + (keyed ? ", keyed" : ""));
            // Clears what the previous case left, and gives keyed pixels a known 0 to leave alone.
            Fill(primary_.get(), nullptr, 0);
            RECT destination = c.destination;
            ASSERT_EQ(primary_->Blt(&destination, sprite.get(), nullptr,
                                    DDBLT_WAIT | (keyed ? DDBLT_KEYSRC : 0), nullptr),
                      DD_OK);
            const dvtest::ClientImage image = dvtest::ReadClientPixels(window);
            const LONG dw = destination.right - destination.left;
            const LONG dh = destination.bottom - destination.top;
            for (int y = 0; y < 60; ++y) {
                for (int x = 0; x < 60; ++x) {
                    const POINT p{x, y};
                    uint16_t expected = 0;
                    if (PtInRect(&client, p) && PtInRect(&destination, p)) {
                        // The source pixel is worked out from the whole destination, not from the
                        // clipped part. For the doubled sprite, which starts at x = 5, the
                        // window's first column takes source column (10 - 5) * 8 / 16 = 2.
                        const uint16_t s = pixels.At16((x - destination.left) * 8 / dw,
                                                       (y - destination.top) * 8 / dh);
                        expected = keyed && s == kKey ? 0 : s;
                    }
                    ASSERT_EQ(screen.At16(x, y), expected) << x << ", " << y;
                    if (PtInRect(&client, p)) {
                        ASSERT_EQ(image.At(x - kLeft, y - kTop), Widened565(expected));
                    }
                }
            }
        }
    }
    // BltFast cannot clip: not onto a surface with a clipper.
    EXPECT_EQ(primary_->BltFast(kLeft, kTop, sprite.get(), nullptr, 0), DDERR_UNSUPPORTED);
}

TEST_F(PrimaryTest, AnUnlockOrAReleasedDcOfThePrimaryShowsItsPixels) {
    const HWND window = At(kLeft, kTop, 40, 20);
    Windowed(window);
    // Two pixels by one, at (2, 3) in the client area; the lock returns the address of the first.
    RECT part{kLeft + 2, kTop + 3, kLeft + 4, kTop + 4};
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    ASSERT_EQ(primary_->Lock(&part, &d, DDLOCK_READONLY, nullptr), DD_OK);
    static_cast<uint16_t*>(d.lpSurface)[0] = 0x07E0;
    ASSERT_EQ(primary_->Unlock(&part), DD_OK);
    EXPECT_EQ(dvtest::ReadClientPixels(window).At(2, 3), 0u);  // a read-only lock shows nothing
    // Nothing is written under this lock. Its unlock shows the green pixel left by the read-only
    // one, so an unlock shows what the memory holds, whoever wrote it.
    ASSERT_EQ(primary_->Lock(&part, &d, DDLOCK_WAIT, nullptr), DD_OK);
    ASSERT_EQ(primary_->Unlock(&part), DD_OK);
    EXPECT_EQ(dvtest::ReadClientPixels(window).At(2, 3), Widened565(0x07E0));

    HDC dc = nullptr;
    ASSERT_EQ(primary_->GetDC(&dc), DD_OK);
    // The DC spans the whole screen, so the text at (kLeft, kTop) starts at the window's client
    // origin. It stays unseen until ReleaseDC.
    ASSERT_TRUE(TextOutA(dc, kLeft, kTop, "W", 1));
    EXPECT_EQ(dvtest::ReadClientPixels(window).At(0, 0), 0u);
    ASSERT_EQ(primary_->ReleaseDC(dc), DD_OK);
    EXPECT_EQ(dvtest::ReadClientPixels(window).At(0, 0), 0xFFFFFFu);  // the text's white box
    EXPECT_EQ(dvtest::PresentCount(), 0u);                            // drawing, not a frame
}

TEST_F(PrimaryTest, AFullScreenFlipShowsInTheWindowCoveringTheDisplay) {
    constexpr int kWidth = 64, kHeight = 40;
    const HWND window = At(kLeft, kTop, 100, 80);
    dvtest::InstallTestClock(1000);
    // Each present moves the clock on by 16, so the one flip below takes it from 1000 to 1016.
    dvtest::SetClockStepPerPresent(16);
    FullScreen(window, kWidth, kHeight, 1);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.right, kWidth);
    GetClientRect(window, &rect);
    EXPECT_EQ(rect.bottom, kHeight);

    const SurfaceMemory back = MemoryOf(back_.get());
    EXPECT_EQ(back.pitch, kWidth * 2);
    // The sums pass 65535 and wrap; the comparison after the flip casts in the same way.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            back.At16(x, y) = static_cast<uint16_t>(x * 1031 + y * 3001 + 7);
    ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    dvtest::ClientImage image = dvtest::ReadClientPixels(window);
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(image.At(x, y), Widened565(static_cast<uint16_t>(x * 1031 + y * 3001 + 7)));
    EXPECT_EQ(dvtest::PresentCount(), 1u);
    EXPECT_EQ(GetTickCount(), 1016u);
    // The next flip shows the other buffer, still empty.
    ASSERT_EQ(primary_->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(dvtest::ReadClientPixels(window).At(5, 5), 0u);

    // Released, the object gives the window its own rectangle back.
    back_.reset();
    primary_.reset();
    EXPECT_EQ(dd_->Release(), 0u);
    // Cleared so that TearDown does not release the object a second time.
    dd_ = nullptr;
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.left, kLeft);
    EXPECT_EQ(rect.bottom, kTop + 80);
    EXPECT_EQ(dvtest::ReadClientPixels(window).width, 100);
}

}  // namespace
