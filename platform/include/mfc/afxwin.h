// The application framework: message maps and command routing, windows, device contexts,
// menus, dialogs, the frame, document and view of a single-document program, document
// templates, the command line and the application object with its message loop and settings.
//
// A program defines one global object of a class derived from CWinApp; the framework's WinMain
// (AfxWinMain) runs it: InitInstance, the message loop (Run), ExitInstance. Commands go from the
// frame to the active view, its document and the document's template, then the frame itself,
// then the application; a menu item or toolbar button whose command has no handler on that
// route is shown disabled.
#pragma once

#include "afx.h"
#include "afxres.h"

#include <memory>
#include <string>
#include <vector>

class CCmdTarget;
class CCmdUI;
class CWnd;
class CMenu;
class CDC;
class CFrameWnd;
class CView;
class CDocument;
class CDocTemplate;
class CControlBar;
class CWinApp;
class CRecentFileList;
struct CCreateContext;

namespace dvafx {
class ProfileStore;
}

// A place in a list (documents' views, the application's templates).
struct AfxPosition_;
using POSITION = AfxPosition_*;

// ---- Points, sizes and rectangles -------------------------------------------------------------

class CSize : public SIZE {
  public:
    CSize() : SIZE{0, 0} {}
    CSize(int width, int height) : SIZE{width, height} {}
    CSize(SIZE size) : SIZE(size) {}  // NOLINT
};

class CPoint : public POINT {
  public:
    CPoint() : POINT{0, 0} {}
    CPoint(int px, int py) : POINT{px, py} {}
    CPoint(POINT point) : POINT(point) {}  // NOLINT
};

class CRect : public RECT {
  public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& rect) : RECT(rect) {}  // NOLINT
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
    BOOL PtInRect(POINT point) const { return ::PtInRect(this, point); }
    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
};

// ---- Message maps -----------------------------------------------------------------------------

// Private messages of the framework.
#define WM_SETMESSAGESTRING 0x0362  // wParam: string id, or 0 with lParam the text
#define WM_IDLEUPDATECMDUI 0x0363   // wParam: disable items without a handler
#define WM_INITIALUPDATE 0x0364     // sent to views when their frame is first shown

// The codes of a command entry: the command itself, or the update of its user interface.
#define CN_COMMAND 0
#define CN_UPDATE_COMMAND_UI (static_cast<UINT>(-1))

// A handler's call as a message-map entry sees it: the message, its parameters, the command
// id (commands) and extra data (the CCmdUI of an update).
struct AFX_MSGCALL {
    UINT message;
    UINT code;
    UINT id;
    WPARAM wParam;
    LPARAM lParam;
    void* extra;
};
// Calls an entry's handler on the target: a message's result, or for commands whether it was
// handled.
using AFX_PMSGTHUNK = LRESULT (*)(CCmdTarget* target, const AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND for commands and their updates
    UINT nCode;     // CN_COMMAND, CN_UPDATE_COMMAND_UI; 0 for other messages
    UINT nID;       // first and last command id of a command entry
    UINT nLastID;
    AFX_PMSGTHUNK pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;  // ended by an entry with a null handler
};

// Where a command would go, without calling its handler.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    const AFX_MSGMAP_ENTRY* pEntry;
};

#define DECLARE_MESSAGE_MAP()                            \
  protected:                                             \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override;

// clang-format off
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                         \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                \
        return GetThisMessageMap();                                    \
    }                                                                  \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() {           \
        using ThisClass [[maybe_unused]] = theClass;                   \
        using TheBaseClass = baseClass;                                \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

#define END_MESSAGE_MAP()                                              \
            {0, 0, 0, 0, nullptr}};                                    \
        static const AFX_MSGMAP messageMap = {                         \
            &TheBaseClass::GetThisMessageMap, &_messageEntries[0]};    \
        return &messageMap;                                            \
    }
// clang-format on

// An entry whose handler runs call_ on the object as ThisClass (p) with the message (c).
#define AFX_MSG_ENTRY_(message_, code_, ID_, lastID_, call_)                        \
    {static_cast<UINT>(message_), static_cast<UINT>(code_), static_cast<UINT>(ID_), \
     static_cast<UINT>(lastID_),                                                    \
     [](CCmdTarget* target, [[maybe_unused]] const AFX_MSGCALL& c) -> LRESULT {     \
         [[maybe_unused]] ThisClass* p = static_cast<ThisClass*>(target);           \
         call_;                                                                     \
     }},

// Commands: void f(); BOOL f(UINT id) (_EX: FALSE lets routing go on); ranges pass the id.
#define ON_COMMAND(ID_, memberFxn_) \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_COMMAND, ID_, ID_, p->memberFxn_(); return TRUE)
#define ON_COMMAND_EX(ID_, memberFxn_) \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_COMMAND, ID_, ID_, return p->memberFxn_(c.id))
#define ON_COMMAND_RANGE(ID_, lastID_, memberFxn_) \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_COMMAND, ID_, lastID_, p->memberFxn_(c.id); return TRUE)
#define ON_COMMAND_EX_RANGE(ID_, lastID_, memberFxn_) \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_COMMAND, ID_, lastID_, return p->memberFxn_(c.id))
// Updates of a command's menu item, button or pane: void f(CCmdUI*).
#define ON_UPDATE_COMMAND_UI(ID_, memberFxn_)                    \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_UPDATE_COMMAND_UI, ID_, ID_,   \
                   p->memberFxn_(static_cast<CCmdUI*>(c.extra)); \
                   return TRUE)
#define ON_UPDATE_COMMAND_UI_RANGE(ID_, lastID_, memberFxn_)       \
    AFX_MSG_ENTRY_(WM_COMMAND, CN_UPDATE_COMMAND_UI, ID_, lastID_, \
                   p->memberFxn_(static_cast<CCmdUI*>(c.extra));   \
                   return TRUE)

// Window messages.
#define ON_MESSAGE(message_, memberFxn_) \
    AFX_MSG_ENTRY_(message_, 0, 0, 0, return p->memberFxn_(c.wParam, c.lParam))
#define ON_MESSAGE_VOID(message_, memberFxn_) \
    AFX_MSG_ENTRY_(message_, 0, 0, 0, p->memberFxn_(); return 0)
#define ON_WM_CREATE()                 \
    AFX_MSG_ENTRY_(WM_CREATE, 0, 0, 0, \
                   return p->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c.lParam)))
#define ON_WM_DESTROY() AFX_MSG_ENTRY_(WM_DESTROY, 0, 0, 0, p->OnDestroy(); return 0)
#define ON_WM_CLOSE() AFX_MSG_ENTRY_(WM_CLOSE, 0, 0, 0, p->OnClose(); return 0)
#define ON_WM_PAINT() AFX_MSG_ENTRY_(WM_PAINT, 0, 0, 0, p->OnPaint(); return 0)
#define ON_WM_TIMER() \
    AFX_MSG_ENTRY_(WM_TIMER, 0, 0, 0, p->OnTimer(static_cast<UINT_PTR>(c.wParam)); return 0)
#define ON_WM_SIZE()                                                                           \
    AFX_MSG_ENTRY_(WM_SIZE, 0, 0, 0,                                                           \
                   p->OnSize(static_cast<UINT>(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)); \
                   return 0)
#define ON_WM_SETFOCUS()                                                              \
    AFX_MSG_ENTRY_(WM_SETFOCUS, 0, 0, 0,                                              \
                   p->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam))); \
                   return 0)
#define AFX_MOUSE_ENTRY_(message_, memberFxn_)                                            \
    AFX_MSG_ENTRY_(message_, 0, 0, 0,                                                     \
                   p->memberFxn_(static_cast<UINT>(c.wParam),                             \
                                 CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam))); \
                   return 0)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY_(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY_(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY_(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_INITMENUPOPUP()                                                                  \
    AFX_MSG_ENTRY_(                                                                            \
        WM_INITMENUPOPUP, 0, 0, 0, CMenu menu; menu.Attach(reinterpret_cast<HMENU>(c.wParam)); \
        p->OnInitMenuPopup(&menu, LOWORD(c.lParam), HIWORD(c.lParam)); menu.Detach(); return 0)
#define ON_WM_MENUSELECT()                                                                      \
    AFX_MSG_ENTRY_(                                                                             \
        WM_MENUSELECT, 0, 0, 0,                                                                 \
        p->OnMenuSelect(LOWORD(c.wParam), HIWORD(c.wParam), reinterpret_cast<HMENU>(c.lParam)); \
        return 0)

// ---- Command targets --------------------------------------------------------------------------

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

  public:
    CCmdTarget() = default;

    // Routes a command (nCode CN_COMMAND) or its update (CN_UPDATE_COMMAND_UI, pExtra the
    // CCmdUI) to a handler of this object's message map; with pHandlerInfo the handler is only
    // looked up. TRUE when handled (or found).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  protected:
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // The entry of this object's map (and its bases') for a window message; null when none.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;
};

// The user interface of one command while it is updated: a menu item, a toolbar button or a
// status bar pane. Enable, SetCheck and SetText change it.
class CCmdUI {
  public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE) { SetCheck(bOn ? 1 : 0); }
    virtual void SetText(LPCTSTR lpszText);
    // Lets the update go on to the next target of the route.
    void ContinueRouting() { m_bContinueRouting = TRUE; }
    // Asks the target to update; with bDisableIfNoHndler, a command that no handler updates
    // is enabled only when a handler takes it.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;  // position in the menu, the bar's buttons or panes
    CMenu* m_pMenu = nullptr;
    CWnd* m_pOther = nullptr;  // the control bar
    UINT m_nIndexMax = 0;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;
};

// ---- Menus and device contexts ----------------------------------------------------------------

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)

  public:
    CMenu() = default;
    // Destroys a menu that is still attached.
    ~CMenu() override;

    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    BOOL LoadMenu(UINT nIDResource);
    BOOL DestroyMenu();

    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    HMENU GetSubMenu(int nPos) const;
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
                    LPCTSTR lpszNewItem = nullptr);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
                    LPCTSTR lpszNewItem = nullptr);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);

    HMENU m_hMenu = nullptr;
};

class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)

  public:
    CDC() = default;
    // Deletes a DC that CreateCompatibleDC made.
    ~CDC() override;

    HDC GetSafeHdc() const { return m_hDC; }
    BOOL Attach(HDC hDC);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();

    HGDIOBJ SelectObject(HGDIOBJ hObject);
    BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str);
    COLORREF SetTextColor(COLORREF crColor);
    COLORREF SetBkColor(COLORREF crColor);
    int SetBkMode(int nBkMode);
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const;
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                DWORD dwRop);

    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;

  private:
    BOOL m_bOwned = FALSE;
};

// The DC of a window's paint (BeginPaint and EndPaint).
class CPaintDC : public CDC {
  public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

  protected:
    HWND m_hWnd;
};

// A window's client-area DC (GetDC and ReleaseDC).
class CClientDC : public CDC {
  public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

  protected:
    HWND m_hWnd;
};

// ---- Windows ----------------------------------------------------------------------------------

class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)

  public:
    CWnd() = default;
    // A window still attached is destroyed with its object.
    ~CWnd() override;

    // The object of a window that the framework made or attached; null for any other.
    static CWnd* PASCAL FromHandle(HWND hWnd);
    static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    HWND GetSafeHwnd() const { return m_hWnd; }

    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID,
                        CCreateContext* pContext = nullptr);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                          DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hWndParent,
                          HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    // Frames and views delete themselves when their window is gone (PostNcDestroy).
    virtual BOOL DestroyWindow();

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void PostNcDestroy();
    // The default handling of the message being handled.
    LRESULT Default();

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Sends a message to the framework's child windows (bDeep: and theirs).
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
                                  BOOL bDeep = TRUE, BOOL bOnlyPerm = FALSE);

    BOOL ShowWindow(int nCmdShow);
    void UpdateWindow();
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);
    void GetClientRect(LPRECT lpRect) const;
    void GetWindowRect(LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    void SetWindowText(LPCTSTR lpszString);
    void GetWindowText(CString& rString) const;
    BOOL IsWindowVisible() const;
    CWnd* SetFocus();
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    int GetDlgCtrlID() const;

    CWnd* GetParent() const;
    CFrameWnd* GetParentFrame() const;
    // The framework's child window with this id (GetDescendantWindow: at any depth).
    CWnd* GetDlgItem(int nID) const;
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    // Places the control bars among the children with ids in [nIDFirst, nIDLast] along the
    // client area's edges and gives the rest to the child nIDLeftOver.
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver);
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

    HWND m_hWnd = nullptr;

  protected:
    // The default handlers: each gives the message its default handling.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);

    DECLARE_MESSAGE_MAP()

    friend LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam,
                                  LPARAM lParam);
};

// The window procedure of the framework's window classes, and the call of a window object's
// WindowProc with the message kept for Default.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// A registered window class with these values (made once); its name.
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr,
                                   HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);

// ---- Dialogs ----------------------------------------------------------------------------------

// The exchange of a dialog's data with its controls (UpdateData).
class CDataExchange {
  public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    // Marks the exchange as failed (a value did not validate).
    void Fail() { m_bFailed = TRUE; }

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    BOOL m_bFailed = FALSE;
};

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

  public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

    // Runs the dialog of the template modally over its parent (the main window unless given);
    // the result of EndDialog, or -1 when the dialog cannot be made.
    virtual INT_PTR DoModal();
    virtual BOOL OnInitDialog();
    void EndDialog(int nResult);
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  protected:
    virtual void OnOK();
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* pDX);

    LPCTSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    CWnd* m_pParentWnd = nullptr;

    DECLARE_MESSAGE_MAP()

    friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Frames, views and documents --------------------------------------------------------------

// What a frame's creation passes to the view it makes.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

// Frame styles: the document's title goes in front of the frame's.
#define FWS_ADDTOTITLE 0x00008000u
#define FWS_PREFIXTITLE 0x00040000u
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)

  public:
    CFrameWnd() = default;

    static const CRect rectDefault;  // CW_USEDEFAULT placement

    // Makes the frame from the resources of nIDResource: the title (the first field of that
    // string), the icon, the menu and the accelerator table.
    virtual BOOL LoadFrame(UINT nIDResource,
                           DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    using CWnd::Create;
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr,
                LPCTSTR lpszMenuName = nullptr, DWORD dwExStyle = 0,
                CCreateContext* pContext = nullptr);
    virtual CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    virtual void ActivateFrame(int nCmdShow = -1);
    // Gives the frame's views their initial update (WM_INITIALUPDATE) and shows the frame.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual CDocument* GetActiveDocument();
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);

    // Docking: a bar docks at the top or the bottom of the frame (the first side both allow).
    void EnableDocking(DWORD dwDockStyle);
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = nullptr);
    CControlBar* GetControlBar(UINT nID);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);

    // The status bar's message pane: a text, or the prompt of a command (its string's first
    // line).
    void SetMessageText(LPCTSTR lpszText);
    void SetMessageText(UINT nID);
    virtual void GetMessageString(UINT nID, CString& rMessage) const;
    HACCEL GetDefaultAccelerator() const { return m_hAccelTable; }

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

    HACCEL m_hAccelTable = nullptr;
    BOOL m_bAutoMenuEnable = TRUE;  // menu items without a handler are disabled
    CString m_strTitle;
    DWORD m_dwDockStyle = 0;

  protected:
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    int OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg LRESULT OnExitMenuLoop(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    afx_msg BOOL OnBarCheck(UINT nID);
    afx_msg void OnUpdateKeyIndicator(CCmdUI* pCmdUI);

    CView* m_pViewActive = nullptr;
    UINT m_nIDHelp = 0;

    DECLARE_MESSAGE_MAP()

    friend class CView;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)

  public:
    CDocument* GetDocument() const { return m_pDocument; }

    // Called by the frame's initial update (and each new or opened document): the base
    // repaints the view.
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

  protected:
    CView() = default;
    // Leaves its document.
    ~CView() override;

    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnPrepareDC(CDC* pDC, void* pInfo = nullptr);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();

    CDocument* m_pDocument = nullptr;

    DECLARE_MESSAGE_MAP()

    friend class CDocument;
};

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)

  public:
    CDocument() = default;
    // Leaves its template.
    ~CDocument() override;

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCTSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    // The full path of the document's file; with bAddToMRU it joins the recent-file list.
    virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& rPosition) const;
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

    virtual void DeleteContents();
    virtual BOOL OnNewDocument();
    // Opens the file and reads the document from it (Serialize); FALSE, after a message, when
    // the file cannot be opened.
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    // Writes the document (Serialize) to a new file beside the path, which then replaces the
    // file at the path: a failed save leaves the old file as it was.
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    // Closes the document's frames and deletes the document (when m_bAutoDelete).
    virtual void OnCloseDocument();
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    // Asks whether to save a modified document: FALSE when the user cancels or saving fails.
    virtual BOOL SaveModified();
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    // Saves to the path, or to a path the user chooses when none is given.
    virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
    virtual BOOL DoFileSave();
    void UpdateFrameCounts();

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;

    BOOL m_bAutoDelete = TRUE;
    BOOL m_bEmbedded = FALSE;

  protected:
    afx_msg void OnFileClose();
    afx_msg void OnFileSave();
    afx_msg void OnFileSaveAs();

    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_viewList;
    BOOL m_bModified = FALSE;

    DECLARE_MESSAGE_MAP()

    friend class CDocTemplate;
};

// ---- Document templates -----------------------------------------------------------------------

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)

  public:
    // The fields of the template's string, separated by line feeds.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };

    // Deletes the documents it still holds.
    ~CDocTemplate() override;

    virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;
    virtual void LoadTemplate();
    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // A new document (null path) or the document of a file; null when it fails.
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void CloseAllDocuments(BOOL bEndSession);
    virtual BOOL SaveAllModified();

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;

  protected:
    CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                 const CRuntimeClass* pViewClass);
};

// The template of a program with one document at a time: a new or opened document reuses the
// document and its frame.
class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)

  public:
    CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                       const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass);

    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* pDocument) override;
    void AddDocument(CDocument* pDoc) override;
    void RemoveDocument(CDocument* pDoc) override;
    POSITION GetFirstDocPosition() const override;
    CDocument* GetNextDoc(POSITION& rPos) const override;

  protected:
    CDocument* m_pOnlyDoc = nullptr;
};

// ---- The command line and the application -----------------------------------------------------

class CCommandLineInfo : public CObject {
  public:
    CCommandLineInfo() = default;

    // Called for each argument: a flag (after '-', or after '/' when no other '/' follows, so
    // that a path is never a flag) or a parameter.
    virtual void ParseParam(const TCHAR* pszParam, BOOL bFlag, BOOL bLast);

    enum ShellCommand {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppUnregister,
        FileNothing = -1,
    };
    ShellCommand m_nShellCommand = FileNew;
    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

  protected:
    void ParseParamFlag(const char* pszParam);
    void ParseParamNotFlag(const char* pszParam);
    void ParseLast(BOOL bLast);
};

class CWinThread : public CCmdTarget {
    DECLARE_DYNAMIC(CWinThread)

  public:
    CWinThread() = default;

    virtual BOOL InitInstance();
    // The message loop: idle work (OnIdle) while the queue is empty, then the messages; ends
    // with ExitInstance's result when the quit message comes.
    virtual int Run();
    // Accelerators and other translations of the windows from the message's up to the main
    // window.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL PumpMessage();
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL IsIdleMessage(MSG* pMsg);
    virtual int ExitInstance();
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }

    CWnd* m_pMainWnd = nullptr;
    MSG m_msgCur{};

  private:
    POINT m_ptCursorLast{-1, -1};
    UINT m_nMsgLast = 0;
};

class CWinApp : public CWinThread {
    DECLARE_DYNAMIC(CWinApp)

  public:
    // The one application object; without a name the program's AFX_IDS_APP_TITLE string (or
    // the program file's name) names it.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitApplication();
    BOOL InitInstance() override;
    // Saves the standard settings (the recent-file list).
    int ExitInstance() override;
    // Count 0: the frame and its bars update their commands' interface.
    BOOL OnIdle(LONG lCount) override;

    // Settings live in a file: $XDG_CONFIG_HOME (or ~/.config) / registry key / profile name
    // ".ini" (without a registry key, the profile name alone).
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);
    // Reads the recent-file list (nMaxMRU entries; 0: none) and the other standard settings.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    // A null entry removes the section, a null value the entry. FALSE when the settings file
    // cannot be written (the previous file stays).
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);
    // The settings file; empty when there is no configuration folder.
    CString GetProfilePath() const;

    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& rPosition) const;
    virtual CDocument* OpenDocumentFile(LPCTSTR lpszFileName);
    virtual void AddToRecentFileList(LPCTSTR lpszPathName);
    void CloseAllDocuments(BOOL bEndSession);
    BOOL SaveAllModified();

    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    // Runs the command line's command: FALSE when the program should end.
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    BOOL Enable3dControls() { return TRUE; }
    // The File Open or File Save As box; FALSE when cancelled.
    BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                          CDocTemplate* pTemplate);
    virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    HINSTANCE m_hInstance = nullptr;
    LPTSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    CRecentFileList* m_pRecentFileList = nullptr;

  protected:
    afx_msg void OnFileNew();
    afx_msg void OnFileOpen();
    afx_msg void OnAppExit();
    afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    afx_msg BOOL OnOpenRecentFile(UINT nID);

    DECLARE_MESSAGE_MAP()

  private:
    friend BOOL AFXAPI AfxWinInit(HINSTANCE, HINSTANCE, LPTSTR, int);
    friend void AFXAPI AfxWinTerm();
    friend class CRecentFileList;
    dvafx::ProfileStore& Profile();

    std::string m_appName;
    std::string m_exeName;
    std::string m_registryKey;
    std::string m_profileName;
    std::vector<CDocTemplate*> m_templates;
    std::unique_ptr<dvafx::ProfileStore> m_profile;
};

// ---- Global functions -------------------------------------------------------------------------

CWinApp* AFXAPI AfxGetApp();
CWinThread* AFXAPI AfxGetThread();
CWnd* AFXAPI AfxGetMainWnd();
HINSTANCE AFXAPI AfxGetInstanceHandle();
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
LPCTSTR AFXAPI AfxGetAppName();
// A message box over the main window, captioned with the application's name.
int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
// The string nIDS with "%1" replaced by lpsz1.
void AFXAPI AfxFormatString1(CString& rString, UINT nIDS, LPCTSTR lpsz1);

// The framework's entry: the application object's InitInstance, Run and ExitInstance. The
// framework's WinMain calls it. A start that InitInstance refuses ends with 1.
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine,
                       int nCmdShow);
// Deletes what the run left (templates, the recent-file list, the settings read), so that the
// application object can run again.
void AFXAPI AfxWinTerm();

#include "afxdisp.h"
