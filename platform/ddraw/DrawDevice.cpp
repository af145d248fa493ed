// DirectDrawCreateEx and the DirectDraw object's methods.
#include "ddraw/DrawDevice.h"

#include <new>

#include "ddraw/Clipper.h"
#include "ddraw/Display.h"
#include "ddraw/ComObject.h"
#include "ddraw/DrawHooks.h"
#include "ddraw/Surface.h"
#include "win32/user/WindowTable.h"

namespace dvplatform {
namespace {

// Surfaces and display modes larger than this a side are not made.
constexpr DWORD kLargestSide = 16384;

// These bits say where a surface should live. They are split off before the kind of surface is
// decided, so they never affect that choice.
constexpr DWORD kMemoryCaps =
    DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM | DDSCAPS_NONLOCALVIDMEM;

}  // namespace

HRESULT DrawDevice::QueryInterface(REFIID iid, void** object) {
    return QueryOwnInterface<IDirectDraw7>(this, iid, IID_IDirectDraw7, object);
}

ULONG DrawDevice::AddRef() {
    return ++references_;
}

// The display keeps plain pointers to the device as owner of the mode and of exclusive mode. It
// must drop them before the delete, or they would dangle.
ULONG DrawDevice::Release() {
    const ULONG left = --references_;
    if (left == 0) {
        // No surface is left: each chain held a reference.
        TheDisplay().DeviceReleased(this);
        delete this;
    }
    return left;
}

bool DrawDevice::HoldsExclusiveMode() const {
    return TheDisplay().ExclusiveOwner() == this;
}

// Chains other than the primary pass through without effect. Clearing the pointer lets the device
// make a new primary.
void DrawDevice::ForgetChain(const SurfaceChain* chain) {
    if (primary_ == chain) primary_ = nullptr;
}

HRESULT DrawDevice::CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper, IUnknown* outer) {
    // The result is cleared before the hook is asked, so every failure leaves the caller with
    // null.
    if (clipper != nullptr) *clipper = nullptr;
    const HRESULT hooked = HookedDrawResult(DrawCall::kCreateClipper);
    if (FAILED(hooked)) return hooked;
    if (clipper == nullptr || flags != 0) return DDERR_INVALIDPARAMS;
    if (outer != nullptr) return DDERR_NOAGGREGATION;
    if (level_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
    auto* made = new (std::nothrow) Clipper;
    if (made == nullptr) return DDERR_OUTOFMEMORY;
    *clipper = made;
    return DD_OK;
}

// The request is filled step by step and may be half filled on a refusal, so it counts only with
// DD_OK. Nothing is recorded in the device here; CreateSurface does that once the surfaces exist.
HRESULT DrawDevice::Check(const DDSURFACEDESC2& description, SurfaceRequest* request) const {
    constexpr DWORD kServedFields = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_BACKBUFFERCOUNT |
                                    DDSD_CKSRCBLT | DDSD_CKDESTBLT;
    const DWORD fields = description.dwFlags;
    // A description with a pixel format of its own is refused here, since DDSD_PIXELFORMAT is not
    // among the served fields. Surfaces take the display's format.
    if ((fields & ~kServedFields) != 0) return DDERR_INVALIDPARAMS;
    // Without capabilities a description asks for an off-screen surface.
    const DDSCAPS2 caps = (fields & DDSD_CAPS) != 0 ? description.ddsCaps : DDSCAPS2{};
    if (caps.dwCaps2 != 0 || caps.dwCaps3 != 0 || caps.dwCaps4 != 0) return DDERR_INVALIDCAPS;
    // Every surface lives in the process's memory, so the memory capabilities are taken as
    // they are asked, in any combination.
    request->memoryCaps = caps.dwCaps & kMemoryCaps;
    // A primary asked for in video memory leaves just DDSCAPS_PRIMARYSURFACE here. The kinds are
    // compared as whole values, so a primary with DDSCAPS_FLIP but without DDSCAPS_COMPLEX matches
    // none and is refused.
    const DWORD kind = caps.dwCaps & ~kMemoryCaps;
    // Either side alone sets this, which is enough to refuse a primary. An off-screen surface
    // needs both sides, so its branch tests the fields again.
    const bool sized = (fields & (DDSD_WIDTH | DDSD_HEIGHT)) != 0;
    const bool counted = (fields & DDSD_BACKBUFFERCOUNT) != 0;
    const DisplayMode& mode = TheDisplay().Mode();
    if (kind == DDSCAPS_PRIMARYSURFACE ||
        kind == (DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX)) {
        // A back buffer count must be given exactly when the primary flips: a plain primary with a
        // count is refused, and so is a chain without one or with a count of 0.
        const bool flipping = kind != DDSCAPS_PRIMARYSURFACE;
        // The primary has the display's size; a chain needs its count of back buffers.
        if (sized || counted != flipping || (flipping && description.dwBackBufferCount == 0))
            return DDERR_INVALIDPARAMS;
        // The limit is one primary for each device, since only this device's own pointer is looked
        // at.
        if (primary_ != nullptr) return DDERR_PRIMARYSURFACEALREADYEXISTS;
        if (flipping && !HoldsExclusiveMode()) return DDERR_NOEXCLUSIVEMODE;
        request->primary = true;
        request->width = mode.width;
        request->height = mode.height;
        // The count field means something only when its flag is set, so a plain primary gets 0
        // instead of whatever the field holds.
        request->backBuffers = flipping ? description.dwBackBufferCount : 0;
    } else if (kind == 0 || kind == DDSCAPS_OFFSCREENPLAIN) {
        if ((fields & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) || counted)
            return DDERR_INVALIDPARAMS;
        // The sides are limited while still unsigned, so the casts below cannot turn a huge value
        // into a negative one.
        if (description.dwWidth == 0 || description.dwHeight == 0 ||
            description.dwWidth > kLargestSide || description.dwHeight > kLargestSide)
            return DDERR_INVALIDPARAMS;
        request->width = static_cast<int32_t>(description.dwWidth);
        request->height = static_cast<int32_t>(description.dwHeight);
    } else {
        return DDERR_INVALIDCAPS;
    }
    request->format = mode.format;
    if ((fields & DDSD_CKSRCBLT) != 0) request->sourceKey = description.ddckCKSrcBlt;
    if ((fields & DDSD_CKDESTBLT) != 0) request->destinationKey = description.ddckCKDestBlt;
    return DD_OK;
}

HRESULT DrawDevice::CreateSurface(LPDDSURFACEDESC2 description, LPDIRECTDRAWSURFACE7* surface,
                                  IUnknown* outer) {
    if (surface != nullptr) *surface = nullptr;
    const HRESULT hooked = HookedDrawResult(DrawCall::kCreateSurface);
    if (FAILED(hooked)) return hooked;
    // The size is checked before the other fields are read, because it tells that the caller
    // passed this version of the structure.
    if (description == nullptr || surface == nullptr ||
        description->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    if (outer != nullptr) return DDERR_NOAGGREGATION;
    if (level_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
    SurfaceRequest request;
    HRESULT result = Check(*description, &request);
    if (FAILED(result)) return result;
    Surface* made = nullptr;
    result = MakeSurfaces(this, request, &made);
    if (FAILED(result)) return result;
    // The pointer is set only after success, so a failed attempt does not block the next primary.
    // It holds no reference: the chain already holds one on the device, and ForgetChain clears the
    // pointer when the chain goes.
    if (request.primary) primary_ = made->Chain();
    *surface = made;
    return DD_OK;
}

HRESULT DrawDevice::SetCooperativeLevel(HWND window, DWORD flags) {
    const HRESULT hooked = HookedDrawResult(DrawCall::kSetCooperativeLevel);
    if (FAILED(hooked)) return hooked;
    constexpr DWORD kKnown = DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_NOWINDOWCHANGES |
                             DDSCL_NORMAL | DDSCL_EXCLUSIVE | DDSCL_ALLOWMODEX |
                             DDSCL_MULTITHREADED | DDSCL_FPUSETUP | DDSCL_FPUPRESERVE;
    if ((flags & ~kKnown) != 0) return DDERR_INVALIDPARAMS;
    // Exactly one of the two must be set: flags of 0 are refused, and so are both together.
    const bool normal = (flags & DDSCL_NORMAL) != 0;
    const bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
    // Exclusive mode is full screen and the other way round; normal is neither.
    if (normal == exclusive || exclusive != ((flags & DDSCL_FULLSCREEN) != 0) ||
        ((flags & DDSCL_ALLOWMODEX) != 0 && !exclusive))
        return DDERR_INVALIDPARAMS;
    if (exclusive) {
        // The window must have a record and be top-level, since it is going to cover the whole
        // display.
        const WindowRecord* record = FindWindowRecord(window);
        if (record == nullptr || record->IsChild()) return DDERR_INVALIDPARAMS;
        // The device that already holds exclusive mode may call again, for instance with another
        // window.
        if (TheDisplay().ExclusiveOwner() != nullptr && !HoldsExclusiveMode())
            return DDERR_EXCLUSIVEMODEALREADYSET;
        TheDisplay().BeginExclusive(this, window);
    } else {
        // Normal mode needs no window, so null passes.
        if (window != nullptr && !IsWindow(window)) return DDERR_INVALIDPARAMS;
        // This does nothing unless the device holds exclusive mode. If it does, the start mode
        // also comes back when the device had set the mode.
        TheDisplay().EndExclusive(this);
    }
    // The level is stored last, so a refused call keeps the former one. Accepted flags contain
    // DDSCL_NORMAL or DDSCL_EXCLUSIVE and are never 0, which leaves 0 free to mean that no level
    // is set.
    level_ = flags;
    return DD_OK;
}

// The refresh rate is ignored.
HRESULT DrawDevice::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD,
                                   DWORD flags) {
    const HRESULT hooked = HookedDrawResult(DrawCall::kSetDisplayMode);
    if (FAILED(hooked)) return hooked;
    if (flags != 0) return DDERR_INVALIDPARAMS;
    if (level_ == 0) return DDERR_NOCOOPERATIVELEVELSET;
    // Another device's exclusive mode blocks the change. When nobody holds it, a device in normal
    // mode may set the mode too.
    if (TheDisplay().ExclusiveOwner() != nullptr && !HoldsExclusiveMode())
        return DDERR_NOEXCLUSIVEMODE;
    const std::optional<PixelFormat> format = FormatOfDepth(bitsPerPixel);
    if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide || !format)
        return DDERR_INVALIDMODE;
    // The depth must be a known one even when a fixed format then replaces it in the display.
    TheDisplay().SetMode(this, static_cast<int32_t>(width), static_cast<int32_t>(height), *format);
    return DD_OK;
}

}  // namespace dvplatform

extern "C" {

HRESULT WINAPI DirectDrawCreateEx(GUID* driver, LPVOID* directDraw, REFIID iid, IUnknown* outer) {
    using namespace dvplatform;
    // This comes before the hook because the pointer is written through next; such a call never
    // reaches the hook.
    if (directDraw == nullptr) return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    const HRESULT hooked = HookedDrawResult(DrawCall::kDirectDrawCreateEx);
    if (FAILED(hooked)) return hooked;
    if (outer != nullptr) return DDERR_NOAGGREGATION;
    if (!IsEqualIID(iid, IID_IDirectDraw7)) return DDERR_INVALIDPARAMS;
    // Only the default driver, asked for with null, is served.
    if (driver != nullptr) return DDERR_INVALIDDIRECTDRAWGUID;
    // The new object starts with one reference, which passes to the caller.
    auto* made = new (std::nothrow) DrawDevice;
    if (made == nullptr) return DDERR_OUTOFMEMORY;
    *directDraw = static_cast<IDirectDraw7*>(made);
    return DD_OK;
}

}  // extern "C"
