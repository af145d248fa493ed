// CEffectPlayer: component 4, the player with the record's soundChannels channels, handed out
// in turn so that several effects sound at once. It plays through the music player's device.
#pragma once

#include <cstdint>

#include "SoundPlayer.h"

class CEffectPlayer : public CSoundPlayer {
  public:
    explicit CEffectPlayer(_ENGINE* engine);
    ~CEffectPlayer() override = default;

    // Replays the given channel; a channel outside the player's channels does nothing.
    LONG PlayChannel(int channel) override;
    // Sets the loop byte of the channel whose turn it is and, when playNow is 1, opens the file
    // and plays it there. A played load uses its turn whether or not it plays.
    LONG LoadAndPlayWave(const char* fileName, uint8_t playNow, uint8_t multi,
                         uint8_t loop) override;

    // The channel that the next played load uses.
    uint8_t GetNextChannel() const { return m_nextChannel; }

  private:
    uint8_t m_nextChannel = 0;
};
