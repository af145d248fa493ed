// The software mixer side by side with SDL2's SDL_MixAudioFormat: one second of 16 playing
// 16-bit stereo buffers at 22050 Hz (the engine's primary format), each at its own volume.
// Ours resamples nothing here (the buffers play at the mix rate) but runs the whole pull:
// the device's lock, every voice, the sum and the clip. SDL mixes the same samples into one
// stream at the same volumes.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dsound.h>

#include <cmath>
#include <vector>

#include "BenchRatios.h"
#include "SoundTesting.h"

namespace {

constexpr DWORD kRate = 22050;
constexpr int kBuffers = 16;
constexpr size_t kSamples = 2 * kRate;  // a second of stereo

// Buffer i: a tone of its own, peak 12000.
std::vector<int16_t> Samples(int i) {
    std::vector<int16_t> samples(kSamples);
    const double step = 2 * M_PI * (220.0 + 55.0 * i) / kRate;
    for (size_t n = 0; n < kSamples; ++n) {
        samples[n] = static_cast<int16_t>(12000 * std::sin(step * static_cast<double>(n / 2)));
    }
    return samples;
}

// SDL's volume of buffer i (0..128, linear) and ours, the same gain in hundredths of a dB.
int SdlVolume(int i) {
    return SDL_MIX_MAXVOLUME - 4 * i;
}
LONG DirectSoundVolume(int i) {
    return static_cast<LONG>(std::lround(2000.0 * std::log10(SdlVolume(i) / 128.0)));
}

class PlayingDevice {
  public:
    PlayingDevice() {
        dvtest::StopAudioConsumption(true);
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = "SoundBench";
        RegisterClassExA(&windowClass);
        window_ =
            CreateWindowExA(0, "SoundBench", "", 0, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
        DirectSoundCreate(nullptr, &device_, nullptr);
        device_->SetCooperativeLevel(window_, DSSCL_PRIORITY);
        WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, kRate, kRate * 4, 4, 16, 0};
        DSBUFFERDESC description{};
        description.dwSize = sizeof description;
        description.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME;
        description.dwBufferBytes = kSamples * 2;
        description.lpwfxFormat = &format;
        for (int i = 0; i < kBuffers; ++i) {
            IDirectSoundBuffer* buffer = nullptr;
            device_->CreateSoundBuffer(&description, &buffer, nullptr);
            void* part = nullptr;
            DWORD bytes = 0;
            buffer->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
            const std::vector<int16_t> samples = Samples(i);
            std::copy(samples.begin(), samples.end(), static_cast<int16_t*>(part));
            buffer->Unlock(part, bytes, nullptr, 0);
            buffer->SetVolume(DirectSoundVolume(i));
            buffer->Play(0, 0, DSBPLAY_LOOPING);
            buffers_.push_back(buffer);
        }
    }
    ~PlayingDevice() {
        for (IDirectSoundBuffer* buffer : buffers_) buffer->Release();
        device_->Release();
        DestroyWindow(window_);
        dvtest::StopAudioConsumption(false);
    }
    IDirectSound* device() const { return device_; }

  private:
    HWND window_ = nullptr;
    IDirectSound* device_ = nullptr;
    std::vector<IDirectSoundBuffer*> buffers_;
};

void BM_MixSixteenBuffers(benchmark::State& state) {
    PlayingDevice playing;
    std::vector<int16_t> out(kSamples);
    for (auto _ : state) {
        dvtest::PullMixedAudio(playing.device(), out.data(), kRate);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MixSixteenBuffers)->Unit(benchmark::kMicrosecond);

void BM_SdlMixSixteenBuffers(benchmark::State& state) {
    std::vector<std::vector<int16_t>> sources;
    for (int i = 0; i < kBuffers; ++i) sources.push_back(Samples(i));
    std::vector<int16_t> out(kSamples);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), int16_t{0});
        for (int i = 0; i < kBuffers; ++i) {
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out.data()),
                               reinterpret_cast<const Uint8*>(sources[i].data()), AUDIO_S16SYS,
                               static_cast<Uint32>(kSamples * 2), SdlVolume(i));
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SdlMixSixteenBuffers)->Unit(benchmark::kMicrosecond);
DV_BENCH_RATIO("mixing 16 playing 16-bit stereo buffers, 1 s at 22050 Hz vs SDL_MixAudioFormat",
               "BM_MixSixteenBuffers", "BM_SdlMixSixteenBuffers");

}  // namespace
