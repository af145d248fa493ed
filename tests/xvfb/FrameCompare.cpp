// Finds a window's client area in a screenshot of the X screen and checks that it shows one of
// the frames the engine drew headless, with a menu bar above it.
//
//   xvfb_frame_compare SCREEN.png LEFT TOP WIDTH HEIGHT FRAME.png...
//
// LEFT, TOP, WIDTH and HEIGHT are the window's outer geometry. The client area lies below the
// menu bar, so the program tries every menu-bar height and reports the first that shows a frame
// pixel for pixel over the rows both have. Exit status 0 when found, 1 when not, 2 on bad input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PngPicture.h"

namespace {

// Whether the screen, from (left, top), shows the frame's top rows (width by rows pixels).
bool Shows(const Picture& screen, const int left, const int top, const Picture& frame,
           const int width, const int rows) {
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) {
            if (screen.At(left + x, top + y) != frame.At(x, y)) return false;
        }
    }
    return true;
}

int DistinctColours(const Picture& screen, const int left, const int top, const int width,
                    const int rows) {
    std::set<uint32_t> colours;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < width; ++x) colours.insert(screen.At(left + x, top + y));
    }
    return static_cast<int>(colours.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: %s SCREEN.png LEFT TOP WIDTH HEIGHT FRAME.png...\n", argv[0]);
        return 2;
    }
    Picture screen;
    if (!LoadPng(argv[1], &screen)) return 2;
    const int left = std::atoi(argv[2]);
    const int top = std::atoi(argv[3]);
    const int width = std::atoi(argv[4]);
    const int height = std::atoi(argv[5]);
    if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > screen.width ||
        top + height > screen.height) {
        std::fprintf(stderr, "window %dx%d at (%d, %d) is not on the %dx%d screen\n", width, height,
                     left, top, screen.width, screen.height);
        return 2;
    }
    std::vector<Picture> frames;
    for (int i = 6; i < argc; ++i) {
        frames.emplace_back();
        if (!LoadPng(argv[i], &frames.back())) return 2;
    }
    for (int bar = 1; bar < height / 2; ++bar) {
        for (size_t f = 0; f < frames.size(); ++f) {
            const Picture& frame = frames[f];
            const int columns = std::min(width, frame.width);
            const int rows = std::min(height - bar, frame.height);
            if (columns <= 0 || rows <= 0 ||
                !Shows(screen, left, top + bar, frame, columns, rows)) {
                continue;
            }
            // A menu bar holds text: more than a plain band of one or two colours.
            const int colours = DistinctColours(screen, left, top, width, bar);
            std::printf(
                "client area at (%d, %d) shows %s over %dx%d pixels; menu bar of %d rows "
                "with %d colours\n",
                left, top + bar, argv[6 + f], columns, rows, bar, colours);
            return colours > 2 ? 0 : 1;
        }
    }
    std::printf("no frame found in the window at (%d, %d)\n", left, top);
    return 1;
}
