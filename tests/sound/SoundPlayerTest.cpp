// The music player and the round-robin effect player sharing one device, as the container sets
// them up: music looping or not, replaying channels, and the effects' turns across loads that
// fail or do not play.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EffectPlayer.h"
#include "MusicPlayer.h"
#include "SoundTestSupport.h"

namespace {

using namespace fixtures;

class PlayerTest : public SoundTest {
  protected:
    void SetUp() override {
        SoundTest::SetUp();
        MakePlayers();
    }
    void TearDown() override {
        DropPlayers();
        SoundTest::TearDown();
    }
    void MakePlayers() {
        music_ = std::make_unique<CMusicPlayer>(&record_);
        effects_ = std::make_unique<CEffectPlayer>(&record_);
        ASSERT_EQ(music_->InitDirectSound(), S_OK);
        effects_->SetDirectSound(music_->GetDirectSound());
    }
    void DropPlayers() {
        if (music_) music_->ShutdownDirectSound();
        effects_.reset();
        music_.reset();
    }
    std::vector<int16_t> Pull(size_t frames) {
        return SoundTest::Pull(music_->GetDirectSound(), frames);
    }

    std::unique_ptr<CMusicPlayer> music_;
    std::unique_ptr<CEffectPlayer> effects_;
};

TEST_F(PlayerTest, MusicLoopsWhenAskedAndReplaysOnlyItsOneChannel) {
    const std::vector<int16_t> a = Ramp(4, 100), b = Ramp(3, 1000);
    const std::string pathA = Write("a.wav", StereoWave(a));
    const std::string pathB = Write("b.wav", StereoWave(b));
    EXPECT_EQ(music_->LoadAndPlayWave(pathA.c_str(), 1, 0, 1), 0);
    EXPECT_EQ(Pull(10), Played(a, 10, 3));
    EXPECT_TRUE(music_->IsChannelPlaying(0));

    // Loading without playing now changes the loop byte only.
    EXPECT_EQ(music_->LoadAndPlayWave(pathB.c_str(), 0, 0, 0), 0);
    EXPECT_EQ(Pull(4), (std::vector<int16_t>{a[4], a[5], a[6], a[7], a[0], a[1], a[2], a[3]}));

    EXPECT_EQ(music_->LoadAndPlayWave(pathB.c_str(), 1, 0, 0), 0);
    EXPECT_EQ(Pull(5), Played(b, 5));
    EXPECT_FALSE(music_->IsChannelPlaying(0));

    for (const int refused : {1, -1}) {
        EXPECT_EQ(music_->PlayChannel(refused), 0);
        EXPECT_EQ(Pull(2), std::vector<int16_t>(4, 0));
    }
    EXPECT_EQ(music_->PlayChannel(0), 0);
    EXPECT_EQ(Pull(5), Played(b, 5));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
}

TEST_F(PlayerTest, EffectsTakeTheChannelsInTurnEvenWhenALoadFails) {
    const std::vector<int16_t> a = Ramp(4, 100), b = Ramp(4, 1000), c = Ramp(4, 3000);
    const std::string pathA = Write("a.wav", StereoWave(a));
    const std::string pathB = Write("b.wav", StereoWave(b));
    const std::string pathC = Write("c.wav", StereoWave(c));
    const std::string missing = scratch_.Path("missing.wav");
    struct Load {
        const std::string* file;
        uint8_t playNow, loop;
        uint8_t nextChannel;
        std::vector<std::string> messages;
    };
    // clang-format off
    const Load loads[] = {
        {&pathA, 1, 0, 1, {}},
        {&missing, 1, 0, 2, {kOpenFailed, kReadFailed, kNoBuffer}},
        {&pathB, 1, 1, 0, {}},
        // Not played now: the loop byte of the channel whose turn is next, nothing else.
        {&pathC, 0, 1, 0, {}},
        {&pathC, 2, 1, 0, {}},
    };
    // clang-format on
    for (const Load& load : loads) {
        EXPECT_EQ(effects_->LoadAndPlayWave(load.file->c_str(), load.playNow, 1, load.loop), 0);
        EXPECT_EQ(effects_->GetNextChannel(), load.nextChannel) << *load.file;
        EXPECT_EQ(TakeMessages(), load.messages) << *load.file;
    }
    EXPECT_EQ(effects_->GetChannel(0)->loop, 1);
    EXPECT_EQ(effects_->GetChannel(1)->buffer, nullptr);
    // Channel 0 plays a once, channel 2 loops b.
    EXPECT_EQ(Pull(6), Sum({Played(a, 6), Played(b, 6, 2)}, 6));

    // A replay rebuilds the channel from the current sound (b) with its loop byte.
    EXPECT_EQ(effects_->PlayChannel(0), 0);
    EXPECT_EQ(effects_->PlayChannel(3), 0);
    EXPECT_EQ(effects_->PlayChannel(-1), 0);
    EXPECT_EQ(Pull(4), Sum({Played(b, 4, 2), {b[4], b[5], b[6], b[7], b[0], b[1], b[2], b[3]}}, 4));

    // The fourth played load comes round to channel 0 again.
    EXPECT_EQ(effects_->LoadAndPlayWave(pathC.c_str(), 1, 1, 0), 0);
    EXPECT_EQ(effects_->GetNextChannel(), 1);
    EXPECT_EQ(effects_->GetChannel(0)->loop, 0);
    EXPECT_TRUE(effects_->IsChannelPlaying(0));
    EXPECT_TRUE(effects_->IsChannelPlaying(2));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
}

TEST_F(PlayerTest, AnEffectPlayerWithoutChannelsPlaysNothing) {
    DropPlayers();
    record_.soundChannels = 0;
    MakePlayers();
    const std::string path = Write("a.wav", StereoWave(Ramp(4, 100)));
    for (int load = 0; load < 3; ++load) {
        EXPECT_EQ(effects_->LoadAndPlayWave(path.c_str(), 1, 1, 1), 0);
        EXPECT_EQ(effects_->GetNextChannel(), 0);
    }
    EXPECT_EQ(effects_->PlayChannel(0), 0);
    EXPECT_EQ(Pull(4), std::vector<int16_t>(8, 0));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
}

}  // namespace
