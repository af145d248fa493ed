#include "BmpImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

template <bool Rgb565>
constexpr uint16_t Pack16(unsigned red, unsigned green, unsigned blue) {
    if constexpr (Rgb565)
        return static_cast<uint16_t>((red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3));
    else
        return static_cast<uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3));
}

template <bool Rgb565>
void PackRow24To16(uint16_t* out, const uint8_t* in, int width) {
    for (int x = 0; x < width; ++x, in += 3) out[x] = Pack16<Rgb565>(in[2], in[1], in[0]);
}

void MapRow8To16(uint16_t* out, const uint8_t* in, int width, const uint16_t* lookup) {
    for (int x = 0; x < width; ++x) out[x] = lookup[in[x]];
}

void MapRow8To24(uint8_t* out, const uint8_t* in, int width, const uint8_t (*lookup)[3]) {
    for (int x = 0; x < width; ++x, out += 3) std::memcpy(out, lookup[in[x]], 3);
}

// Runs row(destination, source) for every row, storing source row k at row height-1-k when
// reverse is set.
template <typename RowFunction>
void ForEachRow(uint8_t* destination, uint64_t destinationStride, const uint8_t* source,
                uint64_t sourceStride, int height, bool reverse, RowFunction row) {
    for (int k = 0; k < height; ++k) {
        const int target = reverse ? height - 1 - k : k;
        row(destination + static_cast<uint64_t>(target) * destinationStride,
            source + static_cast<uint64_t>(k) * sourceStride);
    }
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
    if (!CanConvert(depth, bits)) return -2;
    const int width = m_image.width;
    const int height = m_image.height;
    if (width <= 0 || height <= 0) return -2;

    const bool reverse = rowOrder || flip;
    const uint64_t sourceStride = paddedRows ? PaddedStride(static_cast<uint64_t>(width), depth)
                                             : uint64_t{depth / 8u} * width;
    const uint64_t rowBytes = uint64_t{bits / 8u} * static_cast<uint64_t>(width);
    // Rows of a file already in the wanted form stay where they are.
    if (bits == depth && !reverse && sourceStride == rowBytes && m_fileBlock) {
        m_image.pixels = const_cast<uint8_t*>(source);
        return 1;
    }
    uint64_t total = 0;
    if (!MultiplyWithin(rowBytes, static_cast<uint64_t>(height), kMaxPictureBytes, &total))
        return -2;

    const HGLOBAL block = GlobalAlloc(GHND, total);
    if (!block) return 0;
    auto* const out = static_cast<uint8_t*>(GlobalLock(block));
    if (!out) {
        GlobalFree(block);
        return 0;
    }

    if (depth == 8 && bits != 8) {
        // Every index maps through a 256-entry table; indexes beyond the colour table are black.
        const RGBQUAD* const table = m_image.palette ? m_image.palette : kGreyTable.entries;
        const int count = m_image.palette ? std::clamp(GetColorCount(), 0, 256) : 256;
        if (bits == 16) {
            uint16_t lookup[256] = {};
            for (int i = 0; i < count; ++i)
                lookup[i] =
                    rowOrder ? Pack16<true>(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue)
                             : Pack16<false>(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
            ForEachRow(out, rowBytes, source, sourceStride, height, reverse,
                       [&](uint8_t* to, const uint8_t* from) {
                           MapRow8To16(reinterpret_cast<uint16_t*>(to), from, width, lookup);
                       });
        } else {
            uint8_t lookup[256][3] = {};
            for (int i = 0; i < count; ++i) {
                lookup[i][0] = table[i].rgbBlue;
                lookup[i][1] = table[i].rgbGreen;
                lookup[i][2] = table[i].rgbRed;
            }
            ForEachRow(
                out, rowBytes, source, sourceStride, height, reverse,
                [&](uint8_t* to, const uint8_t* from) { MapRow8To24(to, from, width, lookup); });
        }
    } else if (depth == 24 && bits == 16) {
        if (rowOrder)
            ForEachRow(out, rowBytes, source, sourceStride, height, reverse,
                       [&](uint8_t* to, const uint8_t* from) {
                           PackRow24To16<true>(reinterpret_cast<uint16_t*>(to), from, width);
                       });
        else
            ForEachRow(out, rowBytes, source, sourceStride, height, reverse,
                       [&](uint8_t* to, const uint8_t* from) {
                           PackRow24To16<false>(reinterpret_cast<uint16_t*>(to), from, width);
                       });
    } else {
        // The source depth itself: rows copied unpadded in the wanted order.
        ForEachRow(out, rowBytes, source, sourceStride, height, reverse,
                   [&](uint8_t* to, const uint8_t* from) { std::memcpy(to, from, rowBytes); });
    }

    // A block of an earlier conversion goes; the file block stays, since the header and the
    // colour table lie in it.
    if (m_image.pixelBlock && m_image.pixelBlock != m_fileBlock) {
        GlobalUnlock(m_image.pixelBlock);
        GlobalFree(m_image.pixelBlock);
    }
    m_image.pixelBlock = block;
    m_image.pixels = out;
    header->biSizeImage = static_cast<DWORD>(total);
    header->biBitCount = bits;
    return 1;
}

LONG CBmpImage::SetImage(int32_t width, int32_t height, const uint8_t* pixels, uint8_t sourceBits,
                         uint8_t rowOrder, uint8_t bits, uint8_t flip, uint8_t paddedRows) {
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
    const LONG converted = ConvertPixels(pixels, rowOrder, bits, flip, paddedRows);
    // Rows that could not be converted leave no picture: a header and size without pixels
    // would be handed out as one.
    if (converted != 1) ReleaseImage();
    return converted;
}

void CBmpImage::ReleaseImage() {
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
