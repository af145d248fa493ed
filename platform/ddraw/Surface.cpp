// The surfaces' methods and the making and ending of their chains.
#include "ddraw/Surface.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "ddraw/Blit.h"
#include "ddraw/Clipper.h"
#include "ddraw/DrawDevice.h"
#include "ddraw/ComObject.h"
#include "ddraw/DrawHooks.h"
#include "win32/gdi/DeviceContext.h"
#include "win32/user/WindowTable.h"

namespace dvplatform {
namespace {

// The largest surface memory made.
constexpr int64_t kLargestSurfaceBytes = int64_t{1} << 31;

// Right and bottom are exclusive, so a rectangle with equal edges is empty and fails here, as does
// an inverted one.
bool WellFormed(const RECT& r) {
    return r.left < r.right && r.top < r.bottom;
}

// Edges may coincide: a surface's full bounds lie within themselves.
bool Within(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The window's client area in screen coordinates; false when the window is gone.
bool ClientAreaOnScreen(HWND window, RECT* area) {
    const WindowRecord* record = FindWindowRecord(window);
    if (record == nullptr) return false;
    const POINT origin = ClientOriginOf(*record);
    // The far edges are summed in 64 bits and capped at INT32_MAX, so that a large origin plus the
    // size cannot wrap to a negative edge.
    const SIZE size = ClientSizeOf(*record);
    *area = RECT{origin.x, origin.y,
                 static_cast<LONG>(std::min<int64_t>(int64_t{origin.x} + size.cx, INT32_MAX)),
                 static_cast<LONG>(std::min<int64_t>(int64_t{origin.y} + size.cy, INT32_MAX))};
    return true;
}

KeyRange RangeOf(const DDCOLORKEY& key) {
    return KeyRange{key.dwColorSpaceLowValue, key.dwColorSpaceHighValue};
}

// The chain goes when none of its surfaces has a reference left.
void EndChainIfUnused(SurfaceChain* chain) {
    // A single reference on any member keeps them all: a back buffer still held outlives the
    // release of its front surface.
    for (const auto& member : chain->members) {
        if (member->References() > 0) return;
    }
    // The device pointer is copied out because the chain is gone by the time the device is
    // released. The device forgets the chain while the chain still exists, and its reference goes
    // last, since that may be the one keeping the device alive.
    DrawDevice* const device = chain->device;
    device->ForgetChain(chain);
    delete chain;
    device->Release();
}

}  // namespace

// The whole chain shares one generation number, so its surfaces are lost together and one Restore
// brings them all back.
bool SurfaceChain::Lost() const {
    return generation != TheDisplay().Generation();
}

// Allocates the pixel memory of every surface first and builds the chain only afterwards, so
// running out of pixel memory returns with nothing to undo. On success the caller owns the front
// surface's one reference, and the chain owns one of the device.
HRESULT MakeSurfaces(DrawDevice* device, const SurfaceRequest& request, Surface** front) {
    const int64_t bytes = int64_t{request.width} * request.height * BytesOf(request.format);
    const int64_t count = request.primary ? int64_t{request.backBuffers} + 1 : 1;
    // The limit is for the chain as a whole; dividing it by the count avoids multiplying the
    // sizes. A 640x480 5-6-5 surface takes 614400 bytes, and with two back buffers each surface
    // may take up to 2147483648 / 3 = 715827882.
    if (bytes <= 0 || bytes > kLargestSurfaceBytes / count) return DDERR_OUTOFMEMORY;
    std::vector<std::unique_ptr<uint8_t[]>> memories;
    for (int64_t i = 0; i < count; ++i) {
        // The trailing parentheses zero-fill the memory, and nothrow turns a failed allocation
        // into a null pointer that becomes DDERR_OUTOFMEMORY.
        std::unique_ptr<uint8_t[]> memory(new (std::nothrow) uint8_t[static_cast<size_t>(bytes)]());
        if (!memory) return DDERR_OUTOFMEMORY;
        memories.push_back(std::move(memory));
    }
    auto* chain = new SurfaceChain;
    chain->device = device;
    chain->primary = request.primary;
    chain->mode = TheDisplay().Mode();
    // The recorded format is that of the surfaces, not necessarily the display's; Restore compares
    // it with the display's format later.
    chain->mode.format = request.format;
    chain->generation = TheDisplay().Generation();
    const DWORD memoryCaps = request.memoryCaps != 0 ? request.memoryCaps : DDSCAPS_SYSTEMMEMORY;
    for (int64_t i = 0; i < count; ++i) {
        // Capabilities follow from the place in the chain: with two back buffers, member 0 is the
        // visible front buffer, member 1 alone carries DDSCAPS_BACKBUFFER, and member 2 has only
        // the flip and complex bits. GetAttachedSurface matches against these.
        DWORD caps = memoryCaps;
        if (!request.primary) {
            caps |= DDSCAPS_OFFSCREENPLAIN;
        } else if (count == 1) {
            caps |= DDSCAPS_PRIMARYSURFACE | DDSCAPS_VISIBLE;
        } else if (i == 0) {
            caps |= DDSCAPS_PRIMARYSURFACE | DDSCAPS_VISIBLE | DDSCAPS_FRONTBUFFER | DDSCAPS_FLIP |
                    DDSCAPS_COMPLEX;
        } else {
            caps |= DDSCAPS_FLIP | DDSCAPS_COMPLEX | (i == 1 ? DDSCAPS_BACKBUFFER : 0);
        }
        // The index given here must equal the position in members, because Visible and
        // GetAttachedSurface rely on it.
        chain->members.push_back(std::make_unique<Surface>(chain, static_cast<size_t>(i), caps,
                                                           request.width, request.height,
                                                           request.format, std::move(memories[i])));
    }
    Surface* made = chain->members.front().get();
    // Only the front surface gets the requested colour keys; back buffers start without any.
    made->SetKeys(request.sourceKey, request.destinationKey);
    made->AddRef();
    // One device reference serves the whole chain, however many surfaces it has; EndChainIfUnused
    // gives it back.
    device->AddRef();
    *front = made;
    return DD_OK;
}

Surface::Surface(SurfaceChain* chain, size_t index, DWORD caps, int32_t width, int32_t height,
                 PixelFormat format, std::unique_ptr<uint8_t[]> memory)
    : chain_(chain),
      index_(index),
      caps_(caps),
      width_(width),
      height_(height),
      format_(format),
      memory_(std::move(memory)) {}

// The body runs before the members are destroyed, so a DC still out is ended while the pixel
// memory it draws into exists.
Surface::~Surface() {
    if (dc_ != nullptr) DestroyDc(dc_);
    if (clipper_ != nullptr) clipper_->Release();
}

void Surface::SetKeys(const std::optional<DDCOLORKEY>& source,
                      const std::optional<DDCOLORKEY>& destination) {
    sourceKey_ = source;
    destinationKey_ = destination;
}

// Built afresh on each call, because Flip changes which memory the surface holds. A 640 pixel wide
// 5-6-5 surface has a pitch of 1280 bytes, with no padding between rows.
PixelRows Surface::Rows() const {
    return PixelRows{memory_.get(), static_cast<ptrdiff_t>(width_) * BytesOf(format_), width_,
                     height_, format_};
}

size_t Surface::MemoryBytes() const {
    return static_cast<size_t>(width_) * static_cast<size_t>(height_) * BytesOf(format_);
}

// A lost surface answers DDERR_SURFACELOST even when it is also locked or has its DC out. Callers
// get the busy answer at once; nothing here waits.
HRESULT Surface::Usable() const {
    if (chain_->Lost()) return DDERR_SURFACELOST;
    if (locked_ || dc_ != nullptr) return DDERR_SURFACEBUSY;
    return DD_OK;
}

// An empty clip with DD_OK means that nothing is to be drawn, which Blt takes as success. On a
// 640x480 primary with a client area of (600,100)-(900,300), the area becomes (600,100)-(640,300),
// and a destination of (500,50)-(620,150) is cut to (600,100)-(620,150).
HRESULT Surface::ClipDestination(const RECT& destination, RECT* clip) const {
    const RECT bounds = Bounds();
    *clip = RECT{};
    if (clipper_ == nullptr) {
        if (!Within(destination, bounds)) return DDERR_INVALIDRECT;
        *clip = destination;
        return DD_OK;
    }
    // A clipper without a window has no area to clip to, so the blit is refused rather than left
    // unclipped.
    if (clipper_->Window() == nullptr) return DDERR_NOCLIPLIST;
    // On a surface that is not visible the clipper's window has no bearing: only the surface's own
    // bounds cut the destination.
    RECT area = bounds;
    // The primary is in screen coordinates: its clipper's window's client area bounds it.
    if (Visible()) {
        RECT client;
        if (!ClientAreaOnScreen(clipper_->Window(), &client) ||
            !IntersectRect(&area, &area, &client))
            return DD_OK;
    }
    IntersectRect(clip, &destination, &area);
    return DD_OK;
}

// Expects dwSize to be set by the caller, which GetSurfaceDesc and Lock verify first. It is read
// before the structure is cleared, because clearing would wipe it.
void Surface::Describe(DDSURFACEDESC2* description) const {
    const DWORD size = description->dwSize;
    *description = DDSURFACEDESC2{};
    description->dwSize = size;
    description->dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PITCH | DDSD_PIXELFORMAT;
    description->dwWidth = static_cast<DWORD>(width_);
    description->dwHeight = static_cast<DWORD>(height_);
    description->lPitch = static_cast<LONG>(Rows().pitch);
    description->ddpfPixelFormat = DescribeFormat(format_);
    description->ddsCaps.dwCaps = caps_;
    // Only the front surface of a flipping chain reports a count, and it leaves itself out: three
    // members give 2.
    if (Visible() && chain_->members.size() > 1) {
        description->dwFlags |= DDSD_BACKBUFFERCOUNT;
        description->dwBackBufferCount = static_cast<DWORD>(chain_->members.size() - 1);
    }
    if (sourceKey_) {
        description->dwFlags |= DDSD_CKSRCBLT;
        description->ddckCKSrcBlt = *sourceKey_;
    }
    if (destinationKey_) {
        description->dwFlags |= DDSD_CKDESTBLT;
        description->ddckCKDestBlt = *destinationKey_;
    }
}

// Drawing methods may call this on any surface: one that is not on the display, or an empty area,
// does nothing.
void Surface::Shown(const RECT& area, bool present) const {
    if (!Visible() || !WellFormed(area)) return;
    TheDisplay().ShowPrimary(Rows(), area, chain_->device,
                             clipper_ != nullptr ? clipper_->Window() : nullptr, present);
}

HRESULT Surface::QueryInterface(REFIID iid, void** object) {
    return QueryOwnInterface<IDirectDrawSurface7>(this, iid, IID_IDirectDrawSurface7, object);
}

ULONG Surface::AddRef() {
    return ++references_;
}

ULONG Surface::Release() {
    // A back buffer that was never handed out has no reference to give up.
    if (references_ == 0) return 0;
    // The count is kept in a local because ending the chain deletes this surface too; no member
    // may be touched after that call.
    const ULONG left = --references_;
    if (left == 0) EndChainIfUnused(chain_);
    return left;
}

// Serves a colour fill or a copy from another surface, optionally keyed by source colour.
// Arguments are judged first, then the state of both surfaces, then the rectangles, so a refused
// call has drawn nothing.
HRESULT Surface::Blt(LPRECT destination, IDirectDrawSurface7* sourceSurface, LPRECT sourceRect,
                     DWORD flags, LPDDBLTFX effects) {
    const HRESULT hooked = HookedDrawResult(DrawCall::kBlt);
    if (FAILED(hooked)) return hooked;
    constexpr DWORD kServed = DDBLT_COLORFILL | DDBLT_KEYSRC | DDBLT_KEYSRCOVERRIDE | DDBLT_WAIT |
                              DDBLT_ASYNC | DDBLT_DONOTWAIT;
    // A flag outside this set is refused, not ignored. The wait and async flags are accepted but
    // have no effect on the path below.
    if ((flags & ~kServed) != 0) return DDERR_UNSUPPORTED;
    auto* const source = static_cast<Surface*>(sourceSurface);
    const bool fill = (flags & DDBLT_COLORFILL) != 0;
    const DWORD keying = flags & (DDBLT_KEYSRC | DDBLT_KEYSRCOVERRIDE);
    // An effects structure with the wrong dwSize counts as not given, which fails a fill or an
    // override key but does not disturb a plain copy.
    const bool effectsGiven = effects != nullptr && effects->dwSize == sizeof(DDBLTFX);
    // A fill must have effects and neither source nor key; a copy must have a source.
    if (fill ? (source != nullptr || keying != 0 || !effectsGiven) : source == nullptr)
        return DDERR_INVALIDPARAMS;
    if (keying == (DDBLT_KEYSRC | DDBLT_KEYSRCOVERRIDE) ||
        (keying == DDBLT_KEYSRCOVERRIDE && !effectsGiven))
        return DDERR_INVALIDPARAMS;
    HRESULT result = Usable();
    // When a surface is copied onto itself its state has already been tested.
    if (SUCCEEDED(result) && source != nullptr && source != this) result = source->Usable();
    if (FAILED(result)) return result;

    const RECT target = destination != nullptr ? *destination : Bounds();
    if (!WellFormed(target)) return DDERR_INVALIDRECT;
    RECT from{};
    if (!fill) {
        from = sourceRect != nullptr ? *sourceRect : source->Bounds();
        if (!WellFormed(from) || !Within(from, source->Bounds())) return DDERR_INVALIDRECT;
        // Only the depths must match, so 5-5-5 and 5-6-5, both 16 bits, are accepted as a pair.
        if (BitsOf(source->format_) != BitsOf(format_)) return DDERR_INVALIDPIXELFORMAT;
        // Tested before any drawing, so the key can be read from the optional further down without
        // another test.
        if (keying == DDBLT_KEYSRC && !source->sourceKey_) return DDERR_COLORKEYNOTSET;
    }
    RECT clip;
    result = ClipDestination(target, &clip);
    if (FAILED(result)) return result;
    // A destination clipped away entirely is a success with nothing to draw.
    if (!WellFormed(clip)) return DD_OK;

    if (fill) {
        FillPixels(Rows(), clip, effects->dwFillColor);
    } else {
        KeyRange key{};
        if (keying == DDBLT_KEYSRC) key = RangeOf(*source->sourceKey_);
        if (keying == DDBLT_KEYSRCOVERRIDE) key = RangeOf(effects->ddckSrcColorkey);
        // The copy receives both the full target and the clip, while the source rectangle stays
        // uncut, so the relation of source to target does not depend on the clipping.
        CopyPixels(Rows(), target, clip, source->Rows(), from, keying != 0 ? &key : nullptr);
    }
    Shown(clip, true);
    return DD_OK;
}

// Copies at the source's own size to a point. Unlike Blt it never trims: a target that sticks out
// of the surface is an error.
HRESULT Surface::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* sourceSurface, LPRECT sourceRect,
                         DWORD transfer) {
    const HRESULT hooked = HookedDrawResult(DrawCall::kBltFast);
    if (FAILED(hooked)) return hooked;
    auto* const source = static_cast<Surface*>(sourceSurface);
    constexpr DWORD kKnown =
        DDBLTFAST_SRCCOLORKEY | DDBLTFAST_DESTCOLORKEY | DDBLTFAST_WAIT | DDBLTFAST_DONOTWAIT;
    if (source == nullptr || (transfer & ~kKnown) != 0) return DDERR_INVALIDPARAMS;
    const bool keyed = (transfer & DDBLTFAST_SRCCOLORKEY) != 0;
    // Both keys at once is a contradiction in the arguments, while a destination key alone is a
    // valid request that is not served.
    if ((transfer & DDBLTFAST_DESTCOLORKEY) != 0)
        return keyed ? DDERR_INVALIDPARAMS : DDERR_UNSUPPORTED;
    // BltFast cannot clip.
    if (clipper_ != nullptr) return DDERR_UNSUPPORTED;
    HRESULT result = Usable();
    if (SUCCEEDED(result) && source != this) result = source->Usable();
    if (FAILED(result)) return result;

    const RECT from = sourceRect != nullptr ? *sourceRect : source->Bounds();
    if (!WellFormed(from) || !Within(from, source->Bounds())) return DDERR_INVALIDRECT;
    // Summed in 64 bits, because x is unsigned and may be huge: 0xFFFFFFFF plus a width of 10
    // would wrap to 9 in 32 bits and seem to fit, but here gives 4294967305 and is refused.
    const int64_t right = int64_t{x} + (from.right - from.left);
    const int64_t bottom = int64_t{y} + (from.bottom - from.top);
    if (right > width_ || bottom > height_) return DDERR_INVALIDRECT;
    const RECT target{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(right),
                      static_cast<LONG>(bottom)};
    if (BitsOf(source->format_) != BitsOf(format_)) return DDERR_INVALIDPIXELFORMAT;
    if (keyed && !source->sourceKey_) return DDERR_COLORKEYNOTSET;
    const KeyRange key = keyed ? RangeOf(*source->sourceKey_) : KeyRange{};
    CopyPixels(Rows(), target, target, source->Rows(), from, keyed ? &key : nullptr);
    Shown(target, true);
    return DD_OK;
}

// Rotates the memories while the surface objects keep their places, capabilities and keys. With
// memories A, B, C the first swap gives B, A, C and the second B, C, A, so the front now shows
// what was drawn in the first back buffer. Pointers from an earlier Lock therefore belong to
// another surface afterwards.
HRESULT Surface::Flip(IDirectDrawSurface7* targetOverride, DWORD flags) {
    const HRESULT hooked = HookedDrawResult(DrawCall::kFlip);
    if (FAILED(hooked)) return hooked;
    if ((flags & ~(DDFLIP_WAIT | DDFLIP_NOVSYNC | DDFLIP_DONOTWAIT)) != 0)
        return DDERR_INVALIDPARAMS;
    if ((caps_ & DDSCAPS_FRONTBUFFER) == 0) return DDERR_NOTFLIPPABLE;
    // Flipping to a chosen back buffer is not offered: the chain flips in its order.
    if (targetOverride != nullptr) return DDERR_UNSUPPORTED;
    // Every member must be free, since a locked pointer or a DC refers to memory that is about to
    // change hands.
    for (const auto& member : chain_->members) {
        const HRESULT usable = member->Usable();
        if (FAILED(usable)) return usable;
    }
    if (!chain_->device->HoldsExclusiveMode()) return DDERR_NOEXCLUSIVEMODE;
    // Each surface takes the memory of the one behind it; the last takes the front's.
    for (size_t i = 0; i + 1 < chain_->members.size(); ++i)
        std::swap(chain_->members[i]->memory_, chain_->members[i + 1]->memory_);
    Shown(Bounds(), true);
    return DD_OK;
}

HRESULT Surface::GetAttachedSurface(LPDDSCAPS2 caps, IDirectDrawSurface7** attached) {
    if (attached != nullptr) *attached = nullptr;
    const HRESULT hooked = HookedDrawResult(DrawCall::kGetAttachedSurface);
    if (FAILED(hooked)) return hooked;
    if (caps == nullptr || attached == nullptr) return DDERR_INVALIDPARAMS;
    // Each surface of a chain is attached to the one behind it, the last to the front.
    const size_t count = chain_->members.size();
    // A lone surface has nothing attached, and a request for any of the extended capabilities
    // matches nothing.
    if (count < 2 || caps->dwCaps2 != 0 || caps->dwCaps3 != 0 || caps->dwCaps4 != 0)
        return DDERR_NOTFOUND;
    // Looks at one neighbour only and does not search the chain. With three members, index 2 wraps
    // to (2 + 1) % 3 = 0, so walking on from the last surface reaches the front again.
    Surface* const next = chain_->members[(index_ + 1) % count].get();
    if ((next->caps_ & caps->dwCaps) != caps->dwCaps) return DDERR_NOTFOUND;
    // The caller owns this reference and must release it.
    next->AddRef();
    *attached = next;
    return DD_OK;
}

HRESULT Surface::GetDC(HDC* dc) {
    if (dc != nullptr) *dc = nullptr;
    const HRESULT hooked = HookedDrawResult(DrawCall::kGetDC);
    if (FAILED(hooked)) return hooked;
    if (dc == nullptr) return DDERR_INVALIDPARAMS;
    // Tested one by one instead of through Usable, so that a second GetDC is told
    // DDERR_DCALREADYCREATED and not the general busy answer.
    if (chain_->Lost()) return DDERR_SURFACELOST;
    if (dc_ != nullptr) return DDERR_DCALREADYCREATED;
    if (locked_) return DDERR_SURFACEBUSY;
    const HDC made = CreateMemoryDc();
    DeviceContext* const record = FindDc(made);
    if (record == nullptr) return DDERR_GENERIC;
    const PixelRows rows = Rows();
    // The DC draws straight into the surface's memory. The last value tells 5-6-5 from 5-5-5,
    // which the bit count of 16 alone cannot.
    record->memoryTarget = DcTarget{rows.top, rows.pitch,      width_,
                                    height_,  BitsOf(format_), format_ == PixelFormat::kRgb565};
    record->owner = this;
    // While this is set, Usable answers busy, which keeps blits, locks and flips away until
    // ReleaseDC.
    dc_ = made;
    *dc = made;
    return DD_OK;
}

HRESULT Surface::GetSurfaceDesc(LPDDSURFACEDESC2 description) {
    const HRESULT hooked = HookedDrawResult(DrawCall::kGetSurfaceDesc);
    if (FAILED(hooked)) return hooked;
    if (description == nullptr || description->dwSize != sizeof(DDSURFACEDESC2))
        return DDERR_INVALIDPARAMS;
    Describe(description);
    return DD_OK;
}

HRESULT Surface::IsLost() {
    const HRESULT hooked = HookedDrawResult(DrawCall::kIsLost);
    if (FAILED(hooked)) return hooked;
    return chain_->Lost() ? DDERR_SURFACELOST : DD_OK;
}

// Hands out a pointer into the surface's own memory and marks the surface busy until Unlock. One
// lock is allowed at a time, whatever its rectangle.
HRESULT Surface::Lock(LPRECT rect, LPDDSURFACEDESC2 description, DWORD flags, HANDLE event) {
    const HRESULT hooked = HookedDrawResult(DrawCall::kLock);
    if (FAILED(hooked)) return hooked;
    constexpr DWORD kKnown =
        DDLOCK_WAIT | DDLOCK_READONLY | DDLOCK_WRITEONLY | DDLOCK_NOSYSLOCK | DDLOCK_DONOTWAIT;
    if (description == nullptr || description->dwSize != sizeof(DDSURFACEDESC2) ||
        event != nullptr || (flags & ~kKnown) != 0)
        return DDERR_INVALIDPARAMS;
    const HRESULT usable = Usable();
    if (FAILED(usable)) return usable;
    const RECT area = rect != nullptr ? *rect : Bounds();
    if (!WellFormed(area) || !Within(area, Bounds())) return DDERR_INVALIDRECT;
    Describe(description);
    description->dwFlags |= DDSD_LPSURFACE;
    // The description covers the whole surface, and only the pointer moves to the rectangle. With
    // a pitch of 1280 and 2 bytes per pixel, left 10 and top 2 give an offset of 2 * 1280 + 10 * 2
    // = 2580 bytes.
    description->lpSurface = Rows().At(area.left, area.top);
    locked_ = true;
    lockReadOnly_ = (flags & DDLOCK_READONLY) != 0;
    // Kept for Unlock, which compares its argument with it and shows just this area.
    lockRect_ = area;
    return DD_OK;
}

HRESULT Surface::ReleaseDC(HDC dc) {
    const HRESULT hooked = HookedDrawResult(DrawCall::kReleaseDC);
    if (FAILED(hooked)) return hooked;
    if (dc_ == nullptr) return DDERR_NODC;
    if (dc != dc_) return DDERR_INVALIDPARAMS;
    DestroyDc(dc_);
    dc_ = nullptr;
    // What was drawn through the DC is not tracked, so the whole surface counts as changed.
    Shown(Bounds(), false);
    return DD_OK;
}

HRESULT Surface::Restore() {
    const HRESULT hooked = HookedDrawResult(DrawCall::kRestore);
    if (FAILED(hooked)) return hooked;
    // Restoring a surface that is not lost must leave its pixels alone, so this returns before the
    // clearing.
    if (!chain_->Lost()) return DD_OK;
    // A primary needs the mode it was made in, an off-screen surface the pixel format.
    const DisplayMode& mode = TheDisplay().Mode();
    if (chain_->primary ? !(mode == chain_->mode) : mode.format != chain_->mode.format)
        return DDERR_WRONGMODE;
    // The memory's contents were lost with the mode; the memory itself stays where it was.
    for (const auto& member : chain_->members)
        std::memset(member->memory_.get(), 0, member->MemoryBytes());
    // Taking the current generation makes every member usable again, so it comes after all their
    // memory is cleared.
    chain_->generation = TheDisplay().Generation();
    return DD_OK;
}

HRESULT Surface::SetClipper(LPDIRECTDRAWCLIPPER clipperInterface) {
    const HRESULT hooked = HookedDrawResult(DrawCall::kSetClipper);
    if (FAILED(hooked)) return hooked;
    auto* const clipper = static_cast<Clipper*>(clipperInterface);
    if (clipper == nullptr) {
        if (clipper_ == nullptr) return DDERR_NOCLIPPERATTACHED;
        // The member is emptied before the reference is given up, so the surface never points at a
        // clipper it no longer holds.
        std::exchange(clipper_, nullptr)->Release();
        return DD_OK;
    }
    // The surface holds one reference of its clipper, however often it is set.
    if (clipper == clipper_) return DD_OK;
    clipper->AddRef();
    if (clipper_ != nullptr) clipper_->Release();
    clipper_ = clipper;
    return DD_OK;
}

HRESULT Surface::SetColorKey(DWORD flags, LPDDCOLORKEY key) {
    const HRESULT hooked = HookedDrawResult(DrawCall::kSetColorKey);
    if (FAILED(hooked)) return hooked;
    const DWORD kind =
        flags & (DDCKEY_DESTBLT | DDCKEY_DESTOVERLAY | DDCKEY_SRCBLT | DDCKEY_SRCOVERLAY);
    // kind & (kind - 1) removes the lowest set bit, so anything left means two kinds were named:
    // DDCKEY_SRCBLT with DDCKEY_DESTBLT is 10, and 10 & 9 = 8.
    if ((flags & ~(kind | DDCKEY_COLORSPACE)) != 0 || kind == 0 || (kind & (kind - 1)) != 0)
        return DDERR_INVALIDPARAMS;
    // There are no overlays.
    if (kind == DDCKEY_DESTOVERLAY || kind == DDCKEY_SRCOVERLAY) return DDERR_UNSUPPORTED;
    // A null key removes the stored one. For a low value of 5 and a high value of 9, the stored
    // range is 5 to 9 with DDCKEY_COLORSPACE and 5 to 5 without it.
    std::optional<DDCOLORKEY>& slot = kind == DDCKEY_SRCBLT ? sourceKey_ : destinationKey_;
    if (key == nullptr) {
        slot.reset();
        return DD_OK;
    }
    // A single colour unless the key is a colour space.
    slot = DDCOLORKEY{key->dwColorSpaceLowValue, (flags & DDCKEY_COLORSPACE) != 0
                                                     ? key->dwColorSpaceHighValue
                                                     : key->dwColorSpaceLowValue};
    return DD_OK;
}

HRESULT Surface::Unlock(LPRECT rect) {
    const HRESULT hooked = HookedDrawResult(DrawCall::kUnlock);
    if (FAILED(hooked)) return hooked;
    if (!locked_) return DDERR_NOTLOCKED;
    // A null rectangle ends whatever lock is held; a given one must equal the locked area, and a
    // mismatch leaves the lock in place.
    if (rect != nullptr && !Same(*rect, lockRect_)) return DDERR_INVALIDRECT;
    locked_ = false;
    // A read-only lock promised no changes, so the display is not told of any.
    if (!lockReadOnly_) Shown(lockRect_, false);
    return DD_OK;
}

}  // namespace dvplatform
