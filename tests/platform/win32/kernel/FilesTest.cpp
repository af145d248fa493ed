// Files: Windows paths, case-insensitive matching, CreateFileA handles, the current directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Gives each test its own folder under the system's temporary directory and makes it the process's
// current directory, so the relative Windows paths in the tests resolve against a small tree whose
// mixed-case names are known. The tests pass paths in other cases and with backslashes, then use
// std::filesystem with the exact names to check what really happened on disk.
class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep the folders of test processes running side by side
        // apart.
        root_ = fs::temp_directory_path() /
                ("dravik_files_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that was cut short may have left a folder of the same name; its files
        // would disturb tests that expect a name to be absent.
        fs::remove_all(root_);
        fs::create_directories(root_ / "Image" / "Sub");
        std::ofstream(root_ / "Image" / "A.bmp") << "picture";
        std::ofstream(root_ / "Image" / "Sub" / "map.DAT") << "map";
        previous_ = fs::current_path();
        fs::current_path(root_);
    }
    void TearDown() override {
        // Leave the folder before deleting it: a process whose current directory is gone makes
        // fs::current_path() throw in the next SetUp.
        fs::current_path(previous_);
        fs::remove_all(root_);
    }
    // A result of 0 becomes an empty string, so a refused path shows up as a plain mismatch in the
    // comparisons.
    static std::string Resolve(const char* path) {
        char out[512];
        return DvResolvePath(path, out, sizeof(out)) > 0 ? out : "";
    }
    fs::path root_;
    fs::path previous_;
};

TEST_F(FilesTest, ResolvesBackslashesAndComponentsOfAnyCase) {
    struct Case {
        const char* path;
        std::string expected;
    };
    // Separators turn and each component that exists takes its spelling on disk, but dots are not
    // folded: ".\image\sub\..\a.bmp" keeps both "./" and "Sub/..".
    const std::vector<Case> cases = {
        {"image\\a.bmp", "Image/A.bmp"},
        {"IMAGE/A.BMP", "Image/A.bmp"},
        {"Image\\Sub\\MAP.dat", "Image/Sub/map.DAT"},
        {".\\image\\sub\\..\\a.bmp", "./Image/Sub/../A.bmp"},
        {"image\\new.bmp", "Image/new.bmp"},        // a file to create keeps its new name
        {"nothing\\here.txt", "nothing/here.txt"},  // no match: kept as written
    };
    for (const Case& c : cases) EXPECT_EQ(Resolve(c.path), c.expected) << c.path;
    const std::string absolute = (root_ / "image" / "A.BMP").string();
    EXPECT_EQ(Resolve(absolute.c_str()), (root_ / "Image" / "A.bmp").string());

    // "Image/A.bmp" needs 11 characters and a terminator; five bytes must give 0, not a shortened
    // path.
    char small[5];
    EXPECT_EQ(DvResolvePath("image\\a.bmp", small, sizeof(small)), 0u);
    EXPECT_EQ(DvResolvePath(nullptr, small, sizeof(small)), 0u);

    FILE* stream = DvOpenStream("IMAGE\\a.BMP", "rb");
    ASSERT_NE(stream, nullptr);
    // Seven bytes are read into eight zeroed ones, which leaves the terminator that EXPECT_STREQ
    // needs.
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, 7, stream), 7u);
    EXPECT_STREQ(text, "picture");
    std::fclose(stream);
    EXPECT_EQ(DvOpenStream("image\\missing.bmp", "rb"), nullptr);
}

TEST_F(FilesTest, CreateFileReadsWritesAndReportsSizes) {
    const HANDLE out = CreateFileA("image\\sub\\Out.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(out, "0123456789", 10, &written, nullptr));
    EXPECT_EQ(written, 10u);
    ASSERT_TRUE(CloseHandle(out));
    // The handle is stale after the first close, so closing it again has to fail.
    EXPECT_FALSE(CloseHandle(out));
    EXPECT_TRUE(fs::exists(root_ / "Image" / "Sub" / "Out.bin"));

    const HANDLE in = CreateFileA("IMAGE/SUB/out.bin", GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(in, INVALID_HANDLE_VALUE);
    // Starts at 1 so that the 0 below proves the call wrote the high half.
    DWORD high = 1;
    EXPECT_EQ(GetFileSize(in, &high), 10u);
    EXPECT_EQ(high, 0u);
    char buffer[16] = {};
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(in, buffer, 16, &read, nullptr));  // short at the end: still success
    EXPECT_EQ(read, 10u);
    // Reading at the end of the file succeeds with a count of 0, so a read loop has to stop on the
    // count, not on the result.
    ASSERT_TRUE(ReadFile(in, buffer, 16, &read, nullptr));
    EXPECT_EQ(read, 0u);
    CloseHandle(in);

    EXPECT_EQ(CreateFileA("missing.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // CREATE_NEW also matches without regard to case: "a.bmp" collides with the existing "A.bmp"
    // instead of making a second file beside it.
    EXPECT_EQ(CreateFileA("image\\a.bmp", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(CreateFileA("image", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // Starts at 5 to show that a failed read still sets the count to 0.
    DWORD got = 5;
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buffer, 1, &got, nullptr));
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(GetFileSize(nullptr, nullptr), INVALID_FILE_SIZE);
}

TEST_F(FilesTest, OnlyRegularFilesOpen) {
    // mkfifo and open are POSIX calls without case matching, so they need the folder's exact
    // spelling.
    ASSERT_EQ(mkfifo("Image/pipe", 0600), 0);
    // A writer holds the pipe open, so an opener that took it would not block but succeed.
    const int writer = open("Image/pipe", O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    for (const char* name : {"image\\pipe", "/dev/null", "image"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CreateFileA(name, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        EXPECT_EQ(DvOpenStream(name, "rb"), nullptr);
    }
    close(writer);
}

TEST_F(FilesTest, CurrentDirectoryReportsTheNeededSizeAndChanges) {
    const std::string cwd = fs::current_path().string();
    // Without enough room the result counts the terminator, on success it does not: for "/tmp"
    // that is 5 with no buffer or with four bytes, and 4 with five bytes.
    EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), cwd.size() + 1);
    std::vector<char> small(cwd.size());
    EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(small.size()), small.data()), cwd.size() + 1);
    std::vector<char> name(cwd.size() + 1);
    EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(name.size()), name.data()), cwd.size());
    EXPECT_EQ(std::string(name.data()), cwd);

    ASSERT_TRUE(SetCurrentDirectoryA("image\\SUB"));
    EXPECT_EQ(fs::current_path(), root_ / "Image" / "Sub");
    EXPECT_FALSE(SetCurrentDirectoryA("no\\such\\folder"));
}

TEST_F(FilesTest, LongCurrentDirectoryIsTakenWhole) {
    fs::path deep = root_;
    // Twelve components of 40 characters, each with its separator, add 492 characters, well past
    // the 260 of MAX_PATH.
    for (int i = 0; i < 12; ++i) deep /= std::string(40, static_cast<char>('a' + i));
    fs::create_directories(deep);
    fs::current_path(deep);
    const DWORD needed = GetCurrentDirectoryA(0, nullptr);
    ASSERT_GT(needed, static_cast<DWORD>(MAX_PATH));
    std::vector<char> name(needed);
    EXPECT_EQ(GetCurrentDirectoryA(needed, name.data()), needed - 1);
    EXPECT_EQ(fs::path(name.data()), deep);
}
