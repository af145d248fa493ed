// Message maps and command routing, command user-interface updates, menus and device contexts.
#include <afxwin.h>

// Finds the handler of a message or command by searching an object's message maps, and uses the
// same search to keep menu items up to date. CCmdUI::DoUpdate sends itself through OnCmdMsg with
// the code CN_UPDATE_COMMAND_UI, and the handler found calls back Enable, SetCheck or SetText,
// which change the menu item at m_nIndex. CMenu and CDC hold platform handles and pass calls on to
// them. They differ in ownership: a CMenu destroys the menu it still holds, while a CDC deletes
// its context only when m_bOwned says it made it.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

// ---- Message maps -----------------------------------------------------------------------------

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
    // The entry with a null handler ends the list, and the null base getter ends the chain of
    // maps; FindInMaps stops on these two.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

namespace {

// The maps of an object from its own class to the root: a derived class's entry comes first.
template <typename Visit>
const AFX_MSGMAP_ENTRY* FindInMaps(const AFX_MSGMAP* map, Visit matches) {
    // The inner loop takes the first match in a map before the base map is tried, so a derived
    // class overrides its base and, within a class, the earlier entry wins.
    for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
        for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry)
            if (matches(*entry)) return entry;
    return nullptr;
}

}  // namespace

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
    // Command entries share this message number and differ by code and ID, so the number alone
    // cannot pick one; OnCmdMsg does that.
    if (message == WM_COMMAND) return nullptr;
    return FindInMaps(GetMessageMap(), [message](const AFX_MSGMAP_ENTRY& entry) {
        return entry.nMessage == message;
    });
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    const UINT code = static_cast<UINT>(nCode);
    const AFX_MSGMAP_ENTRY* entry =
        FindInMaps(GetMessageMap(), [nID, code](const AFX_MSGMAP_ENTRY& e) {
            // An entry covers a range of IDs, both ends included: with nID 100 and nLastID 103 it
            // takes command 102 but not 104.
            return e.nMessage == WM_COMMAND && e.nCode == code && nID >= e.nID && nID <= e.nLastID;
        });
    if (!entry) return FALSE;
    // With pHandlerInfo the call is a question: it reports who would handle the command and does
    // not run the handler.
    if (pHandlerInfo) {
        pHandlerInfo->pTarget = this;
        pHandlerInfo->pEntry = entry;
        return TRUE;
    }
    const AFX_MSGCALL call{WM_COMMAND, code, nID, 0, 0, pExtra};
    // A handler that returns 0 has not taken the command, and the FALSE lets the caller try
    // another target.
    if (code != CN_UPDATE_COMMAND_UI) return entry->pfn(this, call) != 0;
    // An update handler may pass the update on to the next target.
    auto* ui = static_cast<CCmdUI*>(pExtra);
    // The flag is cleared before the call so that a TRUE found afterwards comes from this handler,
    // and again after it so that the next target starts afresh.
    ui->m_bContinueRouting = FALSE;
    entry->pfn(this, call);
    const BOOL handled = !ui->m_bContinueRouting;
    ui->m_bContinueRouting = FALSE;
    return handled;
}

// ---- Command user interface -------------------------------------------------------------------

void CCmdUI::Enable(BOOL bOn) {
    if (m_pMenu)
        m_pMenu->EnableMenuItem(m_nIndex,
                                MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
    // Set even without a menu and for either value of bOn, as it tells DoUpdate that a handler has
    // decided the state.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
    if (m_pMenu)
        m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
}

void CCmdUI::SetText(LPCTSTR lpszText) {
    if (!m_pMenu) return;
    // The item keeps its state and command.
    const UINT state =
        m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
}

// Runs the update handler first and falls back on a default state only if no handler called
// Enable. The result tells whether an update handler took the call, not whether the item ended up
// enabled.
BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
    m_bEnableChanged = FALSE;
    const BOOL handled =
        pTarget->OnCmdMsg(m_nID, static_cast<int>(CN_UPDATE_COMMAND_UI), this, nullptr);
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info{nullptr, nullptr};
        // Passing info makes this a lookup, so the command itself is not carried out. The item is
        // enabled if some target on the route has a handler for it and greyed otherwise.
        Enable(pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
    }
    return handled;
}

// ---- Menus ------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu() {
    // Detach the handle first if the menu has to outlive this object.
    DestroyMenu();
}

BOOL CMenu::Attach(HMENU hMenu) {
    if (!hMenu) return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach() {
    const HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::LoadMenu(UINT nIDResource) {
    return Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource)));
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    // Detach clears m_hMenu before the menu is destroyed, so the destructor or a second call finds
    // nothing left to destroy.
    return ::DestroyMenu(Detach());
}

UINT CMenu::GetMenuItemCount() const {
    // The platform reports failure as -1, which turns into the largest UINT here.
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}

UINT CMenu::GetMenuItemID(int nPos) const {
    return ::GetMenuItemID(m_hMenu, nPos);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    return ::GetMenuState(m_hMenu, nID, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    const int length = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
    // The first call returns the length without the terminator. For "Open" that is 4, so 5
    // characters are made for the copy and the string is then cut back to 4.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::GetMenuStringA(m_hMenu, nIDItem, text.data(), length + 1, nFlags);
    text.resize(static_cast<size_t>(length));
    rString = CString(text);
    return length;
}

HMENU CMenu::GetSubMenu(int nPos) const {
    return ::GetSubMenu(m_hMenu, nPos);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable));
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::InsertMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
    return ::ModifyMenuA(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

// ---- Device contexts --------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CDC, CObject)

CDC::~CDC() {
    if (m_bOwned) DeleteDC();
}

BOOL CDC::Attach(HDC hDC) {
    if (!hDC) return FALSE;
    m_hDC = m_hAttribDC = hDC;
    // An attached context belongs to someone else until CreateCompatibleDC says otherwise.
    m_bOwned = FALSE;
    return TRUE;
}

HDC CDC::Detach() {
    const HDC dc = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    m_bOwned = FALSE;
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC) {
    if (!Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr))) return FALSE;
    // Must come after Attach, which clears the flag; otherwise the destructor would not delete the
    // new context.
    m_bOwned = TRUE;
    return TRUE;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC) return FALSE;
    return ::DeleteDC(Detach());
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject) {
    return ::SelectObject(m_hDC, hObject);
}

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount) {
    return ::TextOutA(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::TextOut(int x, int y, const CString& str) {
    return TextOut(x, y, str, str.GetLength());
}

COLORREF CDC::SetTextColor(COLORREF crColor) {
    return ::SetTextColor(m_hDC, crColor);
}

COLORREF CDC::SetBkColor(COLORREF crColor) {
    return ::SetBkColor(m_hDC, crColor);
}

int CDC::SetBkMode(int nBkMode) {
    return ::SetBkMode(m_hDC, nBkMode);
}

CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const {
    // Stays at zero by zero if the measuring call fails.
    SIZE size{0, 0};
    ::GetTextExtentPoint32A(m_hAttribDC, lpszString, nCount, &size);
    return CSize(size);
}

CSize CDC::GetTextExtent(const CString& str) const {
    return GetTextExtent(str, str.GetLength());
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
                 DWORD dwRop) {
    return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC ? pSrcDC->m_hDC : nullptr, xSrc, ySrc,
                    dwRop);
}

// The window handle and m_ps are kept because EndPaint in the destructor needs the same pair that
// BeginPaint was given.
CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd) {
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
    ::EndPaint(m_hWnd, &m_ps);
    Detach();
}

// Without a window the handle is null, and GetDC then gives the context of the whole screen.
CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
    Attach(::GetDC(m_hWnd));
}

// A context from GetDC has to be released to its window rather than deleted; Detach leaves the
// base destructor nothing to work on.
CClientDC::~CClientDC() {
    ::ReleaseDC(m_hWnd, Detach());
}
