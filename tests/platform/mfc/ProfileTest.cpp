// The settings file: entries in sections, values that never make lines of their own, a file
// read whatever it holds, and a write that replaces it whole or leaves it.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "FileSizeLimit.h"
#include "Profile.h"
#include "ScratchFolder.h"

namespace fixtures {
namespace {

using dvafx::ProfileStore;

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

bool Set(ProfileStore& store, const std::string& section, const std::string& entry,
         const std::string& value) {
    return store.Set(section, &entry, &value);
}

TEST(Profile, ValuesComeBackAsWrittenAndNeverMakeLinesOfTheirOwn) {
    fixtures::ScratchFolder folder;
    const std::string path = folder.Path("key/app.ini");
    {
        ProfileStore store(path);
        ASSERT_TRUE(Set(store, "Recent File List", "File1", "/a/b.tst"));
        // A value that holds line breaks and a section of its own stays one value.
        ASSERT_TRUE(Set(store, "Recent File List", "File2", "x\n[Other]\nFile1=/etc\\n"));
        ASSERT_TRUE(Set(store, "Settings", "Count", ""));
        ASSERT_TRUE(store.Save()) << "its folders are made";
    }
    ProfileStore read(path);
    EXPECT_EQ(read.Get("Recent File List", "File1"), "/a/b.tst");
    EXPECT_EQ(read.Get("Recent File List", "File2"), "x\n[Other]\nFile1=/etc\\n");
    EXPECT_EQ(read.Get("Settings", "Count"), "");
    EXPECT_FALSE(read.Get("Other", "File1"));
    EXPECT_EQ(Text(folder.Read("key/app.ini")),
              "[Recent File List]\nFile1=/a/b.tst\nFile2=x\\n[Other]\\nFile1=/etc\\\\n\n"
              "[Settings]\nCount=\n");

    // Names that cannot be stored are refused; removing entries and sections.
    EXPECT_FALSE(Set(read, "Bad]", "File1", "v"));
    EXPECT_FALSE(Set(read, "Good", "a=b", "v"));
    EXPECT_FALSE(Set(read, "Good", "a\nb", "v"));
    EXPECT_FALSE(Set(read, "", "a", "v"));
    const std::string file1 = "File1";
    EXPECT_TRUE(read.Set("Recent File List", &file1, nullptr));
    EXPECT_FALSE(read.Get("Recent File List", "File1"));
    EXPECT_TRUE(read.Set("Settings", nullptr, nullptr));
    EXPECT_FALSE(read.Get("Settings", "Count"));
}

TEST(Profile, AFileIsReadForWhatItHolds) {
    fixtures::ScratchFolder folder;
    struct Case {
        const char* name;
        std::string text;
        const char* section;
        const char* entry;
        std::optional<std::string> value;
    };
    // clang-format off
    const Case cases[] = {
        {"an entry before any section", "File1=x\n[S]\nA=1\n",        "S", "A",     "1"},
        {"line ends of CR LF",          "[S]\r\nA=1\r\nB=2\r\n",      "S", "B",     "2"},
        {"a line without '='",          "[S]\njunk\nA=1\n",           "S", "A",     "1"},
        {"the last of repeated entries","[S]\nA=1\nA=2\n",            "S", "A",     "2"},
        {"a value holding '='",         "[S]\nA=b=c\n",               "S", "A",     "b=c"},
        {"an escape at the end",        "[S]\nA=b\\\n",               "S", "A",     "b\\"},
        {"no line end at the end",      "[S]\nA=1",                   "S", "A",     "1"},
        {"a section of no name",        "[]\nA=1\n",                  "",  "A",     std::nullopt},
        {"bytes of no text",            std::string("[S]\nA=\0\xff\n", 9), "S", "A", std::string("\0\xff", 2)},
    };
    // clang-format on
    for (const Case& c : cases) {
        folder.Write("app.ini", std::vector<uint8_t>(c.text.begin(), c.text.end()));
        ProfileStore store(folder.Path("app.ini"));
        EXPECT_EQ(store.Get(c.section, c.entry), c.value) << c.name;
    }

    // A file of more than 1 MiB is not a settings file: it reads as empty.
    std::vector<uint8_t> large = {'[', 'S', ']', '\n', 'A', '=', '1', '\n'};
    large.resize((1 << 20) + 1, ' ');
    folder.Write("app.ini", large);
    EXPECT_FALSE(ProfileStore(folder.Path("app.ini")).Get("S", "A"));
}

TEST(Profile, AWriteReplacesTheFileWholeOrLeavesIt) {
    fixtures::ScratchFolder folder;
    const std::string path = folder.Path("app.ini");
    ProfileStore store(path);
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing to write";
    ASSERT_TRUE(Set(store, "S", "A", "1"));
    ASSERT_TRUE(store.Save());
    const std::string written = Text(folder.Read("app.ini"));

    ASSERT_TRUE(Set(store, "S", "A", std::string(100, 'x')));
    {
        FileSizeLimit limit(16);
        EXPECT_FALSE(store.Save());
    }
    EXPECT_EQ(Text(folder.Read("app.ini")), written);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Root()))
        ++files;
    EXPECT_EQ(files, 1) << "no half-written file beside it";

    // A folder that cannot be made (a file stands in its place).
    folder.Write("plain", {1});
    ProfileStore blocked(folder.Path("plain/app.ini"));
    ASSERT_TRUE(Set(blocked, "S", "A", "1"));
    EXPECT_FALSE(blocked.Save());
    EXPECT_FALSE(ProfileStore("").Save()) << "no configuration folder";
}

}  // namespace
}  // namespace fixtures
