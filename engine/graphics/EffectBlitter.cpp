// The effect tables (their builders and lookups) and the effect blits, plain and enlarged.
// A drawn pixel is changed by one of eight kinds at a level from 0 to 31; five kinds read the
// tables at the pixel shifted right by two, three compute directly.
#include <algorithm>

#include "EffectTables.h"
#include "PixelFormat.h"
#include "PixelSpans.h"
#include "SurfaceBase.h"
#include "ZoomSteps.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// The AVX2 code is compiled only here and still needs HasAvx2 at run time. It leans on the SSE2
// routines for its remainder, so SelectSpan offers it only inside the SSE2 branch.
#define DV_HAVE_AVX2_PATH 1
#endif

namespace {

// Each channel of p scaled by w / 32, rounding down (w = 32 keeps p; 5-5-5 drops bit 15).
uint16_t ScaleChannels(uint32_t p, uint32_t w, uint8_t rgb565) {
    // Green is moved down five bits before the product, so the division by 32 and the move back up
    // cancel and a mask is enough: green 40 at w = 16 gives 640, which masked is green 20 in
    // place. Red and blue share one product because blue reaches at most 31 x 32 = 992, ten bits,
    // and stays below red at bit 11.
    if (rgb565)
        return static_cast<uint16_t>(((((p & 0x07E0) >> 5) * w) & 0x07E0) |
                                     ((((p & 0xF81F) * w) >> 5) & 0xF81F));
    // Here red starts at bit 10, so blue's ten-bit product just fits beneath it.
    return static_cast<uint16_t>(((((p & 0x03E0) >> 5) * w) & 0x03E0) |
                                 ((((p & 0x7C1F) * w) >> 5) & 0x7C1F));
}

// One channel raised by a step and held at its mask.
uint32_t RaiseChannel(uint32_t pixel, uint32_t mask, uint32_t step) {
    // The sum is kept in 32 bits so that a carry out of the top channel is still visible to the
    // comparison. Red 30 in 5-6-5 is 0xF000; five steps of 0x0800 give 0x11800, which is above
    // 0xF800 and is held there.
    const uint32_t raised = (pixel & mask) + step;
    return raised > mask ? mask : raised;
}

// What a span of one kind needs, fixed for the whole draw.
struct EffectParams {
    // These pointers lead into the caller's tables, one row of 16384 entries each, so the tables
    // must stay in place and unchanged until the draw ends.
    const uint16_t* blendDestination;  // A[L]
    const uint16_t* blendSource;       // B[L]
    const uint16_t* brighten;          // C[L]
    // Read only by kind 6, with the level halved and rounded down: level 9 uses C[4].
    const uint16_t* brightenHalf;      // C[L >> 1]
    const uint16_t* grey;              // D
    ChannelMasks masks;
    uint32_t level;
    // A negative key becomes a value above 0xFFFF, which no 16-bit pixel can equal, so nothing is
    // then transparent.
    uint32_t key;         // the colour key as an unsigned 32-bit value
    uint32_t blendLevel;  // weight of the source in kinds 0 and 1 (the level)
    bool formulaTables;   // the blend banks of this level follow the closed formula
    uint8_t rgb565;
};

// The kind is a template argument, so the choice between the branches is made at compile time and
// costs nothing per pixel. The index of a table kind is at most 0xFFFF >> 2 = 16383, the last
// entry; the two lowest bits of blue play no part in it.
template <int kKind>
uint16_t EffectPixel(uint16_t d, uint16_t s, const EffectParams& e) {
    const ChannelMasks& m = e.masks;
    if constexpr (kKind == 0) {
        // With banks that follow the formula the two weights add up to 32 and both parts round
        // down, so no channel can carry into its neighbour. At level 8, destination red 20 and
        // source red 31 give 15 + 7 = 22.
        return static_cast<uint16_t>(e.blendDestination[d >> 2] + e.blendSource[s >> 2]);
    } else if constexpr (kKind == 1) {
        return e.blendSource[s >> 2];
    } else if constexpr (kKind == 2) {
        return e.brighten[s >> 2];
    } else if constexpr (kKind == 3) {
        // The three direct kinds work on the whole pixel, so the low bits of blue that the tables
        // ignore survive here. Joining masked channels also drops bit 15 in 5-5-5.
        return static_cast<uint16_t>(RaiseChannel(s, m.red, e.level * (m.red / 31)) |
                                     (s & m.green) | (s & m.blue));
    } else if constexpr (kKind == 4) {
        return static_cast<uint16_t>(
            (s & m.red) | RaiseChannel(s, m.green, e.level * (m.green / 31)) | (s & m.blue));
    } else if constexpr (kKind == 5) {
        // Blue begins at bit 0, so the level itself is the step.
        return static_cast<uint16_t>((s & m.red) | (s & m.green) |
                                     RaiseChannel(s, m.blue, e.level));
    } else if constexpr (kKind == 6) {
        // Two lookups in a row: the source is brightened first, and the brightened pixel, shifted
        // again, picks the entry of the source part that is added to the destination part.
        return static_cast<uint16_t>(e.blendDestination[d >> 2] +
                                     e.blendSource[e.brightenHalf[s >> 2] >> 2]);
    } else {
        return e.grey[s >> 2];
    }
}

// The key is compared with the untouched source pixel, before any effect, and a match leaves the
// destination as it was. A count of zero or less does nothing.
template <int kKind>
void EffectSpanScalar(uint16_t* d, const uint16_t* s, int count, const EffectParams& e) {
    for (int i = 0; i < count; ++i)
        if (s[i] != e.key) d[i] = EffectPixel<kKind>(d[i], s[i], e);
}

#if defined(__SSE2__)
// ScaleChannels of eight pixels of p & 0xFFFC at once, 16-bit lanes: every channel product
// (at most 63 x 32) fits a lane, so no channel spills into the next.
template <bool k565>
__m128i ScaleChannels8(__m128i p, __m128i w) {
    // The mask is 0x001C and not 0x001F because the tables are indexed without the two lowest
    // bits; keeping them would give other colours than the table path.
    const __m128i blue =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(p, _mm_set1_epi16(0x001C)), w), 5);
    __m128i red, green;
    if constexpr (k565) {
        // The product is at most 31 x 32 = 992. Moving it up by six puts its whole part, bits 5 to
        // 9, at bits 11 to 15, and the mask removes the fraction below.
        red = _mm_and_si128(_mm_slli_epi16(_mm_mullo_epi16(_mm_srli_epi16(p, 11), w), 6),
                            _mm_set1_epi16(static_cast<int16_t>(0xF800)));
        green = _mm_and_si128(
            _mm_mullo_epi16(_mm_srli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x07E0)), 5), w),
            _mm_set1_epi16(0x07E0));
    } else {
        // Red is brought down only five bits, to bit 5, so the product divided by 32 already
        // stands at bit 10 and needs no further shift.
        red = _mm_and_si128(
            _mm_mullo_epi16(_mm_srli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x7C00)), 5), w),
            _mm_set1_epi16(0x7C00));
        green = _mm_and_si128(
            _mm_mullo_epi16(_mm_srli_epi16(_mm_and_si128(p, _mm_set1_epi16(0x03E0)), 5), w),
            _mm_set1_epi16(0x03E0));
    }
    return _mm_or_si128(_mm_or_si128(red, green), blue);
}

// Kinds 0 and 1 computed from the closed formula of the blend banks, eight pixels a step; the
// tail goes through the tables.
template <int kKind, bool k565>
void BlendSpanFast(uint16_t* d, const uint16_t* s, int count, const EffectParams& e) {
    const __m128i sourceWeight = _mm_set1_epi16(static_cast<int16_t>(e.blendLevel));
    const __m128i destinationWeight = _mm_set1_epi16(static_cast<int16_t>(32 - e.blendLevel));
    // The vector comparison sees only the low 16 bits of the key. Without this test a key of -1
    // would be cut to 0xFFFF and wrongly hide the pixels of that value.
    const bool keyed = e.key <= 0xFFFF;
    const __m128i keys = _mm_set1_epi16(static_cast<int16_t>(e.key & 0xFFFF));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // The destination is loaded for kind 1 too, since the transparent lanes are written back
        // from it below.
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        __m128i out = ScaleChannels8<k565>(sv, sourceWeight);
        if constexpr (kKind == 0)
            out = _mm_add_epi16(out, ScaleChannels8<k565>(dv, destinationWeight));
        if (keyed) {
            const __m128i transparent = _mm_cmpeq_epi16(sv, keys);
            // The comparison fills a matching lane with ones, so the two masks together take the
            // old destination there and the new pixel elsewhere.
            out = _mm_or_si128(_mm_and_si128(transparent, dv), _mm_andnot_si128(transparent, out));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
    }
    // At most seven pixels are left. They may go through the tables without a visible seam because
    // this routine is chosen only when the banks were found equal to the formula.
    EffectSpanScalar<kKind>(d + i, s + i, count - i, e);
}
#endif

#if defined(DV_HAVE_AVX2_PATH)
// The same formula sixteen pixels a step, for processors with AVX2 (chosen at run time); the
// remainder goes through the SSE2 routine.
template <bool k565>
__attribute__((target("avx2"))) __m256i ScaleChannels16(__m256i p, __m256i w) {
    // This must stay in step with ScaleChannels8, mask for mask: one span can pass through both,
    // and a difference would show at its right end.
    const __m256i blue =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(p, _mm256_set1_epi16(0x001C)), w), 5);
    __m256i red, green;
    if constexpr (k565) {
        red =
            _mm256_and_si256(_mm256_slli_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(p, 11), w), 6),
                             _mm256_set1_epi16(static_cast<int16_t>(0xF800)));
        green = _mm256_and_si256(
            _mm256_mullo_epi16(_mm256_srli_epi16(_mm256_and_si256(p, _mm256_set1_epi16(0x07E0)), 5),
                               w),
            _mm256_set1_epi16(0x07E0));
    } else {
        red = _mm256_and_si256(
            _mm256_mullo_epi16(_mm256_srli_epi16(_mm256_and_si256(p, _mm256_set1_epi16(0x7C00)), 5),
                               w),
            _mm256_set1_epi16(0x7C00));
        green = _mm256_and_si256(
            _mm256_mullo_epi16(_mm256_srli_epi16(_mm256_and_si256(p, _mm256_set1_epi16(0x03E0)), 5),
                               w),
            _mm256_set1_epi16(0x03E0));
    }
    return _mm256_or_si256(_mm256_or_si256(red, green), blue);
}

// The target attribute lets this one function use AVX2 while the rest of the file is built for the
// plain processor, so it may be called only after HasAvx2 has said yes.
template <int kKind, bool k565>
__attribute__((target("avx2"))) void BlendSpanAvx2(uint16_t* d, const uint16_t* s, int count,
                                                   const EffectParams& e) {
    const __m256i sourceWeight = _mm256_set1_epi16(static_cast<int16_t>(e.blendLevel));
    const __m256i destinationWeight = _mm256_set1_epi16(static_cast<int16_t>(32 - e.blendLevel));
    const bool keyed = e.key <= 0xFFFF;
    const __m256i keys = _mm256_set1_epi16(static_cast<int16_t>(e.key & 0xFFFF));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        __m256i out = ScaleChannels16<k565>(sv, sourceWeight);
        if constexpr (kKind == 0)
            out = _mm256_add_epi16(out, ScaleChannels16<k565>(dv, destinationWeight));
        // The blend works byte by byte, but a 16-bit comparison sets both bytes of a lane alike,
        // so a pixel is never split.
        if (keyed) out = _mm256_blendv_epi8(out, dv, _mm256_cmpeq_epi16(sv, keys));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), out);
    }
    // Up to 15 pixels remain: one step of eight at most, then up to seven through the tables.
    BlendSpanFast<kKind, k565>(d + i, s + i, count - i, e);
}
#endif

using EffectSpan = void (*)(uint16_t*, const uint16_t*, int, const EffectParams&);

// The span routine of a kind (0 to 7), chosen once per draw.
EffectSpan SelectSpan(uint8_t kind, const EffectParams& e) {
#if defined(__SSE2__)
    // Only the two blend kinds have a vector form, and only when computing gives exactly what
    // reading the tables would.
    if (e.formulaTables && kind <= 1) {
#if defined(DV_HAVE_AVX2_PATH)
        if (HasAvx2()) {
            if (kind == 0) return e.rgb565 ? BlendSpanAvx2<0, true> : BlendSpanAvx2<0, false>;
            return e.rgb565 ? BlendSpanAvx2<1, true> : BlendSpanAvx2<1, false>;
        }
#endif
        if (kind == 0) return e.rgb565 ? BlendSpanFast<0, true> : BlendSpanFast<0, false>;
        return e.rgb565 ? BlendSpanFast<1, true> : BlendSpanFast<1, false>;
    }
#endif
    static constexpr EffectSpan kSpans[8] = {
        EffectSpanScalar<0>, EffectSpanScalar<1>, EffectSpanScalar<2>, EffectSpanScalar<3>,
        EffectSpanScalar<4>, EffectSpanScalar<5>, EffectSpanScalar<6>, EffectSpanScalar<7>};
    // The kind is not checked here; both draws refuse a kind above 7 before they call this.
    return kSpans[kind];
}

// True when every entry of a blend bank holds the closed formula of the format: entry [L][i]
// is the pixel i x 4 scaled by the weight of level L (32 - L for bank A, L for bank B).
bool BankFollowsFormula(const uint16_t (&bank)[kEffectLevels][kEffectEntries], bool destination,
                        uint8_t rgb565) {
    // A full match reads 32 x 16384 entries, so this belongs to building or restoring tables, not
    // to a draw; the first entry that differs ends it.
    for (uint32_t level = 0; level < kEffectLevels; ++level) {
        const uint32_t weight = destination ? 32 - level : level;
        for (uint32_t i = 0; i < kEffectEntries; ++i)
            if (bank[level][i] != ScaleChannels(i * 4, weight, rgb565)) return false;
    }
    return true;
}

// The order of the two tests does not matter, as no bank can pass both. Pixel 0x8000 is red 16 in
// 5-6-5, which bank B holds as 0x7800 at level 31, while 5-5-5 drops bit 15 and holds 0.
uint8_t FormulaOfBank(const uint16_t (&bank)[kEffectLevels][kEffectEntries], bool destination) {
    if (BankFollowsFormula(bank, destination, 0)) return kFormula555;
    if (BankFollowsFormula(bank, destination, 1)) return kFormula565;
    return kNoFormula;
}

// Kinds 0 and 1 may compute the blend instead of reading it when both blend banks hold the
// closed formula of the display's format. Tables that hold anything else (built for the other
// format, filled by hand, restored from elsewhere) are read as they are.
bool BlendBanksFollowFormula(const EFFECTTABLES& tables, uint8_t rgb565) {
    const uint8_t formula = rgb565 ? kFormula565 : kFormula555;
    return tables.formulaA == formula && tables.formulaB == formula;
}

// The level must be below 32, as it picks the table rows unchecked; the callers test it first.
EffectParams MakeParams(const EFFECTTABLES& tables, uint8_t level, uint8_t rgb565, int32_t key) {
    EffectParams e{};
    e.blendDestination = tables.A[level];
    e.blendSource = tables.B[level];
    e.brighten = tables.C[level];
    e.brightenHalf = tables.C[level >> 1];
    e.grey = tables.D;
    e.masks = MasksOf(rgb565);
    e.level = level;
    e.key = static_cast<uint32_t>(key);
    e.blendLevel = level;
    e.formulaTables = BlendBanksFollowFormula(tables, rgb565);
    e.rgb565 = rgb565;
    return e;
}

}  // namespace

// The source keeps level / 32 of its colour and the destination receives the remaining share of
// that same pixel; what the destination held before is ignored. Both shares round down, so they
// can add up to less than the whole: a channel of 31 at level 8 splits into 7 and 23. The level
// must not exceed 32, or the other weight wraps around.
void CSurfaceBase::ScalePixelPair(uint16_t* destination, uint16_t* source, uint8_t level,
                                  uint8_t rgb565) {
    // The pixel is copied first because the next statement overwrites it and the second share
    // needs the original.
    const uint32_t pixel = *source;
    *source = ScaleChannels(pixel, level, rgb565);
    *destination = ScaleChannels(pixel, 32u - level, rgb565);
}

// The channels are raised separately and held at their own top, so a bright one stops while the
// others go on rising: red 20 at level 15 ends at 31, not 35.
void CSurfaceBase::BrightenPixel(uint16_t* out, uint16_t pixel, uint8_t level, uint8_t rgb565) {
    const ChannelMasks m = MasksOf(rgb565);
    *out = static_cast<uint16_t>(RaiseChannel(pixel, m.red, level * (m.red / 31)) |
                                 RaiseChannel(pixel, m.green, level * (m.green / 31)) |
                                 RaiseChannel(pixel, m.blue, level));
}

void CSurfaceBase::GreyPixel(uint16_t* out, uint16_t pixel, uint8_t rgb565) {
    const ChannelMasks m = MasksOf(rgb565);
    // The division brings the channel down to 0 to 31, and x 8 + 7 spreads that over 7 to 255, so
    // a full channel counts as full 8-bit strength.
    const uint32_t red = (pixel & m.red) / (m.red / 31) * 8 + 7;
    const uint32_t green = (pixel & m.green) / (m.green / 31) * 8 + 7;
    const uint32_t blue = (pixel & m.blue) / (m.blue / 31) * 8 + 7;
    // The weights add up to 100, so the result never exceeds 255 and fits the byte. Pure red gives
    // (30 x 255 + 59 x 7 + 11 x 7) / 100 = 81, which 5-5-5 packs as 10 in each channel.
    const auto luma = static_cast<uint8_t>((30 * red + 59 * green + 11 * blue) / 100);
    *out = PackRgb16(luma, luma, luma, rgb565);
}

void CSurfaceBase::BuildEffectTables(EFFECTTABLES* tables, uint8_t rgb565) {
    if (!tables) return;
    for (int level = 0; level < kEffectLevels; ++level) {
        const auto l = static_cast<uint8_t>(level);
        for (int i = 0; i < kEffectEntries; ++i) {
            // An index stands for the four pixels that differ only in their two lowest bits, and
            // the entry is worked out for the lowest of them.
            const auto pixel = static_cast<uint16_t>(i * 4);
            // Bank B must hold the plain pixel before the call below, which reads it there and
            // replaces both entries with their shares.
            tables->A[level][i] = tables->B[level][i] = pixel;
            ScalePixelPair(&tables->A[level][i], &tables->B[level][i], l, rgb565);
            BrightenPixel(&tables->C[level][i], pixel, l, rgb565);
            // Grey has no level, so each pass over the levels writes the same values here.
            GreyPixel(&tables->D[i], pixel, rgb565);
        }
    }
    // This has to follow the loops, since it judges the finished banks.
    DecideBlendFormulas(tables);
}

// Whoever changes bank A or B must call this afterwards. With a stale mark the blits would go on
// computing the formula and ignore the new entries.
void CSurfaceBase::DecideBlendFormulas(EFFECTTABLES* tables) {
    if (!tables) return;
    tables->formulaA = FormulaOfBank(tables->A, true);
    tables->formulaB = FormulaOfBank(tables->B, false);
}

uint16_t CSurfaceBase::BlendPixel(const EFFECTTABLES* tables, uint16_t destination, uint16_t source,
                                  uint8_t level) {
    // The 0 returned for missing tables or a level out of range is also a valid black pixel, so a
    // caller cannot tell the two apart.
    if (!tables || level >= kEffectLevels) return 0;
    return static_cast<uint16_t>(tables->A[level][destination >> 2] +
                                 tables->B[level][source >> 2]);
}

uint16_t CSurfaceBase::ScaleByLevel(const EFFECTTABLES* tables, uint16_t pixel, uint8_t level) {
    if (!tables || level >= kEffectLevels) return 0;
    return tables->B[level][pixel >> 2];
}

// This works without tables and on whole pixels, so its result can differ slightly from
// BlendPixel: blue 3 at full weight stays 3 here, while the table index loses it. The level must
// lie between 0 and 32.
uint16_t CSurfaceBase::BlendPixel565(uint16_t a, uint16_t b, uint8_t level) {
    return static_cast<uint16_t>(ScaleChannels(a, 32u - level, 1) + ScaleChannels(b, level, 1));
}

// Turns the position into one relative to the record and reports how many columns and rows lie
// before its left and top edges. The rectangle's position may stay negative and its size is not
// cut, so the caller adds the skip itself. The skip is written only for a negative position and
// must therefore come in as zero.
bool CSurfaceBase::ClipToRecord(BLITRECT* rect, CLIPSKIP* skip, const SURFACEINFO* destination) {
    if (!rect || !skip || !destination) return false;
    // The subtraction is done in 64 bits because two 32-bit positions can differ by more than an
    // int holds.
    const int64_t x = int64_t{rect->x} - destination->x;
    const int64_t y = int64_t{rect->y} - destination->y;
    // A position that leaves the 32-bit range lies far outside every record.
    if (x < INT32_MIN || y < INT32_MIN || x > INT32_MAX || y > INT32_MAX) return false;
    rect->x = static_cast<int32_t>(x);
    rect->y = static_cast<int32_t>(y);
    // A position exactly on the right or bottom edge passes here; the callers find nothing visible
    // and stop.
    if (rect->x > destination->width || rect->y > destination->height || rect->width < 0 ||
        rect->height < 0)
        return false;
    // -INT32_MIN has no int: INT32_MAX hides every column of any picture just the same.
    if (rect->x < 0) skip->left = rect->x == INT32_MIN ? INT32_MAX : -rect->x;
    if (rect->y < 0) skip->top = rect->y == INT32_MIN ? INT32_MAX : -rect->y;
    return true;
}

// Does nothing with its arguments and reports success for any input.
bool CSurfaceBase::BltStub(BLITRECT, int, SURFACEINFO*, uint8_t) {
    return true;
}

void CSurfaceBase::DrawEffect(int x, int y, const EFFECTTABLES* tables, SURFACEINFO* destination,
                              int sprite, uint8_t level, LONG pitch, uint8_t kind) {
    const SURFACEINFO* const source = GetSurfaceRecord(sprite);
    if (!m_engine || !tables || !source || !destination) return;
    BLITRECT rect{x, y, source->width, source->height};
    CLIPSKIP skip{0, 0};
    if (!ClipToRecord(&rect, &skip, destination)) return;
    // For a negative position the skip cancels it and drawing starts at column 0.
    const int64_t firstColumn = int64_t{rect.x} + skip.left;
    const int64_t firstRow = int64_t{rect.y} + skip.top;
    // The smaller of what is left of the picture and what is left of the record: a picture 100
    // wide at x = -30 on a record 50 wide has min(70, 50) = 50 columns.
    const int64_t columns =
        std::min<int64_t>(int64_t{source->width} - skip.left, destination->width - firstColumn);
    const int64_t rows =
        std::min<int64_t>(int64_t{source->height} - skip.top, destination->height - firstRow);
    if (columns < 1 || rows < 1) return;
    // These limits protect the lookups that follow, which index the span list by kind and the
    // banks by level without checking.
    if (m_engine->bitsPerPixel != 16 || kind > 7 || level >= kEffectLevels) return;
    if (!HoldsPixels(source, 2) || !HoldsRows(destination, 2, pitch)) return;

    const EffectParams params = MakeParams(*tables, level, IsRgb565() ? 1 : 0, m_engine->colorKey);
    const EffectSpan span = SelectSpan(kind, params);
    const RowLayout sourceRows = RowsOf(*source, 2, source->width);
    const RowLayout destinationRows = RowsOf(*destination, 2, pitch);
    const auto* const sourcePixels = reinterpret_cast<const uint16_t*>(source->pixels);
    auto* const destinationPixels = reinterpret_cast<uint16_t*>(destination->pixels);
    for (int64_t r = 0; r < rows; ++r) {
        // The offsets are added to 16-bit pointers, so they count pixels and not bytes.
        const uint16_t* const from = sourcePixels + sourceRows.Offset(skip.top + r) + skip.left;
        uint16_t* const to = destinationPixels + destinationRows.Offset(firstRow + r) + firstColumn;
        span(to, from, static_cast<int>(columns), params);
    }
}

// Each visible source row is first stretched into a buffer of destination width, then handed to
// the same span routines as the plain blit. The colour key is thus tested on the enlarged row, and
// a transparent source pixel stays transparent across its whole enlarged block.
void CSurfaceBase::DrawEffectZoomIn(int x, int y, const EFFECTTABLES* tables,
                                    SURFACEINFO* destination, int sprite, uint8_t level,
                                    float factor, LONG pitch, uint8_t kind) {
    const SURFACEINFO* const source = GetSurfaceRecord(sprite);
    if (!m_engine || !tables || !source || !destination) return;
    BLITRECT rect{x, y, source->width, source->height};
    CLIPSKIP skip{0, 0};
    if (!ClipToRecord(&rect, &skip, destination)) return;
    const int64_t zoomedWidth = dvzoom::ZoomedSize(source->width, factor);
    const int64_t zoomedHeight = dvzoom::ZoomedSize(source->height, factor);
    if (zoomedWidth < 0 || zoomedHeight < 0) return;  // refused factor
    const dvzoom::VisiblePart visible =
        dvzoom::VisibleIn(*destination, rect.x, rect.y, zoomedWidth, zoomedHeight);
    if (visible.Empty()) return;
    // Unlike in DrawEffect, these count from the corner of the enlarged picture, not of the
    // record, which is why the position is added again when the destination row is found.
    const int64_t firstColumn = visible.firstColumn, firstRow = visible.firstRow;
    const int64_t endRow = visible.endRow;
    if (m_engine->bitsPerPixel != 16 || kind > 7 || level >= kEffectLevels) return;
    if (!HoldsPixels(source, 2) || !HoldsRows(destination, 2, pitch)) return;

    const int64_t columns = visible.Columns();
    dvzoom::ColumnMap columnMap;
    const auto rowPixels = dvzoom::TryAllocate<uint16_t>(columns);
    // The map from destination to source columns is the same for all rows, so it is built once. If
    // it or the row buffer cannot be had, nothing is drawn.
    if (!columnMap.Build(firstColumn, columns, factor, source->width, 0, source->width) ||
        !rowPixels)
        return;

    const EffectParams params = MakeParams(*tables, level, IsRgb565() ? 1 : 0, m_engine->colorKey);
    const EffectSpan span = SelectSpan(kind, params);
    const RowLayout sourceRows = RowsOf(*source, 2, source->width);
    const RowLayout destinationRows = RowsOf(*destination, 2, pitch);
    const auto* const sourcePixels = reinterpret_cast<const uint16_t*>(source->pixels);
    auto* const destinationPixels = reinterpret_cast<uint16_t*>(destination->pixels);
    dvzoom::ZoomStepper rowStepper(factor);
    // The hidden rows are stepped through one by one, so a picture cut at the top shows the same
    // source rows as it would uncut.
    for (int64_t r = 0; r < firstRow; ++r) rowStepper.Next();
    // Starting before row 0 makes the first visible row fill the buffer.
    int64_t gatheredRow = -1;
    for (int64_t r = firstRow; r < endRow; ++r, rowStepper.Next()) {
        // The stepped index is held at the last source row, so the enlarged bottom edge cannot
        // read past the picture.
        const int64_t sourceRow = std::min<int64_t>(rowStepper.Index(), source->height - 1);
        if (sourceRow != gatheredRow) {  // rows showing the same source row reuse its pixels
            columnMap.Gather16(rowPixels.get(), sourcePixels + sourceRows.Offset(sourceRow));
            gatheredRow = sourceRow;
        }
        uint16_t* const to =
            destinationPixels + destinationRows.Offset(rect.y + r) + rect.x + firstColumn;
        span(to, rowPixels.get(), static_cast<int>(columns), params);
    }
}
