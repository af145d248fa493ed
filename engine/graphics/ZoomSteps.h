// The steps of the enlarged and shrunk blits (the zoom blits and the enlarged effect blit): the
// part of a placed picture that a destination shows, the exact size of an enlarged picture,
// the stepping rule of enlarged positions and the column map built from it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "SurfaceBase.h"

namespace dvzoom {

// The largest enlarged width or height that a blit accepts.
constexpr int64_t kMaxZoomedSize = 1048576;

// The part of a picture of width x height placed at (x, y) (relative to the destination's
// origin) that lies inside the destination: columns [firstColumn, endColumn) and rows
// [firstRow, endRow) of the placed picture.
struct VisiblePart {
    int64_t firstColumn, endColumn, firstRow, endRow;
    bool Empty() const { return endColumn <= firstColumn || endRow <= firstRow; }
    int64_t Columns() const { return endColumn - firstColumn; }
};

inline VisiblePart VisibleIn(const SURFACEINFO& destination, int64_t x, int64_t y, int64_t width,
                             int64_t height) {
    return VisiblePart{std::max<int64_t>(0, -x), std::min<int64_t>(width, destination.width - x),
                       std::max<int64_t>(0, -y), std::min<int64_t>(height, destination.height - y)};
}

// trunc(size x factor) computed exactly (the float's mantissa times the size in 64 bits), or -1
// when the factor is not finite or the result exceeds kMaxZoomedSize. A factor of 0 or less
// gives 0 for a non-negative size.
inline int64_t ZoomedSize(int32_t size, float factor) {
    if (!std::isfinite(factor)) return -1;
    if (size <= 0 || !(factor > 0.0f)) return 0;
    int exponent = 0;
    const float fraction = std::frexp(factor, &exponent);  // factor = fraction x 2^exponent
    const int64_t mantissa = static_cast<int64_t>(std::ldexp(fraction, 24));  // exact
    const int64_t product = mantissa * size;                                  // < 2^55
    const int shift = exponent - 24;  // factor = mantissa x 2^shift
    if (shift >= 0) {
        if (shift > 20 || product > (kMaxZoomedSize >> shift)) return -1;
        return product << shift;
    }
    const int64_t result = -shift >= 63 ? 0 : product >> -shift;
    return result > kMaxZoomedSize ? -1 : result;
}

// The stepping rule of enlarged blits: enlarged position 0 shows source position 0; after each
// position the 32-bit float accumulator rises by 1, and when it exceeds the factor (strictly) the
// next position shows the next source position and the accumulator drops by the factor.
class ZoomStepper {
  public:
    explicit ZoomStepper(float factor) : m_factor(factor) {}
    int64_t Index() const { return m_index; }
    void Next() {
        m_accumulator = m_accumulator + 1.0f;
        if (m_accumulator > m_factor) {
            ++m_index;
            m_accumulator = m_accumulator - m_factor;
        }
    }

  private:
    float m_factor;
    float m_accumulator = 0.0f;
    int64_t m_index = 0;
};

// Source positions of the enlarged positions first .. first + count - 1, each kept below
// `limit` (the stepping rule never passes the picture's end for the sizes it is given; the bound
// keeps that true whatever float rounding does). Positions before `first` are stepped through.
inline void BuildStepMap(int32_t* map, int64_t first, int64_t count, float factor, int64_t limit) {
    ZoomStepper stepper(factor);
    for (int64_t i = 0; i < first; ++i) stepper.Next();
    for (int64_t i = 0; i < count; ++i) {
        const int64_t index = stepper.Index();
        map[i] = static_cast<int32_t>(index < limit ? index : limit - 1);
        stepper.Next();
    }
}

template <typename T>
std::unique_ptr<T[]> TryAllocate(int64_t count) {
    if (count <= 0) return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(count)]);
}

// The source columns of the visible part of an enlarged row, built once per draw, and the gather
// of a 16-bit source row through them. The stepping rule's map rises by 0 or 1 from one column
// to the next, so each 8 consecutive columns show at most 8 consecutive source pixels: one
// unaligned load within the row and a byte shuffle fetch them (AVX2 or SSSE3, chosen at run
// time), the loads' starts and the shuffles prepared here. Rows or maps narrower than 8 pixels
// are gathered one pixel at a time.
class ColumnMap {
  public:
    // The map of enlarged columns first .. first + count - 1 of a picture `width` columns wide
    // (BuildStepMap), each moved right by `offset`, for source rows of `rowLength` pixels. False
    // when no memory can be had.
    bool Build(int64_t first, int64_t count, float factor, int64_t width, int64_t offset,
               int64_t rowLength);
    int32_t operator[](int64_t column) const { return m_columns[column]; }
    // out[c] = row[map[c]] for every column c of the map.
    void Gather16(uint16_t* out, const uint16_t* row) const;
    // The same for the pixels that differ from the key, compared as in KeyedCopy16; the others
    // leave out[c] as it was.
    void KeyedGather16(uint16_t* out, const uint16_t* row, int32_t key) const;

  private:
    template <bool kKeyed>
    void Gather(uint16_t* out, const uint16_t* row, uint16_t key) const;

    std::unique_ptr<int32_t[]> m_columns;
    // Blocks of 8 columns: the full ones at columns 8b, and one that ends at the last column
    // when the count is not a multiple of 8. Each has the start of its load and 16 shuffle bytes.
    std::unique_ptr<int32_t[]> m_bases;
    std::unique_ptr<uint8_t[]> m_shuffles;
    int64_t m_count = 0;
    int64_t m_blocks = 0;  // 0: every column gathered one by one
};

}  // namespace dvzoom
