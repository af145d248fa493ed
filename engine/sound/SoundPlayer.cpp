/*
 * Turns play requests into channel starts; the engine is set before the channels are made, because
 * a multi-channel player takes their number from its record.
 */
#include "SoundPlayer.h"

CSoundPlayer::CSoundPlayer(_ENGINE* engine, uint8_t multiChannel) {
    SetEngine(engine, nullptr);
    CreateChannels(multiChannel);
}

void CSoundPlayer::DispatchPlay(uint8_t channel, uint8_t output, uint8_t) {
    if (output == kDirectSoundOutput) StartChannel(channel);
}

void CSoundPlayer::ReplayChannel(int channel) {
    if (channel < 0 || channel >= GetChannelCount()) return;
    DispatchPlay(static_cast<uint8_t>(channel), kDirectSoundOutput, GetMultiChannel());
}
