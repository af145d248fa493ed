/*
 * Manages the table of picture records that displays and sprite tables share: allocation, release,
 * copying, queries, fills and output to a device context. Access by index goes through RecordAt,
 * so a bad index ends in a null check instead of a stray access. A record gets its size first,
 * then its header block, then its pixel block, and counts as drawable once its pixels are set.
 * Run-length draws check the destination's memory and then hand over to the sprite's encoded form.
 * Both present calls end in PresentRecord, which adapts the row spacing to what the device reads.
 */
#include "SurfaceBase.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

#include "PixelSpans.h"
#include "RleSprite.h"

namespace {

// A drawing position less a surface origin, kept inside int: a position that far outside
// stays outside.
int Relative(int position, int origin) {
    const int64_t value = static_cast<int64_t>(position) - origin;
    // Half the int range leaves headroom for later sums. Position 2000000000 less origin
    // -2000000000 is 4000000000, which becomes 1073741823.
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN / 2, INT_MAX / 2));
}

}  // namespace

CSurfaceBase::~CSurfaceBase() {
    // Only the table goes here. The blocks that records hold must be freed earlier, by a derived
    // destructor calling FreeSurface while the table still exists.
    delete[] records;
}

bool CSurfaceBase::AllocateRecordTable(int count) {
    // No records wanted counts as success: the table stays null and RecordAt then finds nothing at
    // any index.
    if (count <= 0) return true;
    const int64_t bytes = PixelBytes(count, 1, sizeof(SURFACEINFO));
    if (bytes < 0 || static_cast<uint64_t>(bytes) > kLargestTableBytes) return false;
    // The empty parentheses zero the records, so their handles read as "no block" to AllocSurface
    // and ReleaseRecord. An earlier table is not freed, so call this on an object that has none.
    records = new (std::nothrow) SURFACEINFO[static_cast<size_t>(count)]();
    recordCount = records ? count : 0;
    return records != nullptr;
}

void CSurfaceBase::SetSurfacePos(int x, int y, int index) {
    if (SURFACEINFO* const record = RecordAt(index)) {
        record->x = x;
        record->y = y;
    }
}

void* CSurfaceBase::GetSpriteMemory(int) {
    return nullptr;
}

uint8_t* CSurfaceBase::GetPixels(int index) {
    const SURFACEINFO* const record = RecordAt(index);
    return record ? record->pixels : nullptr;
}

SURFACEINFO* CSurfaceBase::GetSurfaceRecord(int index) {
    return RecordAt(index);
}

uint8_t CSurfaceBase::GetBitsPerPixel() const {
    // Without an engine the depth is 0, so the paths for 16-bit pixels are not taken and m_engine
    // can be used inside them without another check.
    return m_engine ? m_engine->bitsPerPixel : 0;
}

LONG CSurfaceBase::PitchOf(const SURFACEINFO* record) {
    if (m_engine && (m_engine->surfaceMemory & 1)) return record ? record->width : 0;
    return GetPitchPixels();
}

LONG CSurfaceBase::AllocSurface(int width, int height, int index) {
    SURFACEINFO* const record = RecordAt(index);
    if (!record) return 0;
    // Blocks that the record still holds would be lost under the new ones.
    if (record->headerBlock || record->pixelBlock) ReleaseRecord(*record);
    // Gives 1 on success and 0 on failure. The table does not move, so the record pointer stays
    // valid after the release above.
    return AllocSurfaceRecord(record, width, height);
}

// Fills a record that need not belong to the table. Old handles are overwritten, not freed, so the
// record must hold no blocks on entry. A failure may leave the header block in place;
// ReleaseRecord takes it back.
LONG CSurfaceBase::AllocSurfaceRecord(SURFACEINFO* record, int width, int height) {
    if (!record) return 0;
    const uint8_t bytesPerPixel = BytesPerPixel(GetBitsPerPixel());
    // For example, 640 x 480 at 2 bytes per pixel gives 614400 bytes.
    const int64_t bytes = PixelBytes(width, height, bytesPerPixel);
    record->width = width;
    record->height = height;
    // A size that a signed 32-bit byte count cannot hold fails like a refused block.
    if (bytes < 0 || bytes > INT32_MAX) {
        record->byteSize = 0;
        return 0;
    }
    record->byteSize = static_cast<int32_t>(bytes);

    // GHND makes the block movable and zero-filled, so the colour entries start as 0 until
    // SetSurfacePalette sets them.
    record->headerBlock = GlobalAlloc(GHND, kSurfaceHeaderBytes);
    if (!record->headerBlock) return 0;
    record->header = static_cast<BITMAPINFO*>(GlobalLock(record->headerBlock));
    BITMAPINFOHEADER& info = record->header->bmiHeader;
    info.biSize = sizeof(BITMAPINFOHEADER);
    info.biWidth = width;
    // A positive height tells GDI that the rows are stored bottom row first.
    info.biHeight = height;
    info.biPlanes = 1;
    // The bit count describes the stored pixels (3 bytes each at every depth but 8 and 16).
    info.biBitCount = static_cast<WORD>(8 * bytesPerPixel);
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(record->byteSize);
    record->x = 0;
    record->y = 0;

    // With a width or height of 0 this asks for 0 bytes: the handle is valid but its lock gives
    // null, so the call returns 1 with null pixels. Users of the pixels therefore test the
    // pointer, not just the result.
    record->pixelBlock = GlobalAlloc(GHND, static_cast<SIZE_T>(record->byteSize));
    if (!record->pixelBlock) return 0;
    record->pixels = static_cast<uint8_t*>(GlobalLock(record->pixelBlock));
    return 1;
}

void CSurfaceBase::ReleaseRecord(SURFACEINFO& record) {
    if (record.headerBlock) {
        if (record.header) GlobalUnlock(record.headerBlock);
        GlobalFree(record.headerBlock);
    }
    if (record.pixelBlock) {
        if (record.pixels) GlobalUnlock(record.pixelBlock);
        GlobalFree(record.pixelBlock);
    }
    // Zeroed handles make a second release do nothing. The origin also returns to 0, 0 and the row
    // order to bottom-up.
    record = SURFACEINFO{};
}

LONG CSurfaceBase::FreeSurface(int index) {
    if (SURFACEINFO* const record = RecordAt(index)) ReleaseRecord(*record);
    // The result is 1 even when the index names no record.
    return 1;
}

void CSurfaceBase::CopySurfaceFrom(const SURFACEINFO* source, int index) {
    SURFACEINFO* const record = RecordAt(index);
    // Copying a record onto itself must stop here, because the release below would free the pixels
    // before they were read.
    if (!source || !record || source == record) return;
    FreeSurface(index);
    if (AllocSurface(source->width, source->height, index) != 1) return;
    // The source may have been made at another depth, so the copy ends at the smaller byte size.
    // The new record's origin is 0, 0, not the source's.
    if (source->pixels && record->pixels)
        std::memcpy(record->pixels, source->pixels,
                    static_cast<size_t>(std::min(record->byteSize, source->byteSize)));
}

void CSurfaceBase::CloneSurfaceTo(SURFACEINFO* target, int index) {
    const SURFACEINFO* const record = RecordAt(index);
    if (!target || !record || target == record) return;
    // The target's old handles are overwritten without being freed, so the caller passes a record
    // that holds no blocks and later releases the new ones.
    if (AllocSurfaceRecord(target, record->width, record->height) != 1) return;
    if (record->pixels && target->pixels)
        std::memcpy(target->pixels, record->pixels,
                    static_cast<size_t>(std::min(record->byteSize, target->byteSize)));
}

void CSurfaceBase::SwapSurfaces(int a, int b) {
    SURFACEINFO* const first = RecordAt(a);
    SURFACEINFO* const second = RecordAt(b);
    if (!first || !second) return;
    // Handles, locked addresses and sizes must move together, or a later release would unlock and
    // free the wrong block. The origin x, y is not exchanged: it stays with the index.
    std::swap(first->headerBlock, second->headerBlock);
    std::swap(first->pixelBlock, second->pixelBlock);
    std::swap(first->reserved, second->reserved);
    std::swap(first->header, second->header);
    std::swap(first->width, second->width);
    std::swap(first->height, second->height);
    std::swap(first->byteSize, second->byteSize);
    std::swap(first->pixels, second->pixels);
}

void CSurfaceBase::SetSurfacePalette(const uint8_t* colours, int index) {
    const SURFACEINFO* const record = RecordAt(index);
    // The source must supply 256 entries of 4 bytes. They end at byte 40 + 1024 = 1064 of the
    // header block, inside its 1068 bytes.
    if (!colours || !record || !record->header) return;
    std::memcpy(reinterpret_cast<uint8_t*>(record->header) + sizeof(BITMAPINFOHEADER), colours,
                256 * sizeof(RGBQUAD));
}

BITMAPINFO* CSurfaceBase::GetSurfaceHeader(int index) {
    const SURFACEINFO* const record = RecordAt(index);
    return record ? record->header : nullptr;
}

int32_t CSurfaceBase::GetSurfaceWidth(int index) {
    const SURFACEINFO* const record = RecordAt(index);
    return record ? record->width : 0;
}

int32_t CSurfaceBase::GetSurfaceHeight(int index) {
    const SURFACEINFO* const record = RecordAt(index);
    return record ? record->height : 0;
}

int32_t CSurfaceBase::GetSurfaceBufSize(int index) {
    const SURFACEINFO* const record = RecordAt(index);
    return record ? record->byteSize : 0;
}

POINT CSurfaceBase::GetSurfaceSize(POINT* out, int index) {
    const SURFACEINFO* const record = RecordAt(index);
    const POINT size = record ? POINT{record->width, record->height} : POINT{};
    // The size is both stored and returned; a missing record gives 0, 0, and out may be null.
    if (out) *out = size;
    return size;
}

void CSurfaceBase::GetSurfaceInfo(SURFACEDATA* out, int index) {
    if (!out) return;
    // The pixel address is lent, not copied: it is good only until the record is released or
    // allocated again.
    const SURFACEINFO* const record = RecordAt(index);
    *out = record ? SURFACEDATA{record->byteSize, record->width, record->height, record->pixels}
                  : SURFACEDATA{};
}

// Copies a rectangle of a 16-bit record into out, packed with no gap between rows. Both corners
// are included, so out needs room for w x h pixels after clamping.
void CSurfaceBase::GetSurfaceRect(uint16_t* out, RECT rect, int index) {
    const SURFACEINFO* const record = RecordAt(index);
    if (!out || !record || !record->pixels || GetBitsPerPixel() != 16) return;
    const LONG width = record->width, height = record->height;
    if (width <= 0 || height <= 0) return;
    const auto clampInto = [](LONG value, LONG last) { return std::clamp<LONG>(value, 0, last); };
    // Corners outside the picture move to its nearest edge, so the result has at least one pixel.
    // In a picture 100 wide, left -5 and right 200 become 0 and 99.
    LONG left = clampInto(rect.left, width - 1), right = clampInto(rect.right, width - 1);
    LONG top = clampInto(rect.top, height - 1), bottom = clampInto(rect.bottom, height - 1);
    // The corners may come in either order.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const LONG w = right - left + 1, h = bottom - top + 1;
    const auto* pixels = reinterpret_cast<const uint16_t*>(record->pixels);
    // Picture row r is stored at row height - 1 - r; the output keeps the bottom-up order.
    for (LONG k = 0; k < h; ++k) {
        // With height 10, top 2 and bottom 4, h is 3: k = 0 reads stored row 7 into output row 2,
        // and k = 2 reads stored row 5 into output row 0.
        const uint16_t* from = pixels + static_cast<size_t>(height - 1 - (top + k)) * width + left;
        CopyPixels16(out + static_cast<size_t>(h - 1 - k) * w, from, w);
    }
}

void CSurfaceBase::SetSurfacePixels(int index, const uint8_t* source) {
    SURFACEINFO* const record = RecordAt(index);
    if (!source || !record || !record->pixels || record->byteSize <= 0) return;
    // The source must hold byteSize bytes in the record's own row order and depth.
    std::memcpy(record->pixels, source, static_cast<size_t>(record->byteSize));
}

void CSurfaceBase::ClearRows(uint8_t* pixels, int rowPixels, int rows, int byteCount) {
    if (!pixels) return;
    if (GetBitsPerPixel() == 16) {
        // The rows lie one after another, so the whole block is one fill.
        if (rowPixels <= 0 || rows <= 0) return;
        // The product is taken in 64 bits because two int factors can exceed int, which is the
        // fill's count type. A larger block is left as it is.
        const int64_t count = int64_t{rowPixels} * rows;
        if (count > INT_MAX) return;
        FillPixels16(reinterpret_cast<uint16_t*>(pixels),
                     static_cast<uint16_t>(m_engine->clearColor), static_cast<int>(count));
    } else if (byteCount > 0) {
        // Other depths are cleared to 0 by byte count; the engine's clear colour applies only at
        // 16 bits.
        std::memset(pixels, 0, static_cast<size_t>(byteCount));
    }
}

// Fills rowPixels x rows pixels as one unbroken block. Depths other than 16 and 24 leave the
// pixels unchanged.
void CSurfaceBase::FillRect(uint8_t* pixels, int rowPixels, int rows, int, uint32_t colour) {
    if (!pixels || rowPixels <= 0 || rows <= 0) return;
    const size_t count = static_cast<size_t>(rowPixels) * static_cast<size_t>(rows);
    const uint8_t bits = GetBitsPerPixel();
    if (bits == 16) {
        if (count > INT_MAX) return;
        FillPixels16(reinterpret_cast<uint16_t*>(pixels), static_cast<uint16_t>(colour),
                     static_cast<int>(count));
    } else if (bits == 24) {
        // The lowest byte is stored first: colour 0x112233 is written as 33, 22, 11.
        const uint8_t b0 = colour & 0xFF, b1 = (colour >> 8) & 0xFF, b2 = (colour >> 16) & 0xFF;
        for (size_t i = 0; i < count; ++i, pixels += 3) {
            pixels[0] = b0;
            pixels[1] = b1;
            pixels[2] = b2;
        }
    }
}

namespace {

using RleDraw = void (CRleSprite::*)(int, int, uint16_t*, const SIZE*, uint8_t, LONG);

// Draws a sprite's run-length form with one of its draws, at the position made relative to
// the destination's origin. Run-length forms hold 16-bit pixels; other depths have none. The
// destination's rows must lie in its pixel memory.
void DrawRleForm(CSurfaceBase& self, int x, int y, SURFACEINFO* destination, int sprite, LONG pitch,
                 RleDraw draw) {
    // The 2 is the bytes per pixel. This check also rejects a null destination, so the lines below
    // can use it freely.
    if (self.GetBitsPerPixel() != 16 || !HoldsRows(destination, 2, pitch)) return;
    CRleSprite* const form = self.GetEncodedSprite(sprite);
    if (!form) return;
    // The form clips against this size and keeps it for later draws, so it is passed afresh with
    // each draw.
    const SIZE size{destination->width, destination->height};
    (form->*draw)(Relative(x, destination->x), Relative(y, destination->y),
                  reinterpret_cast<uint16_t*>(destination->pixels), &size,
                  RowsOf(*destination, 2, pitch).topDown ? 1 : 0, pitch);
}

}  // namespace

void CSurfaceBase::DrawRleSprite(int x, int y, SURFACEINFO* destination, int sprite, LONG pitch) {
    // Key pixels are skipped, so the destination shows through them.
    DrawRleForm(*this, x, y, destination, sprite, pitch, &CRleSprite::DrawKeyed);
}

void CSurfaceBase::DrawRleSpriteOpaque(int x, int y, SURFACEINFO* destination, int sprite,
                                       LONG pitch) {
    // Unlike the keyed draw, this writes 0 over key pixels when the sprite lies wholly inside the
    // destination.
    DrawRleForm(*this, x, y, destination, sprite, pitch, &CRleSprite::DrawOpaque);
}

int CSurfaceBase::PresentRecord(HDC dc, int x, int y, DWORD width, DWORD height, int sourceX,
                                UINT scanLines, const uint8_t* bits, const SURFACEINFO& record) {
    // A result of 0 means nothing was drawn; otherwise it is what SetDIBitsToDevice returns. The
    // sign check also makes the casts of width and height below harmless.
    if (!bits || !record.header || record.width <= 0 || record.height <= 0) return 0;
    // The pixels hold only height rows, so a larger request would read past them.
    scanLines = std::min<UINT>(scanLines, static_cast<UINT>(record.height));
    const size_t rowBytes =
        static_cast<size_t>(record.width) * (record.header->bmiHeader.biBitCount / 8);
    // Rows that already end on a 4-byte boundary go to the device without a copy.
    if (rowBytes % 4 == 0)
        return SetDIBitsToDevice(dc, x, y, width, height, sourceX, 0, 0, scanLines, bits,
                                 record.header, DIB_RGB_COLORS);
    // The device reads rows padded to 4 bytes; the record's rows have no gap between them.
    const size_t stride = (rowBytes + 3) & ~size_t{3};
    // Five pixels at 16 bits take 10 bytes and get a stride of 12; at 24 bits they take 15 and get
    // 16.
    std::vector<uint8_t> padded;
    try {
        padded.assign(stride * scanLines, 0);
    } catch (const std::bad_alloc&) {
        // If the padded copy cannot be had, the picture is not drawn and the caller sees 0.
        return 0;
    }
    // Only the scan lines to be sent are copied; the bytes between rowBytes and stride stay 0 from
    // the assign.
    for (UINT row = 0; row < scanLines; ++row)
        std::memcpy(padded.data() + row * stride, bits + row * rowBytes, rowBytes);
    return SetDIBitsToDevice(dc, x, y, width, height, sourceX, 0, 0, scanLines, padded.data(),
                             record.header, DIB_RGB_COLORS);
}

int CSurfaceBase::Present(HDC dc, int x, int y, int index) {
    const SURFACEINFO* const record = RecordAt(index);
    // The engine is needed for the offsets read below.
    if (!record || !m_engine) return 0;
    // The offsets move the picture; its size stays the record's.
    return PresentRecord(dc, Add32(x, m_engine->presentOffsetX), Add32(y, m_engine->presentOffsetY),
                         static_cast<DWORD>(record->width), static_cast<DWORD>(record->height), 0,
                         static_cast<UINT>(record->height), GetPixels(index), *record);
}

// Presents part of a record at an exact position, without the engine's present offsets. The cuts
// are amounts taken off the record's size, not new sizes.
int CSurfaceBase::PresentPart(HDC dc, int sourceX, int scanCut, int widthCut, int heightCut,
                              int destinationX, int destinationY, int index) {
    const SURFACEINFO* const record = RecordAt(index);
    if (!record) return 0;
    // Lines count from the bottom row, so a cut drops rows at the top: height 480 with scanCut 100
    // sends 380 lines. The 64-bit difference cannot overflow, and a negative cut is limited to the
    // full height below.
    const int64_t scanLines = static_cast<int64_t>(record->height) - scanCut;
    if (scanLines <= 0) return 0;
    return PresentRecord(
        dc, destinationX, destinationY, static_cast<DWORD>(Sub32(record->width, widthCut)),
        static_cast<DWORD>(Sub32(record->height, heightCut)), sourceX,
        static_cast<UINT>(std::min<int64_t>(scanLines, record->height)), GetPixels(index), *record);
}
