// The Win32 sample host run headless through WinMain, its input scripted ahead; its frames are
// compared with frames drawn directly through the engine.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Dravik_API.h"
#include "PlatformTesting.h"
#include "ReferenceEngine.h"
#include "ScriptedInput.h"
#include "resource.h"

namespace {

namespace fs = std::filesystem;

using fixtures::ReferenceEngine;
using fixtures::SameTopRows;
using Pixels = dvtest::ClientImage;

Pixels ClientPixels(HWND window) {
    return dvtest::ReadClientPixels(window);
}

// Turns the host's loop may run past the end of its script before the test ends it.
constexpr int kTurnsPastTheScript = 500;

// Runs the host through WinMain on the script queued so far. Behind the script comes a tail
// that the loop eats one turn at a time only while it keeps running with nothing posted (a
// close that did not end it, say): a host that does not end fails in seconds instead of
// spinning until the suite's timeout. The tail is dropped when WinMain returns.
int RunHost() {
    for (int i = 0; i < kTurnsPastTheScript; ++i) DvTestQueueIdle();
    DvTestQueueCallback([] {
        std::fprintf(stderr, "the host ran %d turns past the end of its script\n",
                     kTurnsPastTheScript);
        std::fflush(stderr);
        std::_Exit(3);
    });
    const int result = WinMain(DvProgramInstance(), nullptr, nullptr, SW_SHOWDEFAULT);
    DvTestClearScript();
    return result;
}

// The program's state is zero when it starts, so the first frame is drawn at level 0 and each
// present is one frame: run in a process of its own, since the other tests change that state.
[[noreturn]] void RunFirstFramesAndExit() {
    const bool zeroAtStart = g_level == 0 && g_ready == 0 && g_engine == nullptr;
    int level = -1;
    uint64_t presents = 0;
    DvTestQueueMouse(WM_MOUSEMOVE, 10, 10);
    DvTestQueueCallback([&] {
        level = g_level;
        presents = dvtest::PresentCount();
    });
    DvTestQueueClose();
    RunHost();
    std::fprintf(stderr, "zero at start %d, level %d after %d presents\n", zeroAtStart, level,
                 static_cast<int>(presents));
    std::_Exit(zeroAtStart && presents > 0 && level == static_cast<int>(presents % 32) ? 0 : 1);
}

TEST(HostStart, TheFirstFrameIsDrawnAtLevel0) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not a copy of this one
    EXPECT_EXIT(RunFirstFramesAndExit(), ::testing::ExitedWithCode(0), "");
}

// Runs each test in a fresh folder of its own, with the host's state as at program start.
class HostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_previous = fs::current_path();
        char pattern[] = "/tmp/dravik_host_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        fs::current_path(m_folder);
        dvtest::ResetPlatform();
        ResetHost();
    }
    void TearDown() override {
        ResetHost();
        dvtest::ResetPlatform();
        fs::current_path(m_previous);
        fs::remove_all(m_folder);
    }

    static void ResetHost() {
        delete g_engine;  // the host keeps its engine for the process; each test starts anew
        g_engine = nullptr;
        g_instance = nullptr;
        g_title[0] = g_className[0] = '\0';
        g_ready = 0;
        g_level = 0;
    }

    void CopyPictures(const std::vector<std::string>& names) {
        fs::create_directory(m_folder / "image");
        for (const std::string& name : names)
            fs::copy_file(fs::path(DRAVIK_SAMPLE_IMAGES) / name, m_folder / "image" / name);
    }

    static HWND MainWindow() { return g_engine ? g_engine->DV_EngGethWnd() : nullptr; }

    // The client pixels of the main window at each capture, and the host's level then.
    struct Captures {
        std::vector<Pixels> shown;
        std::vector<int> levels;
    };

    // Runs the host with a mouse move as its first message (the loop repeats it while nothing
    // else comes), the given number of captures behind it, and then the close.
    static Captures RunCapturing(int frames) {
        Captures captures;
        DvTestQueueMouse(WM_MOUSEMOVE, 10, 10);
        for (int i = 0; i < frames; ++i)
            DvTestQueueCallback([&] {
                captures.shown.push_back(ClientPixels(MainWindow()));
                captures.levels.push_back(g_level);
            });
        DvTestQueueClose();
        EXPECT_EQ(RunHost(), 0);
        return captures;
    }

    fs::path m_previous;
    fs::path m_folder;
};

const std::vector<std::string> kAllPictures = {"a.bmp", "벨마로.bmp", "et.jpg"};

struct PictureCase {
    const char* name;
    std::vector<std::string> pictures;  // empty: no image folder at all
    int sprites;
};

void PrintTo(const PictureCase& c, std::ostream* out) {
    *out << c.name;
}

class HostFrames : public HostTest, public ::testing::WithParamInterface<PictureCase> {};

// Every frame equals the engine's own frame at the level before the increment; a missing
// picture moves the later pictures down to the lower sprite indexes in both.
TEST_P(HostFrames, MatchTheEngineDrawnDirectly) {
    const PictureCase& c = GetParam();
    if (!c.pictures.empty()) CopyPictures(c.pictures);
    constexpr int kFrames = 3;
    const auto [shown, levels] = RunCapturing(kFrames);
    ASSERT_EQ(shown.size(), size_t(kFrames));
    EXPECT_EQ(g_engine->DV_GetSpriteCount(), c.sprites);
    ReferenceEngine reference;
    EXPECT_EQ(reference.SpriteCount(), c.sprites);
    for (int i = 0; i < kFrames; ++i) {
        if (i > 0) {
            EXPECT_EQ(levels[i], levels[i - 1] + 1) << "one frame between two events";
        }
        const Pixels expected = reference.Frame(static_cast<unsigned char>((levels[i] + 31) % 32));
        EXPECT_EQ(shown[i].width, 640);
        EXPECT_EQ(shown[i].height, 460);  // 480 less the menu bar
        EXPECT_TRUE(SameTopRows(shown[i], expected, shown[i].height)) << "frame " << i;
    }
    if (c.pictures.empty()) {
        for (uint32_t p : shown.back().pixels) ASSERT_EQ(p, 0u) << "a cleared frame";
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, HostFrames,
                         ::testing::Values(PictureCase{"All", kAllPictures, 3},
                                           PictureCase{"WithoutABmp", {"벨마로.bmp", "et.jpg"}, 2},
                                           PictureCase{"NoImageFolder", {}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostTest, LevelWrapsFrom31To0) {
    CopyPictures(kAllPictures);
    constexpr int kFrames = 34;
    const auto [shown, levels] = RunCapturing(kFrames);
    ASSERT_EQ(shown.size(), size_t(kFrames));

    // Each capture shows the frame drawn at the level before the one the host holds now.
    ReferenceEngine reference;
    int wraps = 0;
    for (int i = 0; i < kFrames; ++i) {
        ASSERT_LE(levels[i], 31);
        if (i > 0) {
            EXPECT_EQ(levels[i], (levels[i - 1] + 1) % 32) << i;
            wraps += levels[i] == 1;  // the frame just shown was drawn at level 0 again
        }
        const auto drawn = static_cast<unsigned char>((levels[i] + 31) % 32);
        EXPECT_TRUE(SameTopRows(shown[i], reference.Frame(drawn), 460)) << "level " << int(drawn);
    }
    EXPECT_GE(wraps, 1);
}

// The About box opens from the menu, the main window keeps drawing while it is open, OK closes
// it, and the loop goes on with the repaint, not with the command that opened the box.
TEST_F(HostTest, AboutBoxOpensAnimatesAndClosesWithOk) {
    CopyPictures(kAllPictures);
    int opened = 0;
    HWND dialog = nullptr;
    int levelAtOpen = -1, levelWhileOpen = -1, levelAfterClose = -1, levelLater = -1;
    HWND activeAfterClose = reinterpret_cast<HWND>(1);
    DvTestOnDialogOpen([&](HWND d) {
        ++opened;
        dialog = d;
        levelAtOpen = g_level;
    });
    DvTestOnDialogOpen([&](HWND) { ++opened; });  // a second opening would run this
    DvTestQueueMouse(WM_MOUSEMOVE, 10, 10);
    DvTestQueueMenuCommand(IDM_ABOUT);
    for (int i = 0; i < 3; ++i) DvTestQueueIdle();
    DvTestQueueCallback([&] {
        levelWhileOpen = g_level;
        EXPECT_EQ(DvTestActiveDialog(), dialog);
        EXPECT_FALSE(DvTestChooseMenuItem(MainWindow(), IDM_ABOUT)) << "the owner is disabled";
    });
    DvTestQueueDialogButton(IDOK);
    DvTestQueueCallback([&] {
        activeAfterClose = DvTestActiveDialog();
        levelAfterClose = g_level;
    });
    for (int i = 0; i < 3; ++i) DvTestQueueIdle();
    DvTestQueueCallback([&] { levelLater = g_level; });
    DvTestQueueClose();

    EXPECT_EQ(RunHost(), 0);
    EXPECT_EQ(opened, 1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(activeAfterClose, nullptr);
    EXPECT_NE(levelWhileOpen, levelAtOpen) << "the owner draws while the dialog is open";
    EXPECT_NE(levelLater, levelAfterClose) << "frames go on after the dialog";
}

// Counts the messages that reach the host's window procedure and should draw a frame.
WNDPROC g_hostProc = nullptr;
int g_drawingMessages = 0;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_COMMAND && message != WM_DESTROY) ++g_drawingMessages;
    return CallWindowProcA(g_hostProc, window, message, wParam, lParam);
}

// Commands and WM_DESTROY draw no frame themselves; every other message draws one, also the
// messages that the About box sends to its owner.
TEST_F(HostTest, CommandsAndDestroyDrawNoFrame) {
    CopyPictures(kAllPictures);
    LoadStringA(DvProgramInstance(), IDS_APP_TITLE, g_title, MAX_LOADSTRING);
    LoadStringA(DvProgramInstance(), IDC_DRAVIK_API, g_className, MAX_LOADSTRING);
    RegisterWindowClass(DvProgramInstance());
    ASSERT_TRUE(InitWindowAndEngine(DvProgramInstance(), SW_SHOW));
    g_ready = 1;
    HWND window = MainWindow();
    ASSERT_NE(window, nullptr);

    WndProc(window, WM_MOUSEMOVE, 0, 0);
    WndProc(window, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(g_level, 2);
    g_hostProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
    ASSERT_EQ(g_hostProc, WndProc);

    struct Case {
        WPARAM command;
        const char* what;
    };
    for (const Case& c : {Case{999, "another command"}, Case{IDM_ABOUT, "About"}}) {
        const int before = g_level;
        g_drawingMessages = 0;
        int dialogs = 0;
        DvTestOnDialogOpen([&](HWND dialog) {
            ++dialogs;
            EXPECT_TRUE(EndDialog(dialog, IDOK));
        });
        EXPECT_EQ(WndProc(window, WM_COMMAND, c.command, 0), 0) << c.what;
        EXPECT_EQ(dialogs, c.command == IDM_ABOUT ? 1 : 0) << c.what;
        EXPECT_EQ((g_level - before + 32) % 32, g_drawingMessages % 32) << c.what;
        DvTestClearScript();
    }
    const int before = g_level;
    EXPECT_EQ(WndProc(window, WM_DESTROY, 0, 0), 0);
    EXPECT_EQ(g_level, before);
    MSG message{};
    for (int i = 0; i < 100 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (message.message == WM_QUIT) break;
        DispatchMessageA(&message);
    }
    EXPECT_EQ(message.message, UINT(WM_QUIT));
    EXPECT_EQ(message.wParam, 0u);

    // Exit destroys the window (WinMain would then see the quit message); only the messages
    // of the destruction other than WM_DESTROY draw.
    const int beforeExit = g_level;
    g_drawingMessages = 0;
    EXPECT_EQ(WndProc(window, WM_COMMAND, IDM_EXIT, 0), 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ((g_level - beforeExit + 32) % 32, g_drawingMessages % 32);
}

// Messages that reach the host's window procedure, in order (through a subclass).
std::vector<UINT>* g_seen = nullptr;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_seen) g_seen->push_back(message);
    return CallWindowProcA(g_hostProc, window, message, wParam, lParam);
}

// Keys are not translated as accelerators: the key message and the character that
// TranslateMessage makes of it reach the window procedure, and while nothing else comes the
// loop dispatches the message it took last again, drawing a frame each time.
TEST_F(HostTest, KeysReachTheWindowAndTheLastMessageRepeats) {
    CopyPictures(kAllPictures);
    std::vector<UINT> seen;
    int levelBefore = -1, levelAfter = -1;
    DvTestQueueMouse(WM_MOUSEMOVE, 10, 10);
    DvTestQueueCallback([&] {
        g_hostProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
            MainWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingProc)));
        g_seen = &seen;
    });
    DvTestQueueKey('A', true);
    DvTestQueueCallback([&] { levelBefore = g_level; });
    DvTestQueueIdle();
    DvTestQueueIdle();
    DvTestQueueCallback([&] {
        levelAfter = g_level;
        g_seen = nullptr;
    });
    DvTestQueueClose();
    EXPECT_EQ(RunHost(), 0);
    g_seen = nullptr;

    const std::vector<UINT> expected = {WM_MOUSEMOVE, WM_KEYDOWN, WM_CHAR,
                                        WM_CHAR,      WM_CHAR,    WM_CHAR};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(levelAfter, (levelBefore + 3) % 32);
}

TEST_F(HostTest, WindowClassTitleAndMenuComeFromTheResources) {
    DvTestQueueMouse(WM_MOUSEMOVE, 10, 10);
    std::string title;
    HMENU menu = nullptr;
    RECT client{};
    DvTestQueueCallback([&] {
        char text[200] = {};
        GetWindowTextA(MainWindow(), text, sizeof text);
        title = text;
        menu = GetMenu(MainWindow());
        GetClientRect(MainWindow(), &client);
    });
    DvTestQueueMenuCommand(IDM_EXIT);
    EXPECT_EQ(RunHost(), 0);
    EXPECT_EQ(title, "WelCome To Dravik World! (드라빅 엔진에 오신걸 환영합니다!)");
    EXPECT_STREQ(g_className, "DRAVIK_API");
    EXPECT_NE(menu, nullptr);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 460);
}

}  // namespace
