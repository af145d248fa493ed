// The status bar: a message pane that stretches, and indicator panes at the right that show
// their text while their command is enabled.
#include <afxext.h>

#include <dravik_controls.h>

#include <vector>

#include "BarCanvas.h"

// Keeps a row of text panes, works out where they go and paints them through an off-screen canvas.
// SetIndicators builds the pane list and LayoutPanes turns the widths into rectangles, which
// painting and invalidation then read, so layout must run again when the list or the client size
// changes. OnUpdateCmdUI asks the command handlers about the panes' ids, and CStatusCmdUI writes
// their answers back as styles and texts, which invalidate just the changed pane.
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_WM_PAINT()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

constexpr int kTextMargin = 3;  // between a pane's edge and its text
constexpr int kPaneGap = 2;
constexpr int kTopBorder = 2;  // the etched line above the panes

// A pane's update: enabling shows or hides its text, SetText changes it.
class CStatusCmdUI : public CCmdUI {
  public:
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        // SetPaneStyle replaces the whole style, so the old bits are read first and the disabled
        // bit alone is changed.
        bar->SetPaneStyle(static_cast<int>(m_nIndex),
                          bOn ? style & ~SBPS_DISABLED : style | SBPS_DISABLED);
    }
    void SetCheck(int nCheck) override {
        auto* bar = static_cast<CStatusBar*>(m_pOther);
        const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
        bar->SetPaneStyle(static_cast<int>(m_nIndex),
                          nCheck ? style | SBPS_POPOUT : style & ~SBPS_POPOUT);
    }
    void SetText(LPCTSTR lpszText) override {
        static_cast<CStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), lpszText);
    }
};

// The width of a text in the system font.
int TextWidth(const CString& text) {
    // A memory DC needs no window, so texts can be measured before the bar is created.
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
    DeleteDC(dc);
    return size.cx;
}

}  // namespace

// The text height is measured before CreateBar because CalcFixedLayout builds the bar's height
// from it; if measuring fails, the earlier value stays.
BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    HDC dc = CreateCompatibleDC(nullptr);
    SIZE size{0, 0};
    if (GetTextExtentPoint32A(dc, "Ag", 2, &size) && size.cy > 0) m_nTextHeight = size.cy;
    DeleteDC(dc);
    return CreateBar(pParentWnd, dwStyle, nID);
}

// Builds the new panes aside and moves them in at the end, so a missing string returns FALSE with
// the old panes untouched.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray)) return FALSE;
    std::vector<Pane> panes;
    for (int i = 0; i < nIDCount; ++i) {
        Pane pane{lpIDArray[i], SBPS_NORMAL, 0, CString(), RECT{}};
        // A separator after the first place keeps the normal style and an empty text, which
        // LayoutPanes makes 0 + 6 + 2 = 8 pixels wide.
        if (pane.id == ID_SEPARATOR) {
            // The first pane stretches and has no border; it shows the messages.
            if (i == 0) pane.style = SBPS_NOBORDERS | SBPS_STRETCH;
        } else if (!pane.text.LoadString(pane.id)) {
            TRACE("Warning: no string for the status bar indicator 0x%04X\n", pane.id);
            return FALSE;
        }
        // The width comes from the resource string and stays fixed: SetPaneText does not change
        // it, and OnPaint cuts a longer text.
        pane.width = TextWidth(pane.text);
        panes.push_back(pane);
    }
    m_panes = std::move(panes);
    LayoutPanes();
    if (m_hWnd) Invalidate(FALSE);
    return TRUE;
}

// Places the fixed panes from the right edge leftwards, then gives the rest to the stretching
// pane. With a client width of 400 and one indicator of text width 20, right starts at 398, the
// indicator takes 28 pixels from 370 to 398, and the stretching pane gets 0 to 368.
void CStatusBar::LayoutPanes() {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    const int top = kTopBorder, bottom = std::max<int>(client.bottom, top);
    int right = client.right - kPaneGap;
    for (size_t i = m_panes.size(); i-- > 0;) {
        Pane& pane = m_panes[i];
        if (pane.style & SBPS_STRETCH) continue;
        const int width = pane.width + 2 * kTextMargin + 2;
        // On a bar too narrow for its panes the edges stop at 0, so a pane shrinks to nothing
        // instead of reaching past the left side.
        pane.rect = RECT{std::max(right - width, 0), top, std::max(right, 0), bottom};
        right -= width + kPaneGap;
    }
    for (Pane& pane : m_panes)
        if (pane.style & SBPS_STRETCH) pane.rect = RECT{0, top, std::max(right, 0), bottom};
}

UINT CStatusBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].id : 0;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    *lpRect =
        nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].rect : RECT{};
}

int CStatusBar::CommandToIndex(UINT nIDFind) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_panes[static_cast<size_t>(i)].id == nIDFind) return i;
    return -1;
}

CString CStatusBar::GetPaneText(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].text
                                              : CString();
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
    if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    const CString text(lpszNewText);
    // Update handlers may set the same text again and again; an unchanged text must not cause a
    // repaint.
    if (pane.text == text) return TRUE;
    pane.text = text;
    if (bUpdate && m_hWnd) InvalidateRect(&pane.rect, FALSE);
    return TRUE;
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].style : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Pane& pane = m_panes[static_cast<size_t>(nIndex)];
    if (pane.style == nStyle) return;
    pane.style = nStyle;
    if (m_hWnd) InvalidateRect(&pane.rect, FALSE);
}

// RepositionBars takes the width from the frame and reads cy alone. A text height of 16 gives 2 +
// 16 + 6 = 24.
CSize CStatusBar::CalcFixedLayout(BOOL, BOOL) {
    return CSize(32767, kTopBorder + m_nTextHeight + 2 * kTextMargin);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
    CStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        if (m_panes[static_cast<size_t>(i)].id == ID_SEPARATOR) continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_panes[static_cast<size_t>(i)].id;
        // A pane without an update handler keeps its state.
        state.DoUpdate(pTarget, FALSE);
    }
}

void CStatusBar::OnSize(UINT nType, int cx, int cy) {
    CControlBar::OnSize(nType, cx, cy);
    LayoutPanes();
    Invalidate(FALSE);
}

void CStatusBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dvafx::BarCanvas canvas(client.Width(), client.Height());
    canvas.Fill(CRect(0, 0, client.right, 1), dvafx::kShadow);
    canvas.Fill(CRect(0, 1, client.right, 2), dvafx::kHighlight);
    for (const Pane& pane : m_panes) {
        CRect rect(pane.rect);
        if (!(pane.style & SBPS_NOBORDERS))
            canvas.Edge(rect, (pane.style & SBPS_POPOUT) ? dvafx::kHighlight : dvafx::kShadow,
                        (pane.style & SBPS_POPOUT) ? dvafx::kShadow : dvafx::kHighlight);
        if ((pane.style & SBPS_DISABLED) || pane.text.IsEmpty()) continue;
        // A text too wide for its pane is cut at a character's start.
        const int room = rect.Width() - 2 * kTextMargin;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back past them.
        // If the three bytes 61 C3 A9 are too wide, length drops to 2, where A9 is a continuation,
        // then to 1, where C3 starts a character: the text left is the single byte 61.
        int length = pane.text.GetLength();
        while (length > 0 && TextWidth(pane.text.Left(length)) > room) {
            --length;
            while (length > 0 &&
                   (static_cast<unsigned char>(pane.text.GetAt(length)) & 0xC0) == 0x80)
                --length;
        }
        canvas.Text(rect.left + kTextMargin, rect.top + (rect.Height() - m_nTextHeight) / 2,
                    pane.text, length, dvafx::kText);
    }
    canvas.CopyTo(dc.m_hDC);
    // The panes as native controls for a display that shows its own.
    std::vector<DvControl> controls;
    // The controls refer to the texts held in m_panes, so the panes must stay unchanged until
    // DvSetWindowControls has been called.
    for (const Pane& pane : m_panes)
        controls.push_back(DvControl{DV_CONTROL_PANE, pane.id, pane.rect, RECT{}, pane.text,
                                     ((pane.style & SBPS_DISABLED) ? DV_CONTROL_DISABLED : 0u) |
                                         ((pane.style & SBPS_POPOUT) ? DV_CONTROL_CHECKED : 0u)});
    DvSetWindowControls(m_hWnd, controls.data(), static_cast<int>(controls.size()));
}
