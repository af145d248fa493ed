// The root's back-surface, sprite, blit and present operations. Until the software display
// and sprite table exist there is nothing to reach: every operation gives the neutral result.
#include "EngineObject.h"

LONG CEngineObject::CreateSurface(int, int, DWORD, int) {
    return 0;
}

LONG CEngineObject::AddSprite(int, int, uint8_t*, int*, uint8_t) {
    return 0;
}

LONG CEngineObject::AddBackSurface(int, int, DWORD) {
    return 0;
}

bool CEngineObject::IsBackSurface(int) {
    return false;
}

int CEngineObject::GetCurrentBackSurface() const {
    return m_engine ? m_engine->surfaceCount : 0;
}

uint16_t CEngineObject::GetFirstSurfaceNULL() {
    return 0;
}

LONG CEngineObject::SetBackSurfaceSize(int, int, DWORD, int) {
    return 0;
}

POINT CEngineObject::GetBackSurfaceSize(int) {
    return POINT{};
}

void CEngineObject::DeleteSurface(int) {}

void CEngineObject::DeleteCurrentSurface() {}

void CEngineObject::DeleteAllSurface() {}

LONG CEngineObject::GetSurfacePitch(int) {
    return 0;
}

void CEngineObject::GetSurfaceRectBuffer(uint16_t*, RECT, int) {}

HDC CEngineObject::GetBackBufferDCOf(DWORD) {
    return nullptr;
}

void CEngineObject::ReleaseBackBufferDCOf(HDC) {}

void CEngineObject::DeleteAllSprite() {}

LONG CEngineObject::GetSpritePitch(int) {
    return 0;
}

uint8_t* CEngineObject::GetSpriteBuffer(int) {
    return nullptr;
}

void CEngineObject::GetSpriteRectBuffer(uint16_t*, RECT, int) {}

POINT CEngineObject::GetSpriteSize(int) {
    return POINT{};
}

int CEngineObject::GetSpriteBufSize(int) {
    return 0;
}

void CEngineObject::SetSpriteBuffer(int, const uint8_t*) {}

SURFACEINFO* CEngineObject::GetSpriteRecord(int) {
    return nullptr;
}

void CEngineObject::CloneSpriteTo(SURFACEINFO*, int) {}

void CEngineObject::CopySpriteFrom(const SURFACEINFO*, int) {}

void CEngineObject::Blt(int, int, int, int) {}

void CEngineObject::Blt_UnCheckColorKey(int, int, int, int) {}

HRESULT CEngineObject::BltClipped(int, int, int) {
    return 0;
}

HRESULT CEngineObject::BltFast(int, int, int) {
    return 0;
}

void CEngineObject::FlipToDC(HDC, int, int, int) {}

void CEngineObject::Flip(int, int, int) {}

void CEngineObject::FlipPart(HDC, RECT, int, int, int) {}
