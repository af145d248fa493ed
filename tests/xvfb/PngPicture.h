// A PNG file (a screenshot of the X screen, a frame written headless) as 0xRRGGBB pixels, read
// with cairo, for the programs that check what the screen shows.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
    uint32_t At(const int x, const int y) const {
        return pixels[static_cast<size_t>(y) * width + x];
    }
};

// False, after a line on standard error, when the file cannot be read.
inline bool LoadPng(const char* path, Picture* out) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        cairo_surface_flush(surface);
        out->width = cairo_image_surface_get_width(surface);
        out->height = cairo_image_surface_get_height(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        const unsigned char* data = cairo_image_surface_get_data(surface);
        out->pixels.resize(static_cast<size_t>(out->width) * out->height);
        for (int y = 0; y < out->height; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            for (int x = 0; x < out->width; ++x) {
                out->pixels[static_cast<size_t>(y) * out->width + x] = row[x] & 0xFFFFFF;
            }
        }
    }
    cairo_surface_destroy(surface);
    if (!ok) std::fprintf(stderr, "cannot read %s\n", path);
    return ok;
}
