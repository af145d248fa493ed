#include "PixelFormat.h"

#include <algorithm>
#include <cstring>

#include "SurfaceBase.h"

// 64-byte blocks of the value repeated, stored as whole vectors, then the tail.
void FillPixels16(uint16_t* destination, uint16_t value, int count) {
    if (count <= 0) return;
    const uint64_t four = value * 0x0001000100010001ull;
    const uint64_t block[8] = {four, four, four, four, four, four, four, four};
    auto* out = reinterpret_cast<uint8_t*>(destination);
    size_t bytes = static_cast<size_t>(count) * 2;
    for (; bytes >= 64; bytes -= 64, out += 64) std::memcpy(out, block, 64);
    if (bytes >= 32) std::memcpy(out, block, 32), out += 32, bytes -= 32;
    if (bytes >= 16) std::memcpy(out, block, 16), out += 16, bytes -= 16;
    if (bytes >= 8) std::memcpy(out, block, 8), out += 8, bytes -= 8;
    if (bytes >= 4) std::memcpy(out, block, 4), out += 4, bytes -= 4;
    if (bytes >= 2) std::memcpy(out, block, 2);
}

void CopyPixels16(uint16_t* destination, const uint16_t* source, int count) {
    if (count > 0) CopySpan16(destination, source, static_cast<size_t>(count));
}

namespace {

// Runs one pixel rule over a span; the rule is inlined, so the loop vectorises.
template <typename Rule>
void ForSpan(uint16_t* destination, const uint16_t* source, int count, Rule rule) {
    for (int i = 0; i < count; ++i) destination[i] = rule(destination[i], source[i]);
}

constexpr unsigned kHalfMask = 0x7BDE;
constexpr unsigned kQuarterMask = 0x739C;

}  // namespace

void BlendHalf555(uint16_t* destination, const uint16_t* source, int count) {
    ForSpan(destination, source, count, [](unsigned d, unsigned s) {
        return static_cast<uint16_t>(((s & kHalfMask) >> 1) + ((d & kHalfMask) >> 1));
    });
}

void BlendQuarter555(uint16_t* destination, const uint16_t* source, int count) {
    ForSpan(destination, source, count, [](unsigned d, unsigned s) {
        return static_cast<uint16_t>(((d & kQuarterMask) >> 2) + ((s & kQuarterMask) >> 2) +
                                     ((d & kHalfMask) >> 1));
    });
}

void BlendThreeQuarter555(uint16_t* destination, const uint16_t* source, int count) {
    ForSpan(destination, source, count, [](unsigned d, unsigned s) {
        return static_cast<uint16_t>(((s & kQuarterMask) >> 2) + ((s & kHalfMask) >> 1) +
                                     ((d & kQuarterMask) >> 2));
    });
}

void DoubleChannels555(uint16_t* destination, const uint16_t* source, int count) {
    ForSpan(destination, source, count,
            [](unsigned, unsigned s) { return static_cast<uint16_t>((s & 0x3DEF) << 1); });
}

void ShiftLowBits555(uint16_t* destination, const uint16_t* source, int count) {
    ForSpan(destination, source, count,
            [](unsigned, unsigned s) { return static_cast<uint16_t>((s & 0x0421) >> 1); });
}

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
    return static_cast<uint16_t>(((v >> 5) << 6) | (v & 0x001F));
}

// Red and green down one bit (green's lowest bit dropped), blue kept, bit 15 cleared.
uint16_t To555(unsigned v) {
    return static_cast<uint16_t>(((v >> 6) << 5) | (v & 0x001F));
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
    if (rgb565)
        return static_cast<uint16_t>(((red >> 3) << 11) + ((green >> 2) << 5) + (blue >> 3));
    return static_cast<uint16_t>(((red >> 3) << 10) + ((green >> 3) << 5) + (blue >> 3));
}
