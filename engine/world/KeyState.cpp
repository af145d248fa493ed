/*
 * Zeroes every key on construction; an eight-bit key code keeps SetKey within 256 entries.
 */
#include "KeyState.h"

#include <algorithm>

CKeyState::CKeyState() {
    ClearKeys();
}

void CKeyState::ClearKeys() {
    std::fill(std::begin(m_keys), std::end(m_keys), uint8_t{0});
}

void CKeyState::SetKey(const uint8_t key, const bool down) {
    m_keys[key] = down ? 1 : 0;
}
