// Window objects: their attachment to windows, creation, the window procedure that dispatches
// messages through the message maps, commands, and the calls on the window.
#include <afxext.h>

#include <set>

#include "AfxState.h"

namespace dvafx {

// Links window handles to their objects and carries messages from one to the other. CreateEx
// leaves its object in a slot, AfxWndProc attaches it at the window's first message, and later
// messages find it through this map. AfxCallWndProc runs the object's WindowProc, which tries
// OnWndMsg and then default processing, and after WM_NCDESTROY it detaches the object and calls
// PostNcDestroy. The map, the slot and the current message are shared static state without locks.
std::map<HWND, CWnd*>& WindowMap() {
    static std::map<HWND, CWnd*> windows;
    return windows;
}

// CreateEx puts the object here and AfxWndProc takes it, because a new window gets messages before
// CreateWindowExA has returned its handle.
CWnd*& WindowBeingCreated() {
    static CWnd* creating = nullptr;
    return creating;
}

// Points to the message struct on AfxCallWndProc's stack, so it is set during dispatch and null
// outside it. Default reads it.
const MSG*& CurrentMessage() {
    static const MSG* current = nullptr;
    return current;
}

// Returns a copy of the direct children that have an object, in the map's handle order and not in
// z-order. GetParent also gives the owner of a popup window, so WS_CHILD is tested to leave popups
// out.
std::vector<CWnd*> ChildrenOf(HWND parent) {
    std::vector<CWnd*> children;
    if (!parent) return children;
    for (const auto& [window, object] : WindowMap())
        if (::GetParent(window) == parent && (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD))
            children.push_back(object);
    return children;
}

namespace {

LPCTSTR RegisterAfxClass(const char* name, UINT style, HBRUSH background) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = AfxWndProc;
    windowClass.hInstance = AfxGetInstanceHandle();
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    // Registered again on every use: the class table may have been cleared (between tests).
    RegisterClassExA(&windowClass);
    return name;
}

// Win32 accepts a system colour in place of a brush when it is the index plus one, which keeps
// index 0 from looking like no brush: COLOR_WINDOW, 5, becomes 6.
HBRUSH SystemColourBrush(int index) {
    return reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(index + 1));
}

}  // namespace

LPCTSTR WndClass() {
    return RegisterAfxClass("AfxWnd", CS_DBLCLKS, nullptr);
}

LPCTSTR FrameOrViewClass() {
    return RegisterAfxClass("AfxFrameOrView", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW,
                            SystemColourBrush(COLOR_WINDOW));
}

LPCTSTR ControlBarClass() {
    return RegisterAfxClass("AfxControlBar", CS_DBLCLKS, SystemColourBrush(COLOR_BTNFACE));
}

}  // namespace dvafx

using dvafx::WindowMap;

LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground,
                                   HICON hIcon) {
    // A set's nodes do not move when it grows, so the name returned to the caller stays valid
    // while the program runs.
    static std::set<std::string> names;
    char name[160];
    // The name spells out the instance and the attributes, so equal requests give the same name
    // and share one class; registering it again fails, and that result is ignored.
    std::snprintf(name, sizeof name, "Afx:%p:%x:%p:%p:%p",
                  static_cast<void*>(AfxGetInstanceHandle()), nClassStyle,
                  static_cast<void*>(hCursor), static_cast<void*>(hbrBackground),
                  static_cast<void*>(hIcon));
    LPCTSTR stored = names.insert(name).first->c_str();
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = nClassStyle;
    windowClass.lpfnWndProc = AfxWndProc;
    windowClass.hInstance = AfxGetInstanceHandle();
    windowClass.hIcon = hIcon;
    windowClass.hIconSm = hIcon;
    windowClass.hCursor = hCursor;
    windowClass.hbrBackground = hbrBackground;
    windowClass.lpszClassName = stored;
    RegisterClassExA(&windowClass);
    return stored;
}

// ---- The window procedure ---------------------------------------------------------------------

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd) {
        // The first message of a window that CreateEx is making attaches its object.
        CWnd*& creating = dvafx::WindowBeingCreated();
        if (!creating || creating->m_hWnd) return ::DefWindowProcA(hWnd, message, wParam, lParam);
        pWnd = creating;
        // Emptied before the message is handled, so a window made by the handler does not attach
        // to this object, and CreateEx can tell that the attachment took place.
        creating = nullptr;
        pWnd->Attach(hWnd);
    }
    return AfxCallWndProc(pWnd, hWnd, message, wParam, lParam);
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const MSG msg{hWnd, message, wParam, lParam, 0, {}};
    const MSG*& current = dvafx::CurrentMessage();
    // Handlers can send messages that nest, so the outer message is put back afterwards; otherwise
    // Default would act on the inner one.
    const MSG* previous = current;
    current = &msg;
    const LRESULT result = pWnd->WindowProc(message, wParam, lParam);
    current = previous;
    // The handler may have deleted pWnd, whose destructor takes it out of the map. Comparing
    // pointers with the map's entry tells this without touching the object.
    if (message == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd) {
        // The window is gone: the main window's end ends the program's loop; the object
        // leaves its window and may delete itself.
        CWinThread* thread = AfxGetThread();
        if (thread && thread->m_pMainWnd == pWnd) {
            thread->m_pMainWnd = nullptr;
            ::PostQuitMessage(0);
        }
        // Detached first, so that a PostNcDestroy that deletes the object does not make ~CWnd
        // destroy the window a second time.
        pWnd->Detach();
        pWnd->PostNcDestroy();
    }
    return result;
}

// ---- CWnd -------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::~CWnd() {
    // The object leaves the map before its window is destroyed, so the window's last messages do
    // not reach an object that is half gone.
    const HWND window = Detach();
    if (window && ::IsWindow(window)) {
        TRACE("Warning: a window object was deleted before its window; destroying it\n");
        ::DestroyWindow(window);
    }
}

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
    if (!hWnd) return nullptr;
    const auto found = WindowMap().find(hWnd);
    return found == WindowMap().end() ? nullptr : found->second;
}

// No temporary objects are made: a window without an attached object gives null.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
    return FromHandlePermanent(hWnd);
}

// Keeps the pairing one to one: a null handle, an object that already has a window and a window
// that already has an object are refused.
BOOL CWnd::Attach(HWND hWndNew) {
    if (!hWndNew || m_hWnd || FromHandlePermanent(hWndNew)) return FALSE;
    m_hWnd = hWndNew;
    WindowMap()[hWndNew] = this;
    return TRUE;
}

// Breaks the link and hands the handle back. The window itself lives on, and a map entry that
// belongs to another object is left alone.
HWND CWnd::Detach() {
    const HWND window = m_hWnd;
    if (window) {
        const auto found = WindowMap().find(window);
        if (found != WindowMap().end() && found->second == this) WindowMap().erase(found);
    }
    m_hWnd = nullptr;
    return window;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top,
                    pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

// The failure paths run PostNcDestroy, which may delete the object, so after FALSE a caller must
// not use an object whose class deletes itself.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
    CREATESTRUCT cs{
        lpParam, AfxGetInstanceHandle(),     nIDorHMenu,     hWndParent,    nHeight,  nWidth, y,
        x,       static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    CWnd*& creating = dvafx::WindowBeingCreated();
    // The slot's former value is put back afterwards, so a creation nested in another leaves the
    // outer one's object waiting.
    CWnd* const outer = creating;
    creating = this;
    const HWND window = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName,
                                          static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                          cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // AfxWndProc empties the slot when it attaches, so finding this object still there means that
    // no message has attached it.
    const bool neverAttached = creating == this;
    creating = outer;
    // A window that failed after its first message had its WM_NCDESTROY (and PostNcDestroy,
    // which may have deleted this object); one that failed before it had none.
    if (!window) {
        if (neverAttached) PostNcDestroy();
        return FALSE;
    }
    if (neverAttached) Attach(window);  // a class whose procedure is not the framework's
    return TRUE;
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = dvafx::WndClass();
    return TRUE;
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Commands go to OnCommand instead of the message lookup, because OnCmdMsg can pass them on to
    // other objects, as a view does to its document.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *pResult = 0;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message);
    if (!entry) return FALSE;
    // The handler may destroy the window and delete this object: nothing of it is used after.
    *pResult = entry->pfn(this, AFX_MSGCALL{message, 0, 0, wParam, lParam, nullptr});
    return TRUE;
}

namespace {

// The update of a command just before it runs: only whether it is enabled counts.
class CTestCmdUI : public CCmdUI {
  public:
    void Enable(BOOL bOn) override {
        m_bEnabled = bOn;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetText(LPCTSTR) override {}

    BOOL m_bEnabled = TRUE;
};

}  // namespace

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    if (nID == 0) return FALSE;
    if (lParam == 0) {
        // A menu item or an accelerator: a command that became disabled does not run.
        CTestCmdUI state;
        state.m_nID = nID;
        // Asks the update handlers with a test object that starts enabled, so a command without an
        // update handler runs. A disabled one returns TRUE, which ends the message without default
        // processing.
        OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
        if (!state.m_bEnabled) {
            TRACE("Warning: not running the disabled command 0x%04X\n", nID);
            return TRUE;
        }
        return OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
    }
    // A control's notification; a button's click (BN_CLICKED, 0) is its command.
    return OnCmdMsg(nID, HIWORD(wParam), nullptr, nullptr);
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

void CWnd::PostNcDestroy() {}

// Repeats the message now being dispatched with its original arguments, so a handler that changes
// its own parameters does not change what default processing sees. Outside a dispatch it returns
// 0.
LRESULT CWnd::Default() {
    const MSG* current = dvafx::CurrentMessage();
    if (!current) return 0;
    return DefWindowProc(current->message, current->wParam, current->lParam);
}

int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) {
    Default();
}
void CWnd::OnMenuSelect(UINT, UINT, HMENU) {
    Default();
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
                                    BOOL bOnlyPerm) {
    (void)bOnlyPerm;  // every child the framework knows is permanent
    // The children as they are now; a handler may create or destroy windows.
    for (CWnd* child : dvafx::ChildrenOf(m_hWnd)) {
        const HWND window = child->m_hWnd;
        if (FromHandlePermanent(window) != child) continue;
        ::SendMessageA(window, message, wParam, lParam);
        // The handler may have destroyed the child, so the handle is looked up again before its
        // own children are visited.
        if (bDeep && FromHandlePermanent(window) == child)
            child->SendMessageToDescendants(message, wParam, lParam, TRUE, bOnlyPerm);
    }
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    return ::ShowWindow(m_hWnd, nCmdShow);
}

void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}

void CWnd::Invalidate(BOOL bErase) {
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
    return ::KillTimer(m_hWnd, nIDEvent);
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    ::GetClientRect(m_hWnd, lpRect);
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    ::GetWindowRect(m_hWnd, lpRect);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
               lpRect->bottom - lpRect->top, bRepaint);
}

void CWnd::SetWindowText(LPCTSTR lpszString) {
    ::SetWindowTextA(m_hWnd, lpszString);
}

void CWnd::GetWindowText(CString& rString) const {
    std::string text(256, '\0');
    for (;;) {
        const int length = ::GetWindowTextA(m_hWnd, text.data(), static_cast<int>(text.size()));
        // A text that fills the buffer may have been cut, so the buffer doubles and the text is
        // read again: 255 characters in 256 bytes lead to 512. At 1 << 20 bytes the growing stops
        // and what was read is kept.
        if (length < static_cast<int>(text.size()) - 1 || text.size() >= (1u << 20)) {
            text.resize(static_cast<size_t>(length));
            break;
        }
        text.assign(text.size() * 2, '\0');
    }
    rString = CString(text);
}

BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}

CWnd* CWnd::SetFocus() {
    return FromHandle(::SetFocus(m_hWnd));
}

DWORD CWnd::GetStyle() const {
    return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const {
    return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE));
}

int CWnd::GetDlgCtrlID() const {
    return static_cast<int>(::GetWindowLongPtrA(m_hWnd, GWLP_ID));
}

CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}

CFrameWnd* CWnd::GetParentFrame() const {
    // Starts at the parent, so a frame does not find itself, and ends at the first parent without
    // an object.
    for (CWnd* parent = GetParent(); parent; parent = parent->GetParent())
        if (parent->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(parent);
    return nullptr;
}

CWnd* CWnd::GetDlgItem(int nID) const {
    for (CWnd* child : dvafx::ChildrenOf(m_hWnd))
        if (child->GetDlgCtrlID() == nID) return child;
    return nullptr;
}

// Searches depth first: a child's own id is tested before its descendants, and those before the
// next child. GetDlgItem looks at direct children alone.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
    for (CWnd* child : dvafx::ChildrenOf(m_hWnd)) {
        if (child->GetDlgCtrlID() == nID) return child;
        if (CWnd* inner = child->GetDescendantWindow(nID, bOnlyPerm)) return inner;
    }
    return nullptr;
}

// Cuts a strip off the client area for each visible bar and gives the rest to the nIDLeftOver
// window. In a client area 300 high, a top bar of 28 takes 0 to 28, a bottom bar of 24 takes 276
// to 300, and the rest runs from 28 to 276. ChildrenOf's order decides which of two bars on the
// same side lies outermost.
void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver) {
    CRect rest;
    GetClientRect(&rest);
    for (CWnd* child : dvafx::ChildrenOf(m_hWnd)) {
        const UINT id = static_cast<UINT>(child->GetDlgCtrlID());
        if (id < nIDFirst || id > nIDLast || id == nIDLeftOver) continue;
        // Hidden bars take no room, and the kind must be tested before the cast below.
        if (!child->IsKindOf(RUNTIME_CLASS(CControlBar)) || !(child->GetStyle() & WS_VISIBLE))
            continue;
        auto* bar = static_cast<CControlBar*>(child);
        const CSize size = bar->CalcFixedLayout(TRUE, TRUE);
        // A bar gets at most the height that is left, so bars in a small window cannot make the
        // rest negative.
        const int height = std::min<int>(size.cy, std::max<int>(rest.Height(), 0));
        if (bar->m_dwStyle & CBRS_ALIGN_BOTTOM) {
            bar->MoveWindow(rest.left, rest.bottom - height, rest.Width(), height);
            rest.bottom -= height;
        } else {
            bar->MoveWindow(rest.left, rest.top, rest.Width(), height);
            rest.top += height;
        }
    }
    if (CWnd* pane = GetDlgItem(static_cast<int>(nIDLeftOver))) pane->MoveWindow(&rest);
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    return ::MessageBoxA(m_hWnd, lpszText, lpszCaption ? lpszCaption : AfxGetAppName(), nType);
}

void CWnd::AssertValid() const {
    CCmdTarget::AssertValid();
    if (!m_hWnd) return;
    // An object without a window is valid; with one, the handle must exist and the map must lead
    // back to this object.
    ASSERT(::IsWindow(m_hWnd));
    ASSERT(FromHandlePermanent(m_hWnd) == this);
}

void CWnd::Dump(CDumpContext& dc) const {
    CCmdTarget::Dump(dc);
    dc << "m_hWnd = " << static_cast<const void*>(m_hWnd) << "\n";
}
