// CInputHub: component 5, the engine's input. It answers, for an input kind, which of the four
// directions it asks for now: kinds 1 and 2 the arrow keys of its key array (CKeyboardInput),
// kinds 3, 4 and 5 parts that always answer none, any other kind none.
//
// The hub is built from four engine objects, each a part with its own engine pointers:
// CKeyboardInput (the key array and the DirectInput keyboard), CEventInput (the engine's one
// event table), CInputKind4 and CInputKind3. The component table holds it as the engine object
// of its first part; the container's GetInputHub reaches the hub itself.
#pragma once

#include <cstdint>

#include "DiKeyboard.h"
#include "EventTable.h"
#include "FrameControl.h"

// Direction bits; several may be set together, opposite ones included.
enum : uint8_t { kDirectionUp = 1, kDirectionDown = 2, kDirectionLeft = 4, kDirectionRight = 8 };

// Input kinds 1 and 2: the arrow keys, each counted only when its key byte is exactly 1.
class CKeyboardInput : public CDiKeyboard {
  public:
    uint8_t GetDirectionBits() const;
};

// Input kind 4.
class CInputKind4 : public CFrameControl {
  public:
    uint8_t GetDirectionBits() const { return 0; }
};

// A reserved block that nothing reads or writes.
class CInputBlock : public CFrameControl {
  protected:
    uint8_t m_reserved[1044]{};
};

class CInputBlockDevice : public CInputBlock {
  public:
    CInputBlockDevice() = default;
    CInputBlockDevice(_ENGINE* engine, CEngineContainer* container);
    uint8_t GetDirectionBits() const { return 0; }
};

// Input kind 3.
class CInputKind3 : public CInputBlockDevice {
  public:
    uint8_t GetDirectionBits() const { return 0; }
};

// Input kind 5: its event table has no rows; the event-data file fills its header.
class CEventInput : public CEventTable {
  public:
    uint8_t GetDirectionBits() const { return 0; }
};

class CInputHub : public CKeyboardInput,
                  public CEventInput,
                  public CInputKind4,
                  public CInputKind3 {
  public:
    CInputHub(_ENGINE* engine, CEngineContainer* container);
    ~CInputHub() override;

    // The direction bits of an input kind.
    uint32_t GetInputBits(uint8_t kind) const;

    // The key array and its keyboard are those of the first part.
    using CKeyState::ClearKeys;
    using CKeyState::GetKeyBuffer;
    using CKeyState::SetKey;
};
