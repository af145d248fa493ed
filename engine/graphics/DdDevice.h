// CDdDevice: the DirectDraw side of the display and the sprite table. It holds the DirectDraw
// object, the primary surface and the back buffer that the engine draws into, with the measured
// pixel format, in a DEVICESTATE. The display owns the objects of its state; the sprite table
// only ever holds a copy of the display's, handed over before each sprite is added.
#pragma once

#include <ddraw.h>

#include <cstdint>

#include "SurfaceBase.h"

struct DEVICESTATE {
    IDirectDraw7* directDraw;
    IDirectDrawSurface7* primary;
    // Full screen the attached back buffer of the flipping chain, in a window an off-screen
    // surface of the game's size.
    IDirectDrawSurface7* backBuffer;
    uint8_t pixelSizeCode;  // 1 at 8 bits per pixel, 2 at 16, 3 at any other depth
    int32_t pitchBytes;     // row pitch of the back buffer in bytes
    int32_t pitchPixels;    // the same in pixels
    uint8_t isRgb565;       // 16-bit pixels are 5-6-5 (else 5-5-5)
};

// The result of an operation on a surface that the device does not have (its set-up failed).
inline constexpr HRESULT kNoSurface = DDERR_INVALIDOBJECT;
// The set-up's result when the display's pixels are neither 5-5-5 nor 5-6-5.
inline constexpr HRESULT kUnknownFormat = DDERR_INVALIDPIXELFORMAT;

class CDdDevice : public CSurfaceBase {
  public:
    CDdDevice() = default;
    ~CDdDevice() override;

    DEVICESTATE* GetDeviceState() override { return &device; }
    void UnlockBackBuffer() override;
    void SetDeviceState(DEVICESTATE* state) override;
    LONG GetPitchBytes() override { return device.pitchBytes; }
    LONG GetPitchPixels() override { return device.pitchPixels; }
    bool IsRgb565() override { return device.isRgb565 != 0; }
    // The back buffer's memory, whatever the index: locked, its address taken, unlocked (the
    // address stays valid for drawing). Null without a back buffer or when the lock fails.
    uint8_t* GetPixels(int index) override;
    // Full screen a flip, in a window a blit of the view onto the window's client area.
    int Present(HDC dc, int x, int y, int index) override;

    // Makes the DirectDraw object and the surfaces, after releasing those made before. 0, or
    // the failing result (after a message and with both surfaces released).
    HRESULT CreateDdDevice(HWND window, int width, int height, uint8_t bits, uint8_t count,
                           uint8_t fullScreen);
    HRESULT CreateSurfaces(HWND window, int width, int height, uint8_t bits, uint8_t count,
                           uint8_t fullScreen);
    // Releases the primary and the back buffer of the device's own state.
    bool ReleaseSurfaces();
    HRESULT ShowDdError(HWND window, HRESULT result, const char* text);
    uint8_t IsFullScreen() const { return m_engine ? m_engine->fullScreen : 0; }
    // An off-screen surface with the memory flags; a failure shows "CreateSurface Failed".
    HRESULT CreateOffscreenSurface(int width, int height, IDirectDrawSurface7** surface);
    uint8_t* GetPrimaryMemory();

  protected:
    // The surface capabilities that the surfaceMemory bits of the record ask for.
    DWORD MemoryCaps() const;
    // An off-screen surface of the device's object with the memory flags, without a message.
    HRESULT MakeOffscreen(int width, int height, IDirectDrawSurface7** surface) const;
    // The surfaces and the object of the device's own state, each released once.
    void ReleaseDevice();

    DEVICESTATE device{};

  private:
    HRESULT CreateFullScreen(HWND window, int width, int height, uint8_t bits, uint8_t count);
    HRESULT CreateWindowed(HWND window, int width, int height);
    HRESULT MeasureFormat(HWND window);

    // False once the state is a copy of another device's, which this object never releases.
    bool m_ownsState = true;
    // The object took exclusive mode; it gives it up before it is released, so a new object
    // can take it while sprite surfaces keep the old one alive.
    bool m_exclusive = false;
};

// The lock address of a whole surface, unlocked again; null when the lock fails. pitch, when
// given, receives the lock's row pitch in bytes.
uint8_t* SurfaceMemory(IDirectDrawSurface7* surface, LONG* pitch = nullptr,
                       DDSURFACEDESC2* description = nullptr);
