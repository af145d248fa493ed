/*
 * Moves rows of 16-bit pixels: gathers source columns through a prepared map, copies around a
 * transparent key, fills with one value and picks pixels at a fixed step. A column map has to be
 * built before it gathers, because Build turns column numbers into load positions and byte
 * shuffles that the block routines then read. Where no such blocks could be prepared, or the
 * processor lacks the instructions, the gather reads the plain column list one pixel at a time.
 * The vector loops handle whole blocks, and the remainder goes to a narrower loop or an
 * overlapping last block.
 */
#include "BlitSpans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define DV_HAVE_X86_PATHS 1
#endif

namespace dvblit {

namespace {

#if defined(DV_HAVE_X86_PATHS)
// The processor is asked once, on the first call; later calls read the stored answer.
bool HasSsse3() {
    static const bool available = __builtin_cpu_supports("ssse3");
    return available;
}

// One block of 8 columns: the 8 source pixels from `base` on, picked by the shuffle. Keyed,
// the pixels equal to the key keep what the destination held.
template <bool kKeyed>
__attribute__((target("ssse3"))) void GatherBlock8(uint16_t* out, const uint16_t* row, int32_t base,
                                                   const uint8_t* shuffle, __m128i keys) {
    // The load takes row[base] to row[base + 7], so all eight must lie inside the row; Build
    // limits each base to rowLength - 8 for this.
    const __m128i pixels =
        _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + base)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(shuffle)));
    auto* const to = reinterpret_cast<__m128i*>(out);
    if constexpr (kKeyed) {
        const __m128i transparent = _mm_cmpeq_epi16(pixels, keys);
        _mm_storeu_si128(to, _mm_or_si128(_mm_and_si128(transparent, _mm_loadu_si128(to)),
                                          _mm_andnot_si128(transparent, pixels)));
    } else {
        _mm_storeu_si128(to, pixels);
    }
}

// Full blocks [first, full) at columns 8b, then the block that ends at the last column when
// the count is not a multiple of 8 (it overlaps the one before; both write the same pixels).
template <bool kKeyed>
__attribute__((target("ssse3"))) void GatherBlocks8(uint16_t* out, const uint16_t* row,
                                                    const int32_t* bases, const uint8_t* shuffles,
                                                    int64_t first, int64_t count, uint16_t key) {
    const __m128i keys = _mm_set1_epi16(static_cast<int16_t>(key));
    const int64_t full = count / 8;
    for (int64_t b = first; b < full; ++b)
        GatherBlock8<kKeyed>(out + b * 8, row, bases[b], shuffles + b * 16, keys);
    // With count 21, full is 2: blocks go to columns 0 and 8, and the last one to column 13.
    // Stepping back from the end needs count to be at least 8, which holds because Build leaves
    // m_blocks at 0 for shorter maps.
    if (count % 8 != 0)
        GatherBlock8<kKeyed>(out + count - 8, row, bases[full], shuffles + full * 16, keys);
}

// Two full blocks a step, one in each 128-bit lane; the rest goes the 8-column way.
template <bool kKeyed>
__attribute__((target("avx2"))) void GatherBlocks16(uint16_t* out, const uint16_t* row,
                                                    const int32_t* bases, const uint8_t* shuffles,
                                                    int64_t count, uint16_t key) {
    const __m256i keys = _mm256_set1_epi16(static_cast<int16_t>(key));
    const int64_t full = count / 8;
    int64_t b = 0;
    for (; b + 2 <= full; b += 2) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + bases[b]));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + bases[b + 1]));
        // The byte shuffle works within each 128-bit lane, so two neighbouring 16-byte shuffles,
        // each relative to its own base, can be used together unchanged.
        const __m256i pixels = _mm256_shuffle_epi8(
            _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1),
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shuffles + b * 16)));
        auto* const to = reinterpret_cast<__m256i*>(out + b * 8);
        if constexpr (kKeyed)
            _mm256_storeu_si256(to, _mm256_blendv_epi8(pixels, _mm256_loadu_si256(to),
                                                       _mm256_cmpeq_epi16(pixels, keys)));
        else
            _mm256_storeu_si256(to, pixels);
    }
    // Passes on the first block not yet done. With count 29, blocks 0 and 1 are done here, and the
    // call does block 2 and the overlapping block at column 21.
    GatherBlocks8<kKeyed>(out, row, bases, shuffles, b, count, key);
}

// The keyed copy 16 pixels a step; the number of pixels it did.
__attribute__((target("avx2"))) int KeyedCopyBlocks16(uint16_t* destination, const uint16_t* source,
                                                      int count, uint16_t key) {
    const __m256i keys = _mm256_set1_epi16(static_cast<int16_t>(key));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(destination + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i),
                            _mm256_blendv_epi8(s, d, _mm256_cmpeq_epi16(s, keys)));
    }
    return i;
}
#endif

}  // namespace

// Without the x86 paths the answer is a constant false, so callers need no guard of their own.
bool HasAvx2() {
#if defined(DV_HAVE_X86_PATHS)
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
#else
    return false;
#endif
}

// Returns false only when an allocation fails. True with m_blocks still 0 is a usable map that
// Gather walks pixel by pixel.
bool ColumnMap::Build(int64_t first, int64_t count, float factor, int64_t width, int64_t offset,
                      int64_t rowLength) {
    m_count = 0;
    m_blocks = 0;
    m_columns = TryAllocate<int32_t>(count);
    if (!m_columns) return false;
    BuildStepMap(m_columns.get(), first, count, factor, width);
    for (int64_t c = 0; c < count; ++c) m_columns[c] = static_cast<int32_t>(m_columns[c] + offset);
    m_count = count;
    if (count < 8 || rowLength < 8) return true;  // no block of 8 fits: one pixel at a time

    const int64_t blocks = (count + 7) / 8;
    m_bases = TryAllocate<int32_t>(blocks);
    m_shuffles = TryAllocate<uint8_t>(blocks * 16);
    if (!m_bases || !m_shuffles) return false;
    for (int64_t b = 0; b < blocks; ++b) {
        // The last block starts at count - 8 at the latest, matching where GatherBlocks8 writes
        // it: count 21 gives starts 0, 8 and 13.
        const int32_t* const block = m_columns.get() + std::min(b * 8, count - 8);
        // A load that would reach past the row's end takes the row's last 8 pixels instead.
        const int64_t base = std::min<int64_t>(block[0], rowLength - 8);
        // With rowLength 20 and a first column of 15, the base becomes 12 and that column's step
        // 3.
        m_bases[b] = static_cast<int32_t>(base);
        for (int i = 0; i < 8; ++i) {
            const int64_t step = block[i] - base;
            // Columns 0, 2, 4, 6, 8 reach step 8, outside an 8-pixel load. Returning here keeps
            // m_blocks at 0, so the partly filled tables are not used.
            if (step < 0 || step > 7) return true;  // not the stepping rule's map: no blocks
            // A pixel is two bytes, so step 3 selects bytes 6 and 7 of the load.
            m_shuffles[b * 16 + 2 * i] = static_cast<uint8_t>(2 * step);
            m_shuffles[b * 16 + 2 * i + 1] = static_cast<uint8_t>(2 * step + 1);
        }
    }
    // Set only once every block is filled, since a non-zero value is what lets Gather use the
    // tables.
    m_blocks = blocks;
    return true;
}

template <bool kKeyed>
void ColumnMap::Gather(uint16_t* out, const uint16_t* row, uint16_t key) const {
#if defined(DV_HAVE_X86_PATHS)
    if (m_blocks > 0 && HasAvx2())
        return GatherBlocks16<kKeyed>(out, row, m_bases.get(), m_shuffles.get(), m_count, key);
    if (m_blocks > 0 && HasSsse3())
        return GatherBlocks8<kKeyed>(out, row, m_bases.get(), m_shuffles.get(), 0, m_count, key);
#endif
    for (int64_t c = 0; c < m_count; ++c) {
        const uint16_t pixel = row[m_columns[c]];
        if (!kKeyed || pixel != key) out[c] = pixel;
    }
}

void ColumnMap::Gather16(uint16_t* out, const uint16_t* row) const {
    Gather<false>(out, row, 0);
}

// The unsigned cast lets one comparison cover both ends: -1 becomes 0xFFFFFFFF, so it gives a
// plain gather.
void ColumnMap::KeyedGather16(uint16_t* out, const uint16_t* row, int32_t key) const {
    // A key outside 0 to 65535 matches no pixel.
    if (static_cast<uint32_t>(key) > 0xFFFF)
        Gather<false>(out, row, 0);
    else
        Gather<true>(out, row, static_cast<uint16_t>(key));
}

void KeyedCopy16(uint16_t* destination, const uint16_t* source, int count, int32_t key) {
    // Must come before the memcpy, where a negative count would turn into a huge size.
    if (count <= 0) return;
    const uint32_t keyValue = static_cast<uint32_t>(key);
    if (keyValue > 0xFFFF) {
        std::memcpy(destination, source, static_cast<size_t>(count) * sizeof(uint16_t));
        return;
    }
    // The loops share this index, each resuming where the last stopped. With AVX2 and count 30,
    // they do 16, then 8, then 6 single pixels.
    int i = 0;
#if defined(DV_HAVE_X86_PATHS)
    if (HasAvx2())
        i = KeyedCopyBlocks16(destination, source, count, static_cast<uint16_t>(keyValue));
#endif
#if defined(__SSE2__)
    const __m128i keys = _mm_set1_epi16(static_cast<int16_t>(keyValue));
    for (; i + 8 <= count; i += 8) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
        const __m128i transparent = _mm_cmpeq_epi16(s, keys);
        const __m128i out =
            _mm_or_si128(_mm_and_si128(transparent, d), _mm_andnot_si128(transparent, s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), out);
    }
#endif
    for (; i < count; ++i)
        if (source[i] != keyValue) destination[i] = source[i];
}

// With SSE2, count 45 is written as 32, then 8, then 5 single pixels; a count of zero or less
// writes nothing.
void FillRow16(uint16_t* destination, uint16_t value, int64_t count) {
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128i values = _mm_set1_epi16(static_cast<int16_t>(value));
    for (; i + 32 <= count; i += 32) {
        auto* const to = reinterpret_cast<__m128i*>(destination + i);
        _mm_storeu_si128(to, values);
        _mm_storeu_si128(to + 1, values);
        _mm_storeu_si128(to + 2, values);
        _mm_storeu_si128(to + 3, values);
    }
    for (; i + 8 <= count; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), values);
#endif
    for (; i < count; ++i) destination[i] = value;
}

// The step counts pixels, not bytes, and destination[i] comes from source[i * step].
void GatherStrided16(uint16_t* destination, const uint16_t* source, int64_t count, int64_t step) {
    int64_t i = 0;
#if defined(__SSE2__)
    if (step == 2) {
        // The even pixels of 16: each 32-bit lane keeps its low half, sign-extended so that the
        // saturating pack gives the 16-bit values back unchanged. The last load's odd pixel
        // must exist too, so the final block goes the plain way.
        for (; i + 9 <= count; i += 8) {
            // The two loads read source[2 * i] to source[2 * i + 15], one past the last pixel
            // wanted. With count 16, the first 8 go this way and the other 8 singly.
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 2 * i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 2 * i + 8));
            // Pixel 0x9000 becomes 0xFFFF9000, which the pack returns as 0x9000; zero-extended, it
            // would saturate to 0x7FFF.
            const __m128i low = _mm_srai_epi32(_mm_slli_epi32(a, 16), 16);
            const __m128i high = _mm_srai_epi32(_mm_slli_epi32(b, 16), 16);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i),
                             _mm_packs_epi32(low, high));
        }
    }
#endif
    for (; i < count; ++i) destination[i] = source[i * step];
}

}  // namespace dvblit
