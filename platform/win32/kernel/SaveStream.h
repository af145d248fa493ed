// Save streams (DvOpenSave): the hook point of their file calls, installed by platform/testing.
// A call listed here asks the hook first, and an error it answers becomes that call's failure.
#pragma once

namespace dvplatform {

enum class FileCall {
    kWrite,   // one write of the scratch file (one fwrite of an unbuffered save stream)
    kSync,    // the flush of the scratch file to disk when the stream is closed
    kRename,  // the rename of the scratch file over the target
};
inline constexpr int kFileCallCount = 3;

// Answers 0 to let the call go on, or the errno value it fails with instead.
using FileCallHook = int (*)(FileCall call);
void SetFileCallHook(FileCallHook hook);  // null: no hook

}  // namespace dvplatform
