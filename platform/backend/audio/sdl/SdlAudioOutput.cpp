// The SDL2 output: SDL's audio device, fed from an SDL audio stream that converts the mix to
// the device's format, channels and rate. SDL's audio thread drains the stream; the mixer
// keeps it filled to about two device buffers ahead.
#include <SDL.h>

#include <condition_variable>
#include <cstring>
#include <mutex>

#include "backend/audio/AudioOutput.h"

namespace dvplatform {
namespace {

constexpr int kDeviceRate = 48000;
constexpr Uint16 kDeviceFrames = 1024;

class SdlAudioOutput final : public AudioOutput {
  public:
    ~SdlAudioOutput() override {
        // Closing waits for the callback, which takes mutex_: it must not be held here.
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (stream_ != nullptr) SDL_FreeAudioStream(stream_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Open() {
        SDL_AudioSpec wanted{};
        wanted.freq = kDeviceRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 2;
        wanted.samples = kDeviceFrames;
        wanted.callback = &SdlAudioOutput::Fill;
        wanted.userdata = this;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &spec_, SDL_AUDIO_ALLOW_ANY_CHANGE);
        if (device_ == 0) return false;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    const char* Name() const override { return "sdl"; }

    size_t WaitForRoom(uint32_t rate, size_t maxFrames) override {
        std::unique_lock lock(mutex_);
        const int ahead = 2 * static_cast<int>(spec_.size);
        while (!interrupted_) {
            if (!UseRate(rate)) {
                // SDL refused the conversion: the mix is taken and dropped, at about the
                // device's pace.
                drained_.wait(lock);
                return interrupted_ ? 0 : maxFrames;
            }
            if (SDL_AudioStreamAvailable(stream_) < ahead) return maxFrames;
            drained_.wait_for(lock, std::chrono::milliseconds(50));
        }
        return 0;
    }

    void Write(const int16_t* samples, size_t frames, uint32_t rate) override {
        std::lock_guard lock(mutex_);
        if (UseRate(rate)) {
            SDL_AudioStreamPut(stream_, samples, static_cast<int>(frames * 2 * sizeof(int16_t)));
        }
    }

    void Interrupt() override {
        {
            std::lock_guard lock(mutex_);
            interrupted_ = true;
        }
        drained_.notify_all();
    }

  private:
    // SDL's audio thread: the device's next block from the stream, silence where it runs dry.
    static void SDLCALL Fill(void* self, Uint8* out, int bytes) {
        auto* output = static_cast<SdlAudioOutput*>(self);
        int got = 0;
        {
            std::lock_guard lock(output->mutex_);
            if (output->stream_ != nullptr) got = SDL_AudioStreamGet(output->stream_, out, bytes);
        }
        if (got < 0) got = 0;
        std::memset(out + got, output->spec_.silence, static_cast<size_t>(bytes - got));
        output->drained_.notify_all();
    }

    // Under mutex_: a stream from the mix at rate to the device's format.
    bool UseRate(uint32_t rate) {
        if (stream_ != nullptr && streamRate_ == rate) return true;
        if (stream_ != nullptr) SDL_FreeAudioStream(stream_);
        stream_ = SDL_NewAudioStream(AUDIO_S16SYS, 2, static_cast<int>(rate), spec_.format,
                                     spec_.channels, spec_.freq);
        streamRate_ = rate;
        return stream_ != nullptr;
    }

    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    std::mutex mutex_;
    std::condition_variable drained_;
    SDL_AudioStream* stream_ = nullptr;
    uint32_t streamRate_ = 0;
    bool interrupted_ = false;
};

}  // namespace

std::unique_ptr<AudioOutput> CreateSdlAudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    auto output = std::make_unique<SdlAudioOutput>();
    if (!output->Open()) return nullptr;  // its destructor ends SDL's audio again
    return output;
}

}  // namespace dvplatform
