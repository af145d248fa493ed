// A DirectSound buffer. A secondary buffer owns its samples and a voice of its device's mixer;
// the primary buffer stands for the device's output and only takes its format. Every state
// the mixer reads is changed with the mixer's mutex held.
//
// Lock hands out a copy of the locked bytes and Unlock writes them back, so the mixer never
// reads samples that a caller is writing.
#pragma once

#include <dsound.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsound/Mixer.h"
#include "dsound/WaveFormat.h"

namespace dvplatform {

class SoundDevice;

class SoundBuffer final : public IDirectSoundBuffer {
  public:
    // Checks the description and makes its buffer, which takes a reference to device.
    static HRESULT Create(SoundDevice* device, const DSBUFFERDESC& description,
                          SoundBuffer** buffer);
    // Takes a reference unless the last one is already gone.
    bool AddRefIfAlive();
    // As when another program takes the device: stopped, and its samples are gone. The next
    // restoreFailures calls of Restore give DSERR_BUFFERLOST.
    void Lose(int restoreFailures);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetCurrentPosition(LPDWORD play, LPDWORD write) override;
    HRESULT STDMETHODCALLTYPE GetFrequency(LPDWORD frequency) override;
    HRESULT STDMETHODCALLTYPE GetPan(LPLONG pan) override;
    HRESULT STDMETHODCALLTYPE GetStatus(LPDWORD status) override;
    HRESULT STDMETHODCALLTYPE GetVolume(LPLONG volume) override;
    HRESULT STDMETHODCALLTYPE Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1,
                                   LPVOID* part2, LPDWORD bytes2, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Play(DWORD reserved, DWORD priority, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE SetCurrentPosition(DWORD position) override;
    HRESULT STDMETHODCALLTYPE SetFormat(LPCWAVEFORMATEX format) override;
    HRESULT STDMETHODCALLTYPE SetVolume(LONG volume) override;
    HRESULT STDMETHODCALLTYPE SetPan(LONG pan) override;
    HRESULT STDMETHODCALLTYPE SetFrequency(DWORD frequency) override;
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE Unlock(LPVOID part1, DWORD bytes1, LPVOID part2,
                                     DWORD bytes2) override;
    HRESULT STDMETHODCALLTYPE Restore() override;

  private:
    struct LockedRange {
        std::unique_ptr<uint8_t[]> copy;  // bytes1 from offset, then bytes2 from 0
        DWORD offset;
        DWORD bytes1;
        DWORD bytes2;
    };

    SoundBuffer(SoundDevice* device, DWORD flags);
    ~SoundBuffer();
    // DS_OK when the buffer has the control (a CTRL flag of its description).
    HRESULT Control(DWORD flag) const;
    // A control's value, read under the mixer's mutex.
    template <typename Value>
    HRESULT ReadControl(DWORD flag, const Value& field, Value* out);
    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(store_.get()); }

    std::atomic<ULONG> references_{1};
    SoundDevice* const device_;
    const DWORD flags_;
    PcmFormat format_;
    DWORD bytes_ = 0;
    // Whole 16-bit words, so 16-bit samples are read as what they are.
    std::unique_ptr<int16_t[]> store_;
    Voice voice_;
    LONG volume_ = DSBVOLUME_MAX;
    LONG pan_ = DSBPAN_CENTER;
    bool lost_ = false;
    int restoreFailures_ = 0;
    bool primaryPlaying_ = false;
    std::vector<LockedRange> locks_;
};

}  // namespace dvplatform
