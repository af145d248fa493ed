// Any file given to the game data loaders. The first byte chooses the file kind (its low bits)
// and the engine (its top bit: small tables or the default record's); the rest is the file.
// Each loader gives 1, or 0 after its message, and never reads or writes outside its tables; a
// file that loads saves, loads again from what was saved and saves the very same bytes again;
// and the name-list and data-table files save back as the bytes they were read from.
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
#include "InputHub.h"
#include "MotionPattern.h"
#include "SurfaceBase.h"
#include "TileMap.h"

namespace {

// The file kinds in file order.
enum Kind { kNames, kPatterns, kMaps, kTable, kSprites, kEvents, kKinds };

// One engine of each size for every input: its components as creation makes them.
struct Engine {
    _ENGINE given{};
    CEngineObject core;
    explicit Engine(bool small) {
        if (small) {
            given.screenWidth = 2;
            given.screenHeight = 2;
            given.bitsPerPixel = 16;
            given.maxSurfaces = 1;
            given.maxSprites = 4;
            given.maxMaps = 2;
            given.patternRows = 3;
            given.patternCommands = 4;
            given.dataEntries = 8;
        }
        if (!core.CreateEngine(small ? &given : nullptr, nullptr)) std::abort();
    }
    CEngineContainer& io() { return *core.GetContainer(); }
    _ENGINE& record() { return *core.GetEngine(); }
    COMPONENTTABLE* area() { return core.GetComponents(); }

    // Empties what a load adds to, so that each input starts alike.
    void Empty() {
        CSurfaceBase* const sprites = io().GetSpriteTable();
        for (int slot = 0; slot < record().maxSprites; ++slot) {
            SURFACEDATA sprite{};
            sprites->GetSurfaceInfo(&sprite, slot);
            if (sprite.pixels) core.DeleteSprite(slot, 1);
        }
        record().dataEntries = io().GetDataTable()->GetEntryCount();
        io().GetMapView(record().currentMap)->InitMapStore();
    }
};

// Saves flush to disk before they rename; in memory (/dev/shm) that costs nothing, so the fuzzer
// keeps its pace. Two files: the first save and the save of what the first one loaded.
const std::string& SavedFile(int which) {
    static std::string names[2];
    static const bool made = [] {
        for (int i = 0; i < 2; ++i) {
            char pattern[] = "/dev/shm/dravik_fuzz_XXXXXX";
            const int descriptor = mkstemp(pattern);
            names[i] = descriptor >= 0 ? std::string(pattern)
                                       : fuzzing::ScratchFile() + (i ? ".again" : ".saved");
            if (descriptor >= 0) close(descriptor);
        }
        std::atexit([] {
            for (const std::string& name : names) std::remove(name.c_str());
        });
        return true;
    }();
    (void)made;
    return names[which];
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (FILE* const in = std::fopen(path.c_str(), "rb")) {
        uint8_t buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + got);
        std::fclose(in);
    }
    return bytes;
}

struct Loader {
    const char* _ENGINE::*file;
    int (CGameDataIO::*load)(const char*, COMPONENTTABLE*);
    bool (CGameDataIO::*save)(const char*, COMPONENTTABLE*);
};

const Loader kLoaders[kKinds] = {
    {&_ENGINE::nameFile, &CGameDataIO::LoadNameListFile, &CGameDataIO::SaveNameListFile},
    {&_ENGINE::patternFile, &CGameDataIO::LoadPatternFile, &CGameDataIO::SavePatternFile},
    {&_ENGINE::mapFile, &CGameDataIO::LoadMapFile, &CGameDataIO::SaveMapFile},
    {&_ENGINE::dataTableFile, &CGameDataIO::LoadDataTableFile, &CGameDataIO::SaveDataTableFile},
    {&_ENGINE::spriteFile, &CGameDataIO::LoadSpriteFile, &CGameDataIO::SaveSpriteFile},
    // The event file is only read: its header must be the file's first 6 bytes.
    {&_ENGINE::eventFile, &CGameDataIO::LoadEventFile, nullptr},
};

int Load(Engine& engine, const Loader& loader, const char* path) {
    engine.record().*loader.file = path;
    const int result = (engine.io().*loader.load)(nullptr, engine.area());
    if (result != 0 && result != 1) __builtin_trap();
    return result;
}

std::vector<uint8_t> Save(Engine& engine, const Loader& loader, int which) {
    engine.record().*loader.file = SavedFile(which).c_str();
    if (!(engine.io().*loader.save)(nullptr, engine.area())) __builtin_trap();
    return ReadFile(SavedFile(which));
}

// What every loaded pattern table keeps: counts within the arrays that exist.
void CheckPatterns(Engine& engine) {
    const PATTERNTABLE* const table = engine.io().GetMotionPatterns()->GetPatternTable();
    if (!table) return;
    for (int32_t row = 0; row < table->rowCount; ++row) {
        const PATTERNROW& r = table->rows[row];
        if (r.commandCount > table->commandCapacity || (r.commandCount && !r.commands))
            __builtin_trap();
    }
}

int32_t LittleEndian32(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    return static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 | uint32_t{data[3]} << 24);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static Engine small(true), large(false);
    const int kind = (data[0] & 0x7F) % kKinds;
    Engine& engine = data[0] & 0x80 ? large : small;
    const uint8_t* const file = data + 1;
    const size_t length = size - 1;
    const Loader& loader = kLoaders[kind];
    engine.Empty();

    const int loaded = Load(engine, loader, fuzzing::WriteInput(file, length));
    if (kind == kPatterns) CheckPatterns(engine);
    if (kind == kTable &&
        (engine.record().dataEntries < 0 ||
         engine.record().dataEntries > engine.io().GetDataTable()->GetEntryCount()))
        __builtin_trap();
    if (kind == kMaps) {
        CTileMap& store = *engine.io().GetMapView(engine.record().currentMap);
        if (store.GetMapCount() < 0 || store.GetMapCount() > store.GetMapCapacity())
            __builtin_trap();
    }
    if (kind == kEvents && loaded == 1) {
        const EVENTHEADER& header = *engine.io().GetInputHub()->GetEventHeader();
        const auto value = [file](int at) { return uint16_t(file[at] | file[at + 1] << 8); };
        if (length < 6 || header.rows != value(0) || header.pagesPerRow != value(2) ||
            header.rowsInUse != value(4))
            __builtin_trap();
    }
    if (loaded == 1 && loader.save) {
        const std::vector<uint8_t> saved = Save(engine, loader, 0);
        // The name lists are saved as they were read; so is a data table whose entries all fit.
        const COMPONENTTABLE* const area = engine.area();
        size_t same = 0;
        if (kind == kNames) same = 19u + 16u * area->countA + 15u * (area->countB + area->countC);
        const int32_t count = LittleEndian32(file, length);
        if (kind == kTable && count <= engine.io().GetDataTable()->GetEntryCount())
            same = 304u + 3u * static_cast<size_t>(count);
        if (same &&
            (same > length || saved.size() != same || std::memcmp(saved.data(), file, same)))
            __builtin_trap();
        // What was saved loads again, into emptied tables, and saves as the same bytes.
        engine.Empty();
        if (Load(engine, loader, SavedFile(0).c_str()) != 1) __builtin_trap();
        if (Save(engine, loader, 1) != saved) __builtin_trap();
    }
    dvtest::ClearMessageBoxLog();
    return 0;
}
