// The file operations every engine object opens, reads and writes through: joined Windows
// paths, the bounded path buffer, and a message captioned with the path on every failure,
// owned by the engine window (none without a record).
#include <gtest/gtest.h>

#include <PlatformTesting.h>

#include <filesystem>
#include <string>

#include "EngineObject.h"
#include "ScratchFolder.h"

namespace {

constexpr char kOpenForRead[] = "파일을 여는데 실패했습니다. 없거나 사용중입니다.";
constexpr char kOpenForWrite[] =
    "파일을 저장하는데 실패했습니다. 사용중이거나 디스크용량이 모자랍니다.";
constexpr char kReadFailed[] = "파일을 읽어들이는데 실패했습니다. 데이터가 잘못되었습니다.";
constexpr char kWriteFailed[] = "파일이 사용중이거나 디스크용량이 부족합니다.";

class FileOps : public ::testing::Test {
  protected:
    void SetUp() override {
        dvtest::ClearMessageBoxLog();
        std::filesystem::create_directory(folder.Root() / "Data");
        folder.Write("Data/Names.dat", {1, 2, 3, 4, 5, 6});
    }
    // One box expected: its text and caption.
    void ExpectOneBox(const char* text, const std::string& caption, HWND owner = nullptr) {
        const auto boxes = dvtest::MessageBoxLog();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, caption);
        EXPECT_EQ(boxes[0].owner, owner);
        dvtest::ClearMessageBoxLog();
    }
    fixtures::ScratchFolder folder;
    CEngineObject object;  // no record, no container, as the image loader
};

TEST_F(FileOps, OpenDataFileJoinsFolderAndNameWithABackslash) {
    char path[260];
    const std::string data = folder.Path("data");
    FILE* stream = object.OpenDataFile(nullptr, data.c_str(), "NAMES.DAT", path, sizeof path, true);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::string(path), data + "\\NAMES.DAT");
    uint8_t bytes[6];
    EXPECT_TRUE(object.ReadBlock(stream, bytes, 2, 3, path));
    EXPECT_EQ(bytes[5], 6);
    std::fclose(stream);

    // A folder that ends in a backslash gets a second one.
    const std::string trailing = data + "\\";
    stream = object.OpenDataFile(nullptr, trailing.c_str(), "names.dat", path, sizeof path, true);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::string(path), data + "\\\\names.dat");
    std::fclose(stream);
    EXPECT_TRUE(dvtest::MessageBoxLog().empty());
}

TEST_F(FileOps, OpenDataFileWithoutNameFolderOrRoom) {
    char path[260] = "unchanged";
    EXPECT_EQ(object.OpenDataFile(nullptr, "x", nullptr, path, sizeof path, true), nullptr);
    EXPECT_TRUE(dvtest::MessageBoxLog().empty());

    // Without a folder the name is opened as it stands.
    const std::string full = folder.Path("Data\\Names.dat");
    FILE* stream = object.OpenDataFile(nullptr, nullptr, full.c_str(), path, sizeof path, true);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::string(path), full);
    std::fclose(stream);

    // A joined path longer than the buffer is refused with the opening message.
    char small[12] = {};
    small[11] = 'Z';
    EXPECT_EQ(object.OpenDataFile(nullptr, folder.Root().c_str(), "names.dat", small, 11, true),
              nullptr);
    EXPECT_EQ(small[11], 'Z');
    ExpectOneBox(kOpenForRead, "names.dat");
    EXPECT_EQ(object.OpenDataFile(nullptr, folder.Root().c_str(), "names.dat", small, 11, false),
              nullptr);
    ExpectOneBox(kOpenForWrite, "names.dat");
}

TEST_F(FileOps, OpenFailuresShowTheReadingOrWritingMessage) {
    const std::string missing = folder.Path("missing.dat");
    EXPECT_EQ(object.OpenFile(missing.c_str(), true), nullptr);
    ExpectOneBox(kOpenForRead, missing);
    const std::string noFolder = folder.Path("no\\such\\out.dat");
    EXPECT_EQ(object.OpenFile(noFolder.c_str(), false), nullptr);
    ExpectOneBox(kOpenForWrite, noFolder);
    EXPECT_EQ(object.OpenFile(nullptr, true), nullptr);
    EXPECT_TRUE(dvtest::MessageBoxLog().empty());

    // With a record the box is owned by the engine window.
    _ENGINE engine{};
    engine.hWnd = reinterpret_cast<HWND>(0x1234);
    CEngineObject owned;
    owned.SetEngine(&engine, nullptr);
    EXPECT_EQ(owned.OpenFile(missing.c_str(), true), nullptr);
    ExpectOneBox(kOpenForRead, missing, engine.hWnd);
}

TEST_F(FileOps, ShortBlocksFailWithTheMessageAndCloseTheStream) {
    const std::string path = folder.Path("Data/Names.dat");
    uint8_t buffer[16];
    FILE* stream = object.OpenFile(path.c_str(), true);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(object.ReadBlock(stream, buffer, 4, 0, path.c_str()));
    EXPECT_TRUE(object.ReadBlock(stream, buffer, 4, 1, path.c_str()));
    EXPECT_TRUE(dvtest::MessageBoxLog().empty());
    EXPECT_FALSE(object.ReadBlock(stream, buffer, 4, 1, path.c_str()));  // 2 bytes left
    ExpectOneBox(kReadFailed, path);

    EXPECT_FALSE(object.ReadBlock(nullptr, buffer, 1, 1, path.c_str()));
    ExpectOneBox(kReadFailed, path);

    // Writing into a stream opened for reading transfers nothing.
    stream = object.OpenFile(path.c_str(), true);
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(object.WriteBlock(stream, buffer, 1, 4, path.c_str()));
    ExpectOneBox(kWriteFailed, path);
    EXPECT_FALSE(object.WriteBlock(nullptr, buffer, 1, 4, path.c_str()));
    ExpectOneBox(kWriteFailed, path);
}

TEST_F(FileOps, WritesReachTheFile) {
    const std::string path = folder.Path("Data\\out.dat");
    FILE* stream = object.OpenFile(path.c_str(), false);
    ASSERT_NE(stream, nullptr);
    const uint8_t bytes[] = {9, 8, 7};
    EXPECT_TRUE(object.WriteBlock(stream, bytes, 1, 3, path.c_str()));
    EXPECT_TRUE(object.WriteBlock(stream, bytes, 1, 0, path.c_str()));
    std::fclose(stream);
    EXPECT_EQ(folder.Read("Data/out.dat"), std::vector<uint8_t>({9, 8, 7}));
}

}  // namespace
