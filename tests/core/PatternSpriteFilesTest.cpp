// The pattern and sprite files: their bytes as written out here, loaded and saved back byte for
// byte, cut at every length, and the stored counts, sizes and depths that are refused or cut.
#include <cstring>
#include <string>
#include <vector>

#include "GameDataFixture.h"
#include "MotionPattern.h"
#include "SurfaceBase.h"

using namespace gamedata;

namespace {

// One stored pattern row: child 0 set, then its start frame, speed and commands.
Bytes& Row(Bytes& bytes, int32_t child, uint8_t startFrame, uint8_t speed,
           const std::vector<std::vector<uint8_t>>& commands) {
    bytes.I32(child).Zeros(19 * 4).U8(startFrame).U8(speed).U16(uint16_t(commands.size()));
    for (const auto& command : commands) bytes.Raw(command);
    return bytes;
}

// Three rows (the fixture's table): row 0 with two commands, row 1 empty, row 2 with one.
std::vector<uint8_t> PatternFile(uint16_t limit = 2) {
    Bytes bytes;
    bytes.U16(limit).U16(0).I32(0);
    Row(bytes, 0x00070001, 3, 60, {{0, 3, 1, 2, 3, 4, 5, 6}, {0, 12, 0x10, 0, 0, 0, 0, 0}});
    Row(bytes, 0, 0, 0, {});
    Row(bytes, -1, 1, 49, {{2, 0, 9, 0, 0, 0, 0, 0}});
    return bytes.v;
}

// Sprites in slots 0 (2 x 2) and 7 (3 x 1) of 16-bit pixels: the headers of slots 0 to 7.
std::vector<uint8_t> SpriteFile() {
    Bytes bytes;
    bytes.U8(16).I32(2);
    bytes.I32(8).I32(2).I32(2).Raw({1, 0, 2, 0, 3, 0, 0x1F, 0x7C});
    for (int slot = 1; slot < 7; ++slot) bytes.Zeros(12);
    bytes.I32(6).I32(3).I32(1).Raw({0xFF, 0x7F, 0, 0x80, 0x34, 0x12});
    return bytes.v;
}

// The file of no sprites: the depth, K = 0 and slot 0's empty header.
const std::vector<uint8_t> kNoSprites = Bytes().U8(16).I32(0).Zeros(12).v;

class PatternSpriteFiles : public GameDataFiles {
  protected:
    CMotionPattern& patterns() { return *io().GetMotionPatterns(); }
    const PATTERNROW& row(int index) { return *patterns().GetPatternRow(index); }
    SURFACEDATA Sprite(int slot) {
        SURFACEDATA data{};
        io().GetSpriteTable()->GetSurfaceInfo(&data, slot);
        return data;
    }
    std::vector<uint8_t> SavePatternsAs(const char* name) {
        return SaveAs(&_ENGINE::patternFile, &CGameDataIO::SavePatternFile, name);
    }
    std::vector<uint8_t> SaveSpritesAs(const char* name) {
        return SaveAs(&_ENGINE::spriteFile, &CGameDataIO::SaveSpriteFile, name);
    }
};

TEST_F(PatternSpriteFiles, APatternTableLoadsAndSavesBackByteForByte) {
    const std::vector<uint8_t> file = PatternFile();
    ASSERT_EQ(file.size(), 8u + 3 * 84 + 3 * 8);
    folder.Write("patterns.dat", file);
    EXPECT_EQ(LoadPatterns(), 1);
    EXPECT_EQ(patterns().GetPatternTable()->rowsWithCommands, 2);
    EXPECT_EQ(row(0).children[0], 0x00070001);
    EXPECT_EQ(row(0).startFrame, 3);
    EXPECT_EQ(row(0).speed, 60);
    ASSERT_EQ(row(0).commandCount, 2);
    EXPECT_EQ(row(0).commands[0].op, 3);
    EXPECT_EQ(row(0).commands[0].args[5], 6);
    EXPECT_EQ(row(0).commands[1].args[0], 0x10);
    EXPECT_EQ(row(1).commands, nullptr);
    EXPECT_EQ(row(2).children[0], -1);
    EXPECT_EQ(row(2).commands[0].kind, 2);
    // The table keeps the sizes it was made with.
    EXPECT_EQ(patterns().GetPatternTable()->rowCount, kPatternRows);
    EXPECT_EQ(patterns().GetPatternTable()->commandCapacity, kPatternCommands);
    EXPECT_EQ(SavePatternsAs("again.dat"), file);
    EXPECT_TRUE(fixtures::MessageBoxes().empty());
}

TEST_F(PatternSpriteFiles, StoredPatternCountsAreCutToTheCommandsHeld) {
    // Row 0 stores six commands; the table holds four a row. The rest of the file is read on.
    Bytes six;
    six.U16(2).U16(0).I32(0);
    std::vector<std::vector<uint8_t>> commands;
    for (uint8_t k = 0; k < 6; ++k) commands.push_back({0, k, k, 0, 0, 0, 0, 0});
    Row(six, 0, 0, 0, commands);
    Row(six, 0, 0, 0, {});
    Row(six, 0, 5, 0, {{0, 9, 0, 0, 0, 0, 0, 0}});
    folder.Write("patterns.dat", six.v);
    EXPECT_EQ(LoadPatterns(), 1);
    ASSERT_EQ(row(0).commandCount, kPatternCommands);
    EXPECT_EQ(row(0).commands[3].op, 3);
    EXPECT_EQ(row(2).startFrame, 5);
    EXPECT_EQ(row(2).commands[0].op, 9);
    // What is saved is what the table holds, so it reads back whole.
    const std::vector<uint8_t> saved = SavePatternsAs("again.dat");
    EXPECT_EQ(saved.size(), 8u + 3 * 84 + (4 + 1) * 8);
    record().patternFile = "again.dat";
    EXPECT_EQ(LoadPatterns(), 1);
    EXPECT_EQ(SavePatternsAs("third.dat"), saved);

    // A head that allows one row: row 2's fields are read, its commands are not and its count
    // says so; the load ends there with 1.
    folder.Write("patterns.dat", PatternFile(1));
    record().patternFile = "patterns.dat";
    EXPECT_EQ(LoadPatterns(), 1);
    EXPECT_EQ(row(0).commandCount, 2);
    EXPECT_EQ(row(2).startFrame, 1);
    EXPECT_EQ(row(2).commandCount, 0);

    // A file written with more rows than the table has: the table's rows are read.
    Bytes five;
    five.Raw(PatternFile()).Raw(Bytes().Zeros(2 * 84).v);
    folder.Write("patterns.dat", five.v);
    EXPECT_EQ(LoadPatterns(), 1);
    EXPECT_TRUE(fixtures::MessageBoxes().empty());
}

TEST_F(PatternSpriteFiles, WithoutAPatternTableNothingIsReadOrWritten) {
    _ENGINE given = SmallRecord();
    given.patternCommands = 0;  // rows but no commands: no table
    fixtures::EngineCore tableless(&given);
    ASSERT_TRUE(tableless.created);
    ASSERT_EQ(tableless.core.GetContainer()->GetMotionPatterns()->GetPatternTable(), nullptr);
    CEngineContainer& other = *tableless.core.GetContainer();
    folder.Write("patterns.dat", PatternFile());
    EXPECT_EQ(other.LoadPatternFile(dir(), tableless.core.GetComponents()), 0);
    tableless.record().patternFile = "saved.dat";
    EXPECT_FALSE(other.SavePatternFile(dir(), tableless.core.GetComponents()));
    EXPECT_EQ(Names(), std::vector<std::string>{"patterns.dat"});

    // No rows asked for: the file is its head alone.
    given.patternRows = 0;
    fixtures::EngineCore rowless(&given);
    rowless.record().patternFile = "head.dat";
    EXPECT_TRUE(rowless.core.GetContainer()->SavePatternFile(dir(), rowless.core.GetComponents()));
    EXPECT_EQ(folder.Read("head.dat"), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(rowless.core.GetContainer()->LoadPatternFile(dir(), rowless.core.GetComponents()), 1);
    EXPECT_TRUE(fixtures::MessageBoxes().empty());
}

TEST_F(PatternSpriteFiles, SpritesLoadAtTheirSlotsAndSaveBackByteForByte) {
    const std::vector<uint8_t> file = SpriteFile();
    ASSERT_EQ(file.size(), 5u + 8 * 12 + 8 + 6);
    folder.Write("sprites.dat", file);
    EXPECT_EQ(LoadSprites(), 1);
    EXPECT_EQ(engine->core.GetSpriteCount(), 2);
    EXPECT_EQ(engine->core.GetCurrentSprite(), 0);
    const SURFACEDATA first = Sprite(0), last = Sprite(7);
    ASSERT_EQ(first.byteSize, 8);
    EXPECT_EQ(first.width, 2);
    // 16-bit pixels are taken unchanged: no other pixel format, no other row order.
    EXPECT_EQ(std::vector<uint8_t>(first.pixels, first.pixels + 8),
              std::vector<uint8_t>(file.begin() + 17, file.begin() + 25));
    ASSERT_EQ(last.byteSize, 6);
    EXPECT_EQ(last.height, 1);
    EXPECT_EQ(last.pixels[5], 0x12);
    EXPECT_EQ(Sprite(3).byteSize, 0);
    EXPECT_NE(io().GetSpriteTable()->GetEncodedSprite(7), nullptr);
    EXPECT_EQ(SaveSpritesAs("again.dat"), file);

    // No sprites: 17 bytes, which load.
    engine->core.DeleteSprite(0, 1);
    engine->core.DeleteSprite(7, 1);
    EXPECT_EQ(SaveSpritesAs("none.dat"), kNoSprites);
    EXPECT_EQ(LoadSprites(), 1);
    EXPECT_EQ(engine->core.GetSpriteCount(), 0);
    EXPECT_TRUE(fixtures::MessageBoxes().empty());
}

TEST_F(PatternSpriteFiles, SpritesAddedUncountedAreStoredToo) {
    uint8_t pixels[4] = {1, 2, 3, 4};
    int slot = 2;
    ASSERT_EQ(engine->core.AddSprite(1, 2, pixels, &slot, 0), 1);
    slot = 5;
    ASSERT_EQ(engine->core.AddSprite(2, 1, pixels, &slot, 1), 1);
    ASSERT_EQ(engine->core.GetSpriteCount(), 1);
    const std::vector<uint8_t> saved = SaveSpritesAs("sprites.dat");
    ASSERT_EQ(saved.size(), 5u + 6 * 12 + 2 * 4);
    EXPECT_EQ(saved[1], 2);

    // Read back, every sprite is counted.
    engine->core.DeleteSprite(2, 0);
    engine->core.DeleteSprite(5, 1);
    EXPECT_EQ(LoadSprites(), 1);
    EXPECT_EQ(engine->core.GetSpriteCount(), 2);
    EXPECT_EQ(Sprite(2).height, 2);
    EXPECT_EQ(SaveSpritesAs("again.dat"), saved);
}

TEST_F(PatternSpriteFiles, SpritesOfAnotherSizeOrDepthAreRefused) {
    struct Case {
        const char* what;
        uint8_t depth;
        uint32_t byteSize;
        int32_t width, height;
        size_t pixelsInFile;
    };
    // clang-format off
    const Case cases[] = {
        {"8-bit pixels",                 8,  4,          2,          2,          4},
        {"24-bit pixels",                24, 12,         2,          2,          12},
        {"width 0",                      16, 8,          0,          2,          8},
        {"negative height",              16, 8,          -2,         -2,         8},
        {"fewer bytes than the size",    16, 6,          2,          2,          6},
        {"more bytes than the size",     16, 10,         2,          2,          10},
        {"more bytes than the file",     16, 8,          2,          2,          7},
        {"a size that wraps 32 bits",    16, 131072,     65536,      32769,      131072},
        {"a size past 64 bits",          16, 8,          INT32_MAX,  INT32_MAX,  8},
        {"2 GiB the file does not hold", 16, 1u << 31,   32768,      32768,      0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes;
        bytes.U8(c.depth).I32(1);
        bytes.I32(int32_t(c.byteSize)).I32(c.width).I32(c.height).Zeros(c.pixelsInFile);
        folder.Write("sprites.dat", bytes.v);
        EXPECT_EQ(LoadSprites(), 0);
        ExpectOneBox(kReadFailed, Caption("sprites.dat"));
        EXPECT_EQ(engine->core.GetSpriteCount(), 0);
    }

    // A slot past the sprite table cannot take its sprite: the load fails there.
    record().maxSprites = kMaxSprites + 1;
    Bytes beyond;
    beyond.U8(16).I32(1).Zeros(12 * kMaxSprites).I32(2).I32(1).I32(1).U8(0).U8(0);
    folder.Write("sprites.dat", beyond.v);
    EXPECT_EQ(LoadSprites(), 0);
    ExpectOneBox(kReadFailed, Caption("sprites.dat"));
}

TEST_F(PatternSpriteFiles, AFileCutAtAnyLengthGives0WithTheMessage) {
    struct File {
        const char* name;
        std::vector<uint8_t> bytes;
        int (GameDataFiles::*load)();
    };
    const File files[] = {{"patterns.dat", PatternFile(), &GameDataFiles::LoadPatterns},
                          {"sprites.dat", SpriteFile(), &GameDataFiles::LoadSprites},
                          {"sprites.dat", kNoSprites, &GameDataFiles::LoadSprites}};
    for (const File& file : files) {
        for (size_t length = 0; length < file.bytes.size(); ++length) {
            SCOPED_TRACE(std::string(file.name) + " cut at " + std::to_string(length));
            folder.Write(file.name, {file.bytes.begin(), file.bytes.begin() + length});
            EXPECT_EQ((this->*file.load)(), 0);
            ExpectOneBox(kReadFailed, Caption(file.name));
        }
    }
    // What was read before the cut stays: slot 0's sprite of the last cut of the sprite file.
    EXPECT_EQ(Sprite(0).byteSize, 8);
    EXPECT_EQ(row(0).commandCount, 2);
}

}  // namespace
