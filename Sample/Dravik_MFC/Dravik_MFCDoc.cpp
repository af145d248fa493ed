// The document of Dravik_MFC.
#include "Dravik_MFCDoc.h"

// Supplies a document without state of its own: Serialize ignores the archive in both directions,
// and the other overrides pass straight to CDocument. The macro lets the document template create
// it by run-time class.
IMPLEMENT_DYNCREATE(CDravik_MFCDoc, CDocument)

BEGIN_MESSAGE_MAP(CDravik_MFCDoc, CDocument)
END_MESSAGE_MAP()

CDravik_MFCDoc::CDravik_MFCDoc() {}

CDravik_MFCDoc::~CDravik_MFCDoc() {}

BOOL CDravik_MFCDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return FALSE;
    return TRUE;
}

void CDravik_MFCDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Nothing is written.
    } else {
        // Nothing is read.
    }
}

#ifdef _DEBUG
void CDravik_MFCDoc::AssertValid() const {
    CDocument::AssertValid();
}

void CDravik_MFCDoc::Dump(CDumpContext& dc) const {
    CDocument::Dump(dc);
}
#endif
