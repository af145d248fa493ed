// Finds the button images of the MFC sample host's toolbar in a screenshot of the X screen:
// the images are the host's own bitmap 128 (linked from its resources), 16 x 15 pixels each,
// side by side, and a button shows its image pixel for pixel.
//
//   xvfb_toolbar_find SCREEN.png LEFT TOP WIDTH HEIGHT INDEX...
//
// LEFT, TOP, WIDTH and HEIGHT are the window's outer geometry; INDEX is an image's place in the
// bitmap (0: new ... 7: about). Prints where each image is on the screen (its middle) or that
// it is missing. Exit status 0 when every image is found, 1 when one is not, 2 on bad input.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "PngPicture.h"

namespace {

constexpr int kImageWidth = 16;
constexpr int kImageHeight = 15;
constexpr UINT kToolbarBitmap = 128;

// One image of the toolbar's bitmap, read through the platform as the host loads it.
bool LoadImage(const int index, Picture* out) {
    HBITMAP bitmap = LoadBitmapA(DvProgramInstance(), MAKEINTRESOURCEA(kToolbarBitmap));
    if (!bitmap) return false;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    out->width = kImageWidth;
    out->height = kImageHeight;
    out->pixels.resize(static_cast<size_t>(kImageWidth) * kImageHeight);
    for (int y = 0; y < kImageHeight; ++y) {
        for (int x = 0; x < kImageWidth; ++x) {
            const COLORREF colour = GetPixel(dc, index * kImageWidth + x, y);
            out->pixels[static_cast<size_t>(y) * kImageWidth + x] =
                (static_cast<uint32_t>(GetRValue(colour)) << 16) |
                (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
        }
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return true;
}

bool MatchesAt(const Picture& screen, const Picture& image, const int left, const int top) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (screen.At(left + x, top + y) != image.At(x, y)) return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: %s SCREEN.png LEFT TOP WIDTH HEIGHT INDEX...\n", argv[0]);
        return 2;
    }
    Picture screen;
    if (!LoadPng(argv[1], &screen)) return 2;
    const int left = std::max(std::atoi(argv[2]), 0);
    const int top = std::max(std::atoi(argv[3]), 0);
    const int right = std::min(left + std::atoi(argv[4]), screen.width);
    const int bottom = std::min(top + std::atoi(argv[5]), screen.height);
    int missing = 0;
    for (int arg = 6; arg < argc; ++arg) {
        const int index = std::atoi(argv[arg]);
        Picture image;
        if (index < 0 || index > 7 || !LoadImage(index, &image)) {
            std::fprintf(stderr, "no image %s in the toolbar's bitmap\n", argv[arg]);
            return 2;
        }
        bool found = false;
        for (int y = top; !found && y + image.height <= bottom; ++y) {
            for (int x = left; !found && x + image.width <= right; ++x) {
                if (!MatchesAt(screen, image, x, y)) continue;
                std::printf("image %d at %d %d\n", index, x + image.width / 2,
                            y + image.height / 2);
                found = true;
            }
        }
        if (!found) {
            std::printf("image %d missing\n", index);
            ++missing;
        }
    }
    return missing == 0 ? 0 : 1;
}
