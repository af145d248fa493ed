// The document of Dravik_MFC: it holds nothing, so opening or saving a file keeps no data.
#pragma once

#include "StdAfx.h"

class CDravik_MFCDoc : public CDocument {
  protected:
    CDravik_MFCDoc();
    DECLARE_DYNCREATE(CDravik_MFCDoc)

  public:
    BOOL OnNewDocument() override;
    void Serialize(CArchive& ar) override;
    ~CDravik_MFCDoc() override;
#ifdef _DEBUG
    void AssertValid() const override;
    void Dump(CDumpContext& dc) const override;
#endif

  protected:
    DECLARE_MESSAGE_MAP()
};
