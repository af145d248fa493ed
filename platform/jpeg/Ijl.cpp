// The JPEG library over libjpeg-turbo. libjpeg reports fatal errors through an exit callback;
// ours jumps back to the wrapper the request runs in, which cleans up and returns a failure
// code, so a bad stream never ends the process. Every request is self-contained: nothing is kept
// between calls but the fields of the properties block.
#include <dravik_files.h>
#include <ijl.h>
#include <windows.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace {

constexpr DWORD kInitialisedMark = 0x494A4C31u;  // "IJL1"
constexpr DWORD kDefaultQuality = 75;
// Bounds against hostile streams, whose cost libjpeg does not bound: the picture's size (the
// rows a caller allocates for it), libjpeg's own working memory (enough for the coefficients
// of the largest picture allowed), and the scans of a multi-scan stream (each one walks the
// whole coefficient buffer again).
constexpr JDIMENSION kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t{1} << 26;
constexpr long kMaxWorkingMemory = 512L * 1024 * 1024;
constexpr int kMaxScans = 64;
constexpr int kRowBatch = 16;

struct ErrorTrap {
    jpeg_error_mgr manager;
    jmp_buf jump;
    IJLERR code;      // the result to give when the exit callback jumps
    bool endOfInput;  // the data ran out and libjpeg went on with an end marker of its own
};

[[noreturn]] void ExitToCaller(j_common_ptr info) {
    ErrorTrap* const trap = reinterpret_cast<ErrorTrap*>(info->err);
    if (trap->code == IJL_OK) trap->code = IJL_ERR_DATA;
    std::longjmp(trap->jump, 1);
}

// The warnings of data missing from a scan or corrupt in it, after which libjpeg goes on with
// made-up blocks (grey where data is missing). Others are harmless: bytes between a scan and
// the next marker, markers with odd contents, a JFIF revision that is not known.
bool MeansBadData(int code) {
    switch (code) {
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
        case JWRN_MUST_RESYNC:
        case JWRN_BOGUS_PROGRESSION:
            return true;
        default:
            return false;
    }
}

// Warnings are kept quiet. Bad data fails the request at once; the end of the input is
// remembered, since a stream may lack no more than its end marker (see HoldsWholePicture).
void NoteMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    ErrorTrap* const trap = reinterpret_cast<ErrorTrap*>(info->err);
    info->err->num_warnings++;
    if (info->err->msg_code == JWRN_JPEG_EOF) {
        trap->endOfInput = true;
    } else if (MeansBadData(info->err->msg_code)) {
        trap->code = IJL_ERR_DATA;
        info->err->error_exit(info);
    }
}

void InstallTrap(ErrorTrap& trap) {
    jpeg_std_error(&trap.manager);
    trap.manager.error_exit = ExitToCaller;
    trap.manager.emit_message = NoteMessage;
    trap.code = IJL_OK;
    trap.endOfInput = false;
}

// Watches the scans as libjpeg reads them: fails a stream of too many, and notes which
// components the scans carried.
struct ScanWatch {
    jpeg_progress_mgr progress;  // first, so libjpeg's pointer to it leads back here
    uint32_t scannedComponents;  // bit c: a scan carried component c
};

void WatchScans(j_common_ptr common) {
    const j_decompress_ptr info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number > kMaxScans) {
        reinterpret_cast<ErrorTrap*>(info->err)->code = IJL_ERR_DATA;
        info->err->error_exit(common);
    }
    ScanWatch* const watch = reinterpret_cast<ScanWatch*>(info->progress);
    for (int i = 0; i < info->comps_in_scan; ++i)
        watch->scannedComponents |= 1u << info->cur_comp_info[i]->component_index;
}

// Whether the data that arrived holds the whole picture: every component was in a scan (else
// libjpeg makes it up) and, when the data ran out before the end marker, every coefficient of
// a progressive stream came to its full precision (else the stream was cut between scans).
// Must be called before the decoder finishes, while it still holds the coefficients' state.
bool HoldsWholePicture(const jpeg_decompress_struct& info, uint32_t scannedComponents,
                       bool endOfInput) {
    const uint32_t every = (1u << info.num_components) - 1;
    if ((scannedComponents & every) != every) return false;
    if (!endOfInput || !info.progressive_mode) return true;
    for (int c = 0; c < info.num_components; ++c)
        for (int k = 0; k < DCTSIZE2; ++k)
            if (info.coef_bits[c][k] != 0) return false;
    return true;
}

bool IsInitialised(const JPEG_CORE_PROPERTIES* properties) {
    return properties && properties->jinitialised == kInitialisedMark;
}

IJL_COLOR ColorOfStream(J_COLOR_SPACE space, int components) {
    if (space == JCS_GRAYSCALE && components == 1) return IJL_G;
    if ((space == JCS_YCbCr || space == JCS_RGB) && components == 3) return IJL_YCBCR;
    return IJL_OTHER;
}

// The DIB layouts the library gives and takes: grey bytes or blue-green-red triples.
bool DibLayout(DWORD channels, IJL_COLOR color, J_COLOR_SPACE* space) {
    if (channels == 1 && color == IJL_G) {
        *space = JCS_GRAYSCALE;
        return true;
    }
    if (channels == 3 && color == IJL_BGR) {
        *space = JCS_EXT_BGR;
        return true;
    }
    return false;
}

struct Decoder {
    jpeg_decompress_struct info;
    ErrorTrap trap;
    ScanWatch watch;
};

struct Encoder {
    jpeg_compress_struct info;
    ErrorTrap trap;
};

void Create(jpeg_decompress_struct& info) {
    jpeg_create_decompress(&info);
}
void Create(jpeg_compress_struct& info) {
    jpeg_create_compress(&info);
}
void Destroy(jpeg_decompress_struct& info) {
    jpeg_destroy_decompress(&info);
}
void Destroy(jpeg_compress_struct& info) {
    jpeg_destroy_compress(&info);
}

// Runs body(coder) on a newly created Decoder or Encoder with the trap set, and destroys the
// coder after it; a libjpeg error jumps back here, destroys it and gives the trap's code. The
// jump needs this frame to outlive the body, hence a wrapper rather than a set-up helper. An
// error skips the body's locals, so they must need no destructors.
template <class Coder, class Body>
IJLERR UnderTrap(Body body) {
    Coder coder;
    InstallTrap(coder.trap);
    coder.info.err = &coder.trap.manager;
    if (setjmp(coder.trap.jump)) {
        Destroy(coder.info);
        return coder.trap.code;
    }
    Create(coder.info);
    const IJLERR result = body(coder);
    Destroy(coder.info);
    return result;
}

// Opens the stream of the block and reads its header; refuses pictures beyond the bounds and
// arithmetic-coded data, whose decoder fills missing data with zeros without a warning, so a
// cut stream could not be told from a whole one. Must be called under the trap's jump.
IJLERR ReadStreamHeader(Decoder& decoder, const JPEG_CORE_PROPERTIES* properties) {
    decoder.info.mem->max_memory_to_use = kMaxWorkingMemory;
    jpeg_mem_src(&decoder.info, properties->JPGBytes, properties->JPGSizeBytes);
    const int header = jpeg_read_header(&decoder.info, FALSE);
    if (decoder.trap.endOfInput) return IJL_ERROR_EOF;
    // A stream of tables alone describes no picture.
    if (header != JPEG_HEADER_OK) return IJL_ERR_NO_IMAGE;
    const JDIMENSION width = decoder.info.image_width;
    const JDIMENSION height = decoder.info.image_height;
    if (width > kMaxSide || height > kMaxSide || uint64_t{width} * height > kMaxPixels)
        return IJL_MEMORY_ERROR;
    if (decoder.info.arith_code) return IJL_ERR_DATA;
    return IJL_OK;
}

IJLERR ReadParams(JPEG_CORE_PROPERTIES* properties) {
    return UnderTrap<Decoder>([properties](Decoder& decoder) {
        const IJLERR result = ReadStreamHeader(decoder, properties);
        if (result == IJL_OK) {
            properties->JPGWidth = decoder.info.image_width;
            properties->JPGHeight = decoder.info.image_height;
            properties->JPGChannels = static_cast<DWORD>(decoder.info.num_components);
            properties->JPGColor =
                ColorOfStream(decoder.info.jpeg_color_space, decoder.info.num_components);
        }
        return result;
    });
}

// The request must describe the stream as it is: its colour data (grey or three-channel; CMYK
// and YCCK are refused) and its size.
IJLERR CheckDecodeRequest(const jpeg_decompress_struct& info,
                          const JPEG_CORE_PROPERTIES* properties, J_COLOR_SPACE* output) {
    const IJL_COLOR stream = ColorOfStream(info.jpeg_color_space, info.num_components);
    if (stream == IJL_OTHER || properties->JPGColor != stream) return IJL_INVALID_JPEG_PROPERTIES;
    if (!DibLayout(properties->DIBChannels, properties->DIBColor, output))
        return IJL_UNSUPPORTED_BYTES_PER_PIXEL;
    if (properties->DIBWidth != info.image_width || properties->DIBHeight <= 0 ||
        static_cast<JDIMENSION>(properties->DIBHeight) != info.image_height)
        return IJL_INVALID_JPEG_PROPERTIES;
    return IJL_OK;
}

// The strip of rows handed to a sink. Its rows start 8 bytes past a 32-byte boundary (libjpeg's
// large blocks start on one), a multiple of 32 bytes apart: libjpeg-turbo writes rows that
// start on a boundary with non-temporal stores, which bypass the cache the sink reads from.
constexpr size_t kStripAlignment = 32;
constexpr size_t kStripOffset = 8;

size_t StripPitch(size_t stride) {
    return (stride + kStripAlignment - 1) / kStripAlignment * kStripAlignment;
}

// The strip is the decoder's, so an error frees it with the decoder.
BYTE* NewStrip(jpeg_decompress_struct& info, size_t pitch) {
    void* const block = info.mem->alloc_large(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                              kRowBatch * pitch + kStripAlignment);
    return static_cast<BYTE*>(block) + kStripOffset;
}

IJLERR ReadWholeImage(JPEG_CORE_PROPERTIES* properties) {
    if (!properties->DIBBytes && !properties->DIBSink) return IJL_INVALID_JPEG_PROPERTIES;
    return UnderTrap<Decoder>([properties](Decoder& decoder) {
        decoder.watch = ScanWatch{};
        decoder.watch.progress.progress_monitor = WatchScans;
        decoder.info.progress = &decoder.watch.progress;

        IJLERR result = ReadStreamHeader(decoder, properties);
        J_COLOR_SPACE output = JCS_UNKNOWN;
        if (result == IJL_OK) result = CheckDecodeRequest(decoder.info, properties, &output);
        if (result != IJL_OK) return result;

        decoder.info.out_color_space = output;
        jpeg_start_decompress(&decoder.info);
        const size_t rowBytes = static_cast<size_t>(properties->DIBWidth) * properties->DIBChannels;
        const size_t stride = rowBytes + properties->DIBPadBytes;
        // Rows go straight to the DIB, or into a strip that the sink takes while it is still
        // in the cache.
        const IJL_DIB_SINK sink = properties->DIBSink;
        const size_t pitch = sink ? StripPitch(stride) : stride;
        BYTE* const strip = sink ? NewStrip(decoder.info, pitch) : nullptr;
        while (decoder.info.output_scanline < decoder.info.output_height) {
            const JDIMENSION row = decoder.info.output_scanline;
            const JDIMENSION left = decoder.info.output_height - row;
            const JDIMENSION batch = left < kRowBatch ? left : kRowBatch;
            BYTE* const base = sink ? strip : properties->DIBBytes + row * stride;
            JSAMPROW rows[kRowBatch];
            for (JDIMENSION k = 0; k < batch; ++k) rows[k] = base + k * pitch;
            const JDIMENSION read = jpeg_read_scanlines(&decoder.info, rows, batch);
            if (properties->DIBPadBytes)
                for (JDIMENSION k = 0; k < read; ++k)
                    std::memset(rows[k] + rowBytes, 0, properties->DIBPadBytes);
            if (sink && read > 0)
                sink(properties->DIBSinkContext, strip, static_cast<DWORD>(pitch), row, read);
        }
        // Read on to the end marker, then check that no part of the picture was made up.
        int reached = JPEG_SUSPENDED;
        do {
            reached = jpeg_consume_input(&decoder.info);
        } while (reached != JPEG_REACHED_EOI && reached != JPEG_SUSPENDED);
        if (!HoldsWholePicture(decoder.info, decoder.watch.scannedComponents,
                               decoder.trap.endOfInput))
            return decoder.trap.endOfInput ? IJL_ERROR_EOF : IJL_ERR_DATA;
        jpeg_finish_decompress(&decoder.info);
        return IJL_OK;
    });
}

IJLERR CheckEncodeRequest(const JPEG_CORE_PROPERTIES* properties, J_COLOR_SPACE* input,
                          J_COLOR_SPACE* stream) {
    if (!properties->JPGFile || !properties->JPGFile[0]) return IJL_INVALID_FILENAME;
    if (!properties->DIBBytes || properties->DIBWidth == 0 || properties->DIBHeight <= 0 ||
        properties->DIBWidth > JPEG_MAX_DIMENSION || properties->DIBHeight > JPEG_MAX_DIMENSION)
        return IJL_INVALID_JPEG_PROPERTIES;
    if (!DibLayout(properties->DIBChannels, properties->DIBColor, input))
        return IJL_UNSUPPORTED_BYTES_PER_PIXEL;
    if (properties->JPGWidth != properties->DIBWidth ||
        properties->JPGHeight != static_cast<DWORD>(properties->DIBHeight))
        return IJL_INVALID_JPEG_PROPERTIES;
    if (properties->JPGColor == IJL_G && properties->JPGChannels == 1) {
        *stream = JCS_GRAYSCALE;
    } else if (properties->JPGColor == IJL_YCBCR && properties->JPGChannels == 3 &&
               *input == JCS_EXT_BGR) {
        *stream = JCS_YCbCr;
    } else {
        return IJL_INVALID_JPEG_PROPERTIES;
    }
    return IJL_OK;
}

// Encodes the rows into an open stream.
IJLERR EncodeInto(FILE* file, const JPEG_CORE_PROPERTIES* properties, J_COLOR_SPACE input,
                  J_COLOR_SPACE stream) {
    return UnderTrap<Encoder>([=](Encoder& encoder) {
        jpeg_stdio_dest(&encoder.info, file);
        encoder.info.image_width = properties->DIBWidth;
        encoder.info.image_height = static_cast<JDIMENSION>(properties->DIBHeight);
        encoder.info.input_components = static_cast<int>(properties->DIBChannels);
        encoder.info.in_color_space = input;
        jpeg_set_defaults(&encoder.info);
        jpeg_set_colorspace(&encoder.info, stream);
        const DWORD quality = properties->jquality;
        jpeg_set_quality(
            &encoder.info,
            quality >= 1 && quality <= 100 ? static_cast<int>(quality) : kDefaultQuality, TRUE);
        jpeg_start_compress(&encoder.info, TRUE);
        const size_t stride = static_cast<size_t>(properties->DIBWidth) * properties->DIBChannels +
                              properties->DIBPadBytes;
        while (encoder.info.next_scanline < encoder.info.image_height) {
            JSAMPROW row = properties->DIBBytes + encoder.info.next_scanline * stride;
            jpeg_write_scanlines(&encoder.info, &row, 1);
        }
        jpeg_finish_compress(&encoder.info);
        return IJL_OK;
    });
}

// Writes through a save stream, so a failed write never destroys the previous file.
IJLERR WriteWholeImage(const JPEG_CORE_PROPERTIES* properties) {
    J_COLOR_SPACE input = JCS_UNKNOWN;
    J_COLOR_SPACE stream = JCS_UNKNOWN;
    const IJLERR check = CheckEncodeRequest(properties, &input, &stream);
    if (check != IJL_OK) return check;

    FILE* const file = DvOpenSave(properties->JPGFile);
    if (!file) return IJL_FILE_ERROR;
    IJLERR result = EncodeInto(file, properties, input, stream);
    // A write that failed is a file error, however the encoder ended.
    if (std::ferror(file)) result = IJL_FILE_ERROR;
    if (result != IJL_OK) {
        DvDiscardStream(file);
        return result;
    }
    return std::fclose(file) == 0 ? IJL_OK : IJL_FILE_ERROR;
}

}  // namespace

extern "C" {

IJLERR ijlInit(JPEG_CORE_PROPERTIES* properties) {
    if (!properties) return IJL_INVALID_JPEG_PROPERTIES;
    *properties = JPEG_CORE_PROPERTIES{};
    properties->DIBChannels = 3;
    properties->DIBColor = IJL_BGR;
    properties->JPGChannels = 3;
    properties->JPGColor = IJL_YCBCR;
    properties->jquality = kDefaultQuality;
    properties->jinitialised = kInitialisedMark;
    return IJL_OK;
}

IJLERR ijlFree(JPEG_CORE_PROPERTIES* properties) {
    if (properties) properties->jinitialised = 0;
    return IJL_OK;
}

IJLERR ijlRead(JPEG_CORE_PROPERTIES* properties, IJLIOTYPE mode) {
    if (!IsInitialised(properties)) return IJL_INVALID_JPEG_PROPERTIES;
    if (!properties->JPGBytes || properties->JPGSizeBytes == 0) return IJL_INVALID_JPEG_PROPERTIES;
    switch (mode) {
        case IJL_JBUFF_READPARAMS:
            return ReadParams(properties);
        case IJL_JBUFF_READWHOLEIMAGE:
            return ReadWholeImage(properties);
        default:
            return IJL_INVALID_JPEG_PROPERTIES;
    }
}

IJLERR ijlWrite(JPEG_CORE_PROPERTIES* properties, IJLIOTYPE mode) {
    if (!IsInitialised(properties)) return IJL_INVALID_JPEG_PROPERTIES;
    if (mode != IJL_JFILE_WRITEWHOLEIMAGE) return IJL_INVALID_JPEG_PROPERTIES;
    return WriteWholeImage(properties);
}

}  // extern "C"
