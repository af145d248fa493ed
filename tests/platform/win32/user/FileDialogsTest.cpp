// The File Open and File Save As boxes, answered by the test's file chooser.
#include <commdlg.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "PlatformFixture.h"
#include "ScratchFolder.h"
#include "ScriptedInput.h"

using fixtures::PlatformTest;

namespace {

class FileDialogs : public PlatformTest {
  protected:
    OPENFILENAMEA Box(DWORD flags) {
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFile = m_file;
        ofn.nMaxFile = sizeof m_file;
        ofn.lpstrFileTitle = m_title;
        ofn.nMaxFileTitle = sizeof m_title;
        ofn.Flags = flags;
        return ofn;
    }

    char m_file[64] = {};
    char m_title[16] = {};
    fixtures::ScratchFolder m_folder;
};

TEST_F(FileDialogs, AnAnswerFillsThePathAndItsParts) {
    m_folder.Write("game.dvk", {1});
    const std::string path = m_folder.Path("game.dvk");
    ASSERT_LT(path.size(), sizeof m_file);
    DvTestQueueFileChoice(path.c_str());
    OPENFILENAMEA ofn = Box(OFN_FILEMUSTEXIST);
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(std::string(m_file), path);
    EXPECT_STREQ(m_title, "game.dvk");
    EXPECT_STREQ(m_file + ofn.nFileOffset, "game.dvk");
    EXPECT_STREQ(m_file + ofn.nFileExtension, "dvk");
}

TEST_F(FileDialogs, CancelsRefusalsAndRetries) {
    // A cancelled box is no error.
    DvTestQueueFileChoice(nullptr);
    OPENFILENAMEA ofn = Box(0);
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_FALSE(GetSaveFileNameA(&ofn)) << "no answer left";

    // A file that must exist and does not: the box asks again.
    m_folder.Write("there.dvk", {1});
    DvTestQueueFileChoice(m_folder.Path("missing.dvk").c_str());
    DvTestQueueFileChoice(m_folder.Path("there.dvk").c_str());
    ofn = Box(OFN_FILEMUSTEXIST);
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(std::string(m_file), m_folder.Path("there.dvk"));
    // A save's folder must exist.
    DvTestQueueFileChoice(m_folder.Path("no/such/folder.dvk").c_str());
    ofn = Box(OFN_PATHMUSTEXIST);
    EXPECT_FALSE(GetSaveFileNameA(&ofn));

    // A path longer than the buffer: the first two bytes tell the size needed.
    const std::string longPath = "/" + std::string(100, 'x');
    DvTestQueueFileChoice(longPath.c_str());
    ofn = Box(0);
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD{FNERR_BUFFERTOOSMALL});
    WORD needed = 0;
    std::memcpy(&needed, m_file, sizeof needed);
    EXPECT_EQ(needed, longPath.size() + 1);

    ofn.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), DWORD{CDERR_STRUCTSIZE});
}

}  // namespace
