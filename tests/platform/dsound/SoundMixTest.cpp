// What the software mixer makes of playing buffers: levels, pan, volume, sums and clipping,
// looping, stop and resume, frequency; pulled from the null output frame by frame.
#include <cmath>

#include "PlatformObjects.h"
#include "SoundFixture.h"

using fixtures::Fill;
using fixtures::PcmFormat;
using fixtures::SecondaryDescription;
using fixtures::SoundTest;

using SoundMixTest = SoundTest;

namespace {

// count is a number of samples, not of frames. Pull returns left and right interleaved, so an
// expected mix of 8 frames needs 16 values.
std::vector<int16_t> Repeat(int16_t value, size_t count) {
    return std::vector<int16_t>(count, value);
}

// value i * 100 at frame i.
std::vector<int16_t> Ramp(size_t frames) {
    // Frame 327 holds 32700, the last value that fits in 16 bits. A longer ramp wraps in the cast,
    // which matters only to a test that checks samples; the thread test takes 2048 values and
    // checks none.
    std::vector<int16_t> samples(frames);
    for (size_t i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>(i * 100);
    return samples;
}

// Turns an attenuation into an amplitude factor: 100 steps a decibel and 20 decibels a factor of
// ten make the divisor 2000. For 10000 at -600 the factor is 10^-0.3, about 0.5012, and the result
// rounds to 5012; at -2000 it is exactly a tenth.
int16_t Expected(double level, double hundredthsOfDb) {
    return static_cast<int16_t>(std::lround(level * std::pow(10.0, hundredthsOfDb / 2000.0)));
}

}  // namespace

// Puts the same 64 frames through each sample layout and compares whole sides of the mix. The
// 8-bit levels are moved to a centre of zero and scaled by 256: 192 gives 64 * 256 = 16384, 0
// gives -32768 and 255 gives 127 * 256 = 32512, so the top of the 8-bit range stays below 32767.
TEST_F(SoundMixTest, EachFormatPlaysAtItsLevelOnBothSides) {
    const std::vector<int16_t> mono16 = Repeat(1000, 64);
    const std::vector<uint8_t> mono8(64, 128 + 64);  // unsigned around 128
    std::vector<int16_t> stereo16;
    std::vector<uint8_t> stereo8;
    for (int i = 0; i < 64; ++i) {
        stereo16.insert(stereo16.end(), {-3000, 7000});
        stereo8.insert(stereo8.end(), {0, 255});
    }
    struct Case {
        const char* name;
        const void* bytes;
        // In bytes: 64 frames times the channels times the bytes of a sample, so 16-bit stereo
        // takes 256.
        DWORD size;
        WORD channels, bits;
        int16_t left, right;
    };
    // clang-format off
    const Case cases[] = {
        {"16-bit mono",   mono16.data(),   128, 1, 16,   1000,  1000},
        {"8-bit mono",    mono8.data(),    64,  1, 8,    16384, 16384},
        {"16-bit stereo", stereo16.data(), 256, 2, 16,  -3000,  7000},
        {"8-bit stereo",  stereo8.data(),  128, 2, 8,  -32768, 32512},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IDirectSoundBuffer* buffer = BufferOf(c.bytes, c.size, c.channels, c.bits);
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        const std::vector<int16_t> mix = Pull(64);
        EXPECT_EQ(Side(mix, 0), Repeat(c.left, 64));
        EXPECT_EQ(Side(mix, 1), Repeat(c.right, 64));
        // The buffer was not looping and all of its 64 frames are used up, so the next frame is
        // silence on both sides. This also means that it adds nothing to the next case's mix.
        EXPECT_EQ(Pull(1), Repeat(0, 2));  // played out
    }
}

// Volume lowers both sides. A positive pan lowers only the left side and a negative one only the
// right, and the side it points to keeps its level. The two add up in decibels: volume -600 with
// pan 1400 puts the left at -2000, which is 1000, while the right stays at -600, which is 5012. At
// -10000 a level of 10000 must come out as zero.
TEST_F(SoundMixTest, VolumeAndPanAttenuateInHundredthsOfADecibel) {
    IDirectSoundBuffer* buffer = Mono16(Repeat(10000, 16));
    ASSERT_NE(buffer, nullptr);
    struct Case {
        LONG volume, pan;
        int16_t left, right;
    };
    // clang-format off
    const Case cases[] = {
        {0,      0,      10000,                 10000},
        {-600,   0,      Expected(10000, -600), Expected(10000, -600)},
        {-2000,  0,      1000,                  1000},
        {-10000, 0,      0,                     0},
        {0,      600,    Expected(10000, -600), 10000},
        {0,      -2000,  10000,                 1000},
        {0,      10000,  0,                     10000},
        {0,      -10000, 10000,                 0},
        {-600,   1400,   1000,                  Expected(10000, -600)},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << c.volume << ", pan " << c.pan);
        ASSERT_EQ(buffer->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(buffer->SetPan(c.pan), DS_OK);
        // One buffer serves all the cases and each case pulls its full 16 frames, so it is put
        // back to its first frame before it plays again.
        ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
        ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
        const std::vector<int16_t> mix = Pull(16);
        EXPECT_EQ(Side(mix, 0), Repeat(c.left, 16));
        EXPECT_EQ(Side(mix, 1), Repeat(c.right, 16));
    }
}

// The sum is limited to the 16-bit range instead of wrapping: 20000 + 20000 stops at 32767. The
// last case adds the two extremes to -1, which shows that a sum inside the range comes through
// unscaled even when both inputs are at full level.
TEST_F(SoundMixTest, PlayingBuffersAreSummedAndClipped) {
    struct Case {
        int16_t a, b, sum;
    };
    // clang-format off
    const Case cases[] = {
        {1000,   2000,   3000},
        {20000,  20000,  32767},
        {-20000, -20000, -32768},
        {32767,  -32768, -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
        IDirectSoundBuffer* a = Mono16(Repeat(c.a, 8));
        IDirectSoundBuffer* b = Mono16(Repeat(c.b, 8));
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(a->Play(0, 0, 0), DS_OK);
        ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
        // A mono buffer sounds on both sides, hence 16 values for 8 frames. The buffers of earlier
        // cases have used up their 8 frames by now, so only this pair is heard.
        EXPECT_EQ(Pull(8), Repeat(c.sum, 16));
    }
    // A stopped buffer adds nothing.
    IDirectSoundBuffer* quiet = Mono16(Repeat(5000, 8));
    // Both buffers are started before one is stopped, so the expected 300 shows that Stop takes
    // the other's 5000 out of the mix; with both playing it would be 5300.
    IDirectSoundBuffer* loud = Mono16(Repeat(300, 8));
    ASSERT_NE(loud, nullptr);
    ASSERT_EQ(loud->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(quiet->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(quiet->Stop(), DS_OK);
    EXPECT_EQ(Pull(8), Repeat(300, 16));
}

TEST_F(SoundMixTest, LoopingRunsAcrossTheEndAndOnceStopsRewound) {
    IDirectSoundBuffer* buffer = Mono16(Ramp(10));
    ASSERT_NE(buffer, nullptr);
    // Positions are byte offsets, here frame 7 of 2-byte mono samples.
    ASSERT_EQ(buffer->SetCurrentPosition(2 * 7), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Status(buffer), DWORD{DSBSTATUS_PLAYING | DSBSTATUS_LOOPING});
    const std::vector<int16_t> expected{700, 800, 900, 0,   100, 200, 300, 400, 500,
                                        600, 700, 800, 900, 0,   100, 200, 300, 400,
                                        500, 600, 700, 800, 900, 0,   100};
    // Three frames lead to the end, two full turns take 20 more and the last two are frames 0 and
    // 1. The play position is therefore frame 2, at byte 4.
    EXPECT_EQ(Side(Pull(25), 0), expected);
    EXPECT_EQ(PlayPosition(buffer), 2u * 2);

    // Played once, it stops at its end and starts from the beginning the next time.
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    // Play without the looping flag, on a buffer that is still looping, ends the looping but keeps
    // the position: frames 2 to 9 follow, then two frames of silence.
    EXPECT_EQ(Side(Pull(10), 0),
              (std::vector<int16_t>{200, 300, 400, 500, 600, 700, 800, 900, 0, 0}));
    EXPECT_EQ(Status(buffer), 0u);
    EXPECT_EQ(PlayPosition(buffer), 0u);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Side(Pull(3), 0), (std::vector<int16_t>{0, 100, 200}));
}

// Follows one position through play, repeated play, stop and resume. The ramp makes each frame's
// value tell its index, so a skipped or repeated frame shows up in the samples.
TEST_F(SoundMixTest, StopKeepsThePositionAndPlayGoesOnFromIt) {
    IDirectSoundBuffer* buffer = Mono16(Ramp(20));
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Side(Pull(4), 0), (std::vector<int16_t>{0, 100, 200, 300}));
    // Playing a playing buffer does not restart it.
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Side(Pull(2), 0), (std::vector<int16_t>{400, 500}));
    ASSERT_EQ(buffer->Stop(), DS_OK);
    EXPECT_EQ(Status(buffer), 0u);
    // Four frames and then two were pulled, so the buffer stands at frame 6, byte 12.
    EXPECT_EQ(PlayPosition(buffer), 6u * 2);
    // Mixing goes on while the buffer is stopped, but the buffer's position does not: the next
    // Play begins at frame 6 and not at frame 11.
    EXPECT_EQ(Pull(5), Repeat(0, 10));
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Side(Pull(3), 0), (std::vector<int16_t>{600, 700, 800}));
    // Stop and rewind, as a channel's stop does.
    ASSERT_EQ(buffer->Stop(), DS_OK);
    ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Side(Pull(2), 0), (std::vector<int16_t>{0, 100}));
}

// The step through a buffer is its frequency divided by the mix rate, and a change of frequency
// takes effect from the current position without a restart.
TEST_F(SoundMixTest, EachBufferStepsAtItsOwnFrequency) {
    IDirectSoundBuffer* buffer = Mono16(Ramp(40));
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(buffer->SetFrequency(2 * kRate), DS_OK);
    // At twice the mix rate every second frame is taken, and four mix frames move the position by
    // eight.
    EXPECT_EQ(Side(Pull(4), 0), (std::vector<int16_t>{0, 200, 400, 600}));
    EXPECT_EQ(PlayPosition(buffer), 8u * 2);
    ASSERT_EQ(buffer->SetFrequency(kRate / 2), DS_OK);  // between frames: interpolated
    // Half a frame a step: positions 8, 8.5, 9 and 9.5 give 800, 850, 900 and 950, and the
    // position ends at frame 10.
    EXPECT_EQ(Side(Pull(4), 0), (std::vector<int16_t>{800, 850, 900, 950}));
    EXPECT_EQ(PlayPosition(buffer), 10u * 2);
    // The constant brings back the rate of the buffer's own format, and GetFrequency then reports
    // that rate and not the constant.
    ASSERT_EQ(buffer->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    DWORD frequency = 0;
    ASSERT_EQ(buffer->GetFrequency(&frequency), DS_OK);
    EXPECT_EQ(frequency, kRate);
    EXPECT_EQ(Side(Pull(2), 0), (std::vector<int16_t>{1000, 1100}));

    // A buffer of another rate plays at its own; a looping one interpolates its last frame
    // toward its first.
    IDirectSoundBuffer* slow = Mono16({0, 1000, 2000, 3000}, kRate / 2);
    ASSERT_NE(slow, nullptr);
    // The first buffer loops, so without this stop it would be added to the samples expected
    // below.
    ASSERT_EQ(buffer->Stop(), DS_OK);
    ASSERT_EQ(slow->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Four frames at half the rate last eight mix frames. The eighth lies halfway between the last
    // frame and the first, (3000 + 0) / 2 = 1500, and the ninth is frame 0 again.
    EXPECT_EQ(Side(Pull(10), 0),
              (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 2500, 3000, 1500, 0, 500}));
}

TEST_F(SoundMixTest, ThePrimaryFormatSetsTheMixRate) {
    // A primary buffer is described without a size or a format; the format is given afterwards
    // through SetFormat.
    DSBUFFERDESC description{};
    description.dwSize = sizeof(description);
    description.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(device_->CreateSoundBuffer(&description, &primary, nullptr), DS_OK);
    WAVEFORMATEX format = PcmFormat(2 * kRate, 2, 16);
    ASSERT_EQ(primary->SetFormat(&format), DS_OK);
    EXPECT_EQ(dvtest::MixRate(device_), 2 * kRate);
    // The mix rate belongs to the device and outlasts this reference, as the samples below show.
    primary->Release();
    // A buffer at the old rate now takes two mix frames a frame.
    IDirectSoundBuffer* buffer = Mono16({0, 1000, 2000, 3000});
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    // Unlike a looping buffer, one played once has nothing after its last frame to move toward, so
    // 3000 is held for the final half step instead of falling to 1500.
    EXPECT_EQ(Side(Pull(8), 0), (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 2500, 3000, 3000}));
}

TEST_F(SoundMixTest, ALostBufferIsSilentUntilRestoredAndFilledAgain) {
    const std::vector<int16_t> samples = Repeat(4000, 32);
    IDirectSoundBuffer* buffer = Mono16(samples);
    ASSERT_NE(buffer, nullptr);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // The second argument is the number of Restore calls that still fail: two are refused below
    // and the third succeeds.
    dvtest::LoseSoundBuffer(buffer, 2);
    // The loss also ends playback: the playing and looping flags are gone, and a restored buffer
    // has to be played again.
    EXPECT_EQ(Status(buffer), DWORD{DSBSTATUS_BUFFERLOST});
    EXPECT_EQ(Pull(8), Repeat(0, 16));
    EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DSERR_BUFFERLOST);
    void* part = nullptr;
    DWORD bytes = 0;
    EXPECT_EQ(buffer->Lock(0, 64, &part, &bytes, nullptr, nullptr, 0), DSERR_BUFFERLOST);
    // The restore loop of a caller: lost until the device gives the buffer back.
    EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
    EXPECT_EQ(buffer->Restore(), DS_OK);
    EXPECT_EQ(Status(buffer), 0u);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Pull(8), Repeat(0, 16));  // its samples went with it
    // Fills all 32 frames while the buffer loops. They hold one value, so the expected mix does
    // not depend on where the position stands.
    Fill(buffer, samples.data(), 64);
    EXPECT_EQ(Pull(8), Repeat(4000, 16));
    EXPECT_EQ(buffer->Restore(), DS_OK);  // not lost: nothing to do
}

TEST_F(SoundMixTest, ReleasingAPlayingBufferStopsItAndBuffersKeepTheirDevice) {
    IDirectSoundBuffer* kept = Mono16(Repeat(100, 64));
    ASSERT_NE(kept, nullptr);
    WAVEFORMATEX format = PcmFormat(kRate, 1, 16);
    const DSBUFFERDESC description = SecondaryDescription(&format, 128);
    IDirectSoundBuffer* released = nullptr;
    // Made directly through the device, since the test gives up this reference itself.
    ASSERT_EQ(device_->CreateSoundBuffer(&description, &released, nullptr), DS_OK);
    const std::vector<int16_t> loud = Repeat(9000, 64);
    Fill(released, loud.data(), 128);
    ASSERT_EQ(kept->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    ASSERT_EQ(released->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Pull(4), Repeat(9100, 8));
    EXPECT_EQ(released->Release(), 0u);
    // Had the released buffer still been in the mix, these samples would be 9100 as before.
    EXPECT_EQ(Pull(4), Repeat(100, 8));

    // The device's own reference goes; the buffer still plays through it.
    EXPECT_EQ(device_->Release(), 1u);
    EXPECT_EQ(Pull(4), Repeat(100, 8));
    // The test has taken over the release of both objects, so the list and the device pointer are
    // emptied and the fixture is left with no pointer to something that is gone.
    buffers_.clear();
    EXPECT_EQ(kept->Release(), 0u);  // the last reference: the device goes with it
    device_ = nullptr;
}

// The mixer's own thread runs against the null output at the real rate while buffers are
// made, played, changed and released: nothing here waits, the sanitizers watch.
TEST(SoundThreadTest, BuffersChangeWhileTheMixerRuns) {
    // Set before the device is created, and checked through AudioOutputName below, so that the
    // test needs no sound hardware.
    setenv("DRAVIK_AUDIO", "null", 1);
    dvtest::ResetPlatform();
    fixtures::TestWindow window;
    IDirectSound* device = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    ASSERT_STREQ(dvtest::AudioOutputName(device), "null");
    ASSERT_EQ(device->SetCooperativeLevel(window.get(), DSSCL_PRIORITY), DS_OK);
    WAVEFORMATEX format = PcmFormat(44100, 2, 16);
    const DSBUFFERDESC description = SecondaryDescription(&format, 4096);
    const std::vector<int16_t> samples = Ramp(2048);
    for (int round = 0; round < 200; ++round) {
        IDirectSoundBuffer* buffer = nullptr;
        ASSERT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
        Fill(buffer, samples.data(), 4096);
        // Odd rounds loop, so those buffers are still playing when they are released at the end of
        // the round. Even rounds play once.
        buffer->Play(0, 0, round % 2 ? DSBPLAY_LOOPING : 0);
        // Over the rounds the frequency runs from 11025 to 30925, the pan from -5000 to 4950 and
        // the volume from 0 to -1990. The position reaches 3980, which is inside the 4096 bytes,
        // and as a multiple of 20 it always falls on a 4-byte frame.
        buffer->SetFrequency(11025 + 100 * round);
        buffer->SetPan(round * 50 - 5000);
        buffer->SetVolume(-round * 10);
        buffer->SetCurrentPosition(static_cast<DWORD>(round * 20));
        EXPECT_EQ(buffer->Release(), 0u);
    }
    // A count of zero shows that none of the 200 released buffers still holds the device.
    EXPECT_EQ(device->Release(), 0u);
}
