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

}  // namespace dvblit
