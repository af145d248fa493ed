// The native controls a window describes for the display (DvSetWindowControls): kept on the
// window as given, replaced by the next description, and refused when malformed.
#include <gtest/gtest.h>

#include <dravik_controls.h>

#include "PlatformFixture.h"
#include "backend/Core.h"

using fixtures::PlatformTest;

namespace {

using Controls = PlatformTest;

// Walks one window through three descriptions in turn: three controls, then one, then none.
TEST_F(Controls, ADescriptionIsKeptUntilReplaced) {
    const HWND window = MakeWindow(200, 40, nullptr, WS_OVERLAPPEDWINDOW);
    const DvControl given[] = {
        {DV_CONTROL_BUTTON, 57600, {2, 2, 25, 24}, {5, 5, 21, 20}, "New", 0},
        {DV_CONTROL_BUTTON,
         57634,
         {25, 2, 48, 24},
         {},
         nullptr,
         DV_CONTROL_DISABLED | DV_CONTROL_CHECKED},
        {DV_CONTROL_PANE, 59137, {100, 2, 140, 20}, {}, "CAP", DV_CONTROL_DISABLED},
    };
    // The count is passed by hand and must match the array, because the call gets only a pointer.
    ASSERT_TRUE(DvSetWindowControls(window, given, 3));
    // This is a reference into the window's record, not a copy, so it is read only before the next
    // call replaces the list.
    const std::vector<dvplatform::ControlInfo>& kept =
        dvplatform::FindWindowRecord(window)->controls;
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].kind, dvplatform::ControlInfo::Kind::kButton);
    EXPECT_EQ(kept[0].id, 57600u);
    EXPECT_EQ(kept[0].text, "New");
    EXPECT_EQ(kept[0].image.right, 21);
    EXPECT_TRUE(kept[0].enabled);
    EXPECT_FALSE(kept[0].checked);
    // A null text in the description is kept as an empty string.
    EXPECT_EQ(kept[1].text, "") << "no tooltip";
    EXPECT_FALSE(kept[1].enabled);
    EXPECT_TRUE(kept[1].checked);
    EXPECT_EQ(kept[2].kind, dvplatform::ControlInfo::Kind::kPane);
    EXPECT_EQ(kept[2].rect.left, 100);

    // Passing given + 2 with a count of 1 hands over the pane alone. The list falls from 3 entries
    // to 1, which shows that a description replaces the old one instead of adding to it.
    ASSERT_TRUE(DvSetWindowControls(window, given + 2, 1));
    EXPECT_EQ(dvplatform::FindWindowRecord(window)->controls.size(), 1u);
    // A null pointer is accepted when the count is 0 and clears the list; the next test has the
    // same pointer refused with a count of 2.
    ASSERT_TRUE(DvSetWindowControls(window, nullptr, 0));
    EXPECT_TRUE(dvplatform::FindWindowRecord(window)->controls.empty());
}

TEST_F(Controls, MalformedDescriptionsAreRefusedAndChangeNothing) {
    const HWND window = MakeWindow(200, 40, nullptr, WS_OVERLAPPEDWINDOW);
    const DvControl pane{DV_CONTROL_PANE, 1, {0, 0, 10, 10}, {}, "text", 0};
    // The window starts with one known pane, so a refused call that cleared or partly overwrote
    // the list would show.
    ASSERT_TRUE(DvSetWindowControls(window, &pane, 1));
    const DvControl unknownKind{7, 1, {}, {}, nullptr, 0};
    // 257 is one past the limit of 256, and every entry is a valid pane, so the count alone can be
    // the reason for refusal.
    const std::vector<DvControl> tooMany(257, pane);
    struct Case {
        const char* name;
        HWND window;
        const DvControl* controls;
        int count;
    };
    const Case cases[] = {
        {"an unknown window", reinterpret_cast<HWND>(0x7777), &pane, 1},
        {"a negative count", window, &pane, -1},
        {"no controls with a count", window, nullptr, 2},
        {"an unknown kind", window, &unknownKind, 1},
        {"more than 256", window, tooMany.data(), 257},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DvSetWindowControls(c.window, c.controls, c.count));
        // The good window is checked even when the case used another handle. The size is asserted
        // first because the next line reads element 0.
        ASSERT_EQ(dvplatform::FindWindowRecord(window)->controls.size(), 1u);
        EXPECT_EQ(dvplatform::FindWindowRecord(window)->controls[0].text, "text");
    }
}

}  // namespace
