// Loading pictures: a 640 x 480 24-bit BMP file converted to 16 bits against SDL2's
// SDL_LoadBMP plus its conversion to RGB555, and a 640 x 480 JPEG decoded into BGR rows by the
// JPEG library against libjpeg-turbo's own decode of the same stream (the library's overhead),
// with the whole JPEG load to 16 bits beside it, for a detailed and a smooth picture (the
// decode's cost follows the detail, the load's own work does not).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <ijl.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "BenchRatios.h"
#include "JpegImage.h"
#include "PictureWriters.h"

namespace {

// Builds two synthetic 640 x 480 pictures, writes them once as BMP and JPEG files, and times
// loading or decoding them. The first benchmark to ask for the pictures creates them, and later
// ones reuse the same files and byte streams. Each contender does its own set-up and release
// inside the timed loop, so the pairs compare whole loads. The file loads start from a path, while
// the plain decodes start from JPEG bytes already in memory.
constexpr int kWidth = 640, kHeight = 480;

// The two ramps give slow gradients and the exclusive-or term adds up to 31 levels of fine detail.
// For x = 10, y = 3, c = 0 the sum is 10 + 9 + 9 = 28; sums above 255 wrap.
uint8_t Channel(int x, int y, int c) {
    return static_cast<uint8_t>((x * (c + 1) + y * (3 - c) + ((x ^ y) & 31)) & 0xFF);
}

std::vector<uint8_t> MakeBmp24() {
    picture_writers::BmpFile bmp = picture_writers::NewBmp(kWidth, kHeight, 24);
    // k counts rows in file order, bottom row first, so k = 0 takes picture row 479. The offset
    // uses the stride because BMP rows are padded to a multiple of four bytes.
    for (int k = 0; k < kHeight; ++k)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                bmp.bytes[bmp.pixels + k * bmp.stride + x * 3 + c] = Channel(x, kHeight - 1 - k, c);
    return bmp.bytes;
}

// A smooth picture: neighbouring pixels differ by a level or none.
uint8_t SmoothChannel(int x, int y, int c) {
    // The division comes before the mask, so the ramps climb at most 3/8 of a level per pixel. At
    // x = 639, y = 479, c = 2 the sum 2396 gives 299, which is stored as 43.
    return static_cast<uint8_t>((x * (c + 1) + y * (3 - c)) / 8 & 0xFF);
}

template <class ChannelOf>
std::vector<uint8_t> MakeJpeg(ChannelOf channel) {
    // The encoder calls back for each row y. The input is declared as BGR, so c = 0 is blue, as in
    // the 24-bit BMP, and both formats hold the same picture.
    return picture_writers::EncodeJpeg(
        {kWidth, kHeight, 3, JCS_EXT_BGR, JCS_YCbCr, 85, true, false}, [&](uint8_t* row, int y) {
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 3; ++c) row[x * 3 + c] = channel(x, y, c);
        });
}

// The pictures as files in a scratch folder, made once for the run.
struct PictureFiles {
    std::string folder, bmp, jpeg, smoothJpeg;
    // The streams stay in memory as well, so the plain decodes include no file reading.
    std::vector<uint8_t> jpegBytes, smoothJpegBytes;
    PictureFiles() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/dravik_bench_XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder = pattern;
        bmp = folder + "/picture.bmp";
        jpeg = folder + "/picture.jpg";
        smoothJpeg = folder + "/smooth.jpg";
        jpegBytes = MakeJpeg(Channel);
        smoothJpegBytes = MakeJpeg(SmoothChannel);
        Write(bmp, MakeBmp24());
        Write(jpeg, jpegBytes);
        Write(smoothJpeg, smoothJpegBytes);
    }
    ~PictureFiles() {
        // The files go first, because rmdir removes only an empty folder.
        for (const std::string& path : {bmp, jpeg, smoothJpeg}) std::remove(path.c_str());
        rmdir(folder.c_str());
    }
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        if (!picture_writers::WriteFile(path, bytes)) std::abort();
    }
};

const PictureFiles& Files() {
    // Built on the first call and destroyed at normal program exit, which removes the scratch
    // files. The benchmarks call this before their loops, so making the pictures is not timed.
    static const PictureFiles files;
    return files;
}

void BM_LoadBmp16(benchmark::State& state) {
    CJpegImage loader;
    const char* path = Files().bmp.c_str();
    for (auto _ : state) {
        if (loader.LoadBmp(path, false, true, 16) != 1) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loader.GetImageData()->pixels);
    }
}
BENCHMARK(BM_LoadBmp16);

void BM_SdlLoadBmp555(benchmark::State& state) {
    const char* path = Files().bmp.c_str();
    for (auto _ : state) {
        SDL_Surface* loaded = SDL_LoadBMP(path);
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB555, 0);
        if (!converted) state.SkipWithError("SDL load failed");
        benchmark::DoNotOptimize(converted->pixels);
        SDL_FreeSurface(converted);
        SDL_FreeSurface(loaded);
    }
}
BENCHMARK(BM_SdlLoadBmp555);
// The names are strings and have to match the registered functions; renaming a benchmark means
// changing them here too.
DV_BENCH_RATIO("BMP 640x480 24-bit file to 16 bits vs SDL_LoadBMP + conversion to RGB555",
               "BM_LoadBmp16", "BM_SdlLoadBmp555");

void BM_JpegLibraryDecode(benchmark::State& state) {
    // A copy, because the shared pictures are const and JPGBytes takes a pointer to writable
    // bytes.
    std::vector<uint8_t> stream = Files().jpegBytes;
    std::vector<uint8_t> rows(kWidth * kHeight * 3);
    for (auto _ : state) {
        JPEG_CORE_PROPERTIES properties{};
        ijlInit(&properties);
        properties.JPGBytes = stream.data();
        properties.JPGSizeBytes = static_cast<DWORD>(stream.size());
        // The header is read first, since the width and height it finds describe the output rows
        // below.
        if (ijlRead(&properties, IJL_JBUFF_READPARAMS) != IJL_OK) state.SkipWithError("params");
        properties.JPGColor = IJL_YCBCR;
        properties.DIBBytes = rows.data();
        properties.DIBWidth = properties.JPGWidth;
        properties.DIBHeight = static_cast<int>(properties.JPGHeight);
        properties.DIBChannels = 3;
        properties.DIBColor = IJL_BGR;
        if (ijlRead(&properties, IJL_JBUFF_READWHOLEIMAGE) != IJL_OK) state.SkipWithError("read");
        ijlFree(&properties);
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_JpegLibraryDecode);

void RunLibjpegDecode(benchmark::State& state, const std::vector<uint8_t>& stream) {
    std::vector<uint8_t> rows(kWidth * kHeight * 3);
    for (auto _ : state) {
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        // The error manager has to be in place before the decompressor is created. The standard
        // one ends the process on a fatal error, so no return codes are checked here.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, stream.data(), stream.size());
        jpeg_read_header(&info, TRUE);
        // Set after the header is read, which fills in the default output colours, and before
        // decompression starts, which fixes them.
        info.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            // jpeg_read_scanlines advances output_scanline, so the row pointer is worked out anew
            // each time: scanline 100 starts at byte 100 * 640 * 3 = 192000.
            JSAMPROW row = rows.data() + static_cast<size_t>(info.output_scanline) * kWidth * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
    }
}

void RunLoadJpg16(benchmark::State& state, const std::string& file) {
    CJpegImage loader;
    const char* path = file.c_str();
    for (auto _ : state) {
        if (loader.LoadJpgFile(path, false, true, 16, 1) != 1) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loader.GetImageData()->pixels);
    }
}

void BM_LibjpegDecode(benchmark::State& state) {
    RunLibjpegDecode(state, Files().jpegBytes);
}
BENCHMARK(BM_LibjpegDecode);
DV_BENCH_RATIO("JPEG 640x480 decode into BGR rows through the JPEG library vs libjpeg-turbo",
               "BM_JpegLibraryDecode", "BM_LibjpegDecode");

void BM_LoadJpg16(benchmark::State& state) {
    RunLoadJpg16(state, Files().jpeg);
}
BENCHMARK(BM_LoadJpg16);
DV_BENCH_RATIO(
    "JPEG 640x480 file loaded to 16 bits (read, decode, convert) vs libjpeg-turbo "
    "decode into BGR",
    "BM_LoadJpg16", "BM_LibjpegDecode");

void BM_LibjpegDecodeSmooth(benchmark::State& state) {
    RunLibjpegDecode(state, Files().smoothJpegBytes);
}
void BM_LoadJpg16Smooth(benchmark::State& state) {
    RunLoadJpg16(state, Files().smoothJpeg);
}
BENCHMARK(BM_LibjpegDecodeSmooth);
BENCHMARK(BM_LoadJpg16Smooth);
DV_BENCH_RATIO("JPEG 640x480 smooth picture loaded to 16 bits vs libjpeg-turbo decode into BGR",
               "BM_LoadJpg16Smooth", "BM_LibjpegDecodeSmooth");

}  // namespace
