// Save streams: the target is replaced by one rename once the whole file is written, and a
// save that fails anywhere leaves the previous file as it was and nothing beside it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dravik_files.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PlatformTesting.h"
#include "ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

const std::vector<uint8_t> kOld = {'o', 'l', 'd'};

class SaveStream : public ::testing::Test {
  protected:
    void SetUp() override { dvtest::ResetPlatform(); }
    void TearDown() override { dvtest::ResetPlatform(); }

    // The names in a folder, so that a scratch file left behind shows.
    static std::vector<std::string> Names(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Saves the blocks one fwrite each; the result of fclose (true: 0).
    static bool Save(const std::string& path, const std::vector<std::string>& blocks) {
        FILE* const stream = DvOpenSave(path.c_str());
        if (!stream) return false;
        for (const std::string& block : blocks) std::fwrite(block.data(), 1, block.size(), stream);
        return std::fclose(stream) == 0;
    }
    static std::vector<uint8_t> BytesOf(const std::string& text) {
        return {text.begin(), text.end()};
    }
    fixtures::ScratchFolder folder;
};

TEST_F(SaveStream, TheTargetChangesOnlyWhenTheStreamCloses) {
    folder.Write("Names.dat", kOld);
    // The Windows path of another case reaches the same file.
    const std::string path = folder.Path("NAMES.DAT");
    FILE* const stream = DvOpenSave(path.c_str());
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(std::fwrite("new", 1, 3, stream), 3u);
    ASSERT_EQ(std::fwrite("er", 1, 2, stream), 2u);
    // Nothing has touched the target yet; the bytes wait in a scratch file of a short name.
    EXPECT_EQ(folder.Read("Names.dat"), kOld);
    const auto during = Names(folder.Root());
    ASSERT_EQ(during.size(), 2u);
    const std::string scratch = during[0] == "Names.dat" ? during[1] : during[0];
    EXPECT_LE(scratch.size(), 9u);
    EXPECT_EQ(fs::file_size(folder.Root() / scratch), 5u);

    EXPECT_EQ(std::fclose(stream), 0);
    EXPECT_EQ(folder.Read("Names.dat"), BytesOf("newer"));
    EXPECT_EQ(Names(folder.Root()), std::vector<std::string>{"Names.dat"});

    // A new file is made the same way, and DvOpenStream's writing mode is a save stream.
    FILE* const plain = DvOpenStream(folder.Path("fresh.dat").c_str(), "wb");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Names(folder.Root()).size(), 2u);  // the scratch file, not fresh.dat
    std::fputs("made", plain);
    EXPECT_EQ(std::fclose(plain), 0);
    EXPECT_EQ(folder.Read("fresh.dat"), BytesOf("made"));
}

TEST_F(SaveStream, AFailureAnywhereKeepsThePreviousFile) {
    using dvtest::FileCall;
    struct Case {
        const char* what;
        FileCall call;
        int nth;
        bool discarded;  // closed with DvDiscardStream instead of failing
    };
    // clang-format off
    const Case cases[] = {
        {"first write", FileCall::kWrite, 1, false},
        {"half way", FileCall::kWrite, 2, false},
        {"last write", FileCall::kWrite, 3, false},
        {"flush to disk", FileCall::kSync, 1, false},
        {"rename", FileCall::kRename, 1, false},
        {"discarded", FileCall::kWrite, 99, true},
    };
    // clang-format on
    const std::string path = folder.Path("keep.dat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("keep.dat", kOld);
        dvtest::ClearFileFailures();
        dvtest::FailFileCall(c.call, c.nth);
        FILE* const stream = DvOpenSave(path.c_str());
        ASSERT_NE(stream, nullptr);
        int written = 0;
        for (const char* block : {"aa", "bb", "cc"})
            written += std::fwrite(block, 1, 2, stream) == 2;
        EXPECT_EQ(written, c.call == FileCall::kWrite && !c.discarded ? 2 : 3);
        if (c.discarded) {
            EXPECT_EQ(DvDiscardStream(stream), 0);
        } else {
            EXPECT_EQ(std::fclose(stream), EOF);
            EXPECT_EQ(errno, ENOSPC);
        }
        EXPECT_EQ(folder.Read("keep.dat"), kOld);
        EXPECT_EQ(Names(folder.Root()), std::vector<std::string>{"keep.dat"});
    }
    // Without failures the same save goes through.
    dvtest::ClearFileFailures();
    EXPECT_TRUE(Save(path, {"aa", "bb", "cc"}));
    EXPECT_EQ(folder.Read("keep.dat"), BytesOf("aabbcc"));
    EXPECT_EQ(dvtest::FileCallCount(FileCall::kWrite), 3);
}

TEST_F(SaveStream, ALinkIsSavedThroughAndKept) {
    fs::create_directory(folder.Root() / "real");
    folder.Write("real/file.dat", kOld);
    fs::create_symlink("real/file.dat", folder.Root() / "link.dat");
    EXPECT_TRUE(Save(folder.Path("link.dat"), {"through"}));
    EXPECT_TRUE(fs::is_symlink(folder.Root() / "link.dat"));
    EXPECT_EQ(folder.Read("real/file.dat"), BytesOf("through"));
    EXPECT_EQ(Names(folder.Root() / "real"), std::vector<std::string>{"file.dat"});

    // A link to a file not made yet makes that file; a loop of links saves nothing.
    fs::create_symlink(folder.Root() / "real" / "later.dat", folder.Root() / "ahead.dat");
    EXPECT_TRUE(Save(folder.Path("ahead.dat"), {"first"}));
    EXPECT_EQ(folder.Read("real/later.dat"), BytesOf("first"));
    fs::create_symlink("loop2", folder.Root() / "loop1");
    fs::create_symlink("loop1", folder.Root() / "loop2");
    EXPECT_EQ(DvOpenSave(folder.Path("loop1").c_str()), nullptr);
    EXPECT_EQ(errno, ELOOP);
}

TEST_F(SaveStream, NamesOfEveryLengthAndTargetsThatAreNoFile) {
    // The longest name the file system takes: the scratch name stays shorter.
    const std::string longest(255, 'n');
    EXPECT_TRUE(Save(folder.Path(longest), {"long"}));
    EXPECT_EQ(folder.Read(longest), BytesOf("long"));
    EXPECT_FALSE(Save(folder.Path(std::string(256, 'n')), {"x"}));

    fs::create_directory(folder.Root() / "sub");
    ASSERT_EQ(mkfifo(folder.Path("pipe").c_str(), 0600), 0);
    for (const char* name : {"sub", "pipe", "sub/", "missing/file.dat"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DvOpenSave(folder.Path(name).c_str()), nullptr);
    }
    EXPECT_EQ(DvOpenSave(nullptr), nullptr);
    EXPECT_EQ(DvOpenSave(""), nullptr);
    const std::vector<std::string> expected = {longest, "pipe", "sub"};
    EXPECT_EQ(Names(folder.Root()), expected);
}

}  // namespace
