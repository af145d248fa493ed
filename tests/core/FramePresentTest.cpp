// Frames that present: pacing traces on a scripted clock, where each present takes the work
// time of a frame, and the status line in the window and on the DC of an MFC view.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "EngineContainer.h"
#include "FrameTestSupport.h"
#include "TileMap.h"
#include "SurfaceBase.h"
#include "PlatformTesting.h"

using fixtures::FrameEngine;
using fixtures::SmallRecord;
using fixtures::TestClock;

namespace {
enum class Kind { Full, ActorsOnly, Nothing };

const char* NameOf(const Kind kind) {
    switch (kind) {
        case Kind::Full:
            return "full";
        case Kind::ActorsOnly:
            return "actors only";
        case Kind::Nothing:
            return "nothing";
    }
    return "?";
}

// One message of the trace: the clock moves on by wait ms first, then a frame message comes.
struct Step {
    DWORD wait;
    Kind kind;
};

struct TraceCase {
    const char* name;
    bool pacing;
    bool spareTime;
    DWORD work;  // ms that each present takes
    std::vector<Step> steps;
};

constexpr Kind F = Kind::Full;
constexpr Kind A = Kind::ActorsOnly;
constexpr Kind N = Kind::Nothing;

// At 80 frames a second the period is 12 ms.
const TraceCase kTraces[] = {
    {"pacing off: every message a full frame", false, false, 50, {{0, F}, {0, F}, {0, F}, {5, F}}},
    {"work equal to the period", true, false, 12, {{0, F}, {0, F}, {0, F}}},
    {"1 ms over: one actors-only frame",
     true,
     false,
     13,
     {{0, F}, {0, A}, {0, N}, {1, N}, {1, F}, {0, A}}},
    {"50 ms against 12 ms",
     true,
     false,
     50,
     {{0, F}, {0, A}, {0, A}, {0, A}, {0, A}, {0, N}, {0, N}, {38, N}, {1, F}, {0, A}}},
    // With spare time the first frame, which measured nothing, is early by the whole period.
    {"spare time of 1 ms starts no wait",
     true,
     true,
     11,
     {{0, A}, {0, N}, {12, N}, {1, F}, {0, F}, {0, F}}},
    {"spare time of 2 ms",
     true,
     true,
     10,
     {{0, A}, {0, N}, {13, F}, {0, A}, {0, N}, {2, N}, {1, F}}},
    {"spare time, frame over the period",
     true,
     true,
     50,
     {{0, A}, {13, F}, {0, A}, {0, A}, {0, A}, {0, A}, {0, N}, {38, N}, {1, F}}},
};

TEST(FramePacing, ScriptedTraces) {
    for (const TraceCase& trace : kTraces) {
        SCOPED_TRACE(trace.name);
        TestClock clock;
        clock.Set(1000);
        clock.SetWorkPerPresent(trace.work);
        FrameEngine engine(SmallRecord(trace.pacing, trace.spareTime));
        engine.core().SetUpdateFrame(true);
        for (size_t i = 0; i < trace.steps.size(); ++i) {
            const Step& step = trace.steps[i];
            clock.Advance(step.wait);
            const uint64_t presents = fixtures::PresentCount();
            const int statusLines = engine.view().statusLines;
            engine.core().GameProc(engine.window(), WM_MOUSEMOVE, 0, 0);
            const Kind kind = fixtures::PresentCount() > presents       ? Kind::Full
                              : engine.view().statusLines > statusLines ? Kind::ActorsOnly
                                                                        : Kind::Nothing;
            EXPECT_EQ(NameOf(kind), std::string(NameOf(step.kind))) << "message " << i;
        }
    }
}

// A memory DC with a zeroed (black) 32-bit DIB section selected, top row first.
struct MemoryDC : fixtures::SectionDC {
    int width;
    int height;
    MemoryDC(int w, int h) : SectionDC(w, -h, 32), width(w), height(h) {}
    // The pixels, 0x00RRGGBB, top row first.
    std::vector<uint32_t> Pixels() const {
        const auto* first = static_cast<const uint32_t*>(bits);
        return bits ? std::vector<uint32_t>(first, first + size_t(width) * height)
                    : std::vector<uint32_t>();
    }
};

// TextOutA of text on a fresh DC of the given size, read back.
std::vector<uint32_t> TextOnFreshDC(const std::string& text, int width, int height) {
    MemoryDC fresh(width, height);
    EXPECT_TRUE(TextOutA(fresh.dc, 0, 0, text.data(), static_cast<int>(text.size())));
    return fresh.Pixels();
}

TEST(StatusLine, IsTheRateAndTheScrollPositionDrawnAtTheOrigin) {
    TestClock clock;
    FrameEngine engine(SmallRecord(false, false));
    engine.view().scroll = POINT{32, 64};
    engine.core().SetUpdateFrame(true);
    engine.core().GameProc(engine.window(), WM_MOUSEMOVE, 0, 0);
    EXPECT_STREQ(CFrameControl::GetStatusLine(), "80, 32, 64");

    // The window shows back surface 0 (all black) with the line over it, exactly as TextOutA
    // draws the same text on a fresh DC (black) of the window's size.
    const dvtest::ClientImage shown = dvtest::ReadClientPixels(engine.window());
    ASSERT_EQ(shown.width, 64);
    ASSERT_EQ(shown.height, 32);
    EXPECT_EQ(shown.pixels, TextOnFreshDC("80, 32, 64", shown.width, shown.height));
    // The line's opaque white box is there, at the origin.
    EXPECT_EQ(shown.At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(shown.At(shown.width - 1, shown.height - 1), 0u);
}

TEST(StatusLine, GameProcMFCPresentsAndWritesOnTheDCItIsGiven) {
    TestClock clock;
    FrameEngine engine(SmallRecord(false, false));
    engine.view().scroll = POINT{1, 2};
    engine.core().SetUpdateFrame(true);
    MemoryDC given(64, 32);
    const uint64_t presents = fixtures::PresentCount();
    EXPECT_TRUE(engine.core().GameProcMFC(engine.window(), WM_PAINT, 0, 0, given.dc));
    EXPECT_EQ(fixtures::PresentCount(), presents);  // nothing went to the window
    EXPECT_EQ(given.Pixels(), TextOnFreshDC("80, 1, 2", 64, 32));
}

uint32_t Xrgb(uint16_t pixel) {
    const auto widen = [](uint32_t c) { return (c << 3) | (c >> 2); };
    return (widen((pixel >> 10) & 31) << 16) | (widen((pixel >> 5) & 31) << 8) | widen(pixel & 31);
}

// A frame of the engine's own draws the current view's map onto back surface 0 and presents
// it: a checkerboard of 16-pixel red and blue tiles scrolled by (8, 0), read back from the
// window everywhere outside the status line's box.
TEST(FrameMap, AFrameDrawsTheMapIntoTheWindow) {
    TestClock clock;
    constexpr int kWidth = 128, kHeight = 64, kTile = 16;
    fixtures::TestWindow window(kWidth, kHeight);
    _ENGINE given = SmallRecord(false, false);
    given.screenWidth = kWidth;
    given.screenHeight = kHeight;
    given.windowRect = RECT{0, 0, kWidth, kHeight};
    given.maxMaps = 1;
    given.hWnd = window.get();
    CEngineObject core;
    ASSERT_TRUE(core.CreateEngine(&given, given.hWnd));
    core.GetComponents()->tileSize = kTile;
    const uint16_t colours[2] = {0x7C00, 0x001F};
    for (const uint16_t colour : colours) {
        std::vector<uint16_t> pixels(kTile * kTile, colour);
        ASSERT_EQ(
            core.AddSprite(kTile, kTile, reinterpret_cast<uint8_t*>(pixels.data()), nullptr, 1), 1);
    }
    constexpr int kColumns = 9, kRows = 4;
    std::vector<MAPCELL> cells(kColumns * kRows);
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            cells[row * kColumns + column].tile0 = static_cast<uint16_t>((column + row) % 2);
    MAPRECORD header{};
    header.width = kColumns;
    header.height = kRows;
    header.cells = cells.data();
    ASSERT_TRUE(core.CreateMap(kColumns, kRows, &header, nullptr));
    CTileMap* const view = core.GetContainer()->GetMapView(0);
    ASSERT_NE(view, nullptr);
    view->InitView();
    view->ScrollTo(8 + kWidth / 2, kHeight / 2, 0);

    core.SetUpdateFrame(true);
    core.GameProc(window.get(), WM_MOUSEMOVE, 0, 0);
    EXPECT_STREQ(CFrameControl::GetStatusLine(), "80, 8, 0");

    // The status line's box: where its text drawn on black is not black.
    const std::vector<uint32_t> text = TextOnFreshDC("80, 8, 0", kWidth, kHeight);
    int boxRight = 0, boxBottom = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (text[size_t(y) * kWidth + x] != 0) {
                boxRight = std::max(boxRight, x + 1);
                boxBottom = std::max(boxBottom, y + 1);
            }
    ASSERT_LT(boxBottom, kHeight);
    const dvtest::ClientImage shown = dvtest::ReadClientPixels(window.get());
    ASSERT_EQ(shown.width, kWidth);
    ASSERT_EQ(shown.height, kHeight);
    int wrong = 0, checked = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (x < boxRight && y < boxBottom) continue;
            const int column = (x + 8) / kTile, row = y / kTile;
            ++checked;
            wrong += shown.At(x, y) != Xrgb(colours[(column + row) % 2]);
        }
    EXPECT_GT(checked, kWidth * kHeight / 2);
    EXPECT_EQ(wrong, 0);
    core.DestroyEngine();
}

// A DirectDraw display's stand-in: its back buffer's DC is a memory DC, and each present
// keeps what the back buffer held at that moment.
class CBackBufferDisplay : public CSurfaceBase {
  public:
    explicit CBackBufferDisplay(MemoryDC& backBuffer) : m_backBuffer(backBuffer) {}
    HDC GetBackBufferDC(DWORD) override { return m_backBuffer.dc; }
    void ReleaseBackBufferDC(HDC dc) override { released += dc == m_backBuffer.dc; }
    int Present(HDC, int, int, int) override {
        presented.push_back(m_backBuffer.Pixels());
        return 1;
    }
    std::vector<std::vector<uint32_t>> presented;
    int released = 0;

  private:
    MemoryDC& m_backBuffer;
};

// A small engine in DirectDraw mode whose display is the stand-in above, frames switched on.
struct DirectDrawFrames {
    DirectDrawFrames() {
        CEngineObject*& entry = engine.core().GetComponents()->components[kDisplay];
        delete entry;
        entry = display;
        engine.record().useDirectDraw = 1;
        engine.core().SetUpdateFrame(true);
    }
    ~DirectDrawFrames() { engine.record().useDirectDraw = 0; }
    void Frame(POINT scroll) {
        engine.view().scroll = scroll;
        engine.core().GameProc(engine.window(), WM_MOUSEMOVE, 0, 0);
    }

    TestClock clock;
    FrameEngine engine{SmallRecord(false, false)};
    MemoryDC backBuffer{64, 32};
    CBackBufferDisplay* display = new CBackBufferDisplay(backBuffer);  // owned by the container
};

TEST(StatusLine, DirectDrawModeWritesThePreviousLineOnTheBackBufferBeforePresenting) {
    DirectDrawFrames frames;
    frames.Frame(POINT{1, 2});
    std::memset(frames.backBuffer.bits, 0, 64 * 32 * 4);
    frames.Frame(POINT{3, 4});

    ASSERT_EQ(frames.display->presented.size(), 2u);
    EXPECT_EQ(frames.display->presented[1], TextOnFreshDC("80, 1, 2", 64, 32));
    EXPECT_EQ(frames.display->released, 2);
    EXPECT_STREQ(CFrameControl::GetStatusLine(), "80, 3, 4");
}

// The line is empty when the library is loaded, so the first frame in DirectDraw mode writes
// nothing on the back buffer: run in a process of its own, as every frame changes the line.
[[noreturn]] void RunFirstDirectDrawFrameAndExit() {
    bool blank = false;
    {
        DirectDrawFrames frames;
        frames.Frame(POINT{1, 2});
        blank = frames.display->presented.size() == 1 &&
                frames.display->presented[0] == std::vector<uint32_t>(64 * 32, 0);
    }
    std::_Exit(blank ? 0 : 1);
}

TEST(StatusLine, TheFirstDirectDrawFrameWritesAnEmptyLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not a copy of this one
    EXPECT_EXIT(RunFirstDirectDrawFrameAndExit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
