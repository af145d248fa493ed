/*
 * Wraps the platform's test counters and builds a small engine for frame tests. The constructor
 * makes the window first, creates the engine on its handle, then puts the counting view in the
 * current map view's place, so that frames report to the test. Destruction takes the engine, then
 * the window, then a leftover quit message.
 */
#include "FrameTestSupport.h"

#include <new>

#include "EngineContainer.h"
#include "PlatformTesting.h"

namespace fixtures {

uint64_t PresentCount() {
    return dvtest::PresentCount();
}

uint64_t DefWindowProcCalls() {
    return dvtest::DefWindowProcCalls();
}

bool TakeQuitMessage() {
    MSG message{};
    return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

_ENGINE SmallRecord(bool pacing, bool spareTime) {
    _ENGINE record{};
    record.fps = 80;
    record.pacing = pacing;
    record.useSpareTime = spareTime;
    record.screenWidth = 64;
    record.screenHeight = 32;
    record.windowRect = RECT{0, 0, 64, 32};
    record.bitsPerPixel = 16;
    record.maxSprites = 4;
    record.maxSurfaces = 2;
    return record;
}

FrameEngine::FrameEngine(const _ENGINE& record)
    : m_window(std::make_unique<TestWindow>(record.screenWidth, record.screenHeight)) {
    _ENGINE given = record;
    given.hWnd = m_window->get();
    m_core.CreateEngine(&given, given.hWnd);
    COMPONENTTABLE* const table = m_core.GetComponents();
    m_view = new CScrollView();
    m_view->SetEngine(m_core.GetEngine(), m_core.GetContainer());
    const int index = kFirstMapView + m_core.GetEngine()->currentMap;
    // The view already in the entry is deleted first, since overwriting the pointer alone would
    // leak it.
    delete table->components[index];
    table->components[index] = m_view;
}

FrameEngine::~FrameEngine() {
    m_core.DestroyEngine();
    m_window.reset();
    // DestroyWindow's WM_DESTROY posts nothing here (DefWindowProcA), but a test may have.
    TakeQuitMessage();
}

CFrameControl& FrameEngine::frames() {
    return *m_core.GetContainer()->GetFrameControl();
}

}  // namespace fixtures
