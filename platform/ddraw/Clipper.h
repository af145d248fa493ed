// A clipper: the window whose client area limits blits onto a primary surface.
#pragma once

#include <ddraw.h>

namespace dvplatform {

class Clipper final : public IDirectDrawClipper {
  public:
    Clipper() = default;
    ~Clipper() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE SetHWnd(DWORD flags, HWND window) override;

    HWND Window() const { return window_; }

  private:
    ULONG references_ = 1;
    HWND window_ = nullptr;
};

}  // namespace dvplatform
