// The root's drawing forwarders: boxes and lines are drawn by the display (component 1) on its
// back surfaces.
#include "EngineContainer.h"
#include "EngineObject.h"
#include "SurfaceBase.h"

// Passes box and line requests to the container's display and returns nothing to the caller. Each
// method looks the display up afresh, and a missing container or display makes the call do
// nothing. Colours, indexes and pointers go on unchecked, so the display has to judge them.
void CEngineObject::DrawBox(RECT rect, uint8_t red, uint8_t green, uint8_t blue, int thickness,
                            uint8_t flag, int index) {
    if (CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr)
        display->DrawBox(index, rect, red, green, blue, thickness, flag);
}

// The display takes the surface index first for boxes, while callers here give it last.
void CEngineObject::FillBox(RECT rect, uint8_t red, uint8_t green, uint8_t blue, uint8_t flag,
                            int index) {
    if (CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr)
        display->FillBox(index, rect, red, green, blue, flag);
}

void CEngineObject::DrawLine(RECT ends, const uint8_t* rgb, int index) {
    // For lines the index keeps its place after the colour.
    if (CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr)
        display->DrawLine(ends, rgb, index);
}

void CEngineObject::DrawThickLine(RECT ends, const uint8_t* rgb, int pen, int index,
                                  const uint8_t* pattern, int patternSize, uint8_t shaded,
                                  int levels) {
    if (CSurfaceBase* const display = m_container ? m_container->GetDisplay() : nullptr)
        display->DrawThickLine(ends, rgb, pen, index, pattern, patternSize, shaded, levels);
}
