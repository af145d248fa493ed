// Loading pictures: a 640 x 480 24-bit BMP file converted to 16 bits against SDL2's
// SDL_LoadBMP plus its conversion to RGB555, and a 640 x 480 JPEG decoded into BGR rows by the
// JPEG library against libjpeg-turbo's own decode of the same stream (the library's overhead),
// with the whole JPEG load to 16 bits beside it.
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

namespace {

constexpr int kWidth = 640, kHeight = 480;

uint8_t Channel(int x, int y, int c) {
    return static_cast<uint8_t>((x * (c + 1) + y * (3 - c) + ((x ^ y) & 31)) & 0xFF);
}

std::vector<uint8_t> MakeBmp24() {
    const uint32_t stride = kWidth * 3;  // 1920: no padding
    std::vector<uint8_t> file(54 + stride * kHeight);
    auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(0, 0x4D42, 2);
    put(2, static_cast<uint32_t>(file.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, kWidth, 4);
    put(22, kHeight, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, stride * kHeight, 4);
    for (int k = 0; k < kHeight; ++k)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                file[54 + k * stride + x * 3 + c] = Channel(x, kHeight - 1 - k, c);
    return file;
}

std::vector<uint8_t> MakeJpeg() {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(kWidth * 3);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c)
                row[x * 3 + c] = Channel(x, static_cast<int>(info.next_scanline), c);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> stream(buffer, buffer + size);
    std::free(buffer);
    return stream;
}

// The pictures as files in a scratch folder, made once for the run.
struct PictureFiles {
    std::string folder, bmp, jpeg;
    std::vector<uint8_t> jpegBytes;
    PictureFiles() {
        char pattern[] = "/tmp/dravik_bench_XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        folder = pattern;
        bmp = folder + "/picture.bmp";
        jpeg = folder + "/picture.jpg";
        jpegBytes = MakeJpeg();
        Write(bmp, MakeBmp24());
        Write(jpeg, jpegBytes);
    }
    ~PictureFiles() {
        std::remove(bmp.c_str());
        std::remove(jpeg.c_str());
        rmdir(folder.c_str());
    }
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        FILE* out = std::fopen(path.c_str(), "wb");
        if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) std::abort();
        std::fclose(out);
    }
};

const PictureFiles& Files() {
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
DV_BENCH_RATIO("BMP 640x480 24-bit file to 16 bits vs SDL_LoadBMP + conversion to RGB555",
               "BM_LoadBmp16", "BM_SdlLoadBmp555");

void BM_JpegLibraryDecode(benchmark::State& state) {
    std::vector<uint8_t> stream = Files().jpegBytes;
    std::vector<uint8_t> rows(kWidth * kHeight * 3);
    for (auto _ : state) {
        JPEG_CORE_PROPERTIES properties{};
        ijlInit(&properties);
        properties.JPGBytes = stream.data();
        properties.JPGSizeBytes = static_cast<DWORD>(stream.size());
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

void BM_LibjpegDecode(benchmark::State& state) {
    const std::vector<uint8_t>& stream = Files().jpegBytes;
    std::vector<uint8_t> rows(kWidth * kHeight * 3);
    for (auto _ : state) {
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, stream.data(), stream.size());
        jpeg_read_header(&info, TRUE);
        info.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&info);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = rows.data() + static_cast<size_t>(info.output_scanline) * kWidth * 3;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LibjpegDecode);
DV_BENCH_RATIO("JPEG 640x480 decode into BGR rows through the JPEG library vs libjpeg-turbo",
               "BM_JpegLibraryDecode", "BM_LibjpegDecode");

void BM_LoadJpg16(benchmark::State& state) {
    CJpegImage loader;
    const char* path = Files().jpeg.c_str();
    for (auto _ : state) {
        if (loader.LoadJpgFile(path, false, true, 16, 1) != 1) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loader.GetImageData()->pixels);
    }
}
BENCHMARK(BM_LoadJpg16);
DV_BENCH_RATIO(
    "JPEG 640x480 file loaded to 16 bits (read, decode, convert) vs libjpeg-turbo "
    "decode into BGR",
    "BM_LoadJpg16", "BM_LibjpegDecode");

}  // namespace
