// The MFC sample host run headless through the framework's WinMain: its input scripted ahead,
// its time moved by the test clock (the view's timer ticks whenever the host waits), its
// frames read back from the view and compared with frames drawn directly through the engine.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dravik_resources.h>

#include "backend/Core.h"

#include "Dravik_MFC.h"
#include "Dravik_MFCView.h"
#include "MainFrm.h"
#include "PlatformTesting.h"
#include "ReferenceEngine.h"
#include "ScratchFolder.h"
#include "ScriptedInput.h"
#include "resource.h"

namespace {

namespace fs = std::filesystem;

using Pixels = dvtest::ClientImage;

// What the test sees of the view while the host runs.
struct ViewWatch {
    CDravik_MFCView* view = nullptr;
    std::vector<Pixels> frames;    // the view's pixels after each frame it drew
    std::vector<int> levels;       // the level after each frame
    std::vector<int> ticksBefore;  // timer ticks between the frame before and this one
    int ticks = 0;
    int initialUpdates = 0;
    size_t closeAfter = 0;  // the frames after which the frame window is closed (0: never)
    Pixels frameWindow;     // the frame's pixels when it was closed
    // Called after each message the view handled, and whether it drew a frame.
    std::function<void(UINT message, bool drewFrame)> after;
};

ViewWatch* g_watch = nullptr;
WNDPROC g_viewProc = nullptr;

LRESULT CALLBACK WatchingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const uint64_t presents = dvtest::PresentCount();
    const HWND frame = GetParent(window);
    const LRESULT result = CallWindowProcA(g_viewProc, window, message, wParam, lParam);
    ViewWatch* watch = g_watch;
    if (!watch) return result;
    const bool drew = message == WM_PAINT && dvtest::PresentCount() != presents;
    if (message == WM_TIMER) ++watch->ticks;
    if (message == WM_INITIALUPDATE) ++watch->initialUpdates;
    if (drew) {
        watch->frames.push_back(dvtest::ReadClientPixels(window));
        watch->levels.push_back(g_level);
        watch->ticksBefore.push_back(watch->ticks);
        watch->ticks = 0;
        if (watch->frames.size() == watch->closeAfter) {
            watch->frameWindow = dvtest::ReadClientPixels(frame);
            PostMessageA(frame, WM_CLOSE, 0, 0);
        }
    }
    if (watch->after) watch->after(message, drew);
    return result;
}

CFrameWnd* Frame() {
    return static_cast<CFrameWnd*>(AfxGetMainWnd());
}

CDravik_MFCView* View() {
    return Frame() ? static_cast<CDravik_MFCView*>(Frame()->GetActiveView()) : nullptr;
}

template <typename Bar>
Bar* BarOf(UINT id) {
    return static_cast<Bar*>(Frame()->GetControlBar(id));
}

std::string MenuText(UINT command) {
    char text[256] = {};
    GetMenuStringA(GetMenu(Frame()->m_hWnd), command, text, sizeof text, MF_BYCOMMAND);
    return text;
}

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Each test runs the host in a working folder of its own that holds the sample pictures, with
// its settings in a scratch folder, on the test clock, and with the host's state as at start.
class MfcHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_previous = fs::current_path();
        fs::current_path(m_work.Root());
        fs::create_directory(m_work.Root() / "image");
        for (const char* name : {"a.bmp", "벨마로.bmp", "et.jpg"})
            fs::copy_file(fs::path(DRAVIK_SAMPLE_IMAGES) / name, m_work.Root() / "image" / name);
        setenv("XDG_CONFIG_HOME", m_config.Root().c_str(), 1);
        // A run that does not end by itself is closed after ten minutes of the test clock.
        setenv("DRAVIK_QUIT_AFTER_MS", "600000", 1);
        Restart();
    }
    void TearDown() override {
        g_watch = nullptr;
        unsetenv("DRAVIK_QUIT_AFTER_MS");
        unsetenv("XDG_CONFIG_HOME");
        dvtest::ResetPlatform();
        fs::current_path(m_previous);
    }

    // The platform and the host as a new process finds them.
    static void Restart() {
        g_watch = nullptr;
        dvtest::ResetPlatform();
        dvtest::InstallTestClock(1000);
        g_level = 0;
    }

    static int RunHost(const char* commandLine = "") {
        std::string line = commandLine;
        const int result = WinMain(DvProgramInstance(), nullptr, line.data(), SW_SHOWDEFAULT);
        DvTestClearScript();
        return result;
    }

    // The script's first event: the view (made before the host's loop starts) is watched.
    static void QueueWatch(ViewWatch& watch) {
        DvTestQueueCallback([&watch] {
            watch.view = View();
            ASSERT_NE(watch.view, nullptr);
            g_watch = &watch;
            g_viewProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
                watch.view->m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchingProc)));
        });
    }

    // While the script lasts the clock moves only when the test moves it: one timer interval
    // (the view's 1 ms becomes the platform's shortest, 10 ms) a tick.
    static void QueueTicks(int count) {
        for (int i = 0; i < count; ++i) DvTestQueueCallback([] { dvtest::AdvanceTestClock(10); });
    }

    // Turns in which nothing happens, so the program runs its idle work (the update of its
    // toolbar and status bar): the paints still pending (at the start, after a key) take some.
    static void QueueIdleTurns() {
        for (int i = 0; i < 8; ++i) DvTestQueueIdle();
    }

    static void QueueCtrl(UINT key) {
        DvTestQueueKey(VK_CONTROL, true);
        DvTestQueueKey(key, true);
        DvTestQueueKey(key, false);
        DvTestQueueKey(VK_CONTROL, false);
    }

    std::string SettingsFile() const {
        return m_config.Path("Local AppWizard-Generated Applications/Dravik_MFC.ini");
    }

    fs::path m_previous;
    fixtures::ScratchFolder m_work;
    fixtures::ScratchFolder m_config;
};

// Every frame is drawn after one tick of the view's timer and equals the engine's own frame at
// the level before the increment; the level runs 0 to 31 and back to 0. The frame window's
// pixels hold the view below the toolbar, with the toolbar and the status bar around it.
TEST_F(MfcHostTest, FramesComeFromTheTimerAndTheLevelWrapsAfter31) {
    ViewWatch watch;
    watch.closeAfter = 34;
    QueueWatch(watch);
    ASSERT_EQ(RunHost(), 0);
    ASSERT_EQ(watch.frames.size(), 34u);

    fixtures::ReferenceEngine reference;
    ASSERT_EQ(reference.SpriteCount(), 3);
    const Pixels& last = watch.frames.back();
    EXPECT_EQ(last.width, 640);
    EXPECT_GT(last.height, 360);
    EXPECT_LT(last.height, 460) << "the menu bar, toolbar and status bar take their rows";
    int wraps = 0;
    for (size_t i = 0; i < watch.frames.size(); ++i) {
        ASSERT_GE(watch.levels[i], 0);
        ASSERT_LE(watch.levels[i], 31);
        if (i > 0) {
            EXPECT_EQ(watch.ticksBefore[i], 1) << "frame " << i;
            EXPECT_EQ(watch.levels[i], (watch.levels[i - 1] + 1) % 32) << "frame " << i;
            wraps += watch.levels[i] == 1;  // the frame just drawn was drawn at level 0 again
        }
        const auto drawn = static_cast<unsigned char>((watch.levels[i] + 31) % 32);
        EXPECT_TRUE(fixtures::SameTopRows(watch.frames[i], reference.Frame(drawn), last.height))
            << "frame " << i << " at level " << int(drawn);
    }
    EXPECT_GE(wraps, 1);

    // The view's rows in the frame window, below the toolbar's; the status bar's rows below.
    const Pixels& whole = watch.frameWindow;
    ASSERT_EQ(whole.width, 640);
    const int toolbar = whole.height - last.height - 1;
    int top = -1;
    for (int y = 0; y + last.height <= whole.height && top < 0; ++y)
        if (std::equal(last.pixels.begin(), last.pixels.begin() + 640,
                       whole.pixels.begin() + size_t(y) * 640))
            top = y;
    ASSERT_GT(top, 0) << "the view lies below the toolbar";
    EXPECT_LT(top, toolbar);
    EXPECT_TRUE(std::equal(last.pixels.begin(), last.pixels.end(),
                           whole.pixels.begin() + size_t(top) * 640));
    EXPECT_EQ(whole.At(300, top / 2), 0x00C0C0C0u) << "the toolbar's face";
    EXPECT_EQ(whole.At(100, whole.height - 4), 0x00C0C0C0u) << "the status bar's face";
}

// Ctrl+N is an accelerator of File New: each time the view's initial update runs again, the
// old engine is gone (as many memory blocks live as before), the new one has the three
// pictures, and the next frame is drawn at the level where drawing stood.
TEST_F(MfcHostTest, CtrlNTwiceLeavesOneEngineWithItsPicturesLoadedAgain) {
    struct Update {
        size_t blocks;
        int sprites;
        int levelBefore;
        int levelAfterFirstFrame = -1;
    };
    std::vector<Update> updates;
    size_t blocksWithOneEngine = 0;
    int levelBefore = -1;
    ViewWatch watch;
    watch.after = [&](UINT message, bool drewFrame) {
        if (message == WM_INITIALUPDATE)
            updates.push_back({dvtest::LiveGlobalBlocks(),
                               watch.view->m_engine->DV_GetSpriteCount(), levelBefore});
        if (drewFrame && !updates.empty() && updates.back().levelAfterFirstFrame < 0)
            updates.back().levelAfterFirstFrame = g_level;
    };
    QueueWatch(watch);
    QueueTicks(3);
    for (int i = 0; i < 2; ++i) {
        DvTestQueueCallback([&] {
            blocksWithOneEngine = dvtest::LiveGlobalBlocks();
            levelBefore = g_level;
        });
        QueueCtrl('N');
        QueueTicks(2);
    }
    DvTestQueueClose();
    ASSERT_EQ(RunHost(), 0);

    ASSERT_EQ(updates.size(), 2u);
    for (const Update& update : updates) {
        EXPECT_EQ(update.blocks, blocksWithOneEngine) << "exactly one engine lives";
        EXPECT_EQ(update.sprites, 3);
        EXPECT_EQ(update.levelAfterFirstFrame, (update.levelBefore + 1) % 32);
    }
}

// The About box opens from the Help menu and from the toolbar's button, the view keeps drawing
// while it is open, and OK closes it.
TEST_F(MfcHostTest, TheAboutBoxOpensFromTheHelpMenuAndTheToolbarAndCloses) {
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"Help menu", [] { DvTestQueueMenuCommand(ID_APP_ABOUT); }},
        {"toolbar",
         [] {
             DvTestQueueCallback([] {
                 auto* toolbar = BarOf<CToolBar>(AFX_IDW_TOOLBAR);
                 CRect button;
                 toolbar->GetItemRect(toolbar->CommandToIndex(ID_APP_ABOUT), &button);
                 const CPoint middle(button.left + button.Width() / 2,
                                     button.top + button.Height() / 2);
                 dvtest::InjectMouse(toolbar->m_hWnd, WM_LBUTTONDOWN, middle.x, middle.y,
                                     MK_LBUTTON);
                 dvtest::InjectMouse(toolbar->m_hWnd, WM_LBUTTONUP, middle.x, middle.y);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        int opened = 0;
        HWND dialog = nullptr;
        std::string caption;
        int levelAtOpen = -1, levelWhileOpen = -1;
        DvTestOnDialogOpen([&](HWND d) {
            ++opened;
            dialog = d;
            char text[64] = {};
            GetWindowTextA(d, text, sizeof text);
            caption = text;
            levelAtOpen = g_level;
        });
        c.open();
        QueueTicks(3);
        DvTestQueueCallback([&] {
            levelWhileOpen = g_level;
            EXPECT_EQ(DvTestActiveDialog(), dialog);
        });
        DvTestQueueDialogButton(IDOK);
        DvTestQueueCallback([&] { EXPECT_EQ(DvTestActiveDialog(), nullptr); });
        DvTestQueueClose();
        EXPECT_EQ(RunHost(), 0);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(caption, "Dravik_MFC 정보");
        EXPECT_FALSE(IsWindow(dialog));
        EXPECT_NE(levelWhileOpen, levelAtOpen) << "the view draws while the box is open";
    }
}

// A file opened through File Open is the first entry of the recent-file list in the next run's
// File menu, and opens from there; a recent file that is gone leaves the list.
TEST_F(MfcHostTest, TheRecentFileListSurvivesARestart) {
    m_work.Write("game.dvk", {'x'});
    const std::string path = m_work.Path("game.dvk");
    DvTestQueueFileChoice(path.c_str());
    DvTestQueueMenuCommand(ID_FILE_OPEN);
    CString title;
    DvTestQueueCallback([&] { Frame()->GetWindowText(title); });
    DvTestQueueClose();
    ASSERT_EQ(RunHost(), 0);
    EXPECT_EQ(title, "game.dvk - Dravik_MFC");
    EXPECT_NE(FileText(SettingsFile()).find("[Recent File List]\nFile1=" + path + "\n"),
              std::string::npos);

    Restart();
    ViewWatch watch;
    QueueWatch(watch);
    std::string item;
    CString opened;
    DvTestQueueMenuCommand(ID_FILE_MRU_FILE1);
    DvTestQueueCallback([&] {
        item = MenuText(ID_FILE_MRU_FILE1);
        opened = View()->GetDocument()->GetPathName();
    });
    DvTestQueueClose();
    ASSERT_EQ(RunHost(), 0);
    EXPECT_EQ(item, "&1 game.dvk") << "in the working folder, by its name";
    EXPECT_EQ(opened, path.c_str());
    EXPECT_EQ(watch.initialUpdates, 1) << "opened again: a new engine";

    fs::remove(path);
    Restart();
    UINT state = 0;
    DvTestQueueMenuCommand(ID_FILE_MRU_FILE1);
    DvTestQueueCallback([&] {
        const HMENU file = GetSubMenu(GetMenu(Frame()->m_hWnd), 0);
        SendMessageA(Frame()->m_hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file), 0);
        item = MenuText(ID_FILE_MRU_FILE1);
        state = GetMenuState(file, ID_FILE_MRU_FILE1, MF_BYCOMMAND);
    });
    DvTestQueueClose();
    ASSERT_EQ(RunHost(), 0);
    const auto log = dvtest::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].text.find(path), std::string::npos);
    EXPECT_EQ(item, "최근 파일") << "the placeholder is back";
    EXPECT_TRUE(state & MF_GRAYED);
    EXPECT_EQ(FileText(SettingsFile()).find("File1"), std::string::npos);
}

// The status bar's CAP, NUM and SCRL panes show their text while their lock key is on.
TEST_F(MfcHostTest, TheStatusBarsIndicatorsFollowTheLockKeys) {
    const std::array<UINT, 3> keys = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL};
    const std::array<UINT, 3> panes = {ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    using Panes = std::array<bool, 3>;
    std::vector<Panes> enabled, shown;
    std::vector<std::string> texts;
    // After an idle turn: which panes are enabled and which show text.
    const auto look = [&] {
        QueueIdleTurns();
        DvTestQueueCallback([&] {
            auto* bar = BarOf<CStatusBar>(AFX_IDW_STATUS_BAR);
            bar->UpdateWindow();
            const Pixels pixels = dvtest::ReadClientPixels(bar->m_hWnd);
            Panes on{}, text{};
            for (int p = 0; p < 3; ++p) {
                const int index = bar->CommandToIndex(panes[p]);
                on[p] = !(bar->GetPaneStyle(index) & SBPS_DISABLED);
                CRect rect;
                bar->GetItemRect(index, &rect);
                rect.DeflateRect(2, 2);
                for (int y = rect.top; y < rect.bottom; ++y)
                    for (int x = rect.left; x < rect.right; ++x)
                        text[p] = text[p] || pixels.At(x, y) != 0x00C0C0C0u;
                if (texts.size() < 3) texts.push_back(bar->GetPaneText(index).str());
            }
            enabled.push_back(on);
            shown.push_back(text);
        });
    };
    const auto press = [](UINT key) {
        DvTestQueueKey(key, true);
        DvTestQueueKey(key, false);
    };
    look();
    for (UINT key : keys) {
        press(key);
        look();
        press(key);
        look();
    }
    DvTestQueueClose();
    ASSERT_EQ(RunHost(), 0);

    const std::vector<Panes> expected = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0},
                                         {0, 0, 0}, {0, 0, 1}, {0, 0, 0}};
    EXPECT_EQ(enabled, expected);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(texts, (std::vector<std::string>{"CAP", "NUM", "SCRL"}));
}

// File Exit closes the frame: the view's window goes (its timer stopped) while the engine is
// still alive, no frame is drawn after, and the engine goes with the view.
TEST_F(MfcHostTest, ClosingStopsTheTimerBeforeTheEngineIsDeleted) {
    const size_t blocksBefore = dvtest::LiveGlobalBlocks();
    bool engineAtDestroy = false;
    uint64_t presentsAtDestroy = 0;
    size_t blocksAtDestroy = 0, blocksAfterDestroy = 0;
    ViewWatch watch;
    watch.after = [&](UINT message, bool drewFrame) {
        // After three frames, File Exit.
        if (drewFrame && watch.frames.size() == 3)
            PostMessageA(Frame()->m_hWnd, WM_COMMAND, ID_APP_EXIT, 0);
        if (message == WM_DESTROY) {
            engineAtDestroy = watch.view->m_engine != nullptr;
            presentsAtDestroy = dvtest::PresentCount();
            blocksAtDestroy = dvtest::LiveGlobalBlocks();
        }
        if (message == WM_NCDESTROY) blocksAfterDestroy = dvtest::LiveGlobalBlocks();
    };
    QueueWatch(watch);
    ASSERT_EQ(RunHost(), 0);
    EXPECT_EQ(watch.frames.size(), 3u);
    EXPECT_TRUE(engineAtDestroy);
    EXPECT_EQ(dvtest::PresentCount(), presentsAtDestroy) << "no frame after";
    EXPECT_LT(blocksAfterDestroy, blocksAtDestroy) << "the engine goes with the view";
    EXPECT_EQ(dvtest::LiveGlobalBlocks(), blocksBefore);
}

// A file named on the command line opens at the start; one that cannot be opened ends the
// start (after a message) with nothing left behind.
TEST_F(MfcHostTest, TheCommandLinesFileOpensAtStartOrEndsIt) {
    m_work.Write("game.dvk", {'x'});
    CString title;
    DvTestQueueCallback([&] { Frame()->GetWindowText(title); });
    DvTestQueueClose();
    EXPECT_EQ(RunHost("game.dvk"), 0);
    EXPECT_EQ(title, "game.dvk - Dravik_MFC");

    Restart();
    const size_t blocksBefore = dvtest::LiveGlobalBlocks();
    EXPECT_EQ(RunHost("missing.dvk"), 1);
    const auto log = dvtest::MessageBoxLog();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log[0].text.find("missing.dvk"), std::string::npos);
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(dvtest::LiveGlobalBlocks(), blocksBefore);
}

// A frame whose toolbar cannot be made is not created (after the trace line of debug builds):
// the document fails with a message, the start ends and nothing is left behind.
TEST_F(MfcHostTest, AToolbarThatCannotBeMadeEndsTheStart) {
    // Resources with the template's string and menu but without its toolbar.
    static char module;
    const HINSTANCE withoutToolbar = reinterpret_cast<HINSTANCE>(&module);
    DvRegisterResources(withoutToolbar,
                        {.strings = {{IDR_MAINFRAME, "Dravik_MFC\n\nTolvan\n\n\n\n"}},
                         .menus = {{IDR_MAINFRAME, {{"&File", {{"E&xit", ID_APP_EXIT}}}}}}});
    AfxSetResourceHandle(withoutToolbar);
    const size_t blocksBefore = dvtest::LiveGlobalBlocks();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(RunHost(), 1);
    const std::string trace = ::testing::internal::GetCapturedStderr();
#ifdef _DEBUG
    EXPECT_NE(trace.find("Failed to create toolbar\n"), std::string::npos) << trace;
#endif
    const auto log = dvtest::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "A new document could not be made.");
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    EXPECT_EQ(dvtest::LiveGlobalBlocks(), blocksBefore) << "no engine was made";
}

// The toolbar's buttons follow their commands: the edit commands and Print have no handler.
TEST_F(MfcHostTest, ToolbarButtonsWithoutAHandlerAreDisabled) {
    std::vector<std::pair<UINT, bool>> buttons;
    QueueIdleTurns();
    DvTestQueueCallback([&] {
        auto* toolbar = BarOf<CToolBar>(AFX_IDW_TOOLBAR);
        for (int i = 0; i < toolbar->GetCount(); ++i)
            if (toolbar->GetItemID(i) != ID_SEPARATOR)
                buttons.emplace_back(toolbar->GetItemID(i),
                                     (toolbar->GetButtonStyle(i) & TBBS_DISABLED) != 0);
    });
    DvTestQueueClose();
    ASSERT_EQ(RunHost(), 0);
    const std::vector<std::pair<UINT, bool>> expected = {
        {ID_FILE_NEW, false}, {ID_FILE_OPEN, false}, {ID_FILE_SAVE, false}, {ID_EDIT_CUT, true},
        {ID_EDIT_COPY, true}, {ID_EDIT_PASTE, true}, {ID_FILE_PRINT, true}, {ID_APP_ABOUT, false},
    };
    EXPECT_EQ(buttons, expected);
}

// The bars describe their buttons and panes for a display that shows native controls: the
// toolbar's buttons with their commands, states, tooltips (the second part of the command's
// string) and the place of their image; the status bar's panes with their texts, the lock-key
// panes disabled while their key is off.
TEST_F(MfcHostTest, TheBarsDescribeTheirControlsForTheDisplay) {
    std::vector<dvplatform::ControlInfo> buttons, panes;
    std::vector<RECT> itemRects;
    QueueIdleTurns();
    DvTestQueueCallback([&] {
        auto* toolbar = BarOf<CToolBar>(AFX_IDW_TOOLBAR);
        auto* status = BarOf<CStatusBar>(AFX_IDW_STATUS_BAR);
        toolbar->UpdateWindow();
        status->UpdateWindow();
        buttons = dvplatform::FindWindowRecord(toolbar->m_hWnd)->controls;
        panes = dvplatform::FindWindowRecord(status->m_hWnd)->controls;
        for (int i = 0; i < toolbar->GetCount(); ++i) {
            if (toolbar->GetItemID(i) == ID_SEPARATOR) continue;
            itemRects.emplace_back();
            toolbar->GetItemRect(i, &itemRects.back());
        }
    });
    DvTestQueueClose();
    ASSERT_EQ(RunHost(), 0);

    struct Button {
        UINT id;
        bool enabled;
        const char* tip;
    };
    const std::vector<Button> expected = {
        {ID_FILE_NEW, true, "새 파일"}, {ID_FILE_OPEN, true, "열기"},
        {ID_FILE_SAVE, true, "저장"},   {ID_EDIT_CUT, false, "잘라내기"},
        {ID_EDIT_COPY, false, "복사"},  {ID_EDIT_PASTE, false, "붙여넣기"},
        {ID_FILE_PRINT, false, ""},     {ID_APP_ABOUT, true, "정보"},
    };
    ASSERT_EQ(buttons.size(), expected.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        const dvplatform::ControlInfo& button = buttons[i];
        EXPECT_EQ(button.kind, dvplatform::ControlInfo::Kind::kButton);
        EXPECT_EQ(button.id, expected[i].id);
        EXPECT_EQ(button.enabled, expected[i].enabled);
        EXPECT_EQ(button.text, expected[i].tip);
        EXPECT_TRUE(EqualRect(&button.rect, &itemRects[i]));
        // The image, 16 x 15, lies inside its button.
        RECT inside{};
        EXPECT_EQ(button.image.right - button.image.left, 16);
        EXPECT_EQ(button.image.bottom - button.image.top, 15);
        EXPECT_TRUE(IntersectRect(&inside, &button.image, &button.rect) &&
                    EqualRect(&inside, &button.image));
    }

    ASSERT_EQ(panes.size(), 4u);
    EXPECT_EQ(panes[0].text, "준비");
    EXPECT_TRUE(panes[0].enabled);
    for (size_t i = 1; i < panes.size(); ++i) {
        EXPECT_EQ(panes[i].kind, dvplatform::ControlInfo::Kind::kPane);
        EXPECT_FALSE(panes[i].enabled) << panes[i].text;
    }
    EXPECT_EQ(panes[1].text, "CAP");
}

}  // namespace
