// The per-frame loops of the surfaces side by side with SDL2's software blits on the same
// 640 x 480 5-5-5 pictures: the keyed and opaque run-length draws, the clear, the present (of
// a smooth and of a noisy picture) and the encoding of a sprite.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "BenchRatios.h"
#include "RleSprite.h"
#include "SoftDisplay.h"

namespace {

// Times sprite drawing, clearing, presenting and sprite encoding on generated 16-bit pictures,
// each beside an SDL2 operation that does comparable work. Pictures, surfaces and device contexts
// are prepared before the timed loops, so the loops hold only the operation itself; the encoding
// pair is the exception, since there the preparation is what is measured. Both sides of a pair
// start from the same generator and the same key or clear colour, which has to stay so for the
// ratios to mean anything.
constexpr int kWidth = 640, kHeight = 480;
constexpr uint16_t kKey = 0x0000;

// 16 x 16 cells, black ones transparent.
std::vector<uint16_t> Checkerboard() {
    // The cell numbers are added and tested for oddness: pixel (0, 0) is in an even cell and gets
    // the key, pixel (16, 0) is in an odd one and gets white. Half of the 40 x 30 cells are
    // therefore skipped by a keyed draw.
    std::vector<uint16_t> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[y * kWidth + x] = ((x / 16 + y / 16) % 2) ? 0x7FFF : kKey;
    return pixels;
}

// No pixel equals the key.
std::vector<uint16_t> Opaque() {
    std::vector<uint16_t> pixels(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[y * kWidth + x] = static_cast<uint16_t>(1 + ((x + y) & 0x3FFF));
    return pixels;
}

// Noise: every pixel a random 5-5-5 value (none equals the key), the same at every run.
std::vector<uint16_t> Noisy() {
    std::vector<uint16_t> pixels(kWidth * kHeight);
    uint32_t state = 12345;
    for (uint16_t& pixel : pixels) {
        // The unsigned product wraps at 32 bits, which is the generator's modulus. The fixed start
        // value makes the sequence repeatable: the first state is 87628868.
        state = state * 1664525u + 1013904223u;
        // The shift keeps the top 15 bits, the remainder brings them to 0..32766 and adding 1
        // gives 1..32767, which avoids the key and fits 5-5-5. The first state gives 668 + 1 =
        // 669.
        pixel = static_cast<uint16_t>(1 + (state >> 17) % 0x7FFF);
    }
    return pixels;
}

SDL_Surface* Surface555(std::vector<uint16_t>& pixels) {
    // The surface borrows the vector's memory, so the vector must outlive it and must not be
    // resized; SDL_FreeSurface leaves these pixels alone. The pitch is in bytes, 640 * 2 = 1280.
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kWidth, kHeight, 16, kWidth * 2,
                                              SDL_PIXELFORMAT_RGB555);
}

SDL_Surface* NewSurface(Uint32 format) {
    // This surface owns its pixels. SDL_BITSPERPIXEL counts the used bits, 15 for RGB555 and 24
    // for RGB888, although a pixel takes 2 and 4 bytes; the format decides the layout.
    return SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, SDL_BITSPERPIXEL(format), format);
}

void BM_KeyedBlit(benchmark::State& state) {
    std::vector<uint16_t> pixels = Checkerboard(), destination(kWidth * kHeight, 0x1234);
    CRleSprite sprite;
    // Encoded once before the loop, so only the drawing of the finished runs is timed.
    sprite.Encode(kWidth, kHeight, pixels.data(), kKey);
    const SIZE size{kWidth, kHeight};
    for (auto _ : state) {
        sprite.DrawKeyed(0, 0, destination.data(), &size, 0, 0);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_KeyedBlit);

void BM_SdlKeyedBlit(benchmark::State& state) {
    std::vector<uint16_t> pixels = Checkerboard();
    SDL_Surface* source = Surface555(pixels);
    SDL_Surface* destination = NewSurface(SDL_PIXELFORMAT_RGB555);
    // The key is set before the encoding blit, so the encoded form already leaves out the
    // transparent cells.
    SDL_SetColorKey(source, SDL_TRUE, kKey);
    SDL_SetSurfaceRLE(source, 1);
    SDL_BlitSurface(source, nullptr, destination, nullptr);  // encodes
    for (auto _ : state) {
        SDL_BlitSurface(source, nullptr, destination, nullptr);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(destination);
    SDL_FreeSurface(source);
}
BENCHMARK(BM_SdlKeyedBlit);
DV_BENCH_RATIO("keyed blit, 640x480 checkerboard vs SDL2 RLE colour-key blit", "BM_KeyedBlit",
               "BM_SdlKeyedBlit");

void BM_OpaqueBlit(benchmark::State& state) {
    std::vector<uint16_t> pixels = Opaque(), destination(kWidth * kHeight, 0x1234);
    CRleSprite sprite;
    sprite.Encode(kWidth, kHeight, pixels.data(), kKey);
    const SIZE size{kWidth, kHeight};
    for (auto _ : state) {
        sprite.DrawOpaque(0, 0, destination.data(), &size, 0, 0);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OpaqueBlit);

void BM_SdlOpaqueBlit(benchmark::State& state) {
    std::vector<uint16_t> pixels = Opaque();
    SDL_Surface* source = Surface555(pixels);
    SDL_Surface* destination = NewSurface(SDL_PIXELFORMAT_RGB555);
    // With neither a key nor run-length encoding set, and the same format on both sides, SDL can
    // copy the rows unchanged.
    for (auto _ : state) {
        SDL_BlitSurface(source, nullptr, destination, nullptr);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(destination);
    SDL_FreeSurface(source);
}
BENCHMARK(BM_SdlOpaqueBlit);

void BM_MemcpyOpaque(benchmark::State& state) {
    std::vector<uint16_t> pixels = Opaque(), destination(kWidth * kHeight, 0x1234);
    for (auto _ : state) {
        // Moves 640 * 480 * 2 = 614400 bytes in one call, a yardstick for an opaque draw that has
        // no runs to follow.
        std::memcpy(destination.data(), pixels.data(), pixels.size() * 2);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyOpaque);
DV_BENCH_RATIO("opaque blit, 640x480 vs SDL2 unkeyed blit", "BM_OpaqueBlit", "BM_SdlOpaqueBlit");
DV_BENCH_RATIO("opaque blit, 640x480 vs memcpy of the same bytes", "BM_OpaqueBlit",
               "BM_MemcpyOpaque");

_ENGINE Record() {
    // The braces zero the fields that are not set below.
    _ENGINE engine{};
    engine.bitsPerPixel = 16;
    engine.maxSurfaces = 1;
    // The same value is passed to SDL_FillRect in the matching benchmark; change both together.
    engine.clearColor = 0x0426;
    return engine;
}

void BM_Clear(benchmark::State& state) {
    // Declared before the display that is given its address, so it is destroyed after it.
    _ENGINE engine = Record();
    CSoftDisplay display(&engine);
    display.CreateSurface(kWidth, kHeight, 0, 0);
    for (auto _ : state) {
        display.ClearSurface(0);
        benchmark::DoNotOptimize(display.GetPixels(0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Clear);

void BM_SdlFillRect(benchmark::State& state) {
    SDL_Surface* destination = NewSurface(SDL_PIXELFORMAT_RGB555);
    for (auto _ : state) {
        SDL_FillRect(destination, nullptr, 0x0426);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(destination);
}
BENCHMARK(BM_SdlFillRect);
DV_BENCH_RATIO("clear, 640x480 vs SDL_FillRect", "BM_Clear", "BM_SdlFillRect");

// The present of back surface 0 holding `picture`.
void RunPresent(benchmark::State& state, const std::vector<uint16_t>& picture) {
    _ENGINE engine = Record();
    CSoftDisplay display(&engine);
    display.CreateSurface(kWidth, kHeight, 0, 0);
    display.SetSurfacePixels(0, reinterpret_cast<const uint8_t*>(picture.data()));
    BITMAPINFO info{};
    // The negative height makes the section top-down, so its first row in memory is the top of the
    // picture, as in the source.
    info.bmiHeader =
        BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ previous = SelectObject(dc, section);
    for (auto _ : state) {
        benchmark::DoNotOptimize(display.Present(dc, 0, 0, 0));
        benchmark::ClobberMemory();
    }
    // The old bitmap goes back first, because GDI does not delete a bitmap while it is selected
    // into a device context.
    SelectObject(dc, previous);
    DeleteObject(section);
    DeleteDC(dc);
}

// The picture is taken by value because the SDL surface needs writable pixels, and the parameter
// lives until after the surface is freed.
void RunSdlConvert555ToXrgb(benchmark::State& state, std::vector<uint16_t> picture) {
    SDL_Surface* source = Surface555(picture);
    SDL_Surface* destination = NewSurface(SDL_PIXELFORMAT_RGB888);
    for (auto _ : state) {
        SDL_BlitSurface(source, nullptr, destination, nullptr);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(destination);
    SDL_FreeSurface(source);
}

void BM_Present(benchmark::State& state) {
    RunPresent(state, Opaque());
}
void BM_SdlConvert555ToXrgb(benchmark::State& state) {
    RunSdlConvert555ToXrgb(state, Opaque());
}
void BM_PresentNoisy(benchmark::State& state) {
    RunPresent(state, Noisy());
}
void BM_SdlConvert555ToXrgbNoisy(benchmark::State& state) {
    RunSdlConvert555ToXrgb(state, Noisy());
}
BENCHMARK(BM_Present);
BENCHMARK(BM_SdlConvert555ToXrgb);
BENCHMARK(BM_PresentNoisy);
BENCHMARK(BM_SdlConvert555ToXrgbNoisy);
DV_BENCH_RATIO("present, 640x480 5-5-5 into a 32-bit DIB section vs SDL2 555-to-XRGB8888 blit",
               "BM_Present", "BM_SdlConvert555ToXrgb");
DV_BENCH_RATIO("present of a noisy 640x480 picture vs SDL2 555-to-XRGB8888 blit of it",
               "BM_PresentNoisy", "BM_SdlConvert555ToXrgbNoisy");

// Encoding and the first draw, as SDL encodes on the first blit after SDL_SetSurfaceRLE.
void BM_EncodeSprite(benchmark::State& state) {
    std::vector<uint16_t> pixels = Checkerboard(), destination(kWidth * kHeight, 0x1234);
    CRleSprite sprite;
    const SIZE size{kWidth, kHeight};
    for (auto _ : state) {
        // The same sprite object is encoded again on each pass, so the loop also covers replacing
        // the earlier encoding.
        sprite.Encode(kWidth, kHeight, pixels.data(), kKey);
        sprite.DrawKeyed(0, 0, destination.data(), &size, 0, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EncodeSprite);

void BM_SdlEncodeSprite(benchmark::State& state) {
    std::vector<uint16_t> pixels = Checkerboard();
    SDL_Surface* source = Surface555(pixels);  // keeps its pixels: no decoding on a re-encode
    SDL_Surface* destination = NewSurface(SDL_PIXELFORMAT_RGB555);
    SDL_SetColorKey(source, SDL_TRUE, kKey);
    for (auto _ : state) {
        // Switching the flag off and on again discards the encoded form, so the blit below has to
        // encode once more. Without the toggle only the first pass would encode.
        SDL_SetSurfaceRLE(source, 0);
        SDL_SetSurfaceRLE(source, 1);
        SDL_BlitSurface(source, nullptr, destination, nullptr);
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(destination);
    SDL_FreeSurface(source);
}
BENCHMARK(BM_SdlEncodeSprite);
DV_BENCH_RATIO("adding the checkerboard sprite (encode + first blit) vs SDL2 RLE encoding",
               "BM_EncodeSprite", "BM_SdlEncodeSprite");

}  // namespace
