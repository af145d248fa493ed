// The File Open and File Save As boxes ask a file chooser for the user's answer. No display back
// end has one yet, so without a chooser installed (tests install theirs) every box is
// cancelled, with a line on standard error.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace dvplatform {

struct FileDialogRequest {
    bool save;  // a File Save As box, else File Open
    HWND owner;
    std::string title;  // empty: the box's default title
    std::string file;   // the initial file name
    DWORD flags;        // OFN_ flags
};

// Gives the chosen path, or nothing when the user cancels. A box whose answer does not meet its
// flags (a file that must exist and does not) asks again, as the box would stay open.
using FileChooser = std::function<std::optional<std::string>(const FileDialogRequest&)>;
void SetFileChooser(FileChooser chooser);

}  // namespace dvplatform
