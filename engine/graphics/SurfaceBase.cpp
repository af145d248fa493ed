#include "SurfaceBase.h"

// Minimal definitions; the surface records and their operations come with the surfaces.
CSurfaceBase::~CSurfaceBase() = default;

void CSurfaceBase::SetSurfacePos(int, int, int) {}

void* CSurfaceBase::GetSpriteMemory(int) {
    return nullptr;
}

uint8_t* CSurfaceBase::GetPixels(int) {
    return nullptr;
}

SURFACEINFO* CSurfaceBase::GetSurfaceRecord(int) {
    return nullptr;
}

void CSurfaceBase::ClearRows(uint8_t*, int, int, int) {}

void CSurfaceBase::DrawRleSprite(int, int, SURFACEINFO*, int, uint8_t, LONG) {}

void CSurfaceBase::DrawRleSpriteOpaque(int, int, SURFACEINFO*, int, uint8_t, LONG) {}

int CSurfaceBase::Present(HDC, int, int, int) {
    return 0;
}

int CSurfaceBase::PresentPart(HDC, int, int, int, int, int, int, int) {
    return 0;
}
