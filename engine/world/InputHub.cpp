#include "InputHub.h"

uint8_t CKeyboardInput::GetDirectionBits() const {
    uint8_t bits = 0;
    if (m_keys[VK_UP] == 1) bits |= kDirectionUp;
    if (m_keys[VK_DOWN] == 1) bits |= kDirectionDown;
    if (m_keys[VK_LEFT] == 1) bits |= kDirectionLeft;
    if (m_keys[VK_RIGHT] == 1) bits |= kDirectionRight;
    return bits;
}

CInputBlockDevice::CInputBlockDevice(_ENGINE* engine, CEngineContainer* container) {
    SetEngine(engine, container);
}

// The parts are built in base order; the engine pointers go to the hub's first part, then to
// kind 3, the event part and kind 4.
CInputHub::CInputHub(_ENGINE* engine, CEngineContainer* container) {
    CKeyboardInput::SetEngine(engine, container);
    CInputKind3::SetEngine(engine, container);
    CEventInput::SetEngine(engine, container);
    CInputKind4::SetEngine(engine, container);
}

CInputHub::~CInputHub() = default;

uint32_t CInputHub::GetInputBits(const uint8_t kind) const {
    switch (kind) {
        case 1:
        case 2:
            return CKeyboardInput::GetDirectionBits();
        case 3:
            return CInputKind3::GetDirectionBits();
        case 4:
            return CInputKind4::GetDirectionBits();
        case 5:
            return CEventInput::GetDirectionBits();
        default:
            return 0;
    }
}
