#include "BmpImage.h"

LONG CBmpImage::LoadBmp(const char*, bool, bool, uint8_t) {
    return -1;
}
