// Dravik_MFC: the engine's sample host as a single-document program of the application
// framework. Its view owns an engine and draws one animated frame on every paint; a window
// timer repaints it.
#pragma once

#include "StdAfx.h"
#include "resource.h"

class CDravik_MFCApp : public CWinApp {
  public:
    CDravik_MFCApp();

    BOOL InitInstance() override;

    afx_msg void OnAppAbout();

    DECLARE_MESSAGE_MAP()
};

extern CDravik_MFCApp theApp;
