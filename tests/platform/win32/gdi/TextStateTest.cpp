// The text state of a DC: colours and the background mode that TextOutA draws with, and the
// extent of a text.
#include <algorithm>
#include <cstdint>
#include <set>

#include <gtest/gtest.h>

#include "PlatformFixture.h"
#include "PlatformObjects.h"

using fixtures::PlatformTest;

namespace {

using TextState = PlatformTest;

TEST_F(TextState, ColoursAndModeDecideWhatTextOutPaints) {
    SIZE size{};
    HDC probe = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(GetTextExtentPoint32A(probe, "Ag", 2, &size));
    EXPECT_GT(size.cx, 0);
    EXPECT_GT(size.cy, 0);
    SIZE empty{};
    ASSERT_TRUE(GetTextExtentPoint32A(probe, "", 0, &empty));
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, size.cy);
    DeleteDC(probe);

    // Text on a grey picture: transparent leaves the grey around the glyphs, opaque fills the
    // cell with the background colour.
    struct Case {
        int mode;
        COLORREF background;
        uint32_t around;  // a pixel of the cell outside the glyphs
    };
    for (const Case& c : {Case{TRANSPARENT, RGB(0, 255, 0), 0x00808080},
                          Case{OPAQUE, RGB(0, 255, 0), 0x0000FF00}}) {
        fixtures::SectionDC section(size.cx, -size.cy, 32);
        auto* bits = static_cast<uint32_t*>(section.bits);
        const size_t count = size_t(size.cx) * size.cy;
        std::fill(bits, bits + count, 0x00808080u);
        EXPECT_EQ(SetTextColor(section.dc, RGB(255, 0, 0)), RGB(0, 0, 0)) << "the default";
        EXPECT_EQ(SetBkColor(section.dc, c.background), RGB(255, 255, 255));
        EXPECT_EQ(SetBkMode(section.dc, c.mode), OPAQUE);
        ASSERT_TRUE(TextOutA(section.dc, 0, 0, "Ag", 2));
        const std::set<uint32_t> colours(bits, bits + count);
        EXPECT_TRUE(colours.count(0x00FF0000)) << "red glyphs";
        EXPECT_TRUE(colours.count(c.around)) << c.mode;
    }

    EXPECT_EQ(SetTextColor(nullptr, 0), CLR_INVALID);
    EXPECT_EQ(SetBkMode(nullptr, OPAQUE), 0);
    EXPECT_FALSE(GetTextExtentPoint32A(nullptr, "A", 1, &size));
}

}  // namespace
