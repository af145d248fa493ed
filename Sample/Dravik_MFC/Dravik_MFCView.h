// The view of Dravik_MFC: it owns one engine, made on each initial update, and draws one frame
// of plain and effect blits in every OnDraw; its timer repaints it.
#pragma once

#include "StdAfx.h"

#include <Dravik.h>

#include "Dravik_MFCDoc.h"

// The effect level of the next frame, 0 to 31; all views share it.
extern unsigned char g_level;

class CDravik_MFCView : public CView {
  protected:
    CDravik_MFCView();
    DECLARE_DYNCREATE(CDravik_MFCView)

  public:
    CDravik_MFCDoc* GetDocument();

    void OnDraw(CDC* pDC) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnInitialUpdate() override;
    ~CDravik_MFCView() override;
#ifdef _DEBUG
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
#endif

    CDravik* m_engine = nullptr;  // null until the first initial update

  protected:
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();

    DECLARE_MESSAGE_MAP()
};

#ifndef _DEBUG
inline CDravik_MFCDoc* CDravik_MFCView::GetDocument() {
    return static_cast<CDravik_MFCDoc*>(m_pDocument);
}
#endif
