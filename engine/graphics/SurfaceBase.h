// CSurfaceBase: the base of every engine object that keeps pictures in memory, with its table
// of SURFACEINFO records (one per back surface or sprite) and eight added virtual operations.
#pragma once

#include <cstdint>

#include "EngineObject.h"

struct EFFECTTABLES;

// A placement of a picture: position and size, all signed 32-bit.
struct BLITRECT {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

// Rows and columns of a placed picture that lie above and left of the destination.
struct CLIPSKIP {
    int32_t left;
    int32_t top;
};

// The order of a record's rows in its pixels (see RowsOf).
enum : uint8_t { kRowsBottomUp = 0, kRowsTopDown = 1 };

// One device-independent bitmap in two movable blocks: header and pixels. Software records
// store their rows bottom row first with no gap between them; a display whose rows run from
// the top (the DirectDraw display's back buffer) says so in its records' row order.
struct SURFACEINFO {
    int32_t x;  // origin, subtracted from a drawing position
    int32_t y;
    HGLOBAL headerBlock;  // 1068 bytes: BITMAPINFOHEADER and 257 colour entries
    HGLOBAL pixelBlock;   // byteSize bytes of pixels
    uint32_t reserved;    // always 0
    BITMAPINFO* header;   // locked address of headerBlock
    int32_t width;        // pixels per row
    int32_t height;       // rows
    int32_t byteSize;     // width x height x bytes per pixel
    uint8_t* pixels;      // locked address of pixelBlock
    uint8_t rowOrder;     // kRowsBottomUp (every record made here) or kRowsTopDown
};

// What the sprite file writer reads of a record, in this order.
struct SURFACEDATA {
    int32_t byteSize;
    int32_t width;
    int32_t height;
    uint8_t* pixels;
};

// Size of a record's header block: the info header and room for 257 colour entries.
constexpr size_t kSurfaceHeaderBytes = 1068;

// The largest record table the engine asks for, in bytes: like one memory block, a table could
// never be larger in the address space the engine was made for, so it is refused unasked.
constexpr uint64_t kLargestTableBytes = 0x7FFFFFFF;

// width x height x bytesPerPixel, or -1 when a factor is negative or the product leaves the
// 64-bit range. Every byte count of a picture is taken through it.
inline int64_t PixelBytes(int64_t width, int64_t height, int64_t bytesPerPixel) {
    int64_t pixels = 0, bytes = 0;
    if (width < 0 || height < 0 || bytesPerPixel < 0 ||
        __builtin_mul_overflow(width, height, &pixels) ||
        __builtin_mul_overflow(pixels, bytesPerPixel, &bytes))
        return -1;
    return bytes;
}

// True when the record has pixels and its blocks hold width x height pixels of the given size.
// A record whose allocation failed keeps its size but has no pixels.
inline bool HoldsPixels(const SURFACEINFO* record, int bytesPerPixel) {
    if (!record || !record->pixels) return false;
    const int64_t needed = PixelBytes(record->width, record->height, bytesPerPixel);
    return needed >= 0 && needed <= record->byteSize;
}

// Where the rows of a record lie in its pixels: the one rule that every draw follows. A
// bottom-up record stores its bottom row first, rows `width` pixels apart. A top-down record
// (only at 2 bytes per pixel) stores row 0 first, rows `pitch` pixels apart, the pitch being
// the one its draw is given (the engine core's GetSurfacePitch of the surface).
struct RowLayout {
    bool topDown;
    int64_t stride;  // pixels from one row's start to the next one's
    int64_t height;
    // The pixel offset of picture row `row`, rows counted from the top.
    int64_t Offset(int64_t row) const { return (topDown ? row : height - 1 - row) * stride; }
};

inline RowLayout RowsOf(const SURFACEINFO& record, int bytesPerPixel, int64_t pitch) {
    const bool topDown = record.rowOrder == kRowsTopDown && bytesPerPixel == 2;
    return RowLayout{topDown, topDown ? pitch : record.width, record.height};
}

// True when the record's memory holds its rows where RowsOf places them: a bottom-up record
// holds its pixels (HoldsPixels); top-down rows are a pitch apart, at least a row wide, and
// the last row ends inside the memory that the record's pixels point into (its byte size).
inline bool HoldsRows(const SURFACEINFO* record, int bytesPerPixel, int64_t pitch) {
    if (!record || !RowsOf(*record, bytesPerPixel, pitch).topDown)
        return HoldsPixels(record, bytesPerPixel);
    if (!record->pixels || record->width < 0 || record->height < 0 || pitch < record->width)
        return false;
    if (record->width == 0 || record->height == 0) return true;
    const int64_t rowStarts = PixelBytes(pitch, record->height - 1, bytesPerPixel);
    const int64_t lastRow = PixelBytes(record->width, 1, bytesPerPixel);
    return rowStarts >= 0 && rowStarts <= int64_t{record->byteSize} - lastRow;
}

class CSurfaceBase : public CEngineObject {
  public:
    CSurfaceBase() = default;
    ~CSurfaceBase() override;

    // Effect tables: the builders of one entry each and the table lookups (EffectBlitter.cpp).
    static void ScalePixelPair(uint16_t* destination, uint16_t* source, uint8_t level,
                               uint8_t rgb565);
    static void BrightenPixel(uint16_t* out, uint16_t pixel, uint8_t level, uint8_t rgb565);
    static void GreyPixel(uint16_t* out, uint16_t pixel, uint8_t rgb565);
    // Fills every bank of the tables for one pixel format.
    static void BuildEffectTables(EFFECTTABLES* tables, uint8_t rgb565);
    // Notes in the tables which closed formula, if any, each blend bank holds in every entry.
    static void DecideBlendFormulas(EFFECTTABLES* tables);
    static uint16_t BlendPixel(const EFFECTTABLES* tables, uint16_t destination, uint16_t source,
                               uint8_t level);
    static uint16_t ScaleByLevel(const EFFECTTABLES* tables, uint16_t pixel, uint8_t level);
    static uint16_t BlendPixel565(uint16_t a, uint16_t b, uint8_t level);

    // Effect blits of a sprite record at 16 bits per pixel, plain and enlarged.
    void DrawEffect(int x, int y, const EFFECTTABLES* tables, SURFACEINFO* destination, int sprite,
                    uint8_t level, LONG pitch, uint8_t kind);
    void DrawEffectZoomIn(int x, int y, const EFFECTTABLES* tables, SURFACEINFO* destination,
                          int sprite, uint8_t level, float factor, LONG pitch, uint8_t kind);
    // Makes the rectangle relative to the record's origin and gives the hidden left columns
    // and top rows; false when it starts beyond the record or has a negative size.
    static bool ClipToRecord(BLITRECT* rect, CLIPSKIP* skip, const SURFACEINFO* destination);
    bool BltStub(BLITRECT placement, int sprite, SURFACEINFO* destination, uint8_t value);

    // Zoom and rectangle blits (ZoomBlitter.cpp).
    bool DrawZoomIn(BLITRECT placement, const RECT* source, int sprite, SURFACEINFO* destination,
                    float factor, LONG pitch);
    bool DrawZoomOut(BLITRECT placement, int sprite, SURFACEINFO* destination, uint8_t factor,
                     LONG pitch);
    void ShrinkSurface24(SURFACEINFO* record, uint8_t factor);
    bool CopyRect24(BLITRECT rect, const uint8_t* source, int sourceWidth, int sourceHeight,
                    int sprite);

    // Drawing primitives on the records of this object (Primitives.cpp).
    void DrawBox(int index, RECT rect, uint8_t red, uint8_t green, uint8_t blue, int thickness,
                 uint8_t flag);
    void FillBox(int index, RECT rect, uint8_t red, uint8_t green, uint8_t blue, uint8_t flag);
    void DrawLine(RECT ends, const uint8_t* rgb, int index);
    void DrawSegment(SURFACEINFO* record, RECT ends, uint32_t colour, uint8_t flag);
    void DrawThickLine(RECT ends, const uint8_t* rgb, int pen, int index, const uint8_t* pattern,
                       int patternSize, uint8_t shaded, int levels);
    void DrawCircle(int centreX, int centreY, int radius, uint32_t colour, int index);
    static bool ClipRect(RECT* rect, int width, int height);

    void SetSurfacePos(int x, int y, int index) override;

    // The eight operations added after the root's slots, in order.
    virtual void* GetSpriteMemory(int index);
    virtual uint8_t* GetPixels(int index);
    virtual SURFACEINFO* GetSurfaceRecord(int index);
    virtual void ClearRows(uint8_t* pixels, int rowPixels, int rows, int byteCount);
    virtual void DrawRleSprite(int x, int y, SURFACEINFO* destination, int sprite, LONG pitch);
    virtual void DrawRleSpriteOpaque(int x, int y, SURFACEINFO* destination, int sprite,
                                     LONG pitch);
    virtual int Present(HDC dc, int x, int y, int index);
    virtual int PresentPart(HDC dc, int sourceX, int scanCut, int widthCut, int heightCut,
                            int destinationX, int destinationY, int index);

    // Records. An index outside the table names no record: queries give 0 or null and
    // changes do nothing.
    LONG AllocSurface(int width, int height, int index);
    LONG AllocSurfaceRecord(SURFACEINFO* record, int width, int height);
    LONG FreeSurface(int index);
    void CopySurfaceFrom(const SURFACEINFO* source, int index);
    void CloneSurfaceTo(SURFACEINFO* target, int index);
    void SwapSurfaces(int a, int b);
    void SetSurfacePalette(const uint8_t* colours, int index);
    BITMAPINFO* GetSurfaceHeader(int index);
    int32_t GetSurfaceWidth(int index);
    int32_t GetSurfaceHeight(int index);
    int32_t GetSurfaceBufSize(int index);
    POINT GetSurfaceSize(POINT* out, int index);
    void GetSurfaceInfo(SURFACEDATA* out, int index);
    void GetSurfaceRect(uint16_t* out, RECT rect, int index);
    void SetSurfacePixels(int index, const uint8_t* source);
    uint8_t GetBitsPerPixel() const;
    // Pixels from one row of a record to the next as the drawers take them (RowsOf): the
    // record's width when the pitch flag (bit 0 of surfaceMemory) is set, else the device's
    // pitch in pixels (0 from the software classes, whose rows are always `width` apart).
    LONG PitchOf(const SURFACEINFO* record);
    LONG RowPitch(int index) { return PitchOf(GetSurfaceRecord(index)); }
    // 1 at 8 bits per pixel, 2 at 16, else 3 (PixelFormat.cpp).
    static uint8_t BytesPerPixel(uint8_t bitsPerPixel);
    SURFACEINFO* GetSurfaceTable() { return records; }
    int GetSurfaceTableSize() const { return recordCount; }
    void FillRect(uint8_t* pixels, int rowPixels, int rows, int byteCount, uint32_t colour);

    // Pixel formats (they use nothing of the object; PixelFormat.cpp).
    static bool Convert555To565(int width, int height, uint8_t* pixels, uint8_t flip);
    static bool Convert565To555(int width, int height, uint8_t* pixels, uint8_t flip);
    static bool Convert555To565Record(SURFACEINFO* record, uint8_t flip);
    static bool Convert565To555Record(SURFACEINFO* record, uint8_t flip);
    static void FlipRows16(int width, int height, uint8_t* pixels);
    static uint16_t PackRgb16(uint8_t red, uint8_t green, uint8_t blue, uint8_t rgb565);

  protected:
    // Gives the object a table of count zero-filled records: false when count is positive and
    // the table cannot be had (refused unasked above kLargestTableBytes).
    bool AllocateRecordTable(int count);
    // The record at index, or null outside the table.
    SURFACEINFO* RecordAt(int index) const {
        return records && index >= 0 && index < recordCount ? &records[index] : nullptr;
    }
    // Releases a record's blocks (also blocks of 0 bytes, whose lock gave null) and zeroes it.
    static void ReleaseRecord(SURFACEINFO& record);
    // Hands a record to the device context, padding its rows to 4 bytes where they are not.
    int PresentRecord(HDC dc, int x, int y, DWORD width, DWORD height, int sourceX, UINT scanLines,
                      const uint8_t* bits, const SURFACEINFO& record);

    SURFACEINFO* records = nullptr;
    int recordCount = 0;
};
