// Row converters: each converts a whole row in one loop that the compiler can vectorise; the
// format choice is made once per call, outside the rows.
#include <cstring>

#include "win32/gdi/Gdi.h"

// The converters are the present's whole cost: let the compiler vectorise them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O3")
#endif

namespace dvplatform {
namespace {

// Converts one row of n pixels from a source format to 32, 24 or 16 bits a pixel, with 0x00RRGGBB
// as the common form between them. ConverterFor picks a function once, and the caller then runs it
// for each row. All converters share one signature, so the palette argument is there for every
// one, though only the Indexed8 ones read it. They keep no state and check no bounds: the caller
// must clip n to both rows first.
inline uint16_t Load16(const uint8_t* p) {
    uint16_t v;
    // Copying the bytes makes the load valid at any alignment, which reading through a cast
    // pointer would not be.
    std::memcpy(&v, p, 2);
    return v;
}

inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A 5-bit channel widened to 8 bits with its top bits repeated, so 31 becomes 255.
inline uint32_t Widen5(uint32_t c) {
    // For example, 16 becomes 128 | 4 = 132.
    return (c << 3) | (c >> 2);
}

inline uint32_t Xrgb555(uint32_t p) {
    return (Widen5((p >> 10) & 31) << 16) | (Widen5((p >> 5) & 31) << 8) | Widen5(p & 31);
}

// A 6-bit channel widened the same way, so 63 becomes 255.
inline uint32_t Widen6(uint32_t c) {
    return (c << 2) | (c >> 4);
}

inline uint32_t Xrgb565(uint32_t p) {
    return (Widen5((p >> 11) & 31) << 16) | (Widen6((p >> 5) & 63) << 8) | Widen5(p & 31);
}

inline uint16_t Pack555(uint32_t xrgb) {
    // Keeps the top five bits of each channel, without rounding, and masks out the unused top
    // byte. 0xFF8040 gives 0x7C00 | 0x0200 | 0x0008 = 0x7E08.
    return static_cast<uint16_t>(((xrgb >> 9) & 0x7C00) | ((xrgb >> 6) & 0x03E0) |
                                 ((xrgb >> 3) & 0x001F));
}

inline void Store24(uint8_t* d, uint32_t xrgb) {
    // Blue comes first in memory. Exactly three bytes are written, so the last pixel of a row does
    // not spill past its end.
    d[0] = static_cast<uint8_t>(xrgb);
    d[1] = static_cast<uint8_t>(xrgb >> 8);
    d[2] = static_cast<uint8_t>(xrgb >> 16);
}

void Copy16(uint8_t* d, const uint8_t* s, size_t n, const uint32_t*) {
    // As memcpy demands, the rows must not overlap; BitBlt sees to this with its row buffer when
    // both sides are one surface.
    std::memcpy(d, s, n * 2);
}
void Copy24(uint8_t* d, const uint8_t* s, size_t n, const uint32_t*) {
    std::memcpy(d, s, n * 3);
}
void Copy32(uint8_t* d, const uint8_t* s, size_t n, const uint32_t*) {
    std::memcpy(d, s, n * 4);
}

// 5-5-5 to XRGB with shifts and masks alone (each 5-bit channel c becomes c << 3 | c >> 2),
// a loop the compiler turns into vector code.
void Rgb555To32(uint8_t* d, const uint8_t* s, size_t n, const uint32_t*) {
    // Unlike the source, d is written as whole 32-bit values and so must be aligned for them.
    auto* out = reinterpret_cast<uint32_t*>(d);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = Load16(s + 2 * i);
        // Each channel takes two terms: its five bits moved to the top of their byte, then its top
        // three repeated below. Red 16 (0x4000) gives 0x800000 | 0x040000 = 0x840000, the 132 that
        // Widen5 gives.
        out[i] = ((p & 0x7C00) << 9) | ((p & 0x7000) << 4) | ((p & 0x03E0) << 6) |
                 ((p & 0x0380) << 1) | ((p & 0x001F) << 3) | ((p & 0x001C) >> 2);
    }
}

// 5-6-5 to XRGB likewise: red and blue as above, the 6-bit green g becoming g << 2 | g >> 4.
void Rgb565To32(uint8_t* d, const uint8_t* s, size_t n, const uint32_t*) {
    auto* out = reinterpret_cast<uint32_t*>(d);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = Load16(s + 2 * i);
        // Green repeats only its top two bits, having six already: green 32 (0x0400) gives 0x8000
        // | 0x0200, which is 130.
        out[i] = ((p & 0xF800) << 8) | ((p & 0xE000) << 3) | ((p & 0x07E0) << 5) |
                 ((p & 0x0600) >> 1) | ((p & 0x001F) << 3) | ((p & 0x001C) >> 2);
    }
}

void Rgb555To24(uint8_t* d, const uint8_t* s, size_t n, const uint32_t*) {
    for (size_t i = 0; i < n; ++i) Store24(d + 3 * i, Xrgb555(Load16(s + 2 * i)));
}

void Rgb565To24(uint8_t* d, const uint8_t* s, size_t n, const uint32_t*) {
    for (size_t i = 0; i < n; ++i) Store24(d + 3 * i, Xrgb565(Load16(s + 2 * i)));
}

void Rgb565To555(uint8_t* d, const uint8_t* s, size_t n, const uint32_t*) {
    auto* out = reinterpret_cast<uint16_t*>(d);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t p = Load16(s + 2 * i);
        // The shift moves red and green down one place, and the mask drops green's lowest bit,
        // which would otherwise land in blue. 0xFFFF becomes 0x7FE0 | 0x001F = 0x7FFF.
        out[i] = static_cast<uint16_t>(((p >> 1) & 0x7FE0) | (p & 0x001F));
    }
}

void Bgr24To32(uint8_t* d, const uint8_t* s, size_t n, const uint32_t*) {
    auto* out = reinterpret_cast<uint32_t*>(d);
    for (size_t i = 0; i < n; ++i, s += 3)
        out[i] = s[0] | (uint32_t{s[1]} << 8) | (uint32_t{s[2]} << 16);
}

void Bgr24To16(uint8_t* d, const uint8_t* s, size_t n, const uint32_t*) {
    auto* out = reinterpret_cast<uint16_t*>(d);
    for (size_t i = 0; i < n; ++i, s += 3)
        out[i] = Pack555(s[0] | (uint32_t{s[1]} << 8) | (uint32_t{s[2]} << 16));
}

void Bgrx32To24(uint8_t* d, const uint8_t* s, size_t n, const uint32_t*) {
    for (size_t i = 0; i < n; ++i) Store24(d + 3 * i, Load32(s + 4 * i));
}

void Bgrx32To16(uint8_t* d, const uint8_t* s, size_t n, const uint32_t*) {
    auto* out = reinterpret_cast<uint16_t*>(d);
    for (size_t i = 0; i < n; ++i) out[i] = Pack555(Load32(s + 4 * i));
}

void Indexed8To32(uint8_t* d, const uint8_t* s, size_t n, const uint32_t* palette) {
    auto* out = reinterpret_cast<uint32_t*>(d);
    // The palette must be non-null and reach the highest index in the row, up to 256 entries, each
    // already in XRGB form.
    for (size_t i = 0; i < n; ++i) out[i] = palette[s[i]];
}

void Indexed8To24(uint8_t* d, const uint8_t* s, size_t n, const uint32_t* palette) {
    for (size_t i = 0; i < n; ++i) Store24(d + 3 * i, palette[s[i]]);
}

void Indexed8To16(uint8_t* d, const uint8_t* s, size_t n, const uint32_t* palette) {
    auto* out = reinterpret_cast<uint16_t*>(d);
    for (size_t i = 0; i < n; ++i) out[i] = Pack555(palette[s[i]]);
}

}  // namespace

// A depth other than 32 or 24 falls through to the 16-bit writer, so callers must rule out others
// beforehand, as ViewOf does.
RowConverter ConverterFor(RowSource source, int destinationBits) {
    switch (source) {
        case RowSource::kIndexed8:
            return destinationBits == 32   ? Indexed8To32
                   : destinationBits == 24 ? Indexed8To24
                                           : Indexed8To16;
        case RowSource::kRgb555:
            // A 16-bit destination is always 5-5-5 here, so these pixels are copied unchanged
            // while 5-6-5 ones need repacking.
            return destinationBits == 32 ? Rgb555To32 : destinationBits == 24 ? Rgb555To24 : Copy16;
        case RowSource::kRgb565:
            return destinationBits == 32   ? Rgb565To32
                   : destinationBits == 24 ? Rgb565To24
                                           : Rgb565To555;
        case RowSource::kBgr24:
            return destinationBits == 32 ? Bgr24To32 : destinationBits == 24 ? Copy24 : Bgr24To16;
        case RowSource::kBgrx32:
            return destinationBits == 32 ? Copy32 : destinationBits == 24 ? Bgrx32To24 : Bgrx32To16;
    }
    return nullptr;
}

}  // namespace dvplatform
