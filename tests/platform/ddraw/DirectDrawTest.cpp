// The DirectDraw object: creation, cooperative levels, the display mode and its fixed format,
// the surface descriptions it takes and refuses, reference counts, and calls made to fail.
#include <functional>
#include <iterator>
#include <string>

#include "DrawFixture.h"

using fixtures::SurfacePtr;
using fixtures::ClipperPtr;
using fixtures::Description;
using fixtures::MemoryOf;
using fixtures::DescriptionOf;
using fixtures::NewDirectDraw;
using fixtures::DrawTest;

namespace {

// Full screen and exclusive belong together: the table of cooperative levels below has each of the
// two refused without the other.
constexpr DWORD kFullScreen =
    DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_NOWINDOWCHANGES | DDSCL_EXCLUSIVE;
// The capabilities of a primary that flips. A description with them also needs a back buffer count
// of at least 1, and its object needs exclusive mode.
constexpr DWORD kChainCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
// The fields an off-screen description has to name. Its size comes from the caller, while a
// primary takes the size of the display mode and is refused with one of its own.
constexpr DWORD kOffscreenFields = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;

TEST_F(DrawTest, CreationTakesOnlyTheDirectDraw7InterfaceOfTheDisplaysDriver) {
    // A non-null start value makes the write visible: the refused creation has to put null over
    // the 1.
    IDirectDraw7* other = reinterpret_cast<IDirectDraw7*>(1);
    void** out = reinterpret_cast<void**>(&other);
    EXPECT_EQ(DirectDrawCreateEx(nullptr, out, IID_IDirectDrawSurface7, nullptr),
              DDERR_INVALIDPARAMS);
    EXPECT_EQ(other, nullptr);
    // An interface's GUID serves as a driver that does not exist. A null driver GUID selects the
    // display's own.
    GUID driver = IID_IDirectDraw7;
    EXPECT_EQ(DirectDrawCreateEx(&driver, out, IID_IDirectDraw7, nullptr),
              DDERR_INVALIDDIRECTDRAWGUID);
    EXPECT_EQ(DirectDrawCreateEx(nullptr, out, IID_IDirectDraw7, dd_), DDERR_NOAGGREGATION);
    EXPECT_EQ(DirectDrawCreateEx(nullptr, nullptr, IID_IDirectDraw7, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(other, nullptr);

    void* unknown = nullptr;
    // The query hands out the same pointer with one more reference, so the count goes from 1 to 2
    // and the Release below brings it back to 1.
    ASSERT_EQ(dd_->QueryInterface(IID_IUnknown, &unknown), S_OK);
    EXPECT_EQ(unknown, dd_);
    EXPECT_EQ(dd_->Release(), 1u);
    // The pointer still holds dd_ from the query before, so the null check proves that a refused
    // query clears it.
    EXPECT_EQ(dd_->QueryInterface(IID_IDirectDrawSurface7, &unknown), E_NOINTERFACE);
    EXPECT_EQ(unknown, nullptr);
}

TEST_F(DrawTest, CooperativeLevelsTakeTheDocumentedCombinations) {
    const HWND window = MakeWindow();
    const HWND child = MakeWindow(100, 100, nullptr, WS_CHILD, window);
    struct Case {
        const char* name;
        HWND window;
        DWORD flags;
        HRESULT expected;
    };
    // The rows run in order on one object. The last two leave it in exclusive mode, which the
    // second object's refusals below depend on, so a row added at the end must do so too. Null is
    // accepted as the window of the normal level but not of the exclusive one, and mode X is
    // accepted with exclusive mode but refused in a window.
    const Case cases[] = {
        {"nothing", window, 0, DDERR_INVALIDPARAMS},
        {"normal and exclusive", window, DDSCL_NORMAL | DDSCL_EXCLUSIVE, DDERR_INVALIDPARAMS},
        {"exclusive without full screen", window, DDSCL_EXCLUSIVE, DDERR_INVALIDPARAMS},
        {"full screen without exclusive", window, DDSCL_FULLSCREEN, DDERR_INVALIDPARAMS},
        {"mode X in a window", window, DDSCL_NORMAL | DDSCL_ALLOWMODEX, DDERR_INVALIDPARAMS},
        {"an unknown flag", window, DDSCL_NORMAL | 0x80000000u, DDERR_INVALIDPARAMS},
        {"exclusive without a window", nullptr, kFullScreen, DDERR_INVALIDPARAMS},
        {"exclusive for a child", child, kFullScreen, DDERR_INVALIDPARAMS},
        {"normal for a stale window", reinterpret_cast<HWND>(0x1234), DDSCL_NORMAL,
         DDERR_INVALIDPARAMS},
        {"normal without a window", nullptr, DDSCL_NORMAL, DD_OK},
        {"normal", window, DDSCL_NORMAL | DDSCL_MULTITHREADED, DD_OK},
        {"exclusive", window, kFullScreen, DD_OK},
        {"exclusive again", window, kFullScreen | DDSCL_ALLOWMODEX, DD_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dd_->SetCooperativeLevel(c.window, c.flags), c.expected);
    }
    // Exclusive mode is one object's at a time; the others cannot change the mode meanwhile.
    IDirectDraw7* other = NewDirectDraw();
    ASSERT_NE(other, nullptr);
    // The object dd_ holds exclusive mode from the table's last row. A second object may still
    // take the normal level on the same window, but may not set a display mode.
    EXPECT_EQ(other->SetCooperativeLevel(window, kFullScreen), DDERR_EXCLUSIVEMODEALREADYSET);
    EXPECT_EQ(other->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(other->SetDisplayMode(640, 480, 16, 0, 0), DDERR_NOEXCLUSIVEMODE);
    // Going back to the normal level gives exclusive mode up, so the call refused to the other
    // object above now succeeds.
    ASSERT_EQ(dd_->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(other->SetCooperativeLevel(window, kFullScreen), DD_OK);
    EXPECT_EQ(other->Release(), 0u);
    // Released, the other gave exclusive mode up.
    EXPECT_EQ(dd_->SetCooperativeLevel(window, kFullScreen), DD_OK);
}

TEST_F(DrawTest, TheModeStartsAtTheScreenIn565AndComesBackWhenItsSetterLeaves) {
    const HWND window = MakeWindow();
    ASSERT_EQ(dd_->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    {
        // The inner scope releases this primary before the loop below makes others. An object has
        // one primary at a time, so a surviving one would make the next creation fail.
        const SurfacePtr primary = Make(Description(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE));
        const DDSURFACEDESC2 d = DescriptionOf(primary.get());
        EXPECT_EQ(d.dwWidth, static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN)));
        EXPECT_EQ(d.dwHeight, static_cast<DWORD>(GetSystemMetrics(SM_CYSCREEN)));
        EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, 16u);
        // The green mask tells the two 16-bit formats apart: 0x07E0 is the six bits of 5-6-5,
        // while 5-5-5 has the five bits 0x03E0.
        EXPECT_EQ(d.ddpfPixelFormat.dwGBitMask, 0x07E0u);
        EXPECT_EQ(d.lPitch, static_cast<LONG>(d.dwWidth * 2));
    }
    struct Case {
        DWORD width, height, bits;
        HRESULT expected;
    };
    // Depths of 8, 16 and 32 bits are taken and 24 is refused, as are a side of 0 and one of
    // 16385, which is 2^14 + 1. The last accepted row, 320x200 in 8 bits, is the mode in force
    // when the object is released below.
    const Case cases[] = {
        {640, 480, 16, DD_OK},
        {800, 600, 32, DD_OK},
        {320, 200, 8, DD_OK},
        {640, 480, 24, DDERR_INVALIDMODE},
        {0, 480, 16, DDERR_INVALIDMODE},
        {640, 16385, 16, DDERR_INVALIDMODE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" +
                     std::to_string(c.bits));
        ASSERT_EQ(dd_->SetDisplayMode(c.width, c.height, c.bits, 0, 0), c.expected);
        // A refused mode gives no new size or depth to compare, so the row ends with its result.
        if (c.expected != DD_OK) continue;
        const SurfacePtr primary = Make(Description(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE));
        const DDSURFACEDESC2 d = DescriptionOf(primary.get());
        EXPECT_EQ(d.dwWidth, c.width);
        EXPECT_EQ(d.dwHeight, c.height);
        EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, c.bits);
        // Rows have no padding: 640 pixels of 16 bits take 1280 bytes, 800 of 32 bits take 3200
        // and 320 of 8 bits take 320.
        EXPECT_EQ(d.lPitch, static_cast<LONG>(c.width * c.bits / 8));
    }
    // The last argument holds the flags, and a value of 1 is refused although the mode itself was
    // accepted above.
    EXPECT_EQ(dd_->SetDisplayMode(640, 480, 16, 0, 1), DDERR_INVALIDPARAMS);
    // The object that set the mode is released: the screen's own mode is back.
    ASSERT_EQ(dd_->Release(), 0u);
    // The count could reach 0 because each primary was released with its scope; a living surface
    // would have kept the object. The new object starts without a cooperative level, so one is set
    // before its first surface.
    dd_ = NewDirectDraw();
    ASSERT_NE(dd_, nullptr);
    ASSERT_EQ(dd_->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    const SurfacePtr primary = Make(Description(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE));
    const DDSURFACEDESC2 d = DescriptionOf(primary.get());
    // The mode before the release was 320x200 in 8 bits, so the screen's width and 16 bits here
    // show that the mode was really put back.
    EXPECT_EQ(d.dwWidth, static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN)));
    EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, 16u);
}

TEST_F(DrawTest, AFixedFormatIsWhatEveryModeReports) {
    struct Case {
        dvtest::PixelFormat format;
        DWORD bits, red, green, blue, flags;
    };
    // Both 16-bit rows have the same depth and flags and differ in their masks: red is bits 10 to
    // 14 in 0x7C00 and bits 11 to 15 in 0xF800. The indexed format has no channels, so its masks
    // are 0 and a flag marks it as using a palette.
    const Case cases[] = {
        {dvtest::PixelFormat::kRgb555, 16, 0x7C00, 0x03E0, 0x001F, DDPF_RGB},
        {dvtest::PixelFormat::kRgb565, 16, 0xF800, 0x07E0, 0x001F, DDPF_RGB},
        {dvtest::PixelFormat::kIndexed8, 8, 0, 0, 0, DDPF_RGB | DDPF_PALETTEINDEXED8},
        {dvtest::PixelFormat::kXrgb32, 32, 0xFF0000, 0x00FF00, 0x0000FF, DDPF_RGB},
    };
    const HWND window = MakeWindow();
    ASSERT_EQ(dd_->SetCooperativeLevel(window, kFullScreen), DD_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        dvtest::SetDisplayFormat(c.format);
        // The depth asked for is accepted but has no effect on the format. With the 5-5-5 row,
        // asking for 32 bits still gives surfaces of 16 bits.
        for (const DWORD asked : {16u, 32u}) {
            ASSERT_EQ(dd_->SetDisplayMode(640, 480, asked, 0, 0), DD_OK);
            // Both surfaces end with the iteration, which frees the object's one primary for the
            // next mode. The off-screen surface names no pixel format and takes the display's.
            const SurfacePtr primary = Make(Description(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE));
            const SurfacePtr offscreen = Offscreen(8, 2);
            for (IDirectDrawSurface7* surface : {primary.get(), offscreen.get()}) {
                const DDSURFACEDESC2 d = DescriptionOf(surface);
                EXPECT_EQ(d.ddpfPixelFormat.dwSize, sizeof(DDPIXELFORMAT));
                EXPECT_EQ(d.ddpfPixelFormat.dwFlags, c.flags);
                EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, c.bits);
                EXPECT_EQ(d.ddpfPixelFormat.dwRBitMask, c.red);
                EXPECT_EQ(d.ddpfPixelFormat.dwGBitMask, c.green);
                EXPECT_EQ(d.ddpfPixelFormat.dwBBitMask, c.blue);
                // The pitch follows the fixed format and not the depth asked for: the surface 8
                // pixels wide has rows of 16 bytes in 5-5-5 and of 32 bytes in 32 bits.
                EXPECT_EQ(d.lPitch, static_cast<LONG>(d.dwWidth * c.bits / 8));
            }
        }
    }
}

// The three descriptions the engine's display passes, with its memory flags.
TEST_F(DrawTest, TheEnginesDescriptionsMakeTheirSurfaces) {
    const HWND window = MakeWindow();
    // The two memory flags are passed together, and the checks below expect both back among the
    // surface's capabilities.
    constexpr DWORD kMemory = DDSCAPS_SYSTEMMEMORY | DDSCAPS_LOCALVIDMEM;
    ASSERT_EQ(dd_->SetCooperativeLevel(window, kFullScreen), DD_OK);
    ASSERT_EQ(dd_->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);
    DDSURFACEDESC2 chain = Description(DDSD_CAPS | DDSD_BACKBUFFERCOUNT | DDSD_CKSRCBLT,
                                       kChainCaps | kMemory, 0, 0, 1);
    // DDSD_CKSRCBLT in the flags announces this field. Low and high bounds of 0 make pixel value 0
    // alone the transparent one.
    chain.ddckCKSrcBlt = DDCOLORKEY{0, 0};
    const SurfacePtr front = Make(chain);
    ASSERT_TRUE(front);
    DDSURFACEDESC2 d = DescriptionOf(front.get());
    EXPECT_EQ(d.dwFlags & (DDSD_BACKBUFFERCOUNT | DDSD_CKSRCBLT | DDSD_PITCH),
              DDSD_BACKBUFFERCOUNT | DDSD_CKSRCBLT | DDSD_PITCH);
    EXPECT_EQ(d.dwBackBufferCount, 1u);
    // The front buffer reports the capabilities it was asked for and gains two that the caller did
    // not pass, DDSCAPS_FRONTBUFFER and DDSCAPS_VISIBLE.
    EXPECT_EQ(d.ddsCaps.dwCaps, kChainCaps | kMemory | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE);
    EXPECT_EQ(d.dwWidth, 640u);
    EXPECT_EQ(d.lPitch, 1280);
    DDSCAPS2 backCaps{DDSCAPS_BACKBUFFER, 0, 0, 0};
    IDirectDrawSurface7* back = nullptr;
    // The surface comes back with a reference of its own, which the Release below gives up.
    ASSERT_EQ(front->GetAttachedSurface(&backCaps, &back), DD_OK);
    // The back buffer shares the chain's flip, complex and memory flags but is neither primary nor
    // visible.
    EXPECT_EQ(DescriptionOf(back).ddsCaps.dwCaps,
              DDSCAPS_BACKBUFFER | DDSCAPS_FLIP | DDSCAPS_COMPLEX | kMemory);
    back->Release();

    // The chain made above lives on to the end of the test while the second object makes a primary
    // of its own: the limit of one primary counts for an object, not for the display.
    ASSERT_EQ(dd_->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    IDirectDraw7* windowed = NewDirectDraw();
    ASSERT_NE(windowed, nullptr);
    ASSERT_EQ(windowed->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC2 alone = Description(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
    DDSURFACEDESC2 offscreen =
        Description(kOffscreenFields, DDSCAPS_OFFSCREENPLAIN | kMemory, 322, 2);
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* buffer = nullptr;
    ASSERT_EQ(windowed->CreateSurface(&alone, &primary, nullptr), DD_OK);
    ASSERT_EQ(windowed->CreateSurface(&offscreen, &buffer, nullptr), DD_OK);
    d = DescriptionOf(primary);
    // A primary that names no memory reports system memory, although the caller did not ask for
    // it.
    EXPECT_EQ(d.ddsCaps.dwCaps, DDSCAPS_PRIMARYSURFACE | DDSCAPS_VISIBLE | DDSCAPS_SYSTEMMEMORY);
    EXPECT_EQ(d.dwFlags & (DDSD_BACKBUFFERCOUNT | DDSD_CKSRCBLT), 0u);
    d = DescriptionOf(buffer);
    EXPECT_EQ(d.ddsCaps.dwCaps, DDSCAPS_OFFSCREENPLAIN | kMemory);
    // The odd width makes padding visible: 322 pixels take 644 bytes, while rows rounded up to 8
    // bytes would take 648.
    EXPECT_EQ(d.dwWidth, 322u);
    // No row padding: the engine may draw with the width as the pitch.
    EXPECT_EQ(d.lPitch, 644);
    // Surfaces hold a reference to the object that made them, so both have to go before its count
    // can reach 0.
    EXPECT_EQ(buffer->Release(), 0u);
    EXPECT_EQ(primary->Release(), 0u);
    EXPECT_EQ(windowed->Release(), 0u);
}

TEST_F(DrawTest, BadDescriptionsAreRefused) {
    const HWND window = MakeWindow();
    DDSURFACEDESC2 offscreen = Description(kOffscreenFields, DDSCAPS_OFFSCREENPLAIN, 8, 8);
    // The value 1 stands for leftover content, which the first refused call has to replace with
    // null.
    IDirectDrawSurface7* surface = reinterpret_cast<IDirectDrawSurface7*>(1);
    // This call has to come before any cooperative level is set. The same description is used with
    // a level set below, so the missing level is what this result reports.
    EXPECT_EQ(dd_->CreateSurface(&offscreen, &surface, nullptr), DDERR_NOCOOPERATIVELEVELSET);
    EXPECT_EQ(surface, nullptr);
    ASSERT_EQ(dd_->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    EXPECT_EQ(dd_->CreateSurface(&offscreen, &surface, dd_), DDERR_NOAGGREGATION);
    EXPECT_EQ(dd_->CreateSurface(nullptr, &surface, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(dd_->CreateSurface(&offscreen, nullptr, nullptr), DDERR_INVALIDPARAMS);

    struct Case {
        const char* name;
        DDSURFACEDESC2 description;
        HRESULT expected;
    };
    DDSURFACEDESC2 shortSize = offscreen;
    // The size field names the version of the structure, so a size 4 bytes short is refused before
    // the rest counts.
    shortSize.dwSize = sizeof(DDSURFACEDESC2) - 4;
    DDSURFACEDESC2 caps2 = offscreen;
    caps2.ddsCaps.dwCaps2 = 0x200;
    // Unwanted capability bits give DDERR_INVALIDCAPS, and fields that are missing, out of range
    // or do not fit together give DDERR_INVALIDPARAMS. The last row is a sound description, the
    // same one that makes a chain at the exclusive level in AnyCallCanBeMadeToFail, so it fails
    // here because the object is at the normal level.
    const Case cases[] = {
        {"a description of another size", shortSize, DDERR_INVALIDPARAMS},
        {"a pixel format", Description(kOffscreenFields | DDSD_PIXELFORMAT, 0, 8, 8),
         DDERR_INVALIDPARAMS},
        {"off-screen without a height", Description(DDSD_CAPS | DDSD_WIDTH, 0, 8, 8),
         DDERR_INVALIDPARAMS},
        {"off-screen of width 0", Description(kOffscreenFields, 0, 0, 8), DDERR_INVALIDPARAMS},
        {"off-screen too large", Description(kOffscreenFields, 0, 16385, 8), DDERR_INVALIDPARAMS},
        {"off-screen with back buffers",
         Description(kOffscreenFields | DDSD_BACKBUFFERCOUNT, 0, 8, 8, 1), DDERR_INVALIDPARAMS},
        {"a texture", Description(kOffscreenFields, 0x1000, 8, 8), DDERR_INVALIDCAPS},
        {"extended capabilities", caps2, DDERR_INVALIDCAPS},
        {"a flipping chain that is not the primary",
         Description(kOffscreenFields, DDSCAPS_FLIP | DDSCAPS_COMPLEX, 8, 8), DDERR_INVALIDCAPS},
        {"a primary with a size", Description(kOffscreenFields, DDSCAPS_PRIMARYSURFACE, 8, 8),
         DDERR_INVALIDPARAMS},
        {"a primary with back buffers but no flip",
         Description(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, DDSCAPS_PRIMARYSURFACE, 0, 0, 1),
         DDERR_INVALIDPARAMS},
        {"a chain without a count", Description(DDSD_CAPS, kChainCaps), DDERR_INVALIDPARAMS},
        {"a chain of no back buffers",
         Description(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, kChainCaps, 0, 0, 0), DDERR_INVALIDPARAMS},
        {"a chain without exclusive mode",
         Description(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, kChainCaps, 0, 0, 1), DDERR_NOEXCLUSIVEMODE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // CreateSurface takes a pointer to a description it may write to, and the table is const,
        // so the call gets a copy.
        DDSURFACEDESC2 description = c.description;
        EXPECT_EQ(dd_->CreateSurface(&description, &surface, nullptr), c.expected);
        EXPECT_EQ(surface, nullptr);
    }
    // One primary an object; too many back buffers for the memory.
    const SurfacePtr primary = Make(Description(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE));
    // The first primary is still held at this point. Were it released, this second description
    // would be accepted.
    DDSURFACEDESC2 second = Description(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
    EXPECT_EQ(dd_->CreateSurface(&second, &surface, nullptr), DDERR_PRIMARYSURFACEALREADYEXISTS);
    IDirectDraw7* other = NewDirectDraw();
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->SetCooperativeLevel(window, kFullScreen), DD_OK);
    // The count is well formed, so the failure is one of memory and not of parameters. It is also
    // the edge of 32 bits: adding the front buffer to 0xFFFFFFFF would wrap to 0 and ask for no
    // memory at all.
    DDSURFACEDESC2 huge =
        Description(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, kChainCaps, 0, 0, 0xFFFFFFFFu);
    EXPECT_EQ(other->CreateSurface(&huge, &surface, nullptr), DDERR_OUTOFMEMORY);
    // A count of 0 shows that the failed creation left no surface behind that holds the object.
    EXPECT_EQ(other->Release(), 0u);
}

TEST_F(DrawTest, ReferenceCountsReachZeroOnceAndSurfacesKeepTheirObject) {
    const HWND window = MakeWindow();
    ASSERT_EQ(dd_->SetCooperativeLevel(window, kFullScreen), DD_OK);
    ASSERT_EQ(dd_->SetDisplayMode(64, 32, 16, 0, 0), DD_OK);
    // Plain pointers are used because the test counts each release by hand; an owning pointer
    // would release once more at the end.
    IDirectDrawSurface7* front = nullptr;
    // Two back buffers make a chain of three surfaces, so a back buffer has another one behind it
    // to be found below.
    DDSURFACEDESC2 chain = Description(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, kChainCaps, 0, 0, 2);
    ASSERT_EQ(dd_->CreateSurface(&chain, &front, nullptr), DD_OK);
    // This release() belongs to the owning pointer: it hands the surface over and leaves the
    // reference count as it was.
    IDirectDrawSurface7* offscreen = Offscreen(4, 4).release();
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(dd_->CreateClipper(0, &clipper, nullptr), DD_OK);

    // The object's own reference and one for each of the two chains.
    EXPECT_EQ(dd_->AddRef(), 4u);
    // The off-screen surface counts as a chain of one, and neither the back buffers nor the
    // clipper add references: 1 + 1 + 1 = 3.
    EXPECT_EQ(dd_->Release(), 3u);
    void* again = nullptr;
    ASSERT_EQ(front->QueryInterface(IID_IDirectDrawSurface7, &again), S_OK);
    EXPECT_EQ(again, front);
    EXPECT_EQ(front->Release(), 1u);

    // A clipper set once is held once, however often it is set.
    EXPECT_EQ(offscreen->SetClipper(clipper), DD_OK);
    EXPECT_EQ(offscreen->SetClipper(clipper), DD_OK);
    // One reference from creation and one from the surface make 2, and this call makes it 3. Had
    // the second SetClipper counted again, it would be 4.
    EXPECT_EQ(clipper->AddRef(), 3u);
    EXPECT_EQ(clipper->Release(), 2u);
    // Null detaches the clipper and gives up the surface's reference. The second call finds none
    // to detach and says so.
    EXPECT_EQ(offscreen->SetClipper(nullptr), DD_OK);
    EXPECT_EQ(offscreen->SetClipper(nullptr), DDERR_NOCLIPPERATTACHED);
    ASSERT_EQ(offscreen->SetClipper(clipper), DD_OK);
    EXPECT_EQ(clipper->Release(), 1u);  // the surface keeps it

    // The chain's back buffers live on after the front's last reference, while they have
    // references of their own.
    DDSCAPS2 backCaps{DDSCAPS_BACKBUFFER, 0, 0, 0};
    IDirectDrawSurface7* back = nullptr;
    ASSERT_EQ(front->GetAttachedSurface(&backCaps, &back), DD_OK);
    DDSCAPS2 flipCaps{DDSCAPS_FLIP, 0, 0, 0};
    IDirectDrawSurface7* third = nullptr;
    // Asked from the back buffer, the flip capability leads to the next surface of the chain. The
    // release to 0 below shows that it is not the front, which has a reference of its own and
    // would go back to 1.
    ASSERT_EQ(back->GetAttachedSurface(&flipCaps, &third), DD_OK);
    EXPECT_EQ(third->Release(), 0u);
    EXPECT_EQ(third->Release(), 0u);  // nothing left to give up; the chain stays
    // The front's count is 0, but the reference to the back buffer keeps the whole chain and its
    // memory, which the next two checks use.
    EXPECT_EQ(front->Release(), 0u);
    EXPECT_EQ(back->IsLost(), DD_OK);
    EXPECT_NE(MemoryOf(back).bits, nullptr);

    // The object's last reference by the program: the surfaces still hold it.
    EXPECT_EQ(dd_->Release(), 2u);
    // This is the chain's last reference, so the chain ends here and gives up its hold on the
    // object, leaving the off-screen surface's as the last.
    EXPECT_EQ(back->Release(), 0u);
    EXPECT_EQ(offscreen->Release(), 0u);  // the object goes with it, the clipper too
    // The object no longer exists, so the fixture must not keep a pointer to it.
    dd_ = nullptr;
}

// Each call that a hook makes fail gives the hook's result and changes nothing.
TEST_F(DrawTest, AnyCallCanBeMadeToFail) {
    const HWND window = MakeWindow();
    ASSERT_EQ(dd_->SetCooperativeLevel(window, kFullScreen), DD_OK);
    ASSERT_EQ(dd_->SetDisplayMode(32, 16, 16, 0, 0), DD_OK);
    const SurfacePtr front =
        Make(Description(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, kChainCaps, 0, 0, 1));
    const SurfacePtr offscreen = Offscreen(4, 4);
    ClipperPtr clipper;
    {
        IDirectDrawClipper* made = nullptr;
        ASSERT_EQ(dd_->CreateClipper(0, &made, nullptr), DD_OK);
        // The owning pointer takes over the reference from creation, so no AddRef is needed.
        clipper.reset(made);
    }
    IDirectDrawSurface7* s = offscreen.get();
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof(d);
    DDSURFACEDESC2 make = Description(kOffscreenFields, 0, 4, 4);
    DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    DDCOLORKEY key{1, 1};
    HDC dc = nullptr;
    IDirectDrawSurface7* out = nullptr;
    IDirectDrawClipper* madeClipper = nullptr;
    void* created = nullptr;
    using dvtest::DrawCall;
    struct Case {
        DrawCall call;
        std::function<HRESULT()> run;
    };
    // The lambdas capture by reference and run in the loop, after their failure is set, not while
    // the table is built. Some calls would be wrong by themselves: Unlock follows a Lock that
    // failed, and ReleaseDC gets a null DC. That they still return the hook's result shows that it
    // comes ahead of the call's own checks.
    const Case cases[] = {
        {DrawCall::kDirectDrawCreateEx,
         [&] { return DirectDrawCreateEx(nullptr, &created, IID_IDirectDraw7, nullptr); }},
        {DrawCall::kSetCooperativeLevel,
         [&] { return dd_->SetCooperativeLevel(window, DDSCL_NORMAL); }},
        {DrawCall::kSetDisplayMode, [&] { return dd_->SetDisplayMode(64, 64, 16, 0, 0); }},
        {DrawCall::kCreateSurface, [&] { return dd_->CreateSurface(&make, &out, nullptr); }},
        {DrawCall::kCreateClipper, [&] { return dd_->CreateClipper(0, &madeClipper, nullptr); }},
        {DrawCall::kSetHWnd, [&] { return clipper->SetHWnd(0, window); }},
        {DrawCall::kSetClipper, [&] { return s->SetClipper(clipper.get()); }},
        {DrawCall::kGetAttachedSurface, [&] { return front->GetAttachedSurface(&caps, &out); }},
        {DrawCall::kLock, [&] { return s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr); }},
        {DrawCall::kUnlock, [&] { return s->Unlock(nullptr); }},
        {DrawCall::kBlt, [&] { return s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx); }},
        {DrawCall::kBltFast, [&] { return s->BltFast(0, 0, s, nullptr, 0); }},
        {DrawCall::kFlip, [&] { return front->Flip(nullptr, DDFLIP_WAIT); }},
        {DrawCall::kGetDC, [&] { return s->GetDC(&dc); }},
        {DrawCall::kReleaseDC, [&] { return s->ReleaseDC(dc); }},
        {DrawCall::kSetColorKey, [&] { return s->SetColorKey(DDCKEY_SRCBLT, &key); }},
        {DrawCall::kGetSurfaceDesc, [&] { return s->GetSurfaceDesc(&d); }},
        {DrawCall::kIsLost, [&] { return s->IsLost(); }},
        {DrawCall::kRestore, [&] { return s->Restore(); }},
    };
    // A new value of DrawCall stops the build here until it gets a row. The check compares counts,
    // so it does not notice a call listed twice.
    static_assert(std::size(cases) == dvplatform::kDrawCallCount);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.call));
        // The last argument limits the failure to one call, so it is used up by the row's own call
        // and does not reach the next row.
        dvtest::FailDrawCall(c.call, DDERR_OUTOFMEMORY, 1);
        EXPECT_EQ(c.run(), DDERR_OUTOFMEMORY);
        // Outputs start as null and are shared by the rows, so one that a failed call wrote to
        // would show here.
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(madeClipper, nullptr);
        EXPECT_EQ(created, nullptr);
        EXPECT_EQ(dc, nullptr);
    }
    // Each failed once only: the calls go through again (the lock's unlock, the DC's release
    // and the flip's chain work as usual).
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(s->Unlock(nullptr), DD_OK);
    EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    // The flag would be set if the failed SetColorKey had stored its key.
    EXPECT_EQ(DescriptionOf(s).dwFlags & DDSD_CKSRCBLT, 0u);
    // Without a count the failure stays until it is cleared, so both calls below fail and the one
    // after ClearDrawFailures succeeds.
    dvtest::FailDrawCall(DrawCall::kIsLost, DDERR_GENERIC);
    EXPECT_EQ(s->IsLost(), DDERR_GENERIC);
    EXPECT_EQ(s->IsLost(), DDERR_GENERIC);
    dvtest::ClearDrawFailures();
    EXPECT_EQ(s->IsLost(), DD_OK);
}

}  // namespace
