// DRAVIK_ settings of unattended runs and the quit-after counters.
#include "win32/kernel/Settings.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "win32/kernel/Clock.h"
#include "win32/user/WindowTable.h"

namespace dvplatform {
namespace {

struct State {
    Settings settings;
    uint64_t startMs = 0;
    int64_t presents = 0;
    bool quitPosted = false;
    bool loaded = false;
};

State& TheState() {
    static State state;
    return state;
}

std::vector<std::function<void()>>& ResetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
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

State& Loaded() {
    State& state = TheState();
    if (!state.loaded) ReloadSettings();
    return state;
}

void PostQuitClose() {
    State& state = Loaded();
    if (state.quitPosted) return;
    // Once the moment has come it is spent, even with no window to close, so that nothing
    // keeps waiting for it.
    state.quitPosted = true;
    const HWND window = FirstTopLevelWindow();
    if (window != nullptr) PostMessageA(window, WM_CLOSE, 0, 0);
}

}  // namespace

const Settings& CurrentSettings() {
    return Loaded().settings;
}

void ReloadSettings() {
    State& state = TheState();
    state.loaded = true;
    const char* backend = std::getenv("DRAVIK_BACKEND");
    state.settings.backend = backend != nullptr ? backend : "";
    state.settings.quitAfterFrames = CountFromEnvironment("DRAVIK_QUIT_AFTER_FRAMES");
    state.settings.quitAfterMs = CountFromEnvironment("DRAVIK_QUIT_AFTER_MS");
    const char* screenshot = std::getenv("DRAVIK_SCREENSHOT");
    state.settings.screenshot = screenshot != nullptr ? screenshot : "";
    const char* audio = std::getenv("DRAVIK_AUDIO");
    state.settings.audio = audio != nullptr ? audio : "";
    state.startMs = NowMs();
    state.presents = 0;
    state.quitPosted = false;
}

uint64_t SettingsStartMs() {
    return Loaded().startMs;
}

void RestartQuitTime() {
    Loaded().startMs = NowMs();
}

bool QuitAfterTimeDue(uint64_t* due) {
    const State& state = Loaded();
    if (state.settings.quitAfterMs <= 0 || state.quitPosted) return false;
    *due = state.startMs + static_cast<uint64_t>(state.settings.quitAfterMs);
    return true;
}

void CheckQuitAfterTime() {
    uint64_t due = 0;
    if (QuitAfterTimeDue(&due) && NowMs() >= due) PostQuitClose();
}

void CountPresent() {
    State& state = Loaded();
    ++state.presents;
    if (state.settings.quitAfterFrames > 0 && state.presents >= state.settings.quitAfterFrames) {
        PostQuitClose();
    }
}

void AddResetHook(std::function<void()> hook) {
    ResetHooks().push_back(std::move(hook));
}

void RunResetHooks() {
    for (auto& hook : ResetHooks()) hook();
}

}  // namespace dvplatform
