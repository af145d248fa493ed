// The sound test hooks, installed through the sound layer's hook point.
#include "testing/SoundTesting.h"

#include <array>
#include <mutex>

#include "backend/audio/AudioOutput.h"
#include "dsound/SoundBuffer.h"
#include "dsound/SoundDevice.h"

namespace dvtest {
namespace {

struct Failure {
    HRESULT result = S_OK;
    int times = 0;  // negative: every call
};

struct Failures {
    std::mutex mutex;
    std::array<Failure, dvplatform::kSoundCallCount> table{};
};

Failures& TheFailures() {
    static Failures failures;
    return failures;
}

HRESULT FailingResult(SoundCall call) {
    Failures& failures = TheFailures();
    std::lock_guard lock(failures.mutex);
    Failure& failure = failures.table[static_cast<size_t>(call)];
    if (failure.times == 0) return S_OK;
    if (failure.times > 0) --failure.times;
    return failure.result;
}

}  // namespace

void FailSoundCall(SoundCall call, HRESULT result, int times) {
    Failures& failures = TheFailures();
    {
        std::lock_guard lock(failures.mutex);
        failures.table[static_cast<size_t>(call)] = {result, times};
    }
    dvplatform::SetSoundCallHook(&FailingResult);
}

void ClearSoundFailures() {
    dvplatform::SetSoundCallHook(nullptr);
    Failures& failures = TheFailures();
    std::lock_guard lock(failures.mutex);
    failures.table.fill({});
}

void LoseSoundBuffer(IDirectSoundBuffer* buffer, int restoreFailures) {
    static_cast<dvplatform::SoundBuffer*>(buffer)->Lose(restoreFailures);
}

void StopAudioConsumption(bool stopped) {
    dvplatform::StopNullConsumption(stopped);
}

std::vector<int16_t> PullMixedAudio(IDirectSound* device, size_t frames) {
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
