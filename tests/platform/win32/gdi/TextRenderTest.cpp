// The DCs' text renderer: the default state's opaque cell box, the same glyph pixels in every
// pixel layout and row order, clipping to the store, and the refused arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "win32/gdi/Text.h"

namespace {

using dvplatform::kDefaultTextState;
using dvplatform::MeasureText;
using dvplatform::PixelLayout;
using dvplatform::PixelStore;
using dvplatform::RenderText;
using dvplatform::TextState;

constexpr uint32_t kMarker32 = 0x00123456;

// A store of one layout with its own pixels, seen top row first.
struct Store {
    std::vector<uint8_t> bytes;
    PixelStore view{};

    Store(int width, int height, PixelLayout layout, bool bottomUp = false) {
        const int bytesPerPixel = layout == PixelLayout::Xrgb32  ? 4
                                  : layout == PixelLayout::Bgr24 ? 3
                                                                 : 2;
        const ptrdiff_t rowBytes = (ptrdiff_t{width} * bytesPerPixel + 3) & ~ptrdiff_t{3};
        bytes.assign(static_cast<size_t>(rowBytes * height), 0x5A);
        uint8_t* top = bytes.data() + (bottomUp ? rowBytes * (height - 1) : 0);
        view = PixelStore{top, width, height, bottomUp ? -rowBytes : rowBytes, layout};
    }
    uint32_t At(int x, int y) const {
        const uint8_t* p = view.top + y * view.pitch;
        switch (view.layout) {
            case PixelLayout::Xrgb32: {
                uint32_t v;
                std::memcpy(&v, p + x * 4, 4);
                return v;
            }
            case PixelLayout::Bgr24:
                return p[x * 3] | (p[x * 3 + 1] << 8) | (p[x * 3 + 2] << 16);
            default: {
                uint16_t v;
                std::memcpy(&v, p + x * 2, 2);
                return v;
            }
        }
    }
    bool Draw(int x, int y, const std::string& text, const TextState& state = kDefaultTextState) {
        return RenderText(view, x, y, text.data(), static_cast<int>(text.size()), state);
    }
};

Store Fill32(int width, int height) {
    Store store(width, height, PixelLayout::Xrgb32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::memcpy(store.view.top + y * store.view.pitch + x * 4, &kMarker32, 4);
    return store;
}

const std::string kStatus = "80, 32, 64";

TEST(TextRender, DefaultStateFillsTheCellBoxAndDrawsBlackText) {
    const SIZE box = MeasureText(kStatus.data(), static_cast<int>(kStatus.size()));
    ASSERT_GT(box.cx, 0);
    ASSERT_GT(box.cy, 0);
    // A fixed font: every character of the line has the same advance.
    EXPECT_EQ(box.cx % static_cast<LONG>(kStatus.size()), 0);

    Store store = Fill32(box.cx + 10, box.cy + 6);
    ASSERT_TRUE(store.Draw(3, 2, kStatus));
    int black = 0;
    for (int y = 0; y < store.view.height; ++y) {
        for (int x = 0; x < store.view.width; ++x) {
            const uint32_t pixel = store.At(x, y);
            const bool inBox = x >= 3 && x < 3 + box.cx && y >= 2 && y < 2 + box.cy;
            if (!inBox) {
                ASSERT_EQ(pixel, kMarker32) << x << "," << y;
                continue;
            }
            ASSERT_TRUE(pixel == 0xFFFFFFu || pixel == 0) << x << "," << y;
            black += pixel == 0;
        }
    }
    EXPECT_GT(black, 20);

    // The same call again gives the same pixels.
    Store again = Fill32(box.cx + 10, box.cy + 6);
    ASSERT_TRUE(again.Draw(3, 2, kStatus));
    EXPECT_EQ(again.bytes, store.bytes);
}

struct LayoutCase {
    const char* name;
    PixelLayout layout;
    bool bottomUp;
    uint32_t white;
    uint32_t red;
};

TEST(TextRender, EveryLayoutAndRowOrderGetsTheSameGlyphs) {
    const SIZE box = MeasureText(kStatus.data(), static_cast<int>(kStatus.size()));
    Store reference = Fill32(box.cx, box.cy);
    ASSERT_TRUE(reference.Draw(0, 0, kStatus));

    const LayoutCase cases[] = {
        {"xrgb32 bottom-up", PixelLayout::Xrgb32, true, 0xFFFFFF, 0xFF0000},
        {"bgr24", PixelLayout::Bgr24, false, 0xFFFFFF, 0xFF0000},
        {"565", PixelLayout::Rgb565, false, 0xFFFF, 0xF800},
        {"555 bottom-up", PixelLayout::Rgb555, true, 0x7FFF, 0x7C00},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        Store store(box.cx, box.cy, c.layout, c.bottomUp);
        // Red text on the default white background.
        ASSERT_TRUE(
            store.Draw(0, 0, kStatus, TextState{RGB(255, 0, 0), RGB(255, 255, 255), OPAQUE}));
        for (int y = 0; y < box.cy; ++y)
            for (int x = 0; x < box.cx; ++x)
                ASSERT_EQ(store.At(x, y), reference.At(x, y) == 0 ? c.red : c.white)
                    << x << "," << y;
    }
}

TEST(TextRender, TransparentModeKeepsTheBackground) {
    const SIZE box = MeasureText(kStatus.data(), static_cast<int>(kStatus.size()));
    Store opaque = Fill32(box.cx, box.cy);
    ASSERT_TRUE(opaque.Draw(0, 0, kStatus));
    Store clear = Fill32(box.cx, box.cy);
    ASSERT_TRUE(
        clear.Draw(0, 0, kStatus, TextState{RGB(0, 0, 0), RGB(255, 255, 255), TRANSPARENT}));
    for (int y = 0; y < box.cy; ++y)
        for (int x = 0; x < box.cx; ++x)
            ASSERT_EQ(clear.At(x, y), opaque.At(x, y) == 0 ? 0u : kMarker32) << x << "," << y;
}

TEST(TextRender, ClipsToTheStore) {
    const SIZE box = MeasureText(kStatus.data(), static_cast<int>(kStatus.size()));
    // The whole line on a store with a margin of 8 on every side.
    Store whole = Fill32(box.cx + 16, box.cy + 16);
    ASSERT_TRUE(whole.Draw(8, 8, kStatus));

    struct Window {
        int x, y, width, height;
    };
    const Window windows[] = {
        {3, 5, box.cx / 2, box.cy / 2},  // a store inside the line
        {0, 0, 12, 10},                  // the line starts above and left of the store
        {box.cx, box.cy, 16, 16},        // only its bottom-right corner shows
        {box.cx + 16, 0, 16, 16},        // entirely to the right
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(testing::Message() << w.x << "," << w.y);
        Store part = Fill32(w.width, w.height);
        ASSERT_TRUE(part.Draw(8 - w.x, 8 - w.y, kStatus));
        for (int y = 0; y < w.height; ++y)
            for (int x = 0; x < w.width; ++x) {
                const int wx = w.x + x, wy = w.y + y;
                const bool inside = wx < whole.view.width && wy < whole.view.height;
                ASSERT_EQ(part.At(x, y), inside ? whole.At(wx, wy) : kMarker32) << x << "," << y;
            }
    }
    // Far outside, in coordinates that would overflow 32-bit sums.
    Store far = Fill32(8, 8);
    EXPECT_TRUE(far.Draw(2147483600, -2147483600, kStatus));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(far.At(x, y), kMarker32);
}

TEST(TextRender, AVeryLongLineDrawsItsVisiblePartTheSame) {
    // The status line's box is small and kept between calls; a line of 600 cells is not kept
    // and renders only what the store shows. The first ten cells look the same either way.
    const std::string line = kStatus + std::string(590, 'x');
    const SIZE box = MeasureText(kStatus.data(), static_cast<int>(kStatus.size()));
    const SIZE longBox = MeasureText(line.data(), static_cast<int>(line.size()));
    ASSERT_GT(int64_t{longBox.cx} * longBox.cy, int64_t{1} << 16);
    Store whole = Fill32(box.cx, box.cy);
    ASSERT_TRUE(whole.Draw(0, 0, kStatus));
    Store part = Fill32(box.cx, box.cy);
    ASSERT_TRUE(part.Draw(0, 0, line));
    EXPECT_EQ(part.bytes, whole.bytes);
    ASSERT_TRUE(part.Draw(0, 0, kStatus));  // and back to the kept line
    EXPECT_EQ(part.bytes, whole.bytes);
}

TEST(TextRender, HangulHasGlyphsOfTwoCells) {
    const std::string latin = "ab";
    const std::string hangul = "키보";
    const SIZE latinBox = MeasureText(latin.data(), 2);
    const SIZE hangulBox = MeasureText(hangul.data(), static_cast<int>(hangul.size()));
    EXPECT_EQ(hangulBox.cx, 2 * latinBox.cx);
    Store store = Fill32(hangulBox.cx, hangulBox.cy);
    ASSERT_TRUE(store.Draw(0, 0, hangul));
    int black = 0;
    for (int y = 0; y < hangulBox.cy; ++y)
        for (int x = 0; x < hangulBox.cx; ++x) black += store.At(x, y) == 0;
    EXPECT_GT(black, 20);
}

TEST(TextRender, RefusesUnusableArguments) {
    Store store = Fill32(4, 4);
    const std::vector<uint8_t> before = store.bytes;
    EXPECT_FALSE(RenderText(store.view, 0, 0, nullptr, 3, kDefaultTextState));
    EXPECT_FALSE(RenderText(store.view, 0, 0, "abc", -1, kDefaultTextState));
    PixelStore none = store.view;
    none.top = nullptr;
    EXPECT_FALSE(RenderText(none, 0, 0, "abc", 3, kDefaultTextState));
    EXPECT_TRUE(RenderText(store.view, 0, 0, "abc", 0, kDefaultTextState));
    EXPECT_EQ(store.bytes, before);
    // Bytes that are not UTF-8 are drawn as replacement glyphs, never read past the count.
    const char broken[] = {'\xff', '\xfe', 'a', '\xc3'};
    EXPECT_TRUE(RenderText(store.view, 0, 0, broken, 4, kDefaultTextState));
}

}  // namespace
