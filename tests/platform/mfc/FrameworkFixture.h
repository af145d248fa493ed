// The framework's tests run a test application with a document template of small classes of
// their own: each command handler records where it ran.
#pragma once

#include <afxwin.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace fixtures {

// Resources of the test template (string, menu) and its commands.
constexpr UINT kTemplate = 200;
enum Command : UINT {
    kViewOnly = 0x8000,  // handled by the view alone
    kDocOnly,            // the document
    kFrameOnly,          // the frame
    kAppOnly,            // the application
    kEverywhere,         // all four: the view's handler runs
    kNowhere,            // no handler
    kUpdateDisables,     // handled by the application, disabled by the frame's update
    kDocPasses,          // the document's handler passes (FALSE), the frame's runs
};

// The handlers that ran, as "view:<command>", "doc:...", "frame:...", "app:...".
std::vector<std::string>& HandlerLog();

class CTestApp : public CWinApp {
  public:
    std::function<BOOL()> init;
    BOOL InitInstance() override { return init ? init() : TRUE; }

  protected:
    afx_msg void OnApp(UINT id);

    DECLARE_MESSAGE_MAP()
};

extern CTestApp theTestApp;

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)

  public:
    // What Serialize writes on a save.
    std::string saved;
    void Serialize(CArchive& ar) override;

  protected:
    afx_msg void OnDoc(UINT id);
    afx_msg BOOL OnDocPasses(UINT id);

    DECLARE_MESSAGE_MAP()
};

class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)

  protected:
    afx_msg void OnFrame(UINT id);
    afx_msg void OnUpdateDisables(CCmdUI* pCmdUI);

    DECLARE_MESSAGE_MAP()
};

class CTestView : public CView {
    DECLARE_DYNCREATE(CTestView)

  protected:
    void OnDraw(CDC*) override {}
    afx_msg void OnView(UINT id);

    DECLARE_MESSAGE_MAP()
};

// A clean platform and a started test application (AfxWinInit) for each test; what a test
// opened is closed and the application's run ended (AfxWinTerm) after it.
class FrameworkTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A new document of the test template in its frame, the application's main window.
    CTestDoc* NewDocument();
    CFrameWnd* MainFrame() const;
};

}  // namespace fixtures
