// Writes the seed corpus of the picture loaders' fuzz targets: small BMP files of every kind
// the BMP loader reads (and a few it refuses), and JPEG streams of the kinds the JPEG library
// meets (baseline colour and grey, progressive, subsampled, one scan per component, without
// its end marker, CMYK).
// Usage: make_fuzz_corpus <bmp folder> <jpeg folder>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "PictureWriters.h"

namespace {

// Each row of the two tables in main describes one small picture, and a maker function turns it
// into the bytes of a file. MakeBmp fills in the colour table and rows of a zeroed layout, while
// MakeJpeg has libjpeg encode a computed pattern. Contents come from byte offsets and row numbers
// alone, so no input pictures are needed.
struct Bmp {
    const char* name;
    int width, height, bits, colours, gap;
};

std::vector<uint8_t> MakeBmp(const Bmp& b) {
    picture_writers::BmpFile bmp =
        picture_writers::NewBmp(b.width, b.height, b.bits, b.colours, b.gap);
    std::vector<uint8_t>& f = bmp.bytes;
    // A grey ramp, four bytes an entry with the last one zero. It stops short of white: two
    // colours give 0 and 127, and 256 colours end at 254.
    for (int i = 0; i < b.colours; ++i)
        picture_writers::PutLittleEndian(f, 54 + 4 * i, 0x010101u * (i * 255 / b.colours), 4);
    // Runs to the end of the file, so row padding gets the pattern too, while gap bytes stay zero.
    // Values are not held to the colour table: 8bit_16_4x2 has its rows at offset 118, where 118 *
    // 29 + 7 wraps to 101, past its 16 entries.
    for (size_t i = bmp.pixels; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i * 29 + 7);
    return f;
}

struct Jpeg {
    const char* name;
    int width, height, components;
    J_COLOR_SPACE input, stored;
    bool progressive, subsampled;
    bool scanPerComponent = false;
    bool withoutEndMarker = false;
};

std::vector<uint8_t> MakeJpeg(const Jpeg& j) {
    const size_t rowBytes = static_cast<size_t>(j.width) * j.components;
    std::vector<jpeg_scan_info> scans;
    // Each scan carries one component with all 64 coefficients at full precision, so the
    // components follow one another instead of being interleaved.
    if (j.scanPerComponent)
        for (int c = 0; c < j.components; ++c) scans.push_back({1, {c}, 0, DCTSIZE2 - 1, 0, 0});
    std::vector<uint8_t> stream = picture_writers::EncodeJpeg(
        {j.width, j.height, j.components, j.input, j.stored, 80, j.subsampled, j.progressive, false,
         scans},
        [&](uint8_t* row, int y) {
            for (size_t i = 0; i < rowBytes; ++i)
                row[i] = static_cast<uint8_t>(i * 11 + static_cast<size_t>(y) * 17);
        });
    // The last two bytes of a finished stream are the end-of-image marker, FF D9.
    if (j.withoutEndMarker) stream.resize(stream.size() - 2);
    return stream;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <bmp folder> <jpeg folder>\n", argv[0]);
        return 2;
    }
    // A negative height makes the file top-down.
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
        {"scan_per_component_16x8.jpg", 16, 8, 3, JCS_RGB, JCS_YCbCr, false, true, true},
        {"no_end_marker_16x8.jpg", 16, 8, 3, JCS_RGB, JCS_YCbCr, false, false, false, true},
    };
    // The folders must already exist. The first failed write ends the run and leaves the earlier
    // files in place.
    for (const Bmp& b : bmps)
        if (!picture_writers::WriteFile(std::string(argv[1]) + "/" + b.name, MakeBmp(b))) return 1;
    for (const Jpeg& j : jpegs)
        if (!picture_writers::WriteFile(std::string(argv[2]) + "/" + j.name, MakeJpeg(j))) return 1;
    return 0;
}
