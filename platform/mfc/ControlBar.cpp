// Control bars: child windows of a frame laid out along its edges, updated while idle.
#include <afxext.h>

#include "AfxState.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

BOOL CControlBar::CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    if (!pParentWnd || !pParentWnd->m_hWnd) return FALSE;
    m_dwStyle = dwStyle & CBRS_ALL;
    // The bar styles are the bar's own; the window keeps the window styles.
    const DWORD windowStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD;
    return CreateEx(0, dvafx::ControlBarClass(), nullptr, windowStyle, 0, 0, 0, 0,
                    pParentWnd->m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

CFrameWnd* CControlBar::GetDockingFrame() const {
    return GetParentFrame();
}

void CControlBar::PostNcDestroy() {
    if (m_bAutoDelete) delete this;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    if (!(GetStyle() & WS_VISIBLE)) return 0;
    if (CFrameWnd* target = GetParentFrame()) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    return 0;
}
