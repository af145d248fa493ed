// The settings of unattended runs (Settings, backend/Core.h), read from the environment.
#pragma once

#include <functional>

#include "backend/Core.h"

namespace dvplatform {

// Reads the environment again, then runs the settings observers.
void ReloadSettings();
// Observers run each time the settings have been read (the unattended run starts its counts
// again).
void AddSettingsObserver(std::function<void()> observer);

}  // namespace dvplatform
