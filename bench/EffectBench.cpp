// The effect, zoom and fill loops side by side with SDL2's software blits on the same 640 x 480
// 5-5-5 pictures: the blend (kind 0 at level 16) against SDL2's blit with an alpha modulation
// of 128, the fade from black (kind 1) against the same blit onto black, enlarging (by 2, 1.5
// and 3.3) and shrinking by 2 against SDL_BlitScaled, the enlarged blend and fade against
// SDL_BlitScaled with the same alpha modulation, and the filled box against SDL_FillRect.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchRatios.h"
#include "EffectTables.h"
#include "SurfaceBase.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
// In 5-5-5 terms this is red 31, green 0, blue 31. Picture() clears the lowest bit of blue, so its
// blue is at most 30 and no pixel can equal the key.
constexpr int32_t kKey = 0x7C1F;  // a key that the pictures do not hold

// A surface base over pictures that the benchmark owns.
class BenchSurfaces : public CSurfaceBase {
  public:
    // The member engine is already zeroed when this body runs, so only the depth and the key are
    // set before its address goes to the base. The base may hold on to that address, so the object
    // must stay where it was built.
    BenchSurfaces() {
        engine.bitsPerPixel = 16;
        engine.colorKey = kKey;
        SetEngine(&engine, nullptr);
    }
    // The pointer leads into the records vector, and a later Add can move the records. Callers
    // therefore take it after their last Add. An index outside the vector gives null.
    SURFACEINFO* GetSurfaceRecord(int index) override {
        return index >= 0 && index < static_cast<int>(records.size()) ? &records[index] : nullptr;
    }
    // Keeps the base on the 5-5-5 layout that Picture() writes and Wrap555() declares to SDL, so
    // both sides work on the same pixels.
    bool IsRgb565() override { return false; }
    // Records a picture without copying it: the caller's vector must outlive this object and must
    // not be resized meanwhile. Two bytes per pixel make 614400 bytes for 640 x 480. The result is
    // the index for GetSurfaceRecord, 0 for the first picture and 1 for the second.
    int Add(std::vector<uint16_t>& pixels, int width, int height) {
        SURFACEINFO record{};
        record.width = width;
        record.height = height;
        record.byteSize = width * height * 2;
        record.pixels = reinterpret_cast<uint8_t*>(pixels.data());
        records.push_back(record);
        return static_cast<int>(records.size()) - 1;
    }

    _ENGINE engine{};

  private:
    std::vector<SURFACEINFO> records;
};

// The tables are built at the first call and kept until the program ends. RunEffect and
// RunEffectZoomIn share them, and later calls only return the pointer.
const EFFECTTABLES* Tables() {
    static const std::unique_ptr<EFFECTTABLES> tables = [] {
        auto built = std::make_unique<EFFECTTABLES>();
        CSurfaceBase::BuildEffectTables(built.get(), 0);
        return built;
    }();
    return tables.get();
}

// A colourful picture with no pixel equal to the key.
std::vector<uint16_t> Picture(int width, int height) {
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
    // Red and green run through 0 to 31 at different slopes and blue takes even values only. At x
    // = 3, y = 1 red is 22, green 6 and blue 2, which packs to 0x58C2. Bit 15 stays clear.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>(
                ((x * 7 + y) & 0x1F) << 10 | ((x + y * 3) & 0x1F) << 5 | ((x ^ y) & 0x1E));
    return pixels;
}

// The surface borrows the vector's memory, with rows of width * 2 bytes and no padding.
// SDL_FreeSurface leaves such pixels alone, so the vector still owns them and must live until the
// surface is freed.
SDL_Surface* Wrap555(std::vector<uint16_t>& pixels, int width, int height) {
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 16, width * 2,
                                              SDL_PIXELFORMAT_RGB555);
}

// Times DrawEffect of one kind at level 16 over a destination that starts in one colour. The
// destination is not refilled between iterations, so each pass after the first draws over the
// result of the one before; RunSdlAlpha works the same way, which keeps the two comparable.
void RunEffect(benchmark::State& state, uint8_t kind, uint16_t background) {
    std::vector<uint16_t> sprite = Picture(kWidth, kHeight);
    std::vector<uint16_t> destination(kWidth * kHeight, background);
    BenchSurfaces surfaces;
    const int spriteIndex = surfaces.Add(sprite, kWidth, kHeight);
    // The inner Add runs first and is the last one, so this pointer stays valid through the loop.
    SURFACEINFO* const target =
        surfaces.GetSurfaceRecord(surfaces.Add(destination, kWidth, kHeight));
    for (auto _ : state) {
        surfaces.DrawEffect(0, 0, Tables(), target, spriteIndex, 16, 0, kind);
        // These two calls make the compiler treat the pixels as read, so it cannot drop the
        // drawing whose result nothing else uses.
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}

void RunSdlAlpha(benchmark::State& state, uint16_t background) {
    std::vector<uint16_t> sprite = Picture(kWidth, kHeight);
    std::vector<uint16_t> pixels(kWidth * kHeight, background);
    SDL_Surface* const source = Wrap555(sprite, kWidth, kHeight);
    SDL_Surface* const destination = Wrap555(pixels, kWidth, kHeight);
    // RGB555 has no alpha channel, so the surface starts without blending. Blending has to be
    // switched on for the modulation to mix the colours, at 128 / 255, or about one half, of the
    // source.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(source, 128);
    for (auto _ : state) {
        SDL_BlitSurface(source, nullptr, destination, nullptr);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(destination);
    SDL_FreeSurface(source);
}

// The background 0x1234 is red 4, green 17, blue 20. BM_SdlAlpha128 has to start from the same
// value for the pair to compare like with like.
void BM_EffectBlend16(benchmark::State& state) {
    RunEffect(state, 0, 0x1234);
}
void BM_SdlAlpha128(benchmark::State& state) {
    RunSdlAlpha(state, 0x1234);
}
void BM_EffectFadeFromBlack(benchmark::State& state) {
    RunEffect(state, 1, 0x0000);
}
void BM_SdlAlpha128OntoBlack(benchmark::State& state) {
    RunSdlAlpha(state, 0x0000);
}
BENCHMARK(BM_EffectBlend16);
BENCHMARK(BM_SdlAlpha128);
BENCHMARK(BM_EffectFadeFromBlack);
BENCHMARK(BM_SdlAlpha128OntoBlack);
// The two names must match the registered benchmark names letter for letter, since main looks the
// times up by them. A comparison with a name that has no recorded times is left out of the table
// without a message, which also happens when a filter skips one of the pair.
DV_BENCH_RATIO("effect kind 0 (blend) at level 16 vs SDL2 alpha-mod 128 blit, RGB555",
               "BM_EffectBlend16", "BM_SdlAlpha128");
DV_BENCH_RATIO("effect kind 1 (fade from black) vs SDL2 alpha-mod 128 blit onto black",
               "BM_EffectFadeFromBlack", "BM_SdlAlpha128OntoBlack");

// Enlargements that fill the 640 x 480 destination: 320 x 240 by 2, 427 x 320 by 1.5 and
// 194 x 146 by 3.3 (whose last enlarged row lies below the destination).
struct Enlargement {
    int width, height;
    float factor;
};
// The source sizes are rounded up so that the enlarged picture reaches the right and bottom edges:
// 427 * 1.5 is 640.5, where 426 would give 639, and 194 * 3.3 is 640.2, where 193 would give
// 636.9. In height, 146 * 3.3 is 481.8, where 145 would stop at 478.5.
constexpr Enlargement kBy2{kWidth / 2, kHeight / 2, 2.0f}, kBy1_5{427, 320, 1.5f},
    kBy3_3{194, 146, 3.3f};

void RunZoomIn(benchmark::State& state, const Enlargement& e) {
    std::vector<uint16_t> sprite = Picture(e.width, e.height);
    std::vector<uint16_t> destination(kWidth * kHeight, 0);
    BenchSurfaces surfaces;
    const int spriteIndex = surfaces.Add(sprite, e.width, e.height);
    SURFACEINFO* const target =
        surfaces.GetSurfaceRecord(surfaces.Add(destination, kWidth, kHeight));
    for (auto _ : state) {
        // The rectangle spans the whole sprite, so the factor alone decides how much of the
        // destination is covered.
        surfaces.DrawZoomIn(BLITRECT{0, 0, e.width, e.height}, nullptr, spriteIndex, target,
                            e.factor, 0);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}

// The effect zoom of a kind at level 16 onto a destination of one colour.
void RunEffectZoomIn(benchmark::State& state, uint8_t kind, uint16_t background) {
    // The sprite is fixed at 320 x 240 and the factor at 2, the sizes that the blended SDL
    // counterparts also pass to RunSdlScaled.
    std::vector<uint16_t> sprite = Picture(kBy2.width, kBy2.height);
    std::vector<uint16_t> destination(kWidth * kHeight, background);
    BenchSurfaces surfaces;
    const int spriteIndex = surfaces.Add(sprite, kBy2.width, kBy2.height);
    SURFACEINFO* const target =
        surfaces.GetSurfaceRecord(surfaces.Add(destination, kWidth, kHeight));
    for (auto _ : state) {
        surfaces.DrawEffectZoomIn(0, 0, Tables(), target, spriteIndex, 16, kBy2.factor, 0, kind);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}

// Shrinking: the 640 x 480 picture by 2 onto a 640 x 480 destination (320 x 240 written).
void BM_ZoomOut2(benchmark::State& state) {
    std::vector<uint16_t> sprite = Picture(kWidth, kHeight);
    std::vector<uint16_t> destination(kWidth * kHeight, 0);
    BenchSurfaces surfaces;
    const int spriteIndex = surfaces.Add(sprite, kWidth, kHeight);
    SURFACEINFO* const target =
        surfaces.GetSurfaceRecord(surfaces.Add(destination, kWidth, kHeight));
    for (auto _ : state) {
        surfaces.DrawZoomOut(BLITRECT{0, 0, kWidth, kHeight}, spriteIndex, target, 2, 0);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}

// SDL_BlitScaled of a fromWidth x fromHeight picture into toWidth x toHeight of the
// destination; with an alpha modulation of 128 when `blended`.
void RunSdlScaled(benchmark::State& state, int fromWidth, int fromHeight, int toWidth, int toHeight,
                  bool blended = false, uint16_t background = 0) {
    // Only the source takes the from size. The destination is 640 x 480 even when the target
    // rectangle is smaller, as in BM_SdlScaledDown2, which matches the surface BM_ZoomOut2 draws
    // on.
    std::vector<uint16_t> sprite = Picture(fromWidth, fromHeight);
    std::vector<uint16_t> pixels(kWidth * kHeight, background);
    SDL_Surface* const source = Wrap555(sprite, fromWidth, fromHeight);
    SDL_Surface* const destination = Wrap555(pixels, kWidth, kHeight);
    if (blended) {
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(source, 128);
    }
    SDL_Rect to{0, 0, toWidth, toHeight};
    for (auto _ : state) {
        // SDL writes the clipped rectangle back through this pointer, so each iteration passes a
        // fresh copy and the target size cannot drift.
        SDL_Rect rect = to;
        SDL_BlitScaled(source, nullptr, destination, &rect);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(destination);
    SDL_FreeSurface(source);
}

// SDL is given the target size instead of a factor, so its scale differs slightly from e.factor:
// 640 / 427 is about 1.499 and 480 / 146 about 3.288. Both sides still fill the same 640 x 480
// pixels.
void RunSdlScaledUp(benchmark::State& state, const Enlargement& e) {
    RunSdlScaled(state, e.width, e.height, kWidth, kHeight);
}

void BM_ZoomIn2(benchmark::State& state) {
    RunZoomIn(state, kBy2);
}
void BM_SdlScaledUp2(benchmark::State& state) {
    RunSdlScaledUp(state, kBy2);
}
void BM_ZoomIn1_5(benchmark::State& state) {
    RunZoomIn(state, kBy1_5);
}
void BM_SdlScaledUp1_5(benchmark::State& state) {
    RunSdlScaledUp(state, kBy1_5);
}
void BM_ZoomIn3_3(benchmark::State& state) {
    RunZoomIn(state, kBy3_3);
}
void BM_SdlScaledUp3_3(benchmark::State& state) {
    RunSdlScaledUp(state, kBy3_3);
}
void BM_EffectZoomBlend2(benchmark::State& state) {
    RunEffectZoomIn(state, 0, 0x1234);
}
void BM_SdlScaledAlpha128Up2(benchmark::State& state) {
    RunSdlScaled(state, kBy2.width, kBy2.height, kWidth, kHeight, true, 0x1234);
}
void BM_EffectZoomFadeFromBlack2(benchmark::State& state) {
    RunEffectZoomIn(state, 1, 0x0000);
}
void BM_SdlScaledAlpha128Up2OntoBlack(benchmark::State& state) {
    RunSdlScaled(state, kBy2.width, kBy2.height, kWidth, kHeight, true, 0x0000);
}
void BM_SdlScaledDown2(benchmark::State& state) {
    RunSdlScaled(state, kWidth, kHeight, kWidth / 2, kHeight / 2);
}
BENCHMARK(BM_ZoomIn2);
BENCHMARK(BM_SdlScaledUp2);
BENCHMARK(BM_ZoomIn1_5);
BENCHMARK(BM_SdlScaledUp1_5);
BENCHMARK(BM_ZoomIn3_3);
BENCHMARK(BM_SdlScaledUp3_3);
BENCHMARK(BM_EffectZoomBlend2);
BENCHMARK(BM_SdlScaledAlpha128Up2);
BENCHMARK(BM_EffectZoomFadeFromBlack2);
BENCHMARK(BM_SdlScaledAlpha128Up2OntoBlack);
BENCHMARK(BM_ZoomOut2);
BENCHMARK(BM_SdlScaledDown2);
DV_BENCH_RATIO("enlarge by 2 (320x240 to 640x480) vs SDL_BlitScaled, RGB555", "BM_ZoomIn2",
               "BM_SdlScaledUp2");
DV_BENCH_RATIO("enlarge by 1.5 (427x320 to 640x480) vs SDL_BlitScaled, RGB555", "BM_ZoomIn1_5",
               "BM_SdlScaledUp1_5");
DV_BENCH_RATIO("enlarge by 3.3 (194x146 to 640x480) vs SDL_BlitScaled, RGB555", "BM_ZoomIn3_3",
               "BM_SdlScaledUp3_3");
DV_BENCH_RATIO("effect zoom kind 0 (blend) at level 16 by 2 vs SDL_BlitScaled alpha-mod 128",
               "BM_EffectZoomBlend2", "BM_SdlScaledAlpha128Up2");
DV_BENCH_RATIO(
    "effect zoom kind 1 (fade from black) by 2 vs SDL_BlitScaled alpha-mod 128 onto black",
    "BM_EffectZoomFadeFromBlack2", "BM_SdlScaledAlpha128Up2OntoBlack");
DV_BENCH_RATIO("shrink by 2 (640x480 to 320x240) vs SDL_BlitScaled, RGB555", "BM_ZoomOut2",
               "BM_SdlScaledDown2");

void BM_FillBox(benchmark::State& state) {
    std::vector<uint16_t> destination(kWidth * kHeight, 0);
    BenchSurfaces surfaces;
    const int index = surfaces.Add(destination, kWidth, kHeight);
    for (auto _ : state) {
        // The box spans the whole surface, as the null rectangle does for SDL_FillRect. The colour
        // goes in as 8-bit components on each call.
        surfaces.FillBox(index, RECT{0, 0, kWidth, kHeight}, 200, 100, 50, 0);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}

void BM_SdlFillRectBox(benchmark::State& state) {
    std::vector<uint16_t> pixels(kWidth * kHeight, 0);
    SDL_Surface* const destination = Wrap555(pixels, kWidth, kHeight);
    // The colour is mapped once, outside the timed loop. Each component loses its low three bits:
    // 200, 100, 50 become 25, 12, 6, packed as 0x6586.
    const Uint32 colour = SDL_MapRGB(destination->format, 200, 100, 50);
    for (auto _ : state) {
        SDL_FillRect(destination, nullptr, colour);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(destination);
}
BENCHMARK(BM_FillBox);
BENCHMARK(BM_SdlFillRectBox);
DV_BENCH_RATIO("filled box 640x480 vs SDL_FillRect, RGB555", "BM_FillBox", "BM_SdlFillRectBox");

}  // namespace
