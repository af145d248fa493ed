/*
 * Loads three pictures as sprites of its own engine, composes them on surface 0, flips that to a
 * hidden window and reads the client pixels back. The order of the loads matters, as a frame picks
 * its sprites by number.
 */
#include "ReferenceEngine.h"

#include <algorithm>

#include "HostRecord.h"

namespace fixtures {

ReferenceEngine::ReferenceEngine() {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = DvProgramInstance();
    windowClass.lpszClassName = "HostTestReference";
    RegisterClassExA(&windowClass);
    m_window = CreateWindowExA(0, "HostTestReference", "reference", WS_OVERLAPPEDWINDOW, 0, 0, 640,
                               480, nullptr, nullptr, DvProgramInstance(), nullptr);
    _ENGINE record = HostRecord();
    record.hWnd = m_window;
    m_engine.DV_CreateEngine(&record, nullptr);
    Add(m_engine.DV_LoadBmp("image\\a.bmp", false, true, 16, nullptr));
    Add(m_engine.DV_LoadBmp("image\\벨마로.bmp", false, true, 16, nullptr));
    Add(m_engine.DV_LoadJpg("image\\et.jpg", false, true, 16, nullptr));
}

ReferenceEngine::~ReferenceEngine() {
    DestroyWindow(m_window);
}

dvtest::ClientImage ReferenceEngine::Frame(unsigned char level) {
    m_engine.DV_ClearSurface(0);
    m_engine.DV_Blt(POINT{0, 0}, 0, 0);
    int faded[2] = {0, 1};
    m_engine.DV_EffectBlt(POINT{0, 0}, faded, level, 1);
    int blended[2] = {0, 2};
    m_engine.DV_EffectBlt(POINT{300, 0}, blended, level, 0);
    m_engine.DV_Flip(0, 0, 0);
    return dvtest::ReadClientPixels(m_window);
}

void ReferenceEngine::Add(LONG result) {
    // A failed load adds no sprite, which a test can tell from the sprite count. The loaded image
    // is turned into a sprite at once, before the constructor starts the next load.
    if (result != 1) return;
    _IMAGEDATA* image = m_engine.DV_GetLoadedImageData();
    m_engine.DV_AddSprite(image->width, image->height, image->pixels, nullptr, true);
}

bool SameTopRows(const dvtest::ClientImage& a, const dvtest::ClientImage& b, int height) {
    if (a.width != b.width || a.height < height || b.height < height) return false;
    // The size checks above keep the comparison inside both pixel arrays. For a width of 640 and a
    // height of 480 it covers 307200 pixels; rows below those are ignored.
    const size_t count = size_t(a.width) * height;
    return std::equal(a.pixels.begin(), a.pixels.begin() + count, b.pixels.begin());
}

}  // namespace fixtures
