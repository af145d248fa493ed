// Views: a child window of a frame that shows a document, drawn by OnDraw on every paint.
#include <afxwin.h>

#include "AfxState.h"

// Ties a window to a document: the view is added to the document while its window is created and
// removed in the destructor. Painting goes through OnPrepareDC to OnDraw, the default update
// repaints the whole view, and commands the view does not handle go on to the document.
IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_MESSAGE_VOID(WM_INITIALUPDATE, OnInitialUpdate)
END_MESSAGE_MAP()

CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) cs.lpszClass = dvafx::FrameOrViewClass();
    // A plain border is traded for a sunken client edge, so the view does not get both.
    if (cs.style & WS_BORDER) {
        cs.dwExStyle |= WS_EX_CLIENTEDGE;
        cs.style &= ~static_cast<LONG>(WS_BORDER);
    }
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    auto* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy() {
    CFrameWnd* frame = GetParentFrame();
    // The frame must not keep a pointer to a view whose window is going.
    if (frame && frame->m_pViewActive == this) frame->m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

void CView::OnPaint() {
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnPrepareDC(CDC*, void*) {}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {
    Invalidate(TRUE);
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::PostNcDestroy() {
    // The view deletes itself, so it must be made with new and not used after its window is
    // destroyed.
    delete this;
}

void CView::AssertValid() const {
    CWnd::AssertValid();
}

void CView::Dump(CDumpContext& dc) const {
    CWnd::Dump(dc);
    dc << "m_pDocument = " << static_cast<const void*>(m_pDocument) << "\n";
}
