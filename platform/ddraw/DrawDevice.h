// The DirectDraw object: its cooperative level and window, its one primary surface, and the
// surfaces and clippers it makes. It is freed by its last reference; every surface chain it
// made holds one.
#pragma once

#include <ddraw.h>

namespace dvplatform {

struct SurfaceChain;
struct SurfaceRequest;

class DrawDevice final : public IDirectDraw7 {
  public:
    DrawDevice() = default;
    ~DrawDevice() = default;
    DrawDevice(const DrawDevice&) = delete;
    DrawDevice& operator=(const DrawDevice&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE CreateClipper(DWORD flags, LPDIRECTDRAWCLIPPER* clipper,
                                            IUnknown* outer) override;
    HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC2 description,
                                            LPDIRECTDRAWSURFACE7* surface,
                                            IUnknown* outer) override;
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel,
                                             DWORD refreshRate, DWORD flags) override;

    bool HoldsExclusiveMode() const;
    // The chain's last reference is gone (it releases its reference of the device next).
    void ForgetChain(const SurfaceChain* chain);

  private:
    // Checks a description against what this layer makes: DD_OK and the request, or the
    // refusal.
    HRESULT Check(const DDSURFACEDESC2& description, SurfaceRequest* request) const;

    ULONG references_ = 1;
    DWORD level_ = 0;  // 0 until SetCooperativeLevel succeeds
    const SurfaceChain* primary_ = nullptr;
};

}  // namespace dvplatform
