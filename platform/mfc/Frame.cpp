// Frame windows: made from their resources (title, icon, menu, accelerators), with their view
// and control bars laid out in the client area, command routing through the active view, menu
// updates as pop-ups open, status bar messages, and closing with the documents.
#include <afxext.h>

#include "AfxState.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_SETFOCUS()
ON_WM_INITMENUPOPUP()
ON_WM_MENUSELECT()
ON_MESSAGE(WM_EXITMENULOOP, OnExitMenuLoop)
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// The first part of the string resource becomes the title; if the string is missing, m_strTitle
// stays as it was. Title, icon, menu and accelerators share one resource ID. After a FALSE return
// the caller must drop its pointer to the frame.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    CString full;
    if (full.LoadString(nIDResource)) AfxExtractSubString(m_strTitle, full, 0);
    const HINSTANCE instance = AfxGetResourceHandle();
    LPCTSTR windowClass =
        AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursorA(nullptr, IDC_ARROW),
                            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)),
                            ::LoadIconA(instance, MAKEINTRESOURCEA(nIDResource)));
    // A frame whose creation fails is deleted (PostNcDestroy): nothing of it is used after.
    const CString title = m_strTitle;
    if (!Create(windowClass, title, dwDefaultStyle, rectDefault, pParentWnd,
                MAKEINTRESOURCEA(nIDResource), 0, pContext))
        return FALSE;
    // Loaded once creation has succeeded, since a failed Create may have deleted this object. A
    // null table is allowed: PreTranslateMessage then leaves keys alone.
    m_hAccelTable = ::LoadAcceleratorsA(instance, MAKEINTRESOURCEA(nIDResource));
    // With a context, the initial update is left to InitialUpdateFrame, which sends the same
    // message before showing the frame. Without one it goes out here.
    if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                       const RECT& rect, CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle,
                       CCreateContext* pContext) {
    HMENU menu = nullptr;
    if (lpszMenuName) {
        menu = ::LoadMenuA(AfxGetResourceHandle(), lpszMenuName);
        if (!menu) {
            TRACE("Warning: failed to load the menu of a frame\n");
            // No window exists yet, so no WM_NCDESTROY will come to free the frame. Calling
            // PostNcDestroy here deletes it; nothing after this may touch a member.
            PostNcDestroy();
            return FALSE;
        }
    }
    m_strTitle = lpszWindowName;
    // The default rectangle leaves the place and size to the window layer.
    const bool placed = rect.left != CW_USEDEFAULT;
    // The differences are taken in 64 bits because coordinates far apart would overflow an int
    // subtraction. A rect of (10, 20, 210, 120) gives width 200 and height 100; rectDefault passes
    // CW_USEDEFAULT as x and width, with 0 for y and height.
    const int width = placed ? static_cast<int>(int64_t{rect.right} - rect.left) : CW_USEDEFAULT;
    const int height = placed ? static_cast<int>(int64_t{rect.bottom} - rect.top) : 0;
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left,
                  placed ? rect.top : 0, width, height, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                  menu, pContext)) {
        TRACE("Warning: failed to create a frame\n");
        // The menu went with a window that was made; one that never was leaves it here.
        ::DestroyMenu(menu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = dvafx::FrameOrViewClass();
    if (cs.style & FWS_ADDTOTITLE) cs.style |= FWS_PREFIXTITLE;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    return OnCreateHelper(lpCreateStruct,
                          static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams));
}

// Returning -1 from WM_CREATE makes window creation fail. The view is made before RecalcLayout,
// because it starts with an empty rectangle and gets its size from that layout.
int CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    if (!OnCreateClient(lpcs, pContext)) {
        TRACE("Failed to create the client pane or view of a frame\n");
        return -1;
    }
    // Posted rather than sent, so it is handled after creation has returned; a status bar that a
    // derived OnCreate adds after this call is then there to show the text.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass && !CreateView(pContext, AFX_IDW_PANE_FIRST))
        return FALSE;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    auto* view = dvafx::CreateObjectOf<CWnd>(pContext->m_pNewViewClass, RUNTIME_CLASS(CWnd));
    if (!view) return nullptr;
    // A view that cannot be made deletes itself (PostNcDestroy).
    if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID,
                      pContext)) {
        TRACE("Warning: could not create the view of a frame\n");
        return nullptr;
    }
    return view;
}

// The bars take their sides of the client area first and the pane AFX_IDW_PANE_FIRST fills what is
// left. The window test lets this be called before creation.
void CFrameWnd::RecalcLayout(BOOL) {
    if (!m_hWnd) return;
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    if (m_pViewActive && m_pViewActive->m_hWnd)
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    if (nCmdShow == -1 && !IsWindowVisible()) nCmdShow = SW_SHOWNORMAL;
    if (nCmdShow != -1) ShowWindow(nCmdShow);
}

// Order matters: an active view is chosen, views fill themselves before the window appears, and
// the title comes last because it reads the active view's document. With bMakeVisible FALSE the
// initial update is skipped too.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    if (!GetActiveView()) {
        CWnd* pane = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pane && pane->IsKindOf(RUNTIME_CLASS(CView)))
            SetActiveView(static_cast<CView*>(pane), FALSE);
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        // The main frame is first shown as the program was started (its show command).
        int nCmdShow = -1;
        CWinApp* app = AfxGetApp();
        if (!IsWindowVisible() && app && app->m_pMainWnd == this) {
            // The show command is used once. If it was SW_SHOWMAXIMIZED, the first showing is
            // maximized, and the -1 stored here makes a later one normal.
            nCmdShow = app->m_nCmdShow;
            app->m_nCmdShow = -1;
        }
        ActivateFrame(nCmdShow);
    }
    if (pDoc) pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

CDocument* CFrameWnd::GetActiveDocument() {
    return m_pViewActive ? m_pViewActive->GetDocument() : nullptr;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL) {
    // Stored before the focus moves, since SetFocus sends its messages at once and their handlers
    // may ask for the active view. Null clears the view; the frame does not own it.
    m_pViewActive = pViewNew;
    if (pViewNew && pViewNew->m_hWnd) pViewNew->SetFocus();
}

// A document titled "Notes" in a frame whose m_strTitle is "Editor" shows "Notes - Editor";
// without a document, or with bAddToTitle FALSE, it shows "Editor". Frames lacking FWS_ADDTOTITLE
// keep their text.
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!m_hWnd || !(GetStyle() & FWS_ADDTOTITLE)) return;
    CString title = m_strTitle;
    CDocument* document = GetActiveDocument();
    if (bAddToTitle && document) {
        title = document->GetTitle();
        if (!m_strTitle.IsEmpty()) title += CString(" - ") + m_strTitle;
    }
    CString shown;
    GetWindowText(shown);
    if (shown != title) SetWindowText(title);
}

// ---- Docking and control bars -----------------------------------------------------------------

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY;
}

// The requested side is used if both masks allow it; otherwise top and then bottom is tried. A bar
// allowing top alone but sent to AFX_IDW_DOCKBAR_BOTTOM ends at the top. An ID of 0 takes the same
// path, as side stays 0.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT) {
    if (!pBar) return;
    const DWORD allowed = pBar->m_dwDockStyle & m_dwDockStyle;
    DWORD side = 0;
    switch (nDockBarID) {
        case AFX_IDW_DOCKBAR_TOP:
            side = CBRS_ALIGN_TOP;
            break;
        case AFX_IDW_DOCKBAR_BOTTOM:
            side = CBRS_ALIGN_BOTTOM;
            break;
        case AFX_IDW_DOCKBAR_LEFT:
        case AFX_IDW_DOCKBAR_RIGHT:
            TRACE("Warning: bars dock at the top or the bottom of a frame only\n");
            break;
        default:
            break;
    }
    if (!(side & allowed)) side = (allowed & CBRS_ALIGN_TOP) ? CBRS_ALIGN_TOP : CBRS_ALIGN_BOTTOM;
    if (!(side & allowed)) {
        TRACE("Warning: the bar cannot dock at the top or the bottom of this frame\n");
        return;
    }
    pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | side;
    RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
    CWnd* bar = GetDescendantWindow(static_cast<int>(nID), TRUE);
    return bar && bar->IsKindOf(RUNTIME_CLASS(CControlBar)) ? static_cast<CControlBar*>(bar)
                                                            : nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
    if (!pBar) return;
    pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    RecalcLayout();
}

// The command ID doubles as the bar's window ID. FALSE, when there is no such bar, lets the
// command go on to other handlers.
BOOL CFrameWnd::OnBarCheck(UINT nID) {
    CControlBar* bar = GetControlBar(nID);
    if (!bar) return FALSE;
    // The style bit is read rather than IsWindowVisible, which would also report a bar as hidden
    // while the frame itself is.
    ShowControlBar(bar, (bar->GetStyle() & WS_VISIBLE) == 0, FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    CControlBar* bar = GetControlBar(pCmdUI->m_nID);
    if (!bar) {
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
    int key = 0;
    switch (pCmdUI->m_nID) {
        case ID_INDICATOR_CAPS:
            key = VK_CAPITAL;
            break;
        case ID_INDICATOR_NUM:
            key = VK_NUMLOCK;
            break;
        case ID_INDICATOR_SCRL:
            key = VK_SCROLL;
            break;
        default:
            pCmdUI->ContinueRouting();
            return;
    }
    // A lock key's indicator shows while the key is toggled on.
    pCmdUI->Enable((::GetKeyState(key) & 1) != 0);
}

// ---- Messages of the status bar ---------------------------------------------------------------

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
    // Emptied first, so a missing string gives an empty message. The first part is the prompt; a
    // later part, such as a tool tip, is cut off.
    rMessage.Empty();
    CString full;
    if (full.LoadString(nID)) AfxExtractSubString(rMessage, full, 0);
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText) {
    CWnd* bar = GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
    if (bar && bar->IsKindOf(RUNTIME_CLASS(CStatusBar)))
        static_cast<CStatusBar*>(bar)->SetPaneText(0, lpszText);
}

void CFrameWnd::SetMessageText(UINT nID) {
    CString message;
    GetMessageString(nID, message);
    SetMessageText(message);
}

// wParam holds a string ID; when it is 0, lParam holds the text itself. Such a pointer must last
// until the message is handled, so text has to be sent, not posted.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    if (wParam)
        SetMessageText(static_cast<UINT>(wParam));
    else
        SetMessageText(reinterpret_cast<LPCTSTR>(lParam));
    return 0;
}

// A closing menu reports the flags 0xFFFF, which contain both bits tested here, so the text is
// emptied; OnExitMenuLoop then brings back the idle message.
void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU) {
    // A command's prompt while its item is selected; nothing for pop-ups and separators.
    if (nFlags & (MF_POPUP | MF_SEPARATOR))
        SetMessageText("");
    else
        SetMessageText(nItemID);
}

LRESULT CFrameWnd::OnExitMenuLoop(WPARAM, LPARAM) {
    SetMessageText(AFX_IDS_IDLEMESSAGE);
    return 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    return 0;
}

// ---- Menus, commands and keys -----------------------------------------------------------------

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu) return;
    CCmdUI state;
    state.m_pMenu = pPopupMenu;
    state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        // Separators have no command; a nested pop-up is updated when it opens.
        if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
        state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        // An update may have removed items (the recent files) before this one.
        const UINT count = pPopupMenu->GetMenuItemCount();
        if (count < state.m_nIndexMax) {
            // The index is unsigned, so the step back is capped at the index: at index 1 with two
            // items gone it goes to 0 instead of wrapping round.
            state.m_nIndex -= std::min(state.m_nIndex, state.m_nIndexMax - count);
            while (state.m_nIndex < count &&
                   pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
                ++state.m_nIndex;
        }
        state.m_nIndexMax = count;
    }
}

// The first target that returns TRUE ends the search, so a view's handler wins over the frame's
// for the same command. Menu updates from OnInitMenuPopup take this route as well.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active view (and its document) first, then the frame, then the application.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST || !m_hAccelTable) return FALSE;
    return ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg) != 0;
}

void CFrameWnd::OnClose() {
    CDocument* document = GetActiveDocument();
    if (document && !document->CanCloseFrame(this)) return;
    CWinApp* app = AfxGetApp();
    // The handle is copied because closing the documents can delete this object; the last line may
    // use the local but no member.
    const HWND window = m_hWnd;
    if (app && app->m_pMainWnd == this) {
        if (!document && !app->SaveAllModified()) return;
        // Closing the documents destroys their frames, this one with its view.
        app->CloseAllDocuments(FALSE);
    } else if (document) {
        document->OnCloseDocument();
    }
    // The window is already gone if closing a document took the frame with it. Destroying one that
    // is left leads to PostNcDestroy.
    if (::IsWindow(window)) ::DestroyWindow(window);
}

// The frame frees itself once its window is gone, so it must be made with new and not deleted by
// its maker.
void CFrameWnd::PostNcDestroy() {
    delete this;
}

void CFrameWnd::AssertValid() const {
    CWnd::AssertValid();
    if (m_pViewActive) ASSERT_VALID(m_pViewActive);
}

void CFrameWnd::Dump(CDumpContext& dc) const {
    CWnd::Dump(dc);
    dc << "m_strTitle = " << m_strTitle << "\n";
    dc << "m_pViewActive = " << static_cast<const void*>(m_pViewActive) << "\n";
}
