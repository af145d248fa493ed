#include "BmpImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "PixelFormat.h"
#include "PixelSpans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define DV_HAVE_AVX2_PATH 1
#endif

namespace {

constexpr WORD kBmpSignature = 0x4D42;  // "BM"
constexpr uint64_t kInfoHeaderBytes = sizeof(BITMAPINFOHEADER);
// A file block holds the rows (at most a picture's worth) plus header and colour table.
constexpr uint64_t kMaxFileDataBytes = 2 * CBmpImage::kMaxPictureBytes;

// Grey levels for 8-bit rows that come without a colour table (decoded grey JPEG pictures).
struct GreyTable {
    RGBQUAD entries[256];
    constexpr GreyTable() : entries{} {
        for (int i = 0; i < 256; ++i) {
            const auto level = static_cast<BYTE>(i);
            entries[i] = RGBQUAD{level, level, level, 0};
        }
    }
};
constexpr GreyTable kGreyTable;

// Bytes of a BMP row: the pixels padded to a multiple of 4 bytes.
uint64_t PaddedStride(uint64_t width, unsigned bits) {
    return (width * bits + 31) / 32 * 4;
}

// a x b when it stays within limit.
bool MultiplyWithin(uint64_t a, uint64_t b, uint64_t limit, uint64_t* product) {
    return !__builtin_mul_overflow(a, b, product) && *product <= limit;
}

bool IsBmpDepth(unsigned bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// The conversions that exist: 8-bit colour-table and 24-bit pixels into 16 or 24 bits, or
// into their own depth (rows unpadded and in the requested order).
bool CanConvert(unsigned sourceBits, unsigned targetBits) {
    if (sourceBits != 8 && sourceBits != 24) return false;
    return targetBits == 16 || targetBits == 24 || targetBits == sourceBits;
}

// Row converters: `width` source pixels at `in` into one unpadded target row at `out`.
template <bool Rgb565>
void PackRow24To16(uint8_t* out, const uint8_t* in, int width, const void*) {
    for (int x = 0; x < width; ++x, in += 3) {
        const uint16_t word = PackChannels<Rgb565>(in[2], in[1], in[0]);
        std::memcpy(out + 2 * x, &word, 2);
    }
}

#if defined(__SSE2__)
// The packing in 16-bit lanes, from words holding blue in their low byte and green in their
// high byte, and words holding red in their high byte.
template <bool Rgb565>
__m128i PackLanes(__m128i blueGreen, __m128i red) {
    const __m128i blue = _mm_and_si128(_mm_srli_epi16(blueGreen, 3), _mm_set1_epi16(0x001F));
    if constexpr (Rgb565)
        return _mm_or_si128(
            _mm_or_si128(blue, _mm_and_si128(_mm_srli_epi16(blueGreen, 5), _mm_set1_epi16(0x07E0))),
            _mm_and_si128(red, _mm_set1_epi16(static_cast<int16_t>(0xF800))));
    return _mm_or_si128(
        _mm_or_si128(blue, _mm_and_si128(_mm_srli_epi16(blueGreen, 6), _mm_set1_epi16(0x03E0))),
        _mm_and_si128(_mm_srli_epi16(red, 1), _mm_set1_epi16(0x7C00)));
}

// Four pixels from the 12 bytes at `in` (16 are read): pixel k's blue, green and red in bytes
// 4k to 4k + 2 of its 32-bit lane, byte 4k + 3 unspecified.
__m128i SpreadFour(const uint8_t* in) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    const __m128i lane = _mm_setr_epi32(-1, 0, 0, 0);
    return _mm_or_si128(
        _mm_or_si128(_mm_and_si128(v, lane),
                     _mm_and_si128(_mm_slli_si128(v, 1), _mm_slli_si128(lane, 4))),
        _mm_or_si128(_mm_and_si128(_mm_slli_si128(v, 2), _mm_slli_si128(lane, 8)),
                     _mm_and_si128(_mm_slli_si128(v, 3), _mm_slli_si128(lane, 12))));
}

// Eight pixels a step with SSE2: each 32-bit lane of two spread groups becomes one packed word;
// the words hold at most 16 bits, which the signed pack keeps once they are sign-extended.
template <bool Rgb565>
void PackRow24To16Sse2(uint8_t* out, const uint8_t* in, int width, const void* lookup) {
    int x = 0;
    // The second group's load reads 4 bytes beyond its 12.
    for (; 3 * (x + 8) + 4 <= 3 * width; x += 8) {
        __m128i words[2];
        for (int g = 0; g < 2; ++g) {
            const __m128i p = SpreadFour(in + 3 * x + 12 * g);
            // Blue and green into the low 16 bits, red into bits 8 to 15 of the high half.
            const __m128i blueGreen = _mm_and_si128(p, _mm_set1_epi32(0xFFFF));
            const __m128i red = _mm_and_si128(_mm_srli_epi32(p, 8), _mm_set1_epi32(0xFF00));
            const __m128i packed = PackLanes<Rgb565>(blueGreen, red);
            words[g] = _mm_srai_epi32(_mm_slli_epi32(packed, 16), 16);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x),
                         _mm_packs_epi32(words[0], words[1]));
    }
    PackRow24To16<Rgb565>(out + 2 * x, in + 3 * x, width - x, lookup);
}
#endif

#if defined(DV_HAVE_AVX2_PATH)
template <bool Rgb565>
__attribute__((target("avx2"))) __m256i PackLanesAvx2(__m256i blueGreen, __m256i red) {
    const __m256i blue =
        _mm256_and_si256(_mm256_srli_epi16(blueGreen, 3), _mm256_set1_epi16(0x001F));
    if constexpr (Rgb565)
        return _mm256_or_si256(
            _mm256_or_si256(
                blue, _mm256_and_si256(_mm256_srli_epi16(blueGreen, 5), _mm256_set1_epi16(0x07E0))),
            _mm256_and_si256(red, _mm256_set1_epi16(static_cast<int16_t>(0xF800))));
    return _mm256_or_si256(_mm256_or_si256(blue, _mm256_and_si256(_mm256_srli_epi16(blueGreen, 6),
                                                                  _mm256_set1_epi16(0x03E0))),
                           _mm256_and_si256(_mm256_srli_epi16(red, 1), _mm256_set1_epi16(0x7C00)));
}

// Sixteen pixels a step with AVX2: each 128-bit lane takes 8 pixels (24 bytes) from two loads,
// bytes 0 to 15 and 8 to 23 of its pixels, and byte shuffles put blue and green, and red, into
// 16-bit lanes. The rest of the row goes through the SSE2 routine. Streamed, the words bypass
// the cache (from the row's first 32-byte boundary on), which spares reading in the lines of a
// block too large to stay cached.
template <bool Rgb565, bool kStream>
__attribute__((target("avx2"))) void PackRow24To16Avx2(uint8_t* out, const uint8_t* in, int width,
                                                       const void* lookup) {
    constexpr int8_t z = -1;  // a shuffle index that gives 0
    // Pixels 0 to 4 from the first load, 5 to 7 from the second (which starts 8 bytes on).
    const __m256i firstBlueGreen = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(0, 1, 3, 4, 6, 7, 9, 10, 12, 13, z, z, z, z, z, z));
    const __m256i secondBlueGreen = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(z, z, z, z, z, z, z, z, z, z, 7, 8, 10, 11, 13, 14));
    const __m256i firstRed = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(z, 2, z, 5, z, 8, z, 11, z, 14, z, z, z, z, z, z));
    const __m256i secondRed = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(z, z, z, z, z, z, z, z, z, z, z, 9, z, 12, z, 15));
    int x = 0;
    const uintptr_t address = reinterpret_cast<uintptr_t>(out);
    const bool stream = kStream && (address & 1) == 0;
    if (stream) {
        x = std::min(width, static_cast<int>((32 - (address & 31)) & 31) / 2);
        PackRow24To16<Rgb565>(out, in, x, lookup);
    }
    for (; x + 16 <= width; x += 16) {
        const uint8_t* const p = in + 3 * x;
        const __m256i first = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 24),
                                                  reinterpret_cast<const __m128i*>(p));
        const __m256i second = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 32),
                                                   reinterpret_cast<const __m128i*>(p + 8));
        const __m256i blueGreen = _mm256_or_si256(_mm256_shuffle_epi8(first, firstBlueGreen),
                                                  _mm256_shuffle_epi8(second, secondBlueGreen));
        const __m256i red = _mm256_or_si256(_mm256_shuffle_epi8(first, firstRed),
                                            _mm256_shuffle_epi8(second, secondRed));
        const __m256i words = PackLanesAvx2<Rgb565>(blueGreen, red);
        if (stream)
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out + 2 * x), words);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * x), words);
    }
    if (stream) _mm_sfence();
    PackRow24To16Sse2<Rgb565>(out + 2 * x, in + 3 * x, width - x, lookup);
}
#endif

// The 24-to-16-bit packer of the format: the widest this processor runs, streaming into a
// block larger than a level-2 cache commonly is.
constexpr uint64_t kStreamedBlockBytes = 512 * 1024;

template <bool Rgb565>
void (*SelectPacker(uint64_t blockBytes))(uint8_t*, const uint8_t*, int, const void*) {
#if defined(DV_HAVE_AVX2_PATH)
    if (HasAvx2())
        return blockBytes > kStreamedBlockBytes ? PackRow24To16Avx2<Rgb565, true>
                                                : PackRow24To16Avx2<Rgb565, false>;
#endif
#if defined(__SSE2__)
    return PackRow24To16Sse2<Rgb565>;
#else
    return PackRow24To16<Rgb565>;
#endif
}

void MapRow8To16(uint8_t* out, const uint8_t* in, int width, const void* lookup) {
    const auto* const words = static_cast<const uint16_t*>(lookup);
    for (int x = 0; x < width; ++x) std::memcpy(out + 2 * x, &words[in[x]], 2);
}

void MapRow8To24(uint8_t* out, const uint8_t* in, int width, const void* lookup) {
    const auto* const triples = static_cast<const uint8_t(*)[3]>(lookup);
    for (int x = 0; x < width; ++x, out += 3) std::memcpy(out, triples[in[x]], 3);
}

template <unsigned kBytesPerPixel>
void CopyRow(uint8_t* out, const uint8_t* in, int width, const void*) {
    std::memcpy(out, in, static_cast<size_t>(width) * kBytesPerPixel);
}

}  // namespace

CBmpImage::CBmpImage() = default;

CBmpImage::~CBmpImage() {
    ReleaseImage();
}

int32_t CBmpImage::GetColorCount() const {
    const BITMAPINFOHEADER* const header = m_image.header;
    if (header->biClrUsed != 0) return static_cast<int32_t>(header->biClrUsed);
    if (header->biBitCount <= 8) return 1 << header->biBitCount;
    return 0;
}

LONG CBmpImage::LoadBmp(const char* fileName, bool rowOrder, bool convert, uint8_t bits) {
    ReleaseImage();
    if (!fileName) return -1;

    const HANDLE file = CreateFileA(fileName, GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    CloseHandle(file);
    const uint64_t fileSize = static_cast<uint64_t>(high) << 32 | low;

    FILE* const stream = OpenFile(fileName, true);
    if (!stream) return -1;
    BITMAPFILEHEADER fileHeader;
    if (!ReadBlock(stream, &fileHeader, sizeof fileHeader, 1, fileName)) return -1;
    if (fileHeader.bfType != kBmpSignature) {
        std::fclose(stream);
        return -2;
    }

    // Everything after the file header in one block: info header, colour table and rows.
    const uint64_t dataSize = fileSize > sizeof fileHeader ? fileSize - sizeof fileHeader : 0;
    if (dataSize > kMaxFileDataBytes) {
        std::fclose(stream);
        return -2;
    }
    const HGLOBAL block = GlobalAlloc(GHND, dataSize);
    if (!block) {
        std::fclose(stream);
        return 0;
    }
    auto* const address = static_cast<uint8_t*>(GlobalLock(block));
    if (!address) {
        GlobalFree(block);
        std::fclose(stream);
        return -2;
    }
    m_fileBlock = block;
    m_image.pixelBlock = block;
    m_image.pixels = m_image.blockStart = address;
    if (!ReadBlock(stream, address, dataSize, 1, fileName)) return -2;
    std::fclose(stream);

    const LONG checked = CheckFileBlock(fileHeader, dataSize, convert, bits);
    if (checked != 1) {
        ReleaseImage();
        return checked;
    }
    if (convert) {
        const LONG converted = ConvertPixels(m_image.pixels, rowOrder, bits, 0, 1);
        if (converted != 1) {
            ReleaseImage();
            return converted;
        }
    }
    return 1;
}

// Checks the header against what the file block really holds, then fills the record: the
// header, colour table and rows in place, top-down rows put bottom row first.
LONG CBmpImage::CheckFileBlock(const BITMAPFILEHEADER& fileHeader, uint64_t dataSize, bool convert,
                               uint8_t bits) {
    if (dataSize < kInfoHeaderBytes) return -2;
    uint8_t* const data = m_image.blockStart;
    auto* const header = reinterpret_cast<BITMAPINFOHEADER*>(data);
    const uint64_t headerSize = header->biSize;
    if (headerSize < kInfoHeaderBytes || headerSize > dataSize) return -2;
    if (header->biWidth <= 0 || header->biHeight == 0 || header->biHeight == INT32_MIN) return -2;
    if (header->biCompression != BI_RGB) return -2;
    const unsigned depth = header->biBitCount;
    if (!IsBmpDepth(depth)) return -2;
    if (convert && !CanConvert(depth, bits)) return -2;

    const uint64_t width = static_cast<uint64_t>(header->biWidth);
    const uint64_t height = static_cast<uint64_t>(std::abs(static_cast<int64_t>(header->biHeight)));
    const uint64_t stride = PaddedStride(width, depth);
    uint64_t rowsBytes = 0;
    if (!MultiplyWithin(stride, height, kMaxPictureBytes, &rowsBytes)) return -2;
    uint64_t converted = 0;
    if (convert && (!MultiplyWithin(width, height, kMaxPictureBytes, &converted) ||
                    !MultiplyWithin(converted, bits / 8u, kMaxPictureBytes, &converted)))
        return -2;

    const uint64_t colours =
        header->biClrUsed != 0 ? header->biClrUsed : (depth <= 8 ? 1u << depth : 0u);
    const uint64_t tableEnd = headerSize + 4 * colours;
    if (tableEnd > dataSize) return -2;
    // The file header's pixel offset when it is sound, else the rows follow the colour table.
    uint64_t pixelOffset = tableEnd;
    const uint64_t declared = fileHeader.bfOffBits;
    if (declared >= sizeof fileHeader + tableEnd &&
        declared - sizeof fileHeader + rowsBytes <= dataSize)
        pixelOffset = declared - sizeof fileHeader;
    if (pixelOffset + rowsBytes > dataSize) return -2;

    if (header->biClrUsed == 0) header->biClrUsed = static_cast<DWORD>(colours);
    m_image.fileData = data;
    m_image.header = header;
    m_image.palette = reinterpret_cast<RGBQUAD*>(data + headerSize);
    m_image.pixels = data + pixelOffset;
    if (header->biHeight < 0) {
        MakeBottomUp(stride);
        header->biHeight = -header->biHeight;
    }
    m_image.size = header->biSizeImage;
    m_image.width = header->biWidth;
    m_image.height = header->biHeight;
    return 1;
}

// Reverses the rows in place, so a top-down file reads like the bottom-up file of the same
// picture.
void CBmpImage::MakeBottomUp(uint64_t stride) {
    const int64_t height = -static_cast<int64_t>(m_image.header->biHeight);
    uint8_t* top = m_image.pixels;
    uint8_t* bottom = m_image.pixels + static_cast<uint64_t>(height - 1) * stride;
    for (; top < bottom; top += stride, bottom -= stride)
        std::swap_ranges(top, top + stride, bottom);
}

LONG CBmpImage::ConvertPixels(const uint8_t* source, uint8_t rowOrder, uint8_t bits, uint8_t flip,
                              uint8_t paddedRows) {
    BITMAPINFOHEADER* const header = m_image.header;
    if (!header || !source) return -2;
    const unsigned depth = header->biBitCount;
    const int width = m_image.width;
    const uint64_t sourceStride = paddedRows ? PaddedStride(static_cast<uint64_t>(width), depth)
                                             : uint64_t{depth / 8u} * static_cast<uint64_t>(width);
    // Rows of a file already in the wanted form stay where they are.
    if (CanConvert(depth, bits) && width > 0 && m_image.height > 0 && bits == depth && !rowOrder &&
        !flip && sourceStride == uint64_t{bits / 8u} * static_cast<uint64_t>(width) &&
        m_fileBlock) {
        m_image.pixels = const_cast<uint8_t*>(source);
        return 1;
    }
    const LONG begun = BeginConversion(rowOrder, bits, flip);
    if (begun != 1) return begun;
    ConvertRows(source, sourceStride, 0, m_image.height);
    FinishConversion();
    return 1;
}

// Checks the conversion, makes its block and chooses its row converter. Every row of the block
// is written by ConvertRows before the block is used, so it is not zero-filled.
LONG CBmpImage::BeginConversion(uint8_t rowOrder, uint8_t bits, uint8_t flip) {
    DropConversion();
    const unsigned depth = m_image.header->biBitCount;
    if (!CanConvert(depth, bits)) return -2;
    const int width = m_image.width;
    const int height = m_image.height;
    if (width <= 0 || height <= 0) return -2;
    Conversion& c = m_conversion;
    c.rowBytes = uint64_t{bits / 8u} * static_cast<uint64_t>(width);
    if (!MultiplyWithin(c.rowBytes, static_cast<uint64_t>(height), kMaxPictureBytes, &c.total))
        return -2;
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, c.total);
    if (!block) return 0;
    c.out = static_cast<uint8_t*>(GlobalLock(block));
    if (!c.out) {
        GlobalFree(block);
        return 0;
    }
    c.block = block;
    c.rowsLeft = height;
    c.bits = bits;
    c.reverse = rowOrder || flip;

    if (depth == 8 && bits != 8) {
        // Every index maps through a 256-entry table; indexes beyond the colour table are black.
        const RGBQUAD* const table = m_image.palette ? m_image.palette : kGreyTable.entries;
        const int count = m_image.palette ? std::clamp(GetColorCount(), 0, 256) : 256;
        if (bits == 16) {
            std::fill_n(c.lookup16, 256, uint16_t{0});
            for (int i = 0; i < count; ++i)
                c.lookup16[i] =
                    rowOrder
                        ? PackChannels<true>(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue)
                        : PackChannels<false>(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
            c.convert = MapRow8To16;
            c.lookup = c.lookup16;
        } else {
            std::fill_n(&c.lookup24[0][0], 256 * 3, uint8_t{0});
            for (int i = 0; i < count; ++i) {
                c.lookup24[i][0] = table[i].rgbBlue;
                c.lookup24[i][1] = table[i].rgbGreen;
                c.lookup24[i][2] = table[i].rgbRed;
            }
            c.convert = MapRow8To24;
            c.lookup = c.lookup24;
        }
    } else if (depth == 24 && bits == 16) {
        c.convert = rowOrder ? SelectPacker<true>(c.total) : SelectPacker<false>(c.total);
    } else {
        // The source depth itself: rows copied unpadded in the wanted order.
        c.convert = depth == 8 ? CopyRow<1> : CopyRow<3>;
    }
    return 1;
}

void CBmpImage::ConvertRows(const uint8_t* source, uint64_t stride, int32_t first, int32_t count) {
    Conversion& c = m_conversion;
    const int32_t height = m_image.height;
    if (!c.block || first < 0 || count < 0 || count > height - first) return;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t row = first + k;
        const int32_t target = c.reverse ? height - 1 - row : row;
        c.convert(c.out + static_cast<uint64_t>(target) * c.rowBytes,
                  source + static_cast<uint64_t>(k) * stride, m_image.width, c.lookup);
    }
    c.rowsLeft -= count;
}

// Makes the conversion's block the record's pixels. A block of an earlier conversion goes; the
// file block stays, since the header and the colour table lie in it.
void CBmpImage::FinishConversion() {
    Conversion& c = m_conversion;
    if (m_image.pixelBlock && m_image.pixelBlock != m_fileBlock) {
        GlobalUnlock(m_image.pixelBlock);
        GlobalFree(m_image.pixelBlock);
    }
    m_image.pixelBlock = c.block;
    m_image.pixels = c.out;
    m_image.header->biSizeImage = static_cast<DWORD>(c.total);
    m_image.header->biBitCount = c.bits;
    c = Conversion{};
}

void CBmpImage::DropConversion() {
    if (m_conversion.block) {
        GlobalUnlock(m_conversion.block);
        GlobalFree(m_conversion.block);
    }
    m_conversion = Conversion{};
}

void CBmpImage::GiveOwnHeader(int32_t width, int32_t height, uint8_t sourceBits) {
    m_ownHeader = BITMAPINFOHEADER{};
    m_ownHeader.biSize = sizeof(BITMAPINFOHEADER);
    m_ownHeader.biWidth = width;
    m_ownHeader.biHeight = height;
    m_ownHeader.biPlanes = 1;
    m_ownHeader.biBitCount = sourceBits;
    m_ownHeader.biCompression = BI_RGB;
    m_ownHeader.biSizeImage = static_cast<DWORD>(static_cast<uint64_t>(width) *
                                                 static_cast<uint64_t>(height) * (sourceBits / 8u));
    m_image.header = &m_ownHeader;
    m_image.size = m_ownHeader.biSizeImage;
    m_image.width = width;
    m_image.height = height;
}

LONG CBmpImage::SetImage(int32_t width, int32_t height, const uint8_t* pixels, uint8_t sourceBits,
                         uint8_t rowOrder, uint8_t bits, uint8_t flip, uint8_t paddedRows) {
    GiveOwnHeader(width, height, sourceBits);
    const LONG converted = ConvertPixels(pixels, rowOrder, bits, flip, paddedRows);
    // Rows that could not be converted leave no picture: a header and size without pixels
    // would be handed out as one.
    if (converted != 1) ReleaseImage();
    return converted;
}

LONG CBmpImage::BeginImage(int32_t width, int32_t height, uint8_t sourceBits, uint8_t rowOrder,
                           uint8_t bits, uint8_t flip) {
    GiveOwnHeader(width, height, sourceBits);
    const LONG begun = BeginConversion(rowOrder, bits, flip);
    if (begun != 1) ReleaseImage();
    return begun;
}

LONG CBmpImage::FinishImage() {
    if (!m_conversion.block || m_conversion.rowsLeft != 0) {
        ReleaseImage();
        return -2;
    }
    FinishConversion();
    return 1;
}

void CBmpImage::ReleaseImage() {
    DropConversion();
    if (m_image.pixelBlock && m_image.pixelBlock != m_fileBlock) {
        GlobalUnlock(m_image.pixelBlock);
        GlobalFree(m_image.pixelBlock);
    }
    if (m_fileBlock) {
        GlobalUnlock(m_fileBlock);
        GlobalFree(m_fileBlock);
    }
    m_fileBlock = nullptr;
    m_image = _IMAGEDATA{};
    m_ownHeader = BITMAPINFOHEADER{};
}
