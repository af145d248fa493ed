// Keyboard accelerators: a table from the resources, and the translation of key messages into
// the commands of its entries, through the window's menu when the command is on it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dravik_resources.h>

#include "PlatformFixture.h"
#include "ScriptedInput.h"
#include "win32/user/Input.h"

using fixtures::PlatformTest;
using fixtures::RecordedMessage;

namespace {

HINSTANCE Module() {
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}

constexpr UINT kMenu = 70, kTable = 71, kDialog = 72;
constexpr UINT kNew = 100, kUndo = 101, kPaste = 102, kGrayed = 103, kNextPane = 104, kHelp = 105;

// clang-format off
const bool registered = DvRegisterResources(
    Module(),
    DvResourceSet{
        .menus = {{kMenu, {{"&File", {{"&New\tCtrl+N", kNew}, {"&Grayed\tCtrl+G", kGrayed, MF_GRAYED}}},
                           {"&Edit", {{"&Undo", kUndo}, {"&Paste", kPaste}}}}}},
        .dialogs = {{kDialog, "Box", DS_MODALFRAME, 0, 0, 40, 20, "System", 8, {}}},
        .accelerators = {{kTable,
                          {{FVIRTKEY | FCONTROL, 'N', kNew},
                           {FVIRTKEY | FCONTROL, 'G', kGrayed},
                           {FVIRTKEY | FALT, VK_BACK, kUndo},
                           {FVIRTKEY | FSHIFT, VK_INSERT, kPaste},
                           {FVIRTKEY, VK_F6, kNextPane},
                           {0, '?', kHelp}}}},
    });
// clang-format on

class Accelerators : public PlatformTest {
  protected:
    void SetUp() override {
        PlatformTest::SetUp();
        ASSERT_TRUE(registered);
        m_table = LoadAcceleratorsA(Module(), MAKEINTRESOURCEA(kTable));
        ASSERT_NE(m_table, nullptr);
        m_window = MakeWindow(640, 480, LoadMenuA(Module(), MAKEINTRESOURCEA(kMenu)));
        ASSERT_NE(m_window, nullptr);
    }

    // A key as the display reports it, taken from the queue (so the key state follows it).
    MSG Key(UINT virtualKey, bool down) {
        dvtest::InjectKey(m_window, virtualKey, down);
        MSG message{};
        EXPECT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
        return message;
    }

    // Translates a key pressed with the held keys down; they are released afterwards.
    int Translate(const std::vector<UINT>& held, UINT key) {
        for (UINT modifier : held) Key(modifier, true);
        MSG down = Key(key, true);
        messages_.clear();
        const int translated = TranslateAcceleratorA(m_window, m_table, &down);
        Key(key, false);
        for (UINT modifier : held) Key(modifier, false);
        return translated;
    }

    // The commands sent, with HIWORD 1 (an accelerator's).
    std::vector<UINT> Commands() const {
        std::vector<UINT> commands;
        for (const RecordedMessage& m : Received(WM_COMMAND)) {
            EXPECT_EQ(HIWORD(m.wParam), 1u);
            commands.push_back(LOWORD(m.wParam));
        }
        return commands;
    }

    HACCEL m_table = nullptr;
    HWND m_window = nullptr;
};

TEST_F(Accelerators, KeysGiveTheirEntriesCommandsWithExactlyTheirModifiers) {
    struct Case {
        const char* name;
        std::vector<UINT> held;
        UINT key;
        int translated;
        UINT command;     // 0: none sent
        bool opensPopup;  // WM_INITMENUPOPUP before the command
    };
    // clang-format off
    const Case cases[] = {
        {"Ctrl+N",          {VK_CONTROL},           'N',       1, kNew,      true},
        {"N",               {},                     'N',       0, 0,         false},
        {"Ctrl+Shift+N",    {VK_CONTROL, VK_SHIFT}, 'N',       0, 0,         false},
        {"Alt+Backspace",   {VK_MENU},              VK_BACK,   1, kUndo,     true},
        {"Shift+Insert",    {VK_SHIFT},             VK_INSERT, 1, kPaste,    true},
        {"F6, on no menu",  {},                     VK_F6,     1, kNextPane, false},
        {"Shift+F6",        {VK_SHIFT},             VK_F6,     0, 0,         false},
        {"Ctrl+G, grayed",  {VK_CONTROL},           'G',       1, 0,         true},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Translate(c.held, c.key), c.translated);
        EXPECT_EQ(Commands(), c.command ? std::vector<UINT>{c.command} : std::vector<UINT>{});
        EXPECT_EQ(Received(WM_INITMENUPOPUP).size(), c.opensPopup ? 1u : 0u);
        EXPECT_EQ(Received(WM_INITMENU).size(), c.opensPopup ? 1u : 0u);
    }

    // A character entry takes the character message, not the key.
    MSG character{m_window, WM_CHAR, '?', 0, 0, {}};
    messages_.clear();
    EXPECT_EQ(TranslateAcceleratorA(m_window, m_table, &character), 1);
    EXPECT_EQ(Commands(), std::vector<UINT>{kHelp});
}

// The pop-up is initialised before the command is judged: a command the program disables then
// sends nothing, one it enables (though grayed in the resource) is sent.
TEST_F(Accelerators, TheProgramsMenuUpdateDecides) {
    handler_ = [](HWND window, UINT message, WPARAM, LPARAM, LRESULT*) {
        if (message == WM_INITMENUPOPUP) {
            EnableMenuItem(GetMenu(window), kNew, MF_BYCOMMAND | MF_GRAYED);
            EnableMenuItem(GetMenu(window), kGrayed, MF_BYCOMMAND | MF_ENABLED);
        }
        return false;
    };
    EXPECT_EQ(Translate({VK_CONTROL}, 'N'), 1);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(Translate({VK_CONTROL}, 'G'), 1);
    EXPECT_EQ(Commands(), std::vector<UINT>{kGrayed});
}

TEST_F(Accelerators, RefusalsOfTablesWindowsAndMessages) {
    EXPECT_EQ(LoadAcceleratorsA(Module(), MAKEINTRESOURCEA(999)), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_RESOURCE_NAME_NOT_FOUND});

    MSG down = Key(VK_F6, true);
    int notATable = 0;
    EXPECT_EQ(TranslateAcceleratorA(m_window, reinterpret_cast<HACCEL>(&notATable), &down), 0);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
    EXPECT_EQ(TranslateAcceleratorA(nullptr, m_table, &down), 0);
    EXPECT_EQ(TranslateAcceleratorA(m_window, m_table, nullptr), 0);
    MSG up = Key(VK_F6, false);
    EXPECT_EQ(TranslateAcceleratorA(m_window, m_table, &up), 0) << "a key release";

    // A disabled window (the owner of an open modal dialog) takes no commands.
    int whileOpen = -1;
    DvTestOnDialogOpen([&](HWND dialog) {
        messages_.clear();
        whileOpen = TranslateAcceleratorA(m_window, m_table, &down);
        EXPECT_TRUE(Commands().empty());
        EndDialog(dialog, IDOK);
    });
    EXPECT_EQ(DialogBoxParamA(Module(), MAKEINTRESOURCEA(kDialog), m_window, nullptr, 0), IDOK);
    EXPECT_EQ(whileOpen, 0);
}

}  // namespace
