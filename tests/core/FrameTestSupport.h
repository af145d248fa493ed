// Helpers of the frame tests: the platform's present and DefWindowProcA counts, and an engine
// whose frames are observed through a stand-in for the current map view.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <windows.h>

#include "EngineObject.h"
#include "FrameControl.h"
#include "PlatformObjects.h"
#include "TestClock.h"
#include "TileMap.h"

namespace fixtures {

// Presents onto window DCs so far.
uint64_t PresentCount();
// Calls of DefWindowProcA so far.
uint64_t DefWindowProcCalls();
// Takes a posted quit message off the queue; false when none waits.
bool TakeQuitMessage();

// The current map view's stand-in: a map view without maps that reports a scroll position and
// counts the frames that wrote their status line (every frame that ran, full or actors-only);
// duringFrame, when set, runs there too, as work of the frame.
class CScrollView : public CTileMap {
  public:
    POINT* GetScrollPos(POINT* out) override {
        ++statusLines;
        if (duringFrame) duringFrame();
        if (out) *out = scroll;
        return out;
    }
    POINT scroll{0, 0};
    int statusLines = 0;
    std::function<void()> duringFrame;
};

// An engine created on a window of the screen's size, with the stand-in view in entry 6.
class FrameEngine {
  public:
    explicit FrameEngine(const _ENGINE& record);
    ~FrameEngine();
    FrameEngine(const FrameEngine&) = delete;
    FrameEngine& operator=(const FrameEngine&) = delete;

    CEngineObject& core() { return m_core; }
    _ENGINE& record() { return *m_core.GetEngine(); }
    CFrameControl& frames();
    CScrollView& view() { return *m_view; }
    HWND window() const { return m_window->get(); }

  private:
    std::unique_ptr<TestWindow> m_window;
    CEngineObject m_core;
    CScrollView* m_view = nullptr;  // owned by the container
};

// A record for a small engine: 64 x 32 pixels, 16 bits, 80 frames a second, pacing as given.
_ENGINE SmallRecord(bool pacing, bool spareTime);

}  // namespace fixtures
