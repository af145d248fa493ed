// Windows path handling for every file access of the layer: '\' is a separator, and when the
// exact path does not exist each component is matched without regard to (ASCII) case, as on
// the original file system. Components that match nothing are kept as written, so a file can
// be created under its new name.
#pragma once

#include <string>

namespace dvplatform {

std::string ResolvePath(const char* path);

}  // namespace dvplatform
