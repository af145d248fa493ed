// The colour-keyed blits that change a picture's size, the in-place shrink of a 24-bit record
// and the rectangle copy from a back surface into a sprite.
#include <algorithm>

#include "PixelSpans.h"
#include "SurfaceBase.h"
#include "ZoomSteps.h"

namespace {

// Copies the opaque pixels of a span of kBytes-byte pixels, source pixel i taken at
// columnOf(i). A pixel is transparent when its byte (1-byte pixels) or its first two bytes read
// as a 16-bit value, first byte least significant (3-byte pixels), equal the key.
template <int kBytes, typename ColumnOf>
void KeyedCopyPixels(uint8_t* destination, const uint8_t* sourceRow, int64_t count, uint32_t key,
                     ColumnOf columnOf) {
    for (int64_t i = 0; i < count; ++i) {
        const uint8_t* const pixel = sourceRow + columnOf(i) * kBytes;
        const uint32_t value = kBytes == 1 ? pixel[0] : pixel[0] | (uint32_t{pixel[1]} << 8);
        if (value != key) std::memcpy(destination + i * kBytes, pixel, kBytes);
    }
}

// The span copy of 1- or 3-byte pixels, the pixel size chosen once per span.
template <typename ColumnOf>
void KeyedCopyBytes(uint8_t* destination, const uint8_t* sourceRow, int64_t count,
                    int bytesPerPixel, uint32_t key, ColumnOf columnOf) {
    if (bytesPerPixel == 1)
        KeyedCopyPixels<1>(destination, sourceRow, count, key, columnOf);
    else
        KeyedCopyPixels<3>(destination, sourceRow, count, key, columnOf);
}

// The part of the sprite that an optional source rectangle selects, clipped to the sprite.
BLITRECT SourceWindow(const SURFACEINFO& sprite, const RECT* source) {
    if (!source) return BLITRECT{0, 0, sprite.width, sprite.height};
    const int64_t left = std::max<int64_t>(source->left, 0);
    const int64_t top = std::max<int64_t>(source->top, 0);
    const int64_t right = std::min<int64_t>(source->right, sprite.width);
    const int64_t bottom = std::min<int64_t>(source->bottom, sprite.height);
    if (right <= left || bottom <= top) return BLITRECT{0, 0, 0, 0};
    return BLITRECT{static_cast<int32_t>(left), static_cast<int32_t>(top),
                    static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top)};
}

// Whether the sprite record and the destination hold their rows at the depth's bytes per
// pixel.
bool ZoomRecordsHold(const SURFACEINFO* record, const SURFACEINFO* destination, int bytesPerPixel,
                     LONG pitch) {
    return HoldsPixels(record, bytesPerPixel) && HoldsRows(destination, bytesPerPixel, pitch);
}

}  // namespace

bool CSurfaceBase::DrawZoomIn(BLITRECT placement, const RECT* source, int sprite,
                              SURFACEINFO* destination, float factor, LONG pitch) {
    const SURFACEINFO* const record = GetSurfaceRecord(sprite);
    if (!m_engine || !destination || !destination->pixels || !record || !record->pixels)
        return false;
    const BLITRECT window = SourceWindow(*record, source);
    placement.width = window.width;
    placement.height = window.height;
    CLIPSKIP skip{0, 0};
    if (!ClipToRecord(&placement, &skip, destination)) return false;
    const int64_t zoomedWidth = dvzoom::ZoomedSize(window.width, factor);
    const int64_t zoomedHeight = dvzoom::ZoomedSize(window.height, factor);
    if (zoomedWidth < 0 || zoomedHeight < 0) return false;  // refused factor

    const int bytesPerPixel = BytesPerPixel(m_engine->bitsPerPixel);
    const bool wide = bytesPerPixel == 2;
    if (!ZoomRecordsHold(record, destination, bytesPerPixel, pitch)) return false;

    const dvzoom::VisiblePart visible =
        dvzoom::VisibleIn(*destination, placement.x, placement.y, zoomedWidth, zoomedHeight);
    if (visible.Empty()) return true;
    const int64_t firstColumn = visible.firstColumn, firstRow = visible.firstRow;
    const int64_t endRow = visible.endRow;
    const int64_t columns = visible.Columns();
    dvzoom::ColumnMap columnMap;
    if (!columnMap.Build(firstColumn, columns, factor, window.width, window.x, record->width))
        return false;

    const RowLayout sourceRows = RowsOf(*record, bytesPerPixel, record->width);
    const RowLayout destinationRows = RowsOf(*destination, bytesPerPixel, pitch);
    dvzoom::ZoomStepper rowStepper(factor);
    for (int64_t r = 0; r < firstRow; ++r) rowStepper.Next();
    for (int64_t r = firstRow; r < endRow; ++r, rowStepper.Next()) {
        const int64_t sourceRow =
            window.y + std::min<int64_t>(rowStepper.Index(), window.height - 1);
        const int64_t from = sourceRows.Offset(sourceRow);
        const int64_t to = destinationRows.Offset(placement.y + r) + placement.x + firstColumn;
        if (wide) {
            columnMap.KeyedGather16(reinterpret_cast<uint16_t*>(destination->pixels) + to,
                                    reinterpret_cast<const uint16_t*>(record->pixels) + from,
                                    m_engine->colorKey);
        } else {
            KeyedCopyBytes(destination->pixels + to * bytesPerPixel,
                           record->pixels + from * bytesPerPixel, columns, bytesPerPixel,
                           static_cast<uint32_t>(m_engine->colorKey),
                           [&](int64_t c) { return int64_t{columnMap[c]}; });
        }
    }
    return true;
}

bool CSurfaceBase::DrawZoomOut(BLITRECT placement, int sprite, SURFACEINFO* destination,
                               uint8_t factor, LONG pitch) {
    const SURFACEINFO* const record = GetSurfaceRecord(sprite);
    if (!m_engine || !destination || !destination->pixels || !record || !record->pixels)
        return false;
    CLIPSKIP skip{0, 0};
    if (!ClipToRecord(&placement, &skip, destination)) return false;
    const int64_t n = factor == 0 ? 1 : factor;
    const int bytesPerPixel = BytesPerPixel(m_engine->bitsPerPixel);
    const bool wide = bytesPerPixel == 2;
    if (!ZoomRecordsHold(record, destination, bytesPerPixel, pitch)) return false;

    // The placement's size is the sprite's; it never reaches past the sprite's own pixels.
    const int64_t shrunkWidth = std::min<int32_t>(placement.width, record->width) / n;
    const int64_t shrunkHeight = std::min<int32_t>(placement.height, record->height) / n;
    const dvzoom::VisiblePart visible =
        dvzoom::VisibleIn(*destination, placement.x, placement.y, shrunkWidth, shrunkHeight);
    if (visible.Empty()) return true;
    const int64_t firstColumn = visible.firstColumn, firstRow = visible.firstRow;
    const int64_t endRow = visible.endRow;
    const int64_t columns = visible.Columns();
    const auto rowPixels = dvzoom::TryAllocate<uint16_t>(wide ? columns : 1);
    if (!rowPixels) return false;
    const RowLayout sourceRows = RowsOf(*record, bytesPerPixel, record->width);
    const RowLayout destinationRows = RowsOf(*destination, bytesPerPixel, pitch);
    const uint32_t key = static_cast<uint32_t>(m_engine->colorKey);
    for (int64_t r = firstRow; r < endRow; ++r) {
        const int64_t from = sourceRows.Offset(r * n) + firstColumn * n;
        const int64_t to = destinationRows.Offset(placement.y + r) + placement.x + firstColumn;
        if (wide) {
            GatherStrided16(rowPixels.get(),
                            reinterpret_cast<const uint16_t*>(record->pixels) + from, columns, n);
            KeyedCopy16(reinterpret_cast<uint16_t*>(destination->pixels) + to, rowPixels.get(),
                        static_cast<int>(columns), m_engine->colorKey);
        } else {
            KeyedCopyBytes(destination->pixels + to * bytesPerPixel,
                           record->pixels + from * bytesPerPixel, columns, bytesPerPixel, key,
                           [n](int64_t c) { return c * n; });
        }
    }
    return true;
}

void CSurfaceBase::ShrinkSurface24(SURFACEINFO* record, uint8_t factor) {
    if (!m_engine || BytesPerPixel(m_engine->bitsPerPixel) != 3) return;
    if (!HoldsPixels(record, 3)) return;
    const int64_t n = factor == 0 ? 1 : factor;
    if (n == 1) return;
    const int64_t width = record->width;
    const int64_t height = record->height;
    // Picture row r takes row r x n and column c takes column c x n: every pixel read lies at
    // or after every pixel already written, so the shrink runs in place.
    for (int64_t r = 0; r < height / n; ++r) {
        uint8_t* const to = record->pixels + (height - 1 - r) * width * 3;
        const uint8_t* const from = record->pixels + (height - 1 - r * n) * width * 3;
        for (int64_t c = 0; c < width / n; ++c) std::memmove(to + c * 3, from + c * n * 3, 3);
    }
}

bool CSurfaceBase::CopyRect24(BLITRECT rect, const uint8_t* source, int sourceWidth,
                              int sourceHeight, int sprite) {
    SURFACEINFO* const record = GetSurfaceRecord(sprite);
    if (!m_engine || !source || !record) return false;
    const int bytesPerPixel = BytesPerPixel(m_engine->bitsPerPixel);
    if (!HoldsPixels(record, bytesPerPixel) || sourceWidth < 0 || sourceHeight < 0) return false;
    // Column j of picture row k comes from the source's column x + j of row y + k; both
    // must lie inside their pictures.
    const int64_t firstColumn = std::max<int64_t>(0, -int64_t{rect.x});
    const int64_t endColumn = std::min<int64_t>(
        {int64_t{rect.width}, int64_t{record->width}, int64_t{sourceWidth} - rect.x});
    const int64_t firstRow = std::max<int64_t>(0, -int64_t{rect.y});
    const int64_t endRow = std::min<int64_t>(
        {int64_t{rect.height}, int64_t{record->height}, int64_t{sourceHeight} - rect.y});
    if (endColumn <= firstColumn || endRow <= firstRow) return false;
    const size_t rowBytes = static_cast<size_t>((endColumn - firstColumn) * bytesPerPixel);
    for (int64_t k = firstRow; k < endRow; ++k) {
        const int64_t from =
            ((sourceHeight - 1 - (rect.y + k)) * int64_t{sourceWidth} + rect.x + firstColumn) *
            bytesPerPixel;
        const int64_t to =
            ((record->height - 1 - k) * int64_t{record->width} + firstColumn) * bytesPerPixel;
        std::memcpy(record->pixels + to, source + from, rowBytes);
    }
    return true;
}
