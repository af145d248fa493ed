/*
 * Runs and draws a sprite object tied to a parent actor. The constructor copies the parent's
 * position and keeps a pointer to it. Step looks the parent up by slot, advances the row and calls
 * DrawChild, which reads through that pointer while the child is attached.
 */
#include "ChildObject.h"

#include <algorithm>
#include <climits>

#include "MotionPattern.h"

namespace {

int Clamp32(const int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

CChildObject::CChildObject(_ENGINE* engine, CEngineContainer* container, const int32_t* descriptor,
                           int32_t* parentPosition, const uint8_t group[2], const int parentSlot) {
    SetEngine(engine, container);
    SetPatternTable(SharedPatternTable());
    m_desc.row = descriptor ? CHILDDESC::FromValue(*descriptor).PatternRow() : 0;
    m_link.parentSlot = parentSlot;
    if (parentPosition) {
        m_desc.x = parentPosition[0];
        m_desc.y = parentPosition[1];
    }
    m_link.parentPos = parentPosition;
    // Null pointers leave the engine set above in place. InitActor copies x and y to the screen
    // position and loads the description's sprite group, so the position is set before it and the
    // child's group after.
    InitActor(nullptr, nullptr);
    SetLink(&m_link);
    SetSpriteGroup(group);
}

CChildObject::~CChildObject() = default;

// The parent's flags decide; a parent slot without an actor ends the child.
bool CChildObject::Step() {
    const ACTORDESC* const parent = Root().GetActorDescriptor(m_link.parentSlot);
    if (!parent) return false;
    SetPatternTable(SharedPatternTable());
    bool result = true;
    if (parent->runPattern) result = RunPatternRow(m_desc.row);
    // A row that ends in this step is still drawn before the parent drops the child.
    if (parent->draw) DrawChild();
    return result;
}

// Attached: at the parent's position moved by the pattern offset; detached: at its own. Both
// under the current view's scroll and moved by the placement offset.
void CChildObject::DrawChild() {
    POINT scroll{0, 0};
    Root().GetScrollPos(&scroll);
    int64_t x = int64_t{m_desc.x} - scroll.x;
    int64_t y = int64_t{m_desc.y} - scroll.y;
    // With the parent at x 500, scroll 100, pattern offset 8 and placement offset -3, the sprite
    // is drawn at 405. The sums are 64-bit, so they cannot overflow before Clamp32.
    if (!m_link.detached && m_link.parentPos) {
        x = int64_t{m_link.parentPos[0]} - scroll.x + m_link.patternOffsetX;
        y = int64_t{m_link.parentPos[1]} - scroll.y + m_link.patternOffsetY;
    }
    x += m_link.placeOffsetX;
    y += m_link.placeOffsetY;
    DrawSprite(Clamp32(x), Clamp32(y), int{m_desc.spriteBase} + m_desc.frame, m_desc.effect);
}

POINT* CChildObject::GetOffset(POINT* out) const {
    if (out) *out = POINT{m_link.placeOffsetX, m_link.placeOffsetY};
    return out;
}

void CChildObject::SetOffset(const int x, const int y) {
    m_link.placeOffsetX = x;
    m_link.placeOffsetY = y;
}
