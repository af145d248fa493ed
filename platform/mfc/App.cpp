// The application object: its start (AfxWinMain), message loop and idle work, its commands
// (new, open, exit, the recent files), its settings, and the framework's own strings.
#include <afxadv.h>

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "AfxState.h"
#include "Profile.h"

namespace dvafx {

// A function-local static, made on first use, so a global application object can register itself
// from its constructor in whatever order the program's global objects are built.
CWinApp*& TheApp() {
    static CWinApp* app = nullptr;
    return app;
}

// Null stands for "no handle chosen"; AfxGetResourceHandle then falls back to the program's
// instance.
HINSTANCE& ResourceHandle() {
    static HINSTANCE instance = nullptr;
    return instance;
}

// When DvResolvePath gives length 0, the path is used as it came. The error_code form of absolute
// does not throw; it yields an empty path on failure. lexically_normal works on the text alone:
// "/a/b/../c.txt" becomes "/a/c.txt".
std::string FullPath(LPCTSTR path) {
    char resolved[4096];
    const size_t length = DvResolvePath(path, resolved, sizeof resolved);
    std::filesystem::path full(length ? resolved : path);
    std::error_code error;
    if (full.is_relative()) full = std::filesystem::absolute(full, error);
    return full.lexically_normal().string();
}

// The program's own string wins over the built-in table. A resource string that is missing or
// empty gives length 0 and falls through to the table. When neither source has the id, *text is
// left untouched, so callers must test the result.
bool LoadAfxString(UINT id, std::string* text) {
    char buffer[4096];
    if (LoadStringA(AfxGetResourceHandle(), id, buffer, sizeof buffer) > 0) {
        *text = buffer;
        return true;
    }
    // The framework's own texts, for the strings a program does not give.
    struct Default {
        UINT id;
        const char* text;
    };
    static const Default kDefaults[] = {
        {AFX_IDS_IDLEMESSAGE, "Ready"},
        {AFX_IDS_UNTITLED, "Untitled"},
        {AFX_IDS_OPENFILE, "Open"},
        {AFX_IDS_SAVEFILE, "Save As"},
        {AFX_IDS_SAVEFILECOPY, "Save Copy As"},
        {AFX_IDS_ALLFILTER, "All Files (*.*)"},
        {AFX_IDP_FAILED_TO_OPEN_DOC, "%1\nThe document could not be opened."},
        {AFX_IDP_FAILED_TO_SAVE_DOC, "%1\nThe document could not be saved."},
        {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
        {AFX_IDP_FAILED_TO_CREATE_DOC, "A new document could not be made."},
        {ID_INDICATOR_EXT, "EXT"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
        {ID_INDICATOR_OVR, "OVR"},
        {ID_INDICATOR_REC, "REC"},
    };
    for (const Default& entry : kDefaults) {
        if (entry.id != id) continue;
        *text = entry.text;
        return true;
    }
    return false;
}

}  // namespace dvafx

// ---- Global functions -------------------------------------------------------------------------

CWinApp* AFXAPI AfxGetApp() {
    return dvafx::TheApp();
}

// The application object doubles as the thread object, so this is null whenever AfxGetApp is.
CWinThread* AFXAPI AfxGetThread() {
    return dvafx::TheApp();
}

CWnd* AFXAPI AfxGetMainWnd() {
    CWinApp* app = AfxGetApp();
    return app ? app->GetMainWnd() : nullptr;
}

// m_hInstance is filled in by AfxWinInit; until then DvProgramInstance supplies the handle, so
// callers that run earlier still get one.
HINSTANCE AFXAPI AfxGetInstanceHandle() {
    CWinApp* app = AfxGetApp();
    return app && app->m_hInstance ? app->m_hInstance : DvProgramInstance();
}

HINSTANCE AFXAPI AfxGetResourceHandle() {
    return dvafx::ResourceHandle() ? dvafx::ResourceHandle() : AfxGetInstanceHandle();
}

// Passing null restores the fallback to the program's instance.
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource) {
    dvafx::ResourceHandle() = hInstResource;
}

LPCTSTR AFXAPI AfxGetAppName() {
    CWinApp* app = AfxGetApp();
    return app && app->m_pszAppName ? app->m_pszAppName : "";
}

// Without an application object there is neither an owner window nor a name for the title, so the
// box is shown bare.
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
    CWinApp* app = AfxGetApp();
    if (app) return app->DoMessageBox(lpszText, nType, nIDHelp);
    return ::MessageBoxA(nullptr, lpszText, "", nType);
}

// A help id of -1 means none was given; the prompt's own id takes its place.
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
    CString prompt;
    prompt.LoadString(nIDPrompt);
    return AfxMessageBox(prompt, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

// Every "%1" in the loaded text is replaced, and a null argument counts as empty. "Save changes to
// %1?" with "Untitled" becomes "Save changes to Untitled?".
void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1) {
    rString.LoadString(nIDS);
    rString.Replace("%1", lpsz1 ? lpsz1 : "");
}

void AfxEnableControlContainer() {}

// ---- The entry --------------------------------------------------------------------------------

BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (!app) return FALSE;
    // Set before any string is loaded below: LoadAfxString looks in the resource handle, which
    // falls back to this instance.
    app->m_hInstance = hInstance;
    app->m_lpCmdLine = lpCmdLine;
    app->m_nCmdShow = nCmdShow;
    // The program file's name without its folder and extension.
    char path[4096] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    // stem drops the folder and the last extension: "/opt/tools/editor.exe" gives "editor". If the
    // file name can't be had, length is 0 and the name becomes "program".
    std::string name = std::filesystem::path(std::string(path, length)).stem().string();
    app->m_exeName = name.empty() ? "program" : name;
    app->m_pszExeName = app->m_exeName.c_str();
    // A name given to the constructor comes first, then the title string in the resources, then
    // the program file's name. The m_psz pointers here point into the std::string beside them, so
    // changing such a string means setting its pointer again.
    if (!app->m_pszAppName) {
        std::string title;
        app->m_appName = dvafx::LoadAfxString(AFX_IDS_APP_TITLE, &title) ? title : app->m_exeName;
        app->m_pszAppName = app->m_appName.c_str();
    }
    if (!app->m_pszProfileName) {
        app->m_profileName = app->m_exeName;
        app->m_pszProfileName = app->m_profileName.c_str();
    }
    return TRUE;
}

// Undoes the start while the application object itself lives on. Documents are closed first, since
// that goes through the templates deleted next. The list and pointers are emptied because ~CWinApp
// deletes the same templates and recent file list, and would otherwise free them twice.
void AFXAPI AfxWinTerm() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    app->CloseAllDocuments(TRUE);
    for (CDocTemplate* docTemplate : app->m_templates) delete docTemplate;
    app->m_templates.clear();
    delete app->m_pRecentFileList;
    app->m_pRecentFileList = nullptr;
    app->m_profile.reset();
    app->m_registryKey.clear();
    app->m_pszRegistryKey = nullptr;
    app->m_profileName.clear();
    app->m_pszProfileName = nullptr;
    app->m_pMainWnd = nullptr;
    app->m_lpCmdLine = nullptr;
    dvafx::ResourceHandle() = nullptr;
}

// Returns -1 without an application object, 1 when the start fails, else what Run returns. Once
// there is an application object, AfxWinTerm runs on every one of these returns.
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine,
                      int nCmdShow) {
    CWinApp* app = AfxGetApp();
    if (!app) {
        std::fprintf(stderr,
                     "The program has no application object (a global object of a class derived "
                     "from CWinApp)\n");
        return -1;
    }
    int result = 1;
    if (AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow) && app->InitApplication()) {
        if (app->InitInstance()) {
            result = app->Run();
        } else {
            // Run calls ExitInstance itself; a failed InitInstance never gets that far, so the
            // window and ExitInstance are dealt with here. The value of ExitInstance is dropped
            // and the result stays 1.
            if (app->m_pMainWnd) {
                TRACE("Warning: destroying the main window of a start that failed\n");
                app->m_pMainWnd->DestroyWindow();
            }
            app->ExitInstance();
        }
    }
    AfxWinTerm();
    return result;
}

// ---- The message loop -------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

BOOL CWinThread::InitInstance() {
    // A bare thread refuses to start; CWinApp overrides this to return TRUE.
    return FALSE;
}

// Alternates two phases: idle work while the queue is empty, then pumping until it is empty again.
// With CWinApp's OnIdle, count 0 returns TRUE and count 1 returns FALSE; idle is then off and the
// loop goes on to wait in GetMessage.
int CWinThread::Run() {
    BOOL idle = TRUE;
    LONG idleCount = 0;
    for (;;) {
        while (idle && !::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE))
            if (!OnIdle(idleCount++)) idle = FALSE;
        // Pumps at least once even with an empty queue. That is where the program sleeps when idle
        // work is done; testing the queue first would spin.
        do {
            // m_msgCur still holds the message that ended the loop, and the base ExitInstance
            // takes the exit code from its wParam.
            if (!PumpMessage()) return ExitInstance();
            // Restarting the count at 0 matters: CWinApp::OnIdle updates the user interface only
            // on that first call.
            if (IsIdleMessage(&m_msgCur)) {
                idle = TRUE;
                idleCount = 0;
            }
        } while (::PeekMessageA(&m_msgCur, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinThread::PumpMessage() {
    const BOOL got = ::GetMessageA(&m_msgCur, nullptr, 0, 0);
    if (got == 0) return FALSE;
    if (got == -1) {
        // Nothing can ever come (headless, with no timer): the loop ends.
        TRACE("Warning: the message queue has nothing to wait for; the program ends\n");
        // Becomes the exit code, as ExitInstance returns this wParam.
        m_msgCur.wParam = static_cast<WPARAM>(-1);
        return FALSE;
    }
    // A message claimed here is neither translated nor dispatched, yet the result is still TRUE:
    // FALSE would end the whole loop.
    if (!PreTranslateMessage(&m_msgCur)) {
        ::TranslateMessage(&m_msgCur);
        ::DispatchMessageA(&m_msgCur);
    }
    return TRUE;
}

// Offers the message to the target window first, then to each parent up to and including the main
// window; the first to return TRUE claims it. Handles without a framework object are passed over.
// A message with no window skips the loop and goes unclaimed.
BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
    const HWND stop = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    for (HWND window = pMsg->hwnd; window; window = ::GetParent(window)) {
        CWnd* object = CWnd::FromHandlePermanent(window);
        if (object && object->PreTranslateMessage(pMsg)) return TRUE;
        if (window == stop) break;
    }
    return FALSE;
}

BOOL CWinThread::OnIdle(LONG) {
    return FALSE;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
    // A mouse move that does not move, and paints, start no idle work.
    if (pMsg->message == WM_MOUSEMOVE) {
        const POINT at{GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam)};
        // Only a repeat counts as no move. Two moves in a row to (10,20) start idle work once;
        // with a key message between them the second counts again, because m_nMsgLast has changed.
        if (m_nMsgLast == pMsg->message && at.x == m_ptCursorLast.x && at.y == m_ptCursorLast.y)
            return FALSE;
        m_ptCursorLast = at;
        m_nMsgLast = pMsg->message;
        return TRUE;
    }
    m_nMsgLast = pMsg->message;
    return pMsg->message != WM_PAINT;
}

int CWinThread::ExitInstance() {
    return static_cast<int>(m_msgCur.wParam);
}

// ---- The application --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    // The name is copied, so the caller's string need not outlive the constructor. A null name
    // leaves the choice to AfxWinInit.
    if (lpszAppName) {
        m_appName = lpszAppName;
        m_pszAppName = m_appName.c_str();
    }
    if (dvafx::TheApp()) std::fprintf(stderr, "Warning: a second application object\n");
    dvafx::TheApp() = this;
}

CWinApp::~CWinApp() {
    // After AfxWinTerm both are already empty, and this does nothing; it matters for an
    // application object that never went through AfxWinMain.
    for (CDocTemplate* docTemplate : m_templates) delete docTemplate;
    delete m_pRecentFileList;
    // Another application object may have registered since; its entry must stay.
    if (dvafx::TheApp() == this) dvafx::TheApp() = nullptr;
}

BOOL CWinApp::InitApplication() {
    return TRUE;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

// Runs before AfxWinTerm deletes the recent file list, which is the last chance to write it out.
int CWinApp::ExitInstance() {
    if (m_pRecentFileList) SaveStdProfileSettings();
    return CWinThread::ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        // The frame and its bars update the user interface of their commands.
        CWnd* main = m_pMainWnd;
        if (main && main->m_hWnd && main->IsWindowVisible()) {
            AfxCallWndProc(main, main->m_hWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            // The handlers just called may have closed or replaced the main window, so main is
            // used again only if it is still the current one.
            if (m_pMainWnd == main)
                main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        }
    }
    // TRUE for count 0 asks for one more call; count 1 returns FALSE and ends the idle phase.
    return lCount < 1;
}

// The application takes ownership: the template must come from new and is deleted by AfxWinTerm or
// the destructor.
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (!pTemplate) return;
    pTemplate->LoadTemplate();
    m_templates.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return dvafx::FirstPosition(m_templates.size());
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& rPosition) const {
    return dvafx::NextAt(m_templates, rPosition);
}

// The first template added opens the file, whatever its extension, so the order of AddDocTemplate
// calls matters.
CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName) {
    if (m_templates.empty()) {
        TRACE("Error: no document template to open a document with\n");
        return nullptr;
    }
    return m_templates.front()->OpenDocumentFile(lpszFileName);
}

// There is a list only after LoadStdProfileSettings with a count above 0; without one the path is
// ignored.
void CWinApp::AddToRecentFileList(LPCTSTR lpszPathName) {
    if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    // A copy, so the loop stays valid if closing a document changes m_templates.
    const std::vector<CDocTemplate*> templates = m_templates;
    for (CDocTemplate* docTemplate : templates) docTemplate->CloseAllDocuments(bEndSession);
}

// Stops at the first template that refuses, leaving later ones unasked. With no templates the
// answer is TRUE.
BOOL CWinApp::SaveAllModified() {
    for (CDocTemplate* docTemplate : m_templates)
        if (!docTemplate->SaveAllModified()) return FALSE;
    return TRUE;
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
    CWnd* main = m_pMainWnd;
    return ::MessageBoxA(main ? main->m_hWnd : nullptr, lpszPrompt, AfxGetAppName(), nType);
}

void CWinApp::OnFileNew() {
    if (m_templates.empty()) {
        TRACE("Error: no document template for a new document\n");
        return;
    }
    // A null file name asks the template for a new, empty document.
    m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    CString name;
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE,
                          nullptr))
        return;
    OpenDocumentFile(name);
}

void CWinApp::OnAppExit() {
    // Sends WM_CLOSE instead of destroying the window, so the main window's own close handling
    // decides whether the program ends.
    if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    if (!m_pRecentFileList) {
        pCmdUI->Enable(FALSE);
        return;
    }
    m_pRecentFileList->UpdateMenu(pCmdUI);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
    if (!m_pRecentFileList) return FALSE;
    // The offset from the first recent-file id, less the list's start number. With a start of 0,
    // ID_FILE_MRU_FILE1 + 2 gives index 2. An id below the start wraps in unsigned arithmetic,
    // turns negative in the cast and is refused below.
    const int index = static_cast<int>(nID - ID_FILE_MRU_FILE1 - m_pRecentFileList->m_nStart);
    if (index < 0 || index >= m_pRecentFileList->GetSize()) return FALSE;
    // A copy: opening the file changes the list.
    const CString path = (*m_pRecentFileList)[index];
    if (path.IsEmpty()) return FALSE;
    // Looked up again by path, not by the old index, since the attempt to open may have reordered
    // the list.
    if (!OpenDocumentFile(path)) {
        // A file that no longer opens leaves the list.
        for (int i = 0; i < m_pRecentFileList->GetSize(); ++i)
            if ((*m_pRecentFileList)[i] == path) {
                m_pRecentFileList->Remove(i);
                break;
            }
    }
    return TRUE;
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags,
                               BOOL bOpenFileDialog, CDocTemplate* pTemplate) {
    CString title;
    title.LoadString(nIDSTitle);
    CDocTemplate* docTemplate =
        pTemplate ? pTemplate : (m_templates.empty() ? nullptr : m_templates.front());
    // Pairs of a description and a pattern: the template's kind of file, then every file.
    std::string filter;
    CString name, extension;
    if (docTemplate && docTemplate->GetDocString(name, CDocTemplate::filterName) &&
        !name.IsEmpty() && docTemplate->GetDocString(extension, CDocTemplate::filterExt) &&
        !extension.IsEmpty()) {
        // The extension brings its own dot: "Text Files" and ".txt" give "Text Files", NUL,
        // "*.txt", NUL. The pieces are joined as std::string because a plain C string would end at
        // the first NUL.
        filter += name.str() + '\0' + "*" + extension.str() + '\0';
    }
    CString all;
    all.LoadString(AFX_IDS_ALLFILTER);
    // The extra NUL at the end closes the whole list of pairs, as the dialog expects.
    filter += all.str() + '\0' + "*.*" + '\0' + '\0';
    // Starts as all zeros, and at most 4095 characters are copied in, so the proposed name is
    // always terminated. The dialog writes its answer into the same buffer.
    std::vector<char> file(4096, '\0');
    std::memcpy(file.data(), fileName.str().data(),
                std::min(fileName.str().size(), file.size() - 1));
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    ofn.lpstrFilter = filter.c_str();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = title;
    ofn.Flags = lFlags | OFN_EXPLORER;
    const BOOL chosen = bOpenFileDialog ? ::GetOpenFileNameA(&ofn) : ::GetSaveFileNameA(&ofn);
    // On cancel the caller's name stays as it was.
    if (chosen) fileName = CString(file.data());
    return chosen;
}

// ---- Settings ---------------------------------------------------------------------------------

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
    // A null key becomes an empty string, but m_pszRegistryKey is then still non-null, so
    // GetProfilePath adds a folder level, named "_".
    m_registryKey = lpszRegistryKey ? lpszRegistryKey : "";
    m_pszRegistryKey = m_registryKey.c_str();
    // From here on the settings file is named after the application rather than the program file.
    // Settings read or written before this call therefore use a different path.
    m_profileName = m_pszAppName ? m_pszAppName : m_exeName;
    m_pszProfileName = m_profileName.c_str();
    m_profile.reset();
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
    CString key;
    key.LoadString(nIDRegistryKey);
    SetRegistryKey(key);
}

// Builds the settings file's path. With HOME "/home/user", key "Tools" and profile name "Editor"
// it is "/home/user/.config/Tools/Editor.ini". A relative XDG_CONFIG_HOME is ignored in favour of
// HOME, and with neither usable the path is empty.
CString CWinApp::GetProfilePath() const {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string folder;
    if (config && config[0] == '/')
        folder = config;
    else if (home && home[0] == '/')
        folder = std::string(home) + "/.config";
    else
        return CString();
    // Each name is one folder level: separators and dot names are replaced.
    const auto part = [](std::string name) {
        // "a/b" becomes "a_b" and ".." becomes "_..", so a name can neither add a level nor climb
        // out of the folder.
        for (char& c : name)
            if (c == '/' || c == '\\') c = '_';
        if (name.empty() || name == "." || name == "..") name = "_" + name;
        return name;
    };
    if (m_pszRegistryKey) folder += "/" + part(m_registryKey);
    return CString(folder + "/" + part(m_pszProfileName ? m_profileName : m_exeName) + ".ini");
}

// The path is worked out on each call, and the store is rebuilt when it differs. A returned
// reference is good only until the path changes or SetRegistryKey or AfxWinTerm drops the store.
dvafx::ProfileStore& CWinApp::Profile() {
    const std::string path = GetProfilePath().str();
    if (!m_profile || m_profile->Path() != path)
        m_profile = std::make_unique<dvafx::ProfileStore>(path);
    return *m_profile;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault) {
    if (lpszSection && lpszEntry)
        if (const auto value = Profile().Get(lpszSection, lpszEntry)) return CString(*value);
    return CString(lpszDefault);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue) {
    if (!lpszSection) return FALSE;
    // These copies give Set something to point at; a null entry or value is still passed on as
    // null, which keeps it distinct from an empty string.
    const std::string entry = lpszEntry ? lpszEntry : "";
    const std::string value = lpszValue ? lpszValue : "";
    dvafx::ProfileStore& profile = Profile();
    if (!profile.Set(lpszSection, lpszEntry ? &entry : nullptr, lpszValue ? &value : nullptr))
        return FALSE;
    // Each write is saved at once, so a store that is later dropped holds no unsaved change made
    // here.
    return profile.Save();
}

// The whole text must be a decimal number: "12" gives 12, while "12px" gives the default. A
// missing or empty value also gives the default. A stored "-1" comes back as the largest UINT,
// which is -1 again once cast to int.
UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault) {
    const CString text = GetProfileString(lpszSection, lpszEntry, nullptr);
    if (text.IsEmpty()) return static_cast<UINT>(nDefault);
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' ? static_cast<UINT>(value) : static_cast<UINT>(nDefault);
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue) {
    CString text;
    text.Format("%d", nValue);
    return WriteProfileString(lpszSection, lpszEntry, text);
}

// A count of 0 leaves no list, which disables the recent-file menu item and makes ExitInstance
// save nothing. Larger counts are capped at 16, the number of command ids from ID_FILE_MRU_FILE1
// to ID_FILE_MRU_FILE16.
void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (nMaxMRU == 0) return;
    m_pRecentFileList = new CRecentFileList(0, "Recent File List", "File%d",
                                            static_cast<int>(std::min(nMaxMRU, 16u)));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
    if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

// ---- The command line -------------------------------------------------------------------------

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    // Arguments are separated by blanks; double quotes hold blanks within one.
    std::vector<std::string> arguments;
    std::string current;
    // started tells an empty quoted argument from no argument at all: "" counts as one, while a
    // run of blanks adds none.
    bool quoted = false, started = false;
    for (const char* c = m_lpCmdLine ? m_lpCmdLine : ""; *c; ++c) {
        if (*c == '"') {
            // Quotes are dropped and may open in mid-word: a"b c"d is the single argument ab cd.
            quoted = !quoted;
            started = true;
        } else if ((*c == ' ' || *c == '\t') && !quoted) {
            if (started) arguments.push_back(current);
            current.clear();
            started = false;
        } else {
            current += *c;
            started = true;
        }
    }
    // The last argument has no blank after it to end it; one with an unclosed quote is also taken
    // here.
    if (started) arguments.push_back(current);
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" is an ordinary argument, not a flag.
        const bool dash = argument.size() > 1 && argument[0] == '-';
        // A second slash marks a path: "/p" is a flag, "/home/user/a.txt" a file name.
        const bool slash =
            argument.size() > 1 && argument[0] == '/' && argument.find('/', 1) == std::string::npos;
        const bool flag = dash || slash;
        // The flag's sign is stripped before the call. With no arguments ParseParam is never
        // called, and rCmdInfo keeps the values it came with.
        rCmdInfo.ParseParam(flag ? argument.c_str() + 1 : argument.c_str(), flag,
                            i + 1 == arguments.size());
    }
}

void CCommandLineInfo::ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast) {
    if (bFlag)
        ParseParamFlag(pszParam);
    else
        ParseParamNotFlag(pszParam);
    // Comes after the parameter is stored, because ParseLast decides from the finished state.
    ParseLast(bLast);
}

// Flags match as whole words in either letter case, and an unknown one is ignored.
void CCommandLineInfo::ParseParamFlag(const char* pszParam) {
    if (strcasecmp(pszParam, "pt") == 0) {
        m_nShellCommand = FilePrintTo;
    } else if (strcasecmp(pszParam, "p") == 0) {
        m_nShellCommand = FilePrint;
    } else if (strcasecmp(pszParam, "Unregister") == 0 ||
               strcasecmp(pszParam, "Unregserver") == 0) {
        m_nShellCommand = AppUnregister;
    } else if (strcasecmp(pszParam, "dde") == 0) {
        m_nShellCommand = FileDDE;
    } else if (strcasecmp(pszParam, "Embedding") == 0) {
        m_bRunEmbedded = TRUE;
    } else if (strcasecmp(pszParam, "Automation") == 0) {
        m_bRunAutomated = TRUE;
    }
}

// Fills the fields in order: file, then printer, driver and port. The last three are taken only
// once "pt" has been seen, so that flag must come before the printer's name. Surplus names are
// dropped.
void CCommandLineInfo::ParseParamNotFlag(const char* pszParam) {
    if (m_strFileName.IsEmpty())
        m_strFileName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
        m_strPrinterName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
        m_strDriverName = pszParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
        m_strPortName = pszParam;
}

void CCommandLineInfo::ParseLast(BOOL bLast) {
    if (!bLast) return;
    // Only the plain start turns into opening a file; "/p a.txt" remains FilePrint.
    if (m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
        case CCommandLineInfo::FileNew:
            // The command route goes first, so a handler the program maps to ID_FILE_NEW takes
            // precedence; OnFileNew is called directly only when nothing handles the command.
            if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
            // The command reports no result of its own, so success is judged by whether a main
            // window now exists.
            return m_pMainWnd != nullptr;
        case CCommandLineInfo::FileOpen:
            return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
        case CCommandLineInfo::FileNothing:
            return TRUE;
        case CCommandLineInfo::FilePrint:
        case CCommandLineInfo::FilePrintTo:
        case CCommandLineInfo::FileDDE:
        case CCommandLineInfo::AppUnregister:
            // There is no printing, DDE or registration here: the program ends.
            TRACE("Warning: the command line asks for what this framework does not do\n");
            return FALSE;
    }
    return FALSE;
}
