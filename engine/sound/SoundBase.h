// CSoundBase: the root of the sound family (the WAV reader, the DirectSound channels and the
// players). It adds the multi-channel flag: 0 for a one-channel player, 1 for a player with the
// engine record's soundChannels channels.
#pragma once

#include <cstdint>

#include "EngineObject.h"

class CSoundBase : public CEngineObject {
  public:
    CSoundBase() = default;
    explicit CSoundBase(_ENGINE* engine) { SetEngine(engine, nullptr); }
    ~CSoundBase() override = default;

    uint8_t GetMultiChannel() const { return m_multiChannel; }
    void SetMultiChannel(uint8_t multiChannel) { m_multiChannel = multiChannel; }

  private:
    uint8_t m_multiChannel = 0;
};
