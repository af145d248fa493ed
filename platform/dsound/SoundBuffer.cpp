// Sound buffers: creation from a description, locking, playing and the controls.
#include "dsound/SoundBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "dsound/SoundDevice.h"
#include "dsound/SoundHooks.h"

namespace dvplatform {
namespace {

// Implements sound buffers on top of the software mixer. Create checks the flags and the format,
// then hands a secondary buffer's Voice to the mixer, while a primary buffer has no samples and
// serves to set the mix rate. The methods that change the voice, the format or the lost flag take
// the mixer's mutex, because the mixer thread reads and advances the same voice. Lock hands out a
// copy and Unlock writes it back, so a caller never holds a pointer into the samples being mixed.
// After Lose, Lock and Play on the buffer fail until Restore succeeds.
constexpr DWORD kControls = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;
// Accepted; the focus flags change nothing, as the layer never mutes on a focus change.
constexpr DWORD kAccepted = DSBCAPS_PRIMARYBUFFER | DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE |
                            kControls | DSBCAPS_STICKYFOCUS | DSBCAPS_GLOBALFOCUS |
                            DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_LOCDEFER;
// Known but not offered: there is no hardware mixing, 3D sound, effects or notification.
constexpr DWORD kUnavailable = DSBCAPS_LOCHARDWARE | DSBCAPS_CTRL3D | DSBCAPS_CTRLPOSITIONNOTIFY |
                               DSBCAPS_CTRLFX | DSBCAPS_MUTE3DATMAXDISTANCE;

// The order of the tests decides which error a mixed set of flags gets. DSBCAPS_LOCHARDWARE with
// DSBCAPS_LOCSOFTWARE is a contradiction and gives DSERR_INVALIDPARAM, while DSBCAPS_LOCHARDWARE
// alone is merely unavailable and gives DSERR_CONTROLUNAVAIL.
HRESULT CheckFlags(DWORD flags) {
    if ((flags & ~(kAccepted | kUnavailable)) != 0) return DSERR_INVALIDPARAM;
    if ((flags & DSBCAPS_LOCHARDWARE) && (flags & (DSBCAPS_LOCSOFTWARE | DSBCAPS_LOCDEFER))) {
        return DSERR_INVALIDPARAM;
    }
    if ((flags & kUnavailable) != 0) return DSERR_CONTROLUNAVAIL;
    if (flags & DSBCAPS_PRIMARYBUFFER) {
        if (flags & DSBCAPS_STATIC) return DSERR_INVALIDPARAM;
        if (flags & kControls) return DSERR_CONTROLUNAVAIL;
    }
    return DS_OK;
}

}  // namespace

SoundBuffer::SoundBuffer(SoundDevice* device, DWORD flags) : device_(device), flags_(flags) {
    // The reference keeps the device, and with it the mixer and its mutex, alive as long as this
    // buffer; the destructor gives it back.
    device_->AddRef();
}

SoundBuffer::~SoundBuffer() {
    {
        // Stopped and out of the mixer before the samples go.
        std::lock_guard lock(device_->mixer().Mutex());
        voice_.playing = false;
        device_->mixer().RemoveVoice(&voice_);
        device_->ForgetPrimaryLocked(this);
    }
    // Outside the block above, because this may free the device that owns the mutex, which must be
    // unlocked by then.
    device_->Release();
}

HRESULT SoundBuffer::Create(SoundDevice* device, const DSBUFFERDESC& description,
                            SoundBuffer** buffer) {
    const DWORD flags = description.dwFlags;
    HRESULT result = CheckFlags(flags);
    if (FAILED(result)) return result;
    // A primary buffer is described by its flags alone. Its voice is never added to the mixer, so
    // the mixer thread does not see it.
    if (flags & DSBCAPS_PRIMARYBUFFER) {
        if (description.dwBufferBytes != 0 || description.lpwfxFormat != nullptr) {
            return DSERR_INVALIDPARAM;
        }
        *buffer = new (std::nothrow) SoundBuffer(device, flags);
        return *buffer != nullptr ? DS_OK : DSERR_OUTOFMEMORY;
    }
    if (description.lpwfxFormat == nullptr) return DSERR_INVALIDPARAM;
    PcmFormat format;
    result = ReadPcmFormat(*description.lpwfxFormat, &format);
    if (FAILED(result)) return result;
    const DWORD bytes = description.dwBufferBytes;
    // At least one whole frame must fit: SetCurrentPosition relies on it when it computes the last
    // frame as frames - 1.
    if (bytes < DSBSIZE_MIN || bytes > DSBSIZE_MAX || bytes < format.blockAlign) {
        return DSERR_INVALIDPARAM;
    }
    // Allocated as int16_t so that 16-bit samples are aligned, rounded up for an odd size: 5 bytes
    // take 3 elements. Held locally until the buffer exists, so a failed allocation below frees
    // it.
    std::unique_ptr<int16_t[]> store(new (std::nothrow) int16_t[(bytes + 1) / 2]());
    if (store == nullptr) return DSERR_OUTOFMEMORY;
    SoundBuffer* made = new (std::nothrow) SoundBuffer(device, flags);
    if (made == nullptr) return DSERR_OUTOFMEMORY;
    made->format_ = format;
    made->bytes_ = bytes;
    made->store_ = std::move(store);
    Voice& voice = made->voice_;
    voice.samples = made->store_.get();
    voice.frames = bytes / format.blockAlign;  // a partial frame at the end is never played
    voice.channels = format.channels;
    voice.bits = format.bits;
    voice.frequency = format.rate;
    {
        // The voice is filled in before this point without the lock, since nothing else knows it
        // yet. Once added, the mixer thread may read it at any moment.
        std::lock_guard lock(device->mixer().Mutex());
        device->mixer().AddVoice(&voice);
    }
    *buffer = made;
    return DS_OK;
}

// Takes a reference only while the count is above zero, so a buffer whose last Release is already
// deleting it is not revived. A failed exchange reloads count, and the loop then tests the new
// value for zero again.
bool SoundBuffer::AddRefIfAlive() {
    ULONG count = references_.load();
    while (count != 0) {
        if (references_.compare_exchange_weak(count, count + 1)) return true;
    }
    return false;
}

// Stops and rewinds the buffer and zeroes its samples; volume, pan and frequency are kept. The
// next restoreFailures calls of Restore fail: with 2, the third one succeeds.
void SoundBuffer::Lose(int restoreFailures) {
    std::lock_guard lock(device_->mixer().Mutex());
    lost_ = true;
    restoreFailures_ = restoreFailures;
    primaryPlaying_ = false;
    voice_.playing = false;
    voice_.position = 0;
    if (store_ != nullptr) std::fill_n(store_.get(), (bytes_ + 1) / 2, int16_t{0});
}

HRESULT SoundBuffer::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDirectSoundBuffer)) {
        return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IDirectSoundBuffer*>(this);
    return S_OK;
}

ULONG SoundBuffer::AddRef() {
    return ++references_;
}

ULONG SoundBuffer::Release() {
    // The count is kept in a local because the object no longer exists after the delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

// Tells whether the buffer was created with the control. CheckFlags refuses these flags on a
// primary buffer, so volume, pan and frequency calls on one end here with DSERR_CONTROLUNAVAIL.
HRESULT SoundBuffer::Control(DWORD flag) const {
    return (flags_ & flag) != 0 ? DS_OK : DSERR_CONTROLUNAVAIL;
}

// The fraction of the 32.32 position is dropped before scaling to bytes: at frame 2.5 with 4-byte
// frames both cursors read 8. Either pointer may be null.
HRESULT SoundBuffer::GetCurrentPosition(LPDWORD play, LPDWORD write) {
    std::lock_guard lock(device_->mixer().Mutex());
    // Everything before the play position is mixed, nothing after it: writing is safe from
    // there on.
    const DWORD position = static_cast<DWORD>(voice_.position >> 32) * format_.blockAlign;
    if (play != nullptr) *play = position;
    if (write != nullptr) *write = position;
    return DS_OK;
}

// The field comes in by reference, so its value is read under the lock here and not when the
// caller names it.
template <typename Value>
HRESULT SoundBuffer::ReadControl(DWORD flag, const Value& field, Value* out) {
    if (out == nullptr) return DSERR_INVALIDPARAM;
    const HRESULT result = Control(flag);
    if (FAILED(result)) return result;
    std::lock_guard lock(device_->mixer().Mutex());
    *out = field;
    return DS_OK;
}

HRESULT SoundBuffer::GetFrequency(LPDWORD frequency) {
    return ReadControl(DSBCAPS_CTRLFREQUENCY, voice_.frequency, frequency);
}

HRESULT SoundBuffer::GetPan(LPLONG pan) {
    return ReadControl(DSBCAPS_CTRLPAN, pan_, pan);
}

HRESULT SoundBuffer::GetVolume(LPLONG volume) {
    return ReadControl(DSBCAPS_CTRLVOLUME, volume_, volume);
}

HRESULT SoundBuffer::GetStatus(LPDWORD status) {
    const HRESULT hooked = HookedResult(SoundCall::kGetStatus);
    if (FAILED(hooked)) return hooked;
    if (status == nullptr) return DSERR_INVALIDPARAM;
    std::lock_guard lock(device_->mixer().Mutex());
    const bool playing = (flags_ & DSBCAPS_PRIMARYBUFFER) ? primaryPlaying_ : voice_.playing;
    // A primary buffer plays only with DSBPLAY_LOOPING, so it counts as looping. The looping bit
    // is reported only along with the playing bit.
    const bool looping = (flags_ & DSBCAPS_PRIMARYBUFFER) || voice_.looping;
    *status = (playing ? DSBSTATUS_PLAYING : 0) | (playing && looping ? DSBSTATUS_LOOPING : 0) |
              (lost_ ? DSBSTATUS_BUFFERLOST : 0);
    return DS_OK;
}

HRESULT SoundBuffer::Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2,
                          LPDWORD bytes2, DWORD flags) {
    const HRESULT hooked = HookedResult(SoundCall::kLock);
    if (FAILED(hooked)) return hooked;
    if (part1 == nullptr || bytes1 == nullptr || (part2 != nullptr && bytes2 == nullptr)) {
        return DSERR_INVALIDPARAM;
    }
    std::lock_guard lock(device_->mixer().Mutex());
    if (flags_ & DSBCAPS_PRIMARYBUFFER) {
        // Writing the primary buffer is not offered at any level.
        return device_->CooperativeLevelLocked() < DSSCL_WRITEPRIMARY ? DSERR_PRIOLEVELNEEDED
                                                                      : DSERR_INVALIDCALL;
    }
    if (lost_) return DSERR_BUFFERLOST;
    // DSBLOCK_FROMWRITECURSOR replaces the caller's offset with the position that
    // GetCurrentPosition reports.
    const DWORD start = (flags & DSBLOCK_FROMWRITECURSOR)
                            ? static_cast<DWORD>(voice_.position >> 32) * format_.blockAlign
                            : offset;
    const DWORD count = (flags & DSBLOCK_ENTIREBUFFER) ? bytes_ : bytes;
    if (start >= bytes_ || count == 0 || count > bytes_) return DSERR_INVALIDPARAM;
    // Without a second part the lock ends at the buffer's end instead of wrapping.
    const DWORD first = std::min(count, bytes_ - start);
    // In a 1000-byte buffer, 300 bytes from 800 give a first part of 200 and a second of 100 that
    // continues at the buffer's start. With a null part2 only the 200 are locked.
    const DWORD second = part2 != nullptr ? count - first : 0;
    LockedRange range{std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[first + second]), start,
                      first, second};
    if (range.copy == nullptr) return DSERR_OUTOFMEMORY;
    // The copy starts with the current contents, so bytes that the caller leaves alone go back as
    // they were at the time of the lock.
    std::memcpy(range.copy.get(), Bytes() + start, first);
    std::memcpy(range.copy.get() + first, Bytes(), second);
    *part1 = range.copy.get();
    *bytes1 = first;
    if (part2 != nullptr) {
        *part2 = second != 0 ? range.copy.get() + first : nullptr;
        *bytes2 = second;
    } else if (bytes2 != nullptr) {
        *bytes2 = 0;
    }
    // Moving the range hands over the allocation without relocating it, so the pointers just given
    // out stay valid until Unlock erases the range.
    locks_.push_back(std::move(range));
    return DS_OK;
}

// The address of the first part identifies the lock, so several may be open at once. A rejected
// call leaves the lock open and the samples unchanged.
HRESULT SoundBuffer::Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) {
    std::lock_guard lock(device_->mixer().Mutex());
    const auto range = std::find_if(locks_.begin(), locks_.end(),
                                    [&](const LockedRange& r) { return r.copy.get() == part1; });
    if (range == locks_.end()) return DSERR_INVALIDPARAM;
    uint8_t* const second = range->bytes2 != 0 ? range->copy.get() + range->bytes1 : nullptr;
    // The byte counts may be smaller than what was locked, and only that many bytes from the start
    // of each part are written back. The second part may be left out as null with a count of 0.
    if ((part2 != nullptr && part2 != second) || (part2 == nullptr && bytes2 != 0) ||
        bytes1 > range->bytes1 || bytes2 > range->bytes2) {
        return DSERR_INVALIDPARAM;
    }
    std::memcpy(Bytes() + range->offset, range->copy.get(), bytes1);
    if (bytes2 != 0) std::memcpy(Bytes(), second, bytes2);
    locks_.erase(range);
    return DS_OK;
}

HRESULT SoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags) {
    const HRESULT hooked = HookedResult(SoundCall::kPlay);
    if (FAILED(hooked)) return hooked;
    // A voice priority is accepted only on a buffer created with DSBCAPS_LOCDEFER, and is
    // otherwise unused.
    if (reserved != 0 || (priority != 0 && !(flags_ & DSBCAPS_LOCDEFER))) {
        return DSERR_INVALIDPARAM;
    }
    std::lock_guard lock(device_->mixer().Mutex());
    if (device_->CooperativeLevelLocked() == 0) return DSERR_PRIOLEVELNEEDED;
    if (lost_) return DSERR_BUFFERLOST;
    if (flags_ & DSBCAPS_PRIMARYBUFFER) {
        if (!(flags & DSBPLAY_LOOPING)) return DSERR_INVALIDPARAM;
        primaryPlaying_ = true;
        return DS_OK;
    }
    // A playing buffer goes on from where it is; only its looping follows the new flags.
    voice_.looping = (flags & DSBPLAY_LOOPING) != 0;
    voice_.playing = true;
    return DS_OK;
}

HRESULT SoundBuffer::SetCurrentPosition(DWORD position) {
    if (flags_ & DSBCAPS_PRIMARYBUFFER) return DSERR_INVALIDCALL;
    std::lock_guard lock(device_->mixer().Mutex());
    if (position >= bytes_) return DSERR_INVALIDPARAM;
    // Rounds down to a whole frame and keeps clear of a partial one at the end. With 10 bytes and
    // 4-byte frames there are 2 frames, so position 9 gives 2 and is held to frame 1.
    const uint32_t frame = std::min(position / format_.blockAlign, voice_.frames - 1);
    voice_.position = uint64_t{frame} << 32;
    return DS_OK;
}

HRESULT SoundBuffer::SetFormat(LPCWAVEFORMATEX format) {
    const HRESULT hooked = HookedResult(SoundCall::kSetFormat);
    if (FAILED(hooked)) return hooked;
    if (!(flags_ & DSBCAPS_PRIMARYBUFFER)) return DSERR_INVALIDCALL;
    if (format == nullptr) return DSERR_INVALIDPARAM;
    PcmFormat read;
    const HRESULT result = ReadPcmFormat(*format, &read);
    if (FAILED(result)) return result;
    std::lock_guard lock(device_->mixer().Mutex());
    if (device_->CooperativeLevelLocked() < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
    // The mix runs at the primary's rate; it stays 16-bit stereo, which holds every format.
    format_ = read;
    // Voices keep their pitch, since MixVoice works out its step from the current rate for each
    // block: a 22050 Hz voice moves half a frame per output frame at 44100.
    device_->mixer().SetRate(read.rate);
    return DS_OK;
}

HRESULT SoundBuffer::SetVolume(LONG volume) {
    const HRESULT result = Control(DSBCAPS_CTRLVOLUME);
    if (FAILED(result)) return result;
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    std::lock_guard lock(device_->mixer().Mutex());
    volume_ = volume;
    // Volume and pan act together on the gains, so a change of either recomputes both sides.
    // Volume -600 with pan 1000 gives the left side -1600, a gain of about 0.16, and the right
    // side -600, about 0.50.
    GainsOf(volume_, pan_, &voice_.gainLeft, &voice_.gainRight);
    return DS_OK;
}

HRESULT SoundBuffer::SetPan(LONG pan) {
    const HRESULT result = Control(DSBCAPS_CTRLPAN);
    if (FAILED(result)) return result;
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
    std::lock_guard lock(device_->mixer().Mutex());
    pan_ = pan;
    GainsOf(volume_, pan_, &voice_.gainLeft, &voice_.gainRight);
    return DS_OK;
}

HRESULT SoundBuffer::SetFrequency(DWORD frequency) {
    const HRESULT result = Control(DSBCAPS_CTRLFREQUENCY);
    if (FAILED(result)) return result;
    // Replaced before the range check, so the original rate has to pass it too. Reading format_
    // needs no lock here: SetFormat changes it only on a primary buffer, which Control has already
    // turned away.
    if (frequency == DSBFREQUENCY_ORIGINAL) frequency = format_.rate;
    if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
    std::lock_guard lock(device_->mixer().Mutex());
    voice_.frequency = frequency;
    return DS_OK;
}

HRESULT SoundBuffer::Stop() {
    std::lock_guard lock(device_->mixer().Mutex());
    primaryPlaying_ = false;
    voice_.playing = false;  // the position stays, so Play goes on from there
    return DS_OK;
}

// Does not resume playing: Lose stopped and rewound the buffer, so the caller has to call Play
// again. On a buffer that is not lost it does nothing and succeeds.
HRESULT SoundBuffer::Restore() {
    std::lock_guard lock(device_->mixer().Mutex());
    if (!lost_) return DS_OK;
    if (restoreFailures_ > 0) {
        --restoreFailures_;
        return DSERR_BUFFERLOST;
    }
    lost_ = false;  // its samples stay silent until the caller writes them again
    return DS_OK;
}

}  // namespace dvplatform
