// The DirectSound channels over a device of their own: the volume mapping, the refused channels,
// what a start plays, pausing, resuming and stopping, every way a start can fail (with what it
// shows and what it leaves), and restoring a lost buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "SoundChannels.h"
#include "SoundTestSupport.h"

namespace {

using namespace fixtures;

class ChannelsTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        set_.SetEngine(&record_, nullptr);
        set_.CreateChannels(1);
        ASSERT_EQ(set_.InitDirectSound(), S_OK);
        ASSERT_EQ(TakeMessages(), std::vector<std::string>{});
    }
    void TearDown() override {
        set_.ReleaseChannels();
        set_.ShutdownDirectSound();
        SoundTest::TearDown();
    }
    IDirectSoundBuffer* Buffer(uint8_t channel) const { return set_.GetChannel(channel)->buffer; }
    std::vector<int16_t> Pull(size_t frames) {
        return SoundTest::Pull(set_.GetDirectSound(), frames);
    }
    // Opens a sound and starts it on the channel, expecting no message.
    void Start(const std::string& path, uint8_t channel = 0) {
        ASSERT_EQ(set_.OpenWave(path.c_str()), S_OK);
        ASSERT_EQ(set_.StartChannel(channel), S_OK);
        ASSERT_EQ(TakeMessages(), std::vector<std::string>{});
    }

    CSoundChannels set_;
};

TEST_F(ChannelsTest, VolumeMapsToHundredthsOfADecibelDownToSilence) {
    Start(Write("a.wav", StereoWave(Ramp(4, 100))));
    struct Case {
        int32_t volume;
        LONG level;
    };
    // clang-format off
    const Case cases[] = {
        {6000, 0}, {5000, 0}, {4999, -1}, {0, -5000}, {-1000, -6000},
        {-5000, -10000}, {-6000, -10000}, {-32768, -10000},
        {std::numeric_limits<int32_t>::min(), -10000}, {std::numeric_limits<int32_t>::max(), 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        Buffer(0)->SetVolume(-1234);
        set_.SetChannelVolume(0, c.volume);
        LONG level = 1;
        ASSERT_EQ(Buffer(0)->GetVolume(&level), DS_OK);
        EXPECT_EQ(level, c.level) << "volume " << c.volume;
    }
}

TEST_F(ChannelsTest, ChannelsOutsideTheArrayOrWithoutABufferDoNothing) {
    ASSERT_EQ(set_.GetChannelCount(), 3);
    for (const uint8_t channel : {0, 1, 2, 3, 255}) {
        set_.PauseChannel(channel);
        EXPECT_EQ(set_.ResumeChannel(channel), S_OK);
        set_.StopChannel(channel);
        set_.SetChannelVolume(channel, 0);
        set_.SetChannelParams(channel, 8000, 0, 0);
        EXPECT_EQ(set_.RestoreChannel(channel), S_OK);
        EXPECT_FALSE(set_.IsChannelPlaying(channel));
    }
    // A channel at the count is refused even with a sound open: no buffer, no message.
    ASSERT_EQ(set_.OpenWave(Write("a.wav", StereoWave(Ramp(4, 100))).c_str()), S_OK);
    EXPECT_EQ(set_.StartChannel(3), S_OK);
    EXPECT_EQ(set_.ReloadAndPlay(3, 0, 1), S_OK);
    EXPECT_EQ(set_.CreateChannelBuffer(3, 0), S_OK);
    set_.SetChannelLoop(3, 1);
    EXPECT_EQ(set_.GetChannel(3), nullptr);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    for (uint8_t channel = 0; channel < 3; ++channel) EXPECT_EQ(Buffer(channel), nullptr);

    // One channel for a single set whatever the record says; none for a multi set of 0.
    CSoundChannels single;
    single.SetEngine(&record_, nullptr);
    single.CreateChannels(0);
    EXPECT_EQ(single.GetChannelCount(), 1);
    record_.soundChannels = 0;
    CSoundChannels none;
    none.SetEngine(&record_, nullptr);
    none.CreateChannels(1);
    EXPECT_EQ(none.GetChannelCount(), 0);
    none.SetDirectSound(set_.GetDirectSound());
    EXPECT_EQ(none.StartChannel(0), S_OK);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
}

TEST_F(ChannelsTest, EveryStartRebuildsTheChannelFromTheCurrentSound) {
    const std::vector<int16_t> a = Ramp(6, 100), b = Ramp(5, 1000);
    Start(Write("a.wav", StereoWave(a)));
    EXPECT_TRUE(set_.IsChannelPlaying(0));
    EXPECT_EQ(Pull(8), Played(a, 8));
    EXPECT_FALSE(set_.IsChannelPlaying(0));

    // Another file, and controls changed since: the start plays it from its beginning at its
    // own rate, centred, at full volume.
    set_.SetChannelParams(0, 11025, -3000, -2000);
    Start(Write("b.wav", StereoWave(b)));
    DWORD rate = 0;
    LONG pan = 1, volume = 1;
    Buffer(0)->GetFrequency(&rate);
    Buffer(0)->GetPan(&pan);
    Buffer(0)->GetVolume(&volume);
    EXPECT_EQ(rate, kMixRate);
    EXPECT_EQ(pan, 0);
    EXPECT_EQ(volume, 0);
    EXPECT_EQ(Pull(8), Played(b, 8));

    // The loop byte takes effect at the next start; channels mix together.
    set_.SetChannelLoop(1, 1);
    EXPECT_EQ(set_.StartChannel(1), S_OK);
    EXPECT_EQ(set_.StartChannel(2), S_OK);
    EXPECT_EQ(Pull(12), Sum({Played(b, 12, 3), Played(b, 12)}, 12));
    EXPECT_TRUE(set_.IsChannelPlaying(1));
    EXPECT_FALSE(set_.IsChannelPlaying(2));
}

TEST_F(ChannelsTest, PauseKeepsThePlacesResumeGoesOnStopRewinds) {
    const std::vector<int16_t> a = Ramp(8, 100);
    Start(Write("a.wav", StereoWave(a)));
    const std::vector<int16_t> first = Pull(3);
    set_.PauseChannel(0);
    EXPECT_FALSE(set_.IsChannelPlaying(0));
    EXPECT_EQ(Pull(2), std::vector<int16_t>(4, 0));
    EXPECT_EQ(set_.ResumeChannel(0), S_OK);
    std::vector<int16_t> played = first;
    for (const int16_t sample : Pull(5)) played.push_back(sample);
    EXPECT_EQ(played, a);

    Start(Write("a.wav", StereoWave(a)));
    Pull(3);
    set_.StopChannel(0);
    EXPECT_EQ(Pull(2), std::vector<int16_t>(4, 0));
    EXPECT_EQ(set_.ResumeChannel(0), S_OK);
    EXPECT_EQ(Pull(8), a);

    // A failed resume reports and gives its result.
    set_.PauseChannel(0);
    dvtest::FailSoundCall(dvtest::SoundCall::kPlay, DSERR_PRIOLEVELNEEDED, 1);
    EXPECT_EQ(set_.ResumeChannel(0), DSERR_PRIOLEVELNEEDED);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"사운드플레이에 실패했습니다."});
}

// Every way a start can fail: what it shows, what it gives, and that it leaves no buffer (a
// buffer that could not be filled is released, not played) and no sample block behind.
TEST_F(ChannelsTest, FailedStartsLeaveNoBufferAndNoSampleBlock) {
    const std::vector<int16_t> a = Ramp(8, 100);
    const std::string good = Write("good.wav", StereoWave(a));
    const std::string noData =
        Write("nodata.wav", ww::Riff({ww::Chunk("fmt ", ww::FormatFields({1, 2, kMixRate, 16}))}));
    // 2 MB stated, 32 bytes held: refused before anything is allocated (the allocation limit
    // below would say "no memory" otherwise).
    const std::string overstated =
        Write("overstated.wav", ww::Riff({ww::Chunk("fmt ", ww::FormatFields({1, 2, kMixRate, 16})),
                                          ww::Chunk("data", SampleBytes(a), {2 << 20})}));
    const std::string floats =
        Write("float.wav", ww::PcmWave({3, 2, kMixRate, 32}, SampleBytes(a)));
    using dvtest::SoundCall;
    struct Case {
        const char* name;
        const std::string* file;  // null: no sound open
        void (*arrange)();
        std::vector<std::string> messages;
        HRESULT result;
        bool keepsBuffer;
    };
    const auto none = [] {};
    // clang-format off
    const Case cases[] = {
        {"no sound open", nullptr, none, {kReadFailed, kNoBuffer}, S_OK, false},
        {"no data chunk", &noData, none, {kReadFailed, kNoBuffer}, S_OK, false},
        {"data larger than the file", &overstated, [] { dvtest::SetLargestGlobalAlloc(1 << 20); }, {kReadFailed, kNoBuffer}, S_OK, false},
        {"no memory", &good, [] { dvtest::SetLargestGlobalAlloc(16); }, {"메모리가 부족합니다.", kNoBuffer}, S_OK, false},
        {"format refused", &floats, none, {"사운드버퍼 생성에 실패했습니다.", kNoBuffer}, S_OK, false},
        {"buffer refused", &good, [] { dvtest::FailSoundCall(SoundCall::kCreateSoundBuffer, DSERR_OUTOFMEMORY, 1); }, {"사운드버퍼 생성에 실패했습니다.", kNoBuffer}, S_OK, false},
        {"status refused", &good, [] { dvtest::FailSoundCall(SoundCall::kGetStatus, DSERR_GENERIC, 1); }, {"사운드버퍼에 상태를 얻어올수 없습니다.", kNoBuffer}, S_OK, false},
        {"lock refused", &good, [] { dvtest::FailSoundCall(SoundCall::kLock, DSERR_INVALIDCALL, 1); }, {kNoBuffer}, S_OK, false},
        {"play refused", &good, [] { dvtest::FailSoundCall(SoundCall::kPlay, DSERR_PRIOLEVELNEEDED, 1); }, {"사운드플레이에 실패했습니다."}, DSERR_PRIOLEVELNEEDED, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_.ReleaseChannels();
        if (c.file) set_.OpenWave(c.file->c_str());
        TakeMessages();
        const size_t blocks = dvtest::LiveGlobalBlocks();
        c.arrange();
        EXPECT_EQ(set_.StartChannel(0), c.result);
        dvtest::SetLargestGlobalAlloc(SIZE_MAX);
        dvtest::ClearSoundFailures();
        EXPECT_EQ(TakeMessages(), c.messages);
        EXPECT_EQ(dvtest::LiveGlobalBlocks(), blocks);
        EXPECT_EQ(Buffer(0) != nullptr, c.keepsBuffer);
        EXPECT_FALSE(set_.IsChannelPlaying(0));
        EXPECT_EQ(Pull(4), std::vector<int16_t>(8, 0));
    }
}

// A set without a device (no set-up, or one that stopped at a missing window) builds nothing
// and says so once.
TEST_F(ChannelsTest, WithoutADeviceAStartSaysThereIsNoBuffer) {
    CSoundChannels alone;
    alone.SetEngine(&record_, nullptr);
    alone.CreateChannels(0);
    ASSERT_EQ(alone.OpenWave(Write("a.wav", StereoWave(Ramp(4, 100))).c_str()), S_OK);
    const size_t blocks = dvtest::LiveGlobalBlocks();
    EXPECT_EQ(alone.ReloadAndPlay(0, 0, 0), 1);
    EXPECT_EQ(alone.StartChannel(0), S_OK);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{kNoBuffer, kNoBuffer}));
    EXPECT_EQ(alone.GetChannel(0)->buffer, nullptr);
    EXPECT_EQ(dvtest::LiveGlobalBlocks(), blocks);
}

TEST_F(ChannelsTest, ALostBufferIsAskedBackABoundedNumberOfTimes) {
    dvtest::InstallTestClock(1000);
    const std::vector<int16_t> a = Ramp(4, 100);
    Start(Write("a.wav", StereoWave(a)));
    dvtest::LoseSoundBuffer(Buffer(0), 3);
    EXPECT_EQ(set_.RestoreChannel(0), S_OK);
    EXPECT_EQ(GetTickCount(), 1030u);  // 10 ms after each refusal

    // A buffer that never comes back: the restore gives up after about a second. The next
    // start builds the channel afresh.
    dvtest::LoseSoundBuffer(Buffer(0), std::numeric_limits<int>::max());
    EXPECT_EQ(set_.RestoreChannel(0), DSERR_BUFFERLOST);
    EXPECT_EQ(GetTickCount(), 2030u);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    EXPECT_EQ(set_.StartChannel(0), S_OK);
    EXPECT_EQ(Pull(4), Played(a, 4));
}

}  // namespace
