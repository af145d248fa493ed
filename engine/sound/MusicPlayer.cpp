/*
 * Plays on channel 0 alone: a load stores the loop byte first, because the start reads it, then
 * opens the file and plays it.
 */
#include "MusicPlayer.h"

CMusicPlayer::CMusicPlayer(_ENGINE* engine) : CSoundPlayer(engine, 0) {}

LONG CMusicPlayer::PlayChannel(int channel) {
    ReplayChannel(channel);
    return 0;
}

LONG CMusicPlayer::LoadAndPlayWave(const char* fileName, uint8_t playNow, uint8_t multi,
                                   uint8_t loop) {
    SetChannelLoop(0, loop);
    SetMultiChannel(multi);
    if (playNow == 1) {
        OpenWave(fileName);
        DispatchPlay(0, kDirectSoundOutput, multi);
    }
    return 0;
}
