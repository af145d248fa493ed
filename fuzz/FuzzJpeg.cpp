// Any file given to the JPEG loader: it decodes or fails with a result code, and never reads
// or writes outside its blocks, whatever the stream holds.
#include <PlatformTesting.h>

#include <cstdint>

#include "FuzzFile.h"
#include "JpegImage.h"

namespace {

struct Request {
    bool rowOrder;
    uint8_t bits;
};
constexpr Request kRequests[] = {{false, 16}, {true, 24}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* const path = fuzzing::WriteInput(data, size);
    CJpegImage image;
    for (const Request& request : kRequests) {
        const LONG result = image.LoadJpgFile(path, request.rowOrder, true, request.bits, 1);
        if (result == 1) {
            const _IMAGEDATA& record = *image.GetImageData();
            volatile uint8_t sum = 0;
            const size_t bytes = static_cast<size_t>(record.width) *
                                 static_cast<size_t>(record.height) *
                                 (record.header->biBitCount / 8u);
            for (size_t i = 0; i < bytes; ++i) sum = sum + record.pixels[i];
        } else if ((result != 0 && result != -1 && result != -2) ||
                   !fuzzing::IsEmpty(*image.GetImageData())) {
            // Any other code, or a failure that leaves part of a picture in the record.
            __builtin_trap();
        }
    }
    dvtest::ClearMessageBoxLog();
    return 0;
}
