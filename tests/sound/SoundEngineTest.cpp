// Sound in a created engine: the DirectSound set-up with each step failing (its message, its
// result, what creation does, and what the engine's end leaves), an engine without a window, the
// root's sound operations heard in the mix, and many engines made and destroyed while playing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EffectPlayer.h"
#include "EngineContainer.h"
#include "EngineObject.h"
#include "MusicPlayer.h"
#include "SoundTestSupport.h"

namespace {

using namespace fixtures;
using dvtest::SoundCall;

constexpr char kNoWindow[] = "윈도우 핸들값이 NULL입니다.";

// An engine core made with a record (or the defaults on a window), destroyed with the object.
struct Engine {
    CEngineObject core;
    bool created;
    Engine(const _ENGINE* record, HWND window) : created(core.CreateEngine(record, window)) {}
    ~Engine() { core.DestroyEngine(); }
    CMusicPlayer* music() const { return core.GetContainer()->GetMusicPlayer(); }
    CEffectPlayer* effects() const { return core.GetContainer()->GetEffectPlayer(); }
    IDirectSound* device() const { return music()->GetDirectSound(); }
};

using EngineSoundTest = SoundTest;

TEST_F(EngineSoundTest, EachFailingSetUpStepShowsItsMessageAndFailsTheCreation) {
    const Resources before;
    struct Case {
        SoundCall call;
        const char* message;
        HRESULT result;
    };
    // clang-format off
    const Case cases[] = {
        {SoundCall::kCoInitialize, "다이렉트사운드 초기화에 실패했습니다.", E_OUTOFMEMORY},
        {SoundCall::kDirectSoundCreate, "다이렉트사운드 생성에 실패했습니다.", DSERR_NODRIVER},
        {SoundCall::kSetCooperativeLevel, "협조레벨 설정을 실패했습니다.", DSERR_INVALIDPARAM},
        {SoundCall::kCreateSoundBuffer, "다이렉트사운드버퍼 생성에 실패했습니다.", DSERR_OUTOFMEMORY},
        {SoundCall::kSetFormat, "다이렉트사운드버퍼 포맷설정에 실패했습니다.", DSERR_BADFORMAT},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        dvtest::FailSoundCall(c.call, c.result);
        {
            CMusicPlayer player(&record_);
            EXPECT_EQ(player.InitDirectSound(), c.result);
            player.ShutdownDirectSound();
        }
        {
            Engine engine(nullptr, window_->get());
            EXPECT_FALSE(engine.created);
            EXPECT_EQ(engine.effects()->GetDirectSound(), nullptr);
        }
        dvtest::ClearSoundFailures();
        const std::vector<dvtest::MessageBoxEntry> boxes = dvtest::MessageBoxLog();
        ASSERT_EQ(boxes.size(), 2u);
        for (const dvtest::MessageBoxEntry& box : boxes) {
            EXPECT_EQ(box.text, c.message);
            EXPECT_EQ(box.caption, kCaption);
            EXPECT_EQ(box.owner, window_->get());
        }
        dvtest::ClearMessageBoxLog();
        // The device, its primary buffer and COM are all given back.
        EXPECT_EQ(Resources{}, before);
    }
}

// The host holds COM on its thread throughout: the engine's set-up adds one initialisation and
// its end takes exactly that one back, and an engine that never initialised COM takes none.
TEST_F(EngineSoundTest, SetUpKeepsCOMBalancedAndWithoutAWindowTouchesNothing) {
    const Resources before;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    {
        Engine engine(nullptr, window_->get());
        EXPECT_TRUE(engine.created);
        EXPECT_NE(engine.device(), nullptr);
        EXPECT_EQ(engine.effects()->GetDirectSound(), engine.device());
        EXPECT_EQ(dvtest::ComInitCount(), 2);
    }
    EXPECT_EQ(dvtest::ComInitCount(), 1);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});

    // A record that asks for sound without a window: one message, no COM, no device, and the
    // creation goes on; a sound then finds no buffer to play in.
    record_.hWnd = nullptr;
    {
        Engine engine(&record_, nullptr);
        EXPECT_TRUE(engine.created);
        EXPECT_EQ(TakeMessages(), std::vector<std::string>{kNoWindow});
        EXPECT_EQ(dvtest::ComInitCount(), 1);
        EXPECT_EQ(engine.device(), nullptr);
        const std::string path = Write("a.wav", StereoWave(Ramp(4, 100)));
        EXPECT_EQ(engine.core.PlayMusic(path.c_str(), 1, 1), 0);
        EXPECT_EQ(engine.core.PlayEffect(path.c_str(), 1, 0), 0);
        EXPECT_EQ(TakeMessages(), (std::vector<std::string>{kNoBuffer, kNoBuffer}));
        EXPECT_EQ(engine.effects()->GetNextChannel(), 1);
    }
    EXPECT_EQ(dvtest::ComInitCount(), 1);
    CoUninitialize();
    EXPECT_EQ(Resources{}, before);
}

TEST_F(EngineSoundTest, TheRootsSoundOperationsReachThePlayers) {
    const std::vector<int16_t> music = Ramp(8, 100), hit = Ramp(4, 1000), bell = Ramp(6, 3000);
    const std::string musicPath = Write("music.wav", StereoWave(music));
    const std::string hitPath = Write("hit.wav", StereoWave(hit));
    const std::string bellPath = Write("bell.wav", StereoWave(bell));
    Engine engine(nullptr, window_->get());
    ASSERT_TRUE(engine.created);
    CEngineObject& core = engine.core;
    CEffectPlayer& effects = *engine.effects();
    const auto pull = [&](size_t frames) { return Pull(engine.device(), frames); };
    const auto volume = [](const CSoundChannels& player, uint8_t channel) {
        LONG level = 1;
        player.GetChannel(channel)->buffer->GetVolume(&level);
        return level;
    };

    EXPECT_EQ(core.PlayMusic(musicPath.c_str(), 1, 1), 0);
    EXPECT_EQ(core.PlayEffect(hitPath.c_str(), 1, 1), 0);
    EXPECT_EQ(core.PlayEffect(bellPath.c_str(), 1, 0), 0);
    EXPECT_EQ(pull(4), Sum({Played(music, 4), Played(hit, 4), Played(bell, 4)}, 4));

    // Paused music keeps its place while the effects go on.
    core.PauseMusic(1);
    EXPECT_EQ(pull(2), Sum({Played(hit, 2), {bell[8], bell[9], bell[10], bell[11]}}, 2));
    core.PauseMusic(0);
    core.PauseEffects(1);
    EXPECT_EQ(pull(4), (std::vector<int16_t>(music.begin() + 8, music.end())));
    core.PauseEffect(1, 0);
    EXPECT_FALSE(effects.IsChannelPlaying(0));
    EXPECT_TRUE(effects.IsChannelPlaying(1));
    core.PauseEffects(0);
    EXPECT_TRUE(effects.IsChannelPlaying(0));

    // Stopping rewinds: the looping music starts over when resumed.
    core.StopMusic();
    core.StopEffects();
    EXPECT_EQ(pull(2), std::vector<int16_t>(4, 0));
    core.PauseMusic(0);
    EXPECT_EQ(pull(2), Played(music, 2));
    core.PauseEffect(0, 0);
    core.StopEffect(0);
    EXPECT_FALSE(effects.IsChannelPlaying(0));

    core.SetMusicVolume(0);
    EXPECT_EQ(volume(*engine.music(), 0), -5000);
    core.SetEffectsVolume(-6000);
    EXPECT_EQ(volume(effects, 0), -10000);
    EXPECT_EQ(volume(effects, 1), -10000);
    core.SetEffectVolume(1, 5000);
    EXPECT_EQ(volume(effects, 1), 0);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
}

// Every engine gives back its device, mixer thread, sound files, sample blocks and COM, and
// (under the sanitizer build) its memory.
TEST_F(EngineSoundTest, AHundredEnginesMadeAndDestroyedWhilePlayingLeaveNothingBehind) {
    const std::string musicPath = Write("music.wav", StereoWave(Ramp(64, 100)));
    const std::string hitPath = Write("hit.wav", StereoWave(Ramp(16, 1000)));
    const Resources before;
    for (int round = 0; round < 100; ++round) {
        Engine engine(nullptr, window_->get());
        ASSERT_TRUE(engine.created);
        engine.core.PlayMusic(musicPath.c_str(), 1, 1);
        for (int effect = 0; effect < 4; ++effect) engine.core.PlayEffect(hitPath.c_str(), 1, 0);
        ASSERT_TRUE(engine.music()->IsChannelPlaying(0));
        ASSERT_TRUE(engine.effects()->IsChannelPlaying(0));
        Pull(engine.device(), 8);
    }
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    EXPECT_EQ(Resources{}, before);
}

}  // namespace
