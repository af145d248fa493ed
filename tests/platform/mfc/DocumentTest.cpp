// Documents saved to and opened from files: a save replaces the file whole or not at all.
#include <filesystem>
#include <string>

#include "FileSizeLimit.h"
#include "FrameworkFixture.h"
#include "PlatformTesting.h"
#include "ScratchFolder.h"

namespace fixtures {
namespace {

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(FrameworkTest, ASaveReplacesTheFileWholeOrLeavesIt) {
    CTestDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    fixtures::ScratchFolder folder;
    folder.Write("game.tst", {'o', 'l', 'd'});
    const std::string path = folder.Path("game.tst");

    document->saved = "the new contents";
    ASSERT_TRUE(document->DoSave(path.c_str()));
    EXPECT_EQ(Text(folder.Read("game.tst")), "the new contents");
    EXPECT_EQ(document->GetPathName(), path.c_str());
    EXPECT_EQ(document->GetTitle(), "game.tst");

    // A write that fails part way (the disk is full) leaves the file as it was, and no
    // half-written file beside it.
    document->saved = std::string(64, 'x');
    {
        FileSizeLimit limit(8);
        EXPECT_FALSE(document->OnSaveDocument(path.c_str()));
    }
    EXPECT_EQ(Text(folder.Read("game.tst")), "the new contents");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Root()))
        ++files;
    EXPECT_EQ(files, 1);
    const auto log = dvtest::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].text.find(path), std::string::npos);
    EXPECT_NE(log[0].text.find("could not be saved"), std::string::npos);
}

TEST_F(FrameworkTest, AFileThatCannotBeOpenedLeavesTheDocument) {
    CTestDoc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    const HWND frame = MainFrame()->m_hWnd;
    EXPECT_EQ(theTestApp.OpenDocumentFile("/no/such/file.tst"), nullptr);
    const auto log = dvtest::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].text.find("/no/such/file.tst"), std::string::npos);
    EXPECT_EQ(log[0].owner, frame);
    EXPECT_TRUE(IsWindow(frame));
    EXPECT_EQ(MainFrame()->GetActiveDocument(), document);
    EXPECT_EQ(document->GetTitle(), "Untitled");
}

}  // namespace
}  // namespace fixtures
