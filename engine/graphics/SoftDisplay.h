// CSoftDisplay: component 1 in software mode, the display that holds the back surfaces, one
// record per surface index up to the engine's maximum. Its surfaces have even sizes.
#pragma once

#include "SurfaceBase.h"

class CSoftDisplay : public CSurfaceBase {
  public:
    explicit CSoftDisplay(_ENGINE* engine);
    ~CSoftDisplay() override;

    void FreeAllSurfaces();
    LONG CreateSurface(int width, int height, DWORD flags, int index) override;
    void ClearSurface(int index) override;
    void CopySurface(int destination, int source) override;
};
