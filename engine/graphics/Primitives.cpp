// Outline and fill primitives that write straight into the pixels of a record: boxes, axis
// segments, stepped thick lines with optional brush patterns, and circles. Right and bottom
// edges are exclusive; nothing outside a record is written.
#include <algorithm>
#include <array>
#include <cmath>

#include "PixelSpans.h"
#include "SurfaceBase.h"

namespace {

// A 24-bit colour value: blue in the least significant byte, red in the third.
uint32_t Colour24(uint8_t red, uint8_t green, uint8_t blue) {
    return blue | (uint32_t{green} << 8) | (uint32_t{red} << 16);
}

// Pixel writer of one record in picture coordinates, over the record's pixels laid out in
// rows as given; every write is checked against the record.
class PixelTarget {
  public:
    PixelTarget(const SURFACEINFO& record, uint8_t* pixels, int bytesPerPixel, RowLayout rows)
        : m_record(record), m_pixels(pixels), m_bytes(bytesPerPixel), m_rows(rows) {}

    bool Contains(int64_t x, int64_t y) const {
        return x >= 0 && y >= 0 && x < m_record.width && y < m_record.height;
    }
    uint8_t* At(int64_t x, int64_t y) const { return m_pixels + (m_rows.Offset(y) + x) * m_bytes; }
    // Colours the pixels first .. end - 1 of row y, clipped to the record.
    void Run(int64_t first, int64_t end, int64_t y, uint32_t colour) const {
        if (y < 0 || y >= m_record.height) return;
        first = std::max<int64_t>(first, 0);
        end = std::min<int64_t>(end, m_record.width);
        if (end <= first) return;
        uint8_t* const start = At(first, y);
        if (m_bytes == 2) {
            // A run lies within one row, so its count fits the row width's int.
            FillPixels16(reinterpret_cast<uint16_t*>(start), static_cast<uint16_t>(colour),
                         static_cast<int>(end - first));
            return;
        }
        for (int64_t i = 0; i < end - first; ++i) Put(start + i * m_bytes, colour);
    }
    // Colours the pixels of column x from row first to end - 1, clipped to the record.
    void Column(int64_t x, int64_t first, int64_t end, uint32_t colour) const {
        if (x < 0 || x >= m_record.width) return;
        first = std::max<int64_t>(first, 0);
        end = std::min<int64_t>(end, m_record.height);
        if (end <= first) return;
        const int64_t step = (m_rows.topDown ? m_rows.stride : -m_rows.stride) * m_bytes;
        uint8_t* const start = At(x, first);
        for (int64_t k = 0; k < end - first; ++k) Put(start + k * step, colour);
    }
    void Point(int64_t x, int64_t y, uint32_t colour) const {
        if (Contains(x, y)) Put(At(x, y), colour);
    }
    uint32_t Value24(int64_t x, int64_t y) const {
        const uint8_t* const p = At(x, y);
        return p[0] | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16);
    }

  private:
    void Put(uint8_t* pixel, uint32_t colour) const {
        if (m_bytes == 2) {
            const auto value = static_cast<uint16_t>(colour);
            std::memcpy(pixel, &value, sizeof value);
        } else {
            pixel[0] = static_cast<uint8_t>(colour);
            pixel[1] = static_cast<uint8_t>(colour >> 8);
            pixel[2] = static_cast<uint8_t>(colour >> 16);
        }
    }

    const SURFACEINFO& m_record;
    uint8_t* m_pixels;
    int m_bytes;
    RowLayout m_rows;
};

// ClipRect on 64-bit coordinates: false when nothing of the ordered rectangle lies in the
// record; otherwise right and bottom are held at the size, left and top at 0.
bool Clip64(int64_t& left, int64_t& top, int64_t& right, int64_t& bottom, int64_t width,
            int64_t height) {
    if (left >= width || top >= height || right < 0 || bottom < 0) return false;
    right = std::min(right, width);
    bottom = std::min(bottom, height);
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    return true;
}

// The segment of DrawSegment with 64-bit end points: along the top from (x1, y1) to
// (x2 - 1, y1), then down column x2 from y1 to y2 - 1 when that column lies in the record.
void Segment(const PixelTarget& target, const SURFACEINFO& record, int64_t x1, int64_t y1,
             int64_t x2, int64_t y2, uint32_t colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 -= record.x;
    x2 -= record.x;
    y1 -= record.y;
    y2 -= record.y;
    if (!Clip64(x1, y1, x2, y2, record.width, record.height)) return;
    target.Run(x1, x2, y1, colour);
    if (x2 < record.width) target.Column(x2, y1, y2, colour);
}

// The colour of DrawLine and DrawBox at the record's depth; false at any depth but 16 and 24.
bool LineColour(uint8_t bitsPerPixel, uint8_t rgb565, uint8_t red, uint8_t green, uint8_t blue,
                uint32_t* colour) {
    if (bitsPerPixel == 16) {
        *colour = CSurfaceBase::PackRgb16(red, green, blue, rgb565);
        return true;
    }
    if (bitsPerPixel == 24) {
        *colour = Colour24(red, green, blue);
        return true;
    }
    return false;
}

// One brush of a thick line: how a stamp at a point is drawn, and the columns and rows it
// covers relative to the point, as [low, high) bounds.
struct Brush {
    enum Kind { kRun, kPattern, kShaded } kind;
    int64_t columnLow, columnHigh, rowLow, rowHigh;
};

// The steps i in [0, count) whose row start + direction x i lies in [0, height).
std::pair<int64_t, int64_t> RowSteps(int64_t start, int64_t direction, int64_t count,
                                     int64_t height) {
    if (direction > 0)
        return {std::max<int64_t>(0, -start), std::min<int64_t>(count, height - start)};
    return {std::max<int64_t>(0, start - height + 1), std::min<int64_t>(count, start + 1)};
}

// A g x g pattern, each byte an n x n block: non-zero blocks take the colour.
void PatternStamp(const PixelTarget& target, int64_t px, int64_t py, const uint8_t* pattern,
                  uint32_t colour, int64_t n, int64_t direction, int64_t g, int64_t height) {
    const auto [first, end] = RowSteps(py, direction, g * n, height);
    for (int64_t i = first; i < end; ++i) {
        const uint8_t* const patternRow = pattern + (i / n) * g;
        const int64_t y = py + direction * i;
        for (int64_t j = 0; j < g; ++j)
            if (patternRow[j]) target.Run(px + j * n, px + j * n + n, y, colour);
    }
}

// A shaded stamp: with n > 1 a column of n pixels in the colour; with n = 1 a g x g pattern
// whose bytes raise pixels by a level step of the colour, or set them to a multiple of it.
void ShadedStamp(const PixelTarget& target, int64_t px, int64_t py, const uint8_t* pattern,
                 uint32_t colour, int64_t n, int64_t direction, int64_t g, int levels,
                 int64_t height) {
    if (levels == 0) return;
    if (n > 1) {
        const auto [first, end] = RowSteps(py, direction, n, height);
        for (int64_t i = first; i < end; ++i) target.Point(px, py + direction * i, colour);
        return;
    }
    std::array<int, 3> maximum{}, increment{};
    uint32_t incrementValue = 0;
    for (int k = 0; k < 3; ++k) {
        maximum[k] = static_cast<int>((colour >> (8 * k)) & 0xFF);
        increment[k] = maximum[k] / levels;
        incrementValue |= uint32_t{static_cast<uint8_t>(increment[k])} << (8 * k);
    }
    const auto [first, end] = RowSteps(py, direction, g, height);
    for (int64_t i = first; i < end; ++i) {
        const int64_t y = py + direction * i;
        for (int64_t j = 0; j < g; ++j) {
            const uint8_t v = pattern[i * g + j];
            const int64_t x = px + j;
            if (!v || !target.Contains(x, y)) continue;
            uint8_t* const pixel = target.At(x, y);
            const uint32_t value = target.Value24(x, y);
            const bool raise = value != 0 && incrementValue != 0 && value % incrementValue == 0;
            for (int k = 0; k < 3; ++k) {
                const int raised = pixel[k] + increment[k];
                pixel[k] = static_cast<uint8_t>(
                    raise ? (raised > maximum[k] ? increment[k] * levels : raised)
                          : increment[k] * v);
            }
        }
    }
}

// First step k >= 0 at which a stamp moving by `step` per step from `start` can touch [0,
// size), given its extent [low, high) around the point; -1 when it never can.
int64_t FirstTouchingStep(int64_t start, int64_t step, int64_t low, int64_t high, int64_t size) {
    if (step > 0) {
        if (start + low >= size) return -1;
        if (start + high > 0) return 0;
        return (-high - start) / step + 1;
    }
    if (start + high <= 0) return -1;
    if (start + low < size) return 0;
    return (start + low - size) / -step + 1;
}

// True once a stamp moving by `step` has left [0, size) for good.
bool HasLeft(int64_t position, int64_t step, int64_t low, int64_t high, int64_t size) {
    return step > 0 ? position + low >= size : position + high <= 0;
}

}  // namespace

bool CSurfaceBase::ClipRect(RECT* rect, int width, int height) {
    if (!rect) return false;
    if (rect->left >= width || rect->top >= height || rect->right < 0 || rect->bottom < 0)
        return false;
    if (rect->right > width) rect->right = width;
    if (rect->bottom > height) rect->bottom = height;
    if (rect->left < 0) rect->left = 0;
    if (rect->top < 0) rect->top = 0;
    return true;
}

void CSurfaceBase::DrawSegment(SURFACEINFO* record, RECT ends, uint32_t colour, uint8_t) {
    if (!m_engine) return;
    const uint8_t depth = m_engine->bitsPerPixel;
    if (depth != 16 && depth != 24) return;
    const int bytes = depth == 16 ? 2 : 3;
    const LONG pitch = PitchOf(record);
    if (!HoldsRows(record, bytes, pitch)) return;
    const PixelTarget target(*record, record->pixels, bytes, RowsOf(*record, bytes, pitch));
    Segment(target, *record, ends.left, ends.top, ends.right, ends.bottom, colour);
}

void CSurfaceBase::DrawLine(RECT ends, const uint8_t* rgb, int index) {
    uint32_t colour = 0;
    if (!m_engine || !rgb ||
        !LineColour(m_engine->bitsPerPixel, IsRgb565() ? 1 : 0, rgb[0], rgb[1], rgb[2], &colour))
        return;
    DrawSegment(GetSurfaceRecord(index), ends, colour, 0);
}

void CSurfaceBase::DrawBox(int index, RECT rect, uint8_t red, uint8_t green, uint8_t blue,
                           int thickness, uint8_t) {
    uint32_t colour = 0;
    if (!m_engine || thickness <= 0 ||
        !LineColour(m_engine->bitsPerPixel, IsRgb565() ? 1 : 0, red, green, blue, &colour))
        return;
    SURFACEINFO* const record = GetSurfaceRecord(index);
    const int bytes = m_engine->bitsPerPixel == 16 ? 2 : 3;
    uint8_t* const pixels = GetPixels(index);
    const LONG pitch = PitchOf(record);
    if (!HoldsRows(record, bytes, pitch) || !pixels) return;
    const PixelTarget target(*record, pixels, bytes, RowsOf(*record, bytes, pitch));
    const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    const int64_t x0 = record->x, y0 = record->y, width = record->width, height = record->height;
    // Ring i draws on rows top + i and bottom - i and columns left + i and right - i; a ring
    // with all four outside the record draws nothing, and every ring has the same colour, so
    // only the rings whose lines can meet the record are drawn (at most 2 x (width + height)).
    std::array<std::pair<int64_t, int64_t>, 4> rings = {{
        {y0 - top, y0 + height - top},                // top + i in [y0, y0 + height)
        {bottom - y0 - height + 1, bottom - y0 + 1},  // bottom - i in [y0, y0 + height)
        {x0 - left, x0 + width - left},
        {right - x0 - width + 1, right - x0 + 1},
    }};
    std::sort(rings.begin(), rings.end());
    int64_t next = 0;  // rings below this have been drawn or skipped
    for (const auto& [low, high] : rings) {
        const int64_t end = std::min<int64_t>(high, thickness);
        for (int64_t i = std::max(low, next); i < end; ++i) {
            Segment(target, *record, left + i, top + i, right - i, top + i, colour);
            Segment(target, *record, left + i, bottom - i, right - i, bottom - i, colour);
            Segment(target, *record, left + i, top + i, left + i, bottom - i, colour);
            Segment(target, *record, right - i, top + i, right - i, bottom - i, colour);
        }
        next = std::max(next, end);
    }
}

void CSurfaceBase::FillBox(int index, RECT rect, uint8_t red, uint8_t green, uint8_t blue,
                           uint8_t) {
    if (!m_engine || m_engine->bitsPerPixel != 16) return;
    SURFACEINFO* const record = GetSurfaceRecord(index);
    uint8_t* const pixels = GetPixels(index);
    const LONG pitch = PitchOf(record);
    if (!HoldsRows(record, 2, pitch) || !pixels) return;
    const uint16_t colour = CSurfaceBase::PackRgb16(red, green, blue, IsRgb565() ? 1 : 0);
    int64_t left = std::min(rect.left, rect.right) - int64_t{record->x};
    int64_t right = std::max(rect.left, rect.right) - int64_t{record->x};
    int64_t top = std::min(rect.top, rect.bottom) - int64_t{record->y};
    int64_t bottom = std::max(rect.top, rect.bottom) - int64_t{record->y};
    if (!Clip64(left, top, right, bottom, record->width, record->height)) return;
    const PixelTarget target(*record, pixels, 2, RowsOf(*record, 2, pitch));
    for (int64_t y = top; y < bottom; ++y) target.Run(left, right, y, colour);
}

void CSurfaceBase::DrawThickLine(RECT ends, const uint8_t* rgb, int pen, int index,
                                 const uint8_t* pattern, int patternSize, uint8_t shaded,
                                 int levels) {
    if (!m_engine || !rgb || pen < 1) return;
    const uint8_t depth = m_engine->bitsPerPixel;
    if (depth == 8) return;
    const int bytes = depth == 16 ? 2 : 3;
    SURFACEINFO* const record = GetSurfaceRecord(index);
    uint8_t* const pixels = GetPixels(index);
    const LONG pitch = PitchOf(record);
    if (!HoldsRows(record, bytes, pitch) || !pixels) return;
    const PixelTarget target(*record, pixels, bytes, RowsOf(*record, bytes, pitch));

    const int64_t n = pen;
    const int64_t g = patternSize;
    const int64_t x1 = std::max<LONG>(ends.left, 0), y1 = std::max<LONG>(ends.top, 0);
    const int64_t x2 = std::max<LONG>(ends.right, 0), y2 = std::max<LONG>(ends.bottom, 0);
    int64_t dx = (x2 - x1) / n;
    int64_t dy = (y2 - y1) / n;
    const int64_t sx = dx < 0 ? -n : n;
    const int64_t sy = dy < 0 ? -n : n;
    const int64_t direction = sy < 0 ? -1 : 1;  // rows of a stamp: down, or up on a rising line
    dx = std::abs(dx);
    dy = std::abs(dy);
    int64_t px = x1 + 1;
    int64_t py = y1 + 1;
    if (sy < 0) py += g * n;

    const bool wide = bytes == 2;
    const uint32_t colour =
        wide ? CSurfaceBase::PackRgb16(rgb[0], rgb[1], rgb[2], IsRgb565() ? 1 : 0)
             : Colour24(rgb[0], rgb[1], rgb[2]);
    Brush brush{Brush::kRun, 0, n, 0, 1};
    if (!wide && pattern && !shaded) {
        brush = {Brush::kPattern, 0, g * n, 0, g * n};
    } else if (!wide && pattern) {
        if (levels == 0) return;
        brush = n > 1 ? Brush{Brush::kShaded, 0, 1, 0, n} : Brush{Brush::kShaded, 0, g, 0, g};
    }
    if (direction < 0) {  // rows run upwards from the point
        const int64_t rows = brush.rowHigh - brush.rowLow;
        brush.rowLow = 1 - rows;
        brush.rowHigh = 1;
    }
    if (brush.columnHigh <= brush.columnLow || brush.rowHigh <= brush.rowLow) return;

    // The major axis moves n every stamp, the minor one n whenever the error passes the major
    // difference. Stamps before the line reaches the record along its major axis are skipped in
    // one step, and drawing stops once it has left the record along either axis.
    const bool alongX = dx > dy;
    const int64_t major = alongX ? dx : dy;
    const int64_t minor = alongX ? dy : dx;
    int64_t majorPosition = alongX ? px : py;
    int64_t minorPosition = alongX ? py : px;
    const int64_t majorStep = alongX ? sx : sy;
    const int64_t minorStep = alongX ? sy : sx;
    const int64_t majorLow = alongX ? brush.columnLow : brush.rowLow;
    const int64_t majorHigh = alongX ? brush.columnHigh : brush.rowHigh;
    const int64_t minorLow = alongX ? brush.rowLow : brush.columnLow;
    const int64_t minorHigh = alongX ? brush.rowHigh : brush.columnHigh;
    const int64_t majorSize = alongX ? record->width : record->height;
    const int64_t minorSize = alongX ? record->height : record->width;

    const int64_t stamps = major + 1;
    const int64_t first =
        FirstTouchingStep(majorPosition, majorStep, majorLow, majorHigh, majorSize);
    if (first < 0 || first >= stamps) return;
    // After k steps the error has gained k x minor and lost major once for each pass.
    const int64_t passes = first == 0 || first * minor <= major ? 0 : (first * minor - 1) / major;
    int64_t error = first * minor - passes * major;
    majorPosition += first * majorStep;
    minorPosition += passes * minorStep;
    for (int64_t k = first; k < stamps; ++k) {
        if (HasLeft(majorPosition, majorStep, majorLow, majorHigh, majorSize) ||
            HasLeft(minorPosition, minorStep, minorLow, minorHigh, minorSize))
            break;
        const int64_t x = alongX ? majorPosition : minorPosition;
        const int64_t y = alongX ? minorPosition : majorPosition;
        switch (brush.kind) {
            case Brush::kRun:
                target.Run(x, x + n, y, colour);
                break;
            case Brush::kPattern:
                PatternStamp(target, x, y, pattern, colour, n, direction, g, record->height);
                break;
            case Brush::kShaded:
                ShadedStamp(target, x, y, pattern, colour, n, direction, g, levels, record->height);
                break;
        }
        majorPosition += majorStep;
        error += minor;
        if (error > major) {
            error -= major;
            minorPosition += minorStep;
        }
    }
}

void CSurfaceBase::DrawCircle(int centreX, int centreY, int radius, uint32_t colour, int index) {
    if (!m_engine || m_engine->bitsPerPixel == 8 || m_engine->bitsPerPixel == 16) return;
    SURFACEINFO* const record = GetSurfaceRecord(index);
    uint8_t* const pixels = GetPixels(index);
    if (!HoldsPixels(record, 3) || !pixels) return;
    const PixelTarget target(*record, pixels, 3, RowsOf(*record, 3, record->width));
    for (int k = 0; k < 4096; ++k) {
        const double angle = k;
        const int64_t x = centreX + static_cast<int64_t>(std::trunc(radius * std::sin(angle)));
        const int64_t y = centreY + static_cast<int64_t>(std::trunc(radius * std::cos(angle)));
        target.Point(x, y, colour);
    }
}
