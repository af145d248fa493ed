// Engine creation: the record the engine keeps, the window placement, and an engine whose
// creation stopped at back surface 0 (the display is not there to make it).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "CoreTestSupport.h"
#include "FrameControl.h"
#include "MotionPattern.h"
#include "TileMap.h"

using fixtures::EngineCore;
using fixtures::HostRecord;
using fixtures::StoppingRecord;
using fixtures::TestWindow;

namespace {

TEST(EngineRecord, DefaultsWithoutARecord) {
    TestWindow window;
    EngineCore engine(nullptr, window.get());
    const _ENGINE& e = engine.record();
    EXPECT_EQ(e.hWnd, window.get());
    EXPECT_STREQ(e.title, "Game");
    EXPECT_EQ(e.fps, 80);
    EXPECT_EQ(e.bitsPerPixel, 16);
    EXPECT_EQ(e.screenWidth, 640);
    EXPECT_EQ(e.screenHeight, 480);
    EXPECT_EQ(e.maxSprites, 1000);
    EXPECT_EQ(e.maxMaps, 2000);
    EXPECT_EQ(e.dataEntries, 5000);
    EXPECT_EQ(e.patternRows, 1000);
    EXPECT_EQ(e.patternCommands, 256);
    EXPECT_EQ(e.soundChannels, 10);
    EXPECT_EQ(e.maxSurfaces, 2);
    EXPECT_EQ(e.colorKey, 0);
    EXPECT_EQ(e.clearColor, 0x0426);
    EXPECT_EQ(e.eventConditions, 99);
    EXPECT_EQ(e.eventRows, 1000);
    EXPECT_EQ(e.eventPages, 10);
    EXPECT_EQ(e.eventCommands, 999);
    EXPECT_EQ(e.byteVarCount, 999);
    EXPECT_EQ(e.intVarCount, 999);
    EXPECT_EQ(e.mapKind[0], 1);
    for (int view = 1; view < 10; ++view) EXPECT_EQ(e.mapKind[view], 0) << view;
    EXPECT_EQ(e.currentMap, 0);
    EXPECT_EQ(e.useDirectDraw, 0);
    EXPECT_EQ(e.surfaceMemory, 1);
    EXPECT_EQ(e.useDirectSound, 1);
    EXPECT_EQ(e.loadAtStart, 0);
    EXPECT_EQ(e.dataFolder, nullptr);
}

TEST(EngineRecord, DefaultsWithoutAWindowHaveNoSound) {
    EngineCore engine;
    EXPECT_EQ(engine.record().hWnd, nullptr);
    EXPECT_EQ(engine.record().useDirectSound, 0);
}

TEST(EngineRecord, NormalisesFrameRateAndCurrentMapKind) {
    struct Case {
        uint16_t fps;
        uint8_t currentMap;
        uint8_t currentKind;  // mapKind[currentMap] as given
        uint16_t expectedFps;
        uint8_t expectedMap;
    };
    const Case cases[] = {
        {0, 0, 0, 80, 0},    // fps 0 becomes 80; the current view gets kind 1
        {30, 0, 1, 30, 0},   // a given rate stays
        {60, 3, 0, 60, 3},   // view 3 becomes kind 1
        {60, 3, 2, 60, 3},   // kind 2 of the current view becomes kind 1
        {60, 9, 7, 60, 9},   // the last view
        {60, 10, 0, 60, 0},  // beyond the ten views: view 0
        {60, 255, 0, 60, 0},
    };
    for (const Case& c : cases) {
        _ENGINE given = HostRecord();
        given.fps = c.fps;
        given.currentMap = c.currentMap;
        if (c.currentMap < 10) given.mapKind[c.currentMap] = c.currentKind;
        given.mapKind[5] = 2;  // other views keep their kinds
        EngineCore engine(&given);
        const _ENGINE& e = engine.record();
        SCOPED_TRACE(testing::Message() << "fps " << c.fps << ", map " << int{c.currentMap});
        EXPECT_EQ(e.fps, c.expectedFps);
        EXPECT_EQ(e.currentMap, c.expectedMap);
        EXPECT_EQ(e.mapKind[c.expectedMap], 1);
        if (c.expectedMap != 5) {
            EXPECT_EQ(e.mapKind[5], 2);
        }
    }
}

TEST(EngineRecord, GivenRecordIsCopiedAndWinsOverTheWindowArgument) {
    TestWindow recordWindow;
    TestWindow argumentWindow;
    _ENGINE given = HostRecord();
    given.hWnd = recordWindow.get();
    given.useDirectSound = 0;
    given.colorKey = 0x1234;
    const _ENGINE before = given;
    EngineCore engine(&given, argumentWindow.get());
    EXPECT_NE(&engine.record(), &given);
    EXPECT_EQ(engine.record().hWnd, recordWindow.get());
    EXPECT_EQ(engine.record().useDirectSound, 0);
    EXPECT_EQ(engine.record().colorKey, 0x1234);
    EXPECT_EQ(engine.record().maxSurfaces, 5);
    // The host's record is never written.
    EXPECT_EQ(std::memcmp(&before, &given, sizeof given), 0);
    // Nor looked at again.
    given.colorKey = 7;
    EXPECT_EQ(engine.record().colorKey, 0x1234);
}

TEST(WindowPlacement, ClampsToTheScreenFromTheWindowCorner) {
    struct Case {
        RECT window;
        RECT expectedWindow;  // the record's windowRect after clamping
        RECT expectedView;
    };
    const Case cases[] = {
        {{10, 20, 1000, 900}, {10, 20, 630, 460}, {0, 0, 620, 440}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        {{5, 6, 300, 200}, {5, 6, 300, 200}, {0, 0, 295, 194}},
        {{0, 0, 640, 480}, {0, 0, 640, 480}, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        TestWindow window;
        _ENGINE given = HostRecord();
        given.hWnd = window.get();
        given.windowRect = c.window;
        EngineCore engine(&given);
        const _ENGINE& e = engine.record();
        SCOPED_TRACE(testing::Message() << "window " << c.window.left << "," << c.window.top << ","
                                        << c.window.right << "," << c.window.bottom);
        EXPECT_EQ(e.windowRect.left, c.expectedWindow.left);
        EXPECT_EQ(e.windowRect.top, c.expectedWindow.top);
        EXPECT_EQ(e.windowRect.right, c.expectedWindow.right);
        EXPECT_EQ(e.windowRect.bottom, c.expectedWindow.bottom);
        EXPECT_EQ(e.viewRect.left, c.expectedView.left);
        EXPECT_EQ(e.viewRect.top, c.expectedView.top);
        EXPECT_EQ(e.viewRect.right, c.expectedView.right);
        EXPECT_EQ(e.viewRect.bottom, c.expectedView.bottom);
        // Moved to the corner and sized to the screen.
        RECT placed{};
        ASSERT_TRUE(GetWindowRect(window.get(), &placed));
        EXPECT_EQ(placed.left, c.window.left);
        EXPECT_EQ(placed.top, c.window.top);
        EXPECT_EQ(placed.right - placed.left, 640);
        EXPECT_EQ(placed.bottom - placed.top, 480);
    }
}

TEST(WindowPlacement, WithoutAWindowOnlyTheRecordChanges) {
    _ENGINE given = HostRecord();
    given.windowRect = RECT{10, 20, 1000, 900};
    EngineCore engine(&given);
    EXPECT_EQ(engine.record().viewRect.right, 620);
    EXPECT_EQ(engine.record().viewRect.bottom, 440);
}

// Creation that stops at back surface 0 keeps the frame controller (and the display and sprite
// table where they exist), makes nothing after them, and the engine comes down cleanly.
TEST(EngineSetUp, StopsAtBackSurfaceZero) {
    _ENGINE given = StoppingRecord();
    given.mapKind[4] = 2;
    EngineCore engine(&given);
    EXPECT_FALSE(engine.created);
    ASSERT_NE(engine.core.GetComponents(), nullptr);
    EXPECT_NE(dynamic_cast<CFrameControl*>(engine.entry(kFrameControl)), nullptr);
    EXPECT_EQ(engine.entry(kFrameControl)->GetEngine(), &engine.record());
    EXPECT_EQ(engine.entry(kFrameControl)->GetContainer(), engine.core.GetContainer());
    for (int index = kMotionPatterns; index < kFrameControl; ++index)
        EXPECT_EQ(engine.entry(index), nullptr) << index;
    EXPECT_EQ(engine.record().hDC, nullptr);
    // The container routes to its own components like any engine object.
    EXPECT_EQ(engine.core.GetContainer()->GetContainer(), engine.core.GetContainer());
}

TEST(EngineSetUp, HandsTheRecordAndContainerToEveryComponent) {
    _ENGINE given = HostRecord();
    EngineCore engine(&given);
    ASSERT_TRUE(engine.created);
    for (int index = 0; index < kComponentCount; ++index) {
        CEngineObject* const component = engine.entry(index);
        if (!component) continue;
        EXPECT_EQ(component->GetEngine(), &engine.record()) << index;
        EXPECT_EQ(component->GetContainer(), engine.core.GetContainer()) << index;
    }
    EXPECT_NE(engine.entry(kDisplay), nullptr);
    EXPECT_NE(engine.entry(kSpriteTable), nullptr);
}

// Component 2 holds a table sized by the record (none where the host leaves the sizes 0, as the
// sample hosts do); the table slots reach it from any engine object, and what they store is
// freed with the engine.
TEST(EngineSetUp, MakesThePatternTable) {
    EngineCore defaults;
    ASSERT_TRUE(defaults.created);
    CMotionPattern* const patterns = defaults.core.GetContainer()->GetMotionPatterns();
    ASSERT_NE(patterns, nullptr);
    const PATTERNTABLE* const table = defaults.core.GetPatternTable();
    ASSERT_EQ(table, patterns->GetPatternTable());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount, 1000);
    EXPECT_EQ(table->commandCapacity, 256);
    PATTERNCOMMAND command{0, 3, {}};
    int32_t descriptor = 0x000A0001;
    defaults.core.AppendPatternCommand(999, &command);
    defaults.core.SetPatternChild(999, 19, &descriptor);
    EXPECT_EQ(defaults.core.GetPatternCommandCount(999), 1);
    EXPECT_EQ(*defaults.entry(kFrameControl)->GetPatternChild(999, 19), descriptor);

    _ENGINE given = HostRecord();
    EngineCore host(&given);
    ASSERT_TRUE(host.created);
    EXPECT_NE(host.core.GetContainer()->GetMotionPatterns(), nullptr);
    EXPECT_EQ(host.core.GetPatternTable(), nullptr);
}

// One view for each map-kind byte of 1 or 2, of that kind, each with a store of maxMaps
// records; the current view always exists (its kind becomes 1).
TEST(EngineSetUp, MakesAMapViewForEachMapKindOfOneOrTwo) {
    _ENGINE given = HostRecord();
    given.maxMaps = 3;
    given.currentMap = 4;
    const uint8_t kinds[10] = {1, 0, 2, 3, 0, 255, 2, 0, 0, 1};
    std::memcpy(given.mapKind, kinds, sizeof kinds);
    EngineCore engine(&given);
    ASSERT_TRUE(engine.created);
    const CEngineContainer& container = *engine.core.GetContainer();
    for (int view = 0; view < 10; ++view) {
        SCOPED_TRACE(view);
        CEngineObject* const entry = engine.entry(kFirstMapView + view);
        const uint8_t kind = view == 4 ? 1 : kinds[view];
        EXPECT_EQ(dynamic_cast<CTileMapKind1*>(entry) != nullptr, kind == 1);
        EXPECT_EQ(dynamic_cast<CTileMapKind2*>(entry) != nullptr, kind == 2);
        EXPECT_EQ(container.GetMapView(view), entry);
        if (CTileMap* const map = container.GetMapView(view)) {
            EXPECT_EQ(map->GetMapCapacity(), 3);
            EXPECT_EQ(map->GetFollowActor(), -1);
        }
    }
    // The map slots reach the current view, view 4.
    MAPRECORD header{};
    header.width = header.height = 2;
    EXPECT_TRUE(engine.core.CreateMap(2, 2, &header, nullptr));
    EXPECT_EQ(container.GetMapView(4)->GetMapCount(), 1);
    EXPECT_EQ(container.GetMapView(0)->GetMapCount(), 0);
}

// With loadAtStart, creation sets the current view up from the record: the view rectangle of
// the placed window, the anchor at its centre, no actor followed.
TEST(EngineSetUp, LoadAtStartSetsTheCurrentViewUp) {
    for (const uint8_t load : {0, 1}) {
        SCOPED_TRACE(int{load});
        static const char folder[] = "no-such-folder";
        _ENGINE given = HostRecord();
        given.windowRect = RECT{0, 0, 320, 200};
        given.currentMap = 2;
        given.loadAtStart = load;
        given.dataFolder = folder;
        EngineCore engine(&given);
        ASSERT_TRUE(engine.created);
        CTileMap* const view = engine.core.GetContainer()->GetMapView(2);
        ASSERT_NE(view, nullptr);
        RECT rect{};
        view->GetViewRect(&rect);
        EXPECT_EQ(rect.right, load ? 320 : 0);
        EXPECT_EQ(rect.bottom, load ? 200 : 0);
        EXPECT_EQ(view->GetViewAnchor().x, load ? 160 : 0);
        EXPECT_EQ(view->GetViewAnchor().y, load ? 100 : 0);
    }
}

TEST(EngineSetUp, TakesTheWindowsDeviceContextAndGivesItBack) {
    TestWindow window;
    _ENGINE given = HostRecord();
    given.hWnd = window.get();
    HDC dc = nullptr;
    {
        EngineCore engine(&given);
        ASSERT_TRUE(engine.created);
        dc = engine.record().hDC;
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(WindowFromDC(dc), window.get());
    }
    EXPECT_EQ(WindowFromDC(dc), nullptr);
}

// The working directory of a test, restored when it ends.
class WorkingDirectory {
  public:
    explicit WorkingDirectory(const std::filesystem::path& path)
        : m_previous(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~WorkingDirectory() { std::filesystem::current_path(m_previous); }

  private:
    std::filesystem::path m_previous;
};

// The data folder is the whole current directory, however long (past 260 characters here).
TEST(EngineSetUp, LoadAtStartWithoutAFolderTakesTheCurrentDirectory) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / ("dravik-core-" + std::to_string(getpid()));
    fs::path deep = base;
    while (deep.string().size() < 400) deep /= std::string(60, 'd');
    fs::create_directories(deep);
    {
        WorkingDirectory inside(deep);
        char expected[1024] = {};
        ASSERT_GT(GetCurrentDirectoryA(sizeof expected, expected), 300u);
        _ENGINE given = HostRecord();
        given.loadAtStart = 1;
        EngineCore engine(&given);
        EXPECT_TRUE(engine.created);
        ASSERT_NE(engine.record().dataFolder, nullptr);
        EXPECT_STREQ(engine.record().dataFolder, expected);
        EXPECT_EQ(given.dataFolder, nullptr);
    }
    fs::remove_all(base);
}

// A current directory that is gone cannot be had: the loading is skipped, creation succeeds.
TEST(EngineSetUp, LoadAtStartWithoutACurrentDirectorySkipsTheLoading) {
    namespace fs = std::filesystem;
    const fs::path gone = fs::temp_directory_path() / ("dravik-gone-" + std::to_string(getpid()));
    fs::create_directories(gone);
    {
        WorkingDirectory inside(gone);
        fs::remove(gone);
        char buffer[16];
        ASSERT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), 0u);
        _ENGINE given = HostRecord();
        given.loadAtStart = 1;
        given.nameFile = "names.dat";  // a load would report this missing file
        fixtures::ClearMessageBoxes();
        EngineCore engine(&given);
        EXPECT_TRUE(engine.created);
        EXPECT_EQ(engine.record().dataFolder, nullptr);
        EXPECT_TRUE(fixtures::MessageBoxes().empty());
    }
}

TEST(EngineSetUp, LoadAtStartKeepsTheHostsFolder) {
    static const char folder[] = "data";
    _ENGINE given = HostRecord();
    given.loadAtStart = 1;
    given.dataFolder = folder;
    EngineCore engine(&given);
    EXPECT_TRUE(engine.created);
    EXPECT_EQ(engine.record().dataFolder, folder);
}

TEST(EngineSetUp, DestroyEngineWithoutAContainerDoesNothing) {
    CEngineObject core;
    core.DestroyEngine();
    EXPECT_EQ(core.GetEngine(), nullptr);
    EXPECT_EQ(core.GetContainer(), nullptr);
}

}  // namespace
