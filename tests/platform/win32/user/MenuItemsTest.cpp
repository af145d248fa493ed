// The items of menus read and changed by position or by command, as a program does while a
// pop-up opens; and a menu choice made in the menu as the program updated it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dravik_resources.h>

#include "PlatformFixture.h"
#include "backend/Core.h"
#include "ScriptedInput.h"

using fixtures::PlatformTest;

namespace {

HINSTANCE Module() {
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}

constexpr UINT kMenu = 80, kOpen = 81, kRecent = 82, kExit = 83, kAbout = 84, kNested = 85;

const bool registered =
    DvRegisterResources(Module(), DvResourceSet{
                                      .menus = {{kMenu,
                                                 {{"&File",
                                                   {{"&Open", kOpen},
                                                    {"", 0, MF_SEPARATOR},
                                                    {"Recent", kRecent, MF_GRAYED},
                                                    {"More", {{"Nested", kNested}}},
                                                    {"E&xit", kExit}}},
                                                  {"&Help", {{"&About", kAbout}}}}}},
                                  });

std::string MenuText(HMENU menu, UINT item, UINT flags) {
    char text[64] = {};
    GetMenuStringA(menu, item, text, sizeof text, flags);
    return text;
}

class MenuItems : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(registered);
        m_menu = LoadMenuA(Module(), MAKEINTRESOURCEA(kMenu));
        ASSERT_NE(m_menu, nullptr);
        m_file = GetSubMenu(m_menu, 0);
        ASSERT_NE(m_file, nullptr);
    }
    void TearDown() override {
        DestroyMenu(m_menu);
        PlatformTest::TearDown();
    }

    HMENU m_menu = nullptr;
    HMENU m_file = nullptr;
};

TEST_F(MenuItems, PositionsCommandsAndStates) {
    EXPECT_EQ(GetMenuItemCount(m_menu), 2);
    EXPECT_EQ(GetMenuItemCount(m_file), 5);
    EXPECT_EQ(GetMenuItemID(m_file, 0), kOpen);
    EXPECT_EQ(GetMenuItemID(m_file, 1), 0u) << "a separator";
    EXPECT_EQ(GetMenuItemID(m_file, 3), UINT(-1)) << "a pop-up";
    EXPECT_EQ(GetMenuItemID(m_file, 9), UINT(-1));
    EXPECT_EQ(GetSubMenu(m_file, 0), nullptr);

    // By command, pop-ups are searched too; a pop-up's state holds its item count.
    EXPECT_EQ(GetMenuState(m_menu, kRecent, MF_BYCOMMAND), UINT{MF_GRAYED});
    EXPECT_EQ(GetMenuState(m_menu, kNested, MF_BYCOMMAND), 0u);
    EXPECT_EQ(GetMenuState(m_file, 3, MF_BYPOSITION), (1u << 8) | MF_POPUP);
    EXPECT_EQ(GetMenuState(m_menu, 999, MF_BYCOMMAND), UINT(-1));

    EXPECT_EQ(EnableMenuItem(m_menu, kRecent, MF_BYCOMMAND | MF_ENABLED), BOOL{MF_GRAYED});
    EXPECT_EQ(EnableMenuItem(m_file, 0, MF_BYPOSITION | MF_GRAYED | MF_DISABLED), 0);
    EXPECT_EQ(GetMenuState(m_menu, kOpen, MF_BYCOMMAND), UINT{MF_GRAYED | MF_DISABLED});
    EXPECT_EQ(CheckMenuItem(m_menu, kExit, MF_BYCOMMAND | MF_CHECKED), DWORD{MF_UNCHECKED});
    EXPECT_EQ(CheckMenuItem(m_menu, kExit, MF_BYCOMMAND | MF_UNCHECKED), DWORD{MF_CHECKED});
    EXPECT_EQ(EnableMenuItem(m_menu, 999, MF_BYCOMMAND), -1);

    char small[4];
    EXPECT_EQ(GetMenuStringA(m_menu, kExit, small, sizeof small, MF_BYCOMMAND), 3);
    EXPECT_STREQ(small, "E&x");
    EXPECT_EQ(GetMenuStringA(m_menu, kExit, nullptr, 0, MF_BYCOMMAND), 5) << "the length";

    EXPECT_EQ(GetMenuItemCount(reinterpret_cast<HMENU>(&small)), -1);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_MENU_HANDLE});
}

TEST_F(MenuItems, InsertModifyAndDelete) {
    // Files take the place of the placeholder item, as a recent-file list does.
    ASSERT_TRUE(ModifyMenuA(m_file, 2, MF_BYPOSITION | MF_STRING, kRecent, "&1 a.txt"));
    ASSERT_TRUE(InsertMenuA(m_file, 3, MF_BYPOSITION | MF_STRING, kRecent + 100, "&2 b.txt"));
    ASSERT_TRUE(InsertMenuA(m_file, kExit, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(InsertMenuA(m_file, UINT(-1), MF_BYPOSITION | MF_GRAYED, 900, "Last"));
    const std::vector<std::string> expected = {"&Open", "", "&1 a.txt", "&2 b.txt",
                                               "More",  "", "E&xit",    "Last"};
    ASSERT_EQ(GetMenuItemCount(m_file), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(MenuText(m_file, static_cast<UINT>(i), MF_BYPOSITION), expected[i]) << i;
    EXPECT_EQ(GetMenuState(m_file, kRecent, MF_BYCOMMAND), 0u) << "modified without its gray";
    EXPECT_EQ(GetMenuState(m_file, 900, MF_BYCOMMAND), UINT{MF_GRAYED});

    // A pop-up goes into one menu only; deleting it destroys it.
    HMENU popup = GetSubMenu(m_file, 4);
    EXPECT_FALSE(InsertMenuA(m_menu, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                             "Again"));
    ASSERT_TRUE(DeleteMenu(m_file, 4, MF_BYPOSITION));
    EXPECT_EQ(GetMenuItemCount(popup), -1) << "destroyed with its item";
    EXPECT_TRUE(DeleteMenu(m_menu, kRecent + 100, MF_BYCOMMAND));
    EXPECT_FALSE(DeleteMenu(m_menu, kRecent + 100, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(m_file), 6);
}

// A menu choice is made in the pop-up as the program shows it once WM_INITMENUPOPUP came: an
// item grayed in the resource and enabled then is chosen; one disabled then is not.
TEST_F(MenuItems, ChoosingFollowsTheProgramsUpdate) {
    HWND window = MakeWindow(640, 480, m_menu);
    ASSERT_NE(window, nullptr);
    handler_ = [](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_INITMENUPOPUP) {
            EnableMenuItem(GetMenu(hwnd), kRecent, MF_BYCOMMAND | MF_ENABLED);
            EnableMenuItem(GetMenu(hwnd), kOpen, MF_BYCOMMAND | MF_GRAYED);
        }
        return false;
    };
    EXPECT_TRUE(DvTestChooseMenuItem(window, kRecent));
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, window, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(LOWORD(message.wParam), kRecent);

    messages_.clear();
    ValidateRect(window, nullptr);
    EXPECT_FALSE(DvTestChooseMenuItem(window, kOpen));
    EXPECT_EQ(Received(WM_EXITMENULOOP).size(), 1u) << "the menu closes";
    EXPECT_FALSE(PeekMessageA(&message, window, 0, 0, PM_REMOVE)) << "no command, no repaint";
}

// A display opening a pop-up lets the program update it first (WM_INITMENU, then
// WM_INITMENUPOPUP) and shows the pop-up as it has become; a bar item without one opens none.
TEST_F(MenuItems, AnOpenedPopupIsShownAsTheProgramUpdatedIt) {
    HWND window = MakeWindow(640, 480, m_menu);
    ASSERT_NE(window, nullptr);
    handler_ = [](HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_INITMENUPOPUP)
            InsertMenuA(GetMenu(hwnd), kExit, MF_BYCOMMAND | MF_STRING, 86, "1 level.txt");
        return false;
    };
    const dvplatform::MenuObject* popup = dvplatform::OpenMenuPopup(window, 0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->items.size(), 6u);
    EXPECT_EQ(popup->items[4].text, "1 level.txt");
    ASSERT_EQ(Received(WM_INITMENU).size(), 1u);
    ASSERT_EQ(Received(WM_INITMENUPOPUP).size(), 1u);
    EXPECT_EQ(reinterpret_cast<HMENU>(Received(WM_INITMENUPOPUP)[0].wParam), m_file);

    EXPECT_EQ(dvplatform::OpenMenuPopup(window, 2), nullptr) << "past the bar's items";
    EXPECT_EQ(dvplatform::OpenMenuPopup(nullptr, 0), nullptr);
}

}  // namespace
