// The root's effect, zoom and sprite-fill operations. Until the effect and zoom blitters exist
// every operation gives the neutral result.
#include "EngineObject.h"

void CEngineObject::EffectBlt(int, int, const int*, uint8_t, uint8_t) {}

void CEngineObject::EffectBltZoomIn(int, int, const int*, uint8_t, float, uint8_t) {}

bool CEngineObject::BltZoomIn(int, int, RECT*, float, int, int) {
    return false;
}

bool CEngineObject::BltZoomOut(int, int, uint8_t, int, int) {
    return false;
}

bool CEngineObject::BltZoomOutSurface(int, int, uint8_t, int, int) {
    return false;
}

bool CEngineObject::CopySurfaceToSprite(int, int) {
    return false;
}

LONG CEngineObject::BltUnimplemented(int, int, DWORD, int, int) {
    return 0;
}

void CEngineObject::FillSprite(DWORD, int) {}
