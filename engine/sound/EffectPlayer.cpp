/*
 * Gives each played load the next channel in turn, so a new effect replaces the buffer of its own
 * channel only.
 */
#include "EffectPlayer.h"

CEffectPlayer::CEffectPlayer(_ENGINE* engine) : CSoundPlayer(engine, 1) {}

LONG CEffectPlayer::PlayChannel(int channel) {
    ReplayChannel(channel);
    return 0;
}

LONG CEffectPlayer::LoadAndPlayWave(const char* fileName, uint8_t playNow, uint8_t multi,
                                    uint8_t loop) {
    const uint8_t channel = m_nextChannel;
    SetChannelLoop(channel, loop);
    SetMultiChannel(multi);
    if (playNow == 1) {
        OpenWave(fileName);
        ++m_nextChannel;
        DispatchPlay(channel, kDirectSoundOutput, multi);
    }
    // With 4 channels the turns run 0, 1, 2, 3, 0.
    if (!m_engine || m_nextChannel >= m_engine->soundChannels) m_nextChannel = 0;
    return 0;
}
