/*
 * Each routine handles a span in the widest blocks it can and finishes what is left in smaller
 * steps, so any count works without reading or writing past the end. KeyedCopy16 shows this best:
 * the AVX2, SSE2 and plain loops share one index, and each starts where the last stopped. The
 * 5-5-5 routines hand a per-pixel rule to ForSpan, while CopyPixels16 only guards the count before
 * the inline CopySpan16.
 */
#include "PixelSpans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// The AVX2 path needs the target attribute and __builtin_cpu_supports, which are compiler
// extensions, hence the test for __GNUC__.
#define DV_HAVE_X86_PATHS 1
#endif

namespace {

#if defined(DV_HAVE_X86_PATHS)
// The keyed copy 16 pixels a step; the number of pixels it did.
__attribute__((target("avx2"))) int KeyedCopyBlocks16(uint16_t* destination, const uint16_t* source,
                                                      int count, uint16_t key) {
    const __m256i keys = _mm256_set1_epi16(static_cast<int16_t>(key));
    int i = 0;
    // Stops before a partial block, so the result is a multiple of 16: a count of 37 returns 32
    // and leaves 5 pixels to the caller.
    for (; i + 16 <= count; i += 16) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(destination + i));
        // The compare gives all ones where the source equals the key, and the blend takes d there,
        // so keyed pixels are stored back with their old value.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i),
                            _mm256_blendv_epi8(s, d, _mm256_cmpeq_epi16(s, keys)));
    }
    return i;
}
#endif

}  // namespace

bool HasAvx2() {
#if defined(DV_HAVE_X86_PATHS)
    // A function-local static is initialised on the first call only, and that is thread-safe.
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

// 64-byte blocks of the value repeated, stored as whole vectors, then the tail.
void FillPixels16(uint16_t* destination, uint16_t value, int count) {
    // A negative count would turn into a huge size_t below.
    if (count <= 0) return;
    // The product repeats the value in four 16-bit lanes: 0x1234 becomes 0x1234123412341234.
    const uint64_t four = value * 0x0001000100010001ull;
    const uint64_t block[8] = {four, four, four, four, four, four, four, four};
    auto* out = reinterpret_cast<uint8_t*>(destination);
    size_t bytes = static_cast<size_t>(count) * 2;
    // Fewer than 64 bytes remain after this loop, so each smaller size is needed at most once: 47
    // pixels are 94 bytes, stored as 64 + 16 + 8 + 4 + 2.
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

// Drops bit 0 of each 5-bit channel, and bit 15.
constexpr unsigned kHalfMask = 0x7BDE;
// Drops bits 0 and 1 of each channel, the two that a shift by 2 would push into the channel below.
constexpr unsigned kQuarterMask = 0x739C;

}  // namespace

void BlendHalf555(uint16_t* destination, const uint16_t* source, int count) {
    ForSpan(destination, source, count, [](unsigned d, unsigned s) {
        // Each side is halved before the sum, so a channel reaches at most 15 + 15 = 30 and stays
        // within its 5 bits.
        return static_cast<uint16_t>(((s & kHalfMask) >> 1) + ((d & kHalfMask) >> 1));
    });
}

void BlendQuarter555(uint16_t* destination, const uint16_t* source, int count) {
    ForSpan(destination, source, count, [](unsigned d, unsigned s) {
        // A quarter of the source and three quarters of the destination, built as d/4 + s/4 + d/2:
        // d = 20 and s = 8 give 5 + 2 + 10 = 17.
        return static_cast<uint16_t>(((d & kQuarterMask) >> 2) + ((s & kQuarterMask) >> 2) +
                                     ((d & kHalfMask) >> 1));
    });
}

void BlendThreeQuarter555(uint16_t* destination, const uint16_t* source, int count) {
    ForSpan(destination, source, count, [](unsigned d, unsigned s) {
        // The same sum with the roles swapped, so the source has the three quarters.
        return static_cast<uint16_t>(((s & kQuarterMask) >> 2) + ((s & kHalfMask) >> 1) +
                                     ((d & kQuarterMask) >> 2));
    });
}

void DoubleChannels555(uint16_t* destination, const uint16_t* source, int count) {
    // The mask drops each channel's top bit, so doubling works modulo 32: 10 becomes 20, and 20
    // becomes 8.
    ForSpan(destination, source, count,
            [](unsigned, unsigned s) { return static_cast<uint16_t>((s & 0x3DEF) << 1); });
}

void ShiftLowBits555(uint16_t* destination, const uint16_t* source, int count) {
    ForSpan(destination, source, count,
            [](unsigned, unsigned s) { return static_cast<uint16_t>((s & 0x0421) >> 1); });
}

void KeyedCopy16(uint16_t* destination, const uint16_t* source, int count, int32_t key) {
    if (count <= 0) return;
    const uint32_t keyValue = static_cast<uint32_t>(key);
    // A key of -1 becomes 0xFFFFFFFF here, which no 16-bit pixel can equal.
    if (keyValue > 0xFFFF) {
        std::memcpy(destination, source, static_cast<size_t>(count) * sizeof(uint16_t));
        return;
    }
    int i = 0;
#if defined(DV_HAVE_X86_PATHS)
    // The block function is compiled for AVX2 and may run only after this check; other processors
    // start at pixel 0 below.
    if (HasAvx2())
        i = KeyedCopyBlocks16(destination, source, count, static_cast<uint16_t>(keyValue));
#endif
#if defined(__SSE2__)
    const __m128i keys = _mm_set1_epi16(static_cast<int16_t>(keyValue));
    // With AVX2 at most one block of 8 is left: 29 pixels go as 16 + 8 + 5.
    for (; i + 8 <= count; i += 8) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
        const __m128i transparent = _mm_cmpeq_epi16(s, keys);
        // SSE2 has no blend instruction, so the mask picks d or s by and, andnot and or.
        const __m128i out =
            _mm_or_si128(_mm_and_si128(transparent, d), _mm_andnot_si128(transparent, s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), out);
    }
#endif
    for (; i < count; ++i)
        if (source[i] != keyValue) destination[i] = source[i];
}

void GatherStrided16(uint16_t* destination, const uint16_t* source, int64_t count, int64_t step) {
    int64_t i = 0;
#if defined(__SSE2__)
    if (step == 2) {
        // The even pixels of 16: each 32-bit lane keeps its low half, sign-extended so that the
        // saturating pack gives the 16-bit values back unchanged. The last load's odd pixel
        // must exist too, so the final block goes the plain way.
        for (; i + 9 <= count; i += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 2 * i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 2 * i + 8));
            // Without the sign extension 0x8000 would be 32768 and saturate to 0x7FFF in the pack;
            // as -32768 it keeps its bits.
            const __m128i low = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
            const __m128i high = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i),
                             _mm_packs_epi32(low, high));
        }
    }
#endif
    // Takes the tail of the step 2 case and the whole span for other steps.
    for (; i < count; ++i) destination[i] = source[i * step];
}
