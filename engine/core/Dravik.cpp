// CDravik: the exported front. Each method is one forwarding step to the engine core or the
// image loader; without an engine core the methods give the neutral result.
#include <Dravik.h>

#include <new>

#include "EngineObject.h"
#include "JpegImage.h"

// Owns one engine core and one image loader and passes each call on to one of them. The loader is
// made with the object, so pictures can be loaded before an engine exists; the core appears only
// in DV_CreateEngine. Both are allocated without throwing and may be null, so the methods test the
// pointer first and otherwise return zero, false, null or another fixed value. The two load calls
// share the loader, and DV_GetLoadedImageData reads from it.
CDravik::CDravik() : m_core(nullptr), m_loader(new (std::nothrow) CJpegImage()) {}

CDravik::~CDravik() {
    // The engine is shut down before its object is deleted; deleting the null pointer of an engine
    // that was never created does nothing.
    if (m_core) m_core->DestroyEngine();
    delete m_core;
    m_core = nullptr;
    delete m_loader;
    m_loader = nullptr;
}

bool CDravik::DV_CreateEngine(_ENGINE* engine, HWND hWnd) {
    // A second creation replaces the first engine rather than leaking it.
    if (m_core) {
        m_core->DestroyEngine();
        delete m_core;
    }
    // A failed allocation leaves m_core null, so later calls take their no-engine results instead
    // of reaching the deleted core.
    m_core = new (std::nothrow) CEngineObject();
    if (!m_core) return false;
    // Exceptions from the engine's start-up stop here and become false, so callers of the exported
    // class see only a return value.
    try {
        return m_core->CreateEngine(engine, hWnd);
    } catch (...) {
        return false;
    }
}

bool CDravik::DV_IsCreateEngine() {
    // Tests only that a core object exists; the result of its CreateEngine is not kept here.
    return m_core != nullptr;
}

HWND CDravik::DV_EngGethWnd() {
    return m_core ? m_core->GetHwnd() : nullptr;
}

LONG CDravik::DV_GameProc(HWND hWnd, unsigned int message, unsigned int wParam, LONG lParam) {
    // Without a core the message answer is 1, not 0 as in most other methods here; the MFC variant
    // likewise answers true.
    return m_core ? m_core->GameProc(hWnd, message, wParam, lParam) : 1;
}

bool CDravik::DV_GameProcMFC(HWND hWnd, unsigned int message, unsigned int wParam, LONG lParam,
                             HDC hDC) {
    return m_core ? m_core->GameProcMFC(hWnd, message, wParam, lParam, hDC) : true;
}

void CDravik::DV_SetUpdateFrame(bool update) {
    if (m_core) m_core->SetUpdateFrame(update);
}

// Returns the loader's own result, or -1 when there is no loader or the load threw. The caller's
// record is written only on a result of 1, so after a failure it keeps its old contents. A null
// image is allowed: the load still runs, and the data can be fetched through
// DV_GetLoadedImageData.
LONG CDravik::DV_LoadBmp(const char* fileName, bool rowOrder, bool convert, unsigned char bits,
                         _IMAGEDATA* image) {
    if (!m_loader) return -1;
    LONG result;
    try {
        result = m_loader->LoadBmp(fileName, rowOrder, convert, bits);
    } catch (...) {
        return -1;
    }
    if (result == 1 && image) *image = *m_loader->GetImageData();
    return result;
}

LONG CDravik::DV_LoadJpg(const char* fileName, bool rowOrder, bool convert, unsigned char bits,
                         _IMAGEDATA* image) {
    if (!m_loader) return -1;
    LONG result;
    try {
        // Follows the same result rules as the BMP load, with the loader's last argument fixed at
        // 1.
        result = m_loader->LoadJpgFile(fileName, rowOrder, convert, bits, 1);
    } catch (...) {
        return -1;
    }
    if (result == 1 && image) *image = *m_loader->GetImageData();
    return result;
}

_IMAGEDATA* CDravik::DV_GetLoadedImageData() {
    return m_loader ? m_loader->GetImageData() : nullptr;
}

LONG CDravik::DV_CreateSurface(int width, int height, int index, DWORD flags) {
    // The core takes the flags before the index, the reverse of this method's order. Both are
    // integers, so a swap would compile without an error.
    return m_core ? m_core->CreateSurface(width, height, flags, index) : 0;
}

LONG CDravik::DV_AddBackSurface(int width, int height, DWORD flags) {
    return m_core ? m_core->AddBackSurface(width, height, flags) : 0;
}

LONG CDravik::DV_SetBackSurfaceSize(int width, int height, int index, DWORD flags) {
    // Flags and index change places here too.
    return m_core ? m_core->SetBackSurfaceSize(width, height, flags, index) : 0;
}

bool CDravik::DV_IsBackSurface(int index) {
    return m_core ? m_core->IsBackSurface(index) : false;
}

int CDravik::DV_GetCurrentBackSurface() {
    return m_core ? m_core->GetCurrentBackSurface() : 0;
}

unsigned short CDravik::DV_GetFirstSurfaceNULL() {
    return m_core ? m_core->GetFirstSurfaceNULL() : 0;
}

POINT CDravik::DV_GetBackSurfaceSize(int index) {
    // Without a core the size is (0, 0), since the empty braces zero both coordinates.
    return m_core ? m_core->GetBackSurfaceSize(index) : POINT{};
}

LONG CDravik::DV_GetSurfacePitch(int index) {
    return m_core ? m_core->GetSurfacePitch(index) : 0;
}

void CDravik::DV_DeleteSurface(int index) {
    if (m_core) m_core->DeleteSurface(index);
}

void CDravik::DV_DeleteCurrentSurface() {
    if (m_core) m_core->DeleteCurrentSurface();
}

void CDravik::DV_DeleteAllSurface() {
    if (m_core) m_core->DeleteAllSurface();
}

void CDravik::DV_ClearSurface(int index) {
    if (m_core) m_core->ClearSurface(index);
}

void CDravik::DV_CopySurface(int destination, int source) {
    if (m_core) m_core->CopySurface(destination, source);
}

LONG CDravik::DV_AddSprite(int width, int height, unsigned char* pixels, int* index, bool counted) {
    // Without a core the result is 0 and *index is left untouched, so the caller should look at
    // the result before using the index.
    return m_core ? m_core->AddSprite(width, height, pixels, index, counted) : 0;
}

void CDravik::DV_DeleteSprite(int index, bool counted) {
    if (m_core) m_core->DeleteSprite(index, counted);
}

void CDravik::DV_DeleteAllSprite() {
    if (m_core) m_core->DeleteAllSprite();
}

unsigned char* CDravik::DV_GetSpriteBuffer(int index) {
    return m_core ? m_core->GetSpriteBuffer(index) : nullptr;
}

void CDravik::DV_SetSpriteBuffer(int index, unsigned char* pixels) {
    if (m_core) m_core->SetSpriteBuffer(index, pixels);
}

void CDravik::DV_GetSpriteRectBuffer(unsigned char* buffer, RECT rect, int index) {
    // The core works on 16-bit pixels, so the byte buffer must be aligned for uint16_t and hold
    // two bytes for each pixel copied.
    if (m_core) m_core->GetSpriteRectBuffer(reinterpret_cast<uint16_t*>(buffer), rect, index);
}

POINT CDravik::DV_GetSpriteSize(int index) {
    return m_core ? m_core->GetSpriteSize(index) : POINT{};
}

LONG CDravik::DV_GetSpritePitch(int index) {
    return m_core ? m_core->GetSpritePitch(index) : 0;
}

int CDravik::DV_GetSpriteBufSize(int index) {
    return m_core ? m_core->GetSpriteBufSize(index) : 0;
}

int CDravik::DV_GetSpriteCount() {
    return m_core ? m_core->GetSpriteCount() : 0;
}

int CDravik::DV_GetCurrentSprite() {
    return m_core ? m_core->GetCurrentSprite() : 0;
}

void CDravik::DV_SetChangeSprite(int first, int second) {
    if (m_core) m_core->SetChangeSprite(first, second);
}

void CDravik::DV_FillSprite(DWORD color, int index) {
    if (m_core) m_core->FillSprite(color, index);
}

bool CDravik::DV_CopySurfaceToSprite(int sprite, int surface) {
    // False also covers a missing display, sprite table, sprite or surface, which the core checks
    // before copying.
    return m_core ? m_core->CopySurfaceToSprite(sprite, surface) : false;
}

void CDravik::DV_Blt(POINT position, int sprite, int surface) {
    if (m_core) m_core->Blt(position.x, position.y, sprite, surface);
}

void CDravik::DV_Blt_UnCheckColorKey(POINT position, int sprite, int surface) {
    if (m_core) m_core->Blt_UnCheckColorKey(position.x, position.y, sprite, surface);
}

bool CDravik::DV_BltZoomIn(POINT position, RECT* source, float factor, int sprite, int surface) {
    // The core adds the sprite's own width and height to the position, so an index without a
    // sprite record gives false and draws nothing.
    return m_core ? m_core->BltZoomIn(position.x, position.y, source, factor, sprite, surface)
                  : false;
}

bool CDravik::DV_BltZoomOut(POINT position, unsigned char factor, int sprite, int surface) {
    return m_core ? m_core->BltZoomOut(position.x, position.y, factor, sprite, surface) : false;
}

bool CDravik::DV_BltZoomOutSurface(POINT position, unsigned char factor, int surfaceD,
                                   int surfaceE) {
    // surfaceD is the source and surfaceE the destination, the opposite order to DV_CopySurface,
    // which names its destination first.
    return m_core ? m_core->BltZoomOutSurface(position.x, position.y, factor, surfaceD, surfaceE)
                  : false;
}

void CDravik::DV_EffectBlt(POINT position, int* pair, unsigned char level, unsigned char kind) {
    // pair[0] is the destination surface and pair[1] the sprite: {0, 7} draws sprite 7 on surface
    // 0. A null pair or a level of 32 or more draws nothing.
    if (m_core) m_core->EffectBlt(position.x, position.y, pair, level, kind);
}

void CDravik::DV_EffectBltZoomIn(POINT position, int* pair, unsigned char level, float factor,
                                 unsigned char kind) {
    // Reads the pair and limits the level in the same way; the factor goes between level and kind.
    if (m_core) m_core->EffectBltZoomIn(position.x, position.y, pair, level, factor, kind);
}

void CDravik::DV_Flip(HDC hDC, int x, int y, int index) {
    // Draws to the device context the caller supplies; the overload without one leaves the target
    // to the core.
    if (m_core) m_core->FlipToDC(hDC, x, y, index);
}

void CDravik::DV_Flip(int x, int y, int index) {
    if (m_core) m_core->Flip(x, y, index);
}
