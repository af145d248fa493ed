// A fixture for the sound tests: a window, a device at the priority level whose null output
// takes nothing by itself, buffers made from samples written out in the test, and the mix
// pulled frame by frame.
#pragma once

#include <dsound.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "PlatformFixture.h"

namespace fixtures {

// A PCM format record.
inline WAVEFORMATEX PcmFormat(DWORD rate, WORD channels, WORD bits) {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

inline DSBUFFERDESC SecondaryDescription(WAVEFORMATEX* format, DWORD bytes,
                                         DWORD flags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY |
                                                       DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME) {
    DSBUFFERDESC description{};
    description.dwSize = sizeof(description);
    description.dwFlags = flags;
    description.dwBufferBytes = bytes;
    description.lpwfxFormat = format;
    return description;
}

// Writes the whole buffer through Lock and Unlock.
inline void Fill(IDirectSoundBuffer* buffer, const void* bytes, DWORD size) {
    void* part = nullptr;
    DWORD partBytes = 0;
    ASSERT_EQ(buffer->Lock(0, size, &part, &partBytes, nullptr, nullptr, 0), DS_OK);
    ASSERT_EQ(partBytes, size);
    std::memcpy(part, bytes, size);
    ASSERT_EQ(buffer->Unlock(part, size, nullptr, 0), DS_OK);
}

class SoundTest : public PlatformTest {
  protected:
    static constexpr DWORD kRate = 22050;  // the device's mix rate until a test changes it

    void SetUp() override {
        PlatformTest::SetUp();
        dvtest::StopAudioConsumption(true);
        window_ = MakeWindow();
        ASSERT_EQ(DirectSoundCreate(nullptr, &device_, nullptr), DS_OK);
        ASSERT_EQ(device_->SetCooperativeLevel(window_, DSSCL_PRIORITY), DS_OK);
    }
    void TearDown() override {
        for (IDirectSoundBuffer* buffer : buffers_) buffer->Release();
        if (device_ != nullptr) device_->Release();
        PlatformTest::TearDown();
    }

    // A buffer holding bytes (played at rate, or the mix rate), released by the fixture.
    IDirectSoundBuffer* BufferOf(const void* bytes, DWORD size, WORD channels, WORD bits,
                                 DWORD rate = kRate) {
        WAVEFORMATEX format = PcmFormat(rate, channels, bits);
        const DSBUFFERDESC description = SecondaryDescription(&format, size);
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(device_->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
        if (buffer == nullptr) return nullptr;
        Fill(buffer, bytes, size);
        buffers_.push_back(buffer);
        return buffer;
    }
    IDirectSoundBuffer* Mono16(const std::vector<int16_t>& samples, DWORD rate = kRate) {
        return BufferOf(samples.data(), static_cast<DWORD>(samples.size() * 2), 1, 16, rate);
    }
    IDirectSoundBuffer* Stereo16(const std::vector<int16_t>& samples, DWORD rate = kRate) {
        return BufferOf(samples.data(), static_cast<DWORD>(samples.size() * 2), 2, 16, rate);
    }
    std::vector<int16_t> Pull(size_t frames) { return dvtest::PullMixedAudio(device_, frames); }
    // The left (0) or right (1) samples of a pulled mix.
    static std::vector<int16_t> Side(const std::vector<int16_t>& mix, int side) {
        std::vector<int16_t> samples;
        for (size_t i = side; i < mix.size(); i += 2) samples.push_back(mix[i]);
        return samples;
    }
    static DWORD Status(IDirectSoundBuffer* buffer) {
        DWORD status = 0xFFFFFFFF;
        EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
        return status;
    }
    static DWORD PlayPosition(IDirectSoundBuffer* buffer) {
        DWORD play = 0xFFFFFFFF, write = 0;
        EXPECT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
        return play;
    }

    HWND window_ = nullptr;
    IDirectSound* device_ = nullptr;
    std::vector<IDirectSoundBuffer*> buffers_;
};

}  // namespace fixtures
