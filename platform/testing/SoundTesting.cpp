// The sound test hooks, installed through the sound layer's hook point.
#include "testing/SoundTesting.h"

#include "backend/audio/AudioOutput.h"
#include "dsound/SoundBuffer.h"
#include "dsound/SoundDevice.h"
#include "testing/CallFailures.h"

namespace dvtest {
namespace {

// Lets tests steer the sound layer. Failures live in one function-local table: FailSoundCall fills
// it and installs FailingResult as the layer's hook, which takes the next result for a call from
// it. The other functions mostly forward to the layer, and ResetSoundTesting undoes the failures
// and stopped consumption.
CallFailures<SoundCall, dvplatform::kSoundCallCount>& TheFailures() {
    static CallFailures<SoundCall, dvplatform::kSoundCallCount> failures;
    return failures;
}

HRESULT FailingResult(SoundCall call) {
    return TheFailures().Next(call);
}

}  // namespace

void FailSoundCall(SoundCall call, HRESULT result, int times) {
    TheFailures().Set(call, result, times);
    dvplatform::SetSoundCallHook(&FailingResult);
}

void ClearSoundFailures() {
    // The hook goes first, so the layer no longer consults the table when it is emptied.
    dvplatform::SetSoundCallHook(nullptr);
    TheFailures().Clear();
}

void LoseSoundBuffer(IDirectSoundBuffer* buffer, int restoreFailures) {
    // The cast is unchecked, so buffer must be one of this layer's own SoundBuffer objects.
    static_cast<dvplatform::SoundBuffer*>(buffer)->Lose(restoreFailures);
}

void StopAudioConsumption(bool stopped) {
    dvplatform::StopNullConsumption(stopped);
}

std::vector<int16_t> PullMixedAudio(IDirectSound* device, size_t frames) {
    // Two samples a frame: 480 frames need 960.
    std::vector<int16_t> samples(2 * frames);
    PullMixedAudio(device, samples.data(), frames);
    return samples;
}

void PullMixedAudio(IDirectSound* device, int16_t* out, size_t frames) {
    dvplatform::PullMix(device, out, frames);
}

DWORD MixRate(IDirectSound* device) {
    return dvplatform::MixRateOf(device);
}

const char* AudioOutputName(IDirectSound* device) {
    return dvplatform::OutputNameOf(device);
}

int ComInitCount() {
    return dvplatform::ComInitCount();
}

void ResetSoundTesting() {
    ClearSoundFailures();
    StopAudioConsumption(false);
}

}  // namespace dvtest
