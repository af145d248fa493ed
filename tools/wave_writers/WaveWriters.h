// Writers of the RIFF WAVE files that the tests and the fuzz corpus tool make for themselves:
// chunks laid out byte by byte (sizes as stated or made up, pad bytes after odd chunks), "fmt "
// chunk data for plain, extended and extensible formats, and sample bytes of a known pattern.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace wave_writers {

using Bytes = std::vector<uint8_t>;

inline void AppendLittleEndian(Bytes& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline void AppendBytes(Bytes& out, const Bytes& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// The chunk's sizes: what the header states (the data's length unless told), and whether a pad
// byte follows odd data.
struct ChunkSize {
    int64_t stated = -1;
    bool pad = true;
};

// A chunk: four-character id, size, data, and a zero pad byte after odd data.
inline Bytes Chunk(const char* id, const Bytes& data, ChunkSize size = {}) {
    Bytes out(id, id + 4);
    AppendLittleEndian(
        out,
        size.stated >= 0 ? static_cast<uint32_t>(size.stated) : static_cast<uint32_t>(data.size()),
        4);
    AppendBytes(out, data);
    if (size.pad && data.size() % 2 == 1) out.push_back(0);
    return out;
}

// A RIFF chunk of the given form type around the chunks, its size counting all that follows it
// unless told.
inline Bytes Riff(const std::vector<Bytes>& chunks, const char* form = "WAVE",
                  int64_t statedSize = -1) {
    Bytes data(form, form + 4);
    for (const Bytes& chunk : chunks) AppendBytes(data, chunk);
    return Chunk("RIFF", data, {statedSize, false});
}

// The 16 bytes that every "fmt " chunk begins with; block alignment and byte rate follow from
// the channels and bits.
struct Format {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
};

inline Bytes FormatFields(const Format& f) {
    const uint16_t align = static_cast<uint16_t>(f.channels * ((f.bits + 7) / 8));
    Bytes out;
    AppendLittleEndian(out, f.tag, 2);
    AppendLittleEndian(out, f.channels, 2);
    AppendLittleEndian(out, f.rate, 4);
    AppendLittleEndian(out, f.rate * align, 4);
    AppendLittleEndian(out, align, 2);
    AppendLittleEndian(out, f.bits, 2);
    return out;
}

// The 16 fields, the extra-byte count and the extra bytes.
inline Bytes FormatWithExtra(const Format& f, const Bytes& extra) {
    Bytes out = FormatFields(f);
    AppendLittleEndian(out, static_cast<uint32_t>(extra.size()), 2);
    AppendBytes(out, extra);
    return out;
}

// The 22 extra bytes of an extensible format: valid bits, channel mask, and the subtype whose
// first field is the plain format's tag.
inline Bytes ExtensibleExtra(uint16_t validBits, uint32_t channelMask, uint16_t subtypeTag) {
    static const uint8_t kSubtypeTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                             0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    Bytes out;
    AppendLittleEndian(out, validBits, 2);
    AppendLittleEndian(out, channelMask, 4);
    AppendLittleEndian(out, subtypeTag, 4);
    out.insert(out.end(), kSubtypeTail, kSubtypeTail + sizeof(kSubtypeTail));
    return out;
}

// Sample bytes of a pattern that no two nearby positions share.
inline Bytes Samples(size_t count, uint32_t seed = 1) {
    Bytes out(count);
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<uint8_t>((i * 131 + seed * 37) >> 1);
    return out;
}

// A plain PCM file: "fmt " of 16 bytes, then "data".
inline Bytes PcmWave(const Format& f, const Bytes& samples) {
    return Riff({Chunk("fmt ", FormatFields(f)), Chunk("data", samples)});
}

inline bool WriteFile(const std::string& path, const Bytes& bytes) {
    FILE* const out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

}  // namespace wave_writers
