// The command line: a file opens it, flags ask for other starts; a path is never a flag.
#include "FrameworkFixture.h"

namespace fixtures {
namespace {

// The third row guards the hard case: /tmp/doc.tst starts with a slash just as /p does, yet must
// come out as the file name and not as a switch.
TEST_F(FrameworkTest, CommandLinesGiveTheirShellCommands) {
    struct Case {
        const char* line;
        CCommandLineInfo::ShellCommand command;
        const char* file;
        BOOL embedded;
        const char* printer;
    };
    // clang-format off
    const Case cases[] = {
        {"",                             CCommandLineInfo::FileNew,     "",              FALSE, ""},
        {"doc.tst",                      CCommandLineInfo::FileOpen,    "doc.tst",       FALSE, ""},
        {"/tmp/doc.tst",                 CCommandLineInfo::FileOpen,    "/tmp/doc.tst",  FALSE, ""},
        {"\"two words.tst\"",            CCommandLineInfo::FileOpen,    "two words.tst", FALSE, ""},
        {"/p doc.tst",                   CCommandLineInfo::FilePrint,   "doc.tst",       FALSE, ""},
        {"-pt doc.tst printer",          CCommandLineInfo::FilePrintTo, "doc.tst",       FALSE, "printer"},
        {"-dde",                         CCommandLineInfo::FileDDE,     "",              FALSE, ""},
        {"/Embedding",                   CCommandLineInfo::FileNew,     "",              TRUE,  ""},
        {"/unregserver",                 CCommandLineInfo::AppUnregister, "",            FALSE, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The application takes a writable pointer, so each row is copied out of its literal; the
        // copy must outlive the parse below.
        std::string line = c.line;
        theTestApp.m_lpCmdLine = line.data();
        // A fresh object for each row keeps one row's results out of the next; the empty line then
        // shows the defaults.
        CCommandLineInfo info;
        theTestApp.ParseCommandLine(info);
        EXPECT_EQ(info.m_nShellCommand, c.command) << c.line;
        EXPECT_EQ(info.m_strFileName, c.file) << c.line;
        EXPECT_EQ(info.m_bRunEmbedded, c.embedded) << c.line;
        // Only the /Embedding row expects no splash screen.
        EXPECT_EQ(info.m_bShowSplash, !c.embedded) << c.line;
        EXPECT_EQ(info.m_strPrinterName, c.printer) << c.line;
    }
    // The application object is global, and the last row's string is already destroyed, so its
    // pointer must not stay behind for later tests.
    theTestApp.m_lpCmdLine = nullptr;
}

}  // namespace
}  // namespace fixtures
