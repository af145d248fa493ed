// Commands go from the frame to the active view, its document, the frame and the application;
// a command without a handler, or one its update disables, is shown disabled and does not run.
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "ScriptedInput.h"

namespace fixtures {
namespace {

TEST_F(FrameworkTest, CommandsGoFromTheViewToTheDocumentFrameAndApplication) {
    ASSERT_NE(NewDocument(), nullptr);
    const HWND frame = MainFrame()->m_hWnd;
    struct Case {
        UINT command;
        std::vector<std::string> ran;
    };
    const Case cases[] = {
        {kViewOnly, {"view:0"}},   {kDocOnly, {"doc:1"}},
        {kFrameOnly, {"frame:2"}}, {kAppOnly, {"app:3"}},
        {kEverywhere, {"view:4"}}, {kNowhere, {}},
        {kUpdateDisables, {}},     {kDocPasses, {"doc:7", "frame:7"}},
    };
    for (const Case& c : cases) {
        // As a menu item (code 0) and an accelerator (code 1) give it.
        for (WORD code : {0, 1}) {
            HandlerLog().clear();
            SendMessageA(frame, WM_COMMAND, MAKEWPARAM(c.command, code), 0);
            EXPECT_EQ(HandlerLog(), c.ran) << c.command - kViewOnly << " code " << code;
        }
    }
}

TEST_F(FrameworkTest, MenuItemsAreUpdatedAsTheirPopupOpens) {
    ASSERT_NE(NewDocument(), nullptr);
    const HWND frame = MainFrame()->m_hWnd;
    const HMENU popup = GetSubMenu(GetMenu(frame), 0);
    ASSERT_NE(popup, nullptr);
    SendMessageA(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(0, FALSE));
    for (UINT command : {kViewOnly, kDocOnly, kFrameOnly, kAppOnly, kEverywhere, kNowhere,
                         kUpdateDisables, kDocPasses}) {
        const bool disabled = command == kNowhere || command == kUpdateDisables;
        EXPECT_EQ((GetMenuState(popup, command, MF_BYCOMMAND) & MF_GRAYED) != 0, disabled)
            << command - kViewOnly;
    }

    // Chosen from the menu: a disabled command is refused, an enabled one posted and run.
    EXPECT_FALSE(DvTestChooseMenuItem(frame, kNowhere));
    ASSERT_TRUE(DvTestChooseMenuItem(frame, kFrameOnly));
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    EXPECT_EQ(HandlerLog(), std::vector<std::string>{"frame:2"});
}

TEST_F(FrameworkTest, TheFrameTitleFollowsTheDocument) {
    CTestDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CString title;
    MainFrame()->GetWindowText(title);
    EXPECT_EQ(title, "Untitled - Test frame") << "no document name in the template";
    document->SetTitle("notes.tst");
    MainFrame()->GetWindowText(title);
    EXPECT_EQ(title, "notes.tst - Test frame");
    EXPECT_TRUE(MainFrame()->IsKindOf(RUNTIME_CLASS(CTestFrame)));
    EXPECT_EQ(MainFrame()->GetActiveDocument(), document);
}

}  // namespace
}  // namespace fixtures
