// Hooks that tests use on the sound layer: failing its calls, losing buffers, and pulling the
// mix themselves from a null output that has stopped its own consumption.
#pragma once

#include <dsound.h>

#include <cstdint>
#include <vector>

#include "dsound/SoundHooks.h"

namespace dvtest {

using dvplatform::SoundCall;

// The next `times` calls of that kind (every call when negative) fail with result, until
// ClearSoundFailures or ResetPlatform.
void FailSoundCall(SoundCall call, HRESULT result = DSERR_GENERIC, int times = -1);
void ClearSoundFailures();

// The buffer is lost as when another program takes the device: it stops, its samples are
// gone, Lock and Play give DSERR_BUFFERLOST; the next restoreFailures calls of Restore give
// DSERR_BUFFERLOST too, the one after gives it back.
void LoseSoundBuffer(IDirectSoundBuffer* buffer, int restoreFailures = 0);

// While stopped, null outputs take nothing by themselves, and every device made plays into a
// null output, so that a test pulls each frame of the mix itself. ResetPlatform starts them
// again.
void StopAudioConsumption(bool stopped);
// The next frames of the device's mix, interleaved 16-bit stereo (left, right, ...).
std::vector<int16_t> PullMixedAudio(IDirectSound* device, size_t frames);
void PullMixedAudio(IDirectSound* device, int16_t* out, size_t frames);
DWORD MixRate(IDirectSound* device);
// "null" or "sdl".
const char* AudioOutputName(IDirectSound* device);

// CoInitialize successes of the calling thread not yet undone by CoUninitialize.
int ComInitCount();

// Clears the failures and starts the null outputs' consumption again (ResetPlatform).
void ResetSoundTesting();

}  // namespace dvtest
