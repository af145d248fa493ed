// The recent-file list: full paths, most recent first, once each; its names in the File menu;
// its entries read from the settings.
#include <afxadv.h>

#include <dravik_resources.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "FrameworkFixture.h"
#include "ScratchFolder.h"

namespace fixtures {
namespace {

// Checks CRecentFileList by direct Add and Remove calls, through UpdateMenu on a File menu, and
// through LoadStdProfileSettings reading an ini file. Names and MenuTexts turn the list and the
// menu into string vectors, so one comparison covers contents, order and empty slots together. The
// menu comes from a resource registered during static initialization, before the tests run, and
// the menu test asserts that this succeeded before loading it.
constexpr UINT kFileMenu = 210;

// The grayed item carries ID_FILE_MRU_FILE1, the same id the menu test puts in m_nID, and sits at
// position 1 between the two fixed items.
const bool registered = DvRegisterResources(
    DvProgramInstance(),
    DvResourceSet{
        .menus = {{kFileMenu,
                   {{"&File",
                     {{"&Open", 1}, {"Recent", ID_FILE_MRU_FILE1, MF_GRAYED}, {"E&xit", 2}}}}}}});

// Walks GetSize() slots rather than only the filled ones, so a list of 3 holding two paths ends in
// "".
std::vector<std::string> Names(CRecentFileList& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i) names.push_back(list[i].str());
    return names;
}

std::vector<std::string> MenuTexts(HMENU menu) {
    std::vector<std::string> texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        texts.push_back(text);
    }
    return texts;
}

TEST_F(FrameworkTest, RecentFilesAreFullPathsMostRecentFirstOnce) {
    CRecentFileList list(0, "Recent File List", "File%d", 3);
    // The fourth Add repeats a path: it moves to the front instead of taking a second slot, so 3,
    // 2, 1 becomes 1, 3, 2.
    for (const char* path : {"/a/1.tst", "/a/2.tst", "/a/3.tst", "/a/1.tst"}) list.Add(path);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/a/1.tst", "/a/3.tst", "/a/2.tst"}));
    list.Add("/a/4.tst");
    EXPECT_EQ(Names(list), (std::vector<std::string>{"/a/4.tst", "/a/1.tst", "/a/3.tst"}));
    // "rel/.." cancels out, which leaves 5.tst in the working directory; the expected path is
    // built from that directory so the test can run anywhere.
    list.Add("rel/../5.tst");
    const std::string full = (std::filesystem::current_path() / "5.tst").string();
    EXPECT_EQ(Names(list), (std::vector<std::string>{full, "/a/4.tst", "/a/1.tst"}));
    list.Remove(1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{full, "/a/1.tst", ""}));

    // Shown names: the file's own in the current folder, else the path, shortened.
    CRecentFileList shown(0, "Recent File List", "File%d", 3, 20);
    for (const char* path : {"/a/very/long/folder/name.tst", "/short/b.tst", "/here/c.tst"})
        shown.Add(path);
    CString name;
    // Index 0 is the path added last. The limit is 20 characters: "/short/b.tst" has 12 and stays,
    // while the path of 28 characters is cut to its file name behind "...".
    const struct {
        int index;
        const char* name;
    } cases[] = {{0, "c.tst"}, {1, "/short/b.tst"}, {2, ".../name.tst"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(shown.GetDisplayName(name, c.index, "/here", 5));
        EXPECT_EQ(name, c.name);
    }
    EXPECT_FALSE(list.GetDisplayName(name, 2, "/here", 5)) << "an empty entry";
}

TEST_F(FrameworkTest, RecentFilesTakeThePlaceholdersPlaceInTheMenu) {
    ASSERT_TRUE(registered);
    CMenu bar;
    ASSERT_TRUE(bar.LoadMenu(kFileMenu));
    CMenu file;
    file.Attach(bar.GetSubMenu(0));
    CRecentFileList list(0, "Recent File List", "File%d", 4);
    CCmdUI state;
    state.m_pMenu = &file;
    state.m_nID = ID_FILE_MRU_FILE1;
    const auto update = [&] {
        // With the placeholder alone the menu has 3 items, so the index is 1, the placeholder's
        // own position.
        state.m_nIndex = static_cast<UINT>(file.GetMenuItemCount()) - 2;  // before E&xit
        list.UpdateMenu(&state);
    };
    for (const char* path : {"/a/x&y.tst", "/a/2.tst"}) list.Add(path);
    update();
    // The ampersand in x&y is doubled so that the menu shows it instead of taking it as a mnemonic
    // mark. Two of the four slots are empty and add no items.
    EXPECT_EQ(MenuTexts(file.m_hMenu),
              (std::vector<std::string>{"&Open", "&1 /a/2.tst", "&2 /a/x&&y.tst", "E&xit"}));
    EXPECT_EQ(file.GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(state.m_nIndex, 2u) << "the update goes on after the last entry";

    // With the list emptied the placeholder comes back, disabled, once.
    list.Remove(0);
    list.Remove(0);
    // The menu still has four items here, so the lambda's count minus 2 would give the second
    // entry; the update has to start at the first, position 1.
    state.m_nIndex = 1;
    list.UpdateMenu(&state);
    EXPECT_EQ(MenuTexts(file.m_hMenu), (std::vector<std::string>{"&Open", "Recent", "E&xit"}));
    EXPECT_NE(file.GetMenuState(ID_FILE_MRU_FILE1, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // The popup belongs to the bar. Without Detach both CMenu destructors would destroy it.
    file.Detach();
}

TEST_F(FrameworkTest, RecentFilesAreReadFromTheSettings) {
    fixtures::ScratchFolder folder;
    setenv("XDG_CONFIG_HOME", folder.Root().c_str(), 1);
    theTestApp.SetRegistryKey("Test Key");
    const std::string expected =
        folder.Root().string() + "/Test Key/" + std::string(theTestApp.m_pszAppName) + ".ini";
    EXPECT_EQ(theTestApp.GetProfilePath(), expected.c_str());
    // Empty and repeated entries are left out; entries past the list's size are not read.
    std::filesystem::create_directory(folder.Root() / "Test Key");
    folder.Write("Test Key/" + std::string(theTestApp.m_pszAppName) + ".ini", [] {
        const std::string text =
            "[Recent File List]\nFile1=\nFile2=/a.tst\nFile3=/a.tst\nFile4=/b.tst\nFile5=/c.tst\n";
        return std::vector<uint8_t>(text.begin(), text.end());
    }());
    // Four entries are read: File1 is empty and File3 repeats File2, which leaves two paths. File5
    // stays out although slots are free.
    theTestApp.LoadStdProfileSettings(4);
    ASSERT_NE(theTestApp.m_pRecentFileList, nullptr);
    EXPECT_EQ(Names(*theTestApp.m_pRecentFileList),
              (std::vector<std::string>{"/a.tst", "/b.tst", "", ""}));
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace fixtures
