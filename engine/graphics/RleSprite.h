// CRleSprite: one 16-bit sprite in run-length form against its colour key, encoded once when
// the sprite is added, so that a draw copies whole opaque runs and compares no pixel.
//
// Stream: one row record per sprite row, in the order the rows lie in the encoded buffer.
// A row record starts with a header word n: 0 = every pixel is the key (nothing follows);
// 1 = no pixel is the key (the row's pixels follow); n >= 2 = n - 1 segments follow, each
// {skip, run, run pixels}, skip being the key pixels before the run (0 only in the first
// segment). Key pixels after a row's last run are not stored.
#pragma once

#include <cstdint>

#include "SurfaceBase.h"

struct EFFECTTABLES;

class CRleSprite : public CSurfaceBase {
  public:
    CRleSprite() = default;
    ~CRleSprite() override;

    // Counts are 16-bit, so a row may be at most this wide.
    static constexpr int kMaxWidth = 65535;

    // Builds the stream of width x height pixels (rows width pixels apart) against the low 16
    // bits of key. False, with no stream, when memory runs out or the size cannot be encoded.
    bool Encode(int width, int height, const uint16_t* pixels, int32_t key);
    void ReleaseStream();

    // Copies the opaque runs to the picture position (x, y) of the destination. size, when
    // given, becomes the destination size of this and later draws. Top-down destinations
    // have rows pitch pixels apart; bottom-up ones (topDown 0) rows of the destination width.
    void DrawKeyed(int x, int y, uint16_t* destination, const SIZE* size, uint8_t topDown,
                   LONG pitch);
    // As DrawKeyed, and a sprite wholly inside the destination writes 0 over skipped pixels.
    void DrawOpaque(int x, int y, uint16_t* destination, const SIZE* size, uint8_t topDown,
                    LONG pitch);
    // The partial draw of a sprite not wholly inside: x, y are the destination column and
    // storage row of the first row record; s is the row step.
    void DrawClipped(uint16_t* destination, int64_t x, int64_t y, int64_t s);

    // As DrawKeyed, blending each run into the destination record through the effect tables;
    // the record's row order says whether its rows run from the top, pitch pixels apart.
    void DrawBlended(int x, int y, const EFFECTTABLES* tables, SURFACEINFO* destination,
                     const void* reference, uint8_t level, const SIZE* size, LONG pitch);
    void DrawBlendedClipped(const EFFECTTABLES* tables, uint16_t* destination, int64_t x, int64_t y,
                            int64_t s, uint8_t level);
    static void BlendSpan(const EFFECTTABLES* tables, int count, uint16_t* destination,
                          const uint16_t* source, uint8_t level);

    const uint16_t* GetStream() const { return stream; }
    int32_t GetStreamLength() const { return streamLength; }
    uint16_t GetColourKey() const { return colourKey; }
    int32_t GetTargetWidth() const { return targetWidth; }
    int32_t GetTargetHeight() const { return targetHeight; }

  private:
    template <typename Span>
    void Draw(int x, int y, uint16_t* destination, const SIZE* size, uint8_t topDown, LONG pitch,
              bool zeroSkips, Span span);
    template <typename Span>
    void DrawPart(uint16_t* destination, int64_t x, int64_t y, int64_t s, Span span);
    // Writes one row record; gives its length in words.
    size_t EncodeRow(uint16_t* out, const uint16_t* row, int width) const;

    HGLOBAL streamBlock = nullptr;
    uint16_t colourKey = 0;
    int32_t spriteWidth = 0;
    int32_t spriteHeight = 0;
    int32_t targetWidth = 0;
    int32_t targetHeight = 0;
    int32_t streamLength = 0;
    uint16_t* stream = nullptr;
};
