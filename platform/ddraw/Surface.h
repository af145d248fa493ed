// Surfaces: an off-screen surface, or a primary surface alone or at the front of a flipping
// chain of back buffers. Memory is the process's own, zero-filled, pitch = width x bytes per
// pixel, and stays where it is until the surface is released (Flip hands it on within its
// chain). A surface is lost when the display's mode changes after it was made.
#pragma once

#include <ddraw.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ddraw/Display.h"
#include "ddraw/PixelFormat.h"

namespace dvplatform {

class Clipper;
class DrawDevice;
class Surface;

// What CreateSurface asks for, checked.
struct SurfaceRequest {
    bool primary = false;
    int32_t width = 0;
    int32_t height = 0;
    PixelFormat format = PixelFormat::kRgb565;
    DWORD backBuffers = 0;  // a primary's flipping chain
    DWORD memoryCaps = 0;   // the memory capabilities asked
    std::optional<DDCOLORKEY> sourceKey;
    std::optional<DDCOLORKEY> destinationKey;
};

// The surfaces that one CreateSurface made, front first. They share one lifetime: the chain
// goes when none of them has a reference left, and then releases its device.
struct SurfaceChain {
    DrawDevice* device = nullptr;
    bool primary = false;
    DisplayMode mode;         // the display's mode when the chain was made
    uint64_t generation = 0;  // the display's generation its memory belongs to
    std::vector<std::unique_ptr<Surface>> members;

    bool Lost() const;
};

// Makes the surfaces of a request for the device (which they hold a reference of); the front
// surface has one reference, the chain's back buffers none until GetAttachedSurface.
HRESULT MakeSurfaces(DrawDevice* device, const SurfaceRequest& request, Surface** front);

class Surface final : public IDirectDrawSurface7 {
  public:
    Surface(SurfaceChain* chain, size_t index, DWORD caps, int32_t width, int32_t height,
            PixelFormat format, std::unique_ptr<uint8_t[]> memory);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Blt(LPRECT destination, IDirectDrawSurface7* source,
                                  LPRECT sourceRect, DWORD flags, LPDDBLTFX effects) override;
    HRESULT STDMETHODCALLTYPE BltFast(DWORD x, DWORD y, IDirectDrawSurface7* source,
                                      LPRECT sourceRect, DWORD transfer) override;
    HRESULT STDMETHODCALLTYPE Flip(IDirectDrawSurface7* targetOverride, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE GetAttachedSurface(LPDDSCAPS2 caps,
                                                 IDirectDrawSurface7** attached) override;
    HRESULT STDMETHODCALLTYPE GetDC(HDC* dc) override;
    HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPDDSURFACEDESC2 description) override;
    HRESULT STDMETHODCALLTYPE IsLost() override;
    HRESULT STDMETHODCALLTYPE Lock(LPRECT rect, LPDDSURFACEDESC2 description, DWORD flags,
                                   HANDLE event) override;
    HRESULT STDMETHODCALLTYPE ReleaseDC(HDC dc) override;
    HRESULT STDMETHODCALLTYPE Restore() override;
    HRESULT STDMETHODCALLTYPE SetClipper(LPDIRECTDRAWCLIPPER clipper) override;
    HRESULT STDMETHODCALLTYPE SetColorKey(DWORD flags, LPDDCOLORKEY key) override;
    HRESULT STDMETHODCALLTYPE Unlock(LPRECT rect) override;

    void SetKeys(const std::optional<DDCOLORKEY>& source,
                 const std::optional<DDCOLORKEY>& destination);
    ULONG References() const { return references_; }
    const SurfaceChain* Chain() const { return chain_; }

  private:
    PixelRows Rows() const;
    RECT Bounds() const { return RECT{0, 0, width_, height_}; }
    size_t MemoryBytes() const;
    // The surface seen on the display: the primary, or the front of its chain.
    bool Visible() const { return chain_->primary && index_ == 0; }
    // DD_OK, or why the surface cannot be drawn on or read now (lost, locked, its DC out).
    HRESULT Usable() const;
    // The part of a destination rectangle that a blit writes: all of it within the surface
    // without a clipper, else the part within the surface and the clipper's area.
    HRESULT ClipDestination(const RECT& destination, RECT* clip) const;
    void Describe(DDSURFACEDESC2* description) const;
    // The visible surface's pixels within area changed: the display shows them.
    void Shown(const RECT& area, bool present) const;

    SurfaceChain* chain_;
    size_t index_;
    ULONG references_ = 0;
    DWORD caps_;
    int32_t width_;
    int32_t height_;
    PixelFormat format_;
    std::unique_ptr<uint8_t[]> memory_;
    std::optional<DDCOLORKEY> sourceKey_;
    std::optional<DDCOLORKEY> destinationKey_;
    Clipper* clipper_ = nullptr;
    bool locked_ = false;
    bool lockReadOnly_ = false;
    RECT lockRect_{};
    HDC dc_ = nullptr;
};

}  // namespace dvplatform
