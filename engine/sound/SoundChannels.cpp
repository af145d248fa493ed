// The DirectSound channels: device set-up and shut-down, channel buffers built from the current
// sound, and the play, pause, resume, stop and control operations.
#include "SoundChannels.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr const char* kCaption = "DirectSound";
constexpr const char* kNoWindowText = "윈도우 핸들값이 NULL입니다.";
constexpr const char* kComFailedText = "다이렉트사운드 초기화에 실패했습니다.";
constexpr const char* kCreateFailedText = "다이렉트사운드 생성에 실패했습니다.";
constexpr const char* kLevelFailedText = "협조레벨 설정을 실패했습니다.";
constexpr const char* kPrimaryFailedText = "다이렉트사운드버퍼 생성에 실패했습니다.";
constexpr const char* kFormatFailedText = "다이렉트사운드버퍼 포맷설정에 실패했습니다.";
constexpr const char* kNoMemoryText = "메모리가 부족합니다.";
constexpr const char* kReadFailedText = "사운드데이터를 읽어올수 없습니다.";
constexpr const char* kBufferFailedText = "사운드버퍼 생성에 실패했습니다.";
constexpr const char* kStatusFailedText = "사운드버퍼에 상태를 얻어올수 없습니다.";
constexpr const char* kNoBufferText = "다이렉트사운드버퍼가 NULL입니다.";
constexpr const char* kPlayFailedText = "사운드플레이에 실패했습니다.";

// A channel buffer is static and takes every control the channels use.
constexpr DWORD kBaseOptions =
    DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
// The volume given as full volume: the level is the volume less this, in hundredths of a dB.
constexpr int32_t kFullVolume = 5000;
// A lost buffer is asked back this many times, 10 ms apart, before the restore gives up.
constexpr int kRestoreAttempts = 100;
// The waits add up to about one second (100 times 10 ms), and the calling thread is blocked
// meanwhile.
constexpr DWORD kRestoreWaitMs = 10;

// The movable block that the samples pass through on their way into a buffer; freed on every
// path out.
class SampleBlock {
  public:
    // The block is movable, so it has no address until it is locked. A failed lock leaves the
    // handle set and the bytes null, which callers test separately.
    explicit SampleBlock(uint32_t bytes)
        : m_handle(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes)) {
        if (m_handle) m_bytes = static_cast<uint8_t*>(GlobalLock(m_handle));
    }
    ~SampleBlock() {
        if (!m_handle) return;
        if (m_bytes) GlobalUnlock(m_handle);
        GlobalFree(m_handle);
    }
    // A copy would hold the same handle and free it a second time.
    SampleBlock(const SampleBlock&) = delete;
    SampleBlock& operator=(const SampleBlock&) = delete;

    bool Allocated() const { return m_handle != nullptr; }
    uint8_t* Bytes() const { return m_bytes; }

  private:
    HGLOBAL m_handle;
    uint8_t* m_bytes = nullptr;
};

DWORD PlayFlags(uint8_t loop) {
    return loop ? DSBPLAY_LOOPING : 0;
}

}  // namespace

CSoundChannels::~CSoundChannels() {
    ReleaseChannels();
}

void CSoundChannels::CreateChannels(uint8_t multiChannel) {
    SetMultiChannel(multiChannel);
    // A multi-channel set without an engine gets no channels, so its later channel operations do
    // nothing.
    const int count = multiChannel == 0 ? 1 : (m_engine ? m_engine->soundChannels : 0);
    // The trailing parentheses zero the entries, so each buffer starts null and can be tested
    // before its first use. A failed allocation is not reported: the count becomes 0 and every
    // channel is refused.
    m_channels.reset(count > 0 ? new (std::nothrow) SOUNDCHANNEL[count]() : nullptr);
    m_channelCount = m_channels ? count : 0;
}

// The shared bounds check of the channel operations. With 4 channels, 3 gives the last entry and 4
// gives null; an unsigned channel needs no test below zero.
SOUNDCHANNEL* CSoundChannels::Channel(uint8_t channel) const {
    return channel < m_channelCount ? &m_channels[channel] : nullptr;
}

const SOUNDCHANNEL* CSoundChannels::GetChannel(uint8_t channel) const {
    return Channel(channel);
}

IDirectSoundBuffer* CSoundChannels::BufferOf(uint8_t channel) const {
    const SOUNDCHANNEL* const entry = Channel(channel);
    return entry ? entry->buffer : nullptr;
}

// Clearing the pointer after the release makes a second call harmless and lets the other methods
// see that the channel is empty.
void CSoundChannels::ReleaseBuffer(SOUNDCHANNEL& entry) {
    if (!entry.buffer) return;
    entry.buffer->Release();
    entry.buffer = nullptr;
}

HRESULT CSoundChannels::InitDirectSound() {
    const HWND window = GetHwnd();
    if (!window) return ShowError(1, kNoWindowText, kCaption);
    HRESULT result = CoInitialize(nullptr);
    if (FAILED(result)) return ShowError(result, kComFailedText, kCaption);
    // S_FALSE (already initialised on this thread) needs its CoUninitialize as much as S_OK.
    m_comInitialised = true;

    result = DirectSoundCreate(nullptr, &m_device, nullptr);
    if (FAILED(result)) {
        m_device = nullptr;
        return ShowError(result, kCreateFailedText, kCaption);
    }
    // Ownership is noted as soon as the device exists, so that ShutdownDirectSound also releases
    // it when one of the later steps fails.
    m_ownsDevice = true;
    // The priority level has to come first: DirectSound refuses to set the primary buffer's format
    // at the normal level.
    result = m_device->SetCooperativeLevel(window, DSSCL_PRIORITY);
    if (FAILED(result)) return ShowError(result, kLevelFailedText, kCaption);

    // A primary buffer is described without a size or a format; its format is set afterwards
    // through SetFormat.
    DSBUFFERDESC description{};
    description.dwSize = sizeof(description);
    description.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* primary = nullptr;
    result = m_device->CreateSoundBuffer(&description, &primary, nullptr);
    if (FAILED(result)) return ShowError(result, kPrimaryFailedText, kCaption);

    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 22050;
    format.wBitsPerSample = 16;
    // 16 / 8 * 2 gives 4 bytes for each stereo sample, and so 22050 * 4 = 88200 bytes a second.
    format.nBlockAlign = static_cast<WORD>(format.wBitsPerSample / 8 * format.nChannels);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    result = primary->SetFormat(&format);
    // The reference is dropped before the result is tested, so success and failure both release
    // it.
    primary->Release();
    if (FAILED(result)) return ShowError(result, kFormatFailedText, kCaption);
    return S_OK;
}

// The device goes before COM is closed. A borrowed device is only forgotten, since its owner
// releases it.
void CSoundChannels::ShutdownDirectSound() {
    if (m_device && m_ownsDevice) m_device->Release();
    m_device = nullptr;
    m_ownsDevice = false;
    // This test stands apart from the device: COM may have been initialised although the device
    // could not be created, and each successful CoInitialize needs its own CoUninitialize.
    if (m_comInitialised) {
        CoUninitialize();
        m_comInitialised = false;
    }
}

// A different device made by this set is released before it is replaced. The new one is only
// borrowed, so its owner must keep it alive while this set uses it.
void CSoundChannels::SetDirectSound(IDirectSound* device) {
    if (m_ownsDevice && m_device && m_device != device) m_device->Release();
    m_device = device;
    m_ownsDevice = false;
}

HRESULT CSoundChannels::StartChannel(uint8_t channel) {
    const SOUNDCHANNEL* const entry = Channel(channel);
    if (!entry) return S_OK;
    uint32_t options = 0;
    if (entry->globalFocus) options |= DSBCAPS_GLOBALFOCUS;
    if (entry->stickyFocus) options |= DSBCAPS_STICKYFOCUS;
    if (entry->hardware) options |= DSBCAPS_LOCHARDWARE;
    if (entry->software) options |= DSBCAPS_LOCSOFTWARE;
    const HRESULT result = ReloadAndPlay(channel, options, entry->loop);
    // FAILED is true for negative codes only, so the 1 that ReloadAndPlay gives for a missing
    // buffer becomes 0 here.
    return FAILED(result) ? result : S_OK;
}

// Always builds a fresh buffer from the current sound, so whatever the channel held before is
// gone, even when the new build fails.
HRESULT CSoundChannels::ReloadAndPlay(uint8_t channel, uint32_t options, uint8_t loop) {
    if (!Channel(channel)) return S_OK;
    ReloadChannel(channel, options);
    IDirectSoundBuffer* const buffer = BufferOf(channel);
    // ReloadChannel returns nothing, so a missing buffer is the sign that the build failed.
    if (!buffer) return ShowError(1, kNoBufferText, kCaption);
    DWORD status = 0;
    HRESULT result = buffer->GetStatus(&status);
    if (FAILED(result)) return ShowError(result, kStatusFailedText, kCaption);
    result = buffer->Play(0, 0, PlayFlags(loop));
    if (FAILED(result)) return ShowError(result, kPlayFailedText, kCaption);
    return S_OK;
}

void CSoundChannels::ReloadChannel(uint8_t channel, uint32_t options) {
    SOUNDCHANNEL* const entry = Channel(channel);
    if (!entry) return;
    // The old buffer must go first: the build writes the new pointer over the entry, and the old
    // reference would be lost.
    ReleaseBuffer(*entry);
    CreateChannelBuffer(channel, options);
}

HRESULT CSoundChannels::CreateChannelBuffer(uint8_t channel, uint32_t options) {
    SOUNDCHANNEL* const entry = Channel(channel);
    if (!entry) return S_OK;
    // Without a device (no set-up, or a set-up without a window) no buffer can be built; the
    // caller reports the missing buffer.
    if (!m_device) return DSERR_UNINITIALIZED;
    // Reading moves the file position and counts the data chunk's size down. Finding the chunk
    // again restores both, so the same sound can be built any number of times.
    const HRESULT rewound = RewindWave();
    if (FAILED(rewound)) return ShowError(rewound, kReadFailedText, kCaption);
    // The stated data size is believed only as far as the file holds it and a buffer can.
    const uint32_t size = GetWaveSize();
    if (size > DSBSIZE_MAX || size > GetWaveBytesHeld()) {
        return ShowError(E_FAIL, kReadFailedText, kCaption);
    }

    uint32_t count = 0;
    {
        const SampleBlock block(size);
        // A movable block of 0 bytes has a handle but no address, so null bytes mean a failure
        // only when the size is above 0.
        if (!block.Allocated() || (size > 0 && !block.Bytes())) {
            return ShowError(E_OUTOFMEMORY, kNoMemoryText, kCaption);
        }
        const HRESULT read = ReadWave(size, block.Bytes(), &count);
        if (FAILED(read)) return ShowError(read, kReadFailedText, kCaption);

        DSBUFFERDESC description{};
        description.dwSize = sizeof(description);
        description.dwFlags = kBaseOptions | options;
        // The buffer is sized by the bytes really delivered, which ReadWave limits to what is left
        // of the data chunk.
        description.dwBufferBytes = count;
        description.lpwfxFormat = GetFormat();
        const HRESULT created = m_device->CreateSoundBuffer(&description, &entry->buffer, nullptr);
        if (FAILED(created)) {
            entry->buffer = nullptr;
            return ShowError(created, kBufferFailedText, kCaption);
        }
        // A buffer that could not be filled must not play.
        const HRESULT filled = FillBuffer(channel, block.Bytes(), count);
        if (FAILED(filled)) {
            ReleaseBuffer(*entry);
            return filled;
        }
    }
    // Every start plays at the file's own rate, centred, at full volume.
    SetChannelParams(channel, GetWaveSampleRate(), 0, 0);
    return S_OK;
}

// The channel must already have a buffer, because the pointer is used unchecked after the restore.
// The restore comes first, since a lost buffer cannot be locked.
HRESULT CSoundChannels::FillBuffer(uint8_t channel, const uint8_t* samples, DWORD bytes) {
    const HRESULT restored = RestoreChannel(channel);
    if (FAILED(restored)) return restored;
    IDirectSoundBuffer* const buffer = BufferOf(channel);
    void* part = nullptr;
    DWORD partBytes = 0;
    // The lock starts at 0 and is no longer than the buffer, so it cannot wrap round the end and
    // no second part is asked for.
    const HRESULT locked = buffer->Lock(0, bytes, &part, &partBytes, nullptr, nullptr, 0);
    if (FAILED(locked)) return locked;
    const DWORD copied = std::min(bytes, partBytes);
    if (copied > 0) std::memcpy(part, samples, copied);
    // Unlock is told how many bytes were written, not how many were asked for.
    buffer->Unlock(part, copied, nullptr, 0);
    return S_OK;
}

// Restoring gives back the buffer's memory but not its samples, so they have to be written again
// afterwards, as FillBuffer does.
HRESULT CSoundChannels::RestoreChannel(uint8_t channel) {
    IDirectSoundBuffer* const buffer = BufferOf(channel);
    if (!buffer) return S_OK;
    DWORD status = 0;
    const HRESULT result = buffer->GetStatus(&status);
    if (FAILED(result)) return ShowError(result, kStatusFailedText, kCaption);
    if (!(status & DSBSTATUS_BUFFERLOST)) return S_OK;
    for (int attempt = 0; attempt < kRestoreAttempts; ++attempt) {
        const HRESULT restored = buffer->Restore();
        // Only a buffer that is still lost is worth another try; success or a different error ends
        // the loop at once.
        if (restored != DSERR_BUFFERLOST) return FAILED(restored) ? restored : S_OK;
        Sleep(kRestoreWaitMs);
    }
    return DSERR_BUFFERLOST;
}

// The volume here is DirectSound's own level, where 0 is the loudest, not the 5000-based scale of
// SetChannelVolume.
void CSoundChannels::SetChannelParams(uint8_t channel, uint32_t frequency, int32_t pan,
                                      int32_t volume) {
    IDirectSoundBuffer* const buffer = BufferOf(channel);
    if (!buffer) return;
    buffer->SetFrequency(frequency);
    buffer->SetPan(pan);
    buffer->SetVolume(volume);
}

void CSoundChannels::SetChannelVolume(uint8_t channel, int32_t volume) {
    IDirectSoundBuffer* const buffer = BufferOf(channel);
    if (!buffer) return;
    // 5000 gives level 0, 4000 gives -1000 (10 dB quieter), and -5000 or less gives the minimum of
    // -10000. The subtraction is done in 64 bits because the lowest 32-bit volumes would overflow.
    // A rebuild sets full volume again, so a level must be set after the start.
    const int64_t level =
        std::clamp<int64_t>(int64_t{volume} - kFullVolume, DSBVOLUME_MIN, DSBVOLUME_MAX);
    buffer->SetVolume(static_cast<LONG>(level));
}

void CSoundChannels::SetChannelLoop(uint8_t channel, uint8_t loop) {
    // The byte is only stored; a buffer that is already playing keeps its mode until the next
    // start or resume.
    if (SOUNDCHANNEL* const entry = Channel(channel)) entry->loop = loop;
}

void CSoundChannels::PauseChannel(uint8_t channel) {
    // Stop keeps the play position, which is what lets ResumeChannel go on from the same place.
    if (IDirectSoundBuffer* const buffer = BufferOf(channel)) buffer->Stop();
}

HRESULT CSoundChannels::ResumeChannel(uint8_t channel) {
    IDirectSoundBuffer* const buffer = BufferOf(channel);
    if (!buffer) return S_OK;
    // Play continues from the buffer's current position. The entry needs no null test here, since
    // a channel with a buffer is inside the array.
    const HRESULT result = buffer->Play(0, 0, PlayFlags(Channel(channel)->loop));
    return FAILED(result) ? ShowError(result, kPlayFailedText, kCaption) : S_OK;
}

void CSoundChannels::StopChannel(uint8_t channel) {
    IDirectSoundBuffer* const buffer = BufferOf(channel);
    if (!buffer) return;
    buffer->Stop();
    // Going back to the start is the difference from a pause: a later resume plays the sound from
    // its beginning.
    buffer->SetCurrentPosition(0);
}

bool CSoundChannels::IsChannelPlaying(uint8_t channel) const {
    IDirectSoundBuffer* const buffer = BufferOf(channel);
    if (!buffer) return false;
    DWORD status = 0;
    // A status query that fails counts as not playing.
    return SUCCEEDED(buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING) != 0;
}

// The array and its count stay, so the channels can be started again once another sound is open.
void CSoundChannels::ReleaseChannels() {
    for (int channel = 0; channel < m_channelCount; ++channel) ReleaseBuffer(m_channels[channel]);
    CloseWave();
}
