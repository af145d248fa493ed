// The root's back-surface, sprite, blit and present operations. Each one reaches the display
// (component 1) and the sprite table (component 0) through the container's typed accessors, or
// calls their slots through the route; the pixel work happens in their records and drawers.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "EngineContainer.h"
#include "EngineObject.h"
#include "SurfaceBase.h"

namespace {

constexpr const char* kCreateSurfaceText = "최대갯수 초과입니다.";
constexpr const char* kCreateSurfaceCaption = "CreateSurface에러";
constexpr const char* kAddBackSurfaceText =
    "BackSurface를 더이상 생성할수 없습니다. 최대갯수 초과입니다.";
constexpr const char* kAddBackSurfaceCaption = "BackSurface생성 에러";

// An odd positive size rounded up to even.
int RoundUpEven(int size) {
    // 641 becomes 642, while 640, 0 and negative sizes stay as they are. INT_MAX is odd too, but
    // adding 1 to it would overflow, so it is left alone.
    return size > 0 && size % 2 && size < INT_MAX ? size + 1 : size;
}

}  // namespace

// Back surfaces.

LONG CEngineObject::CreateSurface(int width, int height, DWORD flags, int index) {
    if (!m_engine) return 0;
    // The table's size is an exclusive bound: with maxSurfaces at 8, index 7 is still passed on
    // and 8 shows the message.
    if (index >= m_engine->maxSurfaces)
        return ShowError(-1, kCreateSurfaceText, kCreateSurfaceCaption);
    CEngineObject* const display = RouteTarget(kDisplay);
    return display ? display->CreateSurface(width, height, flags, index) : 0;
}

LONG CEngineObject::AddBackSurface(int width, int height, DWORD) {
    if (!m_engine) return 0;
    // A reference into the shared engine state, so the increment below is seen by the other
    // surface operations at once.
    int32_t& count = m_engine->surfaceCount;
    if (count >= m_engine->maxSurfaces)
        return ShowError(-1, kAddBackSurfaceText, kAddBackSurfaceCaption);
    // A count below zero (deletes of surfaces never added) names no index either.
    if (count < 0) return -1;
    // The old count becomes the new surface's index: with a count of 2 the surface goes to index 2
    // and the count becomes 3. DeleteCurrentSurface relies on this numbering to find the last one
    // added.
    const int index = count++;
    CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr;
    return display ? display->AllocSurface(RoundUpEven(width), RoundUpEven(height), index) : 0;
}

bool CEngineObject::IsBackSurface(int index) {
    CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr;
    // The display's pixel pointer decides, not surfaceCount, so a surface made by CreateSurface at
    // a chosen index is found as well.
    return display && display->GetPixels(index) != nullptr;
}

int CEngineObject::GetCurrentBackSurface() const {
    // This is the count itself, which is the index the next AddBackSurface will use, not that of
    // the last surface added. After three adds to an empty table it gives 3, while the last
    // surface is at 2.
    return m_engine ? m_engine->surfaceCount : 0;
}

uint16_t CEngineObject::GetFirstSurfaceNULL() {
    const int limit = m_engine ? std::max(m_engine->maxSurfaces, 0) : 0;
    for (int i = 0; i < limit; ++i)
        if (!IsBackSurface(i)) return static_cast<uint16_t>(i);
    // With no free index the result equals the table's size, so a caller has to compare it with
    // maxSurfaces before using it as an index.
    return static_cast<uint16_t>(limit);
}

LONG CEngineObject::SetBackSurfaceSize(int width, int height, DWORD, int index) {
    if (!m_engine) return 0;
    // An index outside the table is refused by CreateSurface before anything is deleted.
    if (index >= 0 && index < m_engine->maxSurfaces) DeleteSurface(index);
    // The old surface is freed first and a new one made at the same index, so its pixels are not
    // carried over. The size is passed on as given, without the rounding to even that
    // AddBackSurface does, and the DWORD argument is ignored in favour of flags of 0.
    return CreateSurface(width, height, 0, index);
}

POINT CEngineObject::GetBackSurfaceSize(int index) {
    CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr;
    return display ? display->GetSurfaceSize(nullptr, index) : POINT{};
}

void CEngineObject::DeleteSurface(int index) {
    CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr;
    if (!display || !m_engine) return;
    // Freeing always reports 1, so the count drops also for an index that held nothing.
    if (display->FreeSurface(index) == 1) --m_engine->surfaceCount;
}

void CEngineObject::DeleteCurrentSurface() {
    CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr;
    if (!display || !m_engine || m_engine->surfaceCount <= 0) return;
    // Lowering the count first turns it into the index of the last surface added: a count of 3
    // becomes 2, and index 2 is freed.
    --m_engine->surfaceCount;
    display->FreeSurface(m_engine->surfaceCount);
}

void CEngineObject::DeleteAllSurface() {
    if (!m_engine || !m_container || !m_container->GetDisplay()) return;
    // A count of 0 or below deletes nothing and stays as it is.
    const int count = std::max(m_engine->surfaceCount, 0);
    // DeleteSurface lowers surfaceCount itself, so the loop runs on a bound taken beforehand. With
    // a count of 5 and a table of 3, the loop deletes indexes 0 to 2 and brings the count to 2;
    // the subtraction below then takes off the other 2 and leaves 0.
    const int inTable = std::min(count, std::max(m_engine->maxSurfaces, 0));
    for (int i = 0; i < inTable; ++i) DeleteSurface(i);
    // Indexes beyond the table hold nothing; deleting them only lowers the count.
    m_engine->surfaceCount -= count - inTable;
}

LONG CEngineObject::GetSurfacePitch(int index) {
    CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr;
    return display ? display->RowPitch(index) : 0;
}

void CEngineObject::GetSurfaceRectBuffer(uint16_t* buffer, RECT rect, int index) {
    if (CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr)
        display->GetSurfaceRect(buffer, rect, index);
}

HDC CEngineObject::GetBackBufferDCOf(DWORD value) {
    CEngineObject* const display = RouteTarget(kDisplay);
    return display ? display->GetBackBufferDC(value) : nullptr;
}

void CEngineObject::ReleaseBackBufferDCOf(HDC dc) {
    // Routed to the same component as GetBackBufferDCOf, so the DC goes back to the object that
    // handed it out.
    if (CEngineObject* const display = RouteTarget(kDisplay)) display->ReleaseBackBufferDC(dc);
}

// Sprites.

LONG CEngineObject::AddSprite(int width, int height, uint8_t* pixels, int* index, uint8_t counted) {
    CEngineObject* const sprites = RouteTarget(kSpriteTable);
    if (!sprites) return 0;
    CEngineObject* const display = RouteTarget(kDisplay);
    // The sprite table gets the display's present device state before each add, so it does not
    // work with one left from an earlier call. A missing display does not stop the add: the state
    // is then null.
    sprites->SetDeviceState(display ? display->GetDeviceState() : nullptr);
    return sprites->AddSprite(width, height, pixels, index, counted);
}

void CEngineObject::DeleteAllSprite() {
    CEngineObject* const sprites = RouteTarget(kSpriteTable);
    if (!sprites) return;
    // The count is read once before the loop. Reading it in the loop condition could end the loop
    // early if deletions lowered it.
    const int count = GetSpriteCount();
    for (int i = 0; i < count; ++i) sprites->DeleteSprite(i, 1);
}

LONG CEngineObject::GetSpritePitch(int index) {
    CSurfaceBase* const sprites = m_container ? m_container->GetSpriteTable() : nullptr;
    return sprites ? sprites->RowPitch(index) : 0;
}

SURFACEINFO* CEngineObject::GetSpriteRecord(int index) {
    CSurfaceBase* const sprites = m_container ? m_container->GetSpriteTable() : nullptr;
    // GetSpriteBuffer, GetSpriteSize and GetSpriteBufSize build on this and turn a null record
    // into a null pointer, a 0 by 0 size and 0 bytes.
    return sprites ? sprites->GetSurfaceRecord(index) : nullptr;
}

uint8_t* CEngineObject::GetSpriteBuffer(int index) {
    const SURFACEINFO* const record = GetSpriteRecord(index);
    return record ? record->pixels : nullptr;
}

void CEngineObject::GetSpriteRectBuffer(uint16_t* buffer, RECT rect, int index) {
    if (CSurfaceBase* const sprites = m_container ? m_container->GetSpriteTable() : nullptr)
        sprites->GetSurfaceRect(buffer, rect, index);
}

POINT CEngineObject::GetSpriteSize(int index) {
    const SURFACEINFO* const record = GetSpriteRecord(index);
    return record ? POINT{record->width, record->height} : POINT{};
}

int CEngineObject::GetSpriteBufSize(int index) {
    const SURFACEINFO* const record = GetSpriteRecord(index);
    return record ? record->byteSize : 0;
}

void CEngineObject::SetSpriteBuffer(int index, const uint8_t* pixels) {
    if (CSurfaceBase* const sprites = m_container ? m_container->GetSpriteTable() : nullptr)
        sprites->SetSurfacePixels(index, pixels);
}

void CEngineObject::CloneSpriteTo(SURFACEINFO* target, int index) {
    if (CSurfaceBase* const sprites = m_container ? m_container->GetSpriteTable() : nullptr)
        sprites->CloneSurfaceTo(target, index);
}

void CEngineObject::CopySpriteFrom(const SURFACEINFO* source, int index) {
    if (CSurfaceBase* const sprites = m_container ? m_container->GetSpriteTable() : nullptr)
        sprites->CopySurfaceFrom(source, index);
}

// Blits and presents: the destination record, with its row order, comes from the display, the
// drawing from the sprite table.

namespace {

using RleBlit = void (CSurfaceBase::*)(int, int, SURFACEINFO*, int, LONG);

// Run-length blits onto one surface: the destination record from the display, the draws by
// the sprite table.
void BlitRle(CEngineObject& root, const SPRITEPOS* places, int count, int surface, RleBlit draw) {
    const CEngineContainer* const container = root.GetContainer();
    if (!container || !places) return;
    CSurfaceBase* const display = container->GetDisplay();
    CSurfaceBase* const sprites = container->GetSpriteTable();
    if (!display || !sprites) return;
    // The destination and its pitch are looked up once and shared by the whole batch. The draws
    // follow the order of the array, so where places overlap the later entry is drawn after the
    // earlier one. A count of 0 or below draws nothing.
    SURFACEINFO* const destination = display->GetSurfaceRecord(surface);
    if (!destination) return;
    const LONG pitch = root.GetSurfacePitch(surface);
    for (int i = 0; i < count; ++i)
        (sprites->*draw)(places[i].x, places[i].y, destination, places[i].sprite, pitch);
}

}  // namespace

void CEngineObject::Blt(int x, int y, int sprite, int surface) {
    // A single blit is a batch of one; the local place only has to live until BlitRle returns.
    const SPRITEPOS place{x, y, sprite};
    BlitRle(*this, &place, 1, surface, &CSurfaceBase::DrawRleSprite);
}

void CEngineObject::Blt_UnCheckColorKey(int x, int y, int sprite, int surface) {
    const SPRITEPOS place{x, y, sprite};
    BlitRle(*this, &place, 1, surface, &CSurfaceBase::DrawRleSpriteOpaque);
}

void CEngineObject::BltAll_UnCheckColorKey(const SPRITEPOS* sprites, int count, int surface) {
    BlitRle(*this, sprites, count, surface, &CSurfaceBase::DrawRleSpriteOpaque);
}

// The sprite placed at (x, y), clipped to the screen with its source rectangle. The sums are
// 64-bit; a rectangle that ends up beyond 32 bits is held at the limit, where the blit refuses it.
HRESULT CEngineObject::BltClipped(int x, int y, int sprite) {
    CEngineObject* const display = RouteTarget(kDisplay);
    CEngineObject* const sprites = RouteTarget(kSpriteTable);
    if (!display || !sprites || !m_engine) return 0;
    const POINT size = GetSpriteSize(sprite);
    int64_t left = x, top = y, right = int64_t{x} + size.x, bottom = int64_t{y} + size.y;
    int64_t sourceLeft = 0, sourceTop = 0, sourceRight = size.x, sourceBottom = size.y;
    if (left < 0) {
        // left is negative here, so subtracting it moves the source edge inwards. A sprite 64 wide
        // at x = -10 gets sourceLeft 10, left 0 and right 54: both rectangles are 54 wide, so
        // clipping causes no scaling.
        sourceLeft -= left;
        left = 0;
    }
    if (top < 0) {
        sourceTop -= top;
        top = 0;
    }
    const int64_t width = m_engine->screenWidth, height = m_engine->screenHeight;
    if (right > width) {
        // The overhang is cut from both rectangles before right is moved. On a screen 640 wide, a
        // sprite 64 wide at x = 600 ends at 664, so sourceRight drops by 24 to 40 and right
        // becomes 640.
        sourceRight -= right - width;
        right = width;
    }
    if (bottom > height) {
        sourceBottom -= bottom - height;
        bottom = height;
    }
    const auto held = [](int64_t value) {
        // Clamping keeps an out-of-range edge at the extreme; a bare cast could wrap it into a
        // coordinate that looks valid.
        return static_cast<LONG>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    };
    RECT destination{held(left), held(top), held(right), held(bottom)};
    RECT source{held(sourceLeft), held(sourceTop), held(sourceRight), held(sourceBottom)};
    return sprites->BltSprite(&destination, &source, display->GetDeviceState(), sprite, 0);
}

HRESULT CEngineObject::BltFast(int x, int y, int sprite) {
    CEngineObject* const display = RouteTarget(kDisplay);
    CEngineObject* const sprites = RouteTarget(kSpriteTable);
    if (!display || !sprites) return 0;
    // The bounds handed to the sprite table are the size of back surface 0, not the engine's
    // screenWidth and screenHeight that BltClipped uses. No clipping is done here.
    const POINT screen = GetBackSurfaceSize(0);
    return sprites->BltSpriteFast(x, y, display->GetDeviceState(), static_cast<DWORD>(screen.x),
                                  static_cast<DWORD>(screen.y), sprite);
}

void CEngineObject::FlipToDC(HDC dc, int x, int y, int index) {
    if (CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr)
        display->Present(dc, x, y, index);
}

void CEngineObject::Flip(int x, int y, int index) {
    CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr;
    if (!display || !m_engine) return;
    // The window is held in a local so that GetDC and ReleaseDC get the same handle. The DC is
    // taken after the checks above, so the early return has nothing to release; FlipToDC instead
    // leaves the DC to its caller.
    const HWND window = m_engine->hWnd;
    const HDC dc = GetDC(window);
    display->Present(dc, x, y, index);
    ReleaseDC(window, dc);
}

void CEngineObject::FlipPart(HDC dc, RECT rect, int x, int y, int index) {
    // The rectangle is passed as its four edges, not as a position with a width and height.
    if (CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr)
        display->PresentPart(dc, rect.left, rect.top, rect.right, rect.bottom, x, y, index);
}
