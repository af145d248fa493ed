// A whole data folder: LoadAll runs every loader and gives the last failure, SaveAll runs every
// saver and gives 1 only when all of them succeeded.
#include <filesystem>
#include <string>
#include <vector>

#include "GameDataFixture.h"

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
        std::vector<Named> named;  // names, patterns, table, sprites
        int result;
        size_t boxes;
    };
    // clang-format off
    const Case cases[] = {
        {"all load",                        {kLoads,   kLoads,   kLoads,   kLoads},   1,  0},
        {"no file named",                   {kUnnamed, kUnnamed, kUnnamed, kUnnamed}, -1, 0},
        {"patterns missing, no sprites",    {kLoads,   kMissing, kLoads,   kUnnamed}, -1, 1},
        {"patterns and sprites missing",    {kLoads,   kMissing, kLoads,   kMissing}, 0,  2},
        {"names missing, the rest load",    {kMissing, kLoads,   kLoads,   kLoads},   0,  1},
        {"no names, the rest load",         {kUnnamed, kLoads,   kLoads,   kLoads},   -1, 0},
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

}  // namespace
