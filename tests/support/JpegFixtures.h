// JPEG streams made by libjpeg for the tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace fixtures {

struct StreamSpec {
    int width;
    int height;
    int components;        // 1 grey, 3 colour, 4 CMYK or YCCK
    J_COLOR_SPACE input;   // JCS_GRAYSCALE, JCS_EXT_BGR, JCS_CMYK
    J_COLOR_SPACE stored;  // JCS_GRAYSCALE, JCS_YCbCr, JCS_CMYK, JCS_YCCK
    bool progressive = false;
    bool arithmetic = false;
    std::vector<jpeg_scan_info> scans = {};  // a scan script of its own, when not empty
};

// Rows top row first, no padding: the picture that the streams below encode.
std::vector<uint8_t> TestPicture(int width, int height, int components);
// The stream of TestPicture at quality 95 (4:4:4 for colour, to keep colours close).
std::vector<uint8_t> MakeStream(const StreamSpec& spec);
// A stream of tables only (no frame, no scan).
std::vector<uint8_t> MakeTablesOnlyStream();
// Scan scripts: one sequential scan per component (a colour stream not interleaved), and a
// progressive grey stream of `count` scans (64 or 65: the DC scan, optionally refined, and
// one scan per AC coefficient).
std::vector<jpeg_scan_info> OneScanPerComponent();
std::vector<jpeg_scan_info> GreyScans(int count);

// Offset of the first scan's entropy data (just after its SOS header).
size_t ScanDataStart(const std::vector<uint8_t>& stream);
// The stream with the size in its frame header changed: data for a picture of another size.
std::vector<uint8_t> WithDeclaredSize(std::vector<uint8_t> stream, unsigned width, unsigned height);

}  // namespace fixtures
