// The map step of a frame side by side with SDL2: DrawMap of a 640 x 480 view of 32-pixel
// tiles (an unkeyed draw per visible tile, from the map's cells, onto back surface 0) against
// SDL_BlitSurface of the same tiles at the same places onto an RGB555 surface, at a scroll
// with fine offsets (tiles cut at every edge, rows off the 16-byte grid) and at one on the
// tile grid.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "BenchRatios.h"
#include "EngineContainer.h"
#include "TileMap.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kTile = 32;
constexpr int kTiles = 8;                   // distinct tile pictures
constexpr int kColumns = 100, kRows = 100;  // the map, in cells
// The scrolls: fine offsets (4, 12), and on the tile grid.
constexpr POINT kScrolls[] = {{100, 44}, {96, 32}};

// Tile t: noise that never equals the colour key (0), the same at every run.
std::vector<uint16_t> TilePixels(int tile) {
    std::vector<uint16_t> pixels(kTile * kTile);
    uint32_t state = 977u * (tile + 1);
    for (uint16_t& pixel : pixels) {
        state = state * 1664525u + 1013904223u;
        pixel = static_cast<uint16_t>(1 + (state >> 17) % 0x7FFF);
    }
    return pixels;
}

int TileAt(int column, int row) {
    return (column * 7 + row * 3) % kTiles;
}

// An engine with a 640 x 480 back surface 0 whose current view shows the 100 x 100 map.
struct MapEngine {
    MapEngine() {
        _ENGINE given{};
        given.screenWidth = kWidth;
        given.screenHeight = kHeight;
        given.windowRect = RECT{0, 0, kWidth, kHeight};
        given.bitsPerPixel = 16;
        given.maxSprites = kTiles;
        given.maxSurfaces = 1;
        given.maxMaps = 1;
        core.CreateEngine(&given, nullptr);
        core.GetComponents()->tileSize = kTile;
        for (int tile = 0; tile < kTiles; ++tile) {
            std::vector<uint16_t> pixels = TilePixels(tile);
            core.AddSprite(kTile, kTile, reinterpret_cast<uint8_t*>(pixels.data()), nullptr, 1);
        }
        std::vector<MAPCELL> cells(kColumns * kRows);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                cells[row * kColumns + column].tile0 = static_cast<uint16_t>(TileAt(column, row));
        MAPRECORD header{};
        header.width = kColumns;
        header.height = kRows;
        header.cells = cells.data();
        core.CreateMap(kColumns, kRows, &header, nullptr);
        view = core.GetContainer()->GetMapView(0);
        if (view) view->InitView();
    }
    void ScrollTo(POINT scroll) {
        const POINT anchor = view->GetViewAnchor();
        view->ScrollTo(scroll.x + anchor.x, scroll.y + anchor.y, 0);
    }
    ~MapEngine() { core.DestroyEngine(); }

    CEngineObject core;
    CTileMap* view = nullptr;
};

void BM_DrawMap(benchmark::State& state) {
    MapEngine engine;
    if (!engine.view) {
        state.SkipWithError("no map view");
        return;
    }
    engine.ScrollTo(kScrolls[state.range(0)]);
    for (auto _ : state) {
        engine.view->DrawMap();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawMap)->Arg(0)->Arg(1);

// The same tiles (the visible columns and rows, cut at the edges) blitted one by one.
void BM_SdlTileBlits(benchmark::State& state) {
    std::vector<std::vector<uint16_t>> pixels;
    std::vector<SDL_Surface*> tiles;
    for (int tile = 0; tile < kTiles; ++tile) {
        pixels.push_back(TilePixels(tile));
        tiles.push_back(SDL_CreateRGBSurfaceWithFormatFrom(pixels.back().data(), kTile, kTile, 16,
                                                           kTile * 2, SDL_PIXELFORMAT_RGB555));
    }
    SDL_Surface* const screen =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 16, SDL_PIXELFORMAT_RGB555);
    const POINT scroll = kScrolls[state.range(0)];
    const int firstColumn = scroll.x / kTile, lastColumn = (scroll.x + kWidth - 1) / kTile;
    const int firstRow = scroll.y / kTile, lastRow = (scroll.y + kHeight - 1) / kTile;
    for (auto _ : state) {
        for (int row = firstRow; row <= lastRow; ++row)
            for (int column = firstColumn; column <= lastColumn; ++column) {
                SDL_Rect place{column * kTile - scroll.x, row * kTile - scroll.y, kTile, kTile};
                SDL_BlitSurface(tiles[TileAt(column, row)], nullptr, screen, &place);
            }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(screen);
    for (SDL_Surface* const tile : tiles) SDL_FreeSurface(tile);
}
BENCHMARK(BM_SdlTileBlits)->Arg(0)->Arg(1);

DV_BENCH_RATIO(
    "map of 32-pixel tiles on a 640x480 view scrolled by (100, 44) (DrawMap) vs SDL2 "
    "blit per tile, RGB555",
    "BM_DrawMap/0", "BM_SdlTileBlits/0");
DV_BENCH_RATIO("the same map scrolled by (96, 32), on the tile grid", "BM_DrawMap/1",
               "BM_SdlTileBlits/1");

}  // namespace
