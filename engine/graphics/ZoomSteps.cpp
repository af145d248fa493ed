#include "ZoomSteps.h"

#include "PixelSpans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define DV_HAVE_X86_PATHS 1
#endif

namespace dvzoom {

namespace {

#if defined(DV_HAVE_X86_PATHS)
bool HasSsse3() {
    static const bool available = __builtin_cpu_supports("ssse3");
    return available;
}

// One block of 8 columns: the 8 source pixels from `base` on, picked by the shuffle. Keyed,
// the pixels equal to the key keep what the destination held.
template <bool kKeyed>
__attribute__((target("ssse3"))) void GatherBlock8(uint16_t* out, const uint16_t* row, int32_t base,
                                                   const uint8_t* shuffle, __m128i keys) {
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
    GatherBlocks8<kKeyed>(out, row, bases, shuffles, b, count, key);
}

#endif

}  // namespace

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
        const int32_t* const block = m_columns.get() + std::min(b * 8, count - 8);
        // A load that would reach past the row's end takes the row's last 8 pixels instead.
        const int64_t base = std::min<int64_t>(block[0], rowLength - 8);
        m_bases[b] = static_cast<int32_t>(base);
        for (int i = 0; i < 8; ++i) {
            const int64_t step = block[i] - base;
            if (step < 0 || step > 7) return true;  // not the stepping rule's map: no blocks
            m_shuffles[b * 16 + 2 * i] = static_cast<uint8_t>(2 * step);
            m_shuffles[b * 16 + 2 * i + 1] = static_cast<uint8_t>(2 * step + 1);
        }
    }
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

void ColumnMap::KeyedGather16(uint16_t* out, const uint16_t* row, int32_t key) const {
    // A key outside 0 to 65535 matches no pixel.
    if (static_cast<uint32_t>(key) > 0xFFFF)
        Gather<false>(out, row, 0);
    else
        Gather<true>(out, row, static_cast<uint16_t>(key));
}

}  // namespace dvzoom
