// The main frame of Dravik_MFC: a toolbar docked at the top and a status bar with the lock
// keys' indicators.
#pragma once

#include "StdAfx.h"

class CMainFrame : public CFrameWnd {
  protected:
    CMainFrame();
    DECLARE_DYNCREATE(CMainFrame)

  public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    ~CMainFrame() override;
#ifdef _DEBUG
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
#endif

  protected:
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);

    DECLARE_MESSAGE_MAP()
};
