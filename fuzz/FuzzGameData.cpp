// Any file given to the name-list and the data-table loaders: each gives 1, or 0 after its
// message, and never reads or writes outside its lists and tables; and a file that loads saves
// back as the very bytes it was read from (a data table only when its entries all fit).
#include <PlatformTesting.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "DataTable.h"
#include "EngineContainer.h"
#include "FuzzFile.h"

namespace {

constexpr int32_t kEntries = 8;

// One small engine for every input: its components as creation makes them.
struct Engine {
    _ENGINE given{};
    CEngineObject core;
    Engine() {
        given.screenWidth = 2;
        given.screenHeight = 2;
        given.bitsPerPixel = 16;
        given.maxSurfaces = 1;
        given.dataEntries = kEntries;
        if (!core.CreateEngine(&given, nullptr)) std::abort();
    }
};

// Saves flush to disk before they rename; in memory (/dev/shm) that costs nothing, so the fuzzer
// keeps its pace.
const std::string& SavedFile() {
    static const std::string path = [] {
        char pattern[] = "/dev/shm/dravik_fuzz_XXXXXX";
        const int descriptor = mkstemp(pattern);
        static std::string name = descriptor >= 0 ? pattern : fuzzing::ScratchFile() + ".saved";
        if (descriptor >= 0) close(descriptor);
        std::atexit([] { std::remove(name.c_str()); });
        return name;
    }();
    return path;
}

std::vector<uint8_t> ReadSaved() {
    std::vector<uint8_t> bytes;
    if (FILE* const in = std::fopen(SavedFile().c_str(), "rb")) {
        uint8_t buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(in);
    }
    return bytes;
}

// The saved file must be the first `length` bytes of the input.
void ExpectSavedAs(const uint8_t* data, size_t size, size_t length) {
    const std::vector<uint8_t> saved = ReadSaved();
    if (length > size || saved.size() != length || std::memcmp(saved.data(), data, length) != 0)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    const char* const path = fuzzing::WriteInput(data, size);
    CEngineContainer& io = *engine.core.GetContainer();
    _ENGINE& record = *engine.core.GetEngine();
    COMPONENTTABLE* const area = engine.core.GetComponents();

    record.nameFile = path;
    const int names = io.LoadNameListFile(nullptr, area);
    if (names != 0 && names != 1) __builtin_trap();
    if (names == 1) {
        record.nameFile = SavedFile().c_str();
        io.SaveNameListFile(nullptr, area);
        ExpectSavedAs(data, size, 19u + 16u * area->countA + 15u * (area->countB + area->countC));
    }

    record.dataTableFile = path;
    record.dataEntries = kEntries;
    const int table = io.LoadDataTableFile(nullptr, area);
    if (table != 0 && table != 1) __builtin_trap();
    if (record.dataEntries < 0 || record.dataEntries > kEntries) __builtin_trap();
    const int32_t count =
        size >= 4
            ? static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 | uint32_t{data[3]} << 24)
            : 0;
    if (table == 1 && count <= kEntries) {
        record.dataTableFile = SavedFile().c_str();
        io.SaveDataTableFile(nullptr, area);
        ExpectSavedAs(data, size, 304u + 3u * static_cast<size_t>(count));
    }
    dvtest::ClearMessageBoxLog();
    return 0;
}
