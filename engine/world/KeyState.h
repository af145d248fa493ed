// CKeyState: the key array that the engine's keyboard input reads, 256 bytes indexed by
// virtual-key code, 1 while the key is down and 0 while it is up. Window messages set it.
#pragma once

#include <cstdint>

#include "FrameControl.h"

class CKeyState : public CFrameControl {
  public:
    // All keys up.
    CKeyState();

    void ClearKeys();
    void SetKey(uint8_t key, bool down);
    uint8_t* GetKeyBuffer() { return m_keys; }

  protected:
    uint8_t m_keys[256];
};
