// Choosing the audio output of a new sound device.
#include "backend/audio/AudioOutput.h"

#include <cstdio>
#include <string>

#include "backend/Core.h"

namespace dvplatform {

std::unique_ptr<AudioOutput> OpenAudioOutput() {
    const std::string wanted = CurrentSettings().audio;
    // The stop switch is tested before the name, so while it is set even "sdl" gets the null
    // output and no device is opened.
    if (wanted == "null" || NullConsumptionStopped()) return CreateNullAudioOutput();
    if (!wanted.empty() && wanted != "sdl") {
        std::fprintf(stderr, "dravik: no audio output named %s; playing into silence\n",
                     wanted.c_str());
        return CreateNullAudioOutput();
    }
    if (std::unique_ptr<AudioOutput> output = CreateSdlAudioOutput()) return output;
    // Here wanted is either empty or "sdl": only an explicit request is told of the failure.
    if (!wanted.empty()) {
        std::fprintf(stderr, "dravik: no audio device can be opened; playing into silence\n");
    }
    return CreateNullAudioOutput();
}

}  // namespace dvplatform
