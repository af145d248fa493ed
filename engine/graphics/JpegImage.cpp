#include "JpegImage.h"

#include <cstring>

namespace {

// The decoder fills three bytes a pixel at most; the block is sized for that whatever the
// channel count, so it serves grey and colour pictures alike.
constexpr uint64_t kDecodedBytesPerPixel = 3;

void FreeBlock(HGLOBAL& block, uint8_t*& bytes) {
    if (bytes) {
        GlobalUnlock(block);
        GlobalFree(block);
    }
    block = nullptr;
    bytes = nullptr;
}

bool CanDecodeTo(unsigned decodedBits, unsigned targetBits) {
    return targetBits == 16 || targetBits == 24 || targetBits == decodedBits;
}

}  // namespace

CJpegImage::CJpegImage() = default;

CJpegImage::~CJpegImage() {
    ReleaseJpegBlocks();
}

void CJpegImage::ReleaseJpegBlocks() {
    FreeBlock(fileBlock, fileBytes);
    FreeBlock(decodedBlock, decodedBytes);
    decoded = false;
    ijlFree(&jpegProps);
}

LONG CJpegImage::LoadJpgFile(const char* name, bool rowOrder, bool, uint8_t bits, uint8_t flip) {
    ReleaseJpegBlocks();
    ReleaseImage();
    // The name is kept in a field of fixed size; a longer one is refused before anything opens.
    if (!name || std::strlen(name) >= sizeof fileName) return -1;

    jpegProps = JPEG_CORE_PROPERTIES{};
    if (ijlInit(&jpegProps) != IJL_OK) return -2;

    const HANDLE file =
        CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return -1;
    DWORD high = 0;
    const DWORD size = GetFileSize(file, &high);
    if (high != 0 || size > kMaxPictureBytes) {
        CloseHandle(file);
        return -2;
    }
    if (size > 0) {
        fileBlock = GlobalAlloc(GHND, size);
        if (!fileBlock) {
            CloseHandle(file);
            ReleaseJpegBlocks();
            return 0;
        }
        fileBytes = static_cast<uint8_t*>(GlobalLock(fileBlock));
        DWORD read = 0;
        if (!fileBytes || !ReadFile(file, fileBytes, size, &read, nullptr) || read != size) {
            CloseHandle(file);
            return -2;
        }
    }
    CloseHandle(file);

    const LONG result = DecodeJpeg(fileBytes, size, rowOrder, bits, flip);
    std::memcpy(fileName, name, std::strlen(name) + 1);
    return result;
}

LONG CJpegImage::DecodeJpeg(const uint8_t* buffer, uint32_t byteCount, bool rowOrder, uint8_t bits,
                            uint8_t flip) {
    jpegProps.JPGBytes = const_cast<uint8_t*>(buffer);
    jpegProps.JPGSizeBytes = byteCount;
    if (ijlRead(&jpegProps, IJL_JBUFF_READPARAMS) != IJL_OK) return -2;

    const bool grey = jpegProps.JPGChannels == 1;
    const uint32_t width = jpegProps.JPGWidth;
    const uint32_t height = jpegProps.JPGHeight;
    const uint32_t channels = grey ? 1 : 3;
    if (!CanDecodeTo(channels * 8, bits)) return -2;
    uint64_t pixelCount = 0;
    if (width == 0 || height == 0 || __builtin_mul_overflow(uint64_t{width}, height, &pixelCount) ||
        pixelCount > kMaxPictureBytes / kDecodedBytesPerPixel)
        return -2;

    FreeBlock(decodedBlock, decodedBytes);
    decoded = false;
    decodedBlock = GlobalAlloc(GHND, pixelCount * kDecodedBytesPerPixel);
    if (decodedBlock) decodedBytes = static_cast<uint8_t*>(GlobalLock(decodedBlock));
    if (!decodedBytes) {
        if (decodedBlock) GlobalFree(decodedBlock);
        decodedBlock = nullptr;
        ReleaseJpegBlocks();
        return 0;
    }

    const bool threeChannels = jpegProps.JPGChannels == 3;
    jpegProps.JPGColor = grey ? IJL_G : threeChannels ? IJL_YCBCR : IJL_OTHER;
    jpegProps.DIBBytes = decodedBytes;
    jpegProps.DIBWidth = width;
    jpegProps.DIBHeight = static_cast<int>(height);
    jpegProps.DIBChannels = channels;
    jpegProps.DIBColor = grey ? IJL_G : threeChannels ? IJL_BGR : IJL_OTHER;
    jpegProps.DIBPadBytes = 0;
    if (ijlRead(&jpegProps, IJL_JBUFF_READWHOLEIMAGE) != IJL_OK) return -2;
    decoded = true;

    // The decoded rows run top row first; the flip flag turns them bottom row first. A grey
    // picture has no colour table of its own: the conversion uses its grey table.
    return SetImage(static_cast<int32_t>(width), static_cast<int32_t>(height), decodedBytes,
                    static_cast<uint8_t>(channels * 8), rowOrder, bits, flip, 0);
}

LONG CJpegImage::SaveJpg(const char* name) {
    // The decoded rows are saved as the decode described them; the record's pixels may be
    // converted 16-bit words, which the library cannot describe.
    if (!decoded) return -1;
    jpegProps.JPGFile = name ? name : fileName;
    jpegProps.DIBBytes = decodedBytes;
    return ijlWrite(&jpegProps, IJL_JFILE_WRITEWHOLEIMAGE) == IJL_OK ? 1 : -1;
}
