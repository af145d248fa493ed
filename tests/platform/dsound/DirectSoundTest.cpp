// The DirectSound calls themselves: COM initialisation, creation, refusals of bad arguments,
// locking, the primary buffer, and calls made to fail through the test hooks.
#include <functional>
#include <thread>

#include "SoundFixture.h"

using fixtures::Fill;
using fixtures::PcmFormat;
using fixtures::SecondaryDescription;
using fixtures::SoundTest;

using DirectSoundTest = SoundTest;

namespace {

// The zeroed fields matter: dwBufferBytes and lpwfxFormat must stay 0 and null, because a primary
// description with either one set is refused with DSERR_INVALIDPARAM, as the table in
// BadDescriptionsAreRefused checks. No control flag is set either, which is why SetVolume on such
// a buffer later gives DSERR_CONTROLUNAVAIL.
DSBUFFERDESC PrimaryDescription() {
    DSBUFFERDESC description{};
    description.dwSize = sizeof(description);
    description.dwFlags = DSBCAPS_PRIMARYBUFFER;
    return description;
}

}  // namespace

// A plain TEST without the fixture, so it resets the platform itself and starts from a known
// count. The count on this thread goes to 2, is left there by the other thread and by both refused
// calls, and is then taken down to 0.
TEST(ComTest, InitialisationIsCountedPerThread) {
    dvtest::ResetPlatform();
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);  // already: counts all the same
    EXPECT_EQ(dvtest::ComInitCount(), 2);
    // The new thread sees 0 although this one stands at 2, and its first call gives S_OK rather
    // than S_FALSE. It undoes its own call, and the join makes it finish before this thread's
    // count is looked at again.
    std::thread([] {
        EXPECT_EQ(dvtest::ComInitCount(), 0);
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        CoUninitialize();
    }).join();
    // The argument is reserved and must be null, so the address of any variable will do to provoke
    // the refusal. The check for 2 further down covers this call as well as the injected failure.
    int dummy = 0;
    EXPECT_EQ(CoInitialize(&dummy), E_INVALIDARG);
    // The last argument limits the failure to one call, so the later CoInitialize in this test is
    // not affected.
    dvtest::FailSoundCall(dvtest::SoundCall::kCoInitialize, E_OUTOFMEMORY, 1);
    EXPECT_EQ(CoInitialize(nullptr), E_OUTOFMEMORY);  // a failure does not count
    EXPECT_EQ(dvtest::ComInitCount(), 2);
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();  // one too many: nothing to undo
    EXPECT_EQ(dvtest::ComInitCount(), 0);
    // S_OK, not S_FALSE, shows that the surplus CoUninitialize left the count at 0 and not below
    // it: this call is again the first.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

TEST_F(DirectSoundTest, CreationTakesOnlyTheDefaultDeviceAndNoOuterObject) {
    // Starts as a non-null value that is not a real object, so that the null check after the
    // failed call proves the call cleared it.
    IDirectSound* other = reinterpret_cast<IDirectSound*>(1);
    // An interface identifier stands in the place of a device identifier here: it is non-null and
    // names no output device.
    EXPECT_EQ(DirectSoundCreate(&IID_IDirectSound, &other, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(DirectSoundCreate(nullptr, &other, device_), DSERR_NOAGGREGATION);
    EXPECT_EQ(DirectSoundCreate(nullptr, nullptr, nullptr), DSERR_INVALIDPARAM);
    EXPECT_STREQ(dvtest::AudioOutputName(device_), "null");
    EXPECT_EQ(dvtest::MixRate(device_), kRate);
    void* unknown = nullptr;
    ASSERT_EQ(device_->QueryInterface(IID_IUnknown, &unknown), S_OK);
    EXPECT_EQ(unknown, device_);
    // The successful QueryInterface added a reference. The pointer it gave equals device_, so
    // releasing device_ gives back that reference and leaves the fixture's own.
    device_->Release();
    // unknown still holds the old pointer at this point, so the null check below shows that a
    // failed query clears it. A failed query adds no reference, so there is nothing to release.
    EXPECT_EQ(device_->QueryInterface(IID_IDirectSoundBuffer, &unknown), E_NOINTERFACE);
    EXPECT_EQ(unknown, nullptr);
    // Cooperative levels need a window.
    EXPECT_EQ(device_->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
    // Zero and one above DSSCL_WRITEPRIMARY lie just outside the two ends of the accepted levels.
    // The window is valid in both calls, so the level alone causes the refusal.
    EXPECT_EQ(device_->SetCooperativeLevel(window_, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(device_->SetCooperativeLevel(window_, DSSCL_WRITEPRIMARY + 1), DSERR_INVALIDPARAM);
}

// Each round sets the variable, resets the platform and only then creates a device, so the new
// value is in place before either step could read it. Keep that order when adding a case.
TEST_F(DirectSoundTest, TheAudioSettingChoosesTheOutput) {
    dvtest::StopAudioConsumption(false);
    setenv("DRAVIK_AUDIO", "null", 1);
    dvtest::ResetPlatform();
    IDirectSound* device = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    EXPECT_STREQ(dvtest::AudioOutputName(device), "null");
    device->Release();
    // An unknown name is no error: creation still succeeds and the device falls back to the "null"
    // output.
    setenv("DRAVIK_AUDIO", "no-such-output", 1);
    dvtest::ResetPlatform();
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    EXPECT_STREQ(dvtest::AudioOutputName(device), "null");
    device->Release();
    // The environment belongs to the whole process, so the unknown name must not be left behind
    // for tests that run later.
    setenv("DRAVIK_AUDIO", "null", 1);
    dvtest::ResetPlatform();
}

// Each row of the table spoils one thing in an otherwise acceptable description, so the result can
// be put down to that one thing. The formats are built first because the rows hold pointers to
// them.
TEST_F(DirectSoundTest, BadDescriptionsAreRefused) {
    WAVEFORMATEX pcm = PcmFormat(kRate, 2, 16);
    WAVEFORMATEX floats = pcm;
    floats.wFormatTag = 3;
    WAVEFORMATEX bits24 = PcmFormat(kRate, 1, 24);
    WAVEFORMATEX channels3 = PcmFormat(kRate, 3, 16);
    WAVEFORMATEX badAlign = pcm;
    // Two channels of 16 bits take 2 * 16 / 8 = 4 bytes a frame, so 2 contradicts the other
    // fields. The sample layout itself is supported, hence DSERR_INVALIDPARAM and not
    // DSERR_BADFORMAT.
    badAlign.nBlockAlign = 2;
    WAVEFORMATEX slow = PcmFormat(DSBFREQUENCY_MIN - 1, 2, 16);
    WAVEFORMATEX fast = PcmFormat(DSBFREQUENCY_MAX + 1, 2, 16);
    const DWORD controls = DSBCAPS_CTRLVOLUME;
    struct Case {
        const char* name;
        DWORD size;  // of the description
        DWORD flags;
        DWORD bytes;
        WAVEFORMATEX* format;
        HRESULT result;
    };
    const DWORD s = sizeof(DSBUFFERDESC);
    // clang-format off
    const Case cases[] = {
        {"32-bit description size",   36, controls, 4096, &pcm, DSERR_INVALIDPARAM},
        {"no format",                 s, controls, 4096, nullptr, DSERR_INVALIDPARAM},
        {"float samples",             s, controls, 4096, &floats, DSERR_BADFORMAT},
        {"24-bit samples",            s, controls, 4096, &bits24, DSERR_BADFORMAT},
        {"three channels",            s, controls, 4096, &channels3, DSERR_BADFORMAT},
        {"block alignment",           s, controls, 4096, &badAlign, DSERR_INVALIDPARAM},
        {"rate below the range",      s, controls, 4096, &slow, DSERR_INVALIDPARAM},
        {"rate above the range",      s, controls, 4096, &fast, DSERR_INVALIDPARAM},
        {"no bytes",                  s, controls, 0, &pcm, DSERR_INVALIDPARAM},
        {"below the smallest size",   s, controls, DSBSIZE_MIN - 1, &pcm, DSERR_INVALIDPARAM},
        {"above the largest size",    s, controls, DSBSIZE_MAX + 1, &pcm, DSERR_INVALIDPARAM},
        {"hardware mixing",           s, DSBCAPS_LOCHARDWARE, 4096, &pcm, DSERR_CONTROLUNAVAIL},
        {"hardware and software",     s, DSBCAPS_LOCHARDWARE | DSBCAPS_LOCSOFTWARE, 4096, &pcm,
                                      DSERR_INVALIDPARAM},
        {"3D",                        s, DSBCAPS_CTRL3D, 4096, &pcm, DSERR_CONTROLUNAVAIL},
        {"an unknown flag",           s, 0x80000000u, 4096, &pcm, DSERR_INVALIDPARAM},
        {"primary with bytes",        s, DSBCAPS_PRIMARYBUFFER, 4096, nullptr, DSERR_INVALIDPARAM},
        {"primary with a format",     s, DSBCAPS_PRIMARYBUFFER, 0, &pcm, DSERR_INVALIDPARAM},
        {"primary with a control",    s, DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLFREQUENCY, 0, nullptr,
                                      DSERR_CONTROLUNAVAIL},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DSBUFFERDESC description = SecondaryDescription(c.format, c.bytes, c.flags);
        // Set after the helper has filled in the description, so that the row with size 36 can
        // replace the proper size.
        description.dwSize = c.size;
        // A non-null start value, so that the check for null proves that each refused call clears
        // the caller's pointer.
        IDirectSoundBuffer* buffer = reinterpret_cast<IDirectSoundBuffer*>(1);
        EXPECT_EQ(device_->CreateSoundBuffer(&description, &buffer, nullptr), c.result);
        EXPECT_EQ(buffer, nullptr);
    }
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(device_->CreateSoundBuffer(nullptr, &buffer, nullptr), DSERR_INVALIDPARAM);
    const DSBUFFERDESC good = SecondaryDescription(&pcm, 4096);
    EXPECT_EQ(device_->CreateSoundBuffer(&good, nullptr, nullptr), DSERR_INVALIDPARAM);
    // The device serves only as some non-null outer object. The description is good, so
    // aggregation is the sole reason for the refusal.
    EXPECT_EQ(device_->CreateSoundBuffer(&good, &buffer, device_), DSERR_NOAGGREGATION);
}

TEST_F(DirectSoundTest, ExtensiblePcmIsAcceptedAndOtherSubFormatsAreNot) {
    WAVEFORMATEXTENSIBLE extensible{};
    extensible.Format = PcmFormat(kRate, 1, 16);
    extensible.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    // The number of bytes that WAVEFORMATEXTENSIBLE adds after the WAVEFORMATEX at its start: 2
    // for the samples union, 4 for the channel mask and 16 for the sub-format.
    extensible.Format.cbSize = 22;
    extensible.Samples.wValidBitsPerSample = 16;
    extensible.dwChannelMask = SPEAKER_FRONT_CENTER;
    extensible.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;
    DSBUFFERDESC description = SecondaryDescription(&extensible.Format, 8);
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(device_->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
    // The pointer is kept here because the variable is handed to further CreateSoundBuffer calls
    // below, and a refused call overwrites it with null.
    buffers_.push_back(buffer);
    const int16_t samples[4] = {1200, 1200, 1200, 1200};
    Fill(buffer, samples, 8);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    // The 8 bytes are four mono samples. Pulling 4 frames gives 8 values, since each mono sample
    // comes out on both the left and the right side at its full value.
    EXPECT_EQ(Pull(4), std::vector<int16_t>(8, 1200));

    WAVEFORMATEXTENSIBLE floats = extensible;
    // The first field of the sub-format GUID carries the plain format tag, 1 for PCM and 3 for
    // float; the rest of the GUID is unchanged.
    floats.SubFormat.Data1 = 3;
    WAVEFORMATEXTENSIBLE packed = extensible;
    // Twelve valid bits in a 16-bit container: the sub-format is still PCM, but samples that do
    // not fill their container are refused.
    packed.Samples.wValidBitsPerSample = 12;
    WAVEFORMATEXTENSIBLE short_ = extensible;
    // With cbSize 0 the header claims no extension, although the tag says there is one, so the
    // valid bits and the sub-format cannot be relied on.
    short_.Format.cbSize = 0;
    for (WAVEFORMATEXTENSIBLE* format : {&floats, &packed, &short_}) {
        description.lpwfxFormat = &format->Format;
        EXPECT_EQ(device_->CreateSoundBuffer(&description, &buffer, nullptr), DSERR_BADFORMAT);
    }
}

TEST_F(DirectSoundTest, ControlsCheckTheirRangesAndTheirCapabilities) {
    // Eight 16-bit samples make 16 bytes, so the valid positions run from 0 to 15 and the table's
    // position 16 is the first one refused.
    IDirectSoundBuffer* buffer = Mono16(std::vector<int16_t>(8, 0));
    ASSERT_NE(buffer, nullptr);
    struct Case {
        const char* name;
        std::function<HRESULT(IDirectSoundBuffer*)> call;
        HRESULT result;
    };
    // clang-format off
    const Case cases[] = {
        {"volume above 0",            [](auto* b) { return b->SetVolume(1); }, DSERR_INVALIDPARAM},
        {"volume below -10000",       [](auto* b) { return b->SetVolume(-10001); }, DSERR_INVALIDPARAM},
        {"pan past the right",        [](auto* b) { return b->SetPan(10001); }, DSERR_INVALIDPARAM},
        {"pan past the left",         [](auto* b) { return b->SetPan(-10001); }, DSERR_INVALIDPARAM},
        {"frequency below the range", [](auto* b) { return b->SetFrequency(99); }, DSERR_INVALIDPARAM},
        {"frequency above the range", [](auto* b) { return b->SetFrequency(100001); }, DSERR_INVALIDPARAM},
        {"position past the end",     [](auto* b) { return b->SetCurrentPosition(16); }, DSERR_INVALIDPARAM},
        {"format of a secondary",     [](auto* b) { return b->SetFormat(nullptr); }, DSERR_INVALIDCALL},
        {"play with reserved bits",   [](auto* b) { return b->Play(1, 0, 0); }, DSERR_INVALIDPARAM},
        {"play with a priority",      [](auto* b) { return b->Play(0, 1, 0); }, DSERR_INVALIDPARAM},
        {"status without a place",    [](auto* b) { return b->GetStatus(nullptr); }, DSERR_INVALIDPARAM},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(buffer), c.result);
    }
    // Neither start value is one that is set below, so a getter that returned DS_OK without
    // writing would be caught.
    LONG volume = 1, pan = 1;
    ASSERT_EQ(buffer->SetVolume(-2500), DS_OK);
    ASSERT_EQ(buffer->SetPan(-300), DS_OK);
    EXPECT_EQ(buffer->GetVolume(&volume), DS_OK);
    EXPECT_EQ(buffer->GetPan(&pan), DS_OK);
    EXPECT_EQ(volume, -2500);
    EXPECT_EQ(pan, -300);

    // A buffer made without the controls has none of them.
    WAVEFORMATEX format = PcmFormat(kRate, 1, 16);
    // The explicit flags take the place of the helper's default ones and name no control.
    const DSBUFFERDESC plain = SecondaryDescription(&format, 16, DSBCAPS_STATIC);
    IDirectSoundBuffer* bare = nullptr;
    ASSERT_EQ(device_->CreateSoundBuffer(&plain, &bare, nullptr), DS_OK);
    buffers_.push_back(bare);
    // The values passed here are within range, so the refusals come from the missing capability.
    // Reading the frequency needs the capability too, while Play does not.
    EXPECT_EQ(bare->SetVolume(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(bare->SetPan(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(bare->SetFrequency(kRate), DSERR_CONTROLUNAVAIL);
    DWORD frequency = 0;
    EXPECT_EQ(bare->GetFrequency(&frequency), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(bare->Play(0, 0, 0), DS_OK);
}

TEST_F(DirectSoundTest, LockGivesOneOrTwoPartsAndUnlockWritesBackWhatWasWritten) {
    std::vector<int16_t> samples(8);
    // Sample n holds n + 1, so a value tells its place: byte 12 is sample 6 and holds 7.
    for (int i = 0; i < 8; ++i) samples[i] = static_cast<int16_t>(i + 1);
    IDirectSoundBuffer* buffer = Mono16(samples);  // 16 bytes
    ASSERT_NE(buffer, nullptr);
    void *part1 = nullptr, *part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    // From byte 12 for 8 bytes: 4 at the end, 4 from the start.
    ASSERT_EQ(buffer->Lock(12, 8, &part1, &bytes1, &part2, &bytes2, 0), DS_OK);
    EXPECT_EQ(bytes1, 4u);
    EXPECT_EQ(bytes2, 4u);
    ASSERT_NE(part2, nullptr);
    EXPECT_EQ(static_cast<int16_t*>(part1)[0], 7);  // the current samples
    EXPECT_EQ(static_cast<int16_t*>(part2)[1], 2);
    static_cast<int16_t*>(part1)[0] = 70;
    static_cast<int16_t*>(part1)[1] = 80;
    static_cast<int16_t*>(part2)[0] = 10;
    static_cast<int16_t*>(part2)[1] = 20;
    // Pointers that are not the lock's are refused, and so are counts beyond its parts.
    EXPECT_EQ(buffer->Unlock(part2, 4, nullptr, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(part1, 4, part1, 4), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Unlock(part1, 6, part2, 4), DSERR_INVALIDPARAM);
    // Only what the caller says it wrote goes back.
    ASSERT_EQ(buffer->Unlock(part1, 2, part2, 4), DS_OK);
    EXPECT_EQ(buffer->Unlock(part1, 2, part2, 4), DSERR_INVALIDPARAM);  // unlocked already
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Side(Pull(8), 0), (std::vector<int16_t>{10, 20, 3, 4, 5, 6, 70, 8}));

    // Without a second part the lock ends at the buffer's end.
    ASSERT_EQ(buffer->Lock(12, 8, &part1, &bytes1, nullptr, nullptr, 0), DS_OK);
    EXPECT_EQ(bytes1, 4u);
    // Zero bytes written means nothing is copied back. The call is made only to end the lock
    // before the next one.
    ASSERT_EQ(buffer->Unlock(part1, 0, nullptr, 0), DS_OK);
    // The whole buffer, and from the write cursor (the play position).
    ASSERT_EQ(buffer->Lock(0, 0, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(bytes1, 16u);
    EXPECT_EQ(bytes2, 0u);
    EXPECT_EQ(part2, nullptr);
    ASSERT_EQ(buffer->Unlock(part1, 0, nullptr, 0), DS_OK);
    // Positions count bytes: 6 is sample 3, which holds 4. The offset 0 passed to Lock is ignored
    // under DSBLOCK_FROMWRITECURSOR; otherwise the first sample, 10, would be seen.
    ASSERT_EQ(buffer->SetCurrentPosition(6), DS_OK);
    ASSERT_EQ(buffer->Lock(0, 2, &part1, &bytes1, nullptr, nullptr, DSBLOCK_FROMWRITECURSOR),
              DS_OK);
    EXPECT_EQ(static_cast<int16_t*>(part1)[0], 4);
    ASSERT_EQ(buffer->Unlock(part1, 0, nullptr, 0), DS_OK);
    // clang-format off
    const struct { DWORD offset, bytes; } bad[] = {{16, 2}, {0, 0}, {0, 17}};
    // clang-format on
    for (const auto& b : bad) {
        // In a 16-byte buffer, offset 16 is already past the last byte, a length of 0 locks
        // nothing, and 17 bytes are more than there are.
        EXPECT_EQ(buffer->Lock(b.offset, b.bytes, &part1, &bytes1, &part2, &bytes2, 0),
                  DSERR_INVALIDPARAM)
            << b.offset << " " << b.bytes;
    }
    EXPECT_EQ(buffer->Lock(0, 2, nullptr, &bytes1, nullptr, nullptr, 0), DSERR_INVALIDPARAM);
    // The second part is optional only as a whole: a pointer for it without a place for its byte
    // count is refused.
    EXPECT_EQ(buffer->Lock(0, 2, &part1, &bytes1, &part2, nullptr, 0), DSERR_INVALIDPARAM);
}

TEST_F(DirectSoundTest, ThePrimaryBufferTakesTheDeviceFormatAtThePriorityLevel) {
    const DSBUFFERDESC description = PrimaryDescription();
    IDirectSoundBuffer* primary = nullptr;
    ASSERT_EQ(device_->CreateSoundBuffer(&description, &primary, nullptr), DS_OK);
    buffers_.push_back(primary);
    IDirectSoundBuffer* again = nullptr;
    ASSERT_EQ(device_->CreateSoundBuffer(&description, &again, nullptr), DS_OK);
    EXPECT_EQ(again, primary);  // one primary buffer a device
    // Creating the primary buffer again returned the same object with one more reference, which is
    // given back here. The reference held in buffers_ stays.
    again->Release();

    WAVEFORMATEX format = PcmFormat(44100, 2, 16);
    WAVEFORMATEX mono8 = PcmFormat(11025, 1, 8);
    WAVEFORMATEX bad = PcmFormat(44100, 2, 12);
    EXPECT_EQ(primary->SetFormat(nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(primary->SetFormat(&bad), DSERR_BADFORMAT);
    ASSERT_EQ(device_->SetCooperativeLevel(window_, DSSCL_NORMAL), DS_OK);
    // The same format is refused at the normal level and accepted at the priority level below. The
    // mix rate is read after each attempt to show that a refusal changes nothing.
    EXPECT_EQ(primary->SetFormat(&format), DSERR_PRIOLEVELNEEDED);
    EXPECT_EQ(dvtest::MixRate(device_), kRate);
    ASSERT_EQ(device_->SetCooperativeLevel(window_, DSSCL_PRIORITY), DS_OK);
    EXPECT_EQ(primary->SetFormat(&format), DS_OK);
    EXPECT_EQ(dvtest::MixRate(device_), 44100u);
    EXPECT_EQ(primary->SetFormat(&mono8), DS_OK);
    EXPECT_EQ(dvtest::MixRate(device_), 11025u);

    // It holds no samples of its own.
    void* part = nullptr;
    DWORD bytes = 0;
    // The device is at the priority level by now, and that is still not enough to lock the primary
    // buffer.
    EXPECT_EQ(primary->Lock(0, 4, &part, &bytes, nullptr, nullptr, 0), DSERR_PRIOLEVELNEEDED);
    EXPECT_EQ(primary->SetCurrentPosition(0), DSERR_INVALIDCALL);
    EXPECT_EQ(primary->SetVolume(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(primary->Play(0, 0, 0), DSERR_INVALIDPARAM);  // it only plays looping
    EXPECT_EQ(primary->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Status(primary), DWORD{DSBSTATUS_PLAYING | DSBSTATUS_LOOPING});
    EXPECT_EQ(primary->Stop(), DS_OK);
    // Stop clears the looping bit together with the playing bit.
    EXPECT_EQ(Status(primary), 0u);
}

// Does without the fixture because no cooperative level may be set. Creating the device and the
// buffer works without one; only Play is refused.
TEST(DirectSoundLevelTest, BuffersPlayOnlyOnceALevelIsSet) {
    dvtest::ResetPlatform();
    dvtest::StopAudioConsumption(true);
    IDirectSound* device = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    WAVEFORMATEX format = PcmFormat(22050, 1, 16);
    const DSBUFFERDESC description = SecondaryDescription(&format, 16);
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
    EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_PRIOLEVELNEEDED);
    buffer->Release();
    device->Release();
    dvtest::ResetPlatform();
}

// Each row pairs a hook with a function that makes the hooked call. The function undoes whatever a
// success leaves behind, because the loop runs it five times and each run must start from the same
// state.
TEST_F(DirectSoundTest, EachHookedCallFailsWithTheGivenResultUntilCleared) {
    IDirectSoundBuffer* buffer = Mono16(std::vector<int16_t>(8, 0));
    ASSERT_NE(buffer, nullptr);
    const DSBUFFERDESC primary = PrimaryDescription();
    WAVEFORMATEX format = PcmFormat(kRate, 2, 16);
    const DSBUFFERDESC secondary = SecondaryDescription(&format, 64);
    using dvtest::SoundCall;
    struct Case {
        SoundCall call;
        std::function<HRESULT()> make;
    };
    const Case cases[] = {
        {SoundCall::kCoInitialize,
         [] {
             const HRESULT result = CoInitialize(nullptr);
             // S_FALSE counts as an initialisation too, so the test is for any success and not for
             // S_OK.
             if (SUCCEEDED(result)) CoUninitialize();
             return result;
         }},
        {SoundCall::kDirectSoundCreate,
         [] {
             IDirectSound* made = nullptr;
             const HRESULT result = DirectSoundCreate(nullptr, &made, nullptr);
             if (made != nullptr) made->Release();
             return result;
         }},
        {SoundCall::kSetCooperativeLevel,
         [&] { return device_->SetCooperativeLevel(window_, DSSCL_PRIORITY); }},
        {SoundCall::kCreateSoundBuffer,
         [&] {
             IDirectSoundBuffer* made = nullptr;
             const HRESULT result = device_->CreateSoundBuffer(&secondary, &made, nullptr);
             if (made != nullptr) made->Release();
             return result;
         }},
        {SoundCall::kSetFormat,
         [&] {
             IDirectSoundBuffer* made = nullptr;
             // E_FAIL differs from the injected result, so a primary buffer that cannot be created
             // shows up as a mismatch and is not taken for the expected failure.
             if (FAILED(device_->CreateSoundBuffer(&primary, &made, nullptr))) return E_FAIL;
             // Needs the priority level. The kSetCooperativeLevel row comes earlier in the table
             // and ends with a successful call that sets it.
             const HRESULT result = made->SetFormat(&format);
             made->Release();
             return result;
         }},
        {SoundCall::kLock,
         [&] {
             void* part = nullptr;
             DWORD bytes = 0;
             const HRESULT result = buffer->Lock(0, 16, &part, &bytes, nullptr, nullptr, 0);
             // Without this the buffer would stay locked between runs. Zero bytes leave the
             // samples as they were.
             if (SUCCEEDED(result)) buffer->Unlock(part, 0, nullptr, 0);
             return result;
         }},
        {SoundCall::kPlay, [&] { return buffer->Play(0, 0, 0); }},
        {SoundCall::kGetStatus,
         [&] {
             DWORD status = 0;
             return buffer->GetStatus(&status);
         }},
    };
    // A DirectSound failure code chosen for this test, so that a match can be traced to the hook.
    // Like every failure code it is negative.
    constexpr HRESULT kInjected = MAKE_DSHRESULT(0x123);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.call));
        // Without a count the failure lasts until it is cleared, which is why the call is made
        // twice before ClearSoundFailures.
        dvtest::FailSoundCall(c.call, kInjected);
        EXPECT_EQ(c.make(), kInjected);
        EXPECT_EQ(c.make(), kInjected);
        dvtest::ClearSoundFailures();
        // Any non-negative result is a success. Comparing with 0 for equality would reject
        // S_FALSE, which CoInitialize gives on a thread that is already initialised.
        EXPECT_GE(c.make(), 0);
        dvtest::FailSoundCall(c.call, kInjected, 1);  // once only
        EXPECT_EQ(c.make(), kInjected);
        // The single failure has been used up, so the call works again without ClearSoundFailures,
        // and the next row starts with no failure pending.
        EXPECT_GE(c.make(), 0);
    }
}
