// The application object and the About box of Dravik_MFC.
#include "Dravik_MFC.h"

#include "Dravik_MFCDoc.h"
#include "Dravik_MFCView.h"
#include "MainFrm.h"

BEGIN_MESSAGE_MAP(CDravik_MFCApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
END_MESSAGE_MAP()

CDravik_MFCApp::CDravik_MFCApp() {}

// The one application object, made before the program runs.
CDravik_MFCApp theApp;

BOOL CDravik_MFCApp::InitInstance() {
    AfxEnableControlContainer();
    Enable3dControls();

    // The standard settings, with a recent-file list of 4 entries, under this key.
    SetRegistryKey(_T("Local AppWizard-Generated Applications"));
    LoadStdProfileSettings(4);

    CSingleDocTemplate* pDocTemplate =
        new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CDravik_MFCDoc),
                               RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CDravik_MFCView));
    AddDocTemplate(pDocTemplate);

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo)) return FALSE;

    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

// The About box (dialog IDD_ABOUTBOX).
class CAboutDlg : public CDialog {
  public:
    CAboutDlg();

    enum { IDD = IDD_ABOUTBOX };

  protected:
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_MESSAGE_MAP()
};

CAboutDlg::CAboutDlg() : CDialog(CAboutDlg::IDD) {}

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
END_MESSAGE_MAP()

void CDravik_MFCApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
