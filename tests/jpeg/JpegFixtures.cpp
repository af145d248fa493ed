#include "JpegFixtures.h"

#include <cstdio>
#include <cstdlib>

namespace fixtures {

std::vector<uint8_t> TestPicture(int width, int height, int components) {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * components);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                rows[(static_cast<size_t>(y) * width + x) * components + c] =
                    static_cast<uint8_t>(40 + (x * 160) / width + (c * 30) - (y * 30) / height);
    return rows;
}

std::vector<uint8_t> MakeStream(const StreamSpec& spec) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(spec.width);
    info.image_height = static_cast<JDIMENSION>(spec.height);
    info.input_components = spec.components;
    info.in_color_space = spec.input;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, spec.stored);
    jpeg_set_quality(&info, 95, TRUE);
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    if (spec.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const std::vector<uint8_t> rows = TestPicture(spec.width, spec.height, spec.components);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(rows.data()) +
                       static_cast<size_t>(info.next_scanline) * spec.width * spec.components;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> stream(buffer, buffer + size);
    std::free(buffer);
    return stream;
}

std::vector<uint8_t> MakeTablesOnlyStream() {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 8;
    info.image_height = 8;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_write_tables(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> stream(buffer, buffer + size);
    std::free(buffer);
    return stream;
}

}  // namespace fixtures
