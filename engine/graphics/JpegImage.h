// CJpegImage: the image loader of the exported class, loading JPEG files as well as BMP files
// into the same record. This is the minimal class the exported class needs.
#pragma once

#include <cstdint>

#include "BmpImage.h"

class CJpegImage : public CBmpImage {
  public:
    CJpegImage() = default;
    ~CJpegImage() override = default;

    // 1 when the picture was loaded; -1 when the file cannot be opened.
    LONG LoadJpgFile(const char* fileName, bool rowOrder, bool convert, uint8_t bits, uint8_t flip);
};
