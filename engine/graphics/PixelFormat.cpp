#include "PixelFormat.h"

#include <algorithm>
#include <cstring>

#include "SurfaceBase.h"

namespace {

// Pixel count of a width x height block, or 0 when either side is not positive.
size_t BlockPixels(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

}  // namespace

namespace {

// Flips the block first when asked, then maps every pixel through the layout change.
template <typename Map>
void ConvertBlock(int width, int height, uint8_t* pixels, uint8_t flip, Map map) {
    const size_t count = BlockPixels(width, height);
    if (!pixels || count == 0) return;
    if (flip) CSurfaceBase::FlipRows16(width, height, pixels);
    auto* p = reinterpret_cast<uint16_t*>(pixels);
    for (size_t i = 0; i < count; ++i) p[i] = map(p[i]);
}

// Red and green up one bit (green's new lowest bit 0), blue kept, bit 15 dropped.
uint16_t To565(unsigned v) {
    return static_cast<uint16_t>(((v >> 5) << 6) | (v & kMasks555.blue));
}

// Red and green down one bit (green's lowest bit dropped), blue kept, bit 15 cleared.
uint16_t To555(unsigned v) {
    return static_cast<uint16_t>(((v >> 6) << 5) | (v & kMasks555.blue));
}

// A record's block is converted only when its byte size holds width x height pixels.
bool RecordHolds16(const SURFACEINFO* record) {
    return record && record->byteSize >= 0 &&
           BlockPixels(record->width, record->height) * 2 <= static_cast<size_t>(record->byteSize);
}

}  // namespace

bool CSurfaceBase::Convert555To565(int width, int height, uint8_t* pixels, uint8_t flip) {
    ConvertBlock(width, height, pixels, flip, To565);
    return true;
}

bool CSurfaceBase::Convert565To555(int width, int height, uint8_t* pixels, uint8_t flip) {
    ConvertBlock(width, height, pixels, flip, To555);
    return true;
}

bool CSurfaceBase::Convert555To565Record(SURFACEINFO* record, uint8_t flip) {
    if (RecordHolds16(record)) Convert555To565(record->width, record->height, record->pixels, flip);
    return true;
}

bool CSurfaceBase::Convert565To555Record(SURFACEINFO* record, uint8_t flip) {
    if (RecordHolds16(record)) Convert565To555(record->width, record->height, record->pixels, flip);
    return true;
}

// Swaps rows pairwise from both ends, in place: needs no scratch block, so it cannot fail.
void CSurfaceBase::FlipRows16(int width, int height, uint8_t* pixels) {
    if (!pixels || BlockPixels(width, height) == 0) return;
    auto* p = reinterpret_cast<uint16_t*>(pixels);
    const size_t row = static_cast<size_t>(width);
    for (size_t top = 0, bottom = static_cast<size_t>(height) - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(p + top * row, p + top * row + row, p + bottom * row);
}

uint16_t CSurfaceBase::PackRgb16(uint8_t red, uint8_t green, uint8_t blue, uint8_t rgb565) {
    return rgb565 ? PackChannels<true>(red, green, blue) : PackChannels<false>(red, green, blue);
}

uint8_t CSurfaceBase::BytesPerPixel(uint8_t bitsPerPixel) {
    return bitsPerPixel == 8 ? 1 : bitsPerPixel == 16 ? 2 : 3;
}
