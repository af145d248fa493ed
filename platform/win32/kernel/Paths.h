// Windows path handling for every file access of the layer: '\' is a separator, and when the
// exact path does not exist each component is matched without regard to (ASCII) case, as on
// the original file system. Components that match nothing are kept as written, so a file can
// be created under its new name.
#pragma once

#include <sys/types.h>

#include <string>

namespace dvplatform {

std::string ResolvePath(const char* path);

// The opener of every file the layer reads: open(2) with `flags`, close-on-exec, for a regular
// file only (a pipe, a device or a directory fails without blocking); -1 with errno.
int OpenRegularFile(const std::string& path, int flags, mode_t mode);

}  // namespace dvplatform
