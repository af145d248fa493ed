// The frames the sample hosts should show, drawn by an engine of the test's own on a 640 x 480
// window of its own from the same picture files in the working directory.
#pragma once

#include <windows.h>

#include <Dravik.h>

#include "PlatformTesting.h"

namespace fixtures {

class ReferenceEngine {
  public:
    ReferenceEngine();
    ~ReferenceEngine();
    ReferenceEngine(const ReferenceEngine&) = delete;
    ReferenceEngine& operator=(const ReferenceEngine&) = delete;

    // The hosts' frame at a level: sprite 0 keyed, sprite 1 faded and sprite 2 blended.
    dvtest::ClientImage Frame(unsigned char level);
    int SpriteCount() { return m_engine.DV_GetSpriteCount(); }

  private:
    void Add(LONG result);

    HWND m_window = nullptr;
    CDravik m_engine;
};

// Rows 0 .. height - 1 of two client areas, which both start at the picture's top row.
bool SameTopRows(const dvtest::ClientImage& a, const dvtest::ClientImage& b, int height);

}  // namespace fixtures
