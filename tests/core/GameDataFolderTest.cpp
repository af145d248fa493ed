// A whole data folder: LoadAll runs every loader and gives the last failure, SaveAll runs every
// saver and gives 1 only when all of them succeeded.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "FrameControl.h"
#include "GameDataFixture.h"
#include "MotionPattern.h"
#include "TestClock.h"
#include "TileMap.h"

using namespace gamedata;

namespace {

// The smallest file of each kind that loads into the fixture's engine.
struct FolderFile {
    const char* _ENGINE::*field;
    const char* name;
    std::vector<uint8_t> bytes;
};

const std::vector<FolderFile>& FolderFiles() {
    static const std::vector<FolderFile> files = {
        {&_ENGINE::nameFile, "names.dat", Bytes().Zeros(19).v},
        {&_ENGINE::patternFile, "patterns.dat", Bytes().Zeros(8 + kPatternRows * 84).v},
        {&_ENGINE::mapFile, "maps.dat", Bytes().I32(0).v},
        {&_ENGINE::dataTableFile, "table.dat", Bytes().Zeros(304).v},
        {&_ENGINE::spriteFile, "sprites.dat", Bytes().U8(16).Zeros(16).v},
    };
    return files;
}

// How the record names a file of the folder.
enum Named : uint8_t { kLoads, kMissing, kUnnamed };

class GameDataFolder : public GameDataFiles {
  protected:
    void WriteFolder() {
        for (const FolderFile& file : FolderFiles()) folder.Write(file.name, file.bytes);
    }
    // Names each file as asked: the folder's file, one that does not exist, or none.
    void Name(const std::vector<Named>& named) {
        for (size_t i = 0; i < named.size(); ++i) {
            const FolderFile& file = FolderFiles()[i];
            record().*file.field = named[i] == kLoads     ? file.name
                                   : named[i] == kMissing ? "none.dat"
                                                          : nullptr;
        }
    }
};

TEST_F(GameDataFolder, LoadAllRunsEveryLoaderAndGivesTheLastFailure) {
    WriteFolder();
    struct Case {
        const char* what;
        std::vector<Named> named;  // names, patterns, maps, table, sprites
        int result;
        size_t boxes;
    };
    // clang-format off
    const Case cases[] = {
        {"all load",                     {kLoads,   kLoads,   kLoads,   kLoads,   kLoads},   1,  0},
        {"no file named",                {kUnnamed, kUnnamed, kUnnamed, kUnnamed, kUnnamed}, -1, 0},
        {"patterns missing, no sprites", {kLoads,   kMissing, kLoads,   kLoads,   kUnnamed}, -1, 1},
        {"patterns and sprites missing", {kLoads,   kMissing, kLoads,   kLoads,   kMissing}, 0,  2},
        {"names missing, the rest load", {kMissing, kLoads,   kLoads,   kLoads,   kLoads},   0,  1},
        {"no names, the rest load",      {kUnnamed, kLoads,   kLoads,   kLoads,   kLoads},   -1, 0},
        {"no maps, the table missing",   {kLoads,   kLoads,   kUnnamed, kMissing, kLoads},   0,  1},
        {"maps missing, the rest load",  {kLoads,   kLoads,   kMissing, kLoads,   kLoads},   0,  1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Name(c.named);
        EXPECT_EQ(io().LoadAll(dir(), area()), c.result);
        const auto boxes = fixtures::MessageBoxes();
        ASSERT_EQ(boxes.size(), c.boxes);
        for (const auto& box : boxes) EXPECT_EQ(box.text, kOpenForRead);
        fixtures::ClearMessageBoxes();
    }
}

TEST_F(GameDataFolder, SaveAllGives1OnlyWhenEverySaverSucceeded) {
    const std::vector<uint8_t> previous = {'o', 'l', 'd'};
    Name(std::vector<Named>(FolderFiles().size(), kLoads));
    record().dataEntries = 0;
    EXPECT_EQ(io().SaveAll(dir(), area()), 1);
    for (const FolderFile& file : FolderFiles()) EXPECT_EQ(folder.Read(file.name), file.bytes);

    // One saver failing at its last step: the others still write their files.
    for (size_t failing = 0; failing < FolderFiles().size(); ++failing) {
        const FolderFile& failed = FolderFiles()[failing];
        SCOPED_TRACE(failed.name);
        for (const FolderFile& file : FolderFiles())
            std::filesystem::remove(folder.Path(file.name));
        folder.Write(failed.name, previous);
        dvtest::ClearFileFailures();
        dvtest::FailFileCall(dvtest::FileCall::kRename, static_cast<int>(failing) + 1);
        EXPECT_EQ(io().SaveAll(dir(), area()), 0);
        ExpectOneBox(kWriteFailed, Caption(failed.name));
        for (const FolderFile& file : FolderFiles())
            EXPECT_EQ(folder.Read(file.name), &file == &failed ? previous : file.bytes);
    }

    // A file the record does not name is nothing to write.
    dvtest::ClearFileFailures();
    Name(std::vector<Named>(FolderFiles().size(), kUnnamed));
    for (const FolderFile& file : FolderFiles()) std::filesystem::remove(folder.Path(file.name));
    EXPECT_EQ(io().SaveAll(dir(), area()), 1);
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(fixtures::MessageBoxes().empty());
}

// An object made with the record alone has no container: every loader that needs a component
// gives 0 without touching anything, and those that need none read their file.
TEST_F(GameDataFolder, WithTheRecordAloneNoComponentIsReached) {
    WriteFolder();
    folder.Write("events.dat", Bytes().Zeros(6).v);
    _ENGINE given = SmallRecord();
    CGameDataIO alone(&given);
    EXPECT_EQ(alone.GetEngine(), &given);
    EXPECT_EQ(alone.GetContainer(), nullptr);
    COMPONENTTABLE* const data = area();
    EXPECT_EQ(alone.LoadNameListFile(dir(), data), 1);
    EXPECT_EQ(alone.LoadPatternFile(dir(), data), 0);
    EXPECT_EQ(alone.LoadMapFile(dir(), data), 0);
    EXPECT_EQ(alone.LoadDataTableFile(dir(), data), 0);
    EXPECT_EQ(alone.LoadSpriteFile(dir(), data), 1);  // no sprites in it
    EXPECT_EQ(alone.LoadEventFile(dir(), data), 0);
    EXPECT_EQ(alone.LoadAll(dir(), data), 0);
    given.patternFile = given.mapFile = given.dataTableFile = given.spriteFile = nullptr;
    EXPECT_EQ(alone.SaveAll(dir(), data), 1);
    given.spriteFile = "sprites.dat";
    EXPECT_EQ(alone.SaveAll(dir(), data), 0);
    EXPECT_TRUE(fixtures::MessageBoxes().empty());
}

uint32_t Xrgb(uint16_t pixel) {
    const auto widen = [](uint32_t c) { return (c << 3) | (c >> 2); };
    return (widen((pixel >> 10) & 31) << 16) | (widen((pixel >> 5) & 31) << 8) | widen(pixel & 31);
}

// A folder that SaveAll wrote loads whole when an engine is made with loadAtStart, and its first
// frame draws the map with the sprites: a checkerboard of sprite 0 (red) and sprite 7 (blue,
// added uncounted), read back from the window outside the status line's box.
TEST(GameDataAtCreation, AFolderSavedWholeLoadsAndItsMapIsDrawn) {
    constexpr int kWidth = 128, kHeight = 64, kTile = 16, kColumns = 9, kRows = 4;
    const uint16_t colours[2] = {0x7C00, 0x001F};
    const int sprites[2] = {0, 7};
    fixtures::ScratchFolder folder;
    const std::string root = folder.Root().string();
    {
        const _ENGINE given = SmallRecord();
        fixtures::EngineCore saving(&given);
        ASSERT_TRUE(saving.created);
        CEngineObject& core = saving.core;
        core.GetComponents()->tileSize = kTile;
        for (int i = 0; i < 2; ++i) {
            std::vector<uint16_t> pixels(kTile * kTile, colours[i]);
            int slot = sprites[i];
            ASSERT_EQ(core.AddSprite(kTile, kTile, reinterpret_cast<uint8_t*>(pixels.data()), &slot,
                                     i == 0),
                      1);
        }
        std::vector<MAPCELL> cells(kColumns * kRows);
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                cells[row * kColumns + column].tile0 =
                    static_cast<uint16_t>(sprites[(column + row) % 2]);
        MAPRECORD header{};
        header.width = kColumns;
        header.height = kRows;
        header.cells = cells.data();
        ASSERT_TRUE(core.CreateMap(kColumns, kRows, &header, nullptr));
        PATTERNCOMMAND step{kMotionCommand, kOpMoveUp, {}};
        core.AppendPatternCommand(1, &step);
        uint8_t entry[3] = {1, 2, 3};
        core.SetEntry(&entry[0], &entry[1], &entry[2], 2);
        saving.record().dataEntries = 3;
        EXPECT_EQ(core.GetContainer()->SaveAll(root.c_str(), core.GetComponents()), 1);
    }

    fixtures::TestClock clock;
    fixtures::TestWindow window(kWidth, kHeight);
    _ENGINE given = SmallRecord();
    given.screenWidth = kWidth;
    given.screenHeight = kHeight;
    given.windowRect = RECT{0, 0, kWidth, kHeight};
    given.hWnd = window.get();
    given.loadAtStart = 1;
    given.dataFolder = root.c_str();
    CEngineObject core;
    ASSERT_TRUE(core.CreateEngine(&given, given.hWnd));
    EXPECT_TRUE(fixtures::MessageBoxes().empty());
    EXPECT_EQ(core.GetComponents()->tileSize, kTile);
    EXPECT_EQ(core.GetSpriteCount(), 2);
    EXPECT_EQ(core.GetPatternCommandCount(1), 1);
    EXPECT_EQ(core.GetEntry(2)[2], 3);
    CTileMap* const view = core.GetContainer()->GetMapView(0);
    ASSERT_EQ(view->GetMapCount(), 1);

    core.SetUpdateFrame(true);
    core.GameProc(window.get(), WM_MOUSEMOVE, 0, 0);
    int rate = 0, scrollX = -1, scrollY = -1;
    ASSERT_EQ(std::sscanf(CFrameControl::GetStatusLine(), "%d, %d, %d", &rate, &scrollX, &scrollY),
              3);
    const dvtest::ClientImage shown = dvtest::ReadClientPixels(window.get());
    ASSERT_EQ(shown.width, kWidth);
    ASSERT_EQ(shown.height, kHeight);
    // The status line's box: the bounds of the white pixels, which no tile has.
    int boxRight = 0, boxBottom = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (shown.At(x, y) == 0xFFFFFFu) {
                boxRight = std::max(boxRight, x + 1);
                boxBottom = std::max(boxBottom, y + 1);
            }
    int wrong = 0, checked = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (x < boxRight && y < boxBottom) continue;
            const int column = (x + scrollX) / kTile, row = (y + scrollY) / kTile;
            ++checked;
            wrong += shown.At(x, y) != Xrgb(colours[(column + row) % 2]);
        }
    EXPECT_GT(checked, kWidth * kHeight / 2);
    EXPECT_EQ(wrong, 0);
    core.DestroyEngine();
}

}  // namespace
