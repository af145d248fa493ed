// CMusicPlayer: component 3, the player with one channel. It sets the engine's DirectSound
// device up and owns it; the effect player borrows it.
#pragma once

#include <cstdint>

#include "SoundPlayer.h"

class CMusicPlayer : public CSoundPlayer {
  public:
    explicit CMusicPlayer(_ENGINE* engine);
    ~CMusicPlayer() override = default;

    // Replays channel 0; any other channel does nothing.
    LONG PlayChannel(int channel) override;
    // Sets channel 0's loop byte and, when playNow is 1, opens the file and plays it there.
    LONG LoadAndPlayWave(const char* fileName, uint8_t playNow, uint8_t multi,
                         uint8_t loop) override;

    void SetMusicChannelVolume(int32_t volume) { SetChannelVolume(0, volume); }
    void StopMusicChannel() { StopChannel(0); }
    void CloseMusicFile() { CloseWaveFile(); }
};
