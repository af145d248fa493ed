// CBmpImage: loads BMP files into the loaded-image record. This is the minimal class the
// exported class needs; loading comes with the picture loaders.
#pragma once

#include <cstdint>

#include "SurfaceBase.h"

class CBmpImage : public CSurfaceBase {
  public:
    CBmpImage() = default;
    ~CBmpImage() override = default;

    // 1 when the picture was loaded; -1 when the file cannot be opened.
    LONG LoadBmp(const char* fileName, bool rowOrder, bool convert, uint8_t bits);
    // The record of the most recently loaded picture, replaced by the next load.
    _IMAGEDATA* GetImageData() { return &m_image; }

  protected:
    _IMAGEDATA m_image{};
};
