// CBmpImage: one picture loaded from a BMP file (or handed over as raw rows by the JPEG
// decoder), described by an _IMAGEDATA record, and converted to the depth the engine draws
// with. It derives from CSurfaceBase for its place in the hierarchy only; its surface table is
// never allocated.
#pragma once

#include <cstdint>

#include "SurfaceBase.h"

class CBmpImage : public CSurfaceBase {
  public:
    CBmpImage();
    ~CBmpImage() override;

    // Releases the previous picture and loads a BMP file: 1 loaded (converted when asked),
    // -1 the file cannot be opened or its file header read, -2 not a picture this loader can
    // read (or a conversion it cannot make), 0 out of memory.
    LONG LoadBmp(const char* fileName, bool rowOrder, bool convert, uint8_t bits);

    // Gives raw rows a 40-byte header of their own and converts them; the result is that of
    // ConvertPixels, and the record is empty after a failure.
    LONG SetImage(int32_t width, int32_t height, const uint8_t* pixels, uint8_t sourceBits,
                  uint8_t rowOrder, uint8_t bits, uint8_t flip, uint8_t paddedRows);

    // Converts the rows at source (in the header's depth) into a new block of unpadded rows at
    // the target depth, reversed when rowOrder or flip is set; rowOrder also selects 5-6-5
    // packing. Sources of 8 and 24 bits go to 16 or 24 bits, or to their own depth. 1 done,
    // -2 a depth it cannot convert, 0 out of memory.
    LONG ConvertPixels(const uint8_t* source, uint8_t rowOrder, uint8_t bits, uint8_t flip,
                       uint8_t paddedRows);

    // SetImage in steps, for rows that arrive a strip at a time (the JPEG decoder's).
    // BeginImage gives the record its header as SetImage does and makes the block for the
    // converted rows (the results of ConvertPixels; the record is empty after a failure).
    // ConvertRows converts `count` source rows, `stride` bytes apart, which are the picture's
    // rows first, first + 1, ... (top row first, as SetImage takes them). FinishImage makes the
    // block the record's pixels once every row is in (1), and otherwise leaves no picture (-2).
    LONG BeginImage(int32_t width, int32_t height, uint8_t sourceBits, uint8_t rowOrder,
                    uint8_t bits, uint8_t flip);
    void ConvertRows(const uint8_t* source, uint64_t stride, int32_t first, int32_t count);
    LONG FinishImage();

    void ReleaseImage();

    _IMAGEDATA* GetImageData() { return &m_image; }
    int32_t GetColorCount() const;
    int32_t GetImageWidth() const { return m_image.header->biWidth; }
    int32_t GetImageHeight() const { return m_image.header->biHeight; }
    uint8_t GetImageBitCount() const { return static_cast<uint8_t>(m_image.header->biBitCount); }
    uint32_t GetImageSizeBytes() const { return m_image.header->biSizeImage; }
    BITMAPINFOHEADER* GetHeader() const { return m_image.header; }
    uint8_t* GetFileData() const { return m_image.fileData; }
    RGBQUAD* GetPalette() const { return m_image.palette; }
    uint8_t* GetPixelData() const { return m_image.pixels; }

    // The largest pixel block a picture may need; larger pictures are refused.
    static constexpr uint64_t kMaxPictureBytes = 256ull * 1024 * 1024;

  protected:
    _IMAGEDATA m_image{};

  private:
    // A conversion under way: its block, the row converter chosen for the depths and format,
    // and the lookup tables of 8-bit sources.
    // `lookup` is the conversion's table for 8-bit sources (lookup16 or lookup24), else null.
    using RowConverter = void (*)(uint8_t* to, const uint8_t* from, int width, const void* lookup);
    struct Conversion {
        HGLOBAL block = nullptr;
        uint8_t* out = nullptr;
        uint64_t rowBytes = 0;
        uint64_t total = 0;
        int32_t rowsLeft = 0;
        uint8_t bits = 0;
        bool reverse = false;
        RowConverter convert = nullptr;
        const void* lookup = nullptr;  // one of the tables below, or null
        uint16_t lookup16[256];
        uint8_t lookup24[256][3];
    };

    LONG BeginConversion(uint8_t rowOrder, uint8_t bits, uint8_t flip);
    void FinishConversion();
    void DropConversion();
    void GiveOwnHeader(int32_t width, int32_t height, uint8_t sourceBits);
    LONG CheckFileBlock(const BITMAPFILEHEADER& fileHeader, uint64_t dataSize, bool convert,
                        uint8_t bits);
    void MakeBottomUp(uint64_t stride);

    HGLOBAL m_fileBlock = nullptr;   // the file block, freed with the picture
    BITMAPINFOHEADER m_ownHeader{};  // the header of rows handed over by SetImage
    Conversion m_conversion;
};
