// The File Open and File Save As boxes ask an installed file chooser (tests install theirs) for
// the user's answer, else the display back end's box; where there is neither (headless) every
// box is cancelled, with a line on standard error.
#pragma once

#include <windows.h>

#include "backend/Core.h"

#include <functional>
#include <optional>
#include <string>

namespace dvplatform {

// Gives the chosen path, or nothing when the user cancels. A box whose answer does not meet its
// flags (a file that must exist and does not) asks again, as the box would stay open.
using FileChooser = std::function<std::optional<std::string>(const FileDialogRequest&)>;
void SetFileChooser(FileChooser chooser);

}  // namespace dvplatform
