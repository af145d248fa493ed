// DirectSoundCreate and the device's methods.
#include "dsound/SoundDevice.h"

#include <exception>

#include "backend/audio/AudioOutput.h"
#include "dsound/SoundBuffer.h"
#include "dsound/SoundHooks.h"

namespace dvplatform {

SoundDevice::SoundDevice(std::unique_ptr<AudioOutput> output)
    : mixer_(std::move(output), kDefaultMixRate) {}

SoundDevice* SoundDevice::Create() {
    // No exception leaves this method: the null result is what DirectSoundCreate turns into
    // DSERR_OUTOFMEMORY. A device that is made starts with one reference, which belongs to the
    // caller.
    try {
        return new SoundDevice(OpenAudioOutput());
    } catch (const std::exception&) {  // no memory, or no thread for the mixer
        return nullptr;
    }
}

HRESULT SoundDevice::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDirectSound)) {
        return E_NOINTERFACE;
    }
    AddRef();
    *object = static_cast<IDirectSound*>(this);
    return S_OK;
}

ULONG SoundDevice::AddRef() {
    return ++references_;
}

ULONG SoundDevice::Release() {
    // The count is kept in a local because references_ no longer exists once the object has
    // deleted itself.
    const ULONG left = --references_;
    if (left == 0) delete this;  // no buffer is left: each held a reference
    return left;
}

HRESULT SoundDevice::CreateSoundBuffer(LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* buffer,
                                       LPUNKNOWN outer) {
    // Cleared ahead of the hook and the checks, so a caller finds null after any failure.
    if (buffer != nullptr) *buffer = nullptr;
    const HRESULT hooked = HookedResult(SoundCall::kCreateSoundBuffer);
    if (FAILED(hooked)) return hooked;
    if (buffer == nullptr || description == nullptr) return DSERR_INVALIDPARAM;
    if (outer != nullptr) return DSERR_NOAGGREGATION;
    if (description->dwSize != sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
    if (description->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        // One primary buffer a device: asking again gives the same one.
        std::lock_guard lock(mixer_.Mutex());
        // primary_ is a plain pointer that holds no reference. It can still name a buffer whose
        // last reference has just gone; AddRefIfAlive then refuses, and a new primary buffer is
        // made below.
        if (primary_ != nullptr && primary_->AddRefIfAlive()) {
            *buffer = primary_;
            return DS_OK;
        }
    }
    SoundBuffer* made = nullptr;
    const HRESULT result = SoundBuffer::Create(this, *description, &made);
    if (FAILED(result)) return result;
    if (description->dwFlags & DSBCAPS_PRIMARYBUFFER) {
        std::lock_guard lock(mixer_.Mutex());
        primary_ = made;
    }
    *buffer = made;
    return DS_OK;
}

HRESULT SoundDevice::SetCooperativeLevel(HWND window, DWORD level) {
    const HRESULT hooked = HookedResult(SoundCall::kSetCooperativeLevel);
    if (FAILED(hooked)) return hooked;
    // The levels are consecutive, from DSSCL_NORMAL (1) to DSSCL_WRITEPRIMARY (4), so 0 and 5 are
    // both refused. level_ therefore stays 0 only until the first call that succeeds.
    if (!IsWindow(window) || level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) {
        return DSERR_INVALIDPARAM;
    }
    std::lock_guard lock(mixer_.Mutex());
    level_ = level;
    return DS_OK;
}

void SoundDevice::ForgetPrimaryLocked(const SoundBuffer* primary) {
    // The comparison matters when a new primary buffer was made while the old one was going away:
    // primary_ then names the new one, and the old one's farewell must not clear it.
    if (primary_ == primary) primary_ = nullptr;
}

void PullMix(IDirectSound* device, int16_t* out, size_t frames) {
    // The cast is unchecked, here and in the two functions below, so device must be an object that
    // DirectSoundCreate made.
    static_cast<SoundDevice*>(device)->mixer().MixFrames(out, frames);
}

uint32_t MixRateOf(IDirectSound* device) {
    Mixer& mixer = static_cast<SoundDevice*>(device)->mixer();
    std::lock_guard lock(mixer.Mutex());
    return mixer.Rate();
}

const char* OutputNameOf(IDirectSound* device) {
    return static_cast<SoundDevice*>(device)->mixer().OutputName();
}

}  // namespace dvplatform

extern "C" {

HRESULT WINAPI DirectSoundCreate(LPCGUID device, LPDIRECTSOUND* sound, LPUNKNOWN outer) {
    using namespace dvplatform;
    if (sound == nullptr) return DSERR_INVALIDPARAM;
    *sound = nullptr;
    // The hook is asked before the other arguments are checked, so its failure wins over
    // DSERR_NOAGGREGATION and DSERR_NODRIVER.
    const HRESULT hooked = HookedResult(SoundCall::kDirectSoundCreate);
    if (FAILED(hooked)) return hooked;
    if (outer != nullptr) return DSERR_NOAGGREGATION;
    if (device != nullptr) return DSERR_NODRIVER;  // only the default device exists
    SoundDevice* made = SoundDevice::Create();
    if (made == nullptr) return DSERR_OUTOFMEMORY;
    *sound = made;
    return DS_OK;
}

}  // extern "C"
