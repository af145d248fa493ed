// Message boxes headless: logged with owner, text and caption, answered at once.
#include "PlatformFixture.h"

using MessageBoxTest = PlatformTest;

TEST_F(MessageBoxTest, BoxesAreLoggedAndAnswerTheirDefaultButton) {
    const HWND owner = MakeWindow();
    EXPECT_EQ(MessageBoxA(owner, "윈도우 핸들값이 NULL입니다.", "DirectSound", MB_OK), IDOK);
    EXPECT_EQ(MessageBoxA(nullptr, "Quit?", "Game", MB_YESNO | MB_ICONQUESTION), IDYES);
    // Null arguments don't crash the box: null text is logged as an empty string and a null
    // caption as "Error", as the log[2] checks show. With no answer set, MB_OKCANCEL gives IDOK
    // and MB_YESNO gives IDYES.
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OKCANCEL), IDOK);
    const auto log = dvtest::MessageBoxLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].owner, owner);
    EXPECT_EQ(log[0].text, "윈도우 핸들값이 NULL입니다.");
    EXPECT_EQ(log[0].caption, "DirectSound");
    EXPECT_EQ(log[1].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(log[2].text, "");
    EXPECT_EQ(log[2].caption, "Error");

    // The set answer replaces the default: the MB_OKCANCEL box gave IDOK above.
    dvtest::SetMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "x", "y", MB_OKCANCEL), IDCANCEL);
    dvtest::ClearMessageBoxLog();
    EXPECT_TRUE(dvtest::MessageBoxLog().empty());
}
