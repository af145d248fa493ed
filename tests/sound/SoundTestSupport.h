// Helpers of the sound tests: WAV files of 16-bit samples written out in the test, the mix
// pulled from a device whose null output takes nothing by itself, the message boxes shown, and
// the resources that a sound set-up holds (threads, open files, memory blocks, COM).
#pragma once

#include <gtest/gtest.h>

#include <PlatformTesting.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "HostRecord.h"
#include "PlatformObjects.h"
#include "ScratchFolder.h"
#include "WaveWriters.h"

namespace fixtures {

namespace ww = wave_writers;

constexpr char kCaption[] = "DirectSound";
constexpr char kReadFailed[] = "사운드데이터를 읽어올수 없습니다.";
constexpr char kNoBuffer[] = "다이렉트사운드버퍼가 NULL입니다.";
constexpr char kOpenFailed[] = "파일 열기에 실패했습니다. 파일이 없거나 사용중입니다.";
constexpr char kDataFailed[] = "데이터 열기에 실패했습니다.";

// The rate the engine sets the device's mix to; a 16-bit stereo sound at this rate mixes into
// exactly its own samples.
constexpr uint32_t kMixRate = 22050;

// Interleaved stereo frames (left, right) whose left samples run from `start` by `step` and
// whose right samples are their negatives, so that no two frames of a sound are alike.
inline std::vector<int16_t> Ramp(size_t frames, int start, int step = 1) {
    std::vector<int16_t> samples;
    for (size_t i = 0; i < frames; ++i) {
        const int level = start + static_cast<int>(i) * step;
        samples.push_back(static_cast<int16_t>(level));
        samples.push_back(static_cast<int16_t>(-level));
    }
    return samples;
}

inline ww::Bytes SampleBytes(const std::vector<int16_t>& samples) {
    ww::Bytes bytes;
    for (const int16_t sample : samples) ww::AppendLittleEndian(bytes, uint16_t(sample), 2);
    return bytes;
}

// A 16-bit stereo PCM file at the mix rate.
inline ww::Bytes StereoWave(const std::vector<int16_t>& samples, uint32_t rate = kMixRate) {
    return ww::PcmWave(ww::Format{WAVE_FORMAT_PCM, 2, rate, 16}, SampleBytes(samples));
}

// The element-wise sum of mixes (no clipping: the tests keep their levels small).
inline std::vector<int16_t> Sum(const std::vector<std::vector<int16_t>>& parts, size_t frames) {
    std::vector<int16_t> sum(2 * frames, 0);
    for (const std::vector<int16_t>& part : parts)
        for (size_t i = 0; i < sum.size() && i < part.size(); ++i)
            sum[i] = static_cast<int16_t>(sum[i] + part[i]);
    return sum;
}

// `samples` played `times` times over, then silence, as `frames` frames.
inline std::vector<int16_t> Played(const std::vector<int16_t>& samples, size_t frames,
                                   int times = 1) {
    std::vector<int16_t> out(2 * frames, 0);
    for (size_t i = 0; i < out.size() && i < samples.size() * times; ++i)
        out[i] = samples[i % samples.size()];
    return out;
}

// The texts of the message boxes shown since the last call. The reader's messages are
// captioned "WaveSound", every other "DirectSound".
inline std::vector<std::string> TakeMessages() {
    std::vector<std::string> texts;
    for (const dvtest::MessageBoxEntry& box : dvtest::MessageBoxLog()) {
        const bool reader = box.text == kOpenFailed || box.text == kDataFailed;
        EXPECT_EQ(box.caption, reader ? "WaveSound" : kCaption) << box.text;
        texts.push_back(box.text);
    }
    dvtest::ClearMessageBoxLog();
    return texts;
}

inline size_t CountEntries(const char* folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// The process's threads that are not on their way out. A thread that has just been joined can
// stay listed under /proc for a moment while the kernel finishes its exit; by then it carries
// the exiting flag (PF_EXITING, the ninth field of its stat line), so it is not counted.
inline size_t CountLiveThreads() {
    constexpr unsigned long kExiting = 0x4;
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;  // gone while listed
        std::istringstream fields(line.substr(line.rfind(')') + 1));
        std::string skipped;
        unsigned long flags = 0;
        for (int i = 0; i < 6; ++i) fields >> skipped;  // state, ppid, pgrp, session, tty, tpgid
        if (fields >> flags && !(flags & kExiting)) ++count;
    }
    return count;
}

// What a sound set-up holds while it lives: the mixer's thread, the sound files, the sample
// blocks and the COM initialisation.
struct Resources {
    size_t threads = CountLiveThreads();
    size_t files = CountEntries("/proc/self/fd");
    size_t blocks = dvtest::LiveGlobalBlocks();
    int com = dvtest::ComInitCount();
    bool operator==(const Resources&) const = default;
};

inline void PrintTo(const Resources& r, std::ostream* out) {
    *out << "{threads " << r.threads << ", files " << r.files << ", blocks " << r.blocks << ", COM "
         << r.com << "}";
}

// A window, the sample hosts' record on it with DirectSound on and three effect channels, a
// scratch folder for the sounds, and the null outputs stopped so that the test pulls the mix.
class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dvtest::ResetPlatform();
        dvtest::StopAudioConsumption(true);
        window_ = std::make_unique<fixtures::TestWindow>();
        record_ = fixtures::HostRecord();
        record_.hWnd = window_->get();
        record_.useDirectSound = 1;
        record_.soundChannels = 3;
    }
    void TearDown() override {
        window_.reset();
        dvtest::SetLargestGlobalAlloc(SIZE_MAX);
        dvtest::ResetPlatform();
    }

    std::string Write(const std::string& name, const ww::Bytes& bytes) const {
        scratch_.Write(name, bytes);
        return scratch_.Path(name);
    }
    static std::vector<int16_t> Pull(IDirectSound* device, size_t frames) {
        return dvtest::PullMixedAudio(device, frames);
    }

    std::unique_ptr<fixtures::TestWindow> window_;
    _ENGINE record_{};
    fixtures::ScratchFolder scratch_;
};

}  // namespace fixtures
