/*
 * Supplies the small application that the framework's tests drive. Its message maps send command
 * ids to handlers in four classes, and those handlers append to one shared log, which the tests
 * compare with the expected route. The application object and the log outlive a single test, so
 * SetUp resets them before starting the framework, and TearDown closes the main window before
 * ending it.
 */
#include "FrameworkFixture.h"

#include <dravik_resources.h>

#include "PlatformTesting.h"

namespace fixtures {

std::vector<std::string>& HandlerLog() {
    static std::vector<std::string> log;
    return log;
}

namespace {

// Ids are logged as offsets from kViewOnly: kDocPasses is 0x8007, so the document's entry reads
// "doc:7".
void Log(const char* where, UINT id) {
    HandlerLog().push_back(std::string(where) + ":" + std::to_string(id - kViewOnly));
}

// clang-format off
const bool registered = DvRegisterResources(
    DvProgramInstance(),
    DvResourceSet{
        .strings = {{kTemplate, "Test frame\n\nNew\nTest files\n.tst\n\n"}},
        .menus = {{kTemplate,
                   {{"&Commands", {{"View only", kViewOnly}, {"Document only", kDocOnly},
                                   {"Frame only", kFrameOnly}, {"Application only", kAppOnly},
                                   {"Everywhere", kEverywhere}, {"", 0, MF_SEPARATOR},
                                   {"Nowhere", kNowhere}, {"Disabled by its update", kUpdateDisables},
                                   {"Passed on", kDocPasses}}}}}},
    });
// clang-format on

}  // namespace

CTestApp theTestApp;

// The first range covers two neighbouring ids, 0x8003 and 0x8004; an enumerator inserted between
// them would be handled here too.
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND_RANGE(kAppOnly, kEverywhere, OnApp)
ON_COMMAND_RANGE(kUpdateDisables, kUpdateDisables, OnApp)
END_MESSAGE_MAP()

void CTestApp::OnApp(UINT id) {
    Log("app", id);
}

IMPLEMENT_DYNCREATE(CTestDoc, CDocument)

BEGIN_MESSAGE_MAP(CTestDoc, CDocument)
ON_COMMAND_RANGE(kDocOnly, kDocOnly, OnDoc)
ON_COMMAND_RANGE(kEverywhere, kEverywhere, OnDoc)
ON_COMMAND_EX(kDocPasses, OnDocPasses)
END_MESSAGE_MAP()

void CTestDoc::Serialize(CArchive& ar) {
    // The bytes go out raw with no length before them, so the file equals the saved string;
    // loading reads nothing.
    if (ar.IsStoring()) ar.Write(saved.data(), static_cast<UINT>(saved.size()));
}

void CTestDoc::OnDoc(UINT id) {
    Log("doc", id);
}

BOOL CTestDoc::OnDocPasses(UINT id) {
    Log("doc", id);
    // FALSE tells the routing to go on, so the frame's handler logs after this one.
    return FALSE;
}

IMPLEMENT_DYNCREATE(CTestFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CTestFrame, CFrameWnd)
ON_COMMAND_RANGE(kFrameOnly, kFrameOnly, OnFrame)
ON_COMMAND_RANGE(kEverywhere, kEverywhere, OnFrame)
ON_COMMAND_RANGE(kDocPasses, kDocPasses, OnFrame)
ON_UPDATE_COMMAND_UI(kUpdateDisables, OnUpdateDisables)
END_MESSAGE_MAP()

void CTestFrame::OnFrame(UINT id) {
    Log("frame", id);
}

void CTestFrame::OnUpdateDisables(CCmdUI* pCmdUI) {
    pCmdUI->Enable(FALSE);
}

IMPLEMENT_DYNCREATE(CTestView, CView)

BEGIN_MESSAGE_MAP(CTestView, CView)
ON_COMMAND_RANGE(kViewOnly, kViewOnly, OnView)
ON_COMMAND_RANGE(kEverywhere, kEverywhere, OnView)
END_MESSAGE_MAP()

void CTestView::OnView(UINT id) {
    Log("view", id);
}

void FrameworkTest::SetUp() {
    ASSERT_TRUE(registered);
    dvtest::ResetPlatform();
    HandlerLog().clear();
    theTestApp.init = nullptr;
    ASSERT_TRUE(AfxWinInit(DvProgramInstance(), nullptr, nullptr, SW_SHOW));
}

void FrameworkTest::TearDown() {
    // There is no main window when a test opened no document.
    if (CWnd* main = AfxGetMainWnd()) main->DestroyWindow();
    AfxWinTerm();
    dvtest::ResetPlatform();
}

CTestDoc* FrameworkTest::NewDocument() {
    // The template is added only while the application has none, so repeated calls do not register
    // it twice.
    if (!theTestApp.GetFirstDocTemplatePosition())
        theTestApp.AddDocTemplate(new CSingleDocTemplate(kTemplate, RUNTIME_CLASS(CTestDoc),
                                                         RUNTIME_CLASS(CTestFrame),
                                                         RUNTIME_CLASS(CTestView)));
    // A null path asks for a new, empty document; callers check the result for null.
    return static_cast<CTestDoc*>(theTestApp.OpenDocumentFile(nullptr));
}

CFrameWnd* FrameworkTest::MainFrame() const {
    return static_cast<CFrameWnd*>(AfxGetMainWnd());
}

}  // namespace fixtures
