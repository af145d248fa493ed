// Settings for unattended runs, read from the environment: DRAVIK_BACKEND (headless|gtk),
// DRAVIK_QUIT_AFTER_FRAMES, DRAVIK_QUIT_AFTER_MS, DRAVIK_SCREENSHOT, DRAVIK_AUDIO (null|sdl).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace dvplatform {

struct Settings {
    std::string backend;          // empty: choose by the display
    int64_t quitAfterFrames = 0;  // 0: never (unset, or not a count of 1 or more)
    int64_t quitAfterMs = 0;      // 0: never (likewise)
    std::string screenshot;       // PNG file for the first top-level window; empty: none
    std::string audio;            // audio output; empty: sdl when a device can be opened
};

const Settings& CurrentSettings();
// Reads the environment again and restarts the frame and time counts.
void ReloadSettings();
// DRAVIK_QUIT_AFTER_MS counts from when the settings were read, or from when a test clock was
// installed (RestartQuitTime), so that it runs on the clock in use.
uint64_t SettingsStartMs();
void RestartQuitTime();
// Posts WM_CLOSE to the first top-level window once DRAVIK_QUIT_AFTER_MS has passed (called
// while pumping); the time it will pass, when set and not yet reached.
void CheckQuitAfterTime();
bool QuitAfterTimeDue(uint64_t* due);
// Counts a present for DRAVIK_QUIT_AFTER_FRAMES.
void CountPresent();

// Functions run by the tests' ResetPlatform, for state kept outside the core.
void AddResetHook(std::function<void()> hook);
void RunResetHooks();

}  // namespace dvplatform
