/*
 * Computes a smooth gradient and has it encoded as JPEG; calling TestPicture with a spec's size
 * and component count gives the very samples that MakeStream encoded.
 */
#include "JpegFixtures.h"

#include <cstring>

#include "PictureWriters.h"

namespace fixtures {

std::vector<uint8_t> TestPicture(int width, int height, int components) {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * components);
    // Values rise to the right, fall downwards and step by 30 per component: in an 8 x 8 picture,
    // x 4, y 4, component 1 gives 40 + 80 + 30 - 15 = 135.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                rows[(static_cast<size_t>(y) * width + x) * components + c] =
                    static_cast<uint8_t>(40 + (x * 160) / width + (c * 30) - (y * 30) / height);
    return rows;
}

std::vector<uint8_t> MakeStream(const StreamSpec& spec) {
    const std::vector<uint8_t> rows = TestPicture(spec.width, spec.height, spec.components);
    const size_t rowBytes = static_cast<size_t>(spec.width) * spec.components;
    return picture_writers::EncodeJpeg(
        {spec.width, spec.height, spec.components, spec.input, spec.stored, 95, false,
         spec.progressive},
        [&](uint8_t* row, int y) {
            std::memcpy(row, rows.data() + static_cast<size_t>(y) * rowBytes, rowBytes);
        });
}

std::vector<uint8_t> MakeTablesOnlyStream() {
    picture_writers::JpegMemoryEncoder encoder(8, 8, 3, JCS_RGB);
    // Compression is never started here, so the 8 x 8 size does not reach the stream.
    jpeg_write_tables(&encoder.info);
    return encoder.Take();
}

}  // namespace fixtures
