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
};

// Rows top row first, no padding: the picture that the streams below encode.
std::vector<uint8_t> TestPicture(int width, int height, int components);
// The stream of TestPicture at quality 95 (4:4:4 for colour, to keep colours close).
std::vector<uint8_t> MakeStream(const StreamSpec& spec);
// A stream of tables only (no frame, no scan).
std::vector<uint8_t> MakeTablesOnlyStream();

}  // namespace fixtures
