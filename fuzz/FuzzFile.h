// The loaders read files by name: each input is written to one scratch file of the process,
// removed when the process ends.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

inline const std::string& ScratchFile() {
    static const std::string path = [] {
        char pattern[] = "/tmp/dravik_fuzz_XXXXXX";
        const int descriptor = mkstemp(pattern);
        if (descriptor < 0) std::abort();
        close(descriptor);
        static std::string name = pattern;
        std::atexit([] { std::remove(name.c_str()); });
        return name;
    }();
    return path;
}

// Whether every field of a loaded-image record is 0.
template <typename Record>
bool IsEmpty(const Record& r) {
    return !r.pixelBlock && !r.fileData && !r.header && !r.palette && !r.pixels && !r.blockStart &&
           r.width == 0 && r.height == 0 && r.size == 0;
}

inline const char* WriteInput(const uint8_t* data, size_t size) {
    FILE* const out = std::fopen(ScratchFile().c_str(), "wb");
    if (!out) std::abort();
    if (size && std::fwrite(data, 1, size, out) != size) std::abort();
    std::fclose(out);
    return ScratchFile().c_str();
}

}  // namespace fuzzing
