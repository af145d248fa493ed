// Writes the seed corpus of the picture loaders' fuzz targets: small BMP files of every kind
// the BMP loader reads (and a few it refuses), and JPEG streams of the kinds the JPEG library
// meets (baseline colour and grey, progressive, subsampled, CMYK).
// Usage: make_fuzz_corpus <bmp folder> <jpeg folder>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

void Put16(std::vector<uint8_t>& f, size_t at, uint16_t v) {
    f[at] = static_cast<uint8_t>(v), f[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

struct Bmp {
    const char* name;
    int width, height, bits, colours, gap;
};

std::vector<uint8_t> MakeBmp(const Bmp& b) {
    const int rows = b.height < 0 ? -b.height : b.height;
    const uint32_t stride = (b.width * b.bits + 31) / 32 * 4;
    const uint32_t offset = 14 + 40 + 4 * b.colours + b.gap;
    std::vector<uint8_t> f(offset + stride * rows, 0);
    Put16(f, 0, 0x4D42);
    Put32(f, 2, static_cast<uint32_t>(f.size()));
    Put32(f, 10, offset);
    Put32(f, 14, 40);
    Put32(f, 18, static_cast<uint32_t>(b.width));
    Put32(f, 22, static_cast<uint32_t>(b.height));
    Put16(f, 26, 1);
    Put16(f, 28, static_cast<uint16_t>(b.bits));
    Put32(f, 34, stride * rows);
    Put32(f, 46, b.colours == 256 ? 0 : b.colours);
    for (int i = 0; i < b.colours; ++i) Put32(f, 54 + 4 * i, 0x010101u * (i * 255 / b.colours));
    for (size_t i = offset; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i * 29 + 7);
    return f;
}

struct Jpeg {
    const char* name;
    int width, height, components;
    J_COLOR_SPACE input, stored;
    bool progressive, subsampled;
};

std::vector<uint8_t> MakeJpeg(const Jpeg& j) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(j.width);
    info.image_height = static_cast<JDIMENSION>(j.height);
    info.input_components = j.components;
    info.in_color_space = j.input;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, j.stored);
    jpeg_set_quality(&info, 80, TRUE);
    if (!j.subsampled)
        for (int c = 0; c < info.num_components; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    if (j.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(j.width) * j.components);
    while (info.next_scanline < info.image_height) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<uint8_t>(i * 11 + info.next_scanline * 17);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> stream(buffer, buffer + size);
    std::free(buffer);
    return stream;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <bmp folder> <jpeg folder>\n", argv[0]);
        return 2;
    }
    const Bmp bmps[] = {
        {"24bit_3x2.bmp", 3, 2, 24, 0, 0},     {"24bit_topdown_5x3.bmp", 5, -3, 24, 0, 0},
        {"24bit_gap_2x2.bmp", 2, 2, 24, 0, 6}, {"8bit_256_5x3.bmp", 5, 3, 8, 256, 0},
        {"8bit_16_4x2.bmp", 4, 2, 8, 16, 0},   {"8bit_topdown_3x2.bmp", 3, -2, 8, 256, 0},
        {"1bit_9x2.bmp", 9, 2, 1, 2, 0},       {"4bit_3x3.bmp", 3, 3, 4, 16, 0},
        {"16bit_3x2.bmp", 3, 2, 16, 0, 0},     {"32bit_2x2.bmp", 2, 2, 32, 0, 0},
    };
    const Jpeg jpegs[] = {
        {"colour_16x8.jpg", 16, 8, 3, JCS_RGB, JCS_YCbCr, false, false},
        {"colour_420_17x9.jpg", 17, 9, 3, JCS_RGB, JCS_YCbCr, false, true},
        {"grey_9x5.jpg", 9, 5, 1, JCS_GRAYSCALE, JCS_GRAYSCALE, false, false},
        {"progressive_12x10.jpg", 12, 10, 3, JCS_RGB, JCS_YCbCr, true, true},
        {"cmyk_6x4.jpg", 6, 4, 4, JCS_CMYK, JCS_CMYK, false, false},
    };
    for (const Bmp& b : bmps)
        if (!Write(std::string(argv[1]) + "/" + b.name, MakeBmp(b))) return 1;
    for (const Jpeg& j : jpegs)
        if (!Write(std::string(argv[2]) + "/" + j.name, MakeJpeg(j))) return 1;
    return 0;
}
