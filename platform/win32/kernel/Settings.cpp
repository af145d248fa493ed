// DRAVIK_ settings of unattended runs, read from the environment.
#include "win32/kernel/Settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace dvplatform {
namespace {

struct State {
    Settings settings;
    bool loaded = false;
};

State& TheState() {
    static State state;
    return state;
}

std::vector<std::function<void()>>& Observers() {
    static std::vector<std::function<void()>> observers;
    return observers;
}

// A count of 1 or more; 0 (unset or refused) means never. Every other value, 0 and counts too
// large to hold among them, is refused with a line on standard error.
int64_t CountFromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return 0;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || value < 1) {
        std::fprintf(stderr, "dravik: ignoring %s=%s (not a count of 1 or more)\n", name, text);
        return 0;
    }
    return value;
}

std::string TextFromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    return text != nullptr ? text : "";
}

}  // namespace

const Settings& CurrentSettings() {
    if (!TheState().loaded) ReloadSettings();
    return TheState().settings;
}

void ReloadSettings() {
    State& state = TheState();
    state.loaded = true;
    state.settings.backend = TextFromEnvironment("DRAVIK_BACKEND");
    state.settings.quitAfterFrames = CountFromEnvironment("DRAVIK_QUIT_AFTER_FRAMES");
    state.settings.quitAfterMs = CountFromEnvironment("DRAVIK_QUIT_AFTER_MS");
    state.settings.screenshot = TextFromEnvironment("DRAVIK_SCREENSHOT");
    state.settings.audio = TextFromEnvironment("DRAVIK_AUDIO");
    for (const auto& observer : Observers()) observer();
}

void AddSettingsObserver(std::function<void()> observer) {
    Observers().push_back(std::move(observer));
}

}  // namespace dvplatform
