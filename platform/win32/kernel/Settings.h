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
// Reads the environment again, then runs the settings observers.
void ReloadSettings();
// Observers run each time the settings have been read (the unattended run starts its counts
// again).
void AddSettingsObserver(std::function<void()> observer);

}  // namespace dvplatform
