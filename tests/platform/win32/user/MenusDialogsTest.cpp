// Menu bars of windows, choosing menu items, and modal dialogs with their message loop.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dravik_resources.h>

#include "PlatformTesting.h"
#include "ScriptedInput.h"
#include "win32/user/Input.h"

namespace {

// The address of a static byte serves as the module handle: it is not null, and it is the same on
// each call, so the resources registered under it are found again.
HINSTANCE Module() {
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}

constexpr UINT kMenu = 40, kOpen = 41, kQuit = 42, kGrayed = 43, kDialog = 50;

// Registration runs during static initialization, before any test; SetUp asserts the stored
// result.
const bool registered = DvRegisterResources(
    Module(),
    DvResourceSet{
        .menus = {{kMenu,
                   {{"&File", {{"&Open", kOpen}, {"", 0, MF_SEPARATOR}, {"&Quit", kQuit}}},
                    {"&Help", {{"&Grayed", kGrayed, MF_GRAYED}}}}}},
        .dialogs = {{kDialog,
                     "Test",
                     DS_MODALFRAME | WS_CAPTION,
                     10,
                     8,
                     100,
                     40,
                     "System",
                     8,
                     {{"STATIC", "Hello", -1, SS_LEFT, 4, 4, 50, 8, 0},
                      {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON, 60, 4, 30, 11, 0},
                      {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON, 60, 20, 30, 11, 0}}}},
    });

// Messages a window received, in order.
std::vector<UINT>* g_log = nullptr;

// Sees messages sent directly as well as those dispatched from the queue, which is why tests look
// here for messages that Drain does not return. The null check covers the time when no fixture has
// its log installed.
LRESULT CALLBACK LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_log) g_log->push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
}

class MenusDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(registered);
        dvtest::ResetPlatform();
        g_log = &m_log;
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = LoggingProc;
        windowClass.hInstance = Module();
        // The window is created with a null menu, so its menu bar comes from this class menu.
        windowClass.lpszMenuName = MAKEINTRESOURCEA(kMenu);
        windowClass.lpszClassName = "MenuTestWindow";
        RegisterClassExA(&windowClass);
        m_window = CreateWindowExA(0, "MenuTestWindow", "menu test", WS_OVERLAPPEDWINDOW, 0, 0, 640,
                                   480, nullptr, nullptr, Module(), nullptr);
        ASSERT_NE(m_window, nullptr);
        ShowWindow(m_window, SW_SHOW);
        // Showing the window leaves messages behind, a paint among them. They are taken and the
        // log is cleared so each test sees only what it causes itself.
        Drain();
        m_log.clear();
    }
    void TearDown() override {
        // The window goes first, while the log its procedure writes to still exists; the pointer
        // is then cleared because m_log ends with the fixture.
        DestroyWindow(m_window);
        g_log = nullptr;
        dvtest::ResetPlatform();
    }

    // Dispatches whatever waits, WM_PAINT included, and returns the messages taken.
    std::vector<MSG> Drain() {
        std::vector<MSG> taken;
        MSG message{};
        // The limit of 50 keeps the loop finite, since WM_PAINT comes back for as long as a window
        // has an area to repaint. WM_QUIT is recorded but not dispatched, and it ends the loop, so
        // it can only be the last entry.
        for (int i = 0; i < 50 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
            taken.push_back(message);
            if (message.message == WM_QUIT) break;
            DispatchMessageA(&message);
        }
        return taken;
    }

    bool Logged(UINT message) const {
        return std::find(m_log.begin(), m_log.end(), message) != m_log.end();
    }

    std::vector<UINT> m_log;
    HWND m_window = nullptr;
};

TEST_F(MenusDialogs, ClassMenuTakesTwentyPixelsOfTheClientArea) {
    HMENU menu = GetMenu(m_window);
    ASSERT_NE(menu, nullptr);
    RECT client{};
    GetClientRect(m_window, &client);
    EXPECT_EQ(client.right, 640);
    // The window is 480 high and the menu bar takes 20, leaving 460. Removing the menu gives the
    // 20 back, and setting it again takes them once more.
    EXPECT_EQ(client.bottom, 460);

    EXPECT_TRUE(SetMenu(m_window, nullptr));
    GetClientRect(m_window, &client);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_TRUE(SetMenu(m_window, menu));
    GetClientRect(m_window, &client);
    EXPECT_EQ(client.bottom, 460);
    // The address of a local variable is no menu handle, so the call must fail.
    EXPECT_FALSE(SetMenu(m_window, reinterpret_cast<HMENU>(&client)));
}

TEST_F(MenusDialogs, ChoosingAnItemPostsItsCommandAndLeavesARepaint) {
    ASSERT_TRUE(DvTestChooseMenuItem(m_window, kOpen));
    EXPECT_TRUE(Logged(WM_INITMENU));
    EXPECT_TRUE(Logged(WM_EXITMENULOOP));
    // The update area is read before Drain, because dispatching WM_PAINT to the default procedure
    // validates it.
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(m_window, &update, FALSE)) << "the closed pop-up's area";
    const std::vector<MSG> taken = Drain();
    ASSERT_GE(taken.size(), 2u);
    // Posted messages are taken before WM_PAINT, so the command comes first.
    EXPECT_EQ(taken[0].message, UINT(WM_COMMAND));
    EXPECT_EQ(LOWORD(taken[0].wParam), kOpen);
    EXPECT_EQ(taken[1].message, UINT(WM_PAINT));

    struct Case {
        UINT id;
        const char* why;
    };
    // A refused choice must leave neither a command nor a repaint behind, which the empty Drain
    // after the loop confirms for all three.
    for (const Case& c : {Case{kGrayed, "grayed"}, Case{0, "a separator"}, Case{99, "unknown"}}) {
        EXPECT_FALSE(DvTestChooseMenuItem(m_window, c.id)) << c.why;
    }
    EXPECT_TRUE(Drain().empty());
}

// A display's menu choice (an input event) is chosen like the hook's; a command that is no
// item of the menu (a toolbar's) is only posted.
TEST_F(MenusDialogs, DisplayCommandsGoThroughTheMenu) {
    struct Case {
        UINT id;
        bool repaint;
    };
    // kOpen is in the menu, so its WM_COMMAND is followed by a WM_PAINT from the closed pop-up;
    // 777 is in no menu and yields the command alone.
    for (const Case& c : {Case{kOpen, true}, Case{777, false}}) {
        dvplatform::InputEvent event;
        event.kind = dvplatform::InputEvent::Kind::kCommand;
        event.window = m_window;
        event.commandId = c.id;
        dvplatform::QueueInputEvent(event);
        const std::vector<MSG> taken = Drain();
        ASSERT_GE(taken.size(), 1u) << c.id;
        EXPECT_EQ(taken[0].message, UINT(WM_COMMAND)) << c.id;
        EXPECT_EQ(LOWORD(taken[0].wParam), c.id);
        EXPECT_EQ(taken.size() == 2 && taken[1].message == WM_PAINT, c.repaint) << c.id;
    }
}

// The 1234 is the last argument of DialogBoxParamA, handed on with WM_INITDIALOG. OK ends the
// dialog with 77 instead of its own id, so a test can tell that the value given to EndDialog is
// what the caller gets back.
INT_PTR CALLBACK ClosingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        EXPECT_EQ(lParam, 1234);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam) == IDOK ? 77 : IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

TEST_F(MenusDialogs, ModalLoopKeepsTheOwnerGoingUntilAButtonEndsIt) {
    HWND seen = nullptr;
    // The callback runs inside DialogBoxParamA, so the locals it captures by reference are still
    // alive. It posts a message to the owner and injects a key and a click, to tell apart what a
    // disabled owner still receives.
    DvTestOnDialogOpen([&](HWND dialog) {
        seen = dialog;
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_EQ(DvTestActiveDialog(), dialog);
        PostMessageA(m_window, WM_USER, 0, 0);
        dvtest::InjectKey(m_window, 'A', true);
        dvtest::InjectMouse(m_window, WM_LBUTTONDOWN, 5, 5, MK_LBUTTON);
        EXPECT_FALSE(DvTestPressDialogButton(dialog, 12345));
    });
    // The idle step is queued ahead of the button press, so the loop runs empty once before OK
    // ends it.
    DvTestQueueIdle();
    DvTestQueueDialogButton(IDOK);
    m_log.clear();
    EXPECT_EQ(
        DialogBoxParamA(Module(), MAKEINTRESOURCEA(kDialog), m_window, ClosingDialogProc, 1234),
        77);
    ASSERT_NE(seen, nullptr);
    EXPECT_FALSE(IsWindow(seen));
    EXPECT_EQ(DvTestActiveDialog(), nullptr);
    EXPECT_TRUE(Logged(WM_USER)) << "owner messages are dispatched";
    EXPECT_TRUE(Logged(WM_ENTERIDLE)) << "the owner hears when the queue runs empty";
    EXPECT_FALSE(Logged(WM_KEYDOWN)) << "the disabled owner takes no keys";
    EXPECT_FALSE(Logged(WM_LBUTTONDOWN)) << "the disabled owner takes no clicks";
    RECT update{};
    EXPECT_TRUE(GetUpdateRect(m_window, &update, FALSE)) << "the covered area repaints";
}

TEST_F(MenusDialogs, EscapeCloseAndAnEmptyScriptCancel) {
    struct Case {
        const char* name;
        void (*script)();
    };
    // Each script leaves a different way out, the last by queueing nothing at all; all must return
    // IDCANCEL and leave no active dialog.
    const Case cases[] = {
        {"Escape", [] { DvTestQueueKey(VK_ESCAPE, true); }},
        {"Close", [] { DvTestQueueClose(); }},
        {"Nothing left to wait for", [] {}},
    };
    for (const Case& c : cases) {
        c.script();
        EXPECT_EQ(
            DialogBoxParamA(Module(), MAKEINTRESOURCEA(kDialog), m_window, ClosingDialogProc, 1234),
            IDCANCEL)
            << c.name;
        EXPECT_EQ(DvTestActiveDialog(), nullptr) << c.name;
        // Takes the repaint left by the closed dialog before the next case starts.
        Drain();
    }
    // Enter reaches the OK button, so the dialog procedure answers 77 and not IDCANCEL.
    DvTestQueueKey(VK_RETURN, true);
    EXPECT_EQ(
        DialogBoxParamA(Module(), MAKEINTRESOURCEA(kDialog), m_window, ClosingDialogProc, 1234), 77)
        << "Enter presses the default button";
}

TEST_F(MenusDialogs, QuitEndsTheDialogAndStaysForTheOuterLoop) {
    // The quit is posted from within the dialog's own loop, which must stop and yet leave WM_QUIT,
    // with its exit code 5, for the Drain below.
    DvTestQueueCallback([] { PostQuitMessage(5); });
    EXPECT_EQ(
        DialogBoxParamA(Module(), MAKEINTRESOURCEA(kDialog), m_window, ClosingDialogProc, 1234),
        IDCANCEL);
    const std::vector<MSG> taken = Drain();
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.back().message, UINT(WM_QUIT));
    EXPECT_EQ(taken.back().wParam, 5u);
}

TEST_F(MenusDialogs, MissingTemplateOrOwnerFails) {
    // The two failures differ: a template that is not found gives -1, an owner that is no window
    // gives 0.
    EXPECT_EQ(DialogBoxParamA(Module(), MAKEINTRESOURCEA(999), m_window, ClosingDialogProc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(Module(), MAKEINTRESOURCEA(kDialog), reinterpret_cast<HWND>(&m_log),
                              ClosingDialogProc, 0),
              0);
    // An ordinary window is no dialog, so it cannot be ended as one.
    EXPECT_FALSE(EndDialog(m_window, 1));
}

}  // namespace
