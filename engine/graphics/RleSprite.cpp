/*
 * Turns a 16-bit picture into a run-length stream and draws it, so that key pixels cost nothing
 * per pixel. Each row record starts with a header word: 0 for a row of key pixels only, 1 for a
 * full row of plain pixels, and otherwise the number of segments plus one, each segment being a
 * skip count, a run count and the run's pixels. Encode builds the stream and must come before a
 * draw, as the draws do nothing while stream is null. Draw walks the records unclipped when the
 * sprite fits the target and otherwise passes to DrawPart, which clips; the span object they are
 * given copies or blends each run.
 */
#include "RleSprite.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "EffectTables.h"
#include "PixelSpans.h"
#include "SurfaceBase.h"

namespace {

// Copies a run as it is: the colour-keyed and the opaque draw.
struct CopySpan {
    // The count becomes a size_t, so it must not be negative.
    void operator()(uint16_t* destination, const uint16_t* source, int64_t count) const {
        CopySpan16(destination, source, static_cast<size_t>(count));
    }
};

// Blends a run into the destination through the effect tables: d = A[d >> 2] + B[p >> 2] of
// the level, or 0 above the last level.
struct BlendRun {
    const EFFECTTABLES* tables;
    uint8_t level;
    void operator()(uint16_t* destination, const uint16_t* source, int64_t count) const {
        // Checked before the tables are indexed by level.
        if (level >= kEffectLevels) {
            FillPixels16(destination, 0, static_cast<int>(count));
            return;
        }
        // A 16-bit pixel shifted right by 2 is at most 16383, which is the highest index used in
        // either table.
        const uint16_t* const a = tables->A[level];
        const uint16_t* const b = tables->B[level];
        for (int64_t i = 0; i < count; ++i)
            destination[i] = static_cast<uint16_t>(a[destination[i] >> 2] + b[source[i] >> 2]);
    }
};

// The row record after the one at p.
const uint16_t* SkipRow(const uint16_t* p, int64_t width) {
    const unsigned header = *p++;
    if (header == 0) return p;
    if (header == 1) return p + width;
    // Records vary in length and hold no total, so the only way past one is through its segments,
    // each two count words plus p[1] pixels.
    for (unsigned segment = 1; segment < header; ++segment) p += 2 + p[1];
    return p;
}

}  // namespace

CRleSprite::~CRleSprite() {
    ReleaseStream();
}

void CRleSprite::ReleaseStream() {
    // A stream of 0 words has a block whose lock gave null: it is freed as well.
    if (streamBlock) {
        // stream points into the locked block, so the lock is given back before the block is
        // freed.
        if (stream) GlobalUnlock(streamBlock);
        GlobalFree(streamBlock);
    }
    // Clearing both makes a repeated call harmless, since Encode and the destructor each call
    // this.
    streamBlock = nullptr;
    stream = nullptr;
}

// Writes one row record at out and returns its length in words. With k as the key, the row k k a b
// k c becomes 3, 2, 2, a, b, 1, 1, c: two segments in 8 words.
size_t CRleSprite::EncodeRow(uint16_t* out, const uint16_t* row, int width) const {
    const uint16_t key = colourKey;
    int i = 0;
    while (i < width && row[i] == key) ++i;
    // Also true for a width of 0, which gives a lone 0 header.
    if (i == width) {
        out[0] = 0;
        return 1;
    }
    int runStart = i;
    while (i < width && row[i] != key) ++i;
    // The first run spans the whole row, so no counts are needed.
    if (runStart == 0 && i == width) {
        out[0] = 1;
        CopyPixels16(out + 1, row, width);
        return static_cast<size_t>(width) + 1;
    }
    size_t length = 1;
    int skipStart = 0;
    unsigned segments = 0;
    for (;;) {
        const int run = i - runStart;
        // The skip counts from the end of the previous run, not from the start of the row.
        out[length] = static_cast<uint16_t>(runStart - skipStart);
        out[length + 1] = static_cast<uint16_t>(run);
        CopyPixels16(out + length + 2, row + runStart, run);
        length += 2 + static_cast<size_t>(run);
        ++segments;
        skipStart = i;
        while (i < width && row[i] == key) ++i;
        // Key pixels after the last run get no segment, so the record does not mention them.
        if (i == width) break;
        runStart = i;
        while (i < width && row[i] != key) ++i;
    }
    // One more than the count, because 0 and 1 are taken by the two special rows.
    out[0] = static_cast<uint16_t>(segments + 1);
    return length;
}

// The old stream goes first, so a failed call leaves the sprite with nothing to draw.
bool CRleSprite::Encode(int width, int height, const uint16_t* pixels, int32_t key) {
    ReleaseStream();
    if (width < 0 || height < 0 || width > kMaxWidth) return false;
    const size_t rowPixels = static_cast<size_t>(width);
    if (rowPixels * static_cast<size_t>(height) > 0 && !pixels) return false;
    // A row record takes at most 2 x width + 2 words (alternating key and opaque pixels).
    const size_t bound = (2 * rowPixels + 2) * static_cast<size_t>(height);
    // Keeps the length within streamLength and the int count of CopyPixels16.
    if (bound > static_cast<size_t>(INT32_MAX)) return false;
    std::unique_ptr<uint16_t[]> scratch(new (std::nothrow) uint16_t[std::max<size_t>(bound, 1)]);
    if (!scratch) return false;

    // Only the low 16 bits count, so a key of -1 means 0xFFFF here, whereas KeyedCopy16 treats -1
    // as no key.
    colourKey = static_cast<uint16_t>(key);
    // The target size starts as the sprite's own, until a draw passes another.
    spriteWidth = targetWidth = width;
    spriteHeight = targetHeight = height;
    size_t length = 0;
    for (int row = 0; row < height; ++row)
        length += EncodeRow(scratch.get() + length, pixels + row * rowPixels, width);
    streamLength = static_cast<int32_t>(length);

    // GHND asks for a movable block, so a pointer exists only through GlobalLock; the lock is held
    // until ReleaseStream.
    streamBlock = GlobalAlloc(GHND, length * 2);
    if (!streamBlock) return false;
    stream = static_cast<uint16_t*>(GlobalLock(streamBlock));
    if (stream) CopyPixels16(stream, scratch.get(), streamLength);
    return true;
}

template <typename Span>
void CRleSprite::Draw(int x, int y, uint16_t* destination, const SIZE* size, uint8_t topDown,
                      LONG pitch, bool zeroSkips, Span span) {
    if (!stream || !destination) return;
    // The size is stored in the sprite, so later draws without one, and the clipped draws, still
    // use it.
    if (size) {
        targetWidth = size->cx;
        targetHeight = size->cy;
    }
    const int64_t W = targetWidth, H = targetHeight, w = spriteWidth, h = spriteHeight;
    // The step between rows in pixels, not bytes; pitch matters only for a top-down target.
    const int64_t s = topDown ? pitch : W;
    // Bottom-up rows: the first row record (the sprite's bottom row) lands h - 1 rows below
    // the picture row y, counted from the bottom.
    const int64_t row = topDown ? y : H - y - h;
    // The loop below checks no bounds, so any overhang goes to DrawPart. With H = 100, h = 20 and
    // y = 10 a bottom-up draw starts at row 70 and fits.
    if (row < 0 || x < 0 || row + h > H || x + w > W) {
        DrawPart(destination, x, row, s, span);
        return;
    }
    uint16_t* rowStart = destination + row * s + x;
    const uint16_t* p = stream;
    for (int64_t r = 0; r < h; ++r, rowStart += s) {
        const unsigned header = *p++;
        if (header == 0) continue;
        if (header == 1) {
            span(rowStart, p, w);
            p += w;
            continue;
        }
        uint16_t* out = rowStart;
        for (unsigned segment = 1; segment < header; ++segment) {
            const unsigned skip = p[0], run = p[1];
            p += 2;
            // Zeroes only the gaps before a run; rows with header 0 and key pixels after the last
            // run keep the destination's content.
            if (zeroSkips) FillPixels16(out, 0, static_cast<int>(skip));
            out += skip;
            span(out, p, run);
            p += run;
            out += run;
        }
    }
}

template <typename Span>
void CRleSprite::DrawPart(uint16_t* destination, int64_t x, int64_t y, int64_t s, Span span) {
    const int64_t W = targetWidth, H = targetHeight, w = spriteWidth, h = spriteHeight;
    // Also keeps the skipping below within the stream, as at most h records can lie above the
    // target.
    if (y < -h || y >= H || x < -w || x >= W) return;
    int64_t rows = h;
    // Cut at the far edge before the skipping, which takes off the rest: y = -3, h = 10, H = 5
    // gives 8 rows, then 5 after three skips.
    if (y + h > H) rows = H - y;
    const uint16_t* p = stream;
    for (; y < 0; ++y, --rows) p = SkipRow(p, w);
    // Visible sprite columns [first, end): both edges clip, also for a sprite wider than W.
    const int64_t first = std::max<int64_t>(0, -x), end = std::min<int64_t>(w, W - x);
    // Leaves out x, which may be negative; x + first never is.
    uint16_t* rowBase = destination + y * s;
    for (int64_t r = 0; r < rows; ++r, rowBase += s) {
        const unsigned header = *p++;
        if (header == 0) continue;
        if (header == 1) {
            span(rowBase + (x + first), p + first, end - first);
            p += w;
            continue;
        }
        int64_t column = 0;
        for (unsigned segment = 1; segment < header; ++segment) {
            const int64_t skip = p[0], run = p[1];
            column += skip;
            // Clips the run in sprite columns: with first = 4 and end = 9, a run over columns 2 to
            // 6 draws 4 to 6, starting 2 pixels into its data.
            const int64_t from = std::max(column, first), to = std::min(column + run, end);
            if (from < to) span(rowBase + (x + from), p + 2 + (from - column), to - from);
            // Moves past the whole run even when it was clipped, or the next counts would be read
            // from pixel data.
            p += 2 + run;
            column += run;
        }
    }
}

// Here y is a row in memory order and s the row step in pixels, with no flipping. Clipping uses
// the stored target size, so the destination must hold that many rows and columns.
void CRleSprite::DrawClipped(uint16_t* destination, int64_t x, int64_t y, int64_t s) {
    if (!stream || !destination) return;
    DrawPart(destination, x, y, s, CopySpan{});
}

void CRleSprite::DrawKeyed(int x, int y, uint16_t* destination, const SIZE* size, uint8_t topDown,
                           LONG pitch) {
    Draw(x, y, destination, size, topDown, pitch, false, CopySpan{});
}

void CRleSprite::DrawOpaque(int x, int y, uint16_t* destination, const SIZE* size, uint8_t topDown,
                            LONG pitch) {
    Draw(x, y, destination, size, topDown, pitch, true, CopySpan{});
}

void CRleSprite::BlendSpan(const EFFECTTABLES* tables, int count, uint16_t* destination,
                           const uint16_t* source, uint8_t level) {
    if (tables && destination && source && count > 0)
        BlendRun{tables, level}(destination, source, count);
}

void CRleSprite::DrawBlended(int x, int y, const EFFECTTABLES* tables, SURFACEINFO* destination,
                             const void* reference, uint8_t level, const SIZE* size, LONG pitch) {
    if (!tables || !reference || !stream) return;
    // The record must hold its rows, and the size drawn into must lie within the record.
    if (!HoldsRows(destination, 2, pitch)) return;
    // The same choice that Draw makes, so the size checked is the size drawn into.
    const int64_t width = size ? size->cx : targetWidth, height = size ? size->cy : targetHeight;
    if (width > destination->width || height > destination->height) return;
    Draw(x, y, reinterpret_cast<uint16_t*>(destination->pixels), size,
         RowsOf(*destination, 2, pitch).topDown ? 1 : 0, pitch, false, BlendRun{tables, level});
}

// Clips like DrawClipped, to the stored target size, and has no record to check the destination
// against.
void CRleSprite::DrawBlendedClipped(const EFFECTTABLES* tables, uint16_t* destination, int64_t x,
                                    int64_t y, int64_t s, uint8_t level) {
    if (!tables || !destination || !stream) return;
    DrawPart(destination, x, y, s, BlendRun{tables, level});
}
