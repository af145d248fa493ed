// Text drawing of the DCs: one renderer for every pixel store a DC can reach (a window's
// 32-bit XRGB client store, DIB sections of 16, 24 and 32 bits, a 16-bit DirectDraw surface),
// the same on every back end. Text is laid out with Pango in a fixed system font and drawn
// without anti-aliasing, as the original's bitmap system font was, so results are exact.
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

namespace dvplatform {

enum class PixelLayout : uint8_t {
    Xrgb32,  // 0x00RRGGBB in a native 32-bit word (cairo's RGB24)
    Bgr24,   // blue, green, red bytes
    Rgb565,
    Rgb555,
};

// A pixel store seen top row first: pitch is the byte step to the row below (negative for a
// store kept bottom row first, with top pointing at the top row's first byte).
struct PixelStore {
    uint8_t* top;
    int32_t width;
    int32_t height;
    ptrdiff_t pitch;
    PixelLayout layout;
};

// The text attributes of a DC.
struct TextState {
    COLORREF textColor;
    COLORREF backColor;
    int backMode;  // OPAQUE fills the text's cell box with backColor, TRANSPARENT does not
};

// A new DC's state: black text on an opaque white background.
constexpr TextState kDefaultTextState{RGB(0, 0, 0), RGB(255, 255, 255), OPAQUE};

// Draws length bytes of UTF-8 text with its cell box's top-left corner at (x, y), clipped to
// the store. False when the arguments are unusable (no store, no text, negative length).
bool RenderText(const PixelStore& store, int x, int y, const char* text, int length,
                const TextState& state);

// The cell box of the text in the system font: advance width and line height in pixels.
SIZE MeasureText(const char* text, int length);

}  // namespace dvplatform
