// The software mixer of a sound device: every playing voice (a secondary buffer's samples and
// play state) is resampled to the mix rate, given its volume and pan, and summed into
// interleaved signed 16-bit stereo, clipped. A thread of the mixer's own feeds the audio
// output; tests may pull the mix instead.
//
// One mutex guards the voices and the mix rate: the device and its buffers take it for every
// change, the thread for each block it mixes.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dvplatform {

class AudioOutput;

struct Voice {
    const void* samples = nullptr;  // 16-bit voices: int16_t storage
    uint32_t frames = 0;            // whole frames in samples
    uint16_t channels = 1;
    uint16_t bits = 16;
    uint32_t frequency = 0;  // frames per second that the voice plays at
    // Play position in frames, 32.32 fixed point.
    uint64_t position = 0;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    bool playing = false;
    bool looping = false;
};

// The gains of a volume (hundredths of a decibel, -10000..0) and a pan (-10000 left ..
// 10000 right, attenuating the other side in hundredths of a decibel); -10000 is silence.
void GainsOf(LONG volume, LONG pan, float* left, float* right);

// Adds frames of the voice at mixRate into accumulator (2 floats a frame) and moves it on; a
// voice that is not looping stops at its end and is rewound.
void MixVoice(Voice& voice, uint32_t mixRate, float* accumulator, size_t frames);

// Rounds and clips samples of the accumulator to 16 bits.
void ClipToPcm16(const float* accumulator, int16_t* out, size_t samples);

class Mixer {
  public:
    // Starts the thread that feeds output.
    Mixer(std::unique_ptr<AudioOutput> output, uint32_t rate);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    std::mutex& Mutex() { return mutex_; }
    const char* OutputName() const;

    // These four with Mutex() held.
    void AddVoice(Voice* voice);
    void RemoveVoice(Voice* voice);
    void SetRate(uint32_t rate) { rate_ = rate; }
    uint32_t Rate() const { return rate_; }

    // Mixes frames of output into out (2 samples a frame); takes Mutex().
    void MixFrames(int16_t* out, size_t frames);

    static constexpr size_t kBlockFrames = 512;

  private:
    void MixBlockLocked(int16_t* out, size_t frames);
    void Run();

    std::unique_ptr<AudioOutput> output_;
    std::mutex mutex_;
    std::vector<Voice*> voices_;
    uint32_t rate_;
    float accumulator_[2 * kBlockFrames];
    std::thread thread_;
};

}  // namespace dvplatform
