// CSoundPlayer: a DirectSound channel set with its own WAV reader, the base of the music player
// (component 3) and the effect player (component 4). It adds two operations to the root
// interface: replaying a channel from the current sound, and loading a file and playing it.
// Both report nothing themselves and always give 0; the reader's and the channels' messages
// say what failed.
//
// The players have one output, DirectSound: other outputs have no behaviour, so the player has
// one engine-object base and one set of engine pointers.
#pragma once

#include <cstdint>

#include "SoundChannels.h"

class CSoundPlayer : public CSoundChannels {
  public:
    CSoundPlayer() = default;
    ~CSoundPlayer() override = default;

    // Slot 77: plays a channel again from the current sound.
    virtual LONG PlayChannel(int /*channel*/) { return 0; }
    // Slot 78: opens the file as the current sound and plays it on a channel.
    virtual LONG LoadAndPlayWave(const char* /*fileName*/, uint8_t /*playNow*/, uint8_t /*multi*/,
                                 uint8_t /*loop*/) {
        return 0;
    }

    // Output 1 (DirectSound) starts the channel; any other output does nothing.
    void DispatchPlay(uint8_t channel, uint8_t output, uint8_t multi);

  protected:
    static constexpr uint8_t kDirectSoundOutput = 1;

    // A player of the engine: the record (the container comes with the hand-out) and its
    // channels, one for a multi-channel byte of 0, else the record's soundChannels.
    CSoundPlayer(_ENGINE* engine, uint8_t multiChannel);

    // PlayChannel of both players: a channel outside the player's channels does nothing.
    void ReplayChannel(int channel);
};
