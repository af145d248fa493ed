#include "JpegImage.h"

LONG CJpegImage::LoadJpgFile(const char*, bool, bool, uint8_t, uint8_t) {
    return -1;
}
