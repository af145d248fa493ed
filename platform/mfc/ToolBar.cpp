// The toolbar: a row of buttons with images from a bitmap, and separators; a click on an
// enabled button sends its command to the frame.
#include <afxext.h>

#include <dravik_controls.h>
#include <dravik_resources.h>

#include <vector>

#include "BarCanvas.h"

// Holds a list of buttons and separators, paints them from one bitmap and turns clicks into
// commands for the parent window. Positions are not stored: GetItemRect computes them from the
// sizes, borders and styles, and painting, hit testing and invalidation share it. OnUpdateCmdUI
// lets the command handlers enable or check buttons through CToolCmdUI. A click is spread over two
// messages, with m_nPressed carrying the button from the press to the release.
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {

constexpr int kSeparatorWidth = 8;
constexpr int kGripperWidth = 8;
constexpr int kPadding = 2;  // above and below the buttons
// The largest image side a toolbar resource may give.
constexpr int kLargestImage = 256;

// A button's update: enabling and checking change its style.
class CToolCmdUI : public CCmdUI {
  public:
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        auto* bar = static_cast<CToolBar*>(m_pOther);
        const UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex));
        // Disabling also clears the pressed bit, so a button that is disabled while held down pops
        // up again.
        bar->SetButtonStyle(static_cast<int>(m_nIndex),
                            bOn ? style & ~TBBS_DISABLED : (style | TBBS_DISABLED) & ~TBBS_PRESSED);
    }
    void SetCheck(int nCheck) override {
        auto* bar = static_cast<CToolBar*>(m_pOther);
        const UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex));
        bar->SetButtonStyle(static_cast<int>(m_nIndex),
                            nCheck ? style | TBBS_CHECKED : style & ~TBBS_CHECKED);
    }
    void SetText(LPCTSTR) override {}
};

}  // namespace

CToolBar::~CToolBar() {
    // The bar owns its bitmap: the loading methods delete the old one when they replace it, and
    // this frees the last.
    if (m_hbmImageWell) DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, 0, dwStyle,
                    CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders,
                        UINT nID) {
    // The settings are stored before CreateBar, so they are in place for messages sent during
    // creation. rcBorders carries four border widths, not a position.
    m_dwCtrlStyle = dwCtrlStyle;
    m_cxLeftBorder = rcBorders.left;
    m_cyTopBorder = rcBorders.top;
    m_cxRightBorder = rcBorders.right;
    m_cyBottomBorder = rcBorders.bottom;
    return CreateBar(pParentWnd, dwStyle, nID);
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
    return LoadToolBar(MAKEINTRESOURCEA(nIDResource));
}

// Checks the resource and loads the bitmap before it touches the bar, so a failure in either
// leaves the old buttons and images in place.
BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName) {
    const DvToolBarResource* resource =
        DvFindToolBarResource(AfxGetResourceHandle(), lpszResourceName);
    if (!resource || resource->imageWidth <= 0 || resource->imageHeight <= 0 ||
        resource->imageWidth > kLargestImage || resource->imageHeight > kLargestImage)
        return FALSE;
    HBITMAP bitmap = ::LoadBitmapA(AfxGetResourceHandle(), lpszResourceName);
    if (!bitmap) return FALSE;
    if (m_hbmImageWell) DeleteObject(m_hbmImageWell);
    m_hbmImageWell = bitmap;
    // A 16 by 15 image gives a 23 by 22 button. OnPaint then centres the image with 3 pixels to
    // its left and 4 to its right, and for a pressed button shifts it to 4 and 3.
    SetSizes(CSize(resource->imageWidth + 7, resource->imageHeight + 7),
             CSize(resource->imageWidth, resource->imageHeight));
    return SetButtons(resource->items.data(), static_cast<int>(resource->items.size()));
}

BOOL CToolBar::LoadBitmap(UINT nIDResource) {
    HBITMAP bitmap = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
    if (!bitmap) return FALSE;
    if (m_hbmImageWell) DeleteObject(m_hbmImageWell);
    m_hbmImageWell = bitmap;
    if (m_hWnd) Invalidate(FALSE);
    return TRUE;
}

// Separators take no image, so the image number counts buttons alone: a button, a separator and a
// button get 0, -1 and 1. The bitmap must hold its images in that order.
BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray)) return FALSE;
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < nIDCount; ++i) {
        if (lpIDArray[i] == ID_SEPARATOR)
            m_buttons.push_back({ID_SEPARATOR, TBBS_SEPARATOR, -1});
        else
            m_buttons.push_back({lpIDArray[i], TBBS_BUTTON, image++});
    }
    // The old indexes could name other buttons in the new list.
    m_nPressed = m_nHover = -1;
    if (m_hWnd) Invalidate(FALSE);
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (m_hWnd) Invalidate(FALSE);
}

UINT CToolBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<size_t>(nIndex)].id : 0;
}

// Adds up the widths of the items before nIndex. Without a gripper and with a left border of 0,
// the item after a 23 pixel button and a separator starts at 2 + 23 + 8 = 33. An index out of
// range gives an empty rectangle.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    *lpRect = RECT{};
    if (nIndex < 0 || nIndex >= GetCount()) return;
    int x = m_cxLeftBorder + ((m_dwStyle & CBRS_GRIPPER) ? kGripperWidth : kPadding);
    const int top = m_cyTopBorder + kPadding + ((m_dwStyle & CBRS_BORDER_TOP) ? 1 : 0);
    for (int i = 0;; ++i) {
        const bool separator = m_buttons[static_cast<size_t>(i)].style & TBBS_SEPARATOR;
        const int width = separator ? kSeparatorWidth : m_sizeButton.cx;
        if (i == nIndex) {
            *lpRect = RECT{x, top, x + width, top + m_sizeButton.cy};
            return;
        }
        x += width;
    }
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<size_t>(nIndex)].style : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    Button& button = m_buttons[static_cast<size_t>(nIndex)];
    // Updates repeat the same style often, so an unchanged one returns before it causes a repaint.
    if (button.style == nStyle) return;
    button.style = nStyle;
    if (!m_hWnd) return;
    CRect rect;
    GetItemRect(nIndex, &rect);
    InvalidateRect(&rect, FALSE);
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_buttons[static_cast<size_t>(i)].id == nIDFind) return i;
    return -1;
}

// The height must agree with the top that GetItemRect uses. With no outer borders, both border
// lines and a button height of 22, it is 4 + 2 + 22 = 28.
CSize CToolBar::CalcFixedLayout(BOOL, BOOL) {
    const int borders =
        ((m_dwStyle & CBRS_BORDER_TOP) ? 1 : 0) + ((m_dwStyle & CBRS_BORDER_BOTTOM) ? 1 : 0);
    return CSize(32767,
                 m_cyTopBorder + m_cyBottomBorder + 2 * kPadding + borders + m_sizeButton.cy);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        if (m_buttons[static_cast<size_t>(i)].style & TBBS_SEPARATOR) continue;
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = m_buttons[static_cast<size_t>(i)].id;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
    }
}

// Disabled buttons are found too, so the click handlers test TBBS_DISABLED themselves; separators
// and the space around the buttons give -1.
int CToolBar::HitTest(CPoint point) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_buttons[static_cast<size_t>(i)].style & TBBS_SEPARATOR) continue;
        CRect rect;
        GetItemRect(i, &rect);
        if (rect.PtInRect(point)) return i;
    }
    return -1;
}

void CToolBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dvafx::BarCanvas canvas(client.Width(), client.Height());
    // Etched lines on the bordered sides, and the gripper.
    if (m_dwStyle & CBRS_BORDER_TOP) {
        canvas.Fill(CRect(0, 0, client.right, 1), dvafx::kShadow);
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM) {
        canvas.Fill(CRect(0, client.bottom - 2, client.right, client.bottom - 1), dvafx::kShadow);
        canvas.Fill(CRect(0, client.bottom - 1, client.right, client.bottom), dvafx::kHighlight);
    }
    CRect first;
    GetItemRect(0, &first);
    if (m_dwStyle & CBRS_GRIPPER)
        canvas.Edge(
            CRect(m_cxLeftBorder + 2, first.top, m_cxLeftBorder + 5, first.top + m_sizeButton.cy),
            dvafx::kHighlight, dvafx::kShadow);
    // A flat bar draws an edge just for a button that is down and marks separators with an etched
    // line; otherwise buttons are raised and separators stay blank.
    const bool flat = (m_dwCtrlStyle & TBSTYLE_FLAT) != 0;
    // The buttons as native controls for a display that shows its own (with their tooltips).
    std::vector<DvControl> controls;
    std::vector<CString> tips;
    // The controls hold pointers into these strings, so the vector must not reallocate while it
    // grows. One slot per item is enough, as separators add no tip.
    tips.reserve(static_cast<size_t>(GetCount()));
    for (int i = 0; i < GetCount(); ++i) {
        const Button& button = m_buttons[static_cast<size_t>(i)];
        CRect rect;
        GetItemRect(i, &rect);
        if (button.style & TBBS_SEPARATOR) {
            if (flat) {
                const int middle = rect.left + rect.Width() / 2 - 1;
                canvas.Fill(CRect(middle, rect.top, middle + 1, rect.bottom), dvafx::kShadow);
                canvas.Fill(CRect(middle + 1, rect.top, middle + 2, rect.bottom),
                            dvafx::kHighlight);
            }
            continue;
        }
        const bool down = (button.style & (TBBS_PRESSED | TBBS_CHECKED)) != 0;
        if (down)
            canvas.Edge(rect, dvafx::kShadow, dvafx::kHighlight);
        else if (!flat)
            canvas.Edge(rect, dvafx::kHighlight, dvafx::kShadow);
        const int shift = down ? 1 : 0;
        const int imageX = rect.left + (rect.Width() - m_sizeImage.cx) / 2 + shift;
        const int imageY = rect.top + (rect.Height() - m_sizeImage.cy) / 2 + shift;
        const RECT image{imageX, imageY, imageX + m_sizeImage.cx, imageY + m_sizeImage.cy};
        // The bitmap is read as one row of images: image 2 with a width of 16 starts at x = 32.
        canvas.Image(m_hbmImageWell, button.image * m_sizeImage.cx, 0, m_sizeImage.cx,
                     m_sizeImage.cy, image.left, image.top, (button.style & TBBS_DISABLED) != 0);
        // A tooltip is the part of the command's string after its prompt ("prompt\ntip").
        tips.emplace_back();
        // The string "Save the file\nSave" gives the tip "Save"; a string without a second part
        // leaves the tip empty, and the control gets a null pointer.
        CString full;
        if ((m_dwStyle & CBRS_TOOLTIPS) && full.LoadString(button.id))
            AfxExtractSubString(tips.back(), full, 1);
        controls.push_back(
            DvControl{DV_CONTROL_BUTTON, button.id, rect, image,
                      tips.back().IsEmpty() ? nullptr : static_cast<LPCTSTR>(tips.back()),
                      ((button.style & TBBS_DISABLED) ? DV_CONTROL_DISABLED : 0u) |
                          ((button.style & TBBS_CHECKED) ? DV_CONTROL_CHECKED : 0u)});
    }
    canvas.CopyTo(dc.m_hDC);
    DvSetWindowControls(m_hWnd, controls.data(), static_cast<int>(controls.size()));
}

void CToolBar::OnLButtonDown(UINT, CPoint point) {
    const int index = HitTest(point);
    if (index < 0 || (GetButtonStyle(index) & TBBS_DISABLED)) return;
    // The press just marks the button; the command waits for OnLButtonUp, so the user can still
    // back out.
    m_nPressed = index;
    SetButtonStyle(index, GetButtonStyle(index) | TBBS_PRESSED);
}

void CToolBar::OnLButtonUp(UINT, CPoint point) {
    // The mark and the pressed look are cleared first, whatever follows. The command is then sent
    // if the pointer is still on the same button and that button has not been disabled meanwhile,
    // so releasing elsewhere in the bar cancels the click.
    const int index = m_nPressed;
    if (index < 0) return;
    m_nPressed = -1;
    SetButtonStyle(index, GetButtonStyle(index) & ~TBBS_PRESSED);
    if (HitTest(point) != index || (GetButtonStyle(index) & TBBS_DISABLED)) return;
    // The command may close the frame and this bar with it: nothing of it is used after.
    const HWND frame = ::GetParent(m_hWnd);
    // The bar's handle goes along as lParam. Being nonzero, it makes CWnd::OnCommand take the
    // message for a control's click and skip the enabled test it makes for menu items.
    const HWND self = m_hWnd;
    ::SendMessageA(frame, WM_COMMAND, MAKEWPARAM(GetItemID(index), BN_CLICKED),
                   reinterpret_cast<LPARAM>(self));
}

void CToolBar::OnMouseMove(UINT, CPoint point) {
    if (!(m_dwStyle & CBRS_FLYBY)) return;
    // The button under the pointer shows its command's prompt on the status bar.
    const int index = HitTest(point);
    // Moves within one button would set the same text again. -1 is remembered too, so moving off
    // the buttons restores the idle message once.
    if (index == m_nHover) return;
    m_nHover = index;
    if (CFrameWnd* frame = GetParentFrame())
        frame->SetMessageText(index >= 0 ? GetItemID(index) : AFX_IDS_IDLEMESSAGE);
}
