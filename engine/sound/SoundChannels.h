// CSoundChannels: the DirectSound layer under both sound players. It sets the device up and
// shuts it down, keeps a fixed array of channels (one secondary buffer each), builds a channel's
// buffer from the reader's current sound, and plays, pauses, resumes, stops and adjusts
// channels. Every channel operation refuses a channel at or beyond the channel count: nothing
// is done, a code result is 0, the playing query is false.
#pragma once

#include <dsound.h>

#include <cstdint>
#include <memory>

#include "WaveSound.h"

// One channel: its buffer (null while it has none) and the options it is created with. Only
// the loop byte has a setter, so buffers are created with the base options alone.
struct SOUNDCHANNEL {
    IDirectSoundBuffer* buffer;
    uint8_t globalFocus;  // DSBCAPS_GLOBALFOCUS
    uint8_t stickyFocus;  // DSBCAPS_STICKYFOCUS
    uint8_t hardware;     // DSBCAPS_LOCHARDWARE
    uint8_t software;     // DSBCAPS_LOCSOFTWARE
    uint8_t loop;         // plays with DSBPLAY_LOOPING
};

class CSoundChannels : public CWaveSound {
  public:
    CSoundChannels() = default;
    ~CSoundChannels() override;

    // Stores the multi-channel flag and makes the zeroed channel array: one channel for 0,
    // else the record's soundChannels channels. The count stays fixed from then on.
    void CreateChannels(uint8_t multiChannel);
    int GetChannelCount() const { return m_channelCount; }

    // COM, the device at the priority level and the primary format (22050 Hz, 16-bit stereo).
    // Each failing step shows its message and gives its result; 1 without a window.
    HRESULT InitDirectSound();
    // Releases the device that InitDirectSound made and undoes its COM initialisation.
    void ShutdownDirectSound();
    // Shares another set's device: no reference is taken, and this set never releases it.
    void SetDirectSound(IDirectSound* device);
    IDirectSound* GetDirectSound() const { return m_device; }

    // Rebuilds the channel from the current sound with its options and plays it, looping when
    // its loop byte is set: 0 or a negative code.
    HRESULT StartChannel(uint8_t channel);
    // Rebuilds the channel and plays it: 0, 1 when no buffer came of it, or a negative code.
    HRESULT ReloadAndPlay(uint8_t channel, uint32_t options, uint8_t loop);
    void ReloadChannel(uint8_t channel, uint32_t options);
    // Reads the whole current sound into a new static buffer of the channel; a failure leaves
    // the channel without a buffer.
    HRESULT CreateChannelBuffer(uint8_t channel, uint32_t options);
    // Gives a lost buffer back, retrying a bounded number of times while it stays lost.
    HRESULT RestoreChannel(uint8_t channel);

    void SetChannelParams(uint8_t channel, uint32_t frequency, int32_t pan, int32_t volume);
    // 5000 (or more) is full volume, each step below it a hundredth of a decibel quieter, down
    // to silence.
    void SetChannelVolume(uint8_t channel, int32_t volume);
    void SetChannelLoop(uint8_t channel, uint8_t loop);
    void PauseChannel(uint8_t channel);
    HRESULT ResumeChannel(uint8_t channel);
    void StopChannel(uint8_t channel);
    bool IsChannelPlaying(uint8_t channel) const;
    // Releases every channel's buffer and closes the current sound.
    void ReleaseChannels();

    const SOUNDCHANNEL* GetChannel(uint8_t channel) const;

  private:
    // The channel's entry, or null when the channel is outside the array.
    SOUNDCHANNEL* Channel(uint8_t channel) const;
    // The channel's buffer, or null when it has none or is outside the array.
    IDirectSoundBuffer* BufferOf(uint8_t channel) const;
    static void ReleaseBuffer(SOUNDCHANNEL& entry);
    // Copies the samples into the channel's new buffer (restore, lock, copy, unlock).
    HRESULT FillBuffer(uint8_t channel, const uint8_t* samples, DWORD bytes);

    IDirectSound* m_device = nullptr;
    std::unique_ptr<SOUNDCHANNEL[]> m_channels;
    int m_channelCount = 0;
    bool m_ownsDevice = false;
    bool m_comInitialised = false;
};
