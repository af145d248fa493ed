// LoadBitmapA: a program's bitmap resource as a new 32-bit DIB section, which the caller
// deletes with DeleteObject.
#include <windows.h>

#include <cstring>

#include <dravik_resources.h>

#include "win32/user/Resources.h"

namespace {

// The largest side of a bitmap resource that is made (its text rows are the program's own).
constexpr int kLargestSide = 4096;

}  // namespace

extern "C" HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    const DvBitmapResource* resource = dvplatform::FindBitmapResource(instance, name);
    if (!resource) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    if (resource->width <= 0 || resource->height <= 0 || resource->width > kLargestSide ||
        resource->height > kLargestSide) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = resource->width;
    info.bmiHeader.biHeight = -resource->height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* pixels = static_cast<uint32_t*>(bits);
    for (int y = 0; y < resource->height; ++y) {
        const std::string* row =
            y < static_cast<int>(resource->rows.size()) ? &resource->rows[y] : nullptr;
        for (int x = 0; x < resource->width; ++x) {
            const int index =
                row && x < static_cast<int>(row->size()) ? dvplatform::PaletteIndexOf((*row)[x]) : -1;
            // B, G, R, unused: the palette's 0xAARRGGBB without its alpha.
            pixels[static_cast<size_t>(y) * resource->width + x] =
                dvplatform::PaletteColour(index) & 0x00FFFFFF;
        }
    }
    return bitmap;
}
