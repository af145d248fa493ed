// CJpegImage: the engine's image loader. It loads BMP files through CBmpImage and JPEG files
// through the JPEG library: the file is read whole into memory and decoded into rows of 24-bit
// colour or 8-bit grey, which are converted to the engine's depth a strip at a time as the
// library hands them over, straight into the record's rows.
#pragma once

#include <cstdint>

#include <ijl.h>

#include "BmpImage.h"

class CJpegImage : public CBmpImage {
  public:
    CJpegImage();
    ~CJpegImage() override;

    // Loads and decodes a JPEG file: 1 decoded and converted, -1 the file cannot be opened (or
    // its name does not fit), -2 not a picture the decoder can give at that depth, 0 out of
    // memory. The convert flag is not read: a JPEG picture is always converted.
    LONG LoadJpgFile(const char* fileName, bool rowOrder, bool convert, uint8_t bits, uint8_t flip);
    // Decodes a JPEG stream held in memory into the record: 1, 0 or -2 as above.
    LONG DecodeJpeg(const uint8_t* buffer, uint32_t byteCount, bool rowOrder, uint8_t bits,
                    uint8_t flip);
    void ReleaseJpegBlocks();
    // Writes the last decoded picture as a JPEG file (null: the last file read); 1 or -1. The
    // stream is decoded again from the file block for it, into the decoded block.
    LONG SaveJpg(const char* fileName);
    const char* GetFileName() const { return fileName; }

  private:
    JPEG_CORE_PROPERTIES jpegProps{};
    HGLOBAL fileBlock = nullptr;
    uint8_t* fileBytes = nullptr;
    HGLOBAL decodedBlock = nullptr;  // made by a save
    uint8_t* decodedBytes = nullptr;
    char fileName[264] = {};
    bool decoded = false;  // the file block holds a stream that decoded as jpegProps describes

    // The library's sink: converts a strip of decoded rows into the record.
    static void TakeRows(void* loader, const BYTE* rows, DWORD stride, DWORD first, DWORD count);
};
