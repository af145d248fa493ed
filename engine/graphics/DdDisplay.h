// CDdDisplay: component 1 in DirectDraw mode. It owns the DirectDraw objects and has one back
// buffer, which every surface index reaches: blits draw into it through a record of its own,
// refreshed from the surface, with top-down rows a pitch apart. Its table of back-surface
// records serves the surface base's own allocations and reports the back buffer's size.
#pragma once

#include "DdDevice.h"

class CDdDisplay : public CDdDevice {
  public:
    explicit CDdDisplay(_ENGINE* engine);
    ~CDdDisplay() override;

    HDC GetBackBufferDC(DWORD value) override;
    void ReleaseBackBufferDC(HDC dc) override;
    // 1, -1 for an index outside the table, -2 when the device cannot be made.
    LONG CreateSurface(int width, int height, DWORD flags, int index) override;
    bool HasPrimarySurface() override { return device.primary != nullptr; }
    // Fills the whole back buffer with 0.
    void ClearSurface(int index) override;
    // There is one back buffer, so a copy between surfaces has nothing to do.
    void CopySurface(int, int) override {}
    // The back buffer's record, whatever the index; null without a back buffer.
    SURFACEINFO* GetSurfaceRecord(int index) override;
    // Moves the back buffer's origin (and the table record's).
    void SetSurfacePos(int x, int y, int index) override;

    void FreeAllSurfaces();

  private:
    SURFACEINFO m_backRecord{};
};
