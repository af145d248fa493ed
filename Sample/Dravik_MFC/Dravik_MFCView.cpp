// The view of Dravik_MFC.
#include "Dravik_MFCView.h"

unsigned char g_level;

IMPLEMENT_DYNCREATE(CDravik_MFCView, CView)

BEGIN_MESSAGE_MAP(CDravik_MFCView, CView)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Adds the picture just loaded as the next sprite; a picture that did not load gets none.
void AddSpriteFromLoad(CDravik* engine, LONG loadResult) {
    if (loadResult != 1) return;
    _IMAGEDATA* image = engine->DV_GetLoadedImageData();
    if (!image) return;
    engine->DV_AddSprite(image->width, image->height, image->pixels, nullptr, true);
}

}  // namespace

CDravik_MFCView::CDravik_MFCView() {}

CDravik_MFCView::~CDravik_MFCView() {
    if (m_engine) {
        delete m_engine;
        m_engine = nullptr;
    }
}

BOOL CDravik_MFCView::PreCreateWindow(CREATESTRUCT& cs) {
    return CView::PreCreateWindow(cs);
}

void CDravik_MFCView::OnInitialUpdate() {
    CView::OnInitialUpdate();

    // Software mode, no window, sound, input or data files: every field not set here stays 0.
    _ENGINE record{};
    record.screenWidth = 640;
    record.screenHeight = 480;
    record.bitsPerPixel = 16;
    record.maxSprites = 10;
    record.maxSurfaces = 5;
    record.colorKey = 0;

    // A new or opened document starts a new engine with its pictures loaded again.
    delete m_engine;
    m_engine = new CDravik;
    if (m_engine->DV_CreateEngine(&record, nullptr)) {
        AddSpriteFromLoad(m_engine, m_engine->DV_LoadBmp("image\\a.bmp", false, true, 16, nullptr));
        AddSpriteFromLoad(m_engine,
                          m_engine->DV_LoadBmp("image\\벨마로.bmp", false, true, 16, nullptr));
        AddSpriteFromLoad(m_engine,
                          m_engine->DV_LoadJpg("image\\et.jpg", false, true, 16, nullptr));
    }
    SetTimer(0, 1, nullptr);
}

void CDravik_MFCView::OnDraw(CDC* pDC) {
    [[maybe_unused]] CDravik_MFCDoc* pDoc = GetDocument();
    ASSERT_VALID(pDoc);
    if (!m_engine) return;

    m_engine->DV_ClearSurface(0);
    m_engine->DV_Blt(POINT{0, 0}, 0, 0);
    int fadedPair[2] = {0, 1};
    m_engine->DV_EffectBlt(POINT{0, 0}, fadedPair, g_level, 1);
    int blendedPair[2] = {0, 2};
    m_engine->DV_EffectBlt(POINT{300, 0}, blendedPair, g_level, 0);
    // Back surface 0 at the view's origin, through the paint's device context.
    m_engine->DV_Flip(pDC->m_hDC, 0, 0, 0);

    g_level = g_level + 1;
    if (g_level > 31) g_level = 0;
}

void CDravik_MFCView::OnTimer(UINT_PTR nIDEvent) {
    // Repainted without erasing its background; each repaint draws a frame.
    Invalidate(FALSE);
    CView::OnTimer(nIDEvent);
}

void CDravik_MFCView::OnDestroy() {
    CView::OnDestroy();
    KillTimer(0);
}

#ifdef _DEBUG
void CDravik_MFCView::AssertValid() const {
    CView::AssertValid();
}

void CDravik_MFCView::Dump(CDumpContext& dc) const {
    CView::Dump(dc);
}

CDravik_MFCDoc* CDravik_MFCView::GetDocument() {
    ASSERT(m_pDocument->IsKindOf(RUNTIME_CLASS(CDravik_MFCDoc)));
    return static_cast<CDravik_MFCDoc*>(m_pDocument);
}
#endif
