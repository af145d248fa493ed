/*
 * Presents the single DirectDraw back buffer to the engine as an ordinary surface record.
 * CreateSurface builds the whole device, and GetSurfaceRecord then locks the buffer anew for each
 * request, so that address, pitch and size are current. The position is set separately by
 * SetSurfacePos, and a refresh leaves it alone.
 */
#include "DdDisplay.h"

CDdDisplay::CDdDisplay(_ENGINE* engine) {
    m_engine = engine;
    if (engine) AllocateRecordTable(engine->maxSurfaces);
}

CDdDisplay::~CDdDisplay() {
    FreeAllSurfaces();
}

void CDdDisplay::FreeAllSurfaces() {
    for (int i = 0; i < GetSurfaceTableSize(); ++i) FreeSurface(i);
}

LONG CDdDisplay::CreateSurface(int width, int height, DWORD, int index) {
    if (!m_engine || index >= m_engine->maxSurfaces) return -1;
    // The device is remade on each call that gets here, which drops the surfaces made before.
    const HRESULT result =
        CreateDdDevice(m_engine->hWnd, width, height, m_engine->bitsPerPixel,
                       static_cast<uint8_t>(m_engine->maxSurfaces), m_engine->fullScreen);
    if (result != DD_OK) return -2;
    return GetSurfaceRecord(0) ? 1 : -2;
}

SURFACEINFO* CDdDisplay::GetSurfaceRecord(int) {
    LONG pitch = 0;
    DDSURFACEDESC2 description{};
    uint8_t* const pixels = SurfaceMemory(device.backBuffer, &pitch, &description);
    if (!pixels || pitch <= 0) return nullptr;
    // The record covers the surface's whole memory, so the drawers' bounds checks hold for
    // rows a pitch apart.
    const int64_t bytes = int64_t{pitch} * description.dwHeight;
    // A pitch of 1280 bytes over 480 rows gives 614400; the product is formed in 64 bits so that
    // one too large for byteSize is caught here.
    if (bytes > INT32_MAX) return nullptr;
    m_backRecord.width = static_cast<int32_t>(description.dwWidth);
    m_backRecord.height = static_cast<int32_t>(description.dwHeight);
    m_backRecord.byteSize = static_cast<int32_t>(bytes);
    m_backRecord.pixels = pixels;
    m_backRecord.rowOrder = kRowsTopDown;
    return &m_backRecord;
}

void CDdDisplay::SetSurfacePos(int x, int y, int index) {
    CDdDevice::SetSurfacePos(x, y, index);
    m_backRecord.x = x;
    m_backRecord.y = y;
}

// The DC has to go back through ReleaseBackBufferDC before other drawing, as DirectDraw holds the
// surface locked meanwhile.
HDC CDdDisplay::GetBackBufferDC(DWORD) {
    HDC dc = nullptr;
    if (!device.backBuffer || FAILED(device.backBuffer->GetDC(&dc))) return nullptr;
    return dc;
}

void CDdDisplay::ReleaseBackBufferDC(HDC dc) {
    if (device.backBuffer) device.backBuffer->ReleaseDC(dc);
}

void CDdDisplay::ClearSurface(int) {
    if (!device.backBuffer) return;
    DDBLTFX effects{};
    effects.dwSize = sizeof(effects);
    effects.dwFillColor = 0;
    device.backBuffer->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
}
