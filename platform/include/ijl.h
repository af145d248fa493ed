// The JPEG library: decodes JPEG streams held in memory into rows of blue-green-red or grey
// pixels and encodes such rows into JPEG files. A caller zeroes a properties block, initialises
// it, fills in the fields of the request and calls a read or a write with an input/output mode;
// every entry point returns IJL_OK (0) on success and a negative code on failure.
#pragma once

#include "windef.h"

extern "C" {

enum IJLERR {
    IJL_OK = 0,
    IJL_EXCEPTION_DETECTED = -1,
    IJL_INVALID_ENCODER = -2,
    IJL_UNSUPPORTED_SUBSAMPLING = -3,
    IJL_UNSUPPORTED_BYTES_PER_PIXEL = -4,
    IJL_MEMORY_ERROR = -5,
    IJL_INVALID_JPEG_PROPERTIES = -8,
    IJL_INVALID_FILENAME = -10,
    IJL_ERROR_EOF = -11,
    IJL_ERR_NOT_JPEG = -13,
    IJL_ERR_DATA = -21,
    IJL_ERR_NO_IMAGE = -22,
    IJL_FILE_ERROR = -23,
    IJL_INTERNAL_ERROR = -24,
};

// Input/output modes. A read takes the stream from JPGBytes/JPGSizeBytes; a write goes to the
// file named by JPGFile.
enum IJLIOTYPE {
    IJL_JBUFF_READPARAMS = 1,       // JPGWidth, JPGHeight, JPGChannels, JPGColor of the stream
    IJL_JBUFF_READWHOLEIMAGE = 3,   // the whole picture into DIBBytes
    IJL_JFILE_WRITEWHOLEIMAGE = 8,  // the rows of DIBBytes into the file JPGFile
};

// Colour codes of the DIB rows (DIBColor) and of the JPEG data (JPGColor).
enum IJL_COLOR {
    IJL_BGR = 2,    // three bytes a pixel: blue, green, red
    IJL_YCBCR = 3,  // three-channel JPEG data
    IJL_G = 4,      // one grey byte a pixel; one-channel JPEG data
    IJL_OTHER = 255,
};

// Takes the rows of a whole-picture read a strip at a time, as they are decoded: `count` rows
// laid out as the DIB fields say, `stride` bytes apart (a row, its pad bytes and perhaps a few
// more), the first of them picture row `first` (rows come top row first). The rows are the
// library's and last only for the call.
typedef void (*IJL_DIB_SINK)(void* context, const BYTE* rows, DWORD stride, DWORD first,
                             DWORD count);

struct JPEG_CORE_PROPERTIES {
    // The DIB side: rows top row first, DIBPadBytes after each row.
    BYTE* DIBBytes;
    DWORD DIBWidth;
    int DIBHeight;
    DWORD DIBPadBytes;
    DWORD DIBChannels;
    IJL_COLOR DIBColor;
    // When set, a read hands the rows to the sink in place of writing them at DIBBytes (a read
    // that then fails may have handed some rows already).
    IJL_DIB_SINK DIBSink;
    void* DIBSinkContext;

    // The JPEG side.
    LPCSTR JPGFile;
    BYTE* JPGBytes;
    DWORD JPGSizeBytes;
    DWORD JPGWidth;
    DWORD JPGHeight;
    DWORD JPGChannels;
    IJL_COLOR JPGColor;

    DWORD jquality;  // encoding quality, 1 to 100

    DWORD jinitialised;  // the library's own mark; 0 in a zeroed or freed block
};

DRAVIK_PLATFORM_API IJLERR ijlInit(JPEG_CORE_PROPERTIES* properties);
// Harmless on a zeroed block and on a block that was already freed.
DRAVIK_PLATFORM_API IJLERR ijlFree(JPEG_CORE_PROPERTIES* properties);
DRAVIK_PLATFORM_API IJLERR ijlRead(JPEG_CORE_PROPERTIES* properties, IJLIOTYPE mode);
DRAVIK_PLATFORM_API IJLERR ijlWrite(JPEG_CORE_PROPERTIES* properties, IJLIOTYPE mode);

}  // extern "C"
