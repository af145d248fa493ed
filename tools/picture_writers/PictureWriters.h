// Writers of the pictures that the tests, the benchmarks and the fuzz corpus tool make for
// themselves: JPEG streams encoded by libjpeg in memory, BMP files laid out byte by byte, and
// files written whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace picture_writers {

// Stores the low `bytes` bytes of `value` little-endian at `at`.
inline void PutLittleEndian(std::vector<uint8_t>& file, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A BMP file with a BITMAPINFOHEADER: the headers filled in, the colour table (`colours`
// entries) and the `gap` bytes before the rows zeroed, as are the rows, each `stride` bytes
// from `pixels` on, bottom row first unless the height is negative.
struct BmpFile {
    std::vector<uint8_t> bytes;
    uint32_t pixels;
    uint32_t stride;
};

inline BmpFile NewBmp(int width, int height, int bits, int colours = 0, int gap = 0) {
    const int rows = height < 0 ? -height : height;
    BmpFile bmp;
    bmp.stride = (static_cast<uint32_t>(width) * bits + 31) / 32 * 4;
    bmp.pixels = 14 + 40 + 4 * colours + gap;
    bmp.bytes.assign(bmp.pixels + bmp.stride * rows, 0);
    std::vector<uint8_t>& f = bmp.bytes;
    PutLittleEndian(f, 0, 0x4D42, 2);
    PutLittleEndian(f, 2, static_cast<uint32_t>(f.size()), 4);
    PutLittleEndian(f, 10, bmp.pixels, 4);
    PutLittleEndian(f, 14, 40, 4);
    PutLittleEndian(f, 18, static_cast<uint32_t>(width), 4);
    PutLittleEndian(f, 22, static_cast<uint32_t>(height), 4);
    PutLittleEndian(f, 26, 1, 2);
    PutLittleEndian(f, 28, static_cast<uint32_t>(bits), 2);
    PutLittleEndian(f, 34, bmp.stride * rows, 4);
    PutLittleEndian(f, 46, colours == 256 ? 0 : colours, 4);
    return bmp;
}

// libjpeg's compressor writing into memory; Take() copies out what it has written.
class JpegMemoryEncoder {
  public:
    JpegMemoryEncoder(int width, int height, int components, J_COLOR_SPACE input) {
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = static_cast<JDIMENSION>(width);
        info.image_height = static_cast<JDIMENSION>(height);
        info.input_components = components;
        info.in_color_space = input;
        jpeg_set_defaults(&info);
    }
    ~JpegMemoryEncoder() {
        jpeg_destroy_compress(&info);
        std::free(buffer);
    }
    JpegMemoryEncoder(const JpegMemoryEncoder&) = delete;
    JpegMemoryEncoder& operator=(const JpegMemoryEncoder&) = delete;

    std::vector<uint8_t> Take() const { return std::vector<uint8_t>(buffer, buffer + size); }

    jpeg_compress_struct info;

  private:
    jpeg_error_mgr errors;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

struct JpegSpec {
    int width;
    int height;
    int components;
    J_COLOR_SPACE input;
    J_COLOR_SPACE stored;
    int quality;
    bool subsampled;  // libjpeg's default sampling; otherwise every component at full size
    bool progressive;
    bool arithmetic = false;                 // arithmetic coding in place of Huffman coding
    std::vector<jpeg_scan_info> scans = {};  // a scan script of its own, when not empty
};

// The stream of a picture whose rows fill(row, y) writes, top row first, `width * components`
// bytes each.
template <class FillRow>
std::vector<uint8_t> EncodeJpeg(const JpegSpec& spec, FillRow fill) {
    JpegMemoryEncoder encoder(spec.width, spec.height, spec.components, spec.input);
    jpeg_compress_struct& info = encoder.info;
    jpeg_set_colorspace(&info, spec.stored);
    jpeg_set_quality(&info, spec.quality, TRUE);
    if (!spec.subsampled)
        for (int c = 0; c < info.num_components; ++c)
            info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    if (spec.progressive) jpeg_simple_progression(&info);
    if (!spec.scans.empty()) {
        info.scan_info = spec.scans.data();
        info.num_scans = static_cast<int>(spec.scans.size());
    }
    info.arith_code = spec.arithmetic;
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(spec.width) * spec.components);
    while (info.next_scanline < info.image_height) {
        fill(row.data(), static_cast<int>(info.next_scanline));
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    return encoder.Take();
}

// Writes `bytes` as the whole file at `path`; false when any of it failed.
inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok;
}

}  // namespace picture_writers
