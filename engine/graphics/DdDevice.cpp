/*
 * Sets up DirectDraw for a window or for full screen, measures the pixel format and pitch of the
 * result, and shows finished frames. CreateDdDevice gives up the old state, makes the DirectDraw
 * object and hands over to CreateSurfaces, which builds the surfaces by one of two routes, then
 * measures them and fills in the record sizes. When one of these steps fails, ShowDdError drops
 * both surfaces but keeps the object. Ownership governs the tear-down: the release methods do
 * nothing on a state copied in by SetDeviceState.
 */
#include "DdDevice.h"

namespace {

constexpr DWORD kFullScreenLevel =
    DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_NOWINDOWCHANGES | DDSCL_EXCLUSIVE;

// DirectDraw checks dwSize to tell which structure it was given and rejects a call where it is not
// filled in; the other fields start at zero so that no stray flag is passed on.
DDSURFACEDESC2 ZeroedDescription() {
    DDSURFACEDESC2 description{};
    description.dwSize = sizeof(description);
    return description;
}

// Releases our reference and forgets the pointer, so that nothing releases it twice.
template <typename T>
void ReleaseOnce(T*& object) {
    if (!object) return;
    T* const released = object;
    object = nullptr;
    released->Release();
}

}  // namespace

// The lock covers the whole surface because no rectangle is given, and it ends before the return,
// so callers have nothing to unlock. On failure both outputs keep what the caller put there, which
// is why callers start their pitch at 0.
uint8_t* SurfaceMemory(IDirectDrawSurface7* surface, LONG* pitch, DDSURFACEDESC2* description) {
    if (!surface) return nullptr;
    DDSURFACEDESC2 locked = ZeroedDescription();
    if (FAILED(surface->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr))) return nullptr;
    surface->Unlock(nullptr);
    if (pitch) *pitch = locked.lPitch;
    if (description) *description = locked;
    return static_cast<uint8_t*>(locked.lpSurface);
}

CDdDevice::~CDdDevice() {
    ReleaseDevice();
}

// The order matters: the surfaces go first, exclusive mode is given back while the object can
// still be called, and the object goes last. A second call finds null pointers and does nothing
// more.
void CDdDevice::ReleaseDevice() {
    if (!m_ownsState) return;
    ReleaseSurfaces();
    if (device.directDraw && m_exclusive)
        device.directDraw->SetCooperativeLevel(m_engine ? m_engine->hWnd : nullptr, DDSCL_NORMAL);
    m_exclusive = false;
    ReleaseOnce(device.directDraw);
}

bool CDdDevice::ReleaseSurfaces() {
    if (!m_ownsState || !device.directDraw) return true;
    ReleaseOnce(device.primary);
    ReleaseOnce(device.backBuffer);
    return true;
}

// Copies the pointers without adding references, so the copy holds good just as long as the owner
// keeps its objects; once the owner remakes its device, the state has to be handed over again. The
// object's own state is turned away, since ReleaseDevice would clear it before it could be copied.
void CDdDevice::SetDeviceState(DEVICESTATE* state) {
    if (!state || state == &device) return;
    // A state of our own is given up before the copy replaces it.
    ReleaseDevice();
    device = *state;
    m_ownsState = false;
}

void CDdDevice::UnlockBackBuffer() {
    if (device.backBuffer) device.backBuffer->Unlock(nullptr);
}

uint8_t* CDdDevice::GetPixels(int) {
    return SurfaceMemory(device.backBuffer);
}

uint8_t* CDdDevice::GetPrimaryMemory() {
    return SurfaceMemory(device.primary);
}

int CDdDevice::Present(HDC, int, int, int) {
    if (!device.primary || !m_engine) return kNoSurface;
    if (IsFullScreen()) return device.primary->Flip(nullptr, DDFLIP_WAIT);
    if (!device.backBuffer) return kNoSurface;
    // The window rectangle is in client coordinates; the primary is the screen.
    RECT destination = m_engine->windowRect;
    // With the client area's corner at screen position 100, 50, a window rectangle of 0, 0, 640,
    // 480 becomes 100, 50, 740, 530.
    POINT corners[2] = {{destination.left, destination.top},
                        {destination.right, destination.bottom}};
    ClientToScreen(m_engine->hWnd, &corners[0]);
    ClientToScreen(m_engine->hWnd, &corners[1]);
    destination = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    RECT source = m_engine->viewRect;
    return device.primary->Blt(&destination, device.backBuffer, &source, DDBLT_WAIT, nullptr);
}

// The bits add up: a value of 6 asks for video memory and local video memory, and 0 leaves the
// placement to DirectDraw.
DWORD CDdDevice::MemoryCaps() const {
    const uint8_t bits = m_engine ? m_engine->surfaceMemory : 0;
    DWORD caps = 0;
    if (bits & 1) caps |= DDSCAPS_SYSTEMMEMORY;
    if (bits & 2) caps |= DDSCAPS_VIDEOMEMORY;
    if (bits & 4) caps |= DDSCAPS_LOCALVIDMEM;
    if (bits & 8) caps |= DDSCAPS_NONLOCALVIDMEM;
    return caps;
}

HRESULT CDdDevice::MakeOffscreen(int width, int height, IDirectDrawSurface7** surface) const {
    if (!surface) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (!device.directDraw) return kNoSurface;
    if (width <= 0 || height <= 0) return DDERR_INVALIDPARAMS;
    // No pixel format is named, so DirectDraw gives the surface the format of the current display
    // mode.
    DDSURFACEDESC2 description = ZeroedDescription();
    description.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    description.dwWidth = static_cast<DWORD>(width);
    description.dwHeight = static_cast<DWORD>(height);
    description.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | MemoryCaps();
    return device.directDraw->CreateSurface(&description, surface, nullptr);
}

// A failure here also costs a device that owns its state its primary and back buffer, because
// ShowDdError releases them.
HRESULT CDdDevice::CreateOffscreenSurface(int width, int height, IDirectDrawSurface7** surface) {
    const HRESULT result = MakeOffscreen(width, height, surface);
    if (FAILED(result))
        return ShowDdError(m_engine ? m_engine->hWnd : nullptr, result, "CreateSurface Failed");
    return result;
}

HRESULT CDdDevice::ShowDdError(HWND window, HRESULT result, const char* text) {
    MessageBoxA(window, text, "DirectDraw", MB_OK);
    ReleaseSurfaces();
    return result;
}

HRESULT CDdDevice::CreateDdDevice(HWND window, int width, int height, uint8_t bits, uint8_t count,
                                  uint8_t fullScreen) {
    // A device made before goes first: its object would keep exclusive mode and the window.
    ReleaseDevice();
    device = DEVICESTATE{};
    // Set after ReleaseDevice, which reads the old flag to decide whether the previous pointers
    // are its to release.
    m_ownsState = true;
    device.pixelSizeCode = bits == 8 ? 1 : bits == 16 ? 2 : 3;
    void* made = nullptr;
    const HRESULT result = DirectDrawCreateEx(nullptr, &made, IID_IDirectDraw7, nullptr);
    if (FAILED(result)) {
        MessageBoxA(window, "DirectDrawCreateEx", "", MB_OK);
        ReleaseSurfaces();
        return result;
    }
    device.directDraw = static_cast<IDirectDraw7*>(made);
    return CreateSurfaces(window, width, height, bits, count, fullScreen);
}

HRESULT CDdDevice::CreateSurfaces(HWND window, int width, int height, uint8_t bits, uint8_t count,
                                  uint8_t fullScreen) {
    if (!device.directDraw) return kNoSurface;
    const HRESULT made = fullScreen ? CreateFullScreen(window, width, height, bits, count)
                                    : CreateWindowed(window, width, height);
    if (FAILED(made)) return made;
    const HRESULT measured = MeasureFormat(window);
    if (FAILED(measured)) return measured;
    // Every record of the back-surface table reports the back buffer's size.
    for (int i = 0; i < count && i < GetSurfaceTableSize(); ++i) {
        records[i].width = width;
        records[i].height = height;
    }
    return DD_OK;
}

HRESULT CDdDevice::CreateFullScreen(HWND window, int width, int height, uint8_t bits,
                                    uint8_t count) {
    IDirectDraw7* const dd = device.directDraw;
    HRESULT result = dd->SetCooperativeLevel(window, kFullScreenLevel);
    if (FAILED(result)) return ShowDdError(window, result, "SetCooperativeLevel Failed");
    // Noted before the mode change, so that after a failure in a later step ReleaseDevice still
    // returns to the normal level.
    m_exclusive = true;
    result = dd->SetDisplayMode(static_cast<DWORD>(width), static_cast<DWORD>(height), bits, 0, 0);
    if (FAILED(result)) return ShowDdError(window, result, "SetDisplayMode");
    m_engine->viewRect = RECT{0, 0, m_engine->screenWidth, m_engine->screenHeight};

    DDSURFACEDESC2 description = ZeroedDescription();
    description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT | DDSD_CKSRCBLT;
    description.ddsCaps.dwCaps =
        DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | MemoryCaps();
    description.dwBackBufferCount = count;
    result = dd->CreateSurface(&description, &device.primary, nullptr);
    if (FAILED(result)) return ShowDdError(window, result, "CreateSurface Failed");

    DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
    // The back buffer was made along with the primary as part of the chain; this call adds a
    // reference, which ReleaseSurfaces gives back.
    result = device.primary->GetAttachedSurface(&caps, &device.backBuffer);
    if (FAILED(result)) return ShowDdError(window, result, "GetAttachedSurface Failed");
    return DD_OK;
}

HRESULT CDdDevice::CreateWindowed(HWND window, int width, int height) {
    IDirectDraw7* const dd = device.directDraw;
    HRESULT result = dd->SetCooperativeLevel(window, DDSCL_NORMAL);
    if (FAILED(result)) return ShowDdError(window, result, "SetCooperativeLevel Failed");
    if (m_engine->setDisplayMode) {
        // The desktop keeps its size and takes the engine's depth.
        result = dd->SetDisplayMode(static_cast<DWORD>(GetSystemMetrics(SM_CXSCREEN)),
                                    static_cast<DWORD>(GetSystemMetrics(SM_CYSCREEN)),
                                    m_engine->bitsPerPixel, 0, 0);
        if (FAILED(result)) return ShowDdError(window, result, "SetDisplayMode Failed");
    }

    DDSURFACEDESC2 description = ZeroedDescription();
    description.dwFlags = DDSD_CAPS;
    description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    result = dd->CreateSurface(&description, &device.primary, nullptr);
    if (FAILED(result)) return ShowDdError(window, result, "CreateSurface Failed");

    IDirectDrawClipper* clipper = nullptr;
    result = dd->CreateClipper(0, &clipper, nullptr);
    if (FAILED(result)) return ShowDdError(window, result, "CreateClipper Failed");
    // The clipper keeps blits to the primary within the visible part of the window; without it
    // they would paint over windows lying on top.
    clipper->SetHWnd(0, window);
    device.primary->SetClipper(clipper);
    clipper->Release();  // the primary keeps it

    // MakeOffscreen is used rather than CreateOffscreenSurface, so a failure shows one message,
    // not two.
    result = MakeOffscreen(width, height, &device.backBuffer);
    if (FAILED(result)) return ShowDdError(window, result, "CreateSurface Failed");
    return DD_OK;
}

// The pixel format from the primary (16-bit 5-5-5 or 5-6-5 only), the pitch from the back
// buffer that the engine draws into.
HRESULT CDdDevice::MeasureFormat(HWND window) {
    DDSURFACEDESC2 description = ZeroedDescription();
    device.primary->Lock(nullptr, &description, 0, nullptr);
    device.primary->Unlock(nullptr);
    // Shifting out the five blue bits brings the green mask down to bit 0: 0x03E0 becomes 0x1F for
    // 5-5-5, and 0x07E0 becomes 0x3F for 5-6-5.
    const DWORD green = description.ddpfPixelFormat.dwGBitMask >> 5;
    if (green != 0x1F && green != 0x3F)
        return ShowDdError(window, kUnknownFormat, "Unknown RGB Type.");
    device.isRgb565 = green == 0x3F ? 1 : 0;
    LONG pitch = 0;
    SurfaceMemory(device.backBuffer, &pitch);
    device.pitchBytes = pitch;
    // Both accepted formats take two bytes a pixel, so a pitch of 1280 bytes is 640 pixels; if the
    // back buffer cannot be locked, both pitches are 0.
    device.pitchPixels = pitch / 2;
    return DD_OK;
}
