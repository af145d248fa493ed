// The root's effect, zoom and rectangle-copy blits: each takes its destination record from the
// display (component 1) and draws with the sprite table's drawers (component 0).
#include "EngineContainer.h"
#include "EngineObject.h"
#include "SurfaceBase.h"

namespace {

// What an effect blit draws with: the sprite table, the destination record of surface pair[0]
// and its pitch, and the container's tables. False when a part is missing or the level is
// above 31.
struct EffectTarget {
    CSurfaceBase* sprites;
    SURFACEINFO* destination;
    const EFFECTTABLES* tables;
    LONG pitch;
};

bool FindEffectTarget(CEngineObject& root, const int* pair, uint8_t level, EffectTarget* out) {
    const CEngineContainer* const container = root.GetContainer();
    if (!pair || !container || level >= kEffectLevels) return false;
    CSurfaceBase* const display = container->GetDisplay();
    CSurfaceBase* const sprites = container->GetSpriteTable();
    if (!display || !sprites) return false;
    *out = EffectTarget{sprites, display->GetSurfaceRecord(pair[0]), container->GetEffectTables(),
                        root.GetSurfacePitch(pair[0])};
    return true;
}

}  // namespace

void CEngineObject::EffectBlt(int x, int y, const int* pair, uint8_t level, uint8_t kind) {
    EffectTarget t;
    if (FindEffectTarget(*this, pair, level, &t))
        t.sprites->DrawEffect(x, y, t.tables, t.destination, pair[1], level, t.pitch, kind);
}

void CEngineObject::EffectBltZoomIn(int x, int y, const int* pair, uint8_t level, float factor,
                                    uint8_t kind) {
    EffectTarget t;
    if (FindEffectTarget(*this, pair, level, &t))
        t.sprites->DrawEffectZoomIn(x, y, t.tables, t.destination, pair[1], level, factor, t.pitch,
                                    kind);
}

bool CEngineObject::BltZoomIn(int x, int y, RECT* source, float factor, int sprite, int surface) {
    CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr;
    CSurfaceBase* const sprites = m_container ? m_container->GetSpriteTable() : nullptr;
    if (!display || !sprites) return false;
    const SURFACEINFO* const record = sprites->GetSurfaceRecord(sprite);
    if (!record) return false;
    return sprites->DrawZoomIn(BLITRECT{x, y, record->width, record->height}, source, sprite,
                               display->GetSurfaceRecord(surface), factor,
                               GetSurfacePitch(surface));
}

bool CEngineObject::BltZoomOut(int x, int y, uint8_t factor, int sprite, int surface) {
    CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr;
    CSurfaceBase* const sprites = m_container ? m_container->GetSpriteTable() : nullptr;
    if (!display || !sprites) return false;
    const SURFACEINFO* const record = sprites->GetSurfaceRecord(sprite);
    if (!record) return false;
    return sprites->DrawZoomOut(BLITRECT{x, y, record->width, record->height}, sprite,
                                display->GetSurfaceRecord(surface), factor,
                                GetSurfacePitch(surface));
}

// Surface e keeps its own size (and so its blocks stay large enough): at 24 bits per pixel it
// is first shrunk in place, then surface d is drawn shrunk onto it, clipped to e.
bool CEngineObject::BltZoomOutSurface(int x, int y, uint8_t factor, int surfaceD, int surfaceE) {
    CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr;
    if (!display) return false;
    SURFACEINFO* const target = display->GetSurfaceRecord(surfaceE);
    const SURFACEINFO* const shrunk = display->GetSurfaceRecord(surfaceD);
    if (!target || !shrunk) return false;
    display->ShrinkSurface24(target, factor);
    return display->DrawZoomOut(BLITRECT{x, y, shrunk->width, shrunk->height}, surfaceD, target,
                                factor, GetSurfacePitch(surfaceE));
}

// The surface's top-left corner goes into the sprite at the records' bytes per pixel; false
// when nothing could be copied.
bool CEngineObject::CopySurfaceToSprite(int sprite, int surface) {
    CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr;
    CSurfaceBase* const sprites = m_container ? m_container->GetSpriteTable() : nullptr;
    if (!display || !sprites || !m_engine) return false;
    const SURFACEINFO* const spriteRecord = sprites->GetSurfaceRecord(sprite);
    const SURFACEINFO* const surfaceRecord = display->GetSurfaceRecord(surface);
    // The display's pixels of the surface (the DirectDraw display's are its back buffer's),
    // sized by the surface's record.
    const uint8_t* const pixels = display->GetPixels(surface);
    if (!spriteRecord || !pixels ||
        !HoldsPixels(surfaceRecord, CSurfaceBase::BytesPerPixel(m_engine->bitsPerPixel)))
        return false;
    return sprites->CopyRect24(BLITRECT{0, 0, spriteRecord->width, spriteRecord->height}, pixels,
                               surfaceRecord->width, surfaceRecord->height, sprite);
}

LONG CEngineObject::BltUnimplemented(int x, int y, DWORD value, int sprite, int surface) {
    CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr;
    CSurfaceBase* const sprites = m_container ? m_container->GetSpriteTable() : nullptr;
    if (display && sprites) {
        const SURFACEINFO* const record = sprites->GetSurfaceRecord(sprite);
        const BLITRECT placement{x, y, record ? record->width : 0, record ? record->height : 0};
        sprites->BltStub(placement, sprite, display->GetSurfaceRecord(surface),
                         static_cast<uint8_t>(value));
    }
    return 1;
}

// Fills the sprite's pixel record; its run-length form stays as it was encoded.
void CEngineObject::FillSprite(DWORD colour, int index) {
    CSurfaceBase* const sprites = m_container ? m_container->GetSpriteTable() : nullptr;
    if (!sprites || !m_engine) return;
    const SURFACEINFO* const record = sprites->GetSurfaceRecord(index);
    if (!HoldsPixels(record, CSurfaceBase::BytesPerPixel(m_engine->bitsPerPixel))) return;
    sprites->FillRect(sprites->GetPixels(index), record->width, record->height, record->byteSize,
                      colour);
}
