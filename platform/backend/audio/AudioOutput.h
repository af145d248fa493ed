// The audio output: the one interface between the sound layer's mixer and a sound device.
//
// The mixer runs on a thread of its own: it waits until the output has room, mixes that many
// frames of interleaved signed 16-bit stereo at the mix rate, and hands them over. An output
// converts them to its device's format and rate itself. The null output has no device: it
// consumes frames at the real rate and drops them. Nothing outside backend/audio/sdl includes
// an SDL header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace dvplatform {

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;

    virtual const char* Name() const = 0;

    // Blocks until the output can take frames at rate (frames per second), then answers how
    // many (1..maxFrames); 0 once Interrupt was called.
    virtual size_t WaitForRoom(uint32_t rate, size_t maxFrames) = 0;
    // Takes frames of interleaved 16-bit stereo at rate.
    virtual void Write(const int16_t* samples, size_t frames, uint32_t rate) = 0;
    // Ends every wait for good: the mixer is stopping.
    virtual void Interrupt() = 0;
};

// The output that DRAVIK_AUDIO asks for (null or sdl; by default sdl when a device can be
// opened), the null output when no device can be opened or while the null output's own
// consumption is stopped. Never null.
std::unique_ptr<AudioOutput> OpenAudioOutput();

std::unique_ptr<AudioOutput> CreateNullAudioOutput();
// Null when no audio device can be opened.
std::unique_ptr<AudioOutput> CreateSdlAudioOutput();

// While stopped, null outputs take nothing by themselves (their mixer waits), so that a test
// can pull every frame of the mix itself.
void StopNullConsumption(bool stopped);
bool NullConsumptionStopped();

}  // namespace dvplatform
