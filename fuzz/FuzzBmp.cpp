// Any file given to the BMP loader, under each kind of request the engine makes: it loads or
// fails with a result code, and never reads or writes outside its blocks.
#include <PlatformTesting.h>

#include <cstdint>
#include <cstring>

#include "BmpImage.h"
#include "FuzzFile.h"

namespace {

struct Request {
    bool rowOrder;
    bool convert;
    uint8_t bits;
};
constexpr Request kRequests[] = {
    {false, false, 0}, {false, true, 16}, {true, true, 16}, {false, true, 24}, {true, true, 8},
};

// Reads every pixel that DV_AddSprite copies from the record (width x height at the record's
// depth), so a record that claims more than it holds shows up under the sanitizers.
void Touch(const _IMAGEDATA& image) {
    const size_t bytes = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) *
                         (image.header->biBitCount / 8u);
    volatile uint8_t sum = 0;
    for (size_t i = 0; i < bytes; ++i) sum = sum + image.pixels[i];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* const path = fuzzing::WriteInput(data, size);
    CBmpImage image;
    for (const Request& request : kRequests) {
        const LONG result = image.LoadBmp(path, request.rowOrder, request.convert, request.bits);
        if (result == 1 && request.convert) Touch(*image.GetImageData());
        if (result != 1 && result != 0 && result != -1 && result != -2) __builtin_trap();
        // The file is there whole, so every failure leaves the record empty.
        if (result != 1 && !fuzzing::IsEmpty(*image.GetImageData())) __builtin_trap();
    }
    dvtest::ClearMessageBoxLog();
    return 0;
}
