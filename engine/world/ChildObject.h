// CChildObject: an actor-like object owned by one actor. It runs a pattern row of its own, is
// drawn relative to its parent (attached) or at its own position (detached), and is dropped
// when its row ends. Its own draw and run flags are not used: its parent's decide, and the
// events its runner posts are never consumed.
#pragma once

#include <cstdint>

#include "Actor.h"

class CChildObject : public CActorBase {
  public:
    // descriptor: the child descriptor (CHILDDESC value) of its slot; parentPosition: the
    // parent's x and y, read now and followed while attached.
    CChildObject(_ENGINE* engine, CEngineContainer* container, const int32_t* descriptor,
                 int32_t* parentPosition, const uint8_t group[2], int parentSlot);
    ~CChildObject() override;

    // Runs the row while the parent runs its pattern and draws while the parent draws; false
    // when the row has ended or the parent slot holds no actor.
    bool Step();
    void DrawChild();
    POINT* GetOffset(POINT* out) const;
    void SetOffset(int x, int y);
    void SetParentPosition(int32_t* parentPosition) { m_link.parentPos = parentPosition; }
    void SetDetached(uint8_t detached) { m_link.detached = detached; }
    const CHILDLINK& GetLink() const { return m_link; }

  private:
    CHILDLINK m_link{};
};
