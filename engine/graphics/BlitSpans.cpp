#include "BlitSpans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dvblit {

void KeyedCopy16(uint16_t* destination, const uint16_t* source, int count, int32_t key) {
    if (count <= 0) return;
    const uint32_t keyValue = static_cast<uint32_t>(key);
    if (keyValue > 0xFFFF) {
        std::memcpy(destination, source, static_cast<size_t>(count) * sizeof(uint16_t));
        return;
    }
    int i = 0;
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
