// Resampling, volume, pan and summing of the voices, and the mixer's thread.
#include "dsound/Mixer.h"

#include <algorithm>
#include <cmath>

#include "backend/audio/AudioOutput.h"

// The voice and clip loops are the mixer's whole cost: let the compiler vectorise them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

namespace dvplatform {
namespace {

constexpr uint64_t kOneFrame = uint64_t{1} << 32;

// Samples as 16-bit levels: 8-bit samples are unsigned around 128.
inline float Level(const int16_t* samples, size_t i) {
    return samples[i];
}
inline float Level(const uint8_t* samples, size_t i) {
    return static_cast<float>((samples[i] - 128) * 256);
}

// The fraction of a 32.32 position, to 24 bits (exact in a float).
inline float FractionOf(uint64_t position) {
    return static_cast<float>(static_cast<uint32_t>(position) >> 8) * (1.0f / 16777216.0f);
}

struct Gains {
    float left;
    float right;
};

// One output frame from frames at and next (sample indices), a fraction f between them.
template <typename Sample, int kChannels>
inline void AddFrame(const Sample* samples, size_t at, size_t next, float f, Gains gains,
                     float* out) {
    float left = Level(samples, at);
    left += (Level(samples, next) - left) * f;
    float right = left;
    if constexpr (kChannels == 2) {
        right = Level(samples, at + 1);
        right += (Level(samples, next + 1) - right) * f;
    }
    out[0] += left * gains.left;
    out[1] += right * gains.right;
}

// count output frames from positions whose next frame lies inside the voice; the new position.
template <typename Sample, int kChannels>
uint64_t MixRun(const Sample* samples, uint64_t position, uint64_t step, Gains gains, float* out,
                size_t count) {
    if (step == kOneFrame && static_cast<uint32_t>(position) == 0) {
        // At the mix rate on a whole frame: the samples as they stand.
        const Sample* frame = samples + (position >> 32) * kChannels;
        for (size_t i = 0; i < count; ++i) {
            const float left = Level(frame, i * kChannels);
            const float right = kChannels == 2 ? Level(frame, i * kChannels + 1) : left;
            out[2 * i] += left * gains.left;
            out[2 * i + 1] += right * gains.right;
        }
        return position + count * kOneFrame;
    }
    for (size_t i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(position >> 32) * kChannels;
        AddFrame<Sample, kChannels>(samples, at, at + kChannels, FractionOf(position), gains,
                                    out + 2 * i);
        position += step;
    }
    return position;
}

// Past the end a looping voice starts over; any other stops, rewound. False when it stopped.
bool WrapAtEnd(Voice& voice, uint64_t end) {
    if (voice.position < end) return true;
    if (voice.looping) {
        voice.position %= end;
        return true;
    }
    voice.playing = false;
    voice.position = 0;
    return false;
}

template <typename Sample, int kChannels>
void MixVoiceAs(Voice& voice, uint64_t step, float* out, size_t frames) {
    const auto* samples = static_cast<const Sample*>(voice.samples);
    const Gains gains{voice.gainLeft, voice.gainRight};
    const uint64_t end = uint64_t{voice.frames} << 32;
    const uint64_t lastFrame = end - kOneFrame;  // every position below has its next frame
    size_t done = 0;
    while (done < frames && WrapAtEnd(voice, end)) {
        if (voice.position < lastFrame) {
            const uint64_t inside = (lastFrame - voice.position - 1) / step + 1;
            const size_t count = static_cast<size_t>(std::min<uint64_t>(inside, frames - done));
            voice.position = MixRun<Sample, kChannels>(samples, voice.position, step, gains,
                                                       out + 2 * done, count);
            done += count;
        } else {
            // The last frame leads into the first when looping; otherwise it is held.
            const size_t at = size_t{voice.frames - 1} * kChannels;
            AddFrame<Sample, kChannels>(samples, at, voice.looping ? 0 : at,
                                        FractionOf(voice.position), gains, out + 2 * done);
            voice.position += step;
            ++done;
        }
    }
    WrapAtEnd(voice, end);
}

}  // namespace

void GainsOf(LONG volume, LONG pan, float* left, float* right) {
    const auto gain = [](LONG attenuation) {
        return attenuation <= -10000 ? 0.0f
                                     : static_cast<float>(std::pow(10.0, attenuation / 2000.0));
    };
    *left = gain(volume - std::max<LONG>(0, pan));
    *right = gain(volume - std::max<LONG>(0, -pan));
}

void MixVoice(Voice& voice, uint32_t mixRate, float* accumulator, size_t frames) {
    if (!voice.playing || voice.frames == 0 || mixRate == 0) return;
    const uint64_t step = (uint64_t{voice.frequency} << 32) / mixRate;
    if (step == 0) return;
    const bool stereo = voice.channels == 2;
    if (voice.bits == 16) {
        stereo ? MixVoiceAs<int16_t, 2>(voice, step, accumulator, frames)
               : MixVoiceAs<int16_t, 1>(voice, step, accumulator, frames);
    } else {
        stereo ? MixVoiceAs<uint8_t, 2>(voice, step, accumulator, frames)
               : MixVoiceAs<uint8_t, 1>(voice, step, accumulator, frames);
    }
}

void ClipToPcm16(const float* accumulator, int16_t* out, size_t samples) {
    for (size_t i = 0; i < samples; ++i) {
        const float level = std::clamp(accumulator[i], -32768.0f, 32767.0f);
        // Rounded half away from zero, in a form that vectorises.
        out[i] = static_cast<int16_t>(level + (level < 0.0f ? -0.5f : 0.5f));
    }
}

Mixer::Mixer(std::unique_ptr<AudioOutput> output, uint32_t rate)
    : output_(std::move(output)), rate_(rate) {
    thread_ = std::thread(&Mixer::Run, this);
}

Mixer::~Mixer() {
    output_->Interrupt();
    thread_.join();
}

const char* Mixer::OutputName() const {
    return output_->Name();
}

void Mixer::AddVoice(Voice* voice) {
    voices_.push_back(voice);
}

void Mixer::RemoveVoice(Voice* voice) {
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

void Mixer::MixFrames(int16_t* out, size_t frames) {
    std::lock_guard lock(mutex_);
    for (size_t done = 0; done < frames; done += kBlockFrames) {
        MixBlockLocked(out + 2 * done, std::min(kBlockFrames, frames - done));
    }
}

void Mixer::MixBlockLocked(int16_t* out, size_t frames) {
    std::fill_n(accumulator_, 2 * frames, 0.0f);
    for (Voice* voice : voices_) MixVoice(*voice, rate_, accumulator_, frames);
    ClipToPcm16(accumulator_, out, 2 * frames);
}

void Mixer::Run() {
    int16_t block[2 * kBlockFrames];
    for (;;) {
        uint32_t rate = 0;
        {
            std::lock_guard lock(mutex_);
            rate = rate_;
        }
        const size_t frames = output_->WaitForRoom(rate, kBlockFrames);
        if (frames == 0) return;
        {
            std::lock_guard lock(mutex_);
            rate = rate_;
            MixBlockLocked(block, std::min(frames, kBlockFrames));
        }
        output_->Write(block, std::min(frames, kBlockFrames), rate);
    }
}

}  // namespace dvplatform
