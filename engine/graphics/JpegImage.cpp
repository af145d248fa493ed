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
        // The read fills the block whole (or the load fails), so it is not zero-filled.
        fileBlock = GlobalAlloc(GMEM_MOVEABLE, size);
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
    decoded = false;
    FreeBlock(decodedBlock, decodedBytes);
    // A save decodes the stream again, so a stream from elsewhere is kept in a file block.
    if (buffer != fileBytes && buffer && byteCount > 0) {
        FreeBlock(fileBlock, fileBytes);
        fileBlock = GlobalAlloc(GMEM_MOVEABLE, byteCount);
        if (fileBlock) fileBytes = static_cast<uint8_t*>(GlobalLock(fileBlock));
        if (!fileBytes) {
            ReleaseJpegBlocks();
            return 0;
        }
        std::memcpy(fileBytes, buffer, byteCount);
        buffer = fileBytes;
    }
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

    // The decoded rows run top row first; the flip flag turns them bottom row first. A grey
    // picture has no colour table of its own: the conversion uses its grey table.
    const LONG begun = BeginImage(static_cast<int32_t>(width), static_cast<int32_t>(height),
                                  static_cast<uint8_t>(channels * 8), rowOrder, bits, flip);
    if (begun != 1) {
        if (begun == 0) ReleaseJpegBlocks();
        return begun;
    }

    const bool threeChannels = jpegProps.JPGChannels == 3;
    jpegProps.JPGColor = grey ? IJL_G : threeChannels ? IJL_YCBCR : IJL_OTHER;
    jpegProps.DIBBytes = nullptr;
    jpegProps.DIBSink = TakeRows;
    jpegProps.DIBSinkContext = this;
    jpegProps.DIBWidth = width;
    jpegProps.DIBHeight = static_cast<int>(height);
    jpegProps.DIBChannels = channels;
    jpegProps.DIBColor = grey ? IJL_G : threeChannels ? IJL_BGR : IJL_OTHER;
    jpegProps.DIBPadBytes = 0;
    const IJLERR read = ijlRead(&jpegProps, IJL_JBUFF_READWHOLEIMAGE);
    jpegProps.DIBSink = nullptr;
    jpegProps.DIBSinkContext = nullptr;
    if (read != IJL_OK) {
        ReleaseImage();
        return -2;
    }
    const LONG finished = FinishImage();
    decoded = finished == 1;
    return finished;
}

void CJpegImage::TakeRows(void* loader, const BYTE* rows, DWORD stride, DWORD first, DWORD count) {
    static_cast<CJpegImage*>(loader)->ConvertRows(rows, stride, static_cast<int32_t>(first),
                                                  static_cast<int32_t>(count));
}

LONG CJpegImage::SaveJpg(const char* name) {
    // The decoded picture is saved as the decode described it; the record's pixels may be
    // converted 16-bit words, which the library cannot describe.
    if (!decoded) return -1;
    if (!decodedBytes) {
        const uint64_t bytes = uint64_t{jpegProps.DIBWidth} *
                               static_cast<uint32_t>(jpegProps.DIBHeight) * kDecodedBytesPerPixel;
        decodedBlock = GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (decodedBlock) decodedBytes = static_cast<uint8_t*>(GlobalLock(decodedBlock));
        jpegProps.DIBBytes = decodedBytes;
        if (!decodedBytes || ijlRead(&jpegProps, IJL_JBUFF_READWHOLEIMAGE) != IJL_OK) {
            if (decodedBlock && !decodedBytes) GlobalFree(decodedBlock);
            FreeBlock(decodedBlock, decodedBytes);
            return -1;
        }
    }
    jpegProps.JPGFile = name ? name : fileName;
    jpegProps.DIBBytes = decodedBytes;
    return ijlWrite(&jpegProps, IJL_JFILE_WRITEWHOLEIMAGE) == IJL_OK ? 1 : -1;
}
