// 16-bit pixel spans: the fill and copy that every clear, fill and sprite draw runs on, the
// colour-keyed copy and the strided gather of the zoom blits, and the 5-5-5 span blends. A span
// is a run of pixels one after another in memory; none of these keeps state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Whether the processor runs AVX2 (asked once).
bool HasAvx2();

// Writes value into count pixels; a count of 0 or less writes nothing.
void FillPixels16(uint16_t* destination, uint16_t value, int count);
// Copies count pixels front to back; the spans do not overlap.
void CopyPixels16(uint16_t* destination, const uint16_t* source, int count);

// The copy of CopyPixels16 for inner loops: long spans go to the library copy, short runs
// (most sprite runs) are copied inline in 16-byte blocks, the last block overlapping the one
// before it, which saves a call and most branches per run.
inline void CopySpan16(uint16_t* destination, const uint16_t* source, size_t count) {
    const size_t bytes = count * 2;
    auto* out = reinterpret_cast<uint8_t*>(destination);
    auto* in = reinterpret_cast<const uint8_t*>(source);
    if (bytes >= 256) {
        std::memcpy(out, in, bytes);
    } else if (bytes >= 16) {
        for (size_t i = 0; i + 16 < bytes; i += 16) std::memcpy(out + i, in + i, 16);
        std::memcpy(out + bytes - 16, in + bytes - 16, 16);
    } else if (bytes >= 8) {
        std::memcpy(out, in, 8);
        std::memcpy(out + bytes - 8, in + bytes - 8, 8);
    } else if (bytes >= 4) {
        std::memcpy(out, in, 4);
        std::memcpy(out + bytes - 4, in + bytes - 4, 4);
    } else if (bytes == 2) {
        std::memcpy(out, in, 2);
    }
}

// Copies the pixels of a span that differ from the key (the key compared as an unsigned 32-bit
// value, so a key outside 0 to 65535 copies every pixel).
void KeyedCopy16(uint16_t* destination, const uint16_t* source, int count, int32_t key);

// destination[i] = source[i x step] for i in [0, count).
void GatherStrided16(uint16_t* destination, const uint16_t* source, int64_t count, int64_t step);

// Channel-wise 5-5-5 blends and transforms of a destination span with a source span; the
// masks clear each channel's low bits before the shift, so no carry crosses a channel.
void BlendHalf555(uint16_t* destination, const uint16_t* source, int count);
void BlendQuarter555(uint16_t* destination, const uint16_t* source, int count);
void BlendThreeQuarter555(uint16_t* destination, const uint16_t* source, int count);
void DoubleChannels555(uint16_t* destination, const uint16_t* source, int count);
void ShiftLowBits555(uint16_t* destination, const uint16_t* source, int count);
