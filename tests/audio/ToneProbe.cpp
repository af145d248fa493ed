// Plays a 440 Hz tone through the sound layer into SDL's real audio output and checks what the
// device received. Run with SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE=<file>, so that SDL's
// disk driver writes the device's samples (48000 Hz, 16-bit stereo) to the file at the real
// rate: the probe polls the file for at most 20 seconds, then finds the tone in it.
#include <dsound.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "SoundTesting.h"

namespace {

constexpr DWORD kMixRate = 22050;
constexpr double kTone = 440.0;
constexpr int kLevel = 8000;
constexpr int kDeviceRate = 48000;

int Fail(const char* what) {
    std::fprintf(stderr, "audio probe: FAIL: %s\n", what);
    return 1;
}

std::vector<int16_t> ReadSamples(const char* path) {
    std::vector<int16_t> samples;
    if (FILE* file = std::fopen(path, "rb")) {
        int16_t block[4096];
        size_t got = 0;
        while ((got = std::fread(block, sizeof block[0], 4096, file)) > 0) {
            samples.insert(samples.end(), block, block + got);
        }
        std::fclose(file);
    }
    return samples;
}

// A second of the tone at the mix rate, 16-bit mono; a whole number of periods loops cleanly.
std::vector<int16_t> Tone() {
    std::vector<int16_t> samples(kMixRate);
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(
            std::lround(kLevel * std::sin(2 * M_PI * kTone * static_cast<double>(i) / kMixRate)));
    }
    return samples;
}

IDirectSoundBuffer* PlayTone(IDirectSound* device, const std::vector<int16_t>& tone) {
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, kMixRate, kMixRate * 2, 2, 16, 0};
    DSBUFFERDESC description{};
    description.dwSize = sizeof(description);
    description.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME;
    description.dwBufferBytes = static_cast<DWORD>(tone.size() * 2);
    description.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(device->CreateSoundBuffer(&description, &buffer, nullptr))) return nullptr;
    void* part = nullptr;
    DWORD bytes = 0;
    if (SUCCEEDED(buffer->Lock(0, 0, &part, &bytes, nullptr, nullptr, DSBLOCK_ENTIREBUFFER))) {
        std::copy(tone.begin(), tone.end(), static_cast<int16_t*>(part));
        buffer->Unlock(part, bytes, nullptr, 0);
    }
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    return buffer;
}

}  // namespace

int main() {
    const char* path = std::getenv("SDL_DISKAUDIOFILE");
    if (path == nullptr) return Fail("SDL_DISKAUDIOFILE is not set");
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "AudioProbe";
    RegisterClassExA(&windowClass);
    const HWND window = CreateWindowExA(0, "AudioProbe", "audio probe", WS_OVERLAPPEDWINDOW, 0, 0,
                                        64, 64, nullptr, nullptr, nullptr, nullptr);

    IDirectSound* device = nullptr;
    if (FAILED(DirectSoundCreate(nullptr, &device, nullptr))) return Fail("DirectSoundCreate");
    std::printf("audio probe: output %s\n", dvtest::AudioOutputName(device));
    if (std::string_view(dvtest::AudioOutputName(device)) != "sdl") {
        return Fail("SDL's audio device did not open");
    }
    device->SetCooperativeLevel(window, DSSCL_PRIORITY);
    const std::vector<int16_t> tone = Tone();
    IDirectSoundBuffer* buffer = PlayTone(device, tone);
    if (buffer == nullptr) return Fail("the tone's buffer");

    // Half a second of sound after whatever silence came before the tone started.
    std::vector<int16_t> heard;
    size_t first = 0;
    for (int waited = 0; waited < 20000; waited += 20) {
        heard = ReadSamples(path);
        first = 0;
        while (first < heard.size() && std::abs(heard[first]) < kLevel / 4) ++first;
        if (heard.size() > first + kDeviceRate) break;
        Sleep(20);
    }
    buffer->Release();
    device->Release();
    if (heard.size() <= first + kDeviceRate) return Fail("no tone reached the device in 20 s");

    // Over the half second after its start: the level of each side, and the rate at which
    // the left side crosses zero upwards.
    int peakLeft = 0, peakRight = 0, crossings = 0;
    const size_t frames = kDeviceRate / 2;
    const size_t start = first - first % 2;
    for (size_t i = 0; i < frames; ++i) {
        const int16_t left = heard[start + 2 * i], right = heard[start + 2 * i + 1];
        peakLeft = std::max(peakLeft, std::abs(static_cast<int>(left)));
        peakRight = std::max(peakRight, std::abs(static_cast<int>(right)));
        if (i > 0 && heard[start + 2 * i - 2] < 0 && left >= 0) ++crossings;
    }
    const double frequency = crossings * 2.0;
    std::printf("audio probe: %zu samples heard, peaks %d / %d, tone %.0f Hz\n", heard.size(),
                peakLeft, peakRight, frequency);
    if (std::abs(peakLeft - kLevel) > kLevel / 10 || std::abs(peakRight - kLevel) > kLevel / 10) {
        return Fail("the tone's level changed on its way");
    }
    if (std::abs(frequency - kTone) > 10) return Fail("the tone's pitch changed on its way");
    std::printf("audio probe: the tone arrived through SDL\n");
    return 0;
}
