// Loading a data folder: a sprite file of 1000 sprites of 32 x 32 16-bit pixels and a map file
// of 100 maps of 100 x 100 cells, read into an engine of the default record (the sprites added
// and encoded, the maps made in the current view's store), against reading the same files'
// bytes into memory, the limit of any loader.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchRatios.h"
#include "EngineContainer.h"
#include "SurfaceBase.h"
#include "TileMap.h"

namespace {

constexpr int kSprites = 1000, kSpriteEdge = 32, kMaps = 100, kMapEdge = 100;

void Put(std::vector<uint8_t>& bytes, uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Sprites of stripes in two colours and the colour key, so each row has a few runs.
std::vector<uint8_t> SpriteFile() {
    std::vector<uint8_t> bytes;
    bytes.push_back(16);
    Put(bytes, kSprites, 4);
    for (int sprite = 0; sprite < kSprites; ++sprite) {
        Put(bytes, kSpriteEdge * kSpriteEdge * 2, 4);
        Put(bytes, kSpriteEdge, 4);
        Put(bytes, kSpriteEdge, 4);
        for (int y = 0; y < kSpriteEdge; ++y)
            for (int x = 0; x < kSpriteEdge; ++x) {
                const int band = (x + y + sprite) / 6 % 3;
                Put(bytes, band == 0 ? 0 : band == 1 ? 0x7C00 : 0x03E0 + sprite % 31, 2);
            }
    }
    return bytes;
}

std::vector<uint8_t> MapFile() {
    std::vector<uint8_t> bytes;
    Put(bytes, kMaps, 4);
    for (int map = 0; map < kMaps; ++map) {
        Put(bytes, map, 4);
        bytes.push_back(kMapEdge);
        bytes.push_back(kMapEdge);
        bytes.insert(bytes.end(), 34 + 4, 0);
        for (int cell = 0; cell < kMapEdge * kMapEdge; ++cell) {
            Put(bytes, (cell + map) % kSprites, 2);
            Put(bytes, cell % 7, 2);
            Put(bytes, cell % 3, 2);
        }
    }
    return bytes;
}

// The two files in a scratch folder, made once for the run.
struct DataFolder {
    std::string folder, sprites, maps;
    DataFolder() {
        char pattern[] = "/tmp/dravik_bench_XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder = pattern;
        sprites = folder + "/sprites.dat";
        maps = folder + "/maps.dat";
        Write(sprites, SpriteFile());
        Write(maps, MapFile());
    }
    ~DataFolder() {
        std::remove(sprites.c_str());
        std::remove(maps.c_str());
        rmdir(folder.c_str());
    }
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        FILE* const out = std::fopen(path.c_str(), "wb");
        if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) std::abort();
        std::fclose(out);
    }
};

const DataFolder& Folder() {
    static const DataFolder folder;
    return folder;
}

void BM_LoadDataFolder(benchmark::State& state) {
    CEngineObject core;
    if (!core.CreateEngine(nullptr, nullptr)) {
        state.SkipWithError("no engine");
        return;
    }
    _ENGINE& record = *core.GetEngine();
    record.spriteFile = "sprites.dat";
    record.mapFile = "maps.dat";
    CEngineContainer& io = *core.GetContainer();
    CTileMap& store = *io.GetMapView(record.currentMap);
    const char* const folder = Folder().folder.c_str();
    for (auto _ : state) {
        // The maps go into an empty store, as at creation; the sprites replace the last ones.
        state.PauseTiming();
        store.InitMapStore();
        state.ResumeTiming();
        if (io.LoadSpriteFile(folder, core.GetComponents()) != 1 ||
            io.LoadMapFile(folder, core.GetComponents()) != 1)
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(store.GetMapCells(kMaps - 1));
    }
    core.DestroyEngine();
}
BENCHMARK(BM_LoadDataFolder)->Unit(benchmark::kMillisecond);

void BM_ReadDataFolderBytes(benchmark::State& state) {
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        for (const std::string* path : {&Folder().sprites, &Folder().maps}) {
            FILE* const in = std::fopen(path->c_str(), "rb");
            if (!in) {
                state.SkipWithError("no file");
                return;
            }
            std::fseek(in, 0, SEEK_END);
            bytes.resize(static_cast<size_t>(std::ftell(in)));
            std::fseek(in, 0, SEEK_SET);
            if (std::fread(bytes.data(), 1, bytes.size(), in) != bytes.size())
                state.SkipWithError("short read");
            std::fclose(in);
            benchmark::DoNotOptimize(bytes.data());
            benchmark::ClobberMemory();
        }
    }
}
BENCHMARK(BM_ReadDataFolderBytes)->Unit(benchmark::kMillisecond);
DV_BENCH_RATIO(
    "data folder: 1000 sprites of 32x32 and 100 maps of 100x100 loaded vs reading the files' "
    "bytes into memory",
    "BM_LoadDataFolder", "BM_ReadDataFolderBytes");

}  // namespace
