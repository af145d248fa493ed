// The DirectSound device: its cooperative level, its primary buffer and format, and the mixer
// that plays its secondary buffers. It is freed by its last reference; each buffer holds one.
#pragma once

#include <dsound.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "dsound/Mixer.h"
#include "dsound/WaveFormat.h"

namespace dvplatform {

class SoundBuffer;

class SoundDevice final : public IDirectSound {
  public:
    // Opens the audio output that the settings choose and starts mixing into it.
    static SoundDevice* Create();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE CreateSoundBuffer(LPCDSBUFFERDESC description,
                                                LPDIRECTSOUNDBUFFER* buffer,
                                                LPUNKNOWN outer) override;
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD level) override;

    Mixer& mixer() { return mixer_; }
    // With the mixer's mutex held.
    DWORD CooperativeLevelLocked() const { return level_; }
    // The primary buffer's last reference is gone.
    void ForgetPrimaryLocked(const SoundBuffer* primary);

  private:
    explicit SoundDevice(std::unique_ptr<AudioOutput> output);
    ~SoundDevice() = default;

    std::atomic<ULONG> references_{1};
    DWORD level_ = 0;
    SoundBuffer* primary_ = nullptr;
    Mixer mixer_;
};

// The mix rate a device starts with, until its primary buffer is given a format.
inline constexpr uint32_t kDefaultMixRate = 22050;

// For platform/testing: the mix as the output would take it, and the device's state.
void PullMix(IDirectSound* device, int16_t* out, size_t frames);
uint32_t MixRateOf(IDirectSound* device);
const char* OutputNameOf(IDirectSound* device);
// CoInitialize successes of the calling thread that no CoUninitialize has undone.
int ComInitCount();

}  // namespace dvplatform
